/*
 * Fills one result row from a place entry and sizes it to its description. InitInfo copies the
 * entry into the row's fields, starts the picture through OnEnable and lays the row out through
 * RefreshUI, which the open button calls again after flipping `bOpen`. The computed height goes to
 * both the row's rectangle and its layout element. The go button passes the stored uid, floor,
 * name and picture path on to the route start.
 */
#include "places/LocalPointTempalte.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "mapview/MapManager.h"
#include "net/UrlUtil.h"
#include "places/LocaltionScreen.h"
#include "places/PlaceRoute.h"
#include "places/TextFit.h"
#include "toolkit/Font.h"
#include "toolkit/Layout.h"
#include "places/PlacePicture.h"

void LocalPointTempalte::Awake() {
    engine::Handle<LocalPointTempalte> self = this;
    if (mBtnGo)
        mBtnGo->onClick.AddListener([self] {
            if (self)
                self->OnGoClick();
        });
    if (mBtnOpen)
        mBtnOpen->onClick.AddListener([self] {
            if (self)
                self->OnOpenClick();
        });
}

// Also called by InitInfo, because a row can become active before its `url` is set. The active
// check keeps the picture routine from being started on an inactive row.
void LocalPointTempalte::OnEnable() {
    if (mImgIcon && !url.empty() && gameObject().activeInHierarchy())
        startRoutine(showCachedPicture(engine::Handle<toolkit::Graphic>(mImgIcon), {kIconBox, kIconBox},
                                       UrlUtil::urlHeader() + url));
}

int LocalPointTempalte::getFloor(const std::string& mapFloor) {
    return MapManager::getFloor(mapFloor);
}

void LocalPointTempalte::InitInfo(const PlaceEntry& allItem, int /*idx*/, int index) {
    itemIdx = index;
    _item = allItem;
    if (mTxtname)
        mTxtname->setText(allItem.name);
    if (mTxtlocal)
        mTxtlocal->setText("澜舟图书馆 " + allItem.floor);
    if (mTxtdistence)
        mTxtdistence->setText("");
    _desc = allItem.introduction;
    uid = allItem.regionUid;
    floor = getFloor(allItem.floor);
    url = allItem.img;
    OnEnable();
    RefreshUI(bOpen);
}

void LocalPointTempalte::RefreshUI(bool b) {
    if (mBtnOpenTxt)
        mBtnOpenTxt->setText(b ? "更多" : "收起");
    if (mBtnOpenImg)
        mBtnOpenImg->gameObject().transform().setLocalEulerAngles({0, 0, b ? 180.0f : 0.0f});
    int lines = 1;
    if (mTxtdesc) {
        const toolkit::Font& font = toolkit::FontLibrary::shared().get(mTxtdesc->font, mTxtdesc->fontSize);
        const float width = mTxtdesc->gameObject().getComponent<engine::RectTransform>()->rect().width;
        FittedText fitted = fitText(_desc, font, width, b ? 1 : 0);
        mTxtdesc->setText(fitted.text);
        lines = fitted.lines;
    }
    // Only lines beyond the first add height: three lines give 2 * 42 = 84, so the expanded row is
    // 284 high.
    txtHeight = static_cast<float>(lines - 1) * kLineHeight;
    const float height = b ? kRowHeight : kRowHeight + txtHeight;
    if (auto* rect = gameObject().getComponent<engine::RectTransform>()) {
        rect->setSizeDelta({rect->sizeDelta().x, height});
        if (mTxtdesc && mTxtdesc->transform().parent()) {
            // The description hangs from its line below the location, growing downwards.
            // The label fills its box; the box is what moves and grows.
            auto* descRect = dynamic_cast<engine::RectTransform*>(mTxtdesc->transform().parent());
            const float descHeight = b ? kLineHeight : kLineHeight + txtHeight;
            descRect->setSizeDelta({descRect->sizeDelta().x, descHeight});
            // With three lines the box is 126 high and y becomes -112 - 63 = -175; taking off half
            // the height keeps the top edge fixed for a centred pivot.
            descRect->setAnchoredPosition({descRect->anchoredPosition().x, -kDescTop - descHeight / 2});
        }
    }
    if (auto* element = gameObject().getComponent<toolkit::LayoutElement>())
        element->preferredHeight = height;
}

void LocalPointTempalte::OnGoClick() {
    startPlaceRoute(PlaceTarget{uid, floor, mTxtname ? mTxtname->text() : _item.name, url});
}

void LocalPointTempalte::OnOpenClick() {
    bOpen = !bOpen;
    RefreshUI(bOpen);
}
