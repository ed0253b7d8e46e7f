#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "map/MapJson.h"

class PlayerControll;
class PostionCompare;

// Builds one floor model as a designer would in the editor: the model root, the pan root, the map root
// with the floor's PostionCompare (reference points, grids and templates) and the visitor's marker
// with its start and end pins.
//
//   Floor<N>                model root (activated to show the floor)
//     Pan                   pan root
//       Map                 PostionCompare; rotated during navigation
//         PositionRef1/2, MapRef1/2, Nodes, Buttons, Labels, Lines, StartPin, EndPin
//         Player            PlayerControll
//
// The model starts inactive; PostionCompare populates the floor when it is first shown.
engine::GameObject* buildFloorModel(int floor, const CalibrationJson& calibration, engine::Transform* parent);

// The parts of a built floor model.
PostionCompare* floorCompare(engine::GameObject& model);
PlayerControll* floorMarker(engine::GameObject& model);
