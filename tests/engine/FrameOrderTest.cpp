/*
 * Pins down the order of the phases within one frame. A component, a render hook and a tween all
 * write to one journal, and the test compares it with the full expected sequence after a single
 * tick.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Notes every phase of a frame it can see into one journal.
class Phases : public Component {
public:
    Journal* journal = nullptr;
    void Awake() override {
        // The journal pointer is read when the message arrives, not here, so it may be set after
        // Awake.
        registerMessage("Ping", [this](const std::string& text) { journal->push_back("message " + text); });
    }
    void FixedUpdate() override { journal->push_back("fixed"); }
    void Update() override { journal->push_back(scene().input().backPressed() ? "update (back)" : "update"); }
    void LateUpdate() override { journal->push_back("late"); }
    void OnDestroy() override { journal->push_back("destroy"); }
    Routine normal() {
        co_await NextFrame{};
        journal->push_back("routine");
    }
    Routine endOfFrame() {
        co_await EndOfFrame{};
        journal->push_back("end of frame");
    }
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Journal journal;
    Scene scene;
    auto* p = scene.createObject("p")->addComponent<Phases>();
    p->journal = &journal;
    scene.setRenderHook([&] { journal.push_back("render"); });
    scene.tick(0.001);  // Start out of the way
    journal.clear();

    scene.postMessage("p", "Ping", "1");
    scene.input().pressBack();
    p->startRoutine(p->normal());
    p->startRoutine(p->endOfFrame());
    // Lasts a full second, so it is still running in the frame under test.
    tweenValue(scene, 0, 1, 1, [&](float) { journal.push_back("tween"); });
    // Asked for before the tick, yet the object must go through every phase first and be destroyed
    // after rendering.
    p->gameObject().destroy();
    // Long enough for exactly one fixed step, hence a single "fixed" entry.
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"message 1", "fixed", "update (back)", "routine", "tween", "late",
                                "end of frame", "render", "destroy"}));
}

}  // namespace
