/*
 * Fills the details window in two steps and folds its description. Awake shows what the current
 * book already tells, and RefreshList later replaces the count and adds cover, description and
 * holding rows. XQClick moves the description and holdings views by the text height RefreshList
 * gave the box and the room Start measured.
 */
#include "catalogue/BookDetailsWindow.h"

#include <algorithm>

#include "catalogue/BookCover.h"
#include "catalogue/BookTemplate.h"
#include "catalogue/InfoTemplate.h"
#include "catalogue/RetrieveUtil.h"
#include "engine/SceneInstance.h"
#include "ui/UIJumpUtil.h"
#include "ui/UrlUtilImages.h"

namespace UI = orvane::tessalyframe::UI;

BookDetailsWindow* BookDetailsWindow::I() {
    return engine::sceneInstance(cached_);
}

std::string BookDetailsWindow::countText(int locations, int copies) {
    return "共" + std::to_string(locations) + "个馆藏地点 (共" + std::to_string(copies) + "本)";
}

void BookDetailsWindow::Awake() {
    if (const auto& book = RetrieveUtil::currentBookJson) {
        if (mTextName)
            mTextName->setText(book->title);
        // Until the details arrive the number of holdings stands in for the copies as well.
        if (mTextCnt)
            mTextCnt->setText(countText(book->holdingsNum, book->holdingsNum));
        if (mTextInfo)
            mTextInfo->setText(BookTemplate::authorText(*book));
    }
    if (mBtnSure)
        mBtnSure->onClick.AddListener([this] {
            if (mObjNullUI)
                mObjNullUI->setActive(false);
        });
    if (mBtnOnOff)
        mBtnOnOff->onClick = [this] {
            isOn = !isOn;
            if (mTfGrid)
                mTfGrid->gameObject().setActive(isOn);
        };
    if (mBtnReturn)
        mBtnReturn->onClick.AddListener([this] { Leave(); });
    if (mBtnDesc)
        mBtnDesc->onClick.AddListener([this] { XQClick(bOpenDesc); });
}

void BookDetailsWindow::Start() {
    // The room between the two markers; XQClick uses it to limit how far the opened description
    // reaches.
    if (mtfTop && mtfBot)
        height = mtfTop->localPosition().y - mtfBot->localPosition().y;
}

void BookDetailsWindow::OnDestroy() {
    cached_.reset();
}

void BookDetailsWindow::OnAndroidBack() {
    Leave();
}

void BookDetailsWindow::Leave() {
    UI::UIManager* manager = UI::UIManager::I();
    if (manager == nullptr)
        return;
    manager->CloseWindow("BookDetailsWindow");
    // The name has to be read before RemoveAt changes the jump record.
    manager->ExposedWindow(UIJumpUtil::backName());
    UIJumpUtil::RemoveAt();
}

void BookDetailsWindow::ShowNullUI() {
    if (mObjNullUI)
        mObjNullUI->setActive(true);
}

void BookDetailsWindow::RefreshList(const std::optional<BookItemJson>& book) {
    if (!book)
        return;
    // Old rows go first, so a second reply does not add its rows to those of the first.
    if (mTfGrid)
        for (const auto& child : mTfGrid->gameObject().children())
            child->destroy();
    if (mTextContent) {
        mTextContent->setText(book->summary);
        // The description's box follows its text, so the fold knows how tall it is.
        if (auto* rect = mTextContent->rectTransform())
            rect->setSizeWithCurrentAnchors(1, mTextContent->preferredHeight() + kDescPadding);
    }
    url = book->bookCover;
    if (mIcon) {
        // An earlier download must not go on to put its cover into the image now meant for this
        // book.
        stopRoutine(coverLoad_);
        if (cover::usesDefault(url)) {
            mIcon->sprite = spriteDefault;
        } else if (!cover::showCached(*mIcon, url)) {
            // A copy, since the member url changes with the next book; the check compares the two
            // when the download ends.
            const std::string wanted = url;
            coverLoad_ = startRoutine(cover::load(mIcon, wanted, [this, wanted] { return url == wanted; }));
        }
    }
    int copies = 0;
    for (const BookHoldJson& holding : book->holdings) {
        // Counted before the template check, so the total is right even when no row can be built.
        // Holdings of 3 and 1 copies give 4.
        copies += holding.bookCount;
        if (!mObjTemplate || mTfGrid == nullptr)
            continue;
        engine::GameObject* row = mObjTemplate.instantiate(mTfGrid);
        row->setActive(true);
        if (auto* info = row->getComponent<InfoTemplate>())
            info->Init(holding, url, mTextName ? mTextName->text() : std::string());
    }
    if (mTextCnt)
        mTextCnt->setText(countText(book->holdingsNum, copies));
}

// The button passes bOpenDesc, which tells what the next press will do, not what is shown now;
// that is why opening sets it to false and closing to true.
void BookDetailsWindow::XQClick(bool open) {
    txtHeight = 0;
    if (mTextContent)
        if (auto* rect = mTextContent->rectTransform())
            txtHeight = rect->rect().height;
    if (open) {
        if (content_scrollview_desc)
            content_scrollview_desc->setSizeWithCurrentAnchors(1, txtHeight);
        if (rect_scrollview_desc) {
            // With a room of 900 and a text 200 high the lower edge is 700. A text 1000 high would
            // give -100, so the limit holds it at 0.
            rect_scrollview_desc->setOffsetMin({rect_scrollview_desc->offsetMin().x, std::max(height - txtHeight, 0.0f)});
            rect_scrollview_desc->setOffsetMax({rect_scrollview_desc->offsetMax().x, kDescTop});
        }
        if (mImgArrow)
            mImgArrow->setLocalRotation(engine::Quaternion::euler({0, 0, 90}));
        // The holdings view moves down by the text height: for 200 its top goes from -540 to -740.
        if (rect_scrollview)
            rect_scrollview->setOffsetMax({rect_scrollview->offsetMax().x, kHoldingsTop - txtHeight});
        bOpenDesc = false;
    } else {
        // The folded description is moved far out of the window while its object stays active.
        if (rect_scrollview_desc) {
            rect_scrollview_desc->setOffsetMin({rect_scrollview_desc->offsetMin().x, kOutOfSight});
            rect_scrollview_desc->setOffsetMax({rect_scrollview_desc->offsetMax().x, kOutOfSight});
        }
        if (mImgArrow)
            mImgArrow->setLocalRotation(engine::Quaternion::euler({0, 0, -90}));
        if (rect_scrollview)
            rect_scrollview->setOffsetMax({rect_scrollview->offsetMax().x, kHoldingsTop});
        bOpenDesc = true;
    }
}
