/*
 * Builds the visible strips of a route piece from its runs and gives painters the world corners of
 * each strip.
 */
#include "route/LineCreate.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

std::array<engine::Vector3, 4> LineStrip::worldCorners() const {
    const float w = size.x / 2, h = size.y / 2;
    const engine::Transform& t = transform();
    return {t.transformPoint({-w, -h, 0}), t.transformPoint({-w, h, 0}), t.transformPoint({w, h, 0}),
            t.transformPoint({w, -h, 0})};
}

void LineCreate::Create(const std::vector<LineJson>& jsons) {
    _json = jsons;
    for (const LineJson& run : _json) {
        engine::GameObject* strip = mObjModel.instantiate(&transform());
        strip->transform().setParent(&transform(), false);
        strip->setActive(true);
        strip->transform().setLocalPosition(run.position);
        strip->transform().setLocalEulerAngles(run.angle);
        // A run between points 2 apart has length 2.1, so its centred strip reaches 0.05 past each
        // end, half the strip's width of 0.1.
        if (LineStrip* sprite = strip->getComponent<LineStrip>())
            sprite->size = {0.1f, run.length};
    }
}
