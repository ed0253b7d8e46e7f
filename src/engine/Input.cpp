/*
 * Turns input events that arrive at any moment into a snapshot that stays fixed for one frame. The
 * host-side calls only append to queue_, and beginFrame() replays the queue in arrival order into
 * touches_, backPressed_ and text_, which the accessors then read. Events that would hide the
 * start or end of a touch go back into the queue for the next frame. Nothing here locks, so
 * queueing and beginFrame() must not run at the same time on different threads.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::pressTouch(int id, Vector2 p) {
    queue_.push_back({Event::Kind::Press, id, p, {}});
}
void Input::moveTouch(int id, Vector2 p) {
    queue_.push_back({Event::Kind::Move, id, p, {}});
}
void Input::releaseTouch(int id, Vector2 p) {
    queue_.push_back({Event::Kind::Release, id, p, {}});
}
void Input::cancelTouch(int id) {
    queue_.push_back({Event::Kind::Cancel, id, {}, {}});
}
void Input::pressBack() {
    queue_.push_back({Event::Kind::Back, 0, {}, {}});
}
void Input::typeText(std::string utf8) {
    queue_.push_back({Event::Kind::Text, 0, {}, std::move(utf8)});
}

Touch* Input::find(int id) {
    for (auto& t : touches_) {
        if (t.fingerId == id) {
            return &t;
        }
    }
    return nullptr;
}

// The cast is sound because find() changes nothing. The pointer leads into touches_, so
// beginFrame() or reset() can invalidate it.
const Touch* Input::findTouch(int id) const {
    return const_cast<Input*>(this)->find(id);
}

void Input::beginFrame() {
    // Touches that ended were visible for the whole previous frame and go away only now.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    backPressed_ = false;
    text_.clear();

    std::vector<Event> later;
    std::vector<int> begunNow;
    std::vector<int> endedNow;
    for (auto& e : queue_) {
        // Once a finger has ended, or its end was postponed, its later events wait too, which
        // keeps them in order.
        const bool deferred = std::find(endedNow.begin(), endedNow.end(), e.fingerId) != endedNow.end();
        switch (e.kind) {
            case Event::Kind::Press:
                if (deferred || find(e.fingerId)) {
                    later.push_back(e);  // the same finger again: next frame
                } else {
                    touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
                    begunNow.push_back(e.fingerId);
                }
                break;
            case Event::Kind::Move:
                if (deferred) {
                    later.push_back(e);
                } else if (Touch* t = find(e.fingerId)) {
                    // Several moves in one frame add up: x going 10, 13, 18 gives a delta of 8.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // A touch that began in this frame keeps Began even when it also moved.
                    if (t->phase == TouchPhase::Stationary) {
                        t->phase = TouchPhase::Moved;
                    }
                }
                break;
            case Event::Kind::Release:
            case Event::Kind::Cancel: {
                Touch* t = find(e.fingerId);
                const bool begun = std::find(begunNow.begin(), begunNow.end(), e.fingerId) != begunNow.end();
                if (deferred || begun) {
                    later.push_back(e);  // let Began be seen for a frame first
                    endedNow.push_back(e.fingerId);
                } else if (t) {
                    if (e.kind == Event::Kind::Release) {
                        t->deltaPosition += e.position - t->position;
                        t->position = e.position;
                        t->phase = TouchPhase::Ended;
                    } else {
                        t->phase = TouchPhase::Canceled;
                    }
                    endedNow.push_back(e.fingerId);
                }
                break;
            }
            case Event::Kind::Back:
                backPressed_ = true;
                break;
            case Event::Kind::Text:
                text_ += e.text;
                break;
        }
    }
    queue_ = std::move(later);
}

void Input::reset() {
    queue_.clear();
    touches_.clear();
    backPressed_ = false;
    text_.clear();
}

}  // namespace engine
