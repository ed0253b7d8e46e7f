#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"
#include "route/NodeNames.h"
#include "route/planner/NavigationUtil.h"

// One node of a floor's road network, on the scene object of its road point: its id, the keys it
// answers to (places and shelf codes), its kind and its links to other floors.
class RoadNode : public engine::Component {
public:
    // Sets the node up from its road point and registers it with RoadNodeUtil; `idx` is not used.
    // A range key with bad bounds is logged and the node then answers to no key.
    void Init(const PointJson& item, int idx = 0);

    // Whether a place region id or a shelf code answers to this node.
    bool isThisNode(std::string_view name) const { return names.matches(name); }
    // Whether this stair or elevator arrives on `targetFloor`, and the name of its counterpart there.
    bool isLink(int targetFloor) const;
    std::string linkName(int targetFloor) const;

    const std::string& strNodeName() const { return nodeName; }
    const NavigationUtil::Node& node() const { return _node; }
    LocalState localState() const { return local; }
    int Floor() const { return floor; }
    const std::string& zwName() const { return _zwName; }
    bool offeredAsStart() const { return isLocal; }
    const NodeNames& keys() const { return names; }
    const PointJson& mapJson() const { return _mapJson; }
    // Why the node answers to no key (a range key with bad bounds), or "".
    const std::string& keyFault() const { return keyFault_; }

private:
    std::string nodeName;
    int floor = 1;
    LocalState local = LocalState::Normal;
    bool isLocal = false;
    NodeNames names;
    NavigationUtil::Node _node{""};
    PointJson _mapJson;
    std::string _zwName;
    std::string keyFault_;
};
