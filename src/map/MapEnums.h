#pragma once

// Kinds shared by the map data, the road network and the screens.

/// Kind of a road node and of a route's floor link.
enum class LocalState { Stairs = 0, Elevator = 1, Place = 2, Normal = 3 };

/// Map view mode: flat 2D, 3D tilted by 40 degrees, or the default.
enum class MapEnum { TWD = 0, THD = 1, DEFAULT = 2 };

/// Kind of route target.
enum class NavigaEnum { Book = 0, Localtion = 1 };

/// The kind's name as objects and logs spell it ("Stairs", "Elevator", "Place", "Normal").
inline const char* localStateName(LocalState s) {
    switch (s) {
        case LocalState::Stairs:
            return "Stairs";
        case LocalState::Elevator:
            return "Elevator";
        case LocalState::Place:
            return "Place";
        case LocalState::Normal:
            return "Normal";
    }
    return "Normal";
}
