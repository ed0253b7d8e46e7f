/*
 * Checks that an exception thrown by game code is caught and logged by the engine while the rest
 * of the work goes on. Each case of the first test arranges one failure, runs a frame, then looks
 * at the log, at a second object's journal and at the deferred destroys. The second test does the
 * same for activating a tree of objects, which happens outside a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "platform/Log.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Throws from the callback named by `site`; the engine calls all of them from inside a frame.
class Failing : public Component {
public:
    // Compared with the name each hook passes to fail(). The sites "message", "wait until" and
    // "tween callback" match no hook; their errors come from the handler, the predicate and the
    // tween's callback.
    std::string site;
    void Awake() override {
        registerMessage("Fail", [](const std::string&) { throw std::runtime_error("bad message"); });
    }
    void OnTriggerEnter2D(Collider2D&) override { fail("trigger"); }
    void OnMouseDown() override { fail("tap"); }
    void OnApplicationFocus(bool) override { fail("focus"); }
    void OnDisable() override { fail("disable"); }
    void OnDestroy() override { fail("destroy"); }
    Routine badWait() {
        // The return type has to be spelled out: the body returns nothing, so it would be deduced
        // as void and could not serve as a condition.
        auto never = []() -> bool { throw std::runtime_error("bad predicate"); };
        co_await WaitUntil{never};
    }

private:
    void fail(const char* here) {
        if (site == here) {
            throw std::runtime_error(std::string("bad ") + here);
        }
    }
};

// Notes its LateUpdate and a posted "Note" message, so a test sees that the frame went on.
class Witness : public Recorder {
public:
    using Recorder::Recorder;
    void Awake() override {
        // This override replaces the base version, so the base's own setup has to be called
        // explicitly.
        Recorder::Awake();
        registerMessage("Note", [this](const std::string& text) { journal->push_back("note " + text); });
    }
};

TEST(HookErrors, AFailingCallbackInsideAFrameIsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* site;
        // Runs after the first tick, so the failure falls into the frame that is being checked.
        std::function<void(Scene&, Failing&)> arrange;
        const char* logged;
    };
    const Case cases[] = {
        {"message", [](Scene& s, Failing&) { s.postMessage("failing", "Fail", ""); }, "bad message"},
        {"trigger",
         [](Scene& s, Failing& f) {
             // Neither object is moved from where it was created, so the two boxes overlap and the
             // trigger fires.
             f.gameObject().addComponent<BoxCollider2D>();
             s.createObject("other")->addComponent<BoxCollider2D>();
         },
         "bad trigger"},
        {"tap",
         [](Scene& s, Failing& f) {
             // The camera looks straight at the box's centre and the touch is at the middle of the
             // screen, so the tap hits it.
             f.gameObject().addComponent<BoxCollider2D>()->setSize({1000, 2000});
             GameObject* cam = s.createObject("camera");
             cam->transform().setLocalPosition({0, 0, -10});
             cam->addComponent<Camera>()->projection = Camera::Projection::Orthographic;
             s.input().pressTouch(0, {375, 667});
         },
         "bad tap"},
        {"focus", [](Scene& s, Failing&) { s.application().postFocus(false); }, "bad focus"},
        {"wait until", [](Scene&, Failing& f) { f.startRoutine(f.badWait()); }, "bad predicate"},
        {"tween callback",
         [](Scene& s, Failing&) {
             // As long as the checked tick of 0.01 seconds, so the tween completes within that
             // frame.
             tweenValue(s, 0, 1, 0.01f, [](float) {}).onComplete([] {
                 throw std::runtime_error("bad tween");
             });
         },
         "bad tween"},
        {"disable", [](Scene&, Failing& f) { f.gameObject().destroy(); }, "bad disable"},
        {"destroy", [](Scene&, Failing& f) { f.gameObject().destroy(); }, "bad destroy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        platform::LogCapture log;
        Journal journal;
        // Declared after the log and the journal so that it is destroyed first; hooks that run as
        // the scene ends can still write to both.
        Scene scene;
        auto* failing = scene.createObject("failing")->addComponent<Failing>();
        failing->site = c.site;
        scene.createObject("witness")->addComponent<Witness>(&journal);
        GameObject* doomed = scene.createObject("doomed");
        scene.tick(0.02);  // Start out of the way

        c.arrange(scene, *failing);
        scene.postMessage("witness", "Note", "after");  // queued behind a failing message
        // Handles turn empty once their object is destroyed, which a plain pointer could not show.
        Handle<GameObject> hf = &failing->gameObject(), hd = doomed;
        doomed->destroy();
        journal.clear();
        EXPECT_NO_THROW(scene.tick(0.01));  // no fixed step in this frame
        EXPECT_TRUE(log.contains(c.logged));
        // The note was queued after the failing message, so its entry proves that one bad message
        // does not drop those behind it. The two witness entries show that Update and LateUpdate
        // still ran.
        EXPECT_EQ(journal, (Journal{"note after", "witness.Update", "witness.LateUpdate"}));
        EXPECT_FALSE(hd);  // the deferred destroys still ran
        if (std::string(c.site) == "disable" || std::string(c.site) == "destroy") {
            EXPECT_FALSE(hf);  // a failing hook does not leave its object half destroyed
        }
        // The frame must also be closed properly after an error, or the scene would go on
        // believing it is inside one.
        EXPECT_FALSE(scene.inFrame());
    }
}

// Fails in OnEnable, which the object's activation calls.
class FailsToEnable : public Component {
public:
    // Off at first, so that enabling the component during setup succeeds and the later activation
    // is the one that fails.
    bool armed = false;
    void OnEnable() override {
        if (armed) {
            throw std::runtime_error("bad enable");
        }
    }
};

TEST(HookErrors, AFailingOnEnableStillActivatesTheRestOfTheTree) {
    platform::LogCapture log;
    Journal journal;
    Scene scene;
    GameObject* parent = scene.createObject("parent");
    // Added ahead of the Recorder, so the failure comes before the remaining hooks that the test
    // expects to run.
    auto* f = parent->addComponent<FailsToEnable>();
    parent->addComponent<Recorder>(&journal);
    GameObject* child = scene.createObject("child", &parent->transform());
    child->addComponent<Recorder>(&journal);
    parent->setActive(false);
    f->armed = true;
    // Drops what was recorded during setup and deactivation, leaving just the hooks of the
    // activation below.
    journal.clear();
    EXPECT_NO_THROW(parent->setActive(true));
    EXPECT_TRUE(log.contains("OnEnable of \"parent\" failed: bad enable"));
    EXPECT_EQ(journal, (Journal{"parent.OnEnable", "child.OnEnable"}));
    EXPECT_TRUE(child->activeInHierarchy());
}

}  // namespace
