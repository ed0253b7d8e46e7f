#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/ScrollRect.h"
#include "toolkit/Text.h"

// Small builders for the widgets the view templates are made of, as a designer would lay them
// out: anchors, size and position in design units (y up).
namespace scene {

engine::RectTransform* rectOf(engine::GameObject* object);

// A UI object centred at `position` from its parent's centre, of `size`.
engine::GameObject* uiObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size);
// A UI object covering its parent.
engine::GameObject* fullObject(const std::string& name, engine::Transform* parent);
// A UI object anchored to its parent's top edge, `top` below it, `x` from the centre line.
engine::GameObject* fromTop(const std::string& name, engine::Transform* parent, float top, engine::Vector2 size,
                            float x = 0);

toolkit::Image* addImage(engine::GameObject* object, toolkit::Color color,
                         std::shared_ptr<toolkit::Sprite> sprite = nullptr);
// A label child covering `object`.
toolkit::Text* addLabel(engine::GameObject* object, const std::string& text, int size, toolkit::Color color,
                        toolkit::TextAnchor alignment = toolkit::TextAnchor::MiddleCenter);
// A button: coloured background, centred label child named "Text".
toolkit::Button* addButton(engine::GameObject* object, const std::string& label, toolkit::Color background,
                           toolkit::Color textColor, int textSize = 30);

// A one-line input field over `object`: background, value label "Text" and a grey placeholder
// "Placeholder" shown while the value is empty.
toolkit::InputField* addInputField(engine::GameObject* object, const std::string& placeholder, int textSize,
                                   toolkit::Color background = toolkit::colors::white);

// A vertical scroll view over `object`: a clipping viewport, a "Content" child that stacks its
// rows downwards (spacing between them) and grows with them, and a thin scroll bar on the right.
// Rows go under scroll->content.
toolkit::ScrollRect* addScrollView(engine::GameObject* object, float spacing = 0);

// An icon glyph child named "Icon" of `size` pixels at `position` from the object's centre, drawn
// in the icon font (scene/ui/Theme.h) through the text path.
toolkit::Text* addIcon(engine::GameObject* object, std::string_view glyph, int size, toolkit::Color color,
                       engine::Vector2 position = {0, 0});

// A white rounded rectangle of exactly this pixel size (tinted by the image colour); give it to an
// image of the same size so the corners stay round.
std::shared_ptr<toolkit::Sprite> roundedSprite(int width, int height, int radius);

// A ring with a gap, for spinners (white, tinted by the image colour).
std::shared_ptr<toolkit::Sprite> ringSprite(int size, int thickness);

}  // namespace scene
