/*
 * Fills one row of the notice list and cuts its message down to a single line. Init sets the
 * preview, title and icon and wires the tap, which hands the row's notice to NoticeWindow for its
 * detail panel. getContent works out the label's width and supplies the font's measure to
 * previewLine, which does the cutting without knowing fonts or labels.
 */
#include "user/FeedbackTemplate.h"

#include <cmath>

#include "engine/RectTransform.h"
#include "toolkit/Font.h"
#include "toolkit/Utf8.h"
#include "user/NoticeWindow.h"

std::string previewLine(std::string_view text, float width,
                        const std::function<int(std::u32string_view)>& measure) {
    const std::u32string chars = toolkit::decodeUtf8(text);
    if (width >= static_cast<float>(measure(chars))) {
        return std::string(text);
    }
    // At width 100 the first floor(100 / 44) = 2 characters go in unmeasured. Below 44 none do,
    // which also keeps a negative width out of the cast to size_t.
    size_t taken = width < 44 ? 0 : static_cast<size_t>(std::floor(width / 44));
    taken = std::min(taken, chars.size());
    std::u32string preview = chars.substr(0, taken);
    // Each character is kept before the probe is measured, so text that is not empty yields at
    // least one character however narrow the label is.
    for (size_t i = taken; i < chars.size(); ++i) {
        preview.push_back(chars[i]);
        if (i + 1 >= chars.size()) {
            break;
        }
        std::u32string probe = preview;
        probe.push_back(chars[i]);
        probe.push_back(chars[i + 1]);
        if (static_cast<float>(measure(probe)) > width) {
            break;
        }
    }
    return toolkit::encodeUtf8(preview) + "...";
}

std::string FeedbackTemplate::getContent(const std::string& text) const {
    float width = kScreenWidth;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&mTextContent->transform())) {
        // The offsets shorten the full width from both sides: a left offset of 30 and a right one
        // of -20 give 750 - 30 - 20 = 700.
        width = kScreenWidth - rect->offsetMin().x + rect->offsetMax().x;
    }
    const toolkit::Font& font = toolkit::FontLibrary::shared().get(kPreviewFont, kPreviewSize);
    return previewLine(text, width, [&font](std::u32string_view s) { return font.measure(s); });
}

void FeedbackTemplate::Init(const MessageItem& notice) {
    mTextContent->setText(getContent(notice.message));
    // Any other type leaves this at -1, and the title and icon then stay as they were.
    int kind = -1;
    if (notice.noticeType == "MESSAGE") {
        kind = 0;
        mTextName->setText("场馆信息");
    } else if (notice.noticeType == "SUGGEST") {
        kind = 1;
        mTextName->setText("反馈回复");
    }
    if (kind >= 0 && mImage != nullptr) {
        mImage->setText(mLitIcon[static_cast<size_t>(kind)]);
        mImage->color = mLitIconColor[static_cast<size_t>(kind)];
    }
    if (mButton != nullptr) {
        // The notice is captured by value because the caller's list may have been replaced by the
        // time of the tap.
        mButton->onClick.AddListener([notice] {
            if (NoticeWindow* window = NoticeWindow::I())
                window->RefreshInfoUI(notice);
        });
    }
}
