/*
 * Paints back to front, so the canvases cover the world layer, and ends the painter's frame only
 * after presenting.
 */
#include "render/FrameRenderer.h"

#include "engine/Scene.h"

namespace render {

FrameRenderer::FrameRenderer(Display& display) : display_(display), ui_(display.renderer()) {}

void FrameRenderer::draw(const engine::Scene& scene) {
    display_.clear(0xF2, 0xF3, 0xF5);
    if (world_) {
        world_(display_.renderer());
    }
    ui_.paint(scene);
    display_.present();
    ui_.endFrame();
}

}  // namespace render
