#pragma once

#include "mapview/MapLabels.h"

// A pooled label that follows a point of the map while in use; hidden and free otherwise. It takes
// the camera of the object named "3DCamera" when it is created.
class ThreePointUI : public LabelFollow {
public:
    bool bUseIng = false;

    void Awake() override;
    // Takes the label into use over `target` and shows it.
    void SetPosition(engine::Transform* target);
    // Hides the label and gives it back to the pool.
    void Free();
};
