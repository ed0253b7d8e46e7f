/*
 * Declares a panel with two layouts, one for a book and one for a place, whose repeated fields end
 * in _1. Each widget pointer starts null and has to be filled in before it is used. Show takes the
 * kind of target together with its data, while title is static and needs no panel instance.
 */
#pragma once

#include "engine/Component.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

// The arrival panel: "您已到达{0}附近" with what the visitor came for (a place, or a book's shelf).
class NavigationOverMgr : public engine::Component {
public:
    engine::GameObject* mObjBookUI = nullptr;
    toolkit::Text* mTxtTitle = nullptr;
    toolkit::Text* mTxtBookName = nullptr;
    toolkit::Text* mTxtLocalName = nullptr;
    toolkit::Text* mTxtSSH = nullptr;
    toolkit::Text* mTxtShellfName = nullptr;
    toolkit::Image* mImgOverIcon = nullptr;
    toolkit::Button* mBtnClose = nullptr;
    engine::GameObject* mObjLocaltionUI = nullptr;
    toolkit::Text* mTxtTitle_1 = nullptr;
    toolkit::Text* mTxtLocalName_1 = nullptr;
    toolkit::Text* mTxtLocalInfo = nullptr;
    toolkit::Button* mBtnClose_1 = nullptr;

    static std::string title(const std::string& name);

    void Awake() override;
    void Show(NavigaEnum naviga, const NavigationJson& json);
};
