/*
 * Draws flat shapes, lines and sprites as triangles through SDL_RenderGeometry. World-space calls
 * first project their corners through the camera and draw nothing without one; screen-space calls
 * take design units directly. Sprite textures come from the shared sprite painter, except for very
 * small sprites, whose enlarged copies are made, cached and destroyed here.
 */
#include "render/WorldPainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "render/Display.h"
#include "render/SpritePainter.h"

namespace render {

namespace {

SDL_Color sdl(toolkit::Color c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

WorldPainter::WorldPainter(SDL_Renderer* renderer, SpritePainter& sprites)
    : renderer_(renderer), sprites_(sprites) {}

WorldPainter::~WorldPainter() {
    for (auto& [id, texture] : enlarged_) {
        SDL_DestroyTexture(texture);
    }
}

SDL_Texture* WorldPainter::geometryTexture(const toolkit::Sprite& sprite) {
    constexpr int kMin = 4;
    if (sprite.width >= kMin && sprite.height >= kMin) {
        return sprites_.textureOf(sprite);
    }
    // Copies are found by sprite id alone, so pixels changed later under the same id would not
    // show.
    if (auto it = enlarged_.find(sprite.id); it != enlarged_.end()) {
        return it->second;
    }
    // The smallest whole factor that brings the shorter side to at least 4, rounded up: 1 by 3
    // gets k 4 and becomes 4 by 12, 3 by 10 gets k 2 and becomes 6 by 20. Neither side may be 0,
    // as the shorter one is the divisor. Texture coordinates are fractions of the whole, so they
    // fit the copy unchanged.
    const int k = (kMin + std::min(sprite.width, sprite.height) - 1) / std::min(sprite.width, sprite.height);
    const int w = sprite.width * k;
    const int h = sprite.height * k;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Whole-number division repeats pixels without blending: with k 4, columns 0 to 3 all
            // read source column 0.
            const uint8_t* src = &sprite.rgba[(static_cast<size_t>(y / k) * sprite.width + x / k) * 4];
            std::copy_n(src, 4, &pixels[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    // A failed texture is not stored, so the next call tries again; drawSprite skips the null.
    if (texture != nullptr) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        enlarged_.emplace(sprite.id, texture);
    }
    return texture;
}

// On false, `screen` is left as it was, so callers must check the result before using it.
bool WorldPainter::project(engine::Vector3 world, engine::Vector2& screen) const {
    if (camera_ == nullptr) {
        return false;
    }
    const engine::Vector3 p = camera_->worldToScreenPoint(world);
    // A point exactly on the near plane is refused too.
    if (p.z <= camera_->nearClip) {
        return false;
    }
    // Camera screen points are pixels of the design surface from its lower-left corner.
    screen = {p.x, static_cast<float>(kDesignHeight) - p.y};
    return true;
}

void WorldPainter::fillTriangles(const std::vector<engine::Vector3>& corners, toolkit::Color color) {
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(corners.size());
    // Corners are read in threes and one or two left over are ignored. Adding to i, not
    // subtracting from the unsigned size, keeps an empty list from wrapping round.
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        engine::Vector2 s[3];
        // One corner that cannot be projected drops its whole triangle; nothing is cut at the near
        // plane.
        if (!project(corners[i], s[0]) || !project(corners[i + 1], s[1]) || !project(corners[i + 2], s[2])) {
            continue;
        }
        for (const auto& p : s) {
            vertices.push_back(SDL_Vertex{{p.x, p.y}, sdl(color), {0, 0}});
        }
    }
    if (!vertices.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                           0);
    }
}

void WorldPainter::fillConvex(const std::vector<engine::Vector3>& polygon, toolkit::Color color) {
    std::vector<engine::Vector3> triangles;
    // Fans out from corner 0: five corners give 0-1-2, 0-2-3 and 0-3-4. That covers the shape only
    // if it is convex, and fewer than three corners give nothing.
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        triangles.insert(triangles.end(), {polygon[0], polygon[i], polygon[i + 1]});
    }
    fillTriangles(triangles, color);
}

// Width applies after projection, in design units, so a line does not get thinner with distance.
void WorldPainter::drawLine(engine::Vector3 a, engine::Vector3 b, float width, toolkit::Color color) {
    engine::Vector2 sa;
    engine::Vector2 sb;
    if (!project(a, sa) || !project(b, sb)) {
        return;
    }
    const engine::Vector2 d = sb - sa;
    const float len = d.magnitude();
    // Ends that meet on screen give no direction, and the length is a divisor below.
    if (len <= 0) {
        return;
    }
    // A right-angled offset of half the width: d (30, 40) has length 50, so width 10 gives (-4,
    // 3), which is 5 long.
    const engine::Vector2 n = engine::Vector2{-d.y, d.x} * (width / 2 / len);
    const SDL_Color c = sdl(color);
    const SDL_Vertex v[4] = {{{sa.x + n.x, sa.y + n.y}, c, {0, 0}},
                             {{sb.x + n.x, sb.y + n.y}, c, {0, 0}},
                             {{sb.x - n.x, sb.y - n.y}, c, {0, 0}},
                             {{sa.x - n.x, sa.y - n.y}, c, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

// Corners run lower left, upper left, upper right, lower right, as the texture coordinates below
// expect. If one cannot be projected, the sprite is not drawn.
void WorldPainter::drawSprite(const toolkit::Sprite& sprite, const engine::Vector3 corners[4],
                              toolkit::Color tint) {
    engine::Vector2 s[4];
    for (int i = 0; i < 4; ++i) {
        if (!project(corners[i], s[i])) {
            return;
        }
    }
    SDL_Texture* texture = geometryTexture(sprite);
    if (texture == nullptr) {
        return;
    }
    // Texture coordinates of the sprite's rect; texture rows run top to bottom.
    const float u0 = sprite.rectOrigin.x / sprite.width;
    const float u1 = (sprite.rectOrigin.x + sprite.rectSize.x) / sprite.width;
    // The rect is measured from the bottom and rows from the top: height 100, origin 20 and size
    // 30 give v0 0.5 and v1 0.8.
    const float v0 = 1 - (sprite.rectOrigin.y + sprite.rectSize.y) / sprite.height;
    const float v1 = 1 - sprite.rectOrigin.y / sprite.height;
    const SDL_Color c = sdl(tint);
    const SDL_Vertex v[4] = {{{s[0].x, s[0].y}, c, {u0, v1}},
                             {{s[1].x, s[1].y}, c, {u0, v0}},
                             {{s[2].x, s[2].y}, c, {u1, v0}},
                             {{s[3].x, s[3].y}, c, {u1, v1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // The tint is carried by the vertices. A colour or alpha left on the shared texture by another
    // draw would multiply into it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

void WorldPainter::fillScreenTriangles(const std::vector<engine::Vector2>& corners, toolkit::Color color) {
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(corners.size());
    const SDL_Color c = sdl(color);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            vertices.push_back(SDL_Vertex{{corners[i + k].x, corners[i + k].y}, c, {0, 0}});
    }
    if (!vertices.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                           0);
    }
}

// The segment count follows the radius: 20 gives 30, a radius of 8 or less gives 12, and large
// discs stop at 64.
void WorldPainter::fillDisc(engine::Vector2 centre, float radius, toolkit::Color color) {
    if (radius <= 0)
        return;
    // Enough segments that the rim looks round at this size.
    const int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 64);
    std::vector<engine::Vector2> tris;
    tris.reserve(static_cast<size_t>(segments) * 3);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
        // Uses the same formula as the next segment's a0, so neighbours meet at the same rim point
        // without a gap.
        const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        tris.push_back(centre);
        tris.push_back({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)});
        tris.push_back({centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)});
    }
    fillScreenTriangles(tris, color);
}

void WorldPainter::drawScreenLine(engine::Vector2 a, engine::Vector2 b, float width, toolkit::Color color) {
    const engine::Vector2 d = b - a;
    const float len = d.magnitude();
    // A line of no length skips the bar and leaves just the discs, which show as a dot.
    if (len > 0) {
        const engine::Vector2 n = engine::Vector2{-d.y, d.x} * (width / 2 / len);
        fillScreenTriangles({a + n, b + n, b - n, a + n, b - n, a - n}, color);
    }
    // Discs of half the width round off both ends, so the line reaches that far past a and b.
    fillDisc(a, width / 2, color);
    fillDisc(b, width / 2, color);
}

}  // namespace render
