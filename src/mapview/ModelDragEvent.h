#pragma once

#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"

class PostionCompare;

enum class FingerEnum { None = 0, One = 1, Two = 2 };

// The pan root of one floor model: the map is moved under a fixed camera (one finger pans, two
// pinch the camera nearer or farther), and other parts place it to centre the view on a point.
// Inert until the map screen is shown and the first positioning outcome has come.
class ModelDragEvent : public engine::Component {
public:
    // The pan root of the floor model shown (the first whose object two levels up is active); the
    // one found last when none is shown.
    static ModelDragEvent* I();

    engine::Handle<engine::Camera> Camera3D;  // the object named "3DCamera", found at Awake
    engine::Handle<PostionCompare> postionCompare;
    engine::Handle<engine::Transform> choose;  // the tapped-place pin

    bool bOnDrag = false;
    FingerEnum fingerEnum = FingerEnum::None;
    bool mouseDown = false;

    void Awake() override;
    void Update() override;
    void OnEnable() override { HideChoose(); }
    void OnDisable() override { HideChoose(); }

    // Marks the named place (or a local point) with the pin and the tapped-place label.
    void DingWei(const std::string& name);
    void DingWei(engine::Vector3 local);
    void HideChoose();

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

    static constexpr float kPinchRate = 0.5f;
    static constexpr float kTouchDepth = 80;

private:
    bool isActive() const;
    // The local position of the named place; false for none (getMousePos gives the origin).
    bool placePoint(const std::string& name, engine::Vector3& p) const;
    engine::Vector3 touchWorld(engine::Vector2 screen) const;
    void resetGesture();

    engine::Vector3 _touch;
    engine::Vector2 oldTouch1, oldTouch2;
    bool bLock = false;
    static inline engine::Handle<ModelDragEvent> cached_;
};
