#pragma once

#include <string>
#include <vector>

#include "toolkit/Graphic.h"
#include "toolkit/TextLayout.h"

namespace toolkit {

// Where text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };

// A text label: rich text (<color=#RRGGBB>, <size=N>, line breaks), a font family looked up
// through fontconfig (falling back to the Chinese family), and the sizes the text wants.
class Text : public Graphic {
public:
    Text() : Graphic(Kind::Text) { color = colors::black; }

    const std::string& text() const { return text_; }
    void setText(std::string value) { text_ = std::move(value); }

    std::string font;  // family name; empty uses the fallback family
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float lineSpacing = 1;

    // Width of the text on one line per line break, and height wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The text as placed in the current rectangle (box coordinates, y down from the top).
    TextLayout layout() const;

    TextStyle style() const;
    std::vector<TextRun> runs() const;

private:
    std::string text_;
};

}  // namespace toolkit
