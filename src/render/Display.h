#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace render {

// Size of the phone screen the app is designed for, in design units.
inline constexpr int kDesignWidth = 750;
inline constexpr int kDesignHeight = 1334;
inline constexpr engine::Vector2 kDesignCentre{kDesignWidth / 2.0f, kDesignHeight / 2.0f};

// A design point (from the top-left corner, y down) as the scene's screen point (from the
// lower-left corner, y up), where touches are given.
constexpr engine::Vector2 designToScreen(engine::Vector2 design) {
    return {design.x, static_cast<float>(kDesignHeight) - design.y};
}

struct DisplayOptions {
    bool headless = true;   // draw into an offscreen picture instead of a window
    int windowWidth = 420;  // window size in pixels; the design surface is scaled to fit
    int windowHeight = 750;
    std::string title = "shelfguide";
};

// The surface the app draws on: a desktop window scaled to fit, or an offscreen software surface
// (no display needed). Both give the same SDL renderer sized in design units.
class Display {
public:
    explicit Display(const DisplayOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool headless() const { return window_ == nullptr; }

    // Clears to a colour before a frame is drawn.
    void clear(uint8_t r, uint8_t g, uint8_t b);
    // Shows the frame in the window (nothing for the offscreen surface).
    void present();

    // The frame's pixels, RGBA rows top to bottom, kDesignWidth x kDesignHeight.
    std::vector<uint8_t> readPixels() const;
    // Writes the frame as a PNG; throws std::runtime_error with the reason on failure.
    void savePng(const std::string& path) const;

    // Window pixel to design units (x right, y down), for mouse input.
    engine::Vector2 windowToDesign(int x, int y) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace render
