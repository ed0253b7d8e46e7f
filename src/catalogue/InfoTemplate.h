#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/BookJson.h"
#include "engine/Component.h"
#include "route/RouteOutcome.h"
#include "toolkit/Button.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"

// One holding row of the details window: library, location, shelf name, call number, copies, and
// the go-there button "到这去" that takes the visitor to the map with a route to the shelf.
class InfoTemplate : public engine::Component {
public:
    static constexpr const char* kGoThere = "到这去";
    static constexpr const char* kCallNoLabel = "索书号:  ";

    toolkit::Text* mTextLocaltion = nullptr;
    toolkit::Text* mTextLbrName = nullptr;
    toolkit::Text* mTxtDc = nullptr;
    toolkit::Text* mTextBookNum = nullptr;
    toolkit::Text* mTextHaveNum = nullptr;
    toolkit::Button* mBtnGoIt = nullptr;
    std::vector<std::shared_ptr<toolkit::Sprite>> sprites;  // entry 1: a holding that cannot be navigated to

    std::string url;
    std::string uid;
    int navigateStatus = 0;
    BookHoldJson _json;
    std::string bookname;

    void Awake() override;
    void Init(const BookHoldJson& infoJson, const std::string& bookUrl, const std::string& bookName);
    void OnGoItClick();

    // The deferred action the map runs once the visitor's position is known: the route state for
    // the shelf and the route request (returned for tests).
    static RouteOutcome StartNavigation(const BookHoldJson& holding, const std::string& coverUrl,
                                        const std::string& bookName);
};
