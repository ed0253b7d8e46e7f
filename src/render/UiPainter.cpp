/*
 * Turns a scene's canvases into draw calls in canvas order. Layout is rebuilt first, then a walk
 * over the canvas objects converts each visible widget's corners to a box on the y-down screen and
 * hands its graphics to the sprite or text painter. Quads are gathered while labels are drawn at
 * once, so the gathered quads are flushed before a label or a change of clip; otherwise they would
 * land above the label or under the wrong mask.
 */
#include "render/UiPainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Scene.h"
#include "render/Display.h"
#include "toolkit/CanvasWalk.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/Layout.h"
#include "toolkit/Text.h"
#include "toolkit/UiRegistry.h"

namespace render {

namespace {

ScreenBox screenBox(const engine::RectTransform& rt) {
    engine::Vector3 c[4];
    rt.worldCorners(c);  // lower left, upper left, upper right, lower right (y up)
    const engine::Vector2 lowerLeft = c[0].xy();
    // The two edges from the lower left corner carry the widget's scale and rotation, so their
    // lengths are its size on screen and their half sum leads to its centre.
    const engine::Vector2 alongX = c[3].xy() - lowerLeft;
    const engine::Vector2 alongY = c[1].xy() - lowerLeft;
    const engine::Vector2 centre = lowerLeft + alongX * 0.5f + alongY * 0.5f;
    const float width = alongX.magnitude();
    const float height = alongY.magnitude();
    // Counter-clockwise in y-up canvas space is clockwise-negative on the y-down screen.
    // Most widgets are upright: no arc tangent for them.
    const float angle =
        width > 0 && (alongX.y != 0 || alongX.x < 0) ? -std::atan2(alongX.y, alongX.x) * engine::kRad2Deg : 0;
    const float screenCentreY = static_cast<float>(kDesignHeight) - centre.y;
    // The box is the widget turned upright about its centre. One turned a quarter
    // counter-clockwise, with alongX (0, 50), keeps width 50 and gets angle -90.
    return {centre.x - width / 2, screenCentreY - height / 2, width, height, angle};
}

// The clip of a mask on the design surface, whole pixels covering it; none when unbounded.
std::optional<SDL_Rect> screenClip(const toolkit::ClipRect& clip) {
    if (clip.unbounded()) {
        return std::nullopt;
    }
    const int x0 = static_cast<int>(std::floor(clip.minX));
    const int x1 = static_cast<int>(std::ceil(clip.maxX));
    // Flipping y swaps the edges: the clip's maxY becomes the top of the rectangle and its minY
    // the bottom.
    const int y0 = static_cast<int>(std::floor(static_cast<float>(kDesignHeight) - clip.maxY));
    const int y1 = static_cast<int>(std::ceil(static_cast<float>(kDesignHeight) - clip.minY));
    // Edges round outwards, so 10.3 to 20.2 becomes x 10, width 11. A clip turned inside out gets
    // size 0, not a negative one.
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// SDL_Rect has no comparison of its own, so the fields are compared here; two absent clips count
// as equal.
bool sameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

// The field being edited that shows its caret in `text`: the nearest field above the label.
const toolkit::InputField* caretOwner(const toolkit::UiRegistry& registry, const toolkit::Text& text) {
    for (const toolkit::InputField* field : registry.focusedFields) {
        if (field->textComponent == &text) {
            // The first focused field that names this label settles the answer: if another field
            // lies nearer above the label, no caret is shown.
            return text.gameObject().getComponentInParent<toolkit::InputField>() == field ? field : nullptr;
        }
    }
    return nullptr;
}

uint8_t faded(uint8_t a, float alpha) {
    if (alpha == 1) {
        return a;
    }
    // Example: 200 at alpha 0.5 gives 100. An alpha above 1 is held at 255 where the cast would
    // otherwise wrap.
    return static_cast<uint8_t>(std::clamp(std::lround(a * alpha), 0L, 255L));
}

}  // namespace

void UiPainter::drawCaret(const toolkit::InputField& field, const toolkit::Text& text, const ScreenBox& box,
                          float alpha) {
    // Blinks twice a second on the scene's clock, so shots are repeatable.
    if (std::fmod(text.scene().time().time, 1.0) >= 0.5) {
        // The caret shows in the first half of each second: visible at 3.2 s, hidden at 3.7 s.
        return;
    }
    const toolkit::TextLayout layout = text.layout();
    toolkit::Font& font = toolkit::FontLibrary::shared().get(text.font, text.fontSize);
    float x = 0;
    float top = 0;
    // Without glyphs there is nothing to stand beside, so the alignment decides where typing would
    // begin: a centred label 200 wide puts the caret at 100.
    if (layout.glyphs.empty()) {
        const toolkit::TextStyle style = text.style();
        x = style.align == toolkit::HorizontalAlign::Center  ? box.width / 2
            : style.align == toolkit::HorizontalAlign::Right ? box.width
                                                             : 0;
        top = style.valign == toolkit::VerticalAlign::Middle   ? (box.height - font.lineHeight()) / 2
              : style.valign == toolkit::VerticalAlign::Bottom ? box.height - font.lineHeight()
                                                               : 0;
    } else {
        // The index counts glyphs and is held to their number. Caret 0 stands at the left of the
        // first glyph, caret 3 at the right edge of glyph 2.
        const size_t index = std::min<size_t>(static_cast<size_t>(field.caret()), layout.glyphs.size());
        const toolkit::PlacedGlyph& g = layout.glyphs[index == 0 ? 0 : index - 1];
        x = index == 0 ? g.x : g.x + static_cast<float>(g.advance);
        // Measured with that glyph's own font, so the caret follows the line and size of the
        // character beside it.
        top = g.baseline - static_cast<float>(g.font->ascent());
    }
    toolkit::Color color = text.color;
    color.a = faded(color.a, alpha);
    // Gathered after the label has been drawn, so the caret comes out on top of it.
    sprites_.draw(QuadDraw{box.x + x, box.y + top, 2, static_cast<float>(font.lineHeight()), 0, color},
                  nullptr);
}

UiPainter::UiPainter(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), text_(renderer) {}

void UiPainter::paint(const engine::Scene& scene) {
    drawn_ = 0;
    // Has to come before the walk, which reads the rectangles this settles.
    toolkit::LayoutRebuilder::RebuildScene(scene);
    const toolkit::UiRegistry& registry = toolkit::UiRegistry::of(scene);
    std::optional<SDL_Rect> currentClip;
    // Matches currentClip, which starts empty; a clip left on the renderer would otherwise go
    // unnoticed by the comparison below.
    SDL_RenderSetClipRect(renderer_, nullptr);
    toolkit::forEachCanvasObject(scene, [this, &registry, &currentClip](const toolkit::CanvasVisit& v) {
        if (v.clip.empty()) {
            return false;  // masked away entirely
        }
        if (v.alpha <= 0) {
            return false;
        }
        const auto* graphics = registry.graphicsOf(*v.object);
        if (graphics == nullptr) {
            return true;
        }
        // The cast is unchecked: an object with registered graphics must have a RectTransform.
        const auto* rt = static_cast<const engine::RectTransform*>(&v.object->transform());
        const ScreenBox box = screenBox(*rt);
        // Gathered quads are drawn under the clip they were gathered with.
        const std::optional<SDL_Rect> clip = screenClip(v.clip);
        // Neighbours under the same mask skip this, so their quads can stay gathered together.
        if (!sameClip(clip, currentClip)) {
            sprites_.flush();
            SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
            currentClip = clip;
        }
        for (toolkit::Graphic* graphic : *graphics) {
            // A widget held down shows its pressed tint on its target graphic.
            toolkit::Color color = graphic->color * graphic->stateTint;
            color.a = faded(color.a, v.alpha);
            switch (graphic->kind()) {
                case toolkit::Graphic::Kind::Text: {
                    auto* text = static_cast<toolkit::Text*>(graphic);
                    TextDraw label;
                    label.text = text->text();
                    label.richText = text->supportRichText;
                    label.style = text->style();
                    label.x = box.x;
                    label.y = box.y;
                    label.width = box.width;
                    label.height = box.height;
                    label.angle = box.angle;
                    // Group alpha travels here and not in the style, which is part of the cache
                    // key, so a fading label keeps its cached glyphs.
                    label.alpha = faded(255, v.alpha);
                    sprites_.flush();  // what lies under the label
                    text_.draw(label);
                    if (const toolkit::InputField* field = caretOwner(registry, *text)) {
                        drawCaret(*field, *text, box, v.alpha);
                    }
                    break;
                }
                case toolkit::Graphic::Kind::Image: {
                    auto* image = static_cast<toolkit::Image*>(graphic);
                    QuadDraw quad{box.x, box.y, box.width, box.height, box.angle, color};
                    const toolkit::Sprite* sprite = image->sprite.get();
                    // The sprite's height is tested first because the ratio divides by it.
                    if (image->preserveAspect && sprite != nullptr && sprite->rectSize.y > 0 &&
                        box.height > 0) {
                        const float f = sprite->rectSize.x / sprite->rectSize.y;
                        // The largest size of the sprite's shape that fits: a 200 by 100 sprite in
                        // a 100 by 100 box has f 2, so w is 100 and h is 50.
                        const float w = std::min(box.width, box.height * f);
                        const float h = w / f;
                        // Half the spare room goes on each side, so the quad keeps the box's
                        // centre and turns about the same point.
                        quad.x += (box.width - w) / 2;
                        quad.y += (box.height - h) / 2;
                        quad.width = w;
                        quad.height = h;
                    }
                    sprites_.draw(quad, sprite);
                    break;
                }
                case toolkit::Graphic::Kind::RawImage: {
                    auto* raw = static_cast<toolkit::RawImage*>(graphic);
                    QuadDraw quad{box.x,     box.y, box.width,  box.height,
                                  box.angle, color, raw->uvMin, raw->uvMax};
                    sprites_.draw(quad, raw->texture.get());
                    break;
                }
            }
            // Counts graphics, so a caret adds nothing.
            ++drawn_;
        }
        return true;
    });
    // The last quads still belong under the last clip, so they go out before it is lifted.
    sprites_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiPainter::endFrame() {
    text_.endFrame();
    sprites_.endFrame();
}

}  // namespace render
