/*
 * Drives coroutines through entries that each hold a stack of nested routines and one wait record.
 * Awaiting something writes that record or pushes a child; the frame and end-of-frame phases then
 * pick the entries that are due and hand them to run, which resumes until the routine waits,
 * fails, is stopped or ends. Finished entries stay in the list, and are erased only when depth_ is
 * back to zero, so loops over entries_ further up the call stack keep their indexes.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "platform/Log.h"

namespace engine {

namespace {
// Scene time can be a sum of many frame steps; allow for rounding when a wait is due.
constexpr double kTimeEpsilon = 1e-6;

detail::Wait& waitOf(Routine::Handle h) {
    return h.promise().entry->wait;
}
RoutineScheduler& schedulerOf(Routine::Handle h) {
    return *h.promise().entry->scheduler;
}
}  // namespace

// Only records the child as the new top; nothing is resumed here. Control returns to run, which
// sees that top has changed and loops. Sharing the entry lets a wait inside the child suspend the
// whole stack.
bool Routine::Awaiter::await_suspend(Handle parent) {
    detail::RoutineEntry* e = parent.promise().entry;
    child.promise().entry = e;
    e->callers.push_back(parent);
    e->top = child;
    return true;  // the scheduler starts the new top at once
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    const auto& s = schedulerOf(h);
    // At scene time 2.0, a wait of 0.5 is due at 2.5. The frame number keeps even a wait of zero
    // from ending in the same frame.
    waitOf(h) = {detail::Wait::Kind::Seconds, s.frame(), s.time() + seconds, {}};
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler& s = schedulerOf(h);
    waitOf(h) = {detail::Wait::Kind::EndOfFrame, s.frame(), 0, {}};
    s.noteEndOfFrameWait();
}

void WaitUntil::await_suspend(Routine::Handle h) {
    waitOf(h) = {detail::Wait::Kind::Until, schedulerOf(h).frame(), 0, std::move(predicate)};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        // With the owner dropped first, finish does not touch its routine count, so the owner need
        // not outlive the scheduler.
        e->owner = nullptr;
        if (!e->finished) {
            finish(*e);
        }
    }
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    if (!routine) {
        return {};
    }
    auto entry = std::make_unique<detail::RoutineEntry>();
    detail::RoutineEntry& e = *entry;
    e.id = nextId_++;
    e.owner = owner;
    e.scheduler = this;
    Routine::Handle h = routine.release();
    h.promise().entry = &e;
    e.top = h;
    if (owner) {
        ++owner->routineCount_;
    }
    // Stored before the first step, since that step may start or stop routines itself. The entry
    // lives behind a unique_ptr, so e stays valid when entries_ grows.
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    // The routine runs up to its first wait inside this call. It may even end here and be erased
    // by compact, which is why the handle was built beforehand.
    run(e);
    if (depth_ == 0) {
        compact();
    }
    return handle;
}

void RoutineScheduler::run(detail::RoutineEntry& e) {
    e.running = true;
    ++depth_;
    for (;;) {
        Routine::Handle h = e.top;
        h.resume();
        // An error in a nested routine is not passed to the one awaiting it: it is logged and the
        // whole stack ends.
        if (h.promise().error) {
            std::exception_ptr error = h.promise().error;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                platform::Log::error(std::string("routine stopped by an error: ") + ex.what());
            } catch (...) {
                platform::Log::error("routine stopped by an error of unknown type");
            }
            e.stopRequested = true;
            break;
        }
        // A stop asked for during the step takes effect here, before a new child starts or a
        // caller continues.
        if (e.stopRequested) {
            break;
        }
        if (e.top != h) {
            continue;  // a nested routine was pushed: run it now
        }
        if (!h.done()) {
            break;  // waiting
        }
        // A routine that has ended stays suspended at its final point, so its frame must be
        // destroyed by hand.
        h.destroy();
        if (e.callers.empty()) {
            e.top = {};
            break;
        }
        // The caller of the finished nested routine continues in the same step.
        e.top = e.callers.back();
        e.callers.pop_back();
    }
    --depth_;
    e.running = false;
    if (e.stopRequested || !e.top) {
        finish(e);
    }
}

// The finished flag is set and the handles are moved out before any frame is destroyed, because
// destructors of a routine's locals may call back into the scheduler and must not reach the same
// frames again.
void RoutineScheduler::finish(detail::RoutineEntry& e) {
    if (e.finished) {
        return;
    }
    e.finished = true;
    // Destroy the innermost first, as a call stack unwinds.
    Routine::Handle top = std::exchange(e.top, {});
    std::vector<Routine::Handle> callers = std::move(e.callers);
    e.callers.clear();
    e.wait.predicate = nullptr;
    if (top) {
        top.destroy();
    }
    for (auto it = callers.rbegin(); it != callers.rend(); ++it) {
        it->destroy();
    }
    if (e.owner && e.owner->routineCount_ > 0) {
        --e.owner->routineCount_;
    }
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id && !e->finished) {
            // A frame that is executing cannot be destroyed, so a routine that stops itself is
            // only marked and run ends it.
            if (e->running) {
                e->stopRequested = true;  // it ends at its next wait
            } else {
                finish(*e);
            }
            return;
        }
    }
}

void RoutineScheduler::stopAll(Component* owner) {
    if (!owner || owner->routineCount_ == 0) {
        return;
    }
    for (auto& e : entries_) {
        if (e->owner == owner && !e->finished) {
            if (e->running) {
                // It ends at its next wait, possibly after its owner is gone: let go of the owner now.
                e->stopRequested = true;
                --owner->routineCount_;
                e->owner = nullptr;
            } else {
                finish(*e);
            }
        }
    }
}

bool RoutineScheduler::isRunning(const RoutineHandle& handle) const {
    for (const auto& e : entries_) {
        if (e->id == handle.id) {
            return !e->finished && !e->stopRequested;
        }
    }
    return false;
}

size_t RoutineScheduler::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

bool RoutineScheduler::ready(const detail::Wait& w) const {
    if (w.frame >= frame_) {
        return false;  // never resumed twice in the frame it suspended in
    }
    switch (w.kind) {
        case detail::Wait::Kind::NextFrame:
            return true;
        case detail::Wait::Kind::Seconds:
            // Ten steps of 0.1 add up to slightly less than 1.0; without the tolerance a wait
            // until 1.0 would last a frame longer.
            return time_ + kTimeEpsilon >= w.until;
        case detail::Wait::Kind::Until:
            return !w.predicate || w.predicate();
        case detail::Wait::Kind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::stepFrame(uint64_t frame, double time) {
    setClock(frame, time);
    ++depth_;
    // Routines started during this phase have already had their first step, so they are left out.
    // The raised depth_ holds back compact, so the first n entries stay in place.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // Entries and coroutine frames live apart in memory: fetch ahead, entries first, then frames.
        if (i + 8 < n) {
            __builtin_prefetch(entries_[i + 8].get());
        }
        if (i + 4 < n) {
            if (void* frame = entries_[i + 4]->top.address()) {
                __builtin_prefetch(frame);
            }
        }
        detail::RoutineEntry& e = *entries_[i];
        if (e.finished || e.running || !e.top) {
            continue;
        }
        bool due = false;
        try {
            due = ready(e.wait);
        } catch (const std::exception& ex) {
            platform::Log::error(std::string("routine stopped by an error in its wait condition: ") +
                                 ex.what());
            finish(e);
            continue;
        }
        if (due) {
            run(e);
        }
    }
    --depth_;
    if (depth_ == 0) {
        compact();
    }
}

void RoutineScheduler::stepEndOfFrame() {
    if (!endOfFrameWaits_) {
        return;
    }
    endOfFrameWaits_ = false;  // routines that wait again now are seen in the next frame's phase
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineEntry& e = *entries_[i];
        if (e.finished || e.running || !e.top) {
            continue;
        }
        // No frame check, unlike in ready: a wait recorded earlier in this same frame is due now.
        // Each entry is visited once, so one that waits again is not resumed twice.
        if (e.wait.kind == detail::Wait::Kind::EndOfFrame) {
            run(e);
        }
    }
    --depth_;
    if (depth_ == 0) {
        compact();
    }
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
}

}  // namespace engine
