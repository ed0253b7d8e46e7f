#pragma once

#include <string>

#include "engine/Component.h"
#include "places/LocaltionUtil.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

// One row of the place result list: name, location line, a one-line description that expands,
// the place's picture, and "到这去", which starts a route to the place.
class LocalPointTempalte : public engine::Component {
public:
    toolkit::Text* mTxtname = nullptr;
    toolkit::Text* mTxtlocal = nullptr;
    toolkit::Text* mTxtdistence = nullptr;
    toolkit::Text* mTxtdesc = nullptr;
    toolkit::Image* mImgIcon = nullptr;
    toolkit::Button* mBtnGo = nullptr;
    toolkit::Button* mBtnOpen = nullptr;
    toolkit::Text* mBtnOpenTxt = nullptr;
    toolkit::Text* mBtnOpenImg = nullptr;  // the arrow glyph

    PlaceEntry _item;
    bool bOpen = true;  // collapsed
    int itemIdx = 0;
    float txtHeight = 0;
    std::string _desc;
    std::string uid;
    int floor = 1;
    std::string url;

    static constexpr float kRowHeight = 200;
    static constexpr float kLineHeight = 42;
    static constexpr float kIconBox = 120;
    static constexpr float kDescTop = 112;  // the description's top, below the row's top

    void Awake() override;
    void OnEnable() override;
    void InitInfo(const PlaceEntry& allItem, int idx, int itemIdx);
    // Collapsed (b) or expanded look; the row grows by the description's extra lines.
    void RefreshUI(bool b);
    void OnGoClick();
    void OnOpenClick();
    // The floor number of a floor text: every "F" removed, the rest parsed; 0 for no number.
    static int getFloor(const std::string& mapFloor);
};
