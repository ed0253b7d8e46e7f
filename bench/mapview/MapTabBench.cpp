// The map tab's per-frame and per-position costs, each beside its baseline in one run:
//   - one frame of the map screen on the busiest floor with every label: labels follow their anchors
//     and hide on overlap through the engine's trigger broadphase, beside the same frame with the
//     overlaps found by testing all pairs of labels (the hidden labels are checked to be the same);
//   - one position update (parse, exact-decimal conversion, snap to a 500-point route with the
//     no-going-back rule, upload body), beside the same in doubles with a full scan of the route
//     (snapped points and bodies checked equal);
//   - headless frames of the map screen at 750 x 1334, p50/p95/p99, beside the same frames without
//     the map's world layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "common/TimeReporter.h"
#include "engine/Collider2D.h"
#include "engine/Scene.h"
#include "map/Calibration.h"
#include "map/MapUtil.h"
#include "mapview/MapLabels.h"
#include "mapview/MapManager.h"
#include "mapview/RouteProgress.h"
#include "mapview/WebToApp.h"
#include "net/UrlUtil.h"
#include "platform/Decimal.h"
#include "platform/Log.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "route/RouteGeometry.h"
#include "scene/app/AppScene.h"
#include "app/ButtonList_Bottom.h"

namespace {

using engine::Vector3;

// ---- the map screen ------------------------------------------------------------------------------

constexpr int kBusiestFloor = 3;

struct MapScreen {
    engine::Scene scene;
    scene::AppScene app;
    bool allPairs = false;
    int frame = 0;

    MapScreen() {
        engine::Scene::setCurrent(&scene);
        MapUtil::loadFolder(MapUtil::defaultMapFolder());
        app = scene::buildAppScene();
        tick(2);
        app.tabBar->items[ButtonList_Bottom::kMap]->Tap();
        scene.postMessage("WebToApp", "SdkLocaltiion", "13100000&4740000&3");
        tick(60);
        app.map->setFloor(kBusiestFloor);
        tick(3);
    }
    std::vector<NodeNameTemplate*> labels() {
        std::vector<NodeNameTemplate*> out;
        for (auto& l : TitleNameMgr::I()->dicAll[kBusiestFloor])
            if (l)
                out.push_back(l.get());
        return out;
    }
    void useAllPairs(bool on) {
        allPairs = on;
        for (NodeNameTemplate* l : labels())
            l->boxCollider->setEnabled(!on);
        tick(2);
    }
    // One frame; the map nudged a little so every label has to follow.
    void step() {
        engine::Transform* pan = app.map->dicObjModel[kBusiestFloor]->transform().find("Pan");
        const float dx = (frame++ & 1) ? 0.002f : -0.002f;
        pan->setLocalPosition(pan->localPosition() + Vector3{dx, 0, 0});
        scene.tick(1.0 / 60);
        if (allPairs)
            hideByAllPairs();
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
    // The labels' overlap rule tested on every pair: a label is hidden while a later one overlaps it.
    void hideByAllPairs() {
        const std::vector<NodeNameTemplate*> all = labels();
        std::vector<engine::Collider2D::Bounds> box(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            box[i] = all[i]->boxCollider->bounds();
        for (size_t i = 0; i < all.size(); ++i) {
            bool covered = false;
            for (size_t j = 0; j < all.size() && !covered; ++j)
                covered = all[j]->Idx > all[i]->Idx && box[i].overlaps(box[j]);
            all[i]->mtxtName->setText(covered ? std::string() : all[i]->_content);
        }
    }
    std::set<int> hidden() {
        std::set<int> out;
        for (NodeNameTemplate* l : labels())
            if (l->mtxtName->text().empty())
                out.insert(l->Idx);
        return out;
    }
};

MapScreen* gScreen = nullptr;

void BM_map_frame_broadphase(benchmark::State& state) {
    gScreen->useAllPairs(false);
    for (auto _ : state)
        gScreen->step();
}
BENCHMARK(BM_map_frame_broadphase)->MinTime(1.0);

void BM_map_frame_all_pairs(benchmark::State& state) {
    gScreen->useAllPairs(true);
    for (auto _ : state)
        gScreen->step();
    gScreen->useAllPairs(false);
}
BENCHMARK(BM_map_frame_all_pairs)->MinTime(1.0);

// ---- one position update -------------------------------------------------------------------------

// A 500-point corridor walk in the floor's plane, 0.13 scene units (2 m) apart.
std::vector<Vector3> makeRoute() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> turn(0, 3);
    std::vector<Vector3> pts{{-3.5f, -2.0f}};
    Vector3 dir{0.13f, 0};
    for (int i = 1; i < 500; ++i) {
        if (i % 12 == 0)
            dir = turn(rng) % 2 ? Vector3{dir.y, dir.x} : Vector3{-dir.y, -dir.x};
        pts.push_back(pts.back() + dir);
    }
    return pts;
}

// Host messages near the route: survey metres with a centimetre fraction, floor 3.
std::vector<std::string> makeMessages(const std::vector<Vector3>& route) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> at(0, route.size() - 1);
    std::normal_distribution<double> noise(0, 3);
    const double metresPerUnit = 60.0 / 3.8932375;
    std::vector<std::string> out;
    for (int i = 0; i < 256; ++i) {
        const Vector3 p = route[at(rng)];
        char text[96];
        std::snprintf(text, sizeof text, "%.2f&%.2f&3", 13100000 + p.x * metresPerUnit + noise(rng),
                      4740000 + p.y * metresPerUnit + noise(rng));
        out.emplace_back(text);
    }
    return out;
}

struct Update {
    Vector3 point;
    int vStart = 0;
    std::string body;
};

// The app's path: the bridge's parse, exact decimals, the calibration, the snap and the rule.
Update appUpdate(const std::string& message, const std::vector<Vector3>& route, std::optional<LastJson>& last) {
    const std::optional<PositionMessage> m = PositionMessage::parse(message);
    const platform::Decimal x = platform::Decimal::parse(m->x);
    const platform::Decimal y = platform::Decimal::parse(m->y);
    const Vector3 p = Calibration::shared().getWorldPointDec(x, y);
    const routegeo::Snap s = routegeo::snapToRoute(route, p);
    Vector3 target = s.local;
    if (last && behindLast(*last, s.vStart, s.local, route[static_cast<size_t>(last->vStart)]))
        target = last->local;
    else
        last = LastJson{s.vStart, s.vEnd, s.local};
    return {target, last->vStart,
            std::string("{") + "\"position\":\"" + x.toString() + "," + y.toString() + "\"," + "\"floor\":" +
                std::to_string(m->floor) + "}"};
}

// The same work in doubles: from_chars, the calibration's arithmetic, every segment scanned.
Update doubleUpdate(const std::string& message, const std::vector<Vector3>& route, std::optional<LastJson>& last) {
    const size_t a = message.find('&');
    const size_t b = message.find('&', a + 1);
    double x = 0;
    double y = 0;
    int floor = 0;
    std::from_chars(message.data(), message.data() + a, x);
    std::from_chars(message.data() + a + 1, message.data() + b, y);
    std::from_chars(message.data() + b + 1, message.data() + message.size(), floor);
    const Calibration& c = Calibration::shared();
    const float sx = static_cast<float>((x - Calibration::kShiftX) * Calibration::kScale);
    const float sy = static_cast<float>((y - Calibration::kShiftY) * Calibration::kScale);
    const Vector3 p{(sx - c.vector_p1.x) / c.x_offset + c.tf_v1.x, (sy - c.vector_p1.y) / c.z_offset + c.tf_v1.y, 0};
    const routegeo::Snap s = routegeo::snapToRouteOver(route, p, false);
    Vector3 target = s.local;
    if (last && behindLast(*last, s.vStart, s.local, route[static_cast<size_t>(last->vStart)]))
        target = last->local;
    else
        last = LastJson{s.vStart, s.vEnd, s.local};
    // The message's own texts are the body's numbers.
    return {target, last->vStart,
            "{\"position\":\"" + message.substr(0, a) + "," + message.substr(a + 1, b - a - 1) + "\",\"floor\":" +
                std::to_string(floor) + "}"};
}

const std::vector<Vector3> kRoute = makeRoute();
std::vector<std::string> gMessages;

void BM_position_update(benchmark::State& state) {
    std::optional<LastJson> last;
    size_t k = 0;
    for (auto _ : state) {
        if ((k & 255) == 0)
            last.reset();
        Update u = appUpdate(gMessages[k++ & 255], kRoute, last);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_position_update);

void BM_position_update_doubles_full_scan(benchmark::State& state) {
    std::optional<LastJson> last;
    size_t k = 0;
    for (auto _ : state) {
        if ((k & 255) == 0)
            last.reset();
        Update u = doubleUpdate(gMessages[k++ & 255], kRoute, last);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_position_update_doubles_full_scan);

// ---- headless frames -----------------------------------------------------------------------------

struct Percentiles {
    double p50, p95, p99;
};

Percentiles frameTimes(MapScreen& screen, render::FrameRenderer& renderer, int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        screen.step();
        renderer.draw(screen.scene);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    return {at(0.50), at(0.95), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    // No service in a benchmark: requests fail at once, and say so once.
    UrlUtil::setUrlHeader("http://127.0.0.1:9");
    MapScreen screen;
    gScreen = &screen;
    gMessages = makeMessages(kRoute);

    // The hidden labels are the same either way.
    screen.useAllPairs(false);
    screen.tick(3);
    const std::set<int> byTriggers = screen.hidden();
    screen.useAllPairs(true);
    screen.tick(3);
    const std::set<int> byPairs = screen.hidden();
    screen.useAllPairs(false);
    const size_t labelCount = screen.labels().size();

    int differ = 0;
    {
        std::optional<LastJson> a;
        std::optional<LastJson> b;
        for (const std::string& m : gMessages) {
            const Update u = appUpdate(m, kRoute, a);
            const Update v = doubleUpdate(m, kRoute, b);
            differ += (u.point - v.point).magnitude() > 1e-4f || u.vStart != v.vStart || u.body != v.body;
        }
    }

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double broad = reporter.of("BM_map_frame_broadphase");
    const double pairs = reporter.of("BM_map_frame_all_pairs");
    const double update = reporter.of("BM_position_update");
    const double doubles = reporter.of("BM_position_update_doubles_full_scan");
    std::printf("\nmap frame, floor %d, %zu labels: broadphase %.1f us, all pairs %.1f us, ratio %.2f; hidden "
                "labels %s (%zu)\n",
                kBusiestFloor, labelCount, broad * 1e6, pairs * 1e6, pairs > 0 ? broad / pairs : 0.0,
                byTriggers == byPairs ? "match" : "DIFFER", byTriggers.size());
    std::printf("position update: exact decimals + pruned snap %.2f us, doubles + full scan %.2f us, ratio %.2f; "
                "results %s\n",
                update * 1e6, doubles * 1e6, doubles > 0 ? update / doubles : 0.0,
                differ == 0 ? "match" : "DIFFER");

    render::Display display{render::DisplayOptions{}};
    render::FrameRenderer renderer(display);
    scene::attachMapLayer(renderer, screen.app);
    frameTimes(screen, renderer, 30);  // warm the caches
    const Percentiles map = frameTimes(screen, renderer, 300);
    renderer.setWorldLayer(nullptr);
    const Percentiles ui = frameTimes(screen, renderer, 300);
    std::printf("headless frame at %d x %d, map screen: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms; without the map's "
                "world layer: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms; ratio at p50 %.2f\n",
                render::kDesignWidth, render::kDesignHeight, map.p50, map.p95, map.p99, ui.p50, ui.p95, ui.p99,
                ui.p50 > 0 ? map.p50 / ui.p50 : 0.0);
    screen.scene.clear();
    return byTriggers == byPairs && differ == 0 ? 0 : 1;
}
