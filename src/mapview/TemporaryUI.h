#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

// A guide animation: a figure (`user`) shown at the start of one of several paths, or walking it.
// Each parent in `mTfAc` holds one path as its children, in order; entry k of `mlistObj` is what is
// shown with path k + 1. Paths are numbered from 1.
class TemporaryUI : public engine::Component {
public:
    // Scene settings.
    std::vector<engine::Handle<engine::Transform>> mTfAc;
    engine::Handle<engine::GameObject> user;
    std::vector<engine::Handle<engine::GameObject>> mlistObj;
    float speed = 45;  // scene units a second

    // Records the paths and hides the figure and every object of `mlistObj`.
    void Hide();
    // Puts the figure on the first point of path `idx`, turned like it, and shows only its object.
    void Show(int idx);
    // As Show, then walks the figure along the path at `speed`, turning at each point it reaches.
    void Move(int idx);

    const std::vector<std::vector<engine::Handle<engine::Transform>>>& paths() const { return paths_; }

private:
    // The path numbered `idx`, or none.
    const std::vector<engine::Handle<engine::Transform>>* path(int idx) const;
    void walkTo(int idx, size_t point);

    std::vector<std::vector<engine::Handle<engine::Transform>>> paths_;
    engine::TweenHandle walk_;
};
