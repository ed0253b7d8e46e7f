#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

enum class FingerIE { zero = 0, OneFinger = 1, TwoFinger = 2 };

// Touch handling for a model viewed on its own: two fingers scale it between 0.25 and 2 in steps of
// 0.1 a frame; one finger does nothing yet. The map itself is moved by its pan root instead.
class FingerController : public engine::Component {
public:
    // The last one created, or none once it is gone.
    static FingerController* instance() { return instance_.get(); }

    // Back to the rotation and scale the scene gave the object.
    void ResetRot();

    FingerIE state() const { return state_; }

    // Scene settings.
    engine::Vector3 initialRot;
    engine::Vector3 initialSca = engine::Vector3::one();

    static constexpr float kStep = 0.1f;
    static constexpr float kSmallest = 0.25f;
    static constexpr float kLargest = 2;

    void Awake() override;
    void Update() override;

private:
    void restart(engine::Routine routine, FingerIE next);
    engine::Routine oneFinger();
    engine::Routine twoFingers();

    FingerIE state_ = FingerIE::zero;
    engine::RoutineHandle running_;
    static inline engine::Handle<FingerController> instance_;
};
