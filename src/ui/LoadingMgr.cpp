#include "ui/LoadingMgr.h"

#include "engine/Easing.h"
#include "engine/SceneInstance.h"

LoadingMgr* LoadingMgr::I() {
    static engine::Handle<LoadingMgr> cache;
    return engine::sceneInstance(cache);
}

void LoadingMgr::Show(bool bLock) {
    // The previous spin is stopped for good: it is never resumed, and a paused endless tween
    // would otherwise stay in the tween list for the rest of the run.
    if (t) {
        t.kill();
    }
    if (mObjBar == nullptr || mImgQuan == nullptr) {
        return;
    }
    if (auto* backdrop = mObjBar->getComponent<toolkit::Image>()) {
        backdrop->setEnabled(bLock);
    }
    engine::Transform& spinner = mImgQuan->transform();
    spinner.setLocalRotation(engine::Quaternion::identity());
    mObjBar->setActive(true);
    // Three turns clockwise per cycle at constant speed, for ever.
    t = engine::localRotate(spinner, {0, 0, -1080}, dur, engine::RotateMode::FastBeyond360)
            .setEase(engine::Ease::Linear)
            .setLoops(-1);
}

void LoadingMgr::Close() {
    if (mObjBar != nullptr) {
        mObjBar->setActive(false);
    }
}

bool LoadingMgr::isShown() const {
    return mObjBar != nullptr && mObjBar->activeSelf();
}

bool LoadingMgr::isLocked() const {
    if (!isShown()) {
        return false;
    }
    auto* backdrop = mObjBar->getComponent<toolkit::Image>();
    return backdrop != nullptr && backdrop->enabled();
}
