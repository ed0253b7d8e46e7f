#pragma once

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"

// Layout pieces the user-centre views share: rectangles placed from the parent's top edge and the
// frame of a full-page window (title bar with its return button, the body below).
namespace scene::userlayout {

inline constexpr float kBarHeight = 112;
inline constexpr float kMargin = 24;

// Stretches `object` across its parent between `left` and `right` insets, `top` below the parent's
// top edge and `height` tall.
void placeTop(engine::GameObject* object, float top, float height, float left = 0, float right = 0);
// Makes `object` fill its parent within the insets.
void placeInside(engine::GameObject* object, float left, float top, float right, float bottom);

// A label child placed across `parent` (left/right insets, from the top), one line unless it is tall.
toolkit::Text* addTextAt(engine::GameObject* parent, const std::string& name, const std::string& text, int size,
                         toolkit::Color color, float top, float height, float left, float right,
                         toolkit::TextAnchor anchor = toolkit::TextAnchor::MiddleLeft);

struct WindowFrame {
    engine::GameObject* root = nullptr;
    toolkit::Button* back = nullptr;  // "返回"
    toolkit::Text* title = nullptr;
    engine::GameObject* body = nullptr;  // everything under the title bar
};

// A window over the whole screen (the tab bar included), its backdrop catching every touch.
WindowFrame buildWindowFrame(const std::string& name, engine::Transform* parent, const std::string& title);

// A body that shows a scrolling list or, in its place, a detail card with a close button under it.
struct ListAndDetail {
    engine::GameObject* list = nullptr;     // "List"
    engine::Transform* rows = nullptr;      // where the list's rows go
    engine::GameObject* detail = nullptr;   // "Info"
    engine::GameObject* card = nullptr;     // the detail's card, 702 x 860
    toolkit::Button* close = nullptr;       // "关闭"
};
ListAndDetail buildListAndDetail(engine::GameObject* body);

// A tappable list line across the list's width, `height` tall, with a rounded card inset in it.
struct CardLine {
    engine::GameObject* line = nullptr;
    engine::GameObject* card = nullptr;
    toolkit::Button* button = nullptr;  // on the line, its card the target graphic
};
CardLine buildCardLine(const std::string& name, engine::Transform* parent, float height);

// A button with an icon and a label side by side, centred, on a rounded background.
toolkit::Button* addIconButton(engine::GameObject* object, std::string_view glyph, const std::string& label,
                               toolkit::Color background, toolkit::Color foreground, int radius);

}  // namespace scene::userlayout
