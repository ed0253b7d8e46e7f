/*
 * Runs tweens: the handle functions write settings into a shared state, and the manager moves that
 * state forward once a frame. step() walks the list and hands an active tween to advance(), which
 * turns elapsed time into a loop number and an eased progress, then lets the state's apply() write
 * the value. A tween leaves Active in step(), advance() or finish(), and step() removes ended
 * states after its walk. The status is set before the ending callbacks run, so a callback that
 * kills its own tween again finds it ended and nothing fires twice.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

namespace engine {

using detail::TweenState;
using Status = TweenState::Status;

namespace {
// Frame steps are sums of doubles; a tween ends on the frame that reaches its end within this.
constexpr double kTimeEpsilon = 1e-6;

// Unset callbacks are skipped here, since calling an empty std::function throws.
void call(const std::function<void()>& f) {
    if (f) {
        auto copy = f;  // the callback may replace itself
        copy();
    }
}

bool targetAlive(const TweenState& t) {
    return !t.hasTarget || static_cast<bool>(t.target);
}

// Progress of a finished tween: where its last loop ends.
void applyEnd(TweenState& t) {
    // For an endless tween the loop in progress counts as the last. A Yoyo of 2 loops has last
    // loop 1, which is odd, so it ends back at the start value; an Incremental of 3 loops ends at
    // start + 3 * (end - start).
    int lastLoop = t.loops > 0 ? t.loops - 1 : t.completedLoops;
    switch (t.loopType) {
        case LoopType::Restart:
            t.apply(1, 0);
            break;
        case LoopType::Yoyo:
            t.apply(lastLoop % 2 == 1 ? 0 : 1, 0);
            break;
        case LoopType::Incremental:
            t.apply(1, lastLoop);
            break;
    }
}

}  // namespace

// --- handle -----------------------------------------------------------------------------------------

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (state_) {
        state_->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
    if (state_) {
        // -5 becomes -1 (endless) and 0 becomes 1, so the rest of the code meets either -1 or a
        // positive count.
        state_->loops = loops < 0 ? -1 : std::max(loops, 1);
        state_->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (state_) {
        state_->delay = std::max(seconds, 0.0f);
    }
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
    // capture() reads this flag once and may turn the end value into an absolute one, so a later
    // change could not take effect.
    if (state_ && !state_->started) {
        state_->relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (state_) {
        state_->onComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::onStepComplete(std::function<void()> callback) {
    if (state_) {
        state_->onStepComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::onKill(std::function<void()> callback) {
    if (state_) {
        state_->onKill = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
    if (state_) {
        state_->onUpdate = std::move(callback);
    }
    return *this;
}

void TweenHandle::pause() {
    if (state_) {
        state_->paused = true;
    }
}

void TweenHandle::play() {
    if (state_) {
        state_->paused = false;
    }
}

void TweenHandle::kill(bool complete) {
    if (state_) {
        TweenManager::finish(*state_, complete);
    }
}

void TweenHandle::complete() {
    kill(true);
}

bool TweenHandle::isActive() const {
    return state_ && state_->status == Status::Active;
}
bool TweenHandle::isPlaying() const {
    return isActive() && !state_->paused;
}
float TweenHandle::elapsed() const {
    // Counts the delay too, and stands still while the tween is paused.
    return state_ ? static_cast<float>(state_->elapsed) : 0.0f;
}

// --- manager ----------------------------------------------------------------------------------------

TweenHandle TweenManager::add(std::shared_ptr<TweenState> state, uint64_t frame) {
    state->createdFrame = frame;
    // The list and the handle share ownership, so a handle can still be asked about its tween
    // after step() has dropped it.
    tweens_.push_back(state);
    return TweenHandle(std::move(state));
}

void TweenManager::finish(TweenState& t, bool fireComplete) {
    // Makes a second kill or complete a no-op, also when it comes from one of the callbacks below.
    if (t.status != Status::Active) {
        return;
    }
    if (fireComplete && targetAlive(t)) {
        // A tween completed before its first step, or during its delay, has no start value yet;
        // without capture() the end of a relative tween would still be a bare offset.
        if (!t.started) {
            t.started = true;
            t.capture();
        }
        applyEnd(t);
        t.status = Status::Completed;
        call(t.onUpdate);
        call(t.onComplete);
    } else {
        t.status = Status::Killed;
    }
    call(t.onKill);
}

void TweenManager::advance(TweenState& t, double dt) {
    t.elapsed += dt;
    // Negative during the delay. With a delay of 0.5, a duration of 1 and 2 loops, the tween
    // starts at elapsed 0.5 and ends at 2.5.
    const double playTime = t.elapsed - t.delay;
    if (playTime < 0) {
        return;
    }
    if (!t.started) {
        t.started = true;
        t.invDuration = t.duration > 0 ? 1.0 / t.duration : 0.0;
        t.capture();
    }
    const double d = t.duration;
    // A tween without duration ends on its first played step, even when set to endless, as no time
    // would ever separate its loops.
    if (d <= 0 || (t.loops > 0 && playTime + kTimeEpsilon >= d * t.loops)) {
        const int total = t.loops > 0 ? t.loops : t.completedLoops + 1;
        // One long frame can pass several loop ends: with 3 loops and none done yet,
        // onStepComplete fires twice here and a third time after the end value is written.
        while (t.completedLoops < total - 1) {
            ++t.completedLoops;
            call(t.onStepComplete);
        }
        if (t.status != Status::Active) {
            return;  // a callback killed it
        }
        t.completedLoops = total;
        applyEnd(t);
        t.status = Status::Completed;
        call(t.onUpdate);
        call(t.onStepComplete);
        call(t.onComplete);
        call(t.onKill);
        return;
    }
    // Loops are counted as time passes (no division per frame: this runs for every tween every frame).
    while (playTime + kTimeEpsilon >= t.loopStart + d) {
        // Adding d carries the remainder over: with a duration of 2 and a play time of 5,
        // loopStart reaches 4 after two loops and the progress below is 0.5.
        t.loopStart += d;
        ++t.completedLoops;
        call(t.onStepComplete);
        if (t.status != Status::Active) {
            return;
        }
    }
    const int loop = t.completedLoops;
    // The epsilon can start a loop slightly early, which makes the difference negative; the clamp
    // turns that into 0.
    double local = std::clamp((playTime - t.loopStart) * t.invDuration, 0.0, 1.0);
    const float lt = static_cast<float>(local);
    switch (t.loopType) {
        case LoopType::Restart:
            t.apply(evaluate(t.ease, lt), 0);
            break;
        case LoopType::Yoyo:
            // Odd loops feed the reversed time to the ease, so the way back retraces the same
            // curve.
            t.apply(evaluate(t.ease, loop % 2 == 1 ? 1 - lt : lt), 0);
            break;
        case LoopType::Incremental:
            t.apply(evaluate(t.ease, lt), loop);
            break;
    }
    call(t.onUpdate);
}

void TweenManager::step(double dt, uint64_t frame) {
    bool anyDone = false;
    const size_t n = tweens_.size();  // tweens created by callbacks wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // States and their targets live apart in memory: fetch ahead, states first, then targets.
        if (i + 8 < n) {
            __builtin_prefetch(tweens_[i + 8].get());
        }
        if (i + 4 < n && tweens_[i + 4]->prefetchHint) {
            __builtin_prefetch(tweens_[i + 4]->prefetchHint);
        }
        // The reference is to the state, not to the list slot, so it stays good when a callback
        // adds a tween and the vector reallocates.
        TweenState& t = *tweens_[i];
        if (t.status != Status::Active) {
            anyDone = true;
            continue;
        }
        if (t.paused || t.createdFrame >= frame) {
            continue;
        }
        if (!targetAlive(t)) {
            t.status = Status::Killed;  // its target was destroyed: end quietly
            anyDone = true;
            continue;
        }
        try {
            advance(t, dt);
        } catch (const std::exception& ex) {
            platform::Log::error(std::string("tween stopped by an error in its callback: ") + ex.what());
            // Ends this tween without onKill and lets the walk go on with the others.
            t.status = Status::Killed;
        }
        anyDone = anyDone || t.status != Status::Active;
    }
    if (anyDone) {
        // Removal waits until the walk is over, because erasing inside it would shift the indices.
        // A tween killed by a later one's callback may stay in the list until the next step.
        std::erase_if(tweens_, [](const auto& t) { return t->status != Status::Active; });
    }
}

int TweenManager::killTweensOf(const Object* target, bool complete) {
    int n = 0;
    // Callbacks may add tweens; walk a copy.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        // Tweens made without a target are not matched, even for a null argument. One ended by an
        // earlier callback in this walk is not counted.
        if (t->status == Status::Active && t->hasTarget && t->target.get() == target) {
            finish(*t, complete);
            ++n;
        }
    }
    return n;
}

void TweenManager::killAll() {
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        // onKill fires here, but values stay where they are; the copy keeps the states alive while
        // callbacks run.
        finish(*t, false);
    }
    tweens_.clear();
}

size_t TweenManager::activeCount() const {
    // Ended tweens can sit in the list until step() removes them, so its size would be too high.
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return t->status == Status::Active; }));
}

}  // namespace engine
