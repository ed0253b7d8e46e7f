#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ObjectPool.h"

namespace engine {

class Scene;
class Transform;

enum class LoopType {
    Restart,     // each loop starts again from the start value
    Yoyo,        // every other loop plays backwards
    Incremental  // each loop continues from where the last ended
};

enum class RotateMode {
    Fast,          // the shortest way to the target orientation
    FastBeyond360  // the Euler angles are interpolated as given, so -1080 spins three turns
};

namespace detail {
// Timing and callbacks of one tween; subclasses know what they animate.
class TweenState {
public:
    virtual ~TweenState() = default;
    // States are stored together, so the per-frame walk over them stays in cache.
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { poolFree(p, size); }

    // Records the start value (and the end value of a relative tween) when the tween starts playing.
    virtual void capture() = 0;
    // Writes the value at eased progress `eased` of loop `loop` (loop is 0 unless loops are incremental).
    virtual void apply(float eased, int loop) = 0;

    enum class Status : uint8_t { Active, Completed, Killed };

    Handle<Object> target;               // the tween dies quietly with its target
    const void* prefetchHint = nullptr;  // the target's memory, fetched ahead while stepping
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    Ease ease = kDefaultEase;
    int loops = 1;  // -1 = endless
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool paused = false;
    bool started = false;
    Status status = Status::Active;
    uint64_t createdFrame = 0;
    double elapsed = 0;
    double loopStart = 0;  // play time at which the current loop began
    double invDuration = 0;
    int completedLoops = 0;
    // onKill runs when the tween completes or is killed; not when its target is destroyed (whoever
    // set the callback may be gone with it).
    std::function<void()> onComplete, onStepComplete, onKill, onUpdate;
};
}  // namespace detail

// A running tween, as returned by the tween functions; settings are chained after creation, in the same
// frame. Copies refer to the same tween.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    TweenHandle& setEase(Ease ease);
    // loops = -1 repeats without end.
    TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& setDelay(float seconds);
    // The end value is an offset from the start value.
    TweenHandle& setRelative(bool relative = true);
    TweenHandle& onComplete(std::function<void()> callback);
    TweenHandle& onStepComplete(std::function<void()> callback);
    TweenHandle& onKill(std::function<void()> callback);
    TweenHandle& onUpdate(std::function<void()> callback);

    void pause();
    void play();
    // Stops the tween; with complete = true it first jumps to the end and fires onComplete.
    void kill(bool complete = false);
    // Jumps to the end, fires onComplete and ends the tween.
    void complete();

    bool isActive() const;
    bool isPlaying() const;
    float elapsed() const;
    explicit operator bool() const { return isActive(); }

private:
    std::shared_ptr<detail::TweenState> state_;
};

// Steps the tweens of one scene once per frame (after the routines). A tween created during frame N
// starts timing in frame N + 1; tweens created between frames start with the next frame.
class TweenManager {
public:
    TweenHandle add(std::shared_ptr<detail::TweenState> state, uint64_t frame);
    void step(double dt, uint64_t frame);
    // Kills the tweens of `target`; returns how many.
    int killTweensOf(const Object* target, bool complete = false);
    void killAll();
    size_t activeCount() const;

    // Shared by TweenHandle: move to the end state and fire the callbacks.
    static void finish(detail::TweenState& t, bool fireComplete);

private:
    void advance(detail::TweenState& t, double dt);
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

// Tweens of transforms, run by the transform's scene.
TweenHandle localMove(Transform& t, Vector3 to, float duration);
TweenHandle localMoveX(Transform& t, float to, float duration);
TweenHandle localMoveY(Transform& t, float to, float duration);
TweenHandle localMoveZ(Transform& t, float to, float duration);
TweenHandle move(Transform& t, Vector3 worldTo, float duration);
TweenHandle localRotate(Transform& t, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle rotate(Transform& t, Vector3 worldEulerTo, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle localScale(Transform& t, Vector3 to, float duration);
// A float from `from` to `to`, handed to `setter`; it dies with `target` when one is given.
TweenHandle tweenValue(Scene& scene, float from, float to, float duration, std::function<void(float)> setter,
                       Object* target = nullptr);
// Calls `callback` after `delay` seconds of frames.
TweenHandle delayedCall(Scene& scene, float delay, std::function<void()> callback, Object* target = nullptr);
int killTweensOf(Transform& t, bool complete = false);

}  // namespace engine
