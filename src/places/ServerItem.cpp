/*
 * Fills one cell and loads its icon once the cell is active. Init records the address and OnEnable
 * starts the loading, so a cell filled while inactive gets its picture on activation.
 */
#include "places/ServerItem.h"

#include "engine/GameObject.h"
#include "net/UrlUtil.h"
#include "places/LocaltionScreen.h"
#include "places/PlacePicture.h"

void ServerItem::Awake() {
    engine::Handle<ServerItem> self = this;
    if (mBtnGo)
        mBtnGo->onClick.AddListener([self] {
            // The listener holds a handle instead of a plain pointer, so a tap after the cell is
            // gone does nothing.
            if (!self)
                return;
            if (LocaltionScreen* screen = LocaltionScreen::I())
                screen->OnGetMoreInfo(self->mapIdx, self->bFunc);
        });
}

void ServerItem::OnEnable() {
    if (mImgIcon && !iconAddress_.empty() && gameObject().activeInHierarchy())
        startRoutine(showCachedPicture(engine::Handle<toolkit::Graphic>(mImgIcon), vector_size, iconAddress_));
}

void ServerItem::Init(const std::string& icon, const std::string& name, const std::string& floor,
                      const std::string& mapId, const std::string& regionUid) {
    mapIdx = mapId;
    uid = regionUid;
    // A hidden icon or an empty path leaves the earlier address in place.
    if (mImgIcon && mImgIcon->gameObject().activeSelf() && !icon.empty()) {
        iconAddress_ = UrlUtil::urlHeader() + icon;
        if (gameObject().activeInHierarchy())
            OnEnable();
    }
    if (mTextName)
        mTextName->setText(name);
    // An empty floor leaves the label as it was.
    if (mTxtLv && !floor.empty())
        mTxtLv->setText(floor);
}
