#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 at(float distance) const { return origin + direction * distance; }
};

// A view of the scene, perspective or orthographic, looking along its transform's forward (+z).
// Screen points are pixels of the scene's screen from the lower-left corner; a screen point's z is
// the depth in world units along the camera's forward.
class Camera : public Component {
public:
    enum class Projection { Perspective, Orthographic };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;             // cameras with a higher depth draw later and take taps first
    uint32_t cullingMask = ~0u;  // layers this camera shows and picks
    // Viewport height at which the camera's axis meets the screen (0.5: the middle); a lower value
    // shifts the whole view down without turning the camera.
    float viewCentreY = 0.5f;

    Vector2 pixelSize() const;
    float aspect() const;
    // World to camera space (position and rotation only).
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    // Viewport points run from (0, 0) lower left to (1, 1) upper right.
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Ray screenPointToRay(Vector2 screen) const;

    // The first active camera tagged "MainCamera" in the current scene, or null.
    static Camera* main();
};

}  // namespace engine
