#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"
#include "user/UserCentreJson.h"

// The one-line preview of a notice: the text itself when it fits `width` pixels, else as many
// characters as fit followed by "...". The first floor(width / 44) characters are taken without
// measuring; after that each character is kept while the preview, that character once more and
// the next one still fit (which leaves room for the dots). `measure` is the width of a text.
std::string previewLine(std::string_view text, float width, const std::function<int(std::u32string_view)>& measure);

// One line of the notice list: the kind's icon and title and the message's one-line preview.
class FeedbackTemplate : public engine::Component {
public:
    // The font the preview is measured and drawn with.
    static constexpr const char* kPreviewFont = "苹方黑体-准-简";
    static constexpr int kPreviewSize = 24;
    static constexpr float kScreenWidth = 750;

    toolkit::Text* mImage = nullptr;               // the kind's icon (a glyph)
    std::array<std::string, 2> mLitIcon;           // 0 venue information, 1 feedback reply
    std::array<toolkit::Color, 2> mLitIconColor{};  // the icons' colours, same indexing
    toolkit::Text* mTextName = nullptr;
    toolkit::Text* mTextContent = nullptr;
    toolkit::Button* mButton = nullptr;

    void Init(const MessageItem& notice);
    // The preview of `text` for this line's content label (see previewLine).
    std::string getContent(const std::string& text) const;
};
