#include "scene/catalogue/CatalogueScreens.h"

#include "app/MainUIView.h"
#include "catalogue/MainScreen.h"

namespace scene {

namespace UI = orvane::tessalyframe::UI;

std::vector<UI::Template> catalogueTemplates() {
    auto entry = [](const char* key, UI::UIType type, engine::Template::Builder build) {
        UI::Template t;
        t.mName = key;
        t.uIType = type;
        t.objTemplate = engine::Template(std::move(build));
        return t;
    };
    // The open-app reply gives the user id the history belongs to; a hidden home screen refreshes
    // when it is shown.
    MainUIView::userKnown = [] {
        if (MainScreen* home = MainScreen::I(); home && home->gameObject().activeInHierarchy())
            home->RefreshHistory();
    };
    return {
        entry("MainScreen", UI::UIType::Screen, buildMainScreen),
        entry("SearchResultWindow", UI::UIType::Window, buildSearchResultWindow),
        entry("BookDetailsWindow", UI::UIType::Window, buildBookDetailsWindow),
        entry("BookClassNoWindow", UI::UIType::Window, buildBookClassNoWindow),
        entry("ScanView", UI::UIType::Screen, buildScanView),
    };
}

}  // namespace scene
