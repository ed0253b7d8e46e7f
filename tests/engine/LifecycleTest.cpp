/*
 * Drives the engine's frame loop through small components that record which hooks reach them, then
 * compares the records with the expected order. Tests build objects, call tick with a chosen time
 * step and read a journal or a counter. The expectations fix the frame order: Start, fixed steps,
 * Update, LateUpdate, rendering, and last the deferred destruction with OnDisable and OnDestroy.
 * Because tick lengths accumulate towards fixed steps of 0.02 s, many tests use short ticks such
 * as 0.005 to keep FixedUpdate out of the journal.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "platform/Log.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Keeps the entries that end in the given hook name, in their order. The match is a plain suffix
// match, so "Update" would also pick up "a.LateUpdate" and "a.FixedUpdate"; pass the longer names,
// or put a dot in front.
Journal only(const Journal& j, const std::string& hook) {
    Journal out;
    for (const auto& e : j) {
        // The length test must come first: the sizes are unsigned, so the subtraction would wrap
        // for an entry shorter than the hook and compare would throw out_of_range.
        if (e.size() >= hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty journal and a scene
// of its own. Members are destroyed in reverse order of declaration, which is why the scene has to
// come second.
struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the scene, whose teardown still writes to it
    Scene scene;
};

TEST_F(LifecycleTest, HooksFireInOrderOverFrames) {
    GameObject* a = scene.createObject("a");
    a->addComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));  // at once on an active object

    journal.clear();
    scene.tick(0.02);  // exactly one fixed step
    EXPECT_EQ(journal, (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    journal.clear();
    // The request alone writes nothing. The next tick still gives the object its Update and
    // LateUpdate, and takes it down after them.
    a->destroy();
    EXPECT_TRUE(journal.empty());  // deferred
    scene.tick(0.01);              // no fixed step in 0.01 s
    EXPECT_EQ(journal, (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedTime) {
    GameObject* a = scene.createObject("a");
    a->addComponent<Recorder>(&journal);
    // The cases share one scene and its left-over time, so their order matters. The last asks for
    // 10 / 0.02 = 500 steps but expects 10, which pins an upper limit on the fixed steps in one
    // tick.
    struct Case {
        double dt;
        size_t fixedSteps;
    };
    // 0.01 + 0.01 reaches one step; 0.05 gives two and carries 0.01; 0.01 then completes a third.
    for (Case c : {Case{0.01, 0}, Case{0.01, 1}, Case{0.05, 2}, Case{0.01, 1}, Case{10.0, 10}}) {
        // Cleared for each case, so that the count covers this tick alone.
        journal.clear();
        scene.tick(c.dt);
        EXPECT_EQ(only(journal, "FixedUpdate").size(), c.fixedSteps) << "dt " << c.dt;
    }
}

// Switching off a parent reaches the child through the hierarchy and leaves the child's own flag
// as it was. That is why one call on the parent brings both back.
TEST_F(LifecycleTest, DeactivationStopsHooksForTheWholeSubtree) {
    GameObject* parent = scene.createObject("p");
    GameObject* child = scene.createObject("c", &parent->transform());
    parent->addComponent<Recorder>(&journal);
    child->addComponent<Recorder>(&journal);
    // Lets both recorders get their Start before the part under test; 0.005 s is too short for a
    // fixed step.
    scene.tick(0.005);

    journal.clear();
    // The hooks run inside setActive itself, parent before child, with no tick needed.
    parent->setActive(false);
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    journal.clear();
    scene.tick(0.005);
    EXPECT_TRUE(journal.empty());

    parent->setActive(true);
    EXPECT_EQ(journal, (Journal{"p.OnEnable", "c.OnEnable"}));  // Awake only once
}

// A component added to an inactive object waits for its Awake until the object is first switched
// on, and then gets Awake and OnEnable inside setActive.
TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* a = scene.createObject("a");
    a->setActive(false);
    a->addComponent<Recorder>(&journal);
    scene.tick(0.005);
    EXPECT_TRUE(journal.empty());
    a->setActive(true);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
    journal.clear();
    a->destroy();
    scene.tick(0.005);
    // The destroy request came before the component had its Start, yet the frame still delivers
    // Start and both updates ahead of the teardown hooks.
    EXPECT_EQ(journal, (Journal{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// OnDisable and OnDestroy are held back from a component that never had its Awake, so teardown
// code may rely on what Awake set up.
TEST_F(LifecycleTest, NeverAwokenComponentGetsNoDestroyHook) {
    GameObject* a = scene.createObject("a");
    a->setActive(false);
    a->addComponent<Recorder>(&journal);
    a->destroy();
    scene.tick(0.005);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene.find("a"), nullptr);
    // The plain find could miss the object just for being inactive; this lookup shows that it is
    // really gone.
    EXPECT_EQ(scene.findIncludingInactive("a"), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateButKeepsObject) {
    GameObject* a = scene.createObject("a");
    auto* r = a->addComponent<Recorder>(&journal);
    r->setEnabled(false);
    // Drops what adding and disabling the component wrote, so that only the ticks are judged.
    journal.clear();
    scene.tick(0.005);
    EXPECT_TRUE(journal.empty());  // not even Start until enabled
    r->setEnabled(true);
    scene.tick(0.005);
    // OnEnable comes from setEnabled, the rest from the tick. Awake is missing because it already
    // ran when the component was added.
    EXPECT_EQ(journal, (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// Handles stay valid through the frame in which their target is destroyed and turn to none at its
// end. Destroying a must also clear the handles to its child b and to the component on b, which
// nobody destroyed directly.
TEST_F(LifecycleTest, HandlesReadAsNoneOnlyAfterTheEndOfTheFrame) {
    GameObject* a = scene.createObject("a");
    GameObject* b = scene.createObject("b", &a->transform());
    auto* r = b->addComponent<Recorder>(&journal);
    Handle<GameObject> ha = a;
    Handle<GameObject> hb = b;
    Handle<Recorder> hr = r;
    Handle<Component> hc = hr;  // converts to a base handle
    a->destroy();
    EXPECT_TRUE(ha && hb && hr);  // still alive until the frame ends
    // Code that must not pick up a dying object has to ask this, since the handle still reads as
    // alive.
    EXPECT_TRUE(a->destroyPending());
    scene.tick(0.005);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hr.get(), nullptr);
    EXPECT_TRUE(hr == nullptr);
}

// Destroying a component hides it from getComponent at once, while its OnDestroy waits for the
// tick. The object itself stays in the scene.
TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* a = scene.createObject("a");
    auto* r = a->addComponent<Recorder>(&journal);
    Handle<Recorder> hr = r;
    r->destroy();
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);  // gone for lookups at once
    scene.tick(0.005);
    EXPECT_FALSE(hr);
    EXPECT_NE(scene.find("a"), nullptr);
    // Filtered because the journal also holds the hooks from adding the component and from the
    // tick.
    EXPECT_EQ(only(journal, "OnDestroy"), (Journal{"a.OnDestroy"}));
}

// Creates an object in the first Update and destroys one in the second.
class Spawner : public Component {
public:
    // Must be set before the first Update, because the spawned recorder takes over this pointer.
    Journal* journal = nullptr;
    int frames = 0;
    // A plain pointer is enough here: the object lives until the end of the second frame, and the
    // spawner does not read it after that.
    GameObject* spawned = nullptr;
    void Update() override {
        ++frames;
        if (frames == 1) {
            // Without a parent the new object goes into the current scene. In the fixture that is
            // its scene, the first one made.
            spawned = GameObject::create("spawned");
            spawned->addComponent<Recorder>(journal);  // must not update in this frame
        } else if (frames == 2) {
            spawned->destroy();
            gameObject().destroy();
        }
    }
};

// Objects may be added and destroyed while the scene is walking its components. The newcomer
// awakes at once, but its Start and updates wait for the next frame.
TEST_F(LifecycleTest, SpawnAndDestroyDuringUpdateIsSafe) {
    auto* s = scene.createObject("s")->addComponent<Spawner>();
    s->journal = &journal;
    scene.tick(0.005);
    EXPECT_EQ(journal, (Journal{"spawned.Awake", "spawned.OnEnable"}));  // no Update in its spawn frame
    journal.clear();
    scene.tick(0.005);
    // The spawner asks for the destruction before the spawned object's first Update, and that
    // frame still runs in full for it.
    EXPECT_EQ(journal, (Journal{"spawned.Start", "spawned.Update", "spawned.LateUpdate", "spawned.OnDisable",
                                "spawned.OnDestroy"}));
    EXPECT_TRUE(scene.roots().empty());
}

// Many objects destroying each other in one frame: no hook runs twice and none after destruction.
class Killer : public Component {
public:
    // A handle, not a pointer, so that the check in Update is valid even if the victim has gone.
    Handle<GameObject> victim;
    // One counter shared by the whole group and owned by the test.
    int* updates = nullptr;
    void Update() override {
        ++*updates;
        if (victim) {
            victim->destroy();
        }
        gameObject().destroy();
    }
};

// Each object is destroyed twice in the same frame, once by itself and once by the object seven
// places before it. The second request must do no harm.
TEST_F(LifecycleTest, MutualDestroysInOneFrame) {
    int updates = 0;
    std::vector<Killer*> ks;
    for (int i = 0; i < 50; ++i) {
        std::string name = "k";
        name += std::to_string(i);
        ks.push_back(scene.createObject(name)->addComponent<Killer>());
        ks.back()->updates = &updates;
    }
    // Victims need a second loop because they may be created later than their killer. The
    // remainder closes the ring: with 50 objects, number 45 gets (45 + 7) % 50 = 2.
    for (size_t i = 0; i < ks.size(); ++i) {
        ks[i]->victim = &ks[(i + 7) % ks.size()]->gameObject();
    }
    scene.tick(0.005);
    EXPECT_EQ(updates, 50);  // destroy is deferred, so all still update this frame
    EXPECT_TRUE(scene.roots().empty());
    // A further tick would raise the counter if a destroyed component were still in the update
    // list.
    scene.tick(0.005);
    EXPECT_EQ(updates, 50);
}

// A view that wires a label in its builder and reads it in Awake.
class View : public Component {
public:
    // Set by the builder only after the view has been added, so an Awake run directly by
    // addComponent would find null and record "unwired".
    Transform* mLabel = nullptr;
    std::string seen;
    void Awake() override { seen = mLabel ? mLabel->gameObject().name() : "unwired"; }
};

// On an active object addComponent normally runs Awake at once. Inside a template's builder Awake
// has to wait until the builder has returned, so that it sees references set after the component
// was added.
TEST_F(LifecycleTest, TemplateAwakesAfterTheTreeIsWired) {
    Template tmpl([](Transform* parent) {
        GameObject* root = GameObject::create("view", parent);
        auto* v = root->addComponent<View>();
        v->mLabel = &GameObject::create("label", &root->transform())->transform();
        return root;
    });
    GameObject* host = scene.createObject("host");
    GameObject* a = tmpl.instantiate(&host->transform());
    GameObject* b = tmpl.instantiate(&host->transform());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getComponent<View>()->seen, "label");
    EXPECT_EQ(b->getComponent<View>()->seen, "label");
    EXPECT_EQ(host->transform().childCount(), 2);
    // Each copy must point to its own label: the builder runs anew for each instance, so the two
    // trees share nothing.
    EXPECT_EQ(b->getComponent<View>()->mLabel->parent(), &b->transform());
    // A template without a builder has nothing to run and throws.
    EXPECT_THROW(Template{}.instantiate(&host->transform()), std::logic_error);
}

// Changing the parent re-evaluates activity as setActive does: OnDisable fires inside setParent,
// and moving back to the root makes the object active again.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = scene.createObject("off");
    off->setActive(false);
    GameObject* a = scene.createObject("a");
    a->addComponent<Recorder>(&journal);
    journal.clear();
    a->transform().setParent(&off->transform());
    EXPECT_EQ(journal, (Journal{"a.OnDisable"}));
    EXPECT_FALSE(a->activeInHierarchy());
    a->transform().setParent(nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
}

// Does not use the fixture, whose own scene would already be the current one.
TEST(SceneCurrent, FirstSceneBecomesCurrentAndResets) {
    // Clears a current scene that an earlier test may have set; otherwise s would not become
    // current.
    Scene::resetCurrent();
    {
        Scene s;
        EXPECT_EQ(Scene::current(), &s);
        Scene other;
        EXPECT_EQ(Scene::current(), &s);
        Scene::setCurrent(&other);
        EXPECT_EQ(&GameObject::create("y")->scene(), &other);
        // Locals die in reverse order, so other goes first and s last. With s current again, the
        // check below shows that the current scene leaves null behind when it is destroyed.
        Scene::setCurrent(&s);
    }
    EXPECT_EQ(Scene::current(), nullptr);
    EXPECT_THROW(GameObject::create("z"), std::logic_error);
}

// A tick from inside a hook must throw and not start a nested frame. The outer frame has to finish
// normally, so inFrame reads false afterwards.
TEST_F(LifecycleTest, TickInsideAFrameIsRefused) {
    struct Reentrant : Component {
        bool threw = false;
        void Update() override {
            // Caught here because the scene catches and logs what escapes from an Update, and the
            // test would then not see it.
            try {
                scene().tick(0.01);
            } catch (const std::logic_error&) {
                threw = true;
            }
        }
    };
    auto* r = scene.createObject("r")->addComponent<Reentrant>();
    scene.tick(0.005);
    EXPECT_TRUE(r->threw);
    EXPECT_FALSE(scene.inFrame());
}

}  // namespace

namespace {

// Hooks declared private, as many behaviours do, are still called.
class PrivateHooks : public engine::Component {
public:
    // Public so the test can read them, while the hooks below stay private. C++ checks access
    // against the class named in the call, so a virtual call through the base reaches a private
    // override.
    int updates = 0, late = 0, fixed = 0;

private:
    void Update() override { ++updates; }
    void LateUpdate() override { ++late; }
    void FixedUpdate() override { ++fixed; }
};

// Inherits its Update from a base behaviour.
class Base : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
// Overrides nothing itself, so a search for hooks in the most derived class alone would miss its
// Update.
class Derived : public Base {};

TEST(LifecycleHooks, PrivateAndInheritedHooksRun) {
    engine::Scene scene;
    auto* p = scene.createObject("p")->addComponent<PrivateHooks>();
    auto* d = scene.createObject("d")->addComponent<Derived>();
    // Long enough for exactly one fixed step, so that each of the three counters ends at 1.
    scene.tick(0.02);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->late, 1);
    EXPECT_EQ(p->fixed, 1);
    EXPECT_EQ(d->updates, 1);
}

}  // namespace

namespace {

class Faulty : public engine::Component {
public:
    void Update() override { throw std::runtime_error("bad data"); }
};

// An exception from one component's Update is caught and logged with the object's name, and the
// frame goes on. The faulty object is created first, so its failure comes before the other Update
// in both frames.
TEST(LifecycleHooks, AFailingUpdateIsLoggedAndOthersStillRun) {
    platform::LogCapture log;
    engine::Scene scene;
    scene.createObject("broken")->addComponent<Faulty>();
    auto* after = scene.createObject("after")->addComponent<Base>();
    scene.tick(0.01);
    scene.tick(0.01);
    EXPECT_EQ(after->updates, 2);
    EXPECT_TRUE(log.contains("Update of \"broken\" failed: bad data"));
}

// Destroys its own object at once from inside its routine.
class SelfDestroyer : public engine::Component {
public:
    // Points to a variable of the test, because the component no longer exists when the result is
    // checked.
    bool* resumedAfter = nullptr;
    engine::Routine run() {
        co_await engine::NextFrame{};
        // The component ends here while its routine is still running. Nothing after this call may
        // use a member; the routine reaches the next co_await without one, and must never be
        // resumed from there.
        scene().destroyImmediate(&gameObject());
        co_await engine::NextFrame{};
        *resumedAfter = true;
    }
};

TEST(LifecycleHooks, ImmediateDestroyFromInsideOwnRoutineIsSafe) {
    engine::Scene scene;
    bool resumed = false;
    auto* s = scene.createObject("s")->addComponent<SelfDestroyer>();
    s->resumedAfter = &resumed;
    s->startRoutine(s->run());
    scene.tick(0.01);
    scene.tick(0.01);
    EXPECT_FALSE(resumed);
    // The suspended routine must leave the scheduler together with its owner.
    EXPECT_EQ(scene.routines().size(), 0u);
    EXPECT_TRUE(scene.roots().empty());
}

}  // namespace

namespace {

class ClearsInUpdate : public engine::Component {
public:
    void Update() override { scene().clear(); }
};

// A clear asked for during a frame is put off to the frame's end and logged. The later object b
// therefore gets its full frame first, then the usual teardown hooks.
TEST(LifecycleHooks, ClearDuringAFrameWaitsForItsEnd) {
    platform::LogCapture log;
    Journal journal;
    engine::Scene scene;
    scene.createObject("a")->addComponent<ClearsInUpdate>();
    scene.createObject("b")->addComponent<Recorder>(&journal);
    // Drops b.Awake and b.OnEnable, written when the recorder was added.
    journal.clear();
    scene.tick(0.005);
    // The rest of the frame still ran, then everything went.
    EXPECT_EQ(journal, (Journal{"b.Start", "b.Update", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_TRUE(log.contains("during a frame"));
}

}  // namespace

namespace {

class FailsToWake : public engine::Component {
public:
    void Awake() override { throw std::runtime_error("missing wiring"); }
};

// When a template wakes its tree, an exception from one Awake is logged and the next component on
// the same object still gets its hooks.
TEST(LifecycleHooks, AFailingAwakeInATemplateIsLoggedAndTheRestWakes) {
    platform::LogCapture log;
    Journal journal;
    engine::Scene scene;
    engine::Template tmpl([&](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::create("root", parent);
        root->addComponent<FailsToWake>();
        root->addComponent<Recorder>(&journal);
        return root;
    });
    // With no parent the copy becomes a root of the current scene.
    tmpl.instantiate(nullptr);
    EXPECT_TRUE(log.contains("Awake of \"root\" failed: missing wiring"));
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable"}));
}

}  // namespace

namespace {

// Destroys `victim` from its OnDestroy hook.
class TakesAlong : public engine::Component {
public:
    engine::Handle<engine::GameObject> victim;
    // Asks for another destruction while the scene is already carrying one out, so the end of the
    // frame has to take in new requests as it works.
    void OnDestroy() override {
        if (victim) {
            victim->destroy();
        }
    }
};

class DestroysInUpdate : public engine::Component {
public:
    engine::Handle<engine::GameObject> victim;
    void Update() override {
        // An unset handle makes this a no-op, which lets the test run a first frame before it
        // names the victim.
        if (victim) {
            victim->destroy();
        }
    }
};

TEST(LifecycleHooks, ObjectDestroyedInUpdateLivesToTheFrameEndThenGoesParentFirst) {
    Journal journal;
    engine::Scene scene;
    // The destroyer updates first, so the dying tree's Update and LateUpdate come after the request.
    auto* killer = scene.createObject("killer")->addComponent<DestroysInUpdate>();
    engine::GameObject* p = scene.createObject("p");
    engine::GameObject* c = scene.createObject("c", &p->transform());
    engine::GameObject* e = scene.createObject("e");
    p->addComponent<Recorder>(&journal);
    c->addComponent<Recorder>(&journal);
    c->addComponent<TakesAlong>()->victim = e;
    e->addComponent<Recorder>(&journal);
    // Gets Awake, OnEnable and Start out of the way, so that the journal of the next frame holds
    // just its updates and teardown.
    scene.tick(0.005);

    engine::Handle<engine::GameObject> hp = p, hc = c, he = e;
    // The hook captures the handles by reference and reads them at render time, which places
    // rendering after LateUpdate and before the destruction.
    scene.setRenderHook([&] { journal.push_back(hp && hc ? "render: alive" : "render: gone"); });
    killer->victim = p;
    journal.clear();
    scene.tick(0.005);
    // Each phase runs over the objects in creation order before the next begins. At the end p is
    // disabled and destroyed before its child c, and e follows because c's OnDestroy asked for it.
    EXPECT_EQ(journal, (Journal{"p.Update", "c.Update", "e.Update", "p.LateUpdate", "c.LateUpdate",
                                "e.LateUpdate", "render: alive", "p.OnDisable", "p.OnDestroy", "c.OnDisable",
                                "c.OnDestroy", "e.OnDisable", "e.OnDestroy"}));
    // A destroy asked for by OnDestroy is done in the same frame.
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(he);
    // Only the killer is left.
    EXPECT_EQ(scene.roots().size(), 1u);
}

}  // namespace
