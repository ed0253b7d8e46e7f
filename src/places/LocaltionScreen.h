#pragma once

#include <vector>

#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "ui/TwoStateButton.h"
#include "ui/UIManager.h"

// The map screen: for now its normal controls - the floor buttons and the 2D/3D switch - over
// the map drawn beneath the UI. The place browser and the navigation half join it later.
class LocaltionScreen : public orvane::tessalyframe::UI::UIView_Screen {
public:
    static LocaltionScreen* I();

    std::vector<toolkit::Button*> mBtnFloors;  // button i shows floor i + 1; a text as first child
    TwoStateButton* mBtn23d = nullptr;         // on: flat 2D

    static constexpr toolkit::Color kFloorOn = toolkit::Color::rgb(0x337AE9);
    static constexpr toolkit::Color kFloorOnText = toolkit::Color::rgb(0xFFFFFF);
    static constexpr toolkit::Color kFloorOff = toolkit::Color::rgb(0xFFFFFF);
    static constexpr toolkit::Color kFloorOffText = toolkit::Color::rgb(0x333333);

    void Awake() override;
    void OnDestroy() override;
    // Colours the floor buttons: the displayed floor's blue with white text, the others white.
    void UpdateFloorState();

private:
    static inline engine::Handle<LocaltionScreen> cached_;
};
