#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels from the lower-left corner
    Vector2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Touches, the back key, typed text and the compass, as seen during one frame. The host queues events
// between frames; the scene applies them at the start of the next frame, so a touch is Began for one
// frame and Ended for one frame even when pressed and released between two frames.
class Input {
public:
    // Host side.
    void pressTouch(int fingerId, Vector2 position);
    void moveTouch(int fingerId, Vector2 position);
    void releaseTouch(int fingerId, Vector2 position);
    void cancelTouch(int fingerId);
    void pressBack();
    void typeText(std::string utf8);
    void setCompassHeading(float degrees) { compassHeading_ = degrees; }
    // The UI toolkit says whether a screen point is over one of its elements.
    void setPointerOverUIHook(std::function<bool(Vector2 screen)> hook) { overUI_ = std::move(hook); }

    // Frame side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int fingerId) const;
    bool backPressed() const { return backPressed_; }
    // Text typed during the last frame (UTF-8).
    const std::string& inputString() const { return text_; }
    float compassHeading() const { return compassHeading_; }
    bool isPointerOverUI(Vector2 screen) const { return overUI_ && overUI_(screen); }
    bool isPointerOverUI(const Touch& t) const { return isPointerOverUI(t.position); }

    // Applies the queued events; called by the scene at the start of each frame.
    void beginFrame();
    // Forgets every touch and queued event (focus loss).
    void reset();

private:
    struct Event {
        enum class Kind { Press, Move, Release, Cancel, Back, Text } kind;
        int fingerId = 0;
        Vector2 position;
        std::string text;
    };
    Touch* find(int fingerId);

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    bool backPressed_ = false;
    std::string text_;
    float compassHeading_ = 0;
    std::function<bool(Vector2)> overUI_;
};

}  // namespace engine
