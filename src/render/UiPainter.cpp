#include "render/UiPainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "render/Display.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Image.h"
#include "toolkit/Layout.h"
#include "toolkit/Text.h"

namespace render {

namespace {

// A widget's rectangle on screen: unrotated box (top-left, size) in y-down design units and
// its clockwise rotation about the box centre.
struct ScreenBox {
    float x, y, width, height, angle;
};

ScreenBox screenBox(const engine::RectTransform& rt) {
    engine::Vector3 c[4];
    rt.worldCorners(c);  // lower left, upper left, upper right, lower right (y up)
    const engine::Vector2 lowerLeft = c[0].xy();
    const engine::Vector2 alongX = c[3].xy() - lowerLeft;
    const engine::Vector2 alongY = c[1].xy() - lowerLeft;
    const engine::Vector2 centre = lowerLeft + alongX * 0.5f + alongY * 0.5f;
    const float width = alongX.magnitude();
    const float height = alongY.magnitude();
    // Counter-clockwise in y-up canvas space is clockwise-negative on the y-down screen.
    const float angle = width > 0 ? -std::atan2(alongX.y, alongX.x) * engine::kRad2Deg : 0;
    const float screenCentreY = static_cast<float>(kDesignHeight) - centre.y;
    return {centre.x - width / 2, screenCentreY - height / 2, width, height, angle};
}

void setClip(SDL_Renderer* renderer, const toolkit::ClipRect& clip) {
    if (clip.unbounded()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip.minX));
    const int x1 = static_cast<int>(std::ceil(clip.maxX));
    const int y0 = static_cast<int>(std::floor(static_cast<float>(kDesignHeight) - clip.maxY));
    const int y1 = static_cast<int>(std::ceil(static_cast<float>(kDesignHeight) - clip.minY));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer, &r);
}

uint8_t faded(uint8_t a, float alpha) {
    return static_cast<uint8_t>(std::clamp(std::lround(a * alpha), 0L, 255L));
}

}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), text_(renderer) {}

void UiPainter::paint(const engine::Scene& scene) {
    drawn_ = 0;
    toolkit::LayoutRebuilder::RebuildScene(scene);
    toolkit::forEachCanvasObject(scene, [this](const toolkit::CanvasVisit& v) {
        if (v.clip.empty()) {
            return false;  // masked away entirely
        }
        if (v.alpha <= 0) {
            return false;
        }
        auto* rt = dynamic_cast<engine::RectTransform*>(&v.object->transform());
        if (rt == nullptr) {
            return true;
        }
        for (const auto& component : v.object->components()) {
            auto* graphic = dynamic_cast<toolkit::Graphic*>(component.get());
            if (graphic == nullptr || !graphic->isActiveAndEnabled()) {
                continue;
            }
            const ScreenBox box = screenBox(*rt);
            setClip(renderer_, v.clip);
            toolkit::Color color = graphic->color;
            color.a = faded(color.a, v.alpha);
            if (auto* text = dynamic_cast<toolkit::Text*>(graphic)) {
                TextDraw label;
                label.text = text->text();
                label.richText = text->supportRichText;
                label.style = text->style();
                label.x = box.x;
                label.y = box.y;
                label.width = box.width;
                label.height = box.height;
                label.angle = box.angle;
                label.alpha = faded(255, v.alpha);
                text_.draw(label);
            } else if (auto* image = dynamic_cast<toolkit::Image*>(graphic)) {
                QuadDraw quad{box.x, box.y, box.width, box.height, box.angle, color};
                const toolkit::Sprite* sprite = image->sprite.get();
                if (image->preserveAspect && sprite != nullptr && sprite->rectSize.y > 0 && box.height > 0) {
                    const float f = sprite->rectSize.x / sprite->rectSize.y;
                    const float w = std::min(box.width, box.height * f);
                    const float h = w / f;
                    quad.x += (box.width - w) / 2;
                    quad.y += (box.height - h) / 2;
                    quad.width = w;
                    quad.height = h;
                }
                sprites_.draw(quad, sprite);
            } else if (auto* raw = dynamic_cast<toolkit::RawImage*>(graphic)) {
                QuadDraw quad{box.x, box.y, box.width, box.height, box.angle, color};
                sprites_.draw(quad, raw->texture.get());
            } else {
                continue;
            }
            ++drawn_;
        }
        return true;
    });
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiPainter::endFrame() {
    text_.endFrame();
    sprites_.endFrame();
}

}  // namespace render
