/*
 * Sets up an SDL renderer on a window or on an offscreen surface and lets callers draw in the same
 * design units on both. A frame goes through clear, drawing by way of renderer(), then present;
 * readPixels and savePng copy it out. Whether window_ is null decides which of the two paths a
 * method takes. Mouse positions travel the other way, from window pixels back to design units.
 */
#include "render/Display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <stdexcept>

namespace render {

namespace {

// SDL keeps only its latest error, so call this right after the failing call, before another SDL
// call can replace the text.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

Display::Display(const DisplayOptions& options) {
    if (options.headless) {
        // A software renderer on a plain surface needs no video driver at all. SDL's software
        // blitters are fastest onto ARGB8888 (tinted pictures several times over RGBA).
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) {
            fail("cannot create the offscreen surface");
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            fail("cannot create the software renderer");
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            fail("cannot start the SDL video subsystem");
        }
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.windowWidth, options.windowHeight, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) {
            fail("cannot open the window");
        }
        // Index -1 takes the first driver that supports the flags. With vsync, present can wait
        // for the screen's refresh.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) {
            // Without an accelerated driver or vsync the app still runs, on the software renderer.
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            fail("cannot create a renderer for the window");
        }
        // The design surface is scaled to the window, keeping its proportions (letterboxed).
        SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
    }
    // This mode covers filled shapes and lines; textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL reads this hint when a texture is created, so it has to be set before pictures are
    // turned into textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

Display::~Display() {
    // The renderer goes first because it draws on the surface or window released below.
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Only a full quit lets SDL release what video start-up loaded (its D-Bus connection).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            // Reached only when no other SDL subsystem is still running, so other users of SDL are
            // not cut off.
            SDL_Quit();
        }
    }
}

void Display::clear(uint8_t r, uint8_t g, uint8_t b) {
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    // Clearing ignores the blend mode and covers the whole target, letterbox bars included.
    SDL_RenderClear(renderer_);
}

void Display::present() {
    if (window_ != nullptr) {
        SDL_RenderPresent(renderer_);
    } else {
        // SDL queues drawing commands; the flush carries them out on the surface.
        SDL_RenderFlush(renderer_);
    }
}

std::vector<uint8_t> Display::readPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(kDesignWidth) * kDesignHeight * 4);
    // Drawing still in the queue would otherwise be absent from the pixels read below.
    SDL_RenderFlush(renderer_);
    if (window_ == nullptr) {
        // The surface is the frame itself, in its own channel order.
        SDL_LockSurface(surface_);
        // Both row lengths are passed because the surface's pitch is its own, while the result is
        // packed at 750 * 4 = 3000 bytes a row.
        SDL_ConvertPixels(kDesignWidth, kDesignHeight, surface_->format->format, surface_->pixels,
                          surface_->pitch, SDL_PIXELFORMAT_RGBA32, pixels.data(), kDesignWidth * 4);
        SDL_UnlockSurface(surface_);
        return pixels;
    }
    // A window's frame is read back at window size and scaled to design units.
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* scaled =
        SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr || scaled == nullptr) {
        // SDL_FreeSurface accepts null, so whichever of the two was made is released without a
        // check.
        SDL_FreeSurface(shot);
        SDL_FreeSurface(scaled);
        fail("cannot read the window's frame");
    }
    // With the logical size off, the read covers the window's whole output. It is set back
    // straight away, because drawing and windowToDesign depend on it.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
    SDL_BlitScaled(shot, nullptr, scaled, nullptr);
    const auto* src = static_cast<const uint8_t*>(scaled->pixels);
    // Copied row by row, since the scaled surface may pad its rows and the result has no padding.
    for (int y = 0; y < kDesignHeight; ++y) {
        std::copy_n(src + static_cast<size_t>(y) * scaled->pitch, kDesignWidth * 4,
                    pixels.data() + static_cast<size_t>(y) * kDesignWidth * 4);
    }
    SDL_FreeSurface(shot);
    SDL_FreeSurface(scaled);
    return pixels;
}

void Display::savePng(const std::string& path) const {
    std::vector<uint8_t> pixels = readPixels();
    // The surface borrows the vector's memory, so pixels must outlive it; freeing the surface
    // leaves the vector untouched.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kDesignWidth, kDesignHeight, 32,
                                                            kDesignWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (frame == nullptr) {
        fail("cannot wrap the frame for saving");
    }
    const int rc = IMG_SavePNG(frame, path.c_str());
    // Freed before the result is checked, so the throw below leaks nothing.
    SDL_FreeSurface(frame);
    if (rc != 0) {
        throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
    }
}

engine::Vector2 Display::windowToDesign(int x, int y) const {
    if (window_ == nullptr) {
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    float lx = 0;
    float ly = 0;
    // Undoes the scaling and the bars: in the default 420 x 750 window, pixel (210, 375) is about
    // design (375, 667). A point on a bar falls outside the design area.
    SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
    return {lx, ly};
}

}  // namespace render
