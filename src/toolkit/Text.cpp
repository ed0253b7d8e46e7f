/*
 * Turns a label's fields into the inputs of the shared layout functions, rebuilding runs and style
 * at each call, so a changed field shows in the next measurement without any refresh.
 */
#include "toolkit/Text.h"

namespace toolkit {

TextStyle Text::style() const {
    TextStyle s;
    s.family = font;
    s.size = fontSize;
    s.color = color;
    const int a = static_cast<int>(alignment);
    // The anchors are listed row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives
    // Right and 5 / 3 = 1 gives Middle. Reordering any of the three enums breaks this.
    s.align = static_cast<HorizontalAlign>(a % 3);
    s.valign = static_cast<VerticalAlign>(a / 3);
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

std::vector<TextRun> Text::runs() const {
    return supportRichText ? parseRichText(text_) : plainText(text_);
}

float Text::preferredWidth() const {
    return preferredTextWidth(runs(), style());
}

float Text::preferredHeight() const {
    const auto* rt = rectTransform();
    return preferredTextHeight(runs(), style(), rt ? rt->rect().width : 0);
}

TextLayout Text::layout() const {
    const auto* rt = rectTransform();
    const auto r = rt ? rt->rect() : engine::RectTransform::Rect{};
    return layoutText(runs(), style(), r.width, r.height);
}

}  // namespace toolkit
