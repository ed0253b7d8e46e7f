/*
 * Shows a short message as a toast: a copy of the template slides into place, rests, slides on and
 * is destroyed. Completing one stage starts the next. The callbacks keep a handle instead of a
 * pointer, because the toast may be gone before they run.
 */
#include "ui/TotalViewMgr.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Log.h"
#include "engine/SceneInstance.h"

TotalViewMgr* TotalViewMgr::I() {
    static engine::Handle<TotalViewMgr> cache;
    return engine::sceneInstance(cache);
}

void TotalViewMgr::ShowTotal(const std::string& text) {
    if (!mObjItem) {
        platform::Log::error("toast template missing: " + text);
        return;
    }
    engine::GameObject* item = mObjItem.instantiate(&transform());
    item->transform().setParent(&transform(), false);
    if (auto* total = item->getComponent<TotalItem>(); total != nullptr && total->mTxtUI != nullptr) {
        total->mTxtUI->setText(text);
    }
    engine::Transform& tf = item->transform();
    // Set before the tween is created, so the slide runs from kStartY to 0; the closing one goes
    // on from 0 to kEndY.
    tf.setLocalPosition({0, kStartY, 0});
    engine::Handle<engine::GameObject> handle(item);
    engine::localMoveY(tf, 0, kSlideSeconds).onComplete([handle] {
        engine::GameObject* toast = handle.get();
        if (toast == nullptr) {
            return;
        }
        engine::delayedCall(
            toast->scene(), kRestSeconds,
            [handle] {
                engine::GameObject* t = handle.get();
                if (t == nullptr) {
                    return;
                }
                engine::localMoveY(t->transform(), kEndY, kSlideSeconds).onComplete([handle] {
                    engine::destroy(handle.get());
                });
            },
            toast);
    });
}
