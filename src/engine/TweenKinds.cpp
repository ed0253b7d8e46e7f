/*
 * Supplies the animated values for the tween manager. A public function builds a state for a move,
 * rotation, scale or plain number, and addTo() fills in duration and target and registers it with
 * the scene, stamped with the current frame. Nothing is read from the transform at that moment:
 * capture() takes the start value when play begins, after any delay, and apply() then writes start
 * + (end - start) * (eased + loop) or its rotation counterpart. The loop term is what lets
 * Incremental tweens carry on past their end value.
 */
#include <functional>
#include <memory>
#include <utility>

#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

// What each kind of tween animates, and the functions that start them.
namespace engine {

using detail::TweenState;

namespace {
// Moves a transform in local or world space along the axes whose bits are set: 1 is x, 2 is y, 4
// is z, and 7 is the three together.
class MoveTween : public TweenState {
public:
    MoveTween(Transform& tf, Vector3 end, bool world, uint8_t axes)
        : tf_(tf), end_(end), world_(world), axes_(axes) {}
    void capture() override {
        start_ = world_ ? tf_.position() : tf_.localPosition();
        if (relative) {
            end_ = start_ + end_;
        }
        // The end value came with zeros on the unused axes; giving them the start value leaves no
        // movement there. The indexing relies on x, y and z lying next to each other in Vector3.
        for (int i = 0; i < 3; ++i) {
            if (!(axes_ & (1 << i))) {
                (&end_.x)[i] = (&start_.x)[i];
            }
        }
    }
    void apply(float eased, int loop) override {
        // From 0 to 10, loop 2 at eased 0.5 gives 25.
        Vector3 v = start_ + (end_ - start_) * (eased + static_cast<float>(loop));
        // Unused axes are read afresh on each call, so an x tween and a y tween can run on one
        // transform without undoing each other.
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
    // The reference does not keep the transform alive. The target handle set in addTo() tells
    // whether it still exists, and step() and finish() test it first.
    Transform& tf_;
    Vector3 start_, end_;
    bool world_;
    uint8_t axes_;
};

// Rotates a transform by one of two routes: quaternions for the short way, or plain Euler angles
// when whole turns must count.
class RotateTween : public TweenState {
public:
    RotateTween(Transform& tf, Vector3 endEuler, bool world, RotateMode mode)
        : tf_(tf), endEuler_(endEuler), world_(world), mode_(mode) {}
    void capture() override {
        startQ_ = world_ ? tf_.rotation() : tf_.localRotation();
        // These angles are worked out from the quaternion, which holds an orientation and no count
        // of full turns.
        startEuler_ = startQ_.eulerAngles();
        if (relative) {
            endEuler_ = startEuler_ + endEuler_;
        }
        endQ_ = Quaternion::euler(endEuler_);
    }
    void apply(float eased, int loop) override {
        Quaternion q;
        // From 0 to -1080 on one axis, eased 0.5 gives -540. As quaternions both ends are the same
        // orientation, so a slerp would show no spin.
        if (mode_ == RotateMode::FastBeyond360) {
            q = Quaternion::euler(startEuler_ +
                                  (endEuler_ - startEuler_) * (eased + static_cast<float>(loop)));
        } else {
            q = Quaternion::slerp(startQ_, endQ_, eased);
            // The rotation that takes start to end. Applied once per finished loop, it makes loop
            // 1 begin at step * startQ_, which is endQ_, where loop 0 stopped.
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

// Scales a transform in local space. A relative end is added, not multiplied: scale 2 with a
// relative 0.5 ends at 2.5.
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
        // The start was given at construction, so there is nothing to read; from 2 to 3 relative
        // ends at 5.
        if (relative) {
            to_ = from_ + to_;
        }
    }
    void apply(float eased, int loop) override {
        // delayedCall() passes no setter and uses this state purely as a timer.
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
    // The shared_ptr is built from a T pointer and deletes it as a T, so the pool gets back the
    // size it handed out.
    return std::shared_ptr<TweenState>(new T(std::forward<Args>(args)...));
}

TweenHandle addTo(Scene& scene, std::shared_ptr<TweenState> state, Object* target, float duration) {
    state->duration = duration;
    // hasTarget separates a tween that never had a target from one whose target is gone; without
    // it targetless tweens would count as dead.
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

TweenHandle localMove(Transform& t, Vector3 to, float duration) {
    return moveOn(t, to, duration, false, 7);
}
TweenHandle localMoveX(Transform& t, float to, float duration) {
    // The zeros are placeholders; mask 1 keeps y and z out of the tween.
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
    // The wait is passed as the duration, so the callback is the tween's completion. A delay of 0
    // fires on the first step that plays it, not inside this call, and if the target is destroyed
    // first the callback does not run.
    TweenHandle h = addTo(scene, makeState<ValueTween>(0.0f, 1.0f, nullptr), target, delay);
    h.setEase(Ease::Linear).onComplete(std::move(callback));
    return h;
}

int killTweensOf(Transform& t, bool complete) {
    // Matches by target, so value tweens and delayed calls that were given this transform as
    // target end too.
    return t.scene().tweens().killTweensOf(&t, complete);
}
}  // namespace engine
