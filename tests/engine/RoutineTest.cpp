/*
 * Drives coroutine routines through hand-made scene ticks and checks when each wait ends, how a
 * nested routine hands control back to its caller, and what stops a routine: explicit stops,
 * deactivation, destruction or a thrown error. The routines are member coroutines of small test
 * components. Calling one makes it, startRoutine runs it as far as its first wait, and scene ticks
 * carry it on from there. Results leave the routines through journals, counters and output
 * pointers, so a test can still read them after a routine has been stopped part way.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "platform/Log.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Hosts routines and records phases, so tests can see where each resume falls in the frame.
class Host : public Component {
public:
    Journal own;
    // Starts at the host's own journal, so a host made without the fixture can record too. The
    // fixture points it at a journal that lives longer.
    Journal* journal = &own;
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }

    // Writes the frame number only after the wait, so a caller that presets the target to -1 can
    // tell a routine still waiting from one that resumed.
    Routine waitSeconds(double s, int* resumedFrame) {
        co_await WaitForSeconds{s};
        *resumedFrame = static_cast<int>(scene().time().frameCount);
    }
    Routine phases() {
        journal->push_back("start");
        co_await NextFrame{};
        journal->push_back("next");
        co_await EndOfFrame{};
        journal->push_back("end");
        co_await NextFrame{};
        journal->push_back("done");
    }
    // Counts before it waits, so the count is 1 as soon as the routine starts and grows by one per
    // resume. The loop has no end of its own; it stops only from outside.
    Routine counter(int* count) {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine waitFlag(const bool* flag, int* resumedFrame) {
        // Captures the pointer rather than the flag's value, so a check in a later frame sees what
        // the test has written since. The lambda is a local of the coroutine and so lives across
        // the wait.
        auto isSet = [flag] { return *flag; };
        co_await WaitUntil{isSet};
        *resumedFrame = static_cast<int>(scene().time().frameCount);
    }
    Routine inner(Journal* j) {
        j->push_back("inner start");
        co_await NextFrame{};
        j->push_back("inner end");
    }
    Routine outer(Journal* j) {
        j->push_back("outer start");
        // Awaiting runs the inner routine as far as its own first wait. This one goes on only when
        // the inner one has finished, not at the inner one's first suspension.
        co_await inner(j);
        j->push_back("outer resumed");
        co_await inner(j);
        j->push_back("outer end");
    }
    Routine failing() {
        // Waiting first makes the throw happen inside a later tick, not inside startRoutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

struct RoutineTest : ::testing::Test {
    Journal journal;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Host* host = nullptr;
    void SetUp() override {
        host = scene.createObject("host")->addComponent<Host>();
        host->journal = &journal;
    }
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenAtItsPhases) {
    host->startRoutine(host->phases());
    EXPECT_EQ(journal, (Journal{"start"}));
    journal.clear();
    // This one tick crosses two waits: NextFrame ends between Update and LateUpdate, and
    // EndOfFrame ends after LateUpdate.
    scene.tick(0.1);
    EXPECT_EQ(journal, (Journal{"Update", "next", "LateUpdate", "end"}));
    journal.clear();
    scene.tick(0.1);
    EXPECT_EQ(journal, (Journal{"Update", "done", "LateUpdate"}));
    // A routine that ran to its end must leave the scene's list, or finished routines would pile
    // up.
    EXPECT_EQ(scene.routines().size(), 0u);
}

TEST_F(RoutineTest, WaitForSecondsResumesAtTheFirstFrameReachingTheTime) {
    struct Case {
        double wait, dt;
        int frame;
    };
    // Sums of 0.1 are not exact in binary; the wait must still end on the frame that reaches it.
    for (Case c : {Case{0.3, 0.1, 3}, Case{1.0, 0.1, 10}, Case{0.25, 0.1, 3}, Case{0.0, 0.1, 1},
                   Case{0.02, 0.02, 1}}) {
        // A new scene per case starts the frame count afresh, so the expected frame is also the
        // number of ticks.
        Scene s;
        auto* h = s.createObject("h")->addComponent<Host>();
        int resumed = -1;
        h->startRoutine(h->waitSeconds(c.wait, &resumed));
        // The bound of 20 ticks makes a wait that does not end fail with -1 instead of hanging the
        // test.
        for (int i = 0; i < 20 && resumed < 0; ++i) {
            s.tick(c.dt);
        }
        EXPECT_EQ(resumed, c.frame) << "wait " << c.wait << " dt " << c.dt;
    }
}

TEST_F(RoutineTest, WaitUntilChecksOncePerLaterFrame) {
    bool flag = true;  // already true: still resumes only in the next frame
    int resumed = -1;
    host->startRoutine(host->waitFlag(&flag, &resumed));
    EXPECT_EQ(resumed, -1);
    scene.tick(0.1);
    EXPECT_EQ(resumed, 1);

    flag = false;
    resumed = -1;
    // The scene has already ticked once. The flag is false in frames 2 and 3 and is set before
    // frame 4, so the routine resumes in frame 4.
    host->startRoutine(host->waitFlag(&flag, &resumed));
    scene.tick(0.1);
    scene.tick(0.1);
    EXPECT_EQ(resumed, -1);
    flag = true;
    scene.tick(0.1);
    EXPECT_EQ(resumed, 4);
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerWhenItEnds) {
    host->startRoutine(host->outer(&journal));
    EXPECT_EQ(journal, (Journal{"outer start", "inner start"}));
    journal.clear();
    // The end of the inner routine, the caller's resume and the start of the second inner routine
    // all fall in one routine phase. Handing control back costs no extra frame.
    scene.tick(0.1);
    EXPECT_EQ(journal, (Journal{"Update", "inner end", "outer resumed", "inner start", "LateUpdate"}));
    journal.clear();
    scene.tick(0.1);
    EXPECT_EQ(journal, (Journal{"Update", "inner end", "outer end", "LateUpdate"}));
}

TEST_F(RoutineTest, StopOneStopAllAndDeactivation) {
    int a = 0, b = 0;
    RoutineHandle ha = host->startRoutine(host->counter(&a));
    host->startRoutine(host->counter(&b));
    EXPECT_TRUE(host->isRunning(ha));
    // Both counters stand at 1 from their start, so this tick brings them to 2. After the stop of
    // the first, the next tick moves only b, to 3.
    scene.tick(0.1);
    EXPECT_EQ(a, 2);
    host->stopRoutine(ha);
    EXPECT_FALSE(host->isRunning(ha));
    scene.tick(0.1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->stopAllRoutines();
    scene.tick(0.1);
    EXPECT_EQ(b, 3);

    int c = 0;
    RoutineHandle hc = host->startRoutine(host->counter(&c));
    host->setEnabled(false);  // disabling the component alone keeps its routines
    scene.tick(0.1);
    EXPECT_EQ(c, 2);
    host->gameObject().setActive(false);
    EXPECT_FALSE(host->isRunning(hc));
    host->gameObject().setActive(true);
    scene.tick(0.1);
    EXPECT_EQ(c, 2);  // not resumed by reactivation
}

TEST_F(RoutineTest, ParentDeactivationAndDestroyStopRoutines) {
    GameObject* parent = scene.createObject("parent");
    auto* h = scene.createObject("child", &parent->transform())->addComponent<Host>();
    h->journal = &journal;
    int n = 0;
    h->startRoutine(h->counter(&n));
    // The child itself stays marked active; it is inactive through its parent, and that must be
    // enough. The count of 1 comes from the start, before the deactivation.
    parent->setActive(false);
    scene.tick(0.1);
    EXPECT_EQ(n, 1);

    int m = 0;
    host->startRoutine(host->counter(&m));
    host->gameObject().destroy();
    scene.tick(0.1);  // still runs in the frame of the destroy
    EXPECT_EQ(m, 2);
    scene.tick(0.1);
    EXPECT_EQ(m, 2);
    // Covers both routines, the child's and the host's: a stopped routine must be removed and not
    // merely skipped.
    EXPECT_EQ(scene.routines().size(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    platform::LogCapture log;
    host->gameObject().setActive(false);
    int n = 0;
    // The call to counter makes the coroutine without running its body. That is why a refused
    // start leaves the count at 0 and gives an empty handle.
    RoutineHandle h = host->startRoutine(host->counter(&n));
    EXPECT_FALSE(h);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(log.contains("inactive"));
}

TEST_F(RoutineTest, ErrorInsideARoutineIsLoggedAndEndsIt) {
    platform::LogCapture log;
    RoutineHandle h = host->startRoutine(host->failing());
    // The error must not escape from tick, or the test would end here.
    scene.tick(0.1);
    EXPECT_FALSE(host->isRunning(h));
    EXPECT_TRUE(log.contains("boom"));
}

// A routine that stops itself through its own object's deactivation keeps running to its next wait.
class SelfStopper : public Component {
public:
    int after = 0;
    Routine run() {
        co_await NextFrame{};
        gameObject().setActive(false);
        // A running coroutine cannot be cut off in the middle of its body, so this line is still
        // reached after the deactivation. The stop takes effect at the wait below, and the second
        // increment must not happen.
        ++after;
        co_await NextFrame{};
        ++after;
    }
};

TEST_F(RoutineTest, StopFromInsideTheRoutineIsSafe) {
    auto* s = scene.createObject("s")->addComponent<SelfStopper>();
    s->startRoutine(s->run());
    scene.tick(0.1);
    scene.tick(0.1);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(scene.routines().size(), 0u);
}

// Starting routines from a routine and from Update in the same frame does not run them twice.
class Chain : public Component {
public:
    int runs = 0;
    Routine child() {
        ++runs;
        co_await NextFrame{};
        ++runs;
    }
    Routine parent() {
        co_await NextFrame{};
        // Runs the child up to its first wait at once, while the scene is still resuming routines.
        // The list being worked through can therefore grow during the pass.
        startRoutine(child());
    }
};

TEST_F(RoutineTest, RoutineStartedDuringTheRoutinePhaseWaitsForTheNextFrame) {
    auto* c = scene.createObject("c")->addComponent<Chain>();
    c->startRoutine(c->parent());
    scene.tick(0.1);
    // One run comes from the start inside the parent. A count of 2 here would mean the new routine
    // was also resumed in the phase that started it.
    EXPECT_EQ(c->runs, 1);
    scene.tick(0.1);
    EXPECT_EQ(c->runs, 2);
}

}  // namespace

namespace {

// Two components on one object, each with a counting routine.
class Counter : public Component {
public:
    int count = 0;
    Routine run() {
        for (;;) {
            ++count;
            co_await NextFrame{};
        }
    }
};

TEST(RoutineStop, DestroyingOneComponentStopsOnlyItsRoutines) {
    Scene scene;
    GameObject* g = scene.createObject("g");
    auto* a = g->addComponent<Counter>();
    auto* b = g->addComponent<Counter>();
    a->startRoutine(a->run());
    b->startRoutine(b->run());
    // The handle turns false once the component is gone, whereas the raw pointer b must not be
    // used after that.
    Handle<Counter> hb = b;
    b->destroy();
    scene.tick(0.1);  // still runs in the frame of the destroy
    scene.tick(0.1);
    scene.tick(0.1);
    // One from the start plus three ticks. The neighbour on the same object must not lose a frame
    // when b goes.
    EXPECT_EQ(a->count, 4);
    EXPECT_FALSE(hb);
    EXPECT_EQ(scene.routines().size(), 1u);
}

// A routine that notes when it gets past its one wait.
class Waiter : public Component {
public:
    bool passed = false;
    Routine endOfFrame() {
        co_await EndOfFrame{};
        passed = true;
    }
    Routine seconds() {
        // Shorter than the 0.2 ticks used below, so the wait would be over in the first tick if
        // the routine were left alone.
        co_await WaitForSeconds{0.1};
        passed = true;
    }
    Routine until() {
        // The condition holds from the start, so only a stop can keep `passed` false.
        auto always = [] { return true; };
        co_await WaitUntil{always};
        passed = true;
    }
    Routine nextFrame() {
        co_await NextFrame{};
        passed = true;
    }
};

// Deactivates `target` in its Update, before the routine and end-of-frame phases.
class Deactivator : public Component {
public:
    GameObject* target = nullptr;
    void Update() override {
        if (target) {
            target->setActive(false);
            // Acts once. Otherwise the next Update would undo the test's reactivation of the same
            // object.
            target = nullptr;
        }
    }
};

TEST(RoutineStop, DeactivationDuringTheFrameStopsEveryKindOfWait) {
    struct Case {
        const char* name;
        Routine (Waiter::*routine)();
    };
    const Case cases[] = {{"end of frame", &Waiter::endOfFrame},
                          {"seconds", &Waiter::seconds},
                          {"until", &Waiter::until},
                          {"next frame", &Waiter::nextFrame}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject* parent = scene.createObject("parent");
        auto* w = scene.createObject("w", &parent->transform())->addComponent<Waiter>();
        auto* d = scene.createObject("d")->addComponent<Deactivator>();
        scene.tick(0.1);  // Start out of the way
        w->startRoutine((w->*c.routine)());
        d->target = parent;  // the parent: deactivation in the hierarchy, not of the object itself
        // Each kind of wait would end within this tick, but the deactivation in Update comes
        // before the resume. The second tick shows that the routine was stopped and not just
        // delayed.
        scene.tick(0.2);
        scene.tick(0.2);
        EXPECT_FALSE(w->passed);
        EXPECT_EQ(scene.routines().size(), 0u);

        // The same routine without the deactivation gets past its wait, so the check above can fail.
        parent->setActive(true);
        w->startRoutine((w->*c.routine)());
        scene.tick(0.2);
        EXPECT_TRUE(w->passed);
    }
}

}  // namespace
