#pragma once

#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "toolkit/Color.h"
#include "toolkit/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Camera;
}

namespace render {

class SpritePainter;

// Draws world-space shapes through a camera onto the design surface, under the UI: the map layer
// (floor outlines, obstacles, route strips, pins) paints with it inside the frame's world layer.
// Triangles with a corner behind the camera are left out.
class WorldPainter {
public:
    WorldPainter(SDL_Renderer* renderer, SpritePainter& sprites);
    ~WorldPainter();
    WorldPainter(const WorldPainter&) = delete;
    WorldPainter& operator=(const WorldPainter&) = delete;

    void setCamera(const engine::Camera* camera) { camera_ = camera; }

    // Triangles given three world points each.
    void fillTriangles(const std::vector<engine::Vector3>& corners, toolkit::Color color);
    // A convex polygon in order (a fan of triangles).
    void fillConvex(const std::vector<engine::Vector3>& polygon, toolkit::Color color);
    // A line of `width` design units between two world points.
    void drawLine(engine::Vector3 a, engine::Vector3 b, float width, toolkit::Color color);
    // A sprite over a world quad: corners lower left, upper left, upper right, lower right.
    void drawSprite(const toolkit::Sprite& sprite, const engine::Vector3 corners[4],
                    toolkit::Color tint = toolkit::colors::white);

    // Shapes given on the design surface (x right, y down), for what keeps its size on screen
    // (markers, pins): triangles of three points each, and a disc.
    void fillScreenTriangles(const std::vector<engine::Vector2>& corners, toolkit::Color color);
    void fillDisc(engine::Vector2 centre, float radius, toolkit::Color color);
    // A line of `width` design units between two screen points, with round ends.
    void drawScreenLine(engine::Vector2 a, engine::Vector2 b, float width, toolkit::Color color);

    // A world point on the design surface (x right, y down); false when behind the camera.
    bool project(engine::Vector3 world, engine::Vector2& screen) const;

private:
    // SDL's software triangles sample a texture two texels wide as if it were one; such tiny
    // pictures are drawn from an enlarged copy.
    SDL_Texture* geometryTexture(const toolkit::Sprite& sprite);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, SDL_Texture*> enlarged_;
    SpritePainter& sprites_;
    const engine::Camera* camera_ = nullptr;
};

}  // namespace render
