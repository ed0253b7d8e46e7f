#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Template.h"
#include "toolkit/Text.h"

// One toast: the label its text goes in.
class TotalItem : public engine::Component {
public:
    toolkit::Text* mTxtUI = nullptr;
};

// Short self-dismissing messages (toasts): each slides in from below, rests at the centre line
// for 1.5 s and slides out upwards, on its own timeline.
class TotalViewMgr : public engine::Component {
public:
    static TotalViewMgr* I();

    engine::Template mObjItem;  // the toast template; its clones carry a TotalItem

    // Shows one toast with `text` and returns at once.
    void ShowTotal(const std::string& text);

    static constexpr float kStartY = -1800;
    static constexpr float kEndY = 1800;
    static constexpr float kSlideSeconds = 0.9f;
    static constexpr float kRestSeconds = 1.5f;
};
