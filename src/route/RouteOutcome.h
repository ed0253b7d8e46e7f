#pragma once

#include <string>
#include <vector>

#include "engine/Transform.h"
#include "map/MapEnums.h"

// Why a route request drew no piece.
enum class RouteFailure {
    None,              // a piece was drawn
    Unreachable,       // the planner reaches no path, or the target's floor cannot be reached from here
    NoStartNode,       // no road node within reach of the visitor, or a start that is not on the floor
    NoPosition,        // no visitor marker is shown
    UnknownTarget,     // no target is set, or no node of the target floor answers to its key
    MissingTransform,  // a planned node has no object on the floor
};

// The failure's name for people and logs ("unreachable", "no start node", ...).
const char* routeFailureName(RouteFailure failure);

// What a route request did: the piece it drew, or why there is none, beside the toast it showed.
struct RouteOutcome {
    RouteFailure failure = RouteFailure::None;
    std::vector<engine::Transform*> piece;  // in walking order; empty on a failure
    int floor = 0;                          // the floor the piece was drawn on
    LocalState kind = LocalState::Normal;   // the kind the piece was drawn for
    std::string toast;                      // the toast shown, "" for none
    std::string detail;                     // more for a person (the planner's refusal), or ""

    bool drawn() const { return failure == RouteFailure::None; }
};

// One route request, the six values the design's DrawLine takes by position.
struct RouteRequest {
    std::string endName;                  // the target key the route preview shows
    LocalState kind = LocalState::Place;  // how to change floors (Place: the planner chooses)
    std::string startName{};              // a start node on the target floor; "": the visitor's position
    bool isBook = false;                  // the target is a book's shelf
    bool bUpdate = true;                  // re-place the marker, or centre the view, after drawing
    bool showUI = false;                  // open the route preview
};
