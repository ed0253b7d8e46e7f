/*
 * Draws the shown floor with its route, pins and position marker. paint checks that there is
 * something to show, fetches the floor's shapes from a cache that shapesOf fills on first use,
 * then paints floor, route and marker in that order, later layers covering earlier ones. Shapes
 * are kept in floor-local coordinates and transformed on every paint, so panning, tilting and
 * zooming need no rebuild. Route, pins and marker are projected to the screen first and drawn
 * there at fixed sizes, so they do not shrink with distance.
 */
#include "scene/app/MapPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "map/Calibration.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "positioning/PlayerControll.h"
#include "render/WorldPainter.h"
#include "route/LineCreate.h"
#include "route/PostionCompare.h"
#include "scene/floor/FloorModel.h"
#include "scene/ui/Theme.h"

namespace scene {

namespace {

using toolkit::Color;

// Below this width (map data units, about metres) an obstacle is a wall.
constexpr double kWallWidth = 1.0;
// Heights are in floor-local units, like the outlines after calibration, whereas the wall width
// and the margin are in map data units.
constexpr float kWallHeight = 0.09f;
constexpr float kBlockHeight = 0.05f;
constexpr float kMarginMetres = 1.5f;

constexpr Color kSlab = Color::rgb(0xFFFFFF);
constexpr Color kSlabShadow = Color::rgb(0xD9DCE3);  // opaque: no blending over the floor's area
constexpr Color kWallTop = Color::rgb(0x9AA3B2);
constexpr Color kWallSide = Color::rgb(0x7A8496);
constexpr Color kBlockTop = Color::rgb(0xC9CFDA);
constexpr Color kBlockSide = Color::rgb(0xA9B1BF);
constexpr Color kRouteCasing = Color::rgb(0xFFFFFF);
constexpr Color kHalo{0x33, 0x7A, 0xE9, 48};

// Channels stop at zero instead of wrapping round: by 28, a value of 220 becomes 192 and one of 20
// becomes 0. Alpha is kept.
Color darker(Color c, int by) {
    auto d = [by](uint8_t v) { return static_cast<uint8_t>(std::max(0, v - by)); };
    return Color{d(c.r), d(c.g), d(c.b), c.a};
}

// The lift is subtracted from z because the camera stands at negative z, so a raised point comes
// towards the viewer.
std::vector<engine::Vector3> toWorldPoints(const std::vector<engine::Vector3>& local, const engine::Matrix4& m,
                                           float lift = 0) {
    std::vector<engine::Vector3> out;
    out.reserve(local.size());
    for (const auto& p : local)
        out.push_back(m.multiplyPoint3x4({p.x, p.y, p.z - lift}));
    return out;
}

}  // namespace

MapPainter::MapPainter(engine::GameObject& world, engine::Camera& camera) : world_(world), camera_(camera) {}

Color MapPainter::areaColor(const std::string& categoryType) {
    if (categoryType == "SERVICE_AREA")
        return Color::rgb(0xDCE8FB);
    if (categoryType == "FEATURES_AREA")
        return Color::rgb(0xDDF2E5);
    // Also the colour for a category that neither test above knows.
    return Color::rgb(0xF6EBD9);
}

MapPainter::FloorShapes MapPainter::shapesOf(int floor) {
    FloorShapes shapes;
    const Calibration& cal = Calibration::shared();
    // The bounds start inside out, so minX stays greater than maxX until an obstacle is counted;
    // the slab test below relies on that.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const ObstacleJson& o : MapUtil::getObstacles(floor)) {
        // Fewer than three points enclose no area; such an obstacle does not widen the slab
        // either.
        if (o.obstacles.size() < 3)
            continue;
        Block block;
        double ox0 = 1e300, oy0 = 1e300, ox1 = -1e300, oy1 = -1e300;
        for (const ObstacleItem& p : o.obstacles) {
            block.outline.push_back(cal.getMapWorldPoint(p));
            ox0 = std::min(ox0, p.x), oy0 = std::min(oy0, p.y), ox1 = std::max(ox1, p.x), oy1 = std::max(oy1, p.y);
        }
        minX = std::min(minX, ox0), minY = std::min(minY, oy0), maxX = std::max(maxX, ox1), maxY = std::max(maxY, oy1);
        // The narrower side of the bounding box decides, measured in data units before
        // calibration: 0.4 by 6 is a wall, 2 by 6 a block.
        block.wall = std::min(ox1 - ox0, oy1 - oy0) < kWallWidth;
        block.height = block.wall ? kWallHeight : kBlockHeight;
        shapes.blocks.push_back(std::move(block));
    }
    // Far blocks first, so nearer ones are drawn over them in the tilted view.
    std::stable_sort(shapes.blocks.begin(), shapes.blocks.end(), [](const Block& a, const Block& b) {
        // A block is ranked by its farthest point: one reaching y = 2.0 is drawn before one
        // reaching 1.5. Equal ones keep their data order.
        auto maxY = [](const Block& k) {
            float y = -1e30f;
            for (const auto& p : k.outline)
                y = std::max(y, p.y);
            return y;
        };
        return maxY(a) > maxY(b);
    });
    for (const ObstacleBtnJson& b : MapUtil::getBtnObstacles(floor)) {
        Area area;
        area.region = b.regenuid;
        for (const ObstacleItem& p : b.obstacles)
            area.outline.push_back(cal.getMapWorldPoint(p));
        if (area.outline.size() >= 3)
            shapes.areas.push_back(std::move(area));
    }
    if (minX <= maxX) {
        // Obstacles spanning 0 to 50 in x give a slab from -1.5 to 51.5. The corners go lower
        // left, upper left, upper right, lower right, and paintFloor takes indices 0 and 2 as
        // opposite corners, so the order matters.
        const double m = kMarginMetres;
        shapes.slab = {cal.getMapWorldPoint(minX - m, minY - m), cal.getMapWorldPoint(minX - m, maxY + m),
                       cal.getMapWorldPoint(maxX + m, maxY + m), cal.getMapWorldPoint(maxX + m, minY - m)};
    }
    return shapes;
}

void MapPainter::paint(render::WorldPainter& painter) {
    if (!world_.activeInHierarchy() || !camera_.isActiveAndEnabled())
        return;
    MapManager* map = MapManager::I();
    engine::GameObject* model = map ? map->shownModel() : nullptr;
    if (model == nullptr || !model->activeInHierarchy())
        return;
    PostionCompare* compare = floorCompare(*model);
    // Stopping here until the floor is calibrated also keeps its shapes from being cached too
    // early.
    if (compare == nullptr || !compare->calibrated)
        return;
    painter.setCamera(&camera_);
    // Shapes are built once per floor number and reused, so obstacle data that changes after the
    // first paint does not show up here.
    auto it = floors_.find(compare->floor);
    if (it == floors_.end())
        it = floors_.emplace(compare->floor, shapesOf(compare->floor)).first;
    paintFloor(painter, it->second, compare->transform().localToWorldMatrix());
    paintRoute(painter, *model);
    paintMarker(painter, *model);
}

void MapPainter::paintFloor(render::WorldPainter& painter, const FloorShapes& shapes,
                            const engine::Matrix4& toWorld) {
    if (!shapes.slab.empty()) {
        // A shadow edge below and to the right lifts the floor off the background; only the strips
        // that show are filled (the software rasteriser's time goes with the pixels filled).
        const engine::Vector3 lo = shapes.slab[0];  // lower left
        const engine::Vector3 hi = shapes.slab[2];  // upper right
        constexpr float dx = 0.05f;
        constexpr float dy = -0.07f;
        // The strip along the bottom includes the lower right corner, and the one on the right
        // starts where it ends, at lo.y, so the two meet without overlapping.
        painter.fillConvex(toWorldPoints({{lo.x + dx, lo.y + dy, 0}, {lo.x + dx, lo.y, 0}, {hi.x + dx, lo.y, 0},
                                          {hi.x + dx, lo.y + dy, 0}},
                                         toWorld),
                           kSlabShadow);
        painter.fillConvex(toWorldPoints({{hi.x, lo.y, 0}, {hi.x, hi.y + dy, 0}, {hi.x + dx, hi.y + dy, 0},
                                          {hi.x + dx, lo.y, 0}},
                                         toWorld),
                           kSlabShadow);
        painter.fillConvex(toWorldPoints(shapes.slab, toWorld), kSlab);
    }
    for (const Area& area : shapes.areas) {
        // The category is looked up on every paint and not cached with the shapes, so a category
        // that arrives or changes later still recolours its area.
        auto category = MapManager::regionCategory.find(area.region);
        const Color fill = areaColor(category == MapManager::regionCategory.end() ? "" : category->second);
        const auto outline = toWorldPoints(area.outline, toWorld);
        painter.fillConvex(outline, fill);
        for (size_t i = 0; i < outline.size(); ++i)
            painter.drawLine(outline[i], outline[(i + 1) % outline.size()], 2, darker(fill, 28));
    }
    for (const Block& block : shapes.blocks) {
        const auto base = toWorldPoints(block.outline, toWorld);
        const auto top = toWorldPoints(block.outline, toWorld, block.height);
        const Color side = block.wall ? kWallSide : kBlockSide;
        // Sides are filled for the whole outline, including those facing away; the top comes last
        // and covers the ones behind it.
        for (size_t i = 0; i < base.size(); ++i) {
            const size_t j = (i + 1) % base.size();
            painter.fillConvex({base[i], base[j], top[j], top[i]}, side);
        }
        painter.fillConvex(top, block.wall ? kWallTop : kBlockTop);
    }
}

void MapPainter::paintRoute(render::WorldPainter& painter, engine::GameObject& model) {
    std::vector<std::pair<engine::Vector2, engine::Vector2>> runs;
    for (LineStrip* strip : model.getComponentsInChildren<LineStrip>()) {
        if (!strip->isActiveAndEnabled())
            continue;
        // The run goes along the middle of the strip, from the midpoint of corners 0 and 3 to that
        // of corners 1 and 2. If either end cannot be projected, the strip is left out.
        const auto c = strip->worldCorners();
        engine::Vector2 a, b;
        if (painter.project((c[0] + c[3]) * 0.5f, a) && painter.project((c[1] + c[2]) * 0.5f, b))
            runs.emplace_back(a, b);
    }
    // White goes under all runs before any colour is drawn; done run by run, the casing of one
    // would cut across the colour of its neighbour at a bend. Widths 22 and 14 leave (22 - 14) / 2
    // = 4 of white on either side.
    for (const auto& [a, b] : runs)
        painter.drawScreenLine(a, b, 22, kRouteCasing);
    for (const auto& [a, b] : runs)
        painter.drawScreenLine(a, b, 14, theme::kPrimary);
    PlayerControll* marker = floorMarker(model);
    // Without a marker the pins are skipped too, the chosen place's included.
    if (marker == nullptr)
        return;
    auto pin = [&painter](engine::Transform* tf, Color color) {
        engine::Vector2 s;
        if (tf == nullptr || !tf->gameObject().activeInHierarchy() || !painter.project(tf->position(), s))
            return;
        // A pin standing on its point: a pointer below a round head with a white ring.
        const engine::Vector2 head{s.x, s.y - 34};
        // Screen y grows downwards, so the head's centre is 34 above the point. The pointer's
        // upper corners lie about 14 from that centre, inside the radius of 20, so the disc drawn
        // next hides the joint.
        painter.fillScreenTriangles({{s.x, s.y}, {s.x - 12, head.y + 8}, {s.x + 12, head.y + 8}}, color);
        painter.fillDisc(head, 20, color);
        painter.fillDisc(head, 8, toolkit::colors::white);
    };
    pin(marker->mTfStart.get(), theme::kSuccess);
    pin(marker->mTfEnd.get(), theme::kDanger);
    if (PostionCompare* compare = floorCompare(model)) {
        if (engine::Transform* chosen = compare->transform().find("ChoosePin"))
            pin(chosen, theme::kPrimary);
    }
}

void MapPainter::paintMarker(render::WorldPainter& painter, engine::GameObject& model) {
    PlayerControll* marker = floorMarker(model);
    engine::Vector2 s;
    // floorTemplate hides the arrow on a new model, so no disc appears until something shows it.
    if (marker == nullptr || !marker->arrowShown() || !painter.project(marker->transform().position(), s))
        return;
    // The heading arrow is the label over the marker (TitleNameMgr's ItemArrow), white on the disc.
    painter.fillDisc(s, 40, kHalo);
    // Radius 21 under radius 17 leaves a white ring 4 wide, inside the translucent halo of 40.
    painter.fillDisc(s, 21, toolkit::colors::white);
    painter.fillDisc(s, 17, theme::kPrimary);
}

}  // namespace scene
