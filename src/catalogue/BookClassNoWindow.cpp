/*
 * Builds the class grid and carries a tap through to the search. Awake calls RefreshGird, which
 * takes the list kept in BookClassNoUtil or asks the service for it; either way GetClassNo
 * rebuilds the cells row by row through AdItem. On a tap the cell stores its letter in
 * BookClassNoUtil::clasNoValue before it calls the window's RefreshUI, which recolours the cells
 * and lets ChooseItem read that letter, start the search and close the browser.
 */
#include "catalogue/BookClassNoWindow.h"

#include "catalogue/BookClassNoUtil.h"
#include "catalogue/MainScreen.h"
#include "catalogue/RetrieveUtil.h"
#include "catalogue/SearchResultWindow.h"
#include "engine/RectTransform.h"
#include "engine/SceneInstance.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

engine::RectTransform* rectOf(engine::Component& c) {
    return dynamic_cast<engine::RectTransform*>(&c.transform());
}

constexpr toolkit::Color kSelected{94, 224, 138, 255};

}  // namespace

// ---- BookClassNoItem ---------------------------------------------------------------------------

engine::Vector3 BookClassNoItem::vector3() const {
    return transform().localPosition();
}

void BookClassNoItem::setVector3(engine::Vector3 v) {
    transform().setLocalPosition(v);
}

// Reads back what setHeight stored, or 0 for a cell without a rectangle; AdItem uses it to place
// the next row.
float BookClassNoItem::height() const {
    auto* rect = dynamic_cast<const engine::RectTransform*>(&transform());
    return rect ? rect->sizeDelta().y : 0;
}

void BookClassNoItem::setHeight(float h) {
    if (auto* rect = rectOf(*this))
        rect->setSizeDelta({kWidth, h});
}

void BookClassNoItem::Awake() {
    if (mBtn)
        mBtn->onClick.AddListener([this] { BtnClick(); });
}

// The index must equal the cell's position in the window's lists, since RefreshUI there marks the
// chosen cell by comparing the two.
void BookClassNoItem::Init(int index, const std::string& key, const std::string& value) {
    idx = index;
    if (mTxtTitle)
        mTxtTitle->setText(key);
    if (mTxtContent)
        mTxtContent->setText(value);
    RefreshUI(false);
}

void BookClassNoItem::RefreshUI(bool isSelect) {
    if (mImgBg)
        mImgBg->color = isSelect ? kSelected : toolkit::colors::white;
    const toolkit::Color text = isSelect ? toolkit::colors::white : toolkit::colors::black;
    if (mTxtTitle)
        mTxtTitle->color = text;
    if (mTxtContent)
        mTxtContent->color = text;
}

void BookClassNoItem::BtnClick() {
    // The letter is taken from the title as shown, which is the key Init wrote. Without a title it
    // is empty, and ChooseItem then closes the browser without a search.
    BookClassNoUtil::clasNoValue = mTxtTitle ? mTxtTitle->text() : std::string();
    if (BookClassNoWindow* window = BookClassNoWindow::I())
        window->RefreshUI(idx);
}

// ---- BookClassNoWindow -------------------------------------------------------------------------

BookClassNoWindow* BookClassNoWindow::I() {
    return engine::sceneInstance(cached_);
}

// Visits the record's JSON fields one by one; the key is the field's name and the member pointer
// gives its value, so the order of the result is the order in which the fields are visited.
std::vector<std::pair<std::string, std::string>> BookClassNoWindow::classesOf(const ClassNoJson& json) {
    std::vector<std::pair<std::string, std::string>> out;
    ClassNoJson::sgJsonEachField([&](const char* key, auto member) {
        const std::string& value = json.*member;
        if (!value.empty())
            out.emplace_back(key, value);
    });
    return out;
}

void BookClassNoWindow::Awake() {
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { CloseClick(); });
    classNo.clear();
    RefreshGird();
}

void BookClassNoWindow::OnDestroy() {
    cached_.reset();
}

void BookClassNoWindow::RefreshGird() {
    // A kept list fills the grid at once and saves the request.
    if (BookClassNoUtil::classNoJson) {
        GetClassNo(*BookClassNoUtil::classNoJson);
        return;
    }
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlClassNo(), "",
                          [this](HttpRequest::ResponseEnum outcome, const std::string& reply) {
                              if (outcome != HttpRequest::ResponseEnum::Success)
                                  return;
                              platform::Log::info("urlClassNo result:" + reply);
                              ClassNoResp decoded;
                              // A reply that cannot be decoded leaves both the kept list and the
                              // grid untouched.
                              try {
                                  decoded = platform::readJson<ClassNoResp>(reply);
                              } catch (const std::exception& e) {
                                  platform::Log::error(std::string("e:") + e.what());
                                  return;
                              }
                              // An empty list is not kept: the next opening asks again.
                              if (!classesOf(decoded.data).empty())
                                  BookClassNoUtil::classNoJson = decoded.data;
                              GetClassNo(decoded.data);
                          });
}

// Rebuilds the grid from nothing, so it can be called again with another list. last_ is cleared
// along with the cells; otherwise the first new row would be placed below a destroyed cell.
void BookClassNoWindow::GetClassNo(const ClassNoJson& json) {
    classNo = classesOf(json);
    last_ = nullptr;
    for (auto& cell : lists)
        if (cell)
            cell->gameObject().destroy();
    lists.clear();
    std::vector<std::string> keys;
    for (const auto& [key, value] : classNo)
        keys.push_back(key);
    float sum = 0;
    // Rounds up, so five keys make three rows, the last with a single cell.
    const int rows = static_cast<int>((keys.size() + 1) / 2);
    // Each row adds its height and one gap, and the grid gets one more gap. Rows of 80 and 120
    // give 96 + 136 + 16 = 248, which covers the space above the first row, between the two and
    // below the last.
    for (int r = 0; r < rows; ++r)
        sum += AdItem(r, keys) + BookClassNoUtil::gap;
    if (mGrid)
        if (auto* rect = dynamic_cast<engine::RectTransform*>(mGrid))
            rect->setSizeDelta({rect->sizeDelta().x, sum + BookClassNoUtil::gap});
}

// Returns 0 and adds no cell when the row has no key, or the template or grid is not set.
float BookClassNoWindow::AdItem(int row, const std::vector<std::string>& keys) {
    const size_t i = static_cast<size_t>(2 * row);
    if (i >= keys.size() || !mObjTemplate || mGrid == nullptr)
        return 0;
    const bool pair = i + 1 < keys.size();
    auto make = [this] {
        engine::GameObject* cell = mObjTemplate.instantiate(mGrid);
        auto* rect = dynamic_cast<engine::RectTransform*>(&cell->transform());
        if (rect) {
            // Cells hang from the grid's top-left corner.
            rect->setAnchors({0, 1}, {0, 1});
        }
        return cell->getComponent<BookClassNoItem>();
    };
    BookClassNoItem* left = make();
    BookClassNoItem* right = pair ? make() : nullptr;
    if (left == nullptr || (pair && right == nullptr))
        return 0;
    // Both texts are fitted before any height is set, because the row takes the height of its
    // longer cell. The cells must exist by now, as fitting measures in their own text boxes; a
    // cell without a content text counts as one line.
    int leftLines = 1;
    int rightLines = 1;
    const std::string leftText =
        left->mTxtContent ? BookClassNoUtil::getValue(*left->mTxtContent, 2, classNo[i].second, leftLines)
                          : classNo[i].second;
    std::string rightText;
    if (right)
        rightText = right->mTxtContent
                        ? BookClassNoUtil::getValue(*right->mTxtContent, 2, classNo[i + 1].second, rightLines)
                        : classNo[i + 1].second;
    // One cell with two lines is enough to make the whole row 120 high, which keeps both cells
    // level.
    const float h = (leftLines >= 2 || rightLines >= 2) ? 120.0f : 80.0f;
    left->setHeight(h);
    if (right)
        right->setHeight(h);
    // Taken before either cell is added to lists: the first row gets 0 and 1, the second 2 and 3.
    const int index = static_cast<int>(lists.size());
    left->Init(index, keys[i], leftText);
    if (right)
        right->Init(index + 1, keys[i + 1], rightText);
    // last_ may be the left or right cell of the row above; they share height and y, so either
    // serves to place this row.
    std::optional<BookClassNoUtil::Cell> previous;
    if (last_)
        previous = BookClassNoUtil::Cell{last_->vector3(), last_->height()};
    left->setVector3(BookClassNoUtil::modelPos(0, previous, h));
    // Shown only after text, height and place are set.
    left->gameObject().setActive(true);
    lists.emplace_back(left);
    last_ = left;
    if (right) {
        // The left cell is passed as the previous one, so column 1 copies its y instead of
        // starting a new row.
        right->setVector3(BookClassNoUtil::modelPos(1, BookClassNoUtil::Cell{left->vector3(), h}, h));
        right->gameObject().setActive(true);
        lists.emplace_back(right);
        last_ = right;
    }
    return h;
}

// Recolours every cell, so the earlier choice loses its mark, then goes straight on to the search.
void BookClassNoWindow::RefreshUI(int idx) {
    for (size_t k = 0; k < lists.size(); ++k)
        if (lists[k])
            lists[k]->RefreshUI(static_cast<int>(k) == idx);
    ChooseItem();
}

void BookClassNoWindow::ChooseItem() {
    const std::string& letter = BookClassNoUtil::clasNoValue;
    if (!letter.empty()) {
        // The shared search type and text are set first, before the results window is searched or
        // opened.
        RetrieveUtil::searchEnum = SearchEnum::Type;
        RetrieveUtil::strSearchInfo = letter;
        if (MainScreen* home = MainScreen::I())
            home->setSearchInfo(letter);
        // A results window that already exists is given the new letter and searched again here;
        // otherwise only the shared values carry the choice to the one created below.
        if (SearchResultWindow* results = SearchResultWindow::I()) {
            if (results->mDropdown)
                results->mDropdown->SetValueWithoutNotify(static_cast<int>(SearchEnum::Type));
            results->setSearchInfo(letter);
            results->SearchClick();
        }
        if (UI::UIManager* manager = UI::UIManager::I())
            manager->CreateWindow("SearchResultWindow");
    }
    // Closes the browser even when no letter was chosen.
    CloseClick();
}

void BookClassNoWindow::CloseClick() {
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CloseWindow("BookClassNoWindow");
}
