/*
 * Builds UI objects in code by creating a node, setting its rectangle and attaching graphics or
 * controls, and draws the two generated sprites pixel by pixel. The composite builders rest on the
 * small ones: a button is an image plus a label child, and an input field is an image plus two
 * stretched text children. Text made here ignores raycasts, so a tap reaches the control
 * underneath. The sprites are white with their shape held in alpha, which lets the image colour
 * tint them.
 */
#include "scene/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/Canvas.h"
#include "scene/ui/Theme.h"
#include "toolkit/Layout.h"

namespace scene {

// The cast gives null for an object whose transform is not a RectTransform. The builders here use
// the result unchecked, so they pass objects made with createUI.
engine::RectTransform* rectOf(engine::GameObject* object) {
    return dynamic_cast<engine::RectTransform*>(&object->transform());
}

engine::GameObject* uiObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::createUI(name, parent);
    rectOf(o)->setSizeDelta(size);
    rectOf(o)->setAnchoredPosition(position);
    return o;
}

engine::GameObject* fullObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* o = engine::GameObject::createUI(name, parent);
    toolkit::stretchToParent(*o);
    return o;
}

engine::GameObject* fromTop(const std::string& name, engine::Transform* parent, float top, engine::Vector2 size,
                            float x) {
    // The position is that of the centre, so half the height is added to the gap: top 20 with
    // height 100 gives y = -70, which puts the upper edge 20 below the parent's. The anchors then
    // move to the top middle, the point this offset is measured from.
    engine::GameObject* o = uiObject(name, parent, {x, -top - size.y / 2}, size);
    rectOf(o)->setAnchorMin({0.5f, 1});
    rectOf(o)->setAnchorMax({0.5f, 1});
    return o;
}

toolkit::Image* addImage(engine::GameObject* object, toolkit::Color color,
                         std::shared_ptr<toolkit::Sprite> sprite) {
    auto* image = object->addComponent<toolkit::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return image;
}

toolkit::Text* addLabel(engine::GameObject* object, const std::string& text, int size, toolkit::Color color,
                        toolkit::TextAnchor alignment) {
    engine::GameObject* label = fullObject("Text", &object->transform());
    auto* t = label->addComponent<toolkit::Text>();
    t->setText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    // The label covers the whole object, so as a raycast target it would take taps meant for the
    // control behind it.
    t->raycastTarget = false;
    return t;
}

toolkit::Button* addButton(engine::GameObject* object, const std::string& label, toolkit::Color background,
                           toolkit::Color textColor, int textSize) {
    auto* image = addImage(object, background);
    auto* button = object->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    addLabel(object, label, textSize, textColor);
    return button;
}

toolkit::InputField* addInputField(engine::GameObject* object, const std::string& placeholder, int textSize,
                                   toolkit::Color background) {
    auto* image = addImage(object, background);
    auto* field = object->addComponent<toolkit::InputField>();
    field->targetGraphic = image;
    // The hint and the value get the same 20-unit side insets and left alignment, so typed text
    // starts exactly where the hint stood.
    engine::GameObject* hint = fullObject("Placeholder", &object->transform());
    rectOf(hint)->setOffsetMin({20, 0});
    rectOf(hint)->setOffsetMax({-20, 0});
    auto* hintText = hint->addComponent<toolkit::Text>();
    hintText->setText(placeholder);
    hintText->fontSize = textSize;
    hintText->color = toolkit::Color::rgb(0xB3B3B3);
    hintText->alignment = toolkit::TextAnchor::MiddleLeft;
    hintText->raycastTarget = false;
    field->placeholder = hintText;
    engine::GameObject* value = fullObject("Text", &object->transform());
    rectOf(value)->setOffsetMin({20, 0});
    rectOf(value)->setOffsetMax({-20, 0});
    auto* valueText = value->addComponent<toolkit::Text>();
    valueText->fontSize = textSize;
    valueText->color = toolkit::Color::rgb(0x333333);
    valueText->alignment = toolkit::TextAnchor::MiddleLeft;
    // A long value runs on along one line instead of wrapping. Callers wanting a multi-line box
    // change this on textComponent afterwards.
    valueText->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    valueText->raycastTarget = false;
    field->textComponent = valueText;
    return field;
}

toolkit::ScrollRect* addScrollView(engine::GameObject* object, float spacing) {
    // The view's own image catches drags between rows; it is see-through.
    addImage(object, toolkit::Color{255, 255, 255, 0});
    object->addComponent<toolkit::RectMask2D>();
    auto* scroll = object->addComponent<toolkit::ScrollRect>();
    engine::GameObject* content = engine::GameObject::createUI("Content", &object->transform());
    auto* crt = rectOf(content);
    // Content spans the top edge with its pivot there, so added height extends downwards and the
    // first row stays put. The zero size delta means full parent width, while the height comes
    // from the ContentSizeFitter.
    crt->setAnchors({0, 1}, {1, 1});
    crt->setPivot({0.5f, 1});
    crt->setSizeDelta({0, 0});
    crt->setAnchoredPosition({0, 0});
    auto* group = content->addComponent<toolkit::VerticalLayoutGroup>();
    group->spacing = spacing;
    group->childControlWidth = true;
    // Rows are stretched to the content's width but keep the height they were built with, so a row
    // builder must set its own height.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    content->addComponent<toolkit::ContentSizeFitter>()->verticalFit =
        toolkit::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;

    engine::GameObject* bar = engine::GameObject::createUI("Scrollbar", &object->transform());
    auto* brt = rectOf(bar);
    brt->setAnchors({1, 0}, {1, 1});
    brt->setPivot({1, 0.5f});
    brt->setSizeDelta({8, 0});
    brt->setAnchoredPosition({0, 0});
    addImage(bar, toolkit::Color{0, 0, 0, 0});
    auto* scrollbar = bar->addComponent<toolkit::Scrollbar>();
    engine::GameObject* handle = engine::GameObject::createUI("Handle", &bar->transform());
    addImage(handle, toolkit::Color{0, 0, 0, 70});
    scrollbar->handleRect = rectOf(handle);
    scroll->verticalScrollbar = scrollbar;
    return scroll;
}

std::shared_ptr<toolkit::Sprite> ringSprite(int size, int thickness) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    // Pixel centres run from 0 to size - 1, hence the half-pixel shift. For size 64 and thickness
    // 6 the centre is 31.5, the outer radius 32 and the inner radius 26.
    const float c = (size - 1) / 2.0f;
    const float outer = size / 2.0f;
    const float inner = outer - static_cast<float>(thickness);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x - c;
            const float dy = y - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A quarter of the ring is left out so the turning shows; the rest fades round.
            const float angle = std::atan2(dy, dx);  // -pi..pi
            // Maps the angle to 0..1: -pi gives 0, 0 gives 0.5 and pi/2 gives 0.75. Pixels beyond
            // 0.75 are skipped and keep the zero alpha the buffer was filled with, which forms the
            // gap.
            const float turn = (angle + engine::kPi) / (2 * engine::kPi);
            if (r > outer || r < inner || turn > 0.75f) {
                continue;
            }
            // Alpha ramps over the last pixel at both rims to smooth them: with radii 26 and 32, r
            // = 31.6 gives 0.4 and r = 29 gives 1.
            const float edge = std::min({1.0f, outer - r, r - inner});
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // The fade runs from 0.3 at turn 0 to full strength at turn 0.75, right beside the
            // gap; halfway, at 0.375, it is 0.65.
            p[3] = static_cast<uint8_t>(255 * std::clamp(edge, 0.0f, 1.0f) * (0.3f + 0.7f * turn / 0.75f));
        }
    }
    return toolkit::Sprite::fromPixels(size, size, std::move(px));
}

toolkit::Text* addIcon(engine::GameObject* object, std::string_view glyph, int size, toolkit::Color color,
                       engine::Vector2 position) {
    engine::GameObject* icon = uiObject("Icon", &object->transform(), position,
                                        {static_cast<float>(size), static_cast<float>(size)});
    auto* t = icon->addComponent<toolkit::Text>();
    t->font = std::string(theme::kIconFont);
    t->setText(std::string(glyph));
    t->fontSize = size;
    t->color = color;
    t->alignment = toolkit::TextAnchor::MiddleCenter;
    // The glyph must be drawn as it stands, so markup parsing is off, and overflow keeps a glyph
    // wider than its square box from being wrapped.
    t->supportRichText = false;
    t->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

std::shared_ptr<toolkit::Sprite> roundedSprite(int width, int height, int radius) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
    // The radius is capped at half the shorter side, so 40 by 40 with radius 20 is a full circle.
    // The cap also keeps the lower bound of the clamps below from exceeding the upper one.
    const float r = static_cast<float>(std::min({radius, width / 2, height / 2}));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance outside the rounded outline, measured from the nearest corner centre.
            const float cx = std::clamp(x + 0.5f, r, width - r);
            const float cy = std::clamp(y + 0.5f, r, height - r);
            // Negative inside the outline, positive outside. With 40 by 40 and radius 20, pixel
            // (0, 0) is about 27.6 from the corner centre, so d is about 7.6 and alpha 0; a pixel
            // whose centre lies on the outline has d = 0 and gets half alpha.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(255 * alpha);
        }
    }
    return toolkit::Sprite::fromPixels(width, height, std::move(px));
}

}  // namespace scene
