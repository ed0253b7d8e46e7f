/*
 * Small builders that place cards, labels and icon buttons for the catalogue's layouts, plus a
 * generator for the placeholder cover. Positions are counted either down from the parent's top
 * edge or from its centre. The object builders attach what they make to the given parent and
 * return a pointer for further wiring.
 */
#include "scene/catalogue/CatalogueLayout.h"

#include <vector>

#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"

namespace scene::catalogue {

engine::GameObject* topObject(const std::string& name, engine::Transform* parent, float top,
                              engine::Vector2 size, float x) {
    // `top` is the distance to the upper edge but the position is that of the centre, hence the
    // half height: top 116 with height 257 gives y -244.5.
    engine::GameObject* o = uiObject(name, parent, {x, -top - size.y / 2}, size);
    rectOf(o)->setAnchorMin({0.5f, 1});
    rectOf(o)->setAnchorMax({0.5f, 1});
    return o;
}

engine::GameObject* card(const std::string& name, engine::Transform* parent, float top, engine::Vector2 size) {
    engine::GameObject* o = topObject(name, parent, top, size);
    addImage(o, theme::kSurface, roundedSprite(static_cast<int>(size.x), static_cast<int>(size.y), 20));
    return o;
}

toolkit::Text* textBox(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                       engine::Vector2 size, const std::string& text, int fontSize, toolkit::Color color,
                       toolkit::TextAnchor alignment) {
    engine::GameObject* o = uiObject(name, parent, position, size);
    auto* t = o->addComponent<toolkit::Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    // Labels let taps through, so one laid over a button does not swallow its press.
    t->raycastTarget = false;
    return t;
}

toolkit::Button* iconButton(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                            float size, std::string_view glyph, toolkit::Color color) {
    engine::GameObject* o = uiObject(name, parent, position, {size, size});
    auto* hit = addImage(o, toolkit::colors::clear);
    auto* button = o->addComponent<toolkit::Button>();
    button->targetGraphic = hit;
    addIcon(o, glyph, theme::kIconSmall, color);
    return button;
}

std::shared_ptr<toolkit::Sprite> defaultCover() {
    constexpr int w = 168;
    constexpr int h = 240;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes a pixel, row after row: x 2, y 1 starts at byte (168 + 2) * 4 = 680.
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const bool spine = x < 14;
            const bool band = y > 150 && y < 166;
            // The spine is tested first, so it runs unbroken through the band, which covers rows
            // 151 to 165.
            const toolkit::Color c = spine ? theme::kPrimary : band ? theme::kPrimarySoft : toolkit::Color::rgb(0x5B95EE);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    return toolkit::Sprite::fromPixels(w, h, std::move(px));
}

}  // namespace scene::catalogue
