#pragma once

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"

// Layout helpers shared by the catalogue's screens and windows.
namespace scene::catalogue {

// A rectangle hanging from the parent's top edge, `top` below it, centred at x.
engine::GameObject* topObject(const std::string& name, engine::Transform* parent, float top,
                              engine::Vector2 size, float x = 0);
// A white rounded card of `size` hanging from the parent's top edge.
engine::GameObject* card(const std::string& name, engine::Transform* parent, float top, engine::Vector2 size);
// A label of one line in a box of `size` at `position` from the parent's centre.
toolkit::Text* textBox(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                       engine::Vector2 size, const std::string& text, int fontSize, toolkit::Color color,
                       toolkit::TextAnchor alignment = toolkit::TextAnchor::MiddleLeft);
// An icon button of `size` (a clear hit area with the glyph).
toolkit::Button* iconButton(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                            float size, std::string_view glyph, toolkit::Color color);
// The built-in book cover (168 x 240): a plain blue binding with a lighter spine and a book glyph's
// place left clear.
std::shared_ptr<toolkit::Sprite> defaultCover();

}  // namespace scene::catalogue
