/*
 * Translates SDL window events into touches, text, editing keys and focus changes for the scene.
 * pump empties the event queue and passes each event to a handler, with mouse positions already
 * turned into scene points. The left button drives finger 0, while the right-drag and the wheel
 * share one pair of pinch fingers, so one must let go before the other can start. A wheel pinch
 * takes several pumps to finish, so pump has to be called regularly.
 */
#include "render/DesktopInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "render/Display.h"
#include "toolkit/EventSystem.h"

namespace render {

namespace {

// Half the fingers' distance when a desktop pinch starts.
constexpr float kPinchHalf = 120;

}  // namespace

DesktopInput::DesktopInput(const Display& display, engine::Scene& scene)
    : display_(display), scene_(scene), pinch_(scene.input()) {
    // An offscreen display has no window to type into and starts no video subsystem.
    if (!display_.headless()) {
        SDL_StartTextInput();
    }
}

bool DesktopInput::pump() {
    // Runs before the queue is read, so a wheel step polled below waits for the next pump. Run
    // afterwards, it would put the fingers down and spread them within one pump.
    stepWheelPinch();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Returns at once; events queued behind the quit are not handled.
                return false;
            case SDL_MOUSEBUTTONDOWN:
                mouseDown(e.button.button, touchPoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                mouseMove(touchPoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                mouseUp(e.button.button, touchPoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL:
                startWheelPinch(static_cast<float>(e.wheel.y));
                break;
            case SDL_TEXTINPUT:
                scene_.input().typeText(e.text.text);
                break;
            case SDL_KEYDOWN:
                key(e.key.keysym.sym);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    scene_.application().postFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    scene_.application().postFocus(true);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Two steps: window pixels to design units with y down, then a flip to y up, so design y 0 becomes
// 1334.
engine::Vector2 DesktopInput::touchPoint(int windowX, int windowY) const {
    return designToScreen(display_.windowToDesign(windowX, windowY));
}

void DesktopInput::mouseDown(int button, engine::Vector2 at) {
    if (button == SDL_BUTTON_LEFT) {
        scene_.input().pressTouch(0, at);
        left_ = true;
    } else if (button == SDL_BUTTON_RIGHT && !pinch_.down()) {
        // A right press during a wheel pinch is ignored altogether, and rightPinch_ stays false,
        // so its later moves and release do nothing either.
        pinch_.press(at, kPinchHalf);
        rightStartY_ = at.y;
        rightPinch_ = true;
    }
}

void DesktopInput::mouseMove(engine::Vector2 at) {
    if (left_) {
        scene_.input().moveTouch(0, at);
    }
    // Half the distance follows the drag from its start: 50 units up gives 170, while 200 down
    // would give -80 and is held at 5, so the fingers never meet or cross.
    if (rightPinch_) {
        // Dragging up spreads the fingers, down closes them.
        pinch_.spread(std::max(5.0f, kPinchHalf + (at.y - rightStartY_)));
    }
}

// The flags pair each release with a press that was taken, so a button-up without one lifts no
// finger.
void DesktopInput::mouseUp(int button, engine::Vector2 at) {
    if (button == SDL_BUTTON_LEFT && left_) {
        scene_.input().releaseTouch(0, at);
        left_ = false;
    } else if (button == SDL_BUTTON_RIGHT && rightPinch_) {
        pinch_.release();
        rightPinch_ = false;
    }
}

// A wheel step is a short pinch about the screen centre: fingers down now, spread at the next
// pump, lifted at the one after.
void DesktopInput::startWheelPinch(float steps) {
    // Steps that arrive while the fingers are down are dropped, not added up: of several in one
    // pump, only the first counts.
    if (pinch_.down()) {
        return;
    }
    pinch_.press(kDesignCentre, kPinchHalf);
    // One step up gives 150 and one down 90; four down would reach 0 and are held at 10.
    wheelSpread_ = std::max(10.0f, kPinchHalf + steps * 30);
    wheelPhase_ = 1;
}

void DesktopInput::stepWheelPinch() {
    if (wheelPhase_ == 1) {
        pinch_.spread(wheelSpread_);
        // Each phase waits for its own pump, so the scene can see the spread before the fingers
        // lift.
        wheelPhase_ = 2;
    } else if (wheelPhase_ == 2) {
        pinch_.release();
        wheelPhase_ = 0;
    }
}

void DesktopInput::key(int sym) {
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        scene_.input().pressBack();
        return;
    }
    // A desktop has no compass: '[' and ']' turn the heading by hand.
    if (sym == SDLK_LEFTBRACKET || sym == SDLK_RIGHTBRACKET) {
        engine::Input& input = scene_.input();
        // SDL repeats key-down events while a key is held, so holding a bracket keeps turning the
        // heading by 15 a time.
        const float step = sym == SDLK_LEFTBRACKET ? -15.0f : 15.0f;
        input.setCompassHeading(engine::mathf::repeatAngle(input.compassHeading() + step));
        return;
    }
    struct Edit {
        SDL_Keycode sym;
        toolkit::EditKey key;
    };
    // Typed characters come through SDL_TEXTINPUT instead; only keys that edit or move within a
    // text belong here.
    static constexpr Edit kEdits[] = {
        {SDLK_BACKSPACE, toolkit::EditKey::Backspace}, {SDLK_DELETE, toolkit::EditKey::Delete},
        {SDLK_RETURN, toolkit::EditKey::Return},       {SDLK_KP_ENTER, toolkit::EditKey::Return},
        {SDLK_LEFT, toolkit::EditKey::Left},           {SDLK_RIGHT, toolkit::EditKey::Right},
    };
    // Looked up for each key press, as there may be no event system at the moment; the key then
    // has no effect.
    toolkit::EventSystem* es = toolkit::EventSystem::current();
    for (const Edit& e : kEdits) {
        if (e.sym == sym && es != nullptr) {
            es->editKey(e.key);
        }
    }
}

}  // namespace render
