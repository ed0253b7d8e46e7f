/*
 * Checks how a scene finds objects and components, how it delivers text messages to a named method
 * of a named object, and how run-state resets are ordered. Messages take two ways: sendMessage
 * delivers at once and reports success, while postMessage may be called from another thread and
 * waits for the next tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RunState.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

using namespace engine;

namespace {

class Marker : public Component {};
class SpecialMarker : public Marker {};

// Receives host messages under a method name, as the positioning bridge does.
class Bridge : public Component {
public:
    std::vector<std::string> got;
    void Awake() override {
        // The handler is stored under this exact text, so a sender must use the same spelling. It
        // captures `this` and appends to the component's own list.
        registerMessage("SdkLocaltiion", [this](const std::string& text) { got.push_back(text); });
    }
};

TEST(SceneLookup, ByNamePathTagAndType) {
    Scene scene;
    GameObject* ui = scene.createObject("UI");
    GameObject* screen = scene.createObject("MainScreen", &ui->transform());
    GameObject* hidden = scene.createObject("Hidden", &ui->transform());
    hidden->setActive(false);
    screen->setTag("wenzi");
    hidden->setTag("wenzi");
    // Only the derived type is added, so the searches for Marker below must match through the base
    // class.
    screen->addComponent<SpecialMarker>();
    hidden->addComponent<Marker>();

    EXPECT_EQ(scene.find("MainScreen"), screen);
    EXPECT_EQ(scene.find("UI/MainScreen"), screen);
    EXPECT_EQ(scene.find("/UI/MainScreen"), screen);
    // A path is read from parent to child, so the reversed one finds nothing although both names
    // exist.
    EXPECT_EQ(scene.find("MainScreen/UI"), nullptr);
    EXPECT_EQ(scene.find("Hidden"), nullptr);  // only active objects
    EXPECT_EQ(scene.find("UI/Hidden"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("Hidden"), hidden);
    EXPECT_EQ(scene.findGameObjectsWithTag("wenzi"), std::vector<GameObject*>{screen});

    EXPECT_EQ(scene.findObjectOfType<Marker>(), screen->getComponent<Marker>());
    EXPECT_EQ(scene.findObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(scene.findObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(ui->getComponentInChildren<SpecialMarker>(), screen->getComponent<SpecialMarker>());
    // The upward search begins at the object itself, so it gives the screen's own transform and
    // not that of its parent.
    EXPECT_EQ(screen->getComponentInParent<Transform>(), &screen->transform());
}

TEST(SceneMessages, DeliveredByObjectAndMethodName) {
    platform::LogCapture log;
    Scene scene;
    auto* bridge = scene.createObject("LocaltionBridge")->addComponent<Bridge>();
    EXPECT_TRUE(scene.sendMessage("LocaltionBridge", "SdkLocaltiion", "1.5&2.5&1"));
    EXPECT_EQ(bridge->got, std::vector<std::string>{"1.5&2.5&1"});

    EXPECT_FALSE(scene.sendMessage("Nobody", "SdkLocaltiion", "x"));
    EXPECT_TRUE(log.contains("no active object named \"Nobody\""));
    EXPECT_FALSE(scene.sendMessage("LocaltionBridge", "ChangeTitle", "x"));
    EXPECT_TRUE(log.contains("no receiver"));
    // Neither refused message reached the bridge; the one entry is from the first send.
    EXPECT_EQ(bridge->got.size(), 1u);
}

TEST(SceneMessages, PostedFromAnotherThreadArriveAtTheNextFrame) {
    Scene scene;
    auto* bridge = scene.createObject("LocaltionBridge")->addComponent<Bridge>();
    std::thread feeder([&] {
        for (int i = 0; i < 100; ++i) {
            scene.postMessage("LocaltionBridge", "SdkLocaltiion", std::to_string(i));
        }
    });
    // Joining before the tick ensures that all 100 messages are queued, so the single tick must
    // deliver the whole batch in posting order.
    feeder.join();
    EXPECT_TRUE(bridge->got.empty());
    scene.tick(0.01);
    ASSERT_EQ(bridge->got.size(), 100u);
    EXPECT_EQ(bridge->got.front(), "0");
    EXPECT_EQ(bridge->got.back(), "99");
}

// Resets run in the order they were added, and the current scene is forgotten after them.
TEST(RunState, ResetsRunInOrderThenTheSceneIsForgotten) {
    // Shared, because added resets stay for the rest of the run.
    auto order = std::make_shared<std::vector<int>>();
    Scene scene;
    Scene::setCurrent(&scene);
    const Scene* expected = &scene;
    // Pushes 1 only if the scene is still current while the resets run. The expected {1, 2} thus
    // proves both the order and that the scene is forgotten afterwards; clearing it too early
    // would give -1.
    engine::addRunStateReset([order, expected] { order->push_back(Scene::current() == expected ? 1 : -1); });
    engine::addRunStateReset([order] { order->push_back(2); });
    engine::resetRunState();
    EXPECT_EQ(*order, (std::vector<int>{1, 2}));
    EXPECT_EQ(Scene::current(), nullptr);
}

}  // namespace
