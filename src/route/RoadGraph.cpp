/*
 * Turns a floor's road points into weighted planner nodes in two passes. The first fixes each
 * name's index and each point's scene position; the second reads both, so a link may name a point
 * listed further down.
 */
#include "route/RoadGraph.h"

#include <string_view>
#include <unordered_map>

#include "map/MapUtil.h"

std::vector<NavigationUtil::Node> buildRoadGraph(const std::vector<PointJson>& points,
                                                 const Calibration& calibration) {
    // The keys are views into the names held by `points`, which must stay unchanged while this map
    // is in use.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(points.size());
    std::vector<engine::Vector3> scene;
    scene.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        first.emplace(points[i].name, i);  // keeps the first of a repeated name
        scene.push_back(calibration.getMapWorldPoint(points[i].x, points[i].y));
    }
    std::vector<NavigationUtil::Node> nodes;
    nodes.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        NavigationUtil::Node node(points[i].name);
        node.EdgeList().reserve(points[i].links.size());
        for (const auto& link : points[i].links) {
            auto it = first.find(link);
            // With points A, B, A, a link to A is measured to index 0, even from index 2.
            float w = it == first.end() ? 0.0f : engine::Vector3::distance(scene[i], scene[it->second]);
            node.addEdge(link, static_cast<double>(w));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<NavigationUtil::Node> buildRoadGraph(int floor) {
    return buildRoadGraph(MapUtil::getPointNodes(floor), Calibration::shared());
}
