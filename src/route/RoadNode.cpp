/*
 * Fills a road node from its map point, adds it to the floor registry and answers which other
 * floors it leads to. Init must run first, since the link queries read the map point it copies.
 */
#include "route/RoadNode.h"

#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "platform/Log.h"
#include "route/RoadNodeUtil.h"

void RoadNode::Init(const PointJson& item, int /*idx*/) {
    nodeName = item.name;
    _mapJson = item;
    floor = item.floor;
    local = static_cast<LocalState>(item.localState);
    _node = NavigationUtil::Node(nodeName);
    isLocal = local != LocalState::Normal;
    for (const std::string& l : item.links) {
        _node.addEdge(l, static_cast<double>(MapUtil::getDistence(item, l, item.floor)));
    }
    // Registration reads the floor and id set above. It comes before key parsing, so a node with a
    // bad range key still takes part in planning.
    RoadNodeUtil::registerNode(this);
    try {
        names = NodeNames::parse(nodeName);
    } catch (const NodeNameError& e) {
        keyFault_ = "road node \"" + nodeName + "\" on floor " + std::to_string(floor) + ": " + e.what() +
                    "; it answers to no key";
        platform::Log::error(keyFault_);
        names = NodeNames{};
    }
    _zwName = gameObject().name();
}

bool RoadNode::isLink(int targetFloor) const {
    for (const LinkFloor& lf : _mapJson.linkFloors) {
        if (lf.floor == targetFloor)
            return true;
    }
    return false;
}

std::string RoadNode::linkName(int targetFloor) const {
    for (const LinkFloor& lf : _mapJson.linkFloors) {
        if (lf.floor == targetFloor)
            return lf.name;
    }
    return "";
}
