#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

// An edge of the map: a trigger band that a collider on the pan layer enters when the map is
// dragged too far.
class LimitItem : public engine::Component {
public:
    static constexpr int kPanLayer = 9;
    bool bClick = false;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

// The map's edges and, for each, the pan root position to snap back to.
class LimitModel : public engine::Component {
public:
    static LimitModel* I();
    std::vector<engine::Handle<LimitItem>> limitItems;
    std::vector<engine::Vector3> limitVecs;
    static constexpr int kEdgeLayer = 8;
    void Awake() override;
    // The return position of the first edge hit, if any.
    bool bEnd(engine::Vector3& pos) const;
};

// A tappable place of the map (named by its region id, possibly with a trailing "^"): a tap opens
// the place, centres the view on it, marks it and logs the view with the service.
class MouseDown : public engine::Component {
public:
    // The map screen's listing of a place (mapId text, bFunc); set by that screen when it has one.
    static inline std::function<void(const std::string&, bool)> onGetMoreInfo;
    void OnMouseUp() override;
    // The region id a place object's name stands for: a trailing "^" means every "^" goes.
    static std::string keyOf(const std::string& name);
};
