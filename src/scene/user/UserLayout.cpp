/*
 * Turns insets into rectangles and assembles the pieces the user views repeat: window frame, card
 * line, list with detail, icon button. The two placement helpers carry nearly all the geometry;
 * they take insets measured inwards, while RectTransform offsets run right and up, hence the
 * negated right and top values. The builders attach their objects to the given parent at once and
 * return pointers to the parts the caller still has to fill or wire.
 */
#include "scene/user/UserLayout.h"

#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Font.h"

namespace scene::userlayout {

// With both anchors on the parent's top edge, y offsets are negative going down. A top of 24 and a
// height of 88 give offsets of -112 and -24; the width follows the parent less both insets.
void placeTop(engine::GameObject* object, float top, float height, float left, float right) {
    engine::RectTransform* r = rectOf(object);
    r->setAnchors({0, 1}, {1, 1});
    r->setPivot({0.5f, 1});
    r->setOffsetMin({left, -top - height});
    r->setOffsetMax({-right, -top});
}

// Width and height both follow the parent here, so the object resizes with it.
void placeInside(engine::GameObject* object, float left, float top, float right, float bottom) {
    engine::RectTransform* r = rectOf(object);
    r->setAnchors({0, 0}, {1, 1});
    r->setOffsetMin({left, bottom});
    r->setOffsetMax({-right, -top});
}

CardLine buildCardLine(const std::string& name, engine::Transform* parent, float height) {
    CardLine c;
    c.line = uiObject(name, parent, {0, 0}, {750, height});
    c.card = engine::GameObject::createUI("Card", &c.line->transform());
    // The 16 units left free on top become the gap between stacked lines. The sprite below is
    // sized to match: 750 less two margins of 24 is 702, and the height loses the same 16.
    placeInside(c.card, kMargin, 16, kMargin, 0);
    auto* image = addImage(c.card, theme::kSurface, roundedSprite(702, static_cast<int>(height - 16), 20));
    c.button = c.line->addComponent<toolkit::Button>();
    // The button sits on the line but tints the card, so a press darkens the card alone.
    c.button->targetGraphic = image;
    return c;
}

toolkit::Text* addTextAt(engine::GameObject* parent, const std::string& name, const std::string& text, int size,
                         toolkit::Color color, float top, float height, float left, float right,
                         toolkit::TextAnchor anchor) {
    engine::GameObject* o = engine::GameObject::createUI(name, &parent->transform());
    placeTop(o, top, height, left, right);
    auto* t = o->addComponent<toolkit::Text>();
    t->setText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = anchor;
    // Keeps the label from taking touches meant for the widget beneath it.
    t->raycastTarget = false;
    return t;
}

WindowFrame buildWindowFrame(const std::string& name, engine::Transform* parent, const std::string& title) {
    WindowFrame f;
    f.root = fullObject(name, parent);
    addImage(f.root, theme::kBackground);
    engine::GameObject* bar = engine::GameObject::createUI("TitleBar", &f.root->transform());
    placeTop(bar, 0, kBarHeight);
    addImage(bar, theme::kSurface);
    engine::GameObject* line = engine::GameObject::createUI("Divider", &bar->transform());
    placeTop(line, kBarHeight - 2, 2);
    addImage(line, theme::kDivider)->raycastTarget = false;
    // With centre anchors, x = -285 and a width of 160 span -365 to -205, which starts 10 units
    // from the left edge of a 750-wide bar.
    engine::GameObject* back = uiObject("BtnReturn", &bar->transform(), {-375 + 90, 0}, {160, 80});
    rectOf(back)->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    f.back = addIconButton(back, theme::icon::kBack, "返回", theme::kSurface, theme::kText, 16);
    engine::GameObject* titleObject = uiObject("Title", &bar->transform(), {0, 0}, {400, 60});
    f.title = addLabel(titleObject, title, theme::kTitle, theme::kText);
    f.body = engine::GameObject::createUI("Body", &f.root->transform());
    placeInside(f.body, 0, kBarHeight, 0, 0);
    return f;
}

ListAndDetail buildListAndDetail(engine::GameObject* body) {
    ListAndDetail v;
    v.list = engine::GameObject::createUI("List", &body->transform());
    placeInside(v.list, 0, 0, 0, 0);
    v.rows = addScrollView(v.list)->content;
    v.detail = engine::GameObject::createUI("Info", &body->transform());
    // The detail fills the same area as the list and, added later, is drawn over it. Both are left
    // active, so the caller chooses which one shows.
    placeInside(v.detail, 0, 0, 0, 0);
    v.card = engine::GameObject::createUI("Card", &v.detail->transform());
    placeTop(v.card, 24, 860, kMargin, kMargin);
    addImage(v.card, theme::kSurface, roundedSprite(702, 860, 24));
    engine::GameObject* close = engine::GameObject::createUI("BtnClose", &v.detail->transform());
    // Starts 28 units under the card, which ends at 24 + 860 = 884. Insets of 160 leave 750 - 320
    // = 430, the width of the sprite set below.
    placeTop(close, 912, 96, 160, 160);
    v.close = addButton(close, "关闭", theme::kPrimary, theme::kSurface, theme::kBody);
    close->getComponent<toolkit::Image>()->sprite = roundedSprite(430, 96, 48);
    return v;
}

toolkit::Button* addIconButton(engine::GameObject* object, std::string_view glyph, const std::string& label,
                               toolkit::Color background, toolkit::Color foreground, int radius) {
    // sizeDelta equals the real size only while the anchors coincide, so the object needs a fixed
    // size before this call.
    const engine::Vector2 size = rectOf(object)->sizeDelta();
    auto* image = addImage(object, background,
                           roundedSprite(static_cast<int>(size.x), static_cast<int>(size.y), radius));
    auto* button = object->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    const int textSize = theme::kLabel;
    const float textWidth =
        static_cast<float>(toolkit::FontLibrary::shared().get("", textSize).measureUtf8(label));
    const float iconSize = theme::kIconSmall;
    const float gap = 8;
    // Icon, gap and text are centred as one group. With an icon of 32 and a text of 60 the total
    // is 100: the icon's centre lands at -34 and the text's at 20, leaving the gap of 8 between
    // them.
    const float total = iconSize + gap + textWidth;
    addIcon(object, glyph, theme::kIconSmall, foreground, {-total / 2 + iconSize / 2, 0});
    engine::GameObject* text = uiObject("Label", &object->transform(), {total / 2 - textWidth / 2, 0},
                                        {textWidth + 4, size.y});
    addLabel(text, label, textSize, foreground);
    return button;
}

}  // namespace scene::userlayout
