#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Image.h"

class ScrollEvent;

// One banner of the carousel, in slot iThisIdx (x = 750 * slot; slot 0 is the one shown).
class ScrollItem : public engine::Component {
public:
    int iThisIdx = 0;
    ScrollEvent* scrollEvent = nullptr;
    toolkit::Button* mBtn = nullptr;  // the banner's tap, may be absent

    void Awake() override;
};

// The home screen's banner carousel: three pages that advance on their own every 5 s (the first
// time after 4.5 s) and follow a horizontal swipe of more than 50; each step slides for 0.5 s.
class ScrollEvent : public engine::Component, public toolkit::IDragHandler {
public:
    static constexpr float kSlot = 750;
    static constexpr int kPages = 3;

    std::vector<ScrollItem*> mScrollItems;
    float delayTime = 4.5f;
    float repartTime = 5;
    engine::GameObject* mObjHD = nullptr;
    std::vector<toolkit::Image*> litQ;
    toolkit::Color color_blue = toolkit::colors::black;
    int _iIdx = 0;
    float deltaValue = 0;
    bool bMoveing = false;

    void Start() override;
    void Update() override;
    void RepartScroll();
    void MoveItem(bool right);
    // A tap on a banner: items 0 and 3 of mScrollItems (the same page) open the detail panel.
    void ItemClick(const ScrollItem& item);

    void OnDrag(toolkit::PointerEventData& e) override;
    void OnEndDrag(toolkit::PointerEventData& e) override;

private:
    void restartTimer() { nextStep_ = delayTime; }
    void finishSlide();

    double nextStep_ = 0;
    double slideElapsed_ = 0;
    std::vector<float> slideFrom_;
};
