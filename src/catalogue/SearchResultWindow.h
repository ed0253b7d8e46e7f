#pragma once

#include <string>
#include <vector>

#include "catalogue/BookJson.h"
#include "catalogue/UIScrollControl.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Dropdown.h"
#include "toolkit/InputField.h"
#include "toolkit/ScrollRect.h"
#include "ui/UIManager.h"

// A drop-down that also reports taps on itself (the results window reopens the class browser when
// the class entry is tapped again).
class ClickDropdown : public toolkit::Dropdown {
public:
    toolkit::Event<> onClick;
    void OnPointerClick(toolkit::PointerEventData& e) override;
};

// The results window "SearchResultWindow": the search box with its type drop-down, and the hits of
// the last search as a recycling list of rows 301 high. Opened after the opener has set
// RetrieveUtil::strSearchInfo and searchEnum; a tap on a row opens the book's details.
class SearchResultWindow : public AndroidButton {
public:
    static SearchResultWindow* I();
    static constexpr float kRowHeight = 301;

    ClickDropdown* mDropdown = nullptr;
    toolkit::InputField* mInputField = nullptr;
    toolkit::Button* mBtnSearch = nullptr;
    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Button* mBtnCancel = nullptr;
    toolkit::ScrollRect* scrollRect = nullptr;
    Tools::UI::UIScrollControl* scroll_rect = nullptr;
    engine::Template mObjBookTemplate;
    engine::Transform* mtfGrid = nullptr;
    engine::GameObject* mObjNone = nullptr;

    bool bLoadOver = false;
    std::vector<BookItemJson> bookJsons;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAndroidBack() override;

    // Searches for `name` under the drop-down's type, with the loading overlay shown.
    void RefreshUI(const std::string& name);
    // Shows the hits of the newest search.
    void RefreshItem(const std::vector<BookItemJson>& list);
    void AdTemplate(int index, engine::GameObject* row);
    void SearchClick();
    void setSearchInfo(const std::string& text);
    void InputValueChanged(const std::string& text);
    void DropDownChanged(int value);
    void DropDownClick();

private:
    void Leave();
    // Fills the shared cover cache with the hits' covers.
    engine::Routine prefetchCovers(std::vector<BookItemJson> books);
    engine::RoutineHandle prefetch_;
    bool created_ = false;
    // Searches sent and the one whose reply is shown: an older reply that comes after a newer
    // search was sent is dropped.
    uint64_t searchesSent_ = 0;
    static inline engine::Handle<SearchResultWindow> cached_;
};
