#pragma once

#include "render/SpritePainter.h"
#include "render/TextPainter.h"

namespace engine {
class Scene;
}
namespace toolkit {
class InputField;
class Text;
}

namespace render {

// A widget's rectangle on screen: unrotated box (top-left corner, size) in y-down design units
// and its clockwise rotation about the box centre.
struct ScreenBox {
    float x, y, width, height, angle;
};

// Draws the scene's canvases (screens, windows, overlays, toasts) in their drawing order:
// lays them out, then paints every enabled image, raw image and text, honouring canvas-group
// alpha and rectangle masks.
class UiPainter {
public:
    explicit UiPainter(SDL_Renderer* renderer);

    void paint(const engine::Scene& scene);
    // Releases textures no longer in use; call once after each frame.
    void endFrame();

    TextPainter& text() { return text_; }
    SpritePainter& sprites() { return sprites_; }
    // Graphics drawn in the last paint.
    size_t drawn() const { return drawn_; }

private:
    // The caret of a focused input field, after the character at its caret index.
    void drawCaret(const toolkit::InputField& field, const toolkit::Text& text, const ScreenBox& box,
                   float alpha);

    SDL_Renderer* renderer_;
    SpritePainter sprites_;
    TextPainter text_;
    size_t drawn_ = 0;
};

}  // namespace render
