#pragma once

#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"

class PostionCompare;

// The pan root of one floor model: the map is moved under a fixed camera, and other parts place it
// to centre the view on a point.
class ModelDragEvent : public engine::Component {
public:
    // The pan root of the floor model shown (the first whose object two levels up is active); the
    // one found last when none is shown.
    static ModelDragEvent* I();

    engine::Handle<engine::Camera> Camera3D;  // the object named "3DCamera", found at Awake
    engine::Handle<PostionCompare> postionCompare;

    void Awake() override;

    void MoveTo(engine::Vector3 vector);
    void MoveToSmooth(engine::Vector3 vector, float dur, engine::Ease ease);
    // Centres on the named place (nothing for an unknown one).
    void MoveTo(const std::string& name);
    // The camera's distance in front of the map (negative z).
    void SetCameraZ(float z);

    static constexpr float kCameraNormal = -250;
    static constexpr float kCameraNavigating = -150;
    static constexpr float kCameraNear = -175;
    static constexpr float kCameraFar = -300;

private:
    static inline engine::Handle<ModelDragEvent> cached_;
};
