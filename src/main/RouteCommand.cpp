/*
 * Adds the route subcommand, which plans a route from a visitor's point to a target and prints it
 * as text or as one JSON object. The parser fills a shared RouteOptions; runRoute then checks the
 * point and floor, builds the floors from the map folder and hands them to planRoute. The answer's
 * pieces are turned into direction texts and printed by one of two output functions. Results go to
 * standard output with exit code 0, while failures handled here go to standard error with exit
 * code 1, so a script can read the output on its own.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "route/RouteDirections.h"

#include "engine/Scene.h"
#include "main/Commands.h"
#include "map/Calibration.h"
#include "map/MapUtil.h"
#include "scene/floor/FloorScene.h"
#include "scene/floor/RouteQuery.h"

namespace commands {

namespace {

// The defaults matter where an option is left out: an empty map selects the default folder, and
// prefer stays at place.
struct RouteOptions {
    std::string map;
    int floor = 0;
    std::string at;
    std::string to;
    std::string prefer = "place";
    bool json = false;
};

bool parsePoint(const std::string& text, engine::Vector3& out) {
    float x = 0, y = 0;
    char tail = 0;
    // The extra %c catches text after the second number: "3,4" converts two items and passes,
    // "3,4x" converts three and "3" only one, so both fail. out is written only on success.
    if (std::sscanf(text.c_str(), "%f,%f%c", &x, &y, &tail) != 2)
        return false;
    out = {x, y, 0};
    return true;
}

// The directions of the answer in walking order; the target is named by its key.
std::vector<std::string> directionsOf(const RouteAnswer& answer, const std::string& target) {
    std::vector<DirectionPiece> pieces;
    for (const RoutePieceInfo& p : answer.pieces)
        pieces.push_back({p.floor, p.points, p.runs});
    // Every link text other than elevator becomes Stairs, including the empty link that printText
    // shows as one floor.
    const LocalState link = answer.link == "elevator" ? LocalState::Elevator : LocalState::Stairs;
    std::vector<std::string> texts;
    for (const Direction& d : buildDirections(pieces, link, target))
        texts.push_back(d.text);
    return texts;
}

// The ordered JSON type keeps the keys in the order they are written here, so the output's field
// order stays fixed.
nlohmann::ordered_json toJson(const RouteAnswer& answer, const std::vector<std::string>& directions) {
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const RoutePieceInfo& p : answer.pieces) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const engine::Vector3& v : p.points)
            points.push_back({v.x, v.y});
        nlohmann::ordered_json runs = nlohmann::ordered_json::array();
        for (const LineJson& r : p.runs) {
            // Each inner pair starts with a string, so the list becomes an object; the number
            // pairs of points above become two-element arrays instead.
            runs.push_back({{"iSTA", r.iSTA}, {"iEND", r.iEND}, {"angle", r.angle.z}, {"length", r.length}});
        }
        pieces.push_back({{"floor", p.floor},
                          {"nodes", p.nodes},
                          {"points", points},
                          {"runs", runs},
                          {"metres", p.metres}});
    }
    return {{"link", answer.link}, {"pieces", pieces}, {"directions", directions}};
}

void printText(const RouteAnswer& answer, const std::vector<std::string>& directions) {
    std::cout << "link: " << (answer.link.empty() ? "none (one floor)" : answer.link) << "\n";
    for (const RoutePieceInfo& p : answer.pieces) {
        std::cout << "floor " << p.floor << ": " << p.nodes.size() << " nodes, " << p.metres << " m\n";
        // The node index also reads points, so a piece must hold at least as many points as nodes.
        for (size_t i = 0; i < p.nodes.size(); ++i) {
            std::cout << "  " << i << "  " << p.nodes[i] << "  (" << p.points[i].x << ", " << p.points[i].y
                      << ")\n";
        }
        for (const LineJson& r : p.runs) {
            std::cout << "  run " << r.iSTA << "-" << r.iEND << "  angle " << r.angle.z << "  length "
                      << r.length << "\n";
        }
    }
    std::cout << "directions:\n";
    for (const std::string& d : directions)
        std::cout << "  " << d << "\n";
}

int runRoute(const RouteOptions& o) {
    // The parser's IsMember check lets only three words through, so what is left after the two
    // tests is place.
    LocalState prefer = LocalState::Place;
    if (o.prefer == "stairs") {
        prefer = LocalState::Stairs;
    } else if (o.prefer == "elevator") {
        prefer = LocalState::Elevator;
    }
    engine::Vector3 at;
    if (!parsePoint(o.at, at)) {
        std::cerr << "route: --at \"" << o.at << "\" is not X,Y (two numbers joined by a comma)\n";
        return 1;
    }
    if (o.floor < 1 || o.floor > FloorScene::kFloors) {
        std::cerr << "route: floor " << o.floor << " is not a floor of the building (1 to "
                  << FloorScene::kFloors << ")\n";
        return 1;
    }
    // Declared outside the try block so that it outlives floors, which is built on it.
    engine::Scene scene;
    engine::Scene::setCurrent(&scene);
    try {
        FloorScene floors(scene, o.map.empty() ? MapUtil::defaultMapFolder() : std::filesystem::path(o.map));
        // A fault in a node's name (such as a range key with bad bounds) is logged and the node
        // kept; a staff check must not pass over it, so it fails the command.
        floors.populateAll(o.floor);
        if (std::vector<std::string> faults = floors.populationFaults(); !faults.empty()) {
            std::cerr << "route: map data: " << faults.size()
                      << " faults while building the floors (listed above; shelfguide mapcheck "
                         "reports them all)\n";
            return 1;
        }
        RouteAnswer answer = planRoute(floors, o.floor, at, o.to, prefer);
        if (!answer.ok) {
            std::cerr << "route: " << answer.error;
            if (!answer.toast.empty())
                std::cerr << "; the app shows \"" << answer.toast << "\"";
            std::cerr << "\n";
            return 1;
        }
        if (o.json) {
            std::cout << toJson(answer, directionsOf(answer, o.to)).dump() << "\n";
        } else {
            printText(answer, directionsOf(answer, o.to));
        }
        return 0;
    } catch (const MapDataError& e) {
        std::cerr << "route: map data: " << e.what() << "\n";
    } catch (const CalibrationError& e) {
        std::cerr << "route: calibration: " << e.what() << "\n";
    } catch (const std::invalid_argument& e) {
        std::cerr << "route: " << e.what() << "\n";
    }
    // The handlers above only print; each of them ends here with the failure code.
    return 1;
}

}  // namespace

Command addRoute(CLI::App& cli) {
    // The parser writes to these fields after addRoute has returned; the shared pointer captured
    // by the returned callback keeps them alive until the run.
    auto o = std::make_shared<RouteOptions>();
    CLI::App* app = cli.add_subcommand("route", "Plan a route as the app would and print its pieces");
    app->add_option("--map", o->map, "building folder (default: the shipped data/map)");
    app->add_option("--floor", o->floor, "the visitor's floor")->required();
    app->add_option("--at", o->at, "the visitor's scene point X,Y on that floor")->required();
    app->add_option("--to", o->to, "a place region id or a shelf code without suffix")->required();
    app->add_option("--prefer", o->prefer, "how to change floors")
        ->check(CLI::IsMember({"place", "stairs", "elevator"}));
    app->add_flag("--json", o->json, "print one JSON object");
    return {app, [o] { return runRoute(*o); }};
}

}  // namespace commands
