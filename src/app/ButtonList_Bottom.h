#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "ui/ButtonStates.h"

// The bottom tab bar: home, map, scan and personal. A tab shows its screen; a user tap first
// closes every window. While a navigation runs the bar does nothing, not even change its looks.
class ButtonList_Bottom : public ButtonStateList {
public:
    static ButtonList_Bottom* I();

    static constexpr int kHome = 0;
    static constexpr int kMap = 1;
    static constexpr int kScan = 2;
    static constexpr int kPersonal = 3;

    engine::Handle<engine::GameObject> mObjlight;  // belongs to the map: on with the map tab
    bool bCloseAll = true;

    // Presses tab idx by code; bCloseAll is handed to the screen switch, then returns to true.
    void BtnClick(int idx, bool bCloseAll);
    void SetLight(bool active);

    void UpdateListState(ButtonStateItem* item) override;

protected:
    void OnItem(int index, bool user) override;
    void InitLooks() override;

private:
    static inline engine::Handle<ButtonList_Bottom> cached_;
};
