/*
 * Walks the canvas trees depth first, passing down alpha, touch flags and clip as it goes.
 * forEachCanvasObject picks and orders the canvases, and visitTree narrows the inherited state at
 * each object before calling the visitor.
 */
#include "toolkit/CanvasWalk.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/UiRegistry.h"

namespace toolkit {

ClipRect ClipRect::intersect(const ClipRect& o) const {
    // Rectangles that don't overlap give a minimum above the maximum, which empty() reports: 0 to
    // 10 with 20 to 30 becomes 20 to 10.
    return {std::max(minX, o.minX), std::max(minY, o.minY), std::min(maxX, o.maxX), std::min(maxY, o.maxY)};
}

bool rectContains(const engine::RectTransform& rect, engine::Vector2 canvasPoint) {
    const engine::Vector3 local = rect.inverseTransformPoint({canvasPoint.x, canvasPoint.y, 0});
    return rect.rect().contains(local.xy());
}

namespace {

void visitTree(engine::GameObject& object, CanvasVisit parent, const UiRegistry& reg,
               const std::function<bool(const CanvasVisit&)>& visit) {
    if (!object.activeSelf() || object.destroyPending()) {
        return;
    }
    // Working on a copy keeps one child's changes away from its siblings.
    CanvasVisit here = parent;
    here.object = &object;
    if (auto* group = !reg.groups.empty() && reg.groups.count(&object) != 0 ? object.getComponent<CanvasGroup>()
                                                                          : nullptr) {
        here.alpha *= group->alpha;
        // Flags combine with "and", so a nested group can't turn back on what an outer one turned
        // off.
        here.blocksRaycasts = here.blocksRaycasts && group->blocksRaycasts;
        here.interactable = here.interactable && group->interactable;
    }
    // The visitor sees the clip before this object's own mask is applied; that mask limits the
    // children alone.
    if (!visit(here)) {
        return;
    }
    if (!reg.masks.empty() && reg.masks.count(&object) != 0) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(&object.transform())) {
            engine::Vector3 corners[4];
            rt->worldCorners(corners);
            // Starts inside out so that the first corner sets all four sides. A rotated mask clips
            // to its upright bounding box.
            ClipRect own{1e9f, 1e9f, -1e9f, -1e9f};
            for (const auto& c : corners) {
                own.minX = std::min(own.minX, c.x);
                own.minY = std::min(own.minY, c.y);
                own.maxX = std::max(own.maxX, c.x);
                own.maxY = std::max(own.maxY, c.y);
            }
            here.clip = here.clip.intersect(own);
        }
    }
    // Children may be added while visiting (a handler reacting): walk a snapshot.
    std::vector<engine::GameObject*> children;
    children.reserve(object.children().size());
    for (const auto& child : object.children()) {
        children.push_back(child.get());
    }
    for (engine::GameObject* child : children) {
        visitTree(*child, here, reg, visit);
    }
}

}  // namespace

void forEachCanvasObject(const engine::Scene& scene, const std::function<bool(const CanvasVisit&)>& visit) {
    std::vector<std::pair<int, engine::GameObject*>> canvases;
    for (const auto& root : scene.roots()) {
        // Only scene roots are examined; a disabled canvas drops its whole tree.
        if (auto* canvas = root->getComponent<Canvas>(); canvas != nullptr && canvas->enabled()) {
            canvases.emplace_back(canvas->sortingOrder, root.get());
        }
    }
    const UiRegistry& reg = UiRegistry::of(scene);
    // Stable, so canvases with equal sortingOrder keep the order of the scene's roots.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : canvases) {
        visitTree(*root, CanvasVisit{}, reg, visit);
    }
}

}  // namespace toolkit
