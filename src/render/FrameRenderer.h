#pragma once

#include <functional>

#include "render/Display.h"
#include "render/UiPainter.h"

namespace engine {
class Scene;
}

namespace render {

// Draws one frame of the app: the background, then the world layer (the 3D map through its
// camera, supplied by the map's painter), then the UI canvases on top.
class FrameRenderer {
public:
    explicit FrameRenderer(Display& display);

    // The layer drawn under the UI: the map view. None draws only the background there.
    using WorldLayer = std::function<void(SDL_Renderer*)>;
    void setWorldLayer(WorldLayer layer) { world_ = std::move(layer); }

    void draw(const engine::Scene& scene);

    Display& display() { return display_; }
    UiPainter& ui() { return ui_; }

private:
    Display& display_;
    UiPainter ui_;
    WorldLayer world_;
};

}  // namespace render
