#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "toolkit/Image.h"

// The loading overlay: a spinner over the screen, optionally with a backdrop that blocks every
// touch below it.
class LoadingMgr : public engine::Component {
public:
    static LoadingMgr* I();

    engine::GameObject* mObjBar = nullptr;  // the overlay; its own image is the backdrop
    toolkit::Image* mImgQuan = nullptr;     // the spinner
    float dur = 1.2f;                       // seconds per spin cycle
    engine::TweenHandle t;

    // Shows the spinner; with bLock the backdrop takes every touch so the screen below is locked.
    void Show(bool bLock);
    void Close();

    bool isShown() const;
    bool isLocked() const;
};
