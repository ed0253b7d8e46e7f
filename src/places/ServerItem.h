#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

// One icon cell of the place browser: a function area (one place) or a service category; a tap
// lists its places.
class ServerItem : public engine::Component {
public:
    toolkit::Text* mTextName = nullptr;
    toolkit::Image* mImgIcon = nullptr;
    toolkit::Text* mTxtLv = nullptr;
    toolkit::Button* mBtnGo = nullptr;
    bool bFunc = true;                       // function-area cell (a place), else a service category
    engine::Vector2 vector_size{96, 96};     // the icon's box
    std::string mapIdx;                      // the place's or category's id as text
    std::string uid;

    void Awake() override;
    void OnEnable() override;
    void Init(const std::string& icon, const std::string& name, const std::string& floor,
              const std::string& mapId, const std::string& regionUid);

private:
    std::string iconAddress_;  // shown once the cell is active
};
