/*
 * Shows a figure at the start of a numbered path and walks it from point to point with one tween a
 * leg. Hide must run first: it reads the paths from the scene, and until then Show and Move find
 * no path. Show and Hide stop a running walk before they change anything.
 */
#include "mapview/TemporaryUI.h"

void TemporaryUI::Hide() {
    walk_.kill();
    paths_.clear();
    for (const auto& parent : mTfAc) {
        std::vector<engine::Handle<engine::Transform>> points;
        if (parent)
            for (int i = 0; i < parent->childCount(); ++i)
                points.emplace_back(parent->child(i));
        // Pushed for a missing parent too, as an empty path, so later paths keep their numbers.
        paths_.push_back(std::move(points));
    }
    if (user)
        user->setActive(false);
    for (const auto& o : mlistObj)
        if (o)
            o->setActive(false);
}

const std::vector<engine::Handle<engine::Transform>>* TemporaryUI::path(int idx) const {
    if (idx < 1 || idx > static_cast<int>(paths_.size()))
        return nullptr;
    return &paths_[static_cast<size_t>(idx - 1)];
}

void TemporaryUI::Show(int idx) {
    walk_.kill();
    const auto* points = path(idx);
    if (points == nullptr || points->empty() || !points->front() || !user)
        return;
    engine::Transform& first = *points->front();
    user->transform().setPosition(first.position());
    user->transform().setRotation(first.rotation());
    user->setActive(true);
    for (size_t k = 0; k < mlistObj.size(); ++k)
        if (mlistObj[k])
            mlistObj[k]->setActive(static_cast<int>(k) == idx - 1);
}

void TemporaryUI::Move(int idx) {
    Show(idx);
    walkTo(idx, 1);
}

// The first leg aims at point 1 because Show has put the figure on point 0. Completion starts the
// next leg, until the index passes the last point.
void TemporaryUI::walkTo(int idx, size_t point) {
    const auto* points = path(idx);
    if (points == nullptr || point >= points->size() || !user)
        return;
    engine::Transform* target = (*points)[point].get();
    if (target == nullptr)
        return;
    const float distance = engine::Vector3::distance(user->transform().position(), target->position());
    // 90 units at speed 45 take 2 s; a speed of 0 or less gives 0 s.
    const float seconds = speed > 0 ? distance / speed : 0;
    engine::Handle<TemporaryUI> self = this;
    engine::Handle<engine::Transform> reached = target;
    walk_ = engine::move(user->transform(), target->position(), seconds)
                .setEase(engine::Ease::Linear)
                .onComplete([self, reached, idx, point] {
                    if (!self || !reached || !self->user)
                        return;
                    self->user->transform().setRotation(reached->rotation());
                    self->walkTo(idx, point + 1);
                });
}
