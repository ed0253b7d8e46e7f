#pragma once

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Template.h"
#include "places/ChipFlow.h"
#include "toolkit/Button.h"
#include "toolkit/InputField.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

// A place search chip: its text, 50 wider than the text; a tap runs the map screen's search for it.
class PlaceHotItem : public engine::Component {
public:
    toolkit::Text* mTextName = nullptr;
    toolkit::Button* mBtn = nullptr;
    float width() const { return _fWidth; }
    void Init(const std::string& name);
    void Awake() override;

private:
    float _fWidth = 50;
};

// The place search window over the map screen: a search box, the popular place searches and the
// visitor's recent ones as chips (two rows each), and a button that deletes that history.
class LocaltionSearchWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static LocaltionSearchWindow* I();

    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Button* mBtnSearch = nullptr;
    toolkit::Button* mBtnDel = nullptr;
    toolkit::InputField* mInputField = nullptr;
    engine::Transform* mtfHotGrid = nullptr;
    engine::Transform* mtfHistoryGrid = nullptr;
    engine::Template mObjHotItem;

    static constexpr const char* kKey = "LocaltionSearchWindow";

    void Awake() override;
    void OnSearchClick();
    void OnDelClick();
    void ResetItemInfo(const std::vector<std::string>& texts);
    void ResetHistoryItemInfo(const std::vector<std::string>& texts);

    // Runs a search for `text` on the map screen and closes the window (chips and the search button).
    static void searchOnMap(const std::string& text);

private:
    engine::Routine layOutNextFrame(std::vector<std::string> texts, bool history);
    // Adds a chip under `grid` placed by `flow`; false when the list is full.
    bool addChip(engine::Transform* grid, ChipFlow& flow, const std::string& text);

    ChipFlow _gaps{15, -82};
    ChipFlow _gaps_history{15, -82};
    static inline engine::Handle<LocaltionSearchWindow> cached_;
};

// The pop-up shown when a place search finds nothing.
class NoSearchResultWidow : public orvane::tessalyframe::UI::UIView_Window {
public:
    toolkit::Button* mBtnClose = nullptr;
    static constexpr const char* kKey = "NoSearchResult";
    void Awake() override;
    void CloseClick();
};
