#pragma once

#include <string>
#include <utility>
#include <vector>

#include "catalogue/BookJson.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

// One cell of the class browser: the class letter and its description, 294 wide.
class BookClassNoItem : public engine::Component {
public:
    static constexpr float kWidth = 294;

    toolkit::Text* mTxtTitle = nullptr;
    toolkit::Text* mTxtContent = nullptr;
    toolkit::Image* mImgBg = nullptr;
    toolkit::Button* mBtn = nullptr;
    int idx = -1;

    engine::Vector3 vector3() const;
    void setVector3(engine::Vector3 v);
    float height() const;
    void setHeight(float h);

    void Awake() override;
    void Init(int idx, const std::string& key, const std::string& value);
    void RefreshUI(bool isSelect);
    void BtnClick();
};

// The class browser "BookClassNoWindow": the service's top-level classes, two cells a row; a tap
// on one runs a class search for its letter and closes the browser.
class BookClassNoWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static BookClassNoWindow* I();

    engine::Transform* mGrid = nullptr;
    engine::Template mObjTemplate;
    toolkit::Button* mBtnClose = nullptr;

    std::vector<std::pair<std::string, std::string>> classNo;  // letter -> description, in order
    std::vector<engine::Handle<BookClassNoItem>> lists;

    // The classes of a reply, letters A to Z, empty descriptions left out.
    static std::vector<std::pair<std::string, std::string>> classesOf(const ClassNoJson& json);

    void Awake() override;
    void OnDestroy() override;
    void RefreshGird();
    void GetClassNo(const ClassNoJson& json);
    void RefreshUI(int idx);
    void ChooseItem();
    void CloseClick();

private:
    // One row of cells for keys 2r and 2r + 1 (a lone last key gets a cell of its own); its height.
    float AdItem(int row, const std::vector<std::string>& keys);
    BookClassNoItem* last_ = nullptr;
    static inline engine::Handle<BookClassNoWindow> cached_;
};
