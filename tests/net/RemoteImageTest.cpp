/*
 * Exercises the picture routines of UrlUtil against a loopback HTTP server: fitting a size into a
 * box, filling a cache keyed by URL, and showing a download on an Image. A routine starts on the
 * fixture's host and advances while the test ticks the scene, so a test starts it, runs frames
 * until it has ended, and then looks at the cache or the image. The server's handlers run beside
 * the test on other threads, which is why the hit count is atomic and the release flag has a
 * mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "HttpTestServer.h"
#include "NetTestSupport.h"
#include "render/PictureCodec.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"

using engine::Vector2;
using nettest::SceneFixture;

TEST(RemoteImage, FitRule) {
    struct Case {
        Vector2 box;
        float width, height;
        Vector2 expected;
    };
    // The smaller of the two box-to-picture ratios scales both sides. For 600x300 in 492x296 they
    // are 0.82 and about 0.987, so the result is 492 by 300 * 0.82 = 246. A zero side has no ratio
    // and must give {0, 0}.
    const Case cases[] = {
        {{240, 240}, 300, 150, {240, 120}}, {{240, 240}, 150, 300, {120, 240}},
        {{240, 240}, 200, 200, {240, 240}}, {{492, 296}, 600, 300, {492, 246}},
        {{100, 50}, 200, 100, {100, 50}},  // equal ratios take the full box height
        {{240, 240}, 0, 100, {0, 0}},       {{240, 240}, 100, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Vector2 fitted = UrlUtil::getRealV2(c.box, c.width, c.height);
        EXPECT_NEAR(fitted.x, c.expected.x, 1e-3);
        EXPECT_NEAR(fitted.y, c.expected.y, 1e-3);
    }
}

namespace {

std::string pngOf(int width, int height) {
    // Four bytes per pixel, all 200, alpha included. The product is formed in int before the cast,
    // which is ample for the sizes used here (300 * 150 * 4 = 180000).
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 200);
    return render::encodePng(width, height, rgba.data());
}

// Serves pictures and counts downloads; "/held.png" waits until released.
class PictureServer {
public:
    PictureServer() {
        // The routes are registered before start(), so no request can meet a server that lacks
        // them.
        auto& s = server.server();
        s.Get("/wide.png", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            response.set_content(pngOf(300, 150), "image/png");
        });
        s.Get("/tall.png", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            response.set_content(pngOf(150, 300), "image/png");
        });
        s.Get("/page.html", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // A failed status together with a body that is no picture, so a loader has to cope
            // with a reply that does carry bytes.
            response.status = 404;
            response.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/held.png", [this](const httplib::Request&, httplib::Response& response) {
            // Counted before the wait, so a test can see that the request has arrived while its
            // reply is still held back.
            ++hits;
            std::unique_lock lock(mutex);
            // The predicate covers a release that came before the wait as well as spurious
            // wake-ups. The five-second limit lets the handler finish even if a test stops early.
            released.wait_for(lock, std::chrono::seconds(5), [this] { return release; });
            response.set_content(pngOf(150, 300), "image/png");
        });
        server.start();
    }
    ~PictureServer() { releaseHeld(); }

    void releaseHeld() {
        {
            // The flag changes under the lock; otherwise a handler could check it, miss the
            // notification and then sleep until its limit.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    std::string url(const char* path) const { return server.url() + path; }

    std::atomic<int> hits = 0;
    testkit::LoopbackServer server;

private:
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

class RemoteImageTest : public ::testing::Test {
protected:
    // True means that the routine ended within the fixture's time limit, not that it loaded
    // anything; callers check the cache or the image for that.
    bool runRoutine(engine::Routine routine) {
        auto handle = fixture.host->startRoutine(std::move(routine));
        return fixture.runUntil([&] { return !fixture.host->isRunning(handle); });
    }

    toolkit::Image* makeImage() {
        auto* object = fixture.scene.createUIObject("cover");
        auto* image = object->addComponent<toolkit::Image>();
        // The 10x10 size acts as a marker: a test that still finds it knows the picture was not
        // fitted.
        image->rectTransform()->setSizeDelta({10, 10});
        return image;
    }

    // Declared before the fixture and so destroyed after it: the scene is cleared while the server
    // still exists.
    PictureServer pictures;
    SceneFixture fixture;
    UrlUtil::ImageCache cache;
};

}  // namespace

TEST_F(RemoteImageTest, GetImgFillsTheCacheOnce) {
    const std::string url = pictures.url("/wide.png");
    ASSERT_TRUE(runRoutine(UrlUtil::getImg({240, 240}, url, cache)));
    ASSERT_TRUE(cache.contains(url));
    const auto first = cache[url];
    EXPECT_EQ(first->width, 300);
    EXPECT_EQ(first->height, 150);
    EXPECT_EQ(first->pivot.x, 0);
    EXPECT_EQ(first->rgba.size(), 300u * 150u * 4u);

    // Cached: no second download, the entry stays the same picture.
    ASSERT_TRUE(runRoutine(UrlUtil::getImg({240, 240}, url, cache)));
    EXPECT_EQ(pictures.hits, 1);
    // Compares pointers, so an equal picture decoded a second time would not pass.
    EXPECT_EQ(cache[url], first);
}

TEST_F(RemoteImageTest, FirstDownloadToFinishWins) {
    const std::string url = pictures.url("/wide.png");
    // Both routines start before either has filled the cache, so neither finds an entry and both
    // download, hence two hits below.
    auto a = fixture.host->startRoutine(UrlUtil::getImg({}, url, cache));
    auto b = fixture.host->startRoutine(UrlUtil::getImg({}, url, cache));
    std::shared_ptr<toolkit::Sprite> firstSeen;
    ASSERT_TRUE(fixture.runUntil([&] {
        // Checked between frames to keep the first sprite that appears; the later download must
        // not replace it.
        if (!firstSeen && cache.contains(url)) {
            firstSeen = cache[url];
        }
        return !fixture.host->isRunning(a) && !fixture.host->isRunning(b);
    }));
    EXPECT_EQ(pictures.hits, 2);
    EXPECT_EQ(cache[url], firstSeen);
}

TEST_F(RemoteImageTest, FailuresLeaveTheCacheAlone) {
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(testkit::closedLoopbackPort()) + "/x.png";
    // One URL gets no HTTP response at all, the other a 404 with an HTML body. Neither may leave
    // an entry behind, not even a null one.
    for (const std::string& url : {unreachable, pictures.url("/page.html")}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(runRoutine(UrlUtil::getImg({}, url, cache)));
        EXPECT_TRUE(cache.empty());
    }
}

TEST_F(RemoteImageTest, SetImageShowsAndFitsThePicture) {
    toolkit::Image* image = makeImage();
    ASSERT_TRUE(runRoutine(UrlUtil::SetImage(image, {240, 240}, pictures.url("/tall.png"))));
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, 150);
    // The 150x300 picture is limited by its height in the 240x240 box: 240 / 300 = 0.8, and 150 *
    // 0.8 = 120.
    EXPECT_NEAR(image->rectTransform()->sizeDelta().x, 120, 1e-3);
    EXPECT_NEAR(image->rectTransform()->sizeDelta().y, 240, 1e-3);
    EXPECT_TRUE(cache.empty());
}

TEST_F(RemoteImageTest, SetImageKeepsTheDefaultWhenItCannotShow) {
    auto placeholder = toolkit::Sprite::solid(4, 4, 1, 2, 3);
    struct Case {
        const char* name;
        const char* path;
        // Change made to the image while the request is under way; null where the reply itself is
        // the reason nothing can be shown.
        std::function<void(toolkit::Image*)> meanwhile;
    };
    const Case cases[] = {
        {"not a picture", "/page.html", nullptr},
        {"line hidden meanwhile", "/held.png", [](toolkit::Image* i) { i->gameObject().setActive(false); }},
        {"line destroyed meanwhile", "/held.png", [](toolkit::Image* i) { i->gameObject().destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::Image* image = makeImage();
        image->sprite = placeholder;
        const int hitsBefore = pictures.hits;
        auto handle = fixture.host->startRoutine(UrlUtil::SetImage(image, {240, 240}, pictures.url(c.path)));
        // Waits for the server to count the request, so that the change below comes after the
        // routine has begun its download.
        ASSERT_TRUE(fixture.runUntil([&] { return pictures.hits > hitsBefore; }));
        // The case is recognised by the word "destroyed" in its name, so renaming it would let the
        // checks below read an image that is gone.
        const bool destroyed = c.meanwhile && std::string(c.name).find("destroyed") != std::string::npos;
        if (c.meanwhile) {
            c.meanwhile(image);
        }
        pictures.releaseHeld();
        ASSERT_TRUE(fixture.runUntil([&] { return !fixture.host->isRunning(handle); }));
        if (!destroyed) {
            EXPECT_EQ(image->sprite, placeholder);
            EXPECT_NEAR(image->rectTransform()->sizeDelta().x, 10, 1e-3);
        }
    }
}
