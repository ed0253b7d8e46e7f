#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "route/LineJson.h"

// A flat strip of a drawn route: a sprite of adjustable size lying in the floor plane.
class LineStrip : public engine::Component {
public:
    engine::Vector2 size;  // width across the route, height along it (scene units)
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
