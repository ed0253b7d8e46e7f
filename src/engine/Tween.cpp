#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

using detail::TweenState;
using Status = TweenState::Status;

namespace {
// Frame steps are sums of doubles; a tween ends on the frame that reaches its end within this.
constexpr double kTimeEpsilon = 1e-6;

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

class MoveTween : public TweenState {
public:
    MoveTween(Transform& tf, Vector3 end, bool world, uint8_t axes)
        : tf_(tf), end_(end), world_(world), axes_(axes) {}
    void capture() override {
        start_ = world_ ? tf_.position() : tf_.localPosition();
        if (relative) {
            end_ = start_ + end_;
        }
        for (int i = 0; i < 3; ++i) {
            if (!(axes_ & (1 << i))) {
                (&end_.x)[i] = (&start_.x)[i];
            }
        }
    }
    void apply(float eased, int loop) override {
        Vector3 v = start_ + (end_ - start_) * (eased + static_cast<float>(loop));
        if (axes_ != 7) {
            Vector3 cur = world_ ? tf_.position() : tf_.localPosition();
            for (int i = 0; i < 3; ++i) {
                if (!(axes_ & (1 << i))) {
                    (&v.x)[i] = (&cur.x)[i];
                }
            }
        }
        if (world_) {
            tf_.setPosition(v);
        } else {
            tf_.setLocalPosition(v);
        }
    }

private:
    Transform& tf_;
    Vector3 start_, end_;
    bool world_;
    uint8_t axes_;
};

class RotateTween : public TweenState {
public:
    RotateTween(Transform& tf, Vector3 endEuler, bool world, RotateMode mode)
        : tf_(tf), endEuler_(endEuler), world_(world), mode_(mode) {}
    void capture() override {
        startQ_ = world_ ? tf_.rotation() : tf_.localRotation();
        startEuler_ = startQ_.eulerAngles();
        if (relative) {
            endEuler_ = startEuler_ + endEuler_;
        }
        endQ_ = Quaternion::euler(endEuler_);
    }
    void apply(float eased, int loop) override {
        Quaternion q;
        if (mode_ == RotateMode::FastBeyond360) {
            q = Quaternion::euler(startEuler_ +
                                  (endEuler_ - startEuler_) * (eased + static_cast<float>(loop)));
        } else {
            q = Quaternion::slerp(startQ_, endQ_, eased);
            Quaternion step = endQ_ * startQ_.inverse();
            for (int i = 0; i < loop; ++i) {
                q = step * q;
            }
        }
        if (world_) {
            tf_.setRotation(q);
        } else {
            tf_.setLocalRotation(q);
        }
    }

private:
    Transform& tf_;
    Vector3 endEuler_, startEuler_;
    Quaternion startQ_, endQ_;
    bool world_;
    RotateMode mode_;
};

class ScaleTween : public TweenState {
public:
    ScaleTween(Transform& tf, Vector3 end) : tf_(tf), end_(end) {}
    void capture() override {
        start_ = tf_.localScale();
        if (relative) {
            end_ = start_ + end_;
        }
    }
    void apply(float eased, int loop) override {
        tf_.setLocalScale(start_ + (end_ - start_) * (eased + static_cast<float>(loop)));
    }

private:
    Transform& tf_;
    Vector3 start_, end_;
};

class ValueTween : public TweenState {
public:
    ValueTween(float from, float to, std::function<void(float)> setter)
        : from_(from), to_(to), setter_(std::move(setter)) {}
    void capture() override {
        if (relative) {
            to_ = from_ + to_;
        }
    }
    void apply(float eased, int loop) override {
        if (setter_) {
            setter_(from_ + (to_ - from_) * (eased + static_cast<float>(loop)));
        }
    }

private:
    float from_, to_;
    std::function<void(float)> setter_;
};

// Not make_shared: the state itself comes from the pooled storage of TweenState.
template <class T, class... Args>
std::shared_ptr<TweenState> makeState(Args&&... args) {
    return std::shared_ptr<TweenState>(new T(std::forward<Args>(args)...));
}

TweenHandle addTo(Scene& scene, std::shared_ptr<TweenState> state, Object* target, float duration) {
    state->duration = duration;
    if (target) {
        state->target = target;
        state->hasTarget = true;
        state->prefetchHint = target;
    }
    return scene.tweens().add(std::move(state), scene.time().frameCount);
}

TweenHandle moveOn(Transform& t, Vector3 to, float duration, bool world, uint8_t axes) {
    return addTo(t.scene(), makeState<MoveTween>(t, to, world, axes), &t, duration);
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
    return state_ ? static_cast<float>(state_->elapsed) : 0.0f;
}

// --- manager ----------------------------------------------------------------------------------------

TweenHandle TweenManager::add(std::shared_ptr<TweenState> state, uint64_t frame) {
    state->createdFrame = frame;
    tweens_.push_back(state);
    return TweenHandle(std::move(state));
}

void TweenManager::finish(TweenState& t, bool fireComplete) {
    if (t.status != Status::Active) {
        return;
    }
    if (fireComplete && targetAlive(t)) {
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
    if (d <= 0 || (t.loops > 0 && playTime + kTimeEpsilon >= d * t.loops)) {
        const int total = t.loops > 0 ? t.loops : t.completedLoops + 1;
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
        t.loopStart += d;
        ++t.completedLoops;
        call(t.onStepComplete);
        if (t.status != Status::Active) {
            return;
        }
    }
    const int loop = t.completedLoops;
    double local = std::clamp((playTime - t.loopStart) * t.invDuration, 0.0, 1.0);
    const float lt = static_cast<float>(local);
    switch (t.loopType) {
        case LoopType::Restart:
            t.apply(evaluate(t.ease, lt), 0);
            break;
        case LoopType::Yoyo:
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
        advance(t, dt);
        anyDone = anyDone || t.status != Status::Active;
    }
    if (anyDone) {
        std::erase_if(tweens_, [](const auto& t) { return t->status != Status::Active; });
    }
}

int TweenManager::killTweensOf(const Object* target, bool complete) {
    int n = 0;
    // Callbacks may add tweens; walk a copy.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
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
        finish(*t, false);
    }
    tweens_.clear();
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return t->status == Status::Active; }));
}

// --- factories --------------------------------------------------------------------------------------

TweenHandle localMove(Transform& t, Vector3 to, float duration) {
    return moveOn(t, to, duration, false, 7);
}
TweenHandle localMoveX(Transform& t, float to, float duration) {
    return moveOn(t, {to, 0, 0}, duration, false, 1);
}
TweenHandle localMoveY(Transform& t, float to, float duration) {
    return moveOn(t, {0, to, 0}, duration, false, 2);
}
TweenHandle localMoveZ(Transform& t, float to, float duration) {
    return moveOn(t, {0, 0, to}, duration, false, 4);
}
TweenHandle move(Transform& t, Vector3 worldTo, float duration) {
    return moveOn(t, worldTo, duration, true, 7);
}

TweenHandle localRotate(Transform& t, Vector3 eulerTo, float duration, RotateMode mode) {
    return addTo(t.scene(), makeState<RotateTween>(t, eulerTo, false, mode), &t, duration);
}

TweenHandle rotate(Transform& t, Vector3 worldEulerTo, float duration, RotateMode mode) {
    return addTo(t.scene(), makeState<RotateTween>(t, worldEulerTo, true, mode), &t, duration);
}

TweenHandle localScale(Transform& t, Vector3 to, float duration) {
    return addTo(t.scene(), makeState<ScaleTween>(t, to), &t, duration);
}

TweenHandle tweenValue(Scene& scene, float from, float to, float duration, std::function<void(float)> setter,
                       Object* target) {
    return addTo(scene, makeState<ValueTween>(from, to, std::move(setter)), target, duration);
}

TweenHandle delayedCall(Scene& scene, float delay, std::function<void()> callback, Object* target) {
    TweenHandle h = addTo(scene, makeState<ValueTween>(0.0f, 1.0f, nullptr), target, delay);
    h.setEase(Ease::Linear).onComplete(std::move(callback));
    return h;
}

int killTweensOf(Transform& t, bool complete) {
    return t.scene().tweens().killTweensOf(&t, complete);
}

}  // namespace engine
