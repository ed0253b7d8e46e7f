#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "route/LineJson.h"

// A flat strip of a drawn route: a sprite of adjustable size lying in the floor plane, its height along
// the object's local +y (the run's direction once rotated).
class LineStrip : public engine::Component {
public:
    engine::Vector2 size;  // width across the route, height along it (scene units)

    // The strip's world quad for a painter: lower left, upper left, upper right, lower right.
    std::array<engine::Vector3, 4> worldCorners() const;
};

// The line object of one drawn route piece: one strip per straight run.
class LineCreate : public engine::Component {
public:
    // Builds one strip per run, in order, under this object.
    void Create(const std::vector<LineJson>& jsons);
    const std::vector<LineJson>& lineJson() const { return _json; }

    // Scene setting: the strip template (its root carries a LineStrip).
    engine::Template mObjModel;

private:
    std::vector<LineJson> _json;
};
