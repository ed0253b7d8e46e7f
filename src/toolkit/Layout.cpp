/*
 * Lays out a tree of rectangles one axis at a time, where axis 0 is x and 1 is y. Wishes are read
 * from below: sizesOf asks an object's group, which asks its children in turn. Rectangles are then
 * written from above: layoutAxis settles an object before its children, so a child's group divides
 * room that is already final for that pass. Nothing is cached, so each query walks the tree again.
 * Enabled controllers enlist in the scene's UiRegistry, and RebuildScene starts from the outermost
 * of them.
 */
#include "toolkit/Layout.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/Scene.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/UiRegistry.h"

namespace toolkit {

namespace {

// Gives null when the object has a plain transform. takesPart drops such children, which is why
// the loops over layoutChildren dereference the result without a check.
engine::RectTransform* rectOf(const engine::GameObject& o) {
    return dynamic_cast<engine::RectTransform*>(&o.transform());
}

// A disabled LayoutElement has no say, so its ignoreLayout does not exclude the child.
bool takesPart(const engine::GameObject& child) {
    if (!child.activeSelf() || child.destroyPending() || rectOf(child) == nullptr) {
        return false;
    }
    auto* le = child.getComponent<LayoutElement>();
    return le == nullptr || !le->enabled() || !le->ignoreLayout;
}

std::vector<engine::GameObject*> layoutChildren(const engine::GameObject& o) {
    std::vector<engine::GameObject*> out;
    for (const auto& c : o.children()) {
        if (takesPart(*c)) {
            out.push_back(c.get());
        }
    }
    return out;
}

float axisOf(engine::Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

struct Sizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Along the group's direction sizes add up, across it the largest child counts. A vertical group
// with children 20 and 30 high, spacing 5 and padding 4 above and below prefers 20 + 5 + 30 + 8 =
// 63. The flexible size stays 0, so a nested group grows only through a LayoutElement or its
// parent's force-expand flag.
Sizes groupSizes(const HorizontalOrVerticalLayoutGroup& g, const engine::GameObject& o, int axis) {
    const bool along = (axis == 1) == g.isVertical();
    const float pad = axis == 0 ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
    const bool control = axis == 0 ? g.childControlWidth : g.childControlHeight;
    Sizes s;
    const auto children = layoutChildren(o);
    for (size_t i = 0; i < children.size(); ++i) {
        const engine::GameObject& c = *children[i];
        // A child whose size the group does not control keeps its present rectangle, so that size
        // serves as both minimum and preferred.
        float pref =
            control ? LayoutUtility::GetPreferredSize(c, axis) : axisOf(rectOf(c)->rect().size(), axis);
        float mn = control ? LayoutUtility::GetMinSize(c, axis) : pref;
        if (along) {
            s.preferred += pref + (i > 0 ? g.spacing : 0);
            s.min += mn + (i > 0 ? g.spacing : 0);
        } else {
            s.preferred = std::max(s.preferred, pref);
            s.min = std::max(s.min, mn);
        }
    }
    s.preferred += pad;
    s.min += pad;
    return s;
}

// The grid's fixed column count, or as many cells as fit the object's width.
int gridColumns(const GridLayoutGroup& g, const engine::GameObject& o) {
    if (g.constraintCount > 0) {
        return g.constraintCount;
    }
    // One spacing is added because n cells have only n - 1 gaps. Without padding, width 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 columns; without the extra gap the division
    // would yield 2.
    const float avail = rectOf(o)->rect().width - g.padding.left - g.padding.right + g.spacing.x;
    // At least one column, even when the room is narrower than a cell, because callers divide by
    // this count.
    return std::max(1, static_cast<int>(avail / (g.cellSize.x + g.spacing.x)));
}

Sizes gridSizes(const GridLayoutGroup& g, const engine::GameObject& o, int axis) {
    const int n = static_cast<int>(layoutChildren(o).size());
    const int cols = gridColumns(g, o);
    // Rounds up so that a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    Sizes s;
    if (axis == 0) {
        // Fewer children than columns ask only for the cells they use. An empty grid still asks
        // for one cell of width, while its height is the padding alone.
        const int c = std::min(cols, std::max(n, 1));
        s.preferred = g.padding.left + g.padding.right + c * g.cellSize.x + (c - 1) * g.spacing.x;
    } else {
        s.preferred =
            g.padding.top + g.padding.bottom + rows * g.cellSize.y + std::max(0, rows - 1) * g.spacing.y;
    }
    s.min = s.preferred;
    return s;
}

// The first enabled source wins, so the order matters: an object with both a group and a
// background picture reports the group's size. Text and pictures leave the minimum at 0 and may
// therefore be squeezed.
Sizes ownSizes(const engine::GameObject& o, int axis) {
    if (auto* g = o.getComponent<HorizontalOrVerticalLayoutGroup>(); g != nullptr && g->enabled()) {
        return groupSizes(*g, o, axis);
    }
    if (auto* g = o.getComponent<GridLayoutGroup>(); g != nullptr && g->enabled()) {
        return gridSizes(*g, o, axis);
    }
    if (auto* t = o.getComponent<Text>(); t != nullptr && t->enabled()) {
        Sizes s;
        s.preferred = axis == 0 ? t->preferredWidth() : t->preferredHeight();
        return s;
    }
    if (auto* img = o.getComponent<Image>(); img != nullptr && img->enabled() && img->sprite != nullptr) {
        Sizes s;
        s.preferred = axisOf(img->sprite->rectSize, axis);
        return s;
    }
    return {};
}

// Each LayoutElement field overrides on its own; a negative one leaves the value found by
// ownSizes. Zero counts as set.
Sizes sizesOf(const engine::GameObject& o, int axis) {
    Sizes s = ownSizes(o, axis);
    if (auto* le = o.getComponent<LayoutElement>(); le != nullptr && le->enabled()) {
        const float mn = axis == 0 ? le->minWidth : le->minHeight;
        const float pref = axis == 0 ? le->preferredWidth : le->preferredHeight;
        const float flex = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (mn >= 0)
            s.min = mn;
        if (pref >= 0)
            s.preferred = pref;
        if (flex >= 0)
            s.flexible = flex;
    }
    // Keeps preferred from falling below min, also after overrides: min 50 with preferred 30
    // reports 50 for both.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// Puts a child's rectangle at `pos` (from the parent's top-left, growing right and down) with
// `size` along one axis, anchored to the parent's top-left corner.
void placeChild(engine::RectTransform& child, int axis, float pos, float size, bool setSize) {
    // Only the given axis changes in these copies; the other axis keeps its values for its own
    // pass.
    engine::Vector2 amin = child.anchorMin();
    engine::Vector2 amax = child.anchorMax();
    engine::Vector2 ap = child.anchoredPosition();
    if (axis == 0) {
        amin.x = amax.x = 0;
    } else {
        amin.y = amax.y = 1;
    }
    child.setAnchors(amin, amax);
    if (setSize) {
        // With both anchors at one point the size delta is the size itself, so the anchors have to
        // be set before this.
        engine::Vector2 sd = child.sizeDelta();
        (axis == 0 ? sd.x : sd.y) = size;
        child.setSizeDelta(sd);
    } else {
        // Read after the anchors were changed, because the rectangle can depend on them.
        size = axisOf(child.rect().size(), axis);
    }
    const engine::Vector2 pivot = child.pivot();
    if (axis == 0) {
        ap.x = pos + size * pivot.x;
    } else {
        // Pivot y counts from the bottom and anchored y grows upward, hence 1 - pivot.y and the
        // minus sign. With pos 10, size 40 and pivot 0.5 the result is -(10 + 20) = -30.
        ap.y = -(pos + size * (1 - pivot.y));
    }
    child.setAnchoredPosition(ap);
}

// Collects the children's sizes first, since sharing out spare room needs the totals, and then
// places them in child order.
void applyGroup(const HorizontalOrVerticalLayoutGroup& g, const engine::GameObject& o, int axis) {
    const auto children = layoutChildren(o);
    const engine::RectTransform::Rect r = rectOf(o)->rect();
    const bool along = (axis == 1) == g.isVertical();
    const float start = axis == 0 ? g.padding.left : g.padding.top;
    const float avail = (axis == 0 ? r.width : r.height) -
                        (axis == 0 ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom);
    const bool control = axis == 0 ? g.childControlWidth : g.childControlHeight;
    const bool expand = axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
    // The anchor value counts row by row, three to a row: 5 gives column 2, so 1.0 (right), and
    // row 1, so 0.5 (middle).
    const int a = static_cast<int>(g.childAlignment);
    const float align = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;  // 0 = left/top, 1 = right/bottom

    std::vector<Sizes> sizes;
    for (auto* c : children) {
        Sizes s = sizesOf(*c, axis);
        if (!control) {
            s.preferred = s.min = axisOf(rectOf(*c)->rect().size(), axis);
        }
        // Force expand gives a child a share of at least 1; a larger flexible size from its
        // LayoutElement is kept.
        if (expand) {
            s.flexible = std::max(s.flexible, 1.0f);
        }
        sizes.push_back(s);
    }
    if (along) {
        float total = 0;
        float flexTotal = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            total += sizes[i].preferred + (i > 0 ? g.spacing : 0);
            flexTotal += sizes[i].flexible;
        }
        // Never negative: when the children want more than the room, they keep their preferred
        // sizes and run past the end.
        const float extra = std::max(0.0f, avail - total);
        float pos = start;
        // Without control the children cannot grow, so alignment uses the spare room even when
        // their flexible total is above 0.
        if (flexTotal <= 0 || !control) {
            pos += extra * align;  // leftover room goes where the alignment says
        }
        for (size_t i = 0; i < children.size(); ++i) {
            float size = sizes[i].preferred;
            if (control && flexTotal > 0) {
                // Spare room is split by flexible share. With room 300, no spacing, preferred
                // sizes 50 and 100 and shares 1 and 2, the extra 150 gives sizes 100 and 200.
                size += extra * sizes[i].flexible / flexTotal;
            }
            placeChild(*rectOf(*children[i]), axis, pos, size, control);
            pos += (control ? size : axisOf(rectOf(*children[i])->rect().size(), axis)) + g.spacing;
        }
    } else {
        for (size_t i = 0; i < children.size(); ++i) {
            // Across the group a child fills the room when flexible, else takes its preferred size
            // but no more than the room (never less than its minimum).
            const Sizes& s = sizes[i];
            const float size =
                s.flexible > 0 ? std::max(s.min, avail) : std::max(s.min, std::min(avail, s.preferred));
            // Alignment needs the size the child will really have, and placeChild ignores `size`
            // when control is off.
            const float own = control ? size : axisOf(rectOf(*children[i])->rect().size(), axis);
            // With room 200, a child of 80 and centre alignment the offset is 120 * 0.5 = 60. A
            // child larger than the room gets a negative offset and sticks out on both sides when
            // centred.
            placeChild(*rectOf(*children[i]), axis, start + (avail - own) * align, size, control);
        }
    }
}

// Children get the cell size whatever they ask for. In the y pass the column count comes from the
// width settled by the x pass, so running y first would wrap rows by an outdated width. With 3
// columns, child 4 lands in column 1, row 1.
void applyGrid(const GridLayoutGroup& g, const engine::GameObject& o, int axis) {
    const auto children = layoutChildren(o);
    const int cols = gridColumns(g, o);
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        if (axis == 0) {
            placeChild(*rectOf(*children[i]), 0, g.padding.left + col * (g.cellSize.x + g.spacing.x),
                       g.cellSize.x, true);
        } else {
            placeChild(*rectOf(*children[i]), 1, g.padding.top + row * (g.cellSize.y + g.spacing.y),
                       g.cellSize.y, true);
        }
    }
}

// An inactive object, or one without a RectTransform, ends the walk for everything below it.
void layoutAxis(engine::GameObject& o, int axis) {
    if (!o.activeSelf() || o.destroyPending()) {
        return;
    }
    auto* rt = rectOf(o);
    if (rt == nullptr) {
        return;
    }
    // A fitter sizes its own object first (its content's wishes are known from below).
    if (auto* f = o.getComponent<ContentSizeFitter>(); f != nullptr && f->enabled()) {
        const auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained) {
            const Sizes s = sizesOf(o, axis);
            rt->setSizeWithCurrentAnchors(axis,
                                          mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred);
        }
    }
    if (auto* g = o.getComponent<HorizontalOrVerticalLayoutGroup>(); g != nullptr && g->enabled()) {
        // Reads this object's own rectangle, so it has to come after the fitter and before the
        // children are visited.
        applyGroup(*g, o, axis);
    } else if (auto* grid = o.getComponent<GridLayoutGroup>(); grid != nullptr && grid->enabled()) {
        applyGrid(*grid, o, axis);
    }
    // Takes in children that the group skipped through ignoreLayout too, since their own subtrees
    // may hold groups or fitters.
    std::vector<engine::GameObject*> children;
    for (const auto& c : o.children()) {
        children.push_back(c.get());
    }
    for (auto* c : children) {
        layoutAxis(*c, axis);
    }
}

}  // namespace

namespace LayoutUtility {
float GetMinSize(const engine::GameObject& object, int axis) {
    return sizesOf(object, axis).min;
}
float GetPreferredSize(const engine::GameObject& object, int axis) {
    return sizesOf(object, axis).preferred;
}
float GetFlexibleSize(const engine::GameObject& object, int axis) {
    return sizesOf(object, axis).flexible;
}
}  // namespace LayoutUtility

// Nothing above the root is touched, and the root's own size changes only if it carries a fitter.
void LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform& root) {
    layoutAxis(root.gameObject(), 0);
    layoutAxis(root.gameObject(), 1);
}

void LayoutController::OnEnable() {
    UiRegistry::of(scene()).layouts.push_back(this);
}

void LayoutController::OnDisable() {
    // The list holds raw pointers that RebuildScene dereferences, so a controller must leave it
    // when disabled.
    auto& list = UiRegistry::of(scene()).layouts;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LayoutRebuilder::RebuildScene(const engine::Scene& scene) {
    const auto& controllers = UiRegistry::of(scene).layouts;
    if (controllers.empty()) {
        return;
    }
    // Lay out from the outermost objects that hold a controller; each pass covers its subtree.
    std::unordered_set<const engine::GameObject*> holders;
    // The set merges a group and a fitter on the same object into one holder, so the object is
    // laid out once.
    for (const engine::Component* c : controllers) {
        holders.insert(&c->gameObject());
    }
    std::vector<engine::GameObject*> roots;
    for (const engine::GameObject* h : holders) {
        bool nested = false;
        // A holder anywhere above already covers this one in its own walk; starting here as well
        // would repeat the work.
        for (const engine::GameObject* p = h->parent(); p != nullptr && !nested; p = p->parent()) {
            nested = holders.count(p) != 0;
        }
        if (!nested) {
            roots.push_back(const_cast<engine::GameObject*>(h));
        }
    }
    // No root lies inside another, so the set's arbitrary order does not affect the result.
    for (engine::GameObject* root : roots) {
        if (auto* rt = rectOf(*root)) {
            ForceRebuildLayoutImmediate(*rt);
        }
    }
}

}  // namespace toolkit
