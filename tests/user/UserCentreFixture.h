#pragma once

// The app scene with the personal tab open, against a loopback service that records what it is
// sent; photo picks are answered by the tests, as the host would.
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/AppFixture.h"
#include "render/PictureCodec.h"

namespace usertest {

struct UserCentreFixture : apptest::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        service.reply("/app/user/openApp", R"({"code":200,"msg":"ok","data":77})");
        start();
        ASSERT_TRUE(runUntil([] { return UserUtil::UID == 77; }));
        // The profile request the open-app reply sends has reached the service too, so counts of
        // requests taken from here on see only what a test does.
        ASSERT_TRUE(runUntil([this] { return !service.to("/app/user/userInfo").empty(); }));
        tapTab(3);
    }

    // Opens a window by key and returns its view component.
    template <class View>
    View* open(const std::string& key) {
        manager().CreateWindow(key);
        frames(1);
        engine::GameObject* window = manager().liveWindow(key);
        return window != nullptr ? window->getComponent<View>() : nullptr;
    }

    // What the host does for "OpenPhoto" from `objectName`: a picture saved under that name, then the
    // answer to that object.
    void answerPhoto(const std::string& objectName, int width = 40, int height = 30) {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
        const std::string png = render::encodePng(width, height, rgba.data());
        std::ofstream(data.path() / (objectName + ".jpg"), std::ios::binary) << png;
        scene.postMessage(objectName, "onImagePath", "ok");
        frames(3);
    }
};

}  // namespace usertest
