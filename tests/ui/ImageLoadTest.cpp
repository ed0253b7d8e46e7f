// Remote pictures: the fit rule, the shared cache filled once per address, and the on-screen
// loader that gives up quietly on a destroyed, hidden or undecodable target.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HttpTestServer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "map/MapUtil.h"
#include "platform/Log.h"
#include "render/PictureCodec.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "ui/UrlUtilImages.h"

namespace {

// Every byte is 200, alpha included, since the tests only look at the size. The cast comes first
// so that the product is computed in size_t; 300 by 150 gives 180000 bytes.
std::string pngOf(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
    return render::encodePng(w, h, px.data());
}

// An empty component whose only job is to own the routines. They end with its object, which the
// failure test relies on.
class Host : public engine::Component {};

// Serves pictures from a local server to routines that run in a real scene. The routines advance
// only when the scene ticks, while the transfers need real time, so tests wait through
// runUntilDone.
struct PictureServer : ::testing::Test {
    // Atomic because the handler counts on a server thread while the test reads it on its own.
    std::atomic<int> coverHits{0};
    // After what its handlers touch, so it stops before those are destroyed.
    testkit::LoopbackServer server;
    engine::Scene scene;
    Host* host = nullptr;

    void SetUp() override {
        const std::string cover = pngOf(300, 150);
        // The handlers hold their own copy of the picture, because the local one is gone when
        // SetUp returns and requests come later.
        server.server().Get("/cover.png", [this, cover](const httplib::Request&, httplib::Response& res) {
            ++coverHits;
            res.set_content(cover, "image/png");
        });
        // The delay leaves a test time to destroy or hide the target while the transfer is still
        // under way. This path does not add to coverHits.
        server.server().Get("/slow.png", [cover](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content(cover, "image/png");
        });
        // The request itself succeeds, so a loader gets a complete answer and fails only when it
        // decodes the bytes.
        server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not found</html>", "text/html");
        });
        server.start();
        // Created before the host so that it is the first root; image() takes roots()[0] as the
        // parent of its pictures.
        toolkit::Canvas::createScreenCanvas("Canvas");
        host = engine::GameObject::create("Host")->addComponent<Host>();
    }
    // Runs frames (with real time passing for the transfers) until the routine ends.
    bool runUntilDone(engine::RoutineHandle handle) {
        // The limit turns a routine that never ends into a failed check instead of a hang. At 2 ms
        // or more per round, it allows at least 4 seconds of real time.
        for (int i = 0; i < 2000 && host->isRunning(handle); ++i) {
            scene.tick(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !host->isRunning(handle);
    }
    toolkit::Image* image(const std::string& name) {
        engine::GameObject* o = engine::GameObject::createUI(name, &scene.roots()[0]->transform());
        auto* img = o->addComponent<toolkit::Image>();
        img->sprite = toolkit::Sprite::solid(4, 4, 1, 2, 3);  // the consumer's default picture
        return img;
    }
};

}  // namespace

// The picture keeps its proportions and fills the box along one side. At 300x150 it is wider in
// ratio than a square box, so it takes the width 240 and the height 240 / 2 = 120. At 150x300 it
// takes the height and gets the width 120.
TEST(UrlUtilImages, FitRule) {
    struct Case {
        engine::Vector2 box;
        float w, h;
        engine::Vector2 expected;
    };
    const Case cases[] = {
        {{240, 240}, 300, 150, {240, 120}},
        {{240, 240}, 150, 300, {120, 240}},
        {{240, 240}, 200, 200, {240, 240}},  // equal ratios take the full height
        {{492, 296}, 600, 300, {492, 246}},
    };
    for (const Case& c : cases) {
        const engine::Vector2 got = getRealV2(c.box, c.w, c.h);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.w << "x" << c.h;
    }
}

TEST_F(PictureServer, CacheIsFilledOncePerAddress) {
    // This is the static cache of MapUtil, shared with other tests. It is cleared here for a known
    // start and again at the end, since the SetImage test expects it to be empty.
    ImageCache& cache = MapUtil::dicImgs;
    cache.clear();
    const std::string url = server.url() + "/cover.png";
    // Two loaders of one address both download; the first to finish fills the cache.
    auto a = host->startRoutine(getImg({240, 240}, url, &cache));
    // Started before the first routine has had a frame to finish, so the cache is still empty for
    // both. That is why two hits and one entry are expected.
    auto b = host->startRoutine(getImg({240, 240}, url, &cache));
    ASSERT_TRUE(runUntilDone(a));
    ASSERT_TRUE(runUntilDone(b));
    EXPECT_EQ(coverHits.load(), 2);
    ASSERT_EQ(cache.size(), 1u);
    auto cached = MapUtil::getImg(url);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->width, 300);
    EXPECT_EQ(cached->height, 150);
    EXPECT_EQ(cached->pivot, (engine::Vector2{0, 0}));
    EXPECT_EQ(cached->rgba.size(), 300u * 150u * 4u);  // a readable copy of the pixels

    // Already cached: no download, done after one frame, same picture kept.
    auto c = host->startRoutine(getImg({240, 240}, url, &cache));
    EXPECT_TRUE(host->isRunning(c));
    scene.tick(0.02);
    EXPECT_FALSE(host->isRunning(c));
    EXPECT_EQ(coverHits.load(), 2);
    EXPECT_EQ(MapUtil::getImg(url), cached);
    EXPECT_EQ(MapUtil::getImg(server.url() + "/other.png"), nullptr);
    cache.clear();
}

// Covers a good answer with the wrong content, an error answer and a refused connection. In each
// case the routine must still end, and no entry may be left behind.
TEST_F(PictureServer, FailuresLeaveTheCacheUnchanged) {
    ImageCache cache;
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"not a picture", server.url() + "/page.html"},
        {"missing (404 page)", server.url() + "/missing.png"},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(testkit::closedLoopbackPort()) + "/x.png"},
    };
    for (const Case& c : cases) {
        auto h = host->startRoutine(getImg({240, 240}, c.url, &cache));
        ASSERT_TRUE(runUntilDone(h)) << c.what;
        EXPECT_TRUE(cache.empty()) << c.what;
    }
    // A host that goes away takes its download with it.
    engine::GameObject* other = engine::GameObject::create("Other");
    // The routine belongs to this second host, so destroying its object must stop the routine
    // while the scene and the server go on.
    auto* otherHost = other->addComponent<Host>();
    otherHost->startRoutine(getImg({240, 240}, server.url() + "/slow.png", &cache));
    other->destroy();
    // 30 rounds of 20 ms are at least 600 ms, twice the delay of the slow picture. A routine that
    // had survived would have filled the cache by then.
    for (int i = 0; i < 30; ++i) {
        scene.tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cache.empty());
}

TEST_F(PictureServer, SetImageShowsAndFitsThePicture) {
    toolkit::Image* img = image("Cover");
    // The 300x150 picture in a 240x240 box must resize the target to 240x120, by the same rule as
    // in FitRule.
    auto h = host->startRoutine(SetImage(img, {240, 240}, server.url() + "/cover.png"));
    ASSERT_TRUE(runUntilDone(h));
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_EQ(img->sprite->width, 300);
    EXPECT_FLOAT_EQ(img->rectTransform()->rect().width, 240);
    EXPECT_FLOAT_EQ(img->rectTransform()->rect().height, 120);
    EXPECT_TRUE(MapUtil::dicImgs.empty());  // the cache is not touched

    auto* raw = engine::GameObject::createUI("Raw", &scene.roots()[0]->transform())
                    ->addComponent<toolkit::RawImage>();
    // A RawImage takes the picture as its texture instead of a sprite. The box is tall, so the
    // width 100 limits it and the height becomes 100 / 2 = 50.
    auto r = host->startRoutine(SetImage(raw, {100, 400}, server.url() + "/cover.png"));
    ASSERT_TRUE(runUntilDone(r));
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_FLOAT_EQ(raw->rectTransform()->rect().height, 50);
}

TEST_F(PictureServer, SetImageLeavesDestroyedHiddenOrUndecodableTargetsAlone) {
    // The line holding the image is destroyed while the picture downloads.
    toolkit::Image* gone = image("Gone");
    // The routine runs on host, which stays alive, so it is not stopped along with the image. It
    // has to notice by itself that its target is gone, and still end.
    auto g = host->startRoutine(SetImage(gone, {240, 240}, server.url() + "/slow.png"));
    gone->gameObject().destroy();
    EXPECT_TRUE(runUntilDone(g));

    toolkit::Image* hidden = image("Hidden");
    const auto hiddenDefault = hidden->sprite;
    auto hh = host->startRoutine(SetImage(hidden, {240, 240}, server.url() + "/slow.png"));
    // Hidden while the slow answer is pending. When the picture arrives, the target must keep its
    // default sprite.
    hidden->gameObject().setActive(false);
    ASSERT_TRUE(runUntilDone(hh));
    EXPECT_EQ(hidden->sprite, hiddenDefault);

    toolkit::Image* page = image("Page");
    const auto pageDefault = page->sprite;
    const auto sizeBefore = page->rectTransform()->rect().size();
    // Opened only for this last case, so the error line must come from the page that cannot be
    // decoded and not from the two targets above.
    platform::LogCapture log;
    auto p = host->startRoutine(SetImage(page, {240, 240}, server.url() + "/page.html"));
    ASSERT_TRUE(runUntilDone(p));
    EXPECT_EQ(page->sprite, pageDefault);
    // The size matters as well as the sprite: a failed decode must not reach the step that fits
    // the rectangle.
    EXPECT_EQ(page->rectTransform()->rect().size(), sizeBefore);
    EXPECT_TRUE(log.contains("img.error:"));
}
