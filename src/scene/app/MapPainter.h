#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "toolkit/Color.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace render {
class WorldPainter;
}

class MapManager;

namespace scene {

// Paints the displayed floor as an indoor map through the 3D camera: the floor slab, the place
// areas coloured by category, walls and shelf blocks (raised a little, which shows in the tilted
// view), the route, its start and end pins and the visitor's marker with its heading.
class MapPainter {
public:
    // `world` is the map's root: nothing is drawn while it is hidden.
    MapPainter(engine::GameObject& world, engine::Camera& camera);

    void paint(render::WorldPainter& painter);

    // What one floor is made of, in floor-local scene points (built once per floor).
    struct Block {
        std::vector<engine::Vector3> outline;
        float height = 0;  // raised toward the camera, in floor-local units
        bool wall = false;
    };
    struct Area {
        std::vector<engine::Vector3> outline;
        std::string region;
    };
    struct FloorShapes {
        std::vector<engine::Vector3> slab;  // the floor's outer rectangle
        std::vector<Block> blocks;          // far (high y) first
        std::vector<Area> areas;
    };
    static FloorShapes shapesOf(int floor);

    // The fill colour of a place area of this category type.
    static toolkit::Color areaColor(const std::string& categoryType);

private:
    void paintFloor(render::WorldPainter& painter, const FloorShapes& shapes, const engine::Matrix4& toWorld);
    void paintRoute(render::WorldPainter& painter, engine::GameObject& model);
    void paintMarker(render::WorldPainter& painter, engine::GameObject& model);

    engine::GameObject& world_;
    engine::Camera& camera_;
    std::map<int, FloorShapes> floors_;
};

}  // namespace scene
