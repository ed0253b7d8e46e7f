/*
 * Moves a row of banners by one slot at a time, on a timer or after a swipe. Both ways set _iIdx
 * and call MoveItem, which notes where each banner stands and changes its slot number; Update then
 * slides the banners there, and finishSlide wraps the slots and ends the slide. While bMoveing is
 * set, a finished swipe starts no step.
 */
#include "catalogue/ScrollEvent.h"

#include <algorithm>

#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace {

engine::RectTransform* rect(engine::Component& c) {
    return dynamic_cast<engine::RectTransform*>(&c.transform());
}

}  // namespace

void ScrollItem::Awake() {
    if (mBtn)
        mBtn->onClick.AddListener([this] {
            if (scrollEvent)
                scrollEvent->ItemClick(*this);
        });
}

void ScrollEvent::Start() {
    restartTimer();
}

void ScrollEvent::Update() {
    const double dt = scene().time().deltaTime;
    nextStep_ -= dt;
    if (nextStep_ <= 0) {
        // Adding the period instead of setting it carries the overshoot over: at -0.02 the next
        // step is due in 4.98 s, so the steps do not drift.
        nextStep_ += repartTime;
        RepartScroll();
    }
    if (!bMoveing)
        return;
    slideElapsed_ += dt;
    const float duration = repartTime - delayTime;
    // With the defaults a slide lasts 5 - 4.5 = 0.5 s; after 0.25 s t is 0.5 and a banner going
    // from slot 0 to -1 is at x = -375. A duration of zero or less jumps straight to the end.
    const float t = duration > 0 ? std::min(1.0f, static_cast<float>(slideElapsed_ / duration)) : 1.0f;
    for (size_t i = 0; i < mScrollItems.size(); ++i) {
        engine::RectTransform* r = rect(*mScrollItems[i]);
        const float to = kSlot * static_cast<float>(mScrollItems[i]->iThisIdx);
        r->setAnchoredPosition({slideFrom_[i] + (to - slideFrom_[i]) * t, r->anchoredPosition().y});
    }
    if (t >= 1)
        finishSlide();
}

void ScrollEvent::RepartScroll() {
    _iIdx = (_iIdx + 1) % kPages;
    MoveItem(false);
}

// _iIdx must be updated before the call, as the indicators are coloured from it here. slideFrom_
// runs parallel to mScrollItems, so that list must not change during a slide.
void ScrollEvent::MoveItem(bool right) {
    bMoveing = true;
    slideElapsed_ = 0;
    slideFrom_.clear();
    for (ScrollItem* item : mScrollItems) {
        slideFrom_.push_back(rect(*item)->anchoredPosition().x);
        item->iThisIdx += right ? 1 : -1;
    }
    for (size_t i = 0; i < litQ.size(); ++i)
        litQ[i]->color = static_cast<int>(i) == _iIdx ? color_blue : toolkit::colors::white;
}

// Wraps by six slots, -4 to 2 and 3 to -3, and has to wait for the end of the slide: Update aims
// at iThisIdx, so an earlier wrap would drag the banner across the whole row.
void ScrollEvent::finishSlide() {
    for (ScrollItem* item : mScrollItems) {
        // The row of banners wraps round: what leaves one end comes back at the other.
        if (item->iThisIdx == -4)
            item->iThisIdx = 2;
        else if (item->iThisIdx == 3)
            item->iThisIdx = -3;
        engine::RectTransform* r = rect(*item);
        r->setAnchoredPosition({kSlot * static_cast<float>(item->iThisIdx), r->anchoredPosition().y});
    }
    bMoveing = false;
}

void ScrollEvent::ItemClick(const ScrollItem& item) {
    // Compared by address, so item must be the very object in the list, not a copy.
    const auto it = std::find(mScrollItems.begin(), mScrollItems.end(), &item);
    const auto index = it - mScrollItems.begin();
    if ((index == 0 || index == 3) && mObjHD)
        mObjHD->setActive(true);
}

void ScrollEvent::OnDrag(toolkit::PointerEventData& e) {
    deltaValue += e.delta.x;
}

void ScrollEvent::OnEndDrag(toolkit::PointerEventData&) {
    if (bMoveing)
        return;
    if (deltaValue > 50) {
        // Adding kPages - 1 steps back without going negative: page 0 becomes 2.
        _iIdx = (_iIdx + kPages - 1) % kPages;
        MoveItem(true);
        restartTimer();
    } else if (deltaValue < -50) {
        _iIdx = (_iIdx + 1) % kPages;
        MoveItem(false);
        restartTimer();
    }
    deltaValue = 0;
}
