/*
 * Fills and hides the arrival notice, which has one panel for a book and one for a place. Show()
 * turns on the panel that fits the NavigaEnum and fills only that panel's fields, while the title
 * is set on both. Either close button deactivates the whole object.
 */
#include "places/NavigationOverMgr.h"

#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "net/UrlUtil.h"
#include "places/PlacePicture.h"

std::string NavigationOverMgr::title(const std::string& name) {
    return "您已到达" + name + "附近";
}

void NavigationOverMgr::Awake() {
    engine::Handle<NavigationOverMgr> self = this;
    auto hide = [self] {
        if (self)
            self->gameObject().setActive(false);
    };
    if (mBtnClose)
        mBtnClose->onClick.AddListener(hide);
    if (mBtnClose_1)
        mBtnClose_1->onClick.AddListener(hide);
}

void NavigationOverMgr::Show(NavigaEnum naviga, const NavigationJson& json) {
    const bool book = naviga == NavigaEnum::Book;
    if (mObjBookUI)
        mObjBookUI->setActive(book);
    if (mObjLocaltionUI)
        mObjLocaltionUI->setActive(!book);
    if (book) {
        if (mTxtBookName)
            mTxtBookName->setText("《" + json.desc + "》");
        if (mTxtLocalName)
            mTxtLocalName->setText(json.name);
        if (mTxtSSH)
            mTxtSSH->setText(json.ssh);
        if (mTxtShellfName)
            mTxtShellfName->setText(json.shelf);
        // Without a picture address the icon is left as it is. The routine gets a handle because
        // the graphic may be gone before the picture is ready.
        if (mImgOverIcon && !MapUtil::imgUrl.empty())
            startRoutine(showCachedPicture(engine::Handle<toolkit::Graphic>(mImgOverIcon), {492, 296},
                                           UrlUtil::urlHeader() + MapUtil::imgUrl));
    } else {
        if (mTxtLocalName_1)
            mTxtLocalName_1->setText(json.name);
        // The place panel reuses the shelf field for its info text.
        if (mTxtLocalInfo)
            mTxtLocalInfo->setText(json.shelf);
    }
    for (toolkit::Text* t : {mTxtTitle, mTxtTitle_1})
        if (t)
            t->setText(title(json.name));
}
