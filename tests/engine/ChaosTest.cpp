// Random structural changes from inside hooks, routines and tween callbacks, with a fixed seed: under
// the sanitizers any use of a destroyed object or a broken iteration shows up here.
#include <gtest/gtest.h>

#include <random>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// State shared by all Chaos components of a run. It holds handles, not pointers, because an object
// may be destroyed between being listed and being picked. It must outlive the scene, whose last
// hooks still use it.
struct World {
    std::mt19937 rng{12345};
    std::vector<Handle<GameObject>> objects;
    int hooks = 0;

    // Gives 0 to n - 1, both included, so n must be at least 1.
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Tries up to four random handles and returns the first live object. The result is null when
    // the list is empty or all four picks are dead, so callers have to check it.
    GameObject* any() {
        for (int tries = 0; tries < 4 && !objects.empty(); ++tries) {
            if (GameObject* g = objects[static_cast<size_t>(roll(static_cast<int>(objects.size())))].get()) {
                return g;
            }
        }
        return nullptr;
    }
};

class Chaos : public Component {
public:
    World* world = nullptr;

    void Update() override {
        ++world->hooks;
        act();
    }
    void OnDisable() override { ++world->hooks; }
    void OnDestroy() override {
        ++world->hooks;
        if (world->roll(4) == 0) {
            spawn();  // creating objects while others are being destroyed
        }
    }
    void OnTriggerEnter2D(Collider2D&) override { act(); }

    // Acts up to six times: once in each of five frames, then once after a pause. An act may start
    // another wander, so routines multiply from inside routines.
    Routine wander() {
        for (int i = 0; i < 5; ++i) {
            co_await NextFrame{};
            act();
        }
        co_await WaitForSeconds{0.05};
        act();
    }

private:
    void spawn() {
        // The count includes handles that died during the current frame, since those are erased
        // between ticks.
        if (world->objects.size() > 300) {
            return;
        }
        GameObject* parent = world->roll(2) ? world->any() : nullptr;
        GameObject* g = GameObject::create("c", parent ? &parent->transform() : nullptr);
        // world is set once addComponent has returned, so a hook run inside addComponent would
        // still see null. Keep this in mind before adding Awake or OnEnable to this class.
        g->addComponent<Chaos>()->world = world;
        if (world->roll(3) == 0) {
            g->addComponent<BoxCollider2D>()->setSize({2, 2});
        }
        world->objects.emplace_back(g);
    }

    // Makes one random change. Spawning has two of the ten outcomes and the others one each, and a
    // destroy also needs a coin toss, so it comes up at most one time in twenty. The object picked
    // may be this one, so it can destroy or deactivate itself in the middle of its own hook.
    void act() {
        GameObject* other = world->any();
        switch (world->roll(10)) {
            case 0:
            case 8:
                spawn();
                break;
            case 1:
                if (other && world->roll(2) == 0) {
                    other->destroy();
                }
                break;
            case 2:
                if (other) {
                    other->setActive(!other->activeSelf());
                }
                break;
            case 3:
                // Just the object itself is ruled out. The pick may still be an ancestor of this
                // one, so the call can ask for a cycle.
                if (other && other != &gameObject()) {
                    other->transform().setParent(world->roll(2) ? &transform() : nullptr,
                                                 world->roll(2) == 0);
                }
                break;
            case 4:
                if (gameObject().activeInHierarchy()) {
                    startRoutine(wander());
                }
                break;
            case 5:
                if (other) {
                    localMove(other->transform(), {static_cast<float>(world->roll(5)), 0, 0}, 0.05f)
                        .onComplete([w = world] {
                            if (GameObject* g = w->any()) {
                                g->setActive(true);
                            }
                        });
                }
                break;
            case 6:
                setEnabled(!enabled());
                break;
            case 7:
                if (other) {
                    if (auto* c = other->getComponent<Chaos>()) {
                        // When the pick is this object, this may stop the very routine that is
                        // running act().
                        c->stopAllRoutines();
                    }
                }
                break;
            default:
                transform().translate({0.5f, 0, 0});
                break;
        }
    }
};

TEST(Chaos, RandomChangesDuringFramesKeepTheSceneSound) {
    World world;
    {
        // The inner block ends the scene while world is still alive, because OnDestroy rolls dice
        // and may append to world.objects during the teardown.
        Scene scene;
        for (int i = 0; i < 40; ++i) {
            GameObject* g = scene.createObject("seed");
            g->addComponent<Chaos>()->world = &world;
            g->addComponent<BoxCollider2D>();
            world.objects.emplace_back(g);
        }
        for (int frame = 0; frame < 150; ++frame) {
            scene.tick(0.016);
            // Dropping dead handles after each tick makes room under the spawn limit and lets the
            // checks below expect a live object behind each handle.
            std::erase_if(world.objects, [](const Handle<GameObject>& h) { return !h; });
        }
        // Shows that the run was busy enough to mean something; the 40 seeds alone could give 6000
        // updates in 150 frames.
        EXPECT_GT(world.hooks, 1000);
        // Everything still in the scene is reachable and consistent.
        for (auto& h : world.objects) {
            ASSERT_TRUE(h);
            if (Transform* p = h->transform().parent()) {
                EXPECT_TRUE(h->transform().isChildOf(*p));
                EXPECT_EQ(h->activeInHierarchy(), h->activeSelf() && p->gameObject().activeInHierarchy());
            }
        }
    }
    // The list may also hold objects spawned by OnDestroy while the scene was ending, and those
    // must be gone too.
    for (auto& h : world.objects) {
        EXPECT_FALSE(h);  // the scene's end destroyed them all
    }
}

}  // namespace
