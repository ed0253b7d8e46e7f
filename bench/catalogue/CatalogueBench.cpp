// The catalogue's costs, each beside its baseline in one run:
//   - the results window with 100 and 10,000 hits: building the list (to its first frame) and one
//     headless frame per scroll step, through the app's recycling list (a viewful of row objects
//     re-filled as it scrolls), beside the same row template built for every hit under the same
//     scroll view; at each checked step both must show the same rows at the same places;
//   - decoding a QR code in a 640 x 480 camera frame (and a frame without one), beside the 0.5 s
//     pacing of the scan screen; the decoded text must be the encoded payload.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/BookTemplate.h"
#include "catalogue/RetrieveUtil.h"
#include "catalogue/ScanView.h"
#include "catalogue/SearchResultWindow.h"
#include "common/TimeReporter.h"
#include "engine/Scene.h"
#include "map/MapUtil.h"
#include "net/UrlUtil.h"
#include "platform/QrCode.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "scene/app/AppScene.h"
#include "toolkit/Image.h"

namespace {

constexpr float kRow = SearchResultWindow::kRowHeight;
constexpr float kStep = 97;  // pixels a scroll-step frame moves, not a whole row
constexpr double kFrame = 1.0 / 60;

engine::RectTransform* rectOf(engine::Transform& t) {
    return dynamic_cast<engine::RectTransform*>(&t);
}

std::vector<BookItemJson> hits(int count) {
    std::vector<BookItemJson> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BookItemJson& b = out[static_cast<size_t>(i)];
        b.bookrecno = std::to_string(10000 + i);
        b.title = "中国古代史纲要 第" + std::to_string(i) + "卷";
        b.author = "作者" + std::to_string(i);
        b.pubdate = "2001";
        b.publisher = "商务印书馆";
        b.holdingsNum = 1 + i % 3;
    }
    return out;
}

// How the hits are listed: the app's recycling list, or one row object for every hit.
enum class List { Recycling, EveryRow };

// The app scene with the results window open, drawn headless at 750 x 1334.
struct ResultsScreen {
    engine::Scene scene;
    scene::AppScene app;
    render::Display display{render::DisplayOptions{}};
    render::FrameRenderer renderer{display};
    SearchResultWindow* window = nullptr;
    float view = 0;  // the list's viewport height
    float offset = 0;
    std::shared_ptr<toolkit::Sprite> sharedCard;
    std::shared_ptr<toolkit::Sprite> sharedCover;

    ResultsScreen() {
        engine::Scene::setCurrent(&scene);
        UrlUtil::setUrlHeader("http://127.0.0.1:9");  // no service: the hits are handed over
        MapUtil::loadFolder(MapUtil::defaultMapFolder());
        app = scene::buildAppScene();
        frame();
        RetrieveUtil::strSearchInfo.clear();  // opened without a search of its own
        app.ui.manager->CreateWindow("SearchResultWindow");
        frame();
        window = app.ui.manager->liveWindow("SearchResultWindow")->getComponent<SearchResultWindow>();
        view = rectOf(window->scroll_rect->transform())->rect().height;
    }
    void frame() {
        scene.tick(kFrame);
        renderer.draw(scene);
    }
    // Empties the list and lets the destroyed rows go.
    void clear() {
        window->scroll_rect->Clear();
        for (const auto& row : window->mtfGrid->gameObject().children())
            row->destroy();
        window->scrollRect->setVerticalNormalizedPosition(1);
        offset = 0;
        scene.tick(kFrame);
    }
    // Lists `books` one way (not yet drawn).
    void show(List list, const std::vector<BookItemJson>& books) {
        clear();
        if (list == List::Recycling) {
            window->RefreshItem(books);
            return;
        }
        // Every hit's row under the plain scroll view, placed as the recycling list places them.
        window->bookJsons = books;
        engine::RectTransform* content = window->scrollRect->content;
        content->setAnchors({0.5f, 1}, {0.5f, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({rectOf(window->scroll_rect->transform())->rect().width,
                               std::max(static_cast<float>(books.size()) * kRow, view)});
        content->setAnchoredPosition({0, 0});
        for (size_t k = 0; k < books.size(); ++k) {
            engine::GameObject* row = window->mObjBookTemplate.instantiate(&content->transform());
            engine::RectTransform* rect = rectOf(row->transform());
            rect->setAnchors({0.5f, 1}, {0.5f, 1});
            rect->setAnchoredPosition({0, -kRow / 2 - kRow * static_cast<float>(k)});
            row->setActive(true);
            // The rows share the first row's card and default cover pictures (the same pixels):
            // a picture of its own for each of 10,000 rows would not fit in memory.
            auto* item = row->getComponent<BookTemplate>();
            auto* card = row->transform().find("Card")->gameObject().getComponent<toolkit::Image>();
            if (k == 0) {
                sharedCard = card->sprite;
                sharedCover = item->spriteDefault;
            }
            card->sprite = sharedCard;
            item->spriteDefault = sharedCover;
            item->Init(books[k]);
        }
        window->scrollRect->setVerticalNormalizedPosition(1);
    }
    // Moves the list one step down (back to the top after the end) and draws the frame.
    void scrollStep() {
        const float range = std::max(window->scrollRect->content->rect().height - view, 1.0f);
        offset = offset + kStep > range ? 0 : offset + kStep;
        window->scrollRect->setVerticalNormalizedPosition(1 - offset / range);
        frame();
    }
    int rowObjects() const {
        int n = 0;
        for (const auto& row : window->mtfGrid->gameObject().children())
            n += row->destroyPending() ? 0 : 1;
        return n;
    }
    // The rows inside the viewport: their tops (pixels below the viewport's top) and titles.
    std::vector<std::pair<long, std::string>> visibleRows() const {
        const float shift = window->scrollRect->content->anchoredPosition().y;
        std::vector<std::pair<long, std::string>> out;
        for (const auto& row : window->mtfGrid->gameObject().children()) {
            if (row->destroyPending() || !row->activeSelf())
                continue;
            const float top = -rectOf(row->transform())->anchoredPosition().y - kRow / 2 - shift;
            if (top < view && top + kRow > 0)
                out.emplace_back(std::lround(top), row->getComponent<BookTemplate>()->mTextName->text());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Kept to the end of the process: the app scene's objects refer to run-wide state that static
// destruction would tear down before them.
ResultsScreen& screen() {
    static auto* s = new ResultsScreen;
    return *s;
}

std::vector<BookItemJson>& books(int count) {
    static std::vector<BookItemJson> hundred = hits(100);
    static std::vector<BookItemJson> tenThousand = hits(10000);
    return count == 100 ? hundred : tenThousand;
}

void buildList(benchmark::State& state, List list, int count) {
    ResultsScreen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        state.ResumeTiming();
        s.show(list, books(count));
        s.frame();
    }
    state.counters["row_objects"] = s.rowObjects();
}

void scrollList(benchmark::State& state, List list, int count) {
    ResultsScreen& s = screen();
    s.show(list, books(count));
    s.frame();
    for (auto _ : state)
        s.scrollStep();
    state.counters["row_objects"] = s.rowObjects();
}

// The visible rows at each of the first `steps` scroll steps and at the list's end.
std::vector<std::vector<std::pair<long, std::string>>> walk(List list, int count, int steps) {
    ResultsScreen& s = screen();
    s.show(list, books(count));
    s.frame();
    std::vector<std::vector<std::pair<long, std::string>>> seen{s.visibleRows()};
    for (int i = 0; i < steps; ++i) {
        s.scrollStep();
        seen.push_back(s.visibleRows());
    }
    s.window->scrollRect->setVerticalNormalizedPosition(0);
    s.frame();
    seen.push_back(s.visibleRows());
    return seen;
}

// ---- QR decoding ---------------------------------------------------------------------------------

constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;
constexpr double kPacingMs = 500;
const std::string kPayload = std::string(ScanView::kBookPrefix) + "10003";

// A camera frame: a noisy grey scene, with the code of `payload` held off-centre when given.
std::vector<uint8_t> cameraFrame(const std::string* payload) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kCameraWidth) * kCameraHeight * 4);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < kCameraHeight; ++y)
        for (int x = 0; x < kCameraWidth; ++x) {
            const int base = 110 + (x * 60) / kCameraWidth + (y * 30) / kCameraHeight;
            const auto v = static_cast<uint8_t>(std::clamp(base + grain(noise), 0, 255));
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kCameraWidth + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    if (payload == nullptr)
        return rgba;
    const platform::QrModules code = platform::encodeQr(*payload);
    constexpr int kScale = 6;
    constexpr int kQuiet = 4;
    const std::vector<uint8_t> label = platform::qrPixels(code, kScale, kQuiet);
    const int side = (code.size + 2 * kQuiet) * kScale;
    const int left = 250;
    const int top = 110;
    for (int y = 0; y < side && top + y < kCameraHeight; ++y)
        for (int x = 0; x < side && left + x < kCameraWidth; ++x) {
            const uint8_t* q = &label[(static_cast<size_t>(y) * side + x) * 4];
            uint8_t* p = &rgba[(static_cast<size_t>(top + y) * kCameraWidth + left + x) * 4];
            // Printed on paper under room light: not quite black on not quite white.
            const auto v = static_cast<uint8_t>(q[0] > 127 ? 225 : 35);
            p[0] = p[1] = p[2] = v;
        }
    return rgba;
}

const std::vector<uint8_t>& frameWithCode() {
    static const std::vector<uint8_t> f = cameraFrame(&kPayload);
    return f;
}
const std::vector<uint8_t>& frameWithoutCode() {
    static const std::vector<uint8_t> f = cameraFrame(nullptr);
    return f;
}

void decode(benchmark::State& state, const std::vector<uint8_t>& frame) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::decodeQr(frame.data(), kCameraWidth, kCameraHeight, kCameraWidth * 4));
}

const char* verdict(bool matched) {
    return matched ? "matched" : "DIFFER";
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int count : {100, 10000}) {
        const std::string n = std::to_string(count);
        // Building 10,000 rows takes seconds: one round is enough.
        const int buildRounds = count == 100 ? 20 : 1;
        benchmark::RegisterBenchmark(("build_recycling_" + n).c_str(),
                                     [count](benchmark::State& s) { buildList(s, List::Recycling, count); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(buildRounds);
        benchmark::RegisterBenchmark(("build_every_row_" + n).c_str(),
                                     [count](benchmark::State& s) { buildList(s, List::EveryRow, count); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(buildRounds);
        benchmark::RegisterBenchmark(("scroll_recycling_" + n).c_str(),
                                     [count](benchmark::State& s) { scrollList(s, List::Recycling, count); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(("scroll_every_row_" + n).c_str(),
                                     [count](benchmark::State& s) { scrollList(s, List::EveryRow, count); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    benchmark::RegisterBenchmark("qr_decode_code", [](benchmark::State& s) { decode(s, frameWithCode()); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("qr_decode_no_code", [](benchmark::State& s) { decode(s, frameWithoutCode()); })
        ->Unit(benchmark::kMillisecond);

    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool allMatched = true;
    std::printf("\nResults window at 750 x 1334, headless, %.0f px a scroll step (app: recycling list)\n", kStep);
    for (int count : {100, 10000}) {
        const std::string n = std::to_string(count);
        // Both ways walked over the same steps, 40 and then the list's end.
        const auto recycled = walk(List::Recycling, count, 40);
        const int pool = screen().rowObjects();
        const auto everyRow = walk(List::EveryRow, count, 40);
        const int all = screen().rowObjects();
        const bool matched = recycled == everyRow && !recycled.front().empty() &&
                             recycled.back().back().second == books(count).back().title;
        allMatched = allMatched && matched;
        const double buildApp = reporter.of("build_recycling_" + n);
        const double buildBase = reporter.of("build_every_row_" + n);
        const double scrollApp = reporter.of("scroll_recycling_" + n);
        const double scrollBase = reporter.of("scroll_every_row_" + n);
        std::printf("  %5d hits: %d row objects beside %d; visible rows at %zu steps %s\n", count, pool, all,
                    recycled.size(), verdict(matched));
        if (buildApp > 0 && buildBase > 0)
            std::printf("    build to first frame  %8.2f ms  every row %8.2f ms  every row / app = %6.2fx\n",
                        buildApp * 1e3, buildBase * 1e3, buildBase / buildApp);
        if (scrollApp > 0 && scrollBase > 0)
            std::printf("    scroll-step frame     %8.2f ms  every row %8.2f ms  every row / app = %6.2fx\n",
                        scrollApp * 1e3, scrollBase * 1e3, scrollBase / scrollApp);
    }
    screen().clear();

    const std::optional<std::string> text =
        platform::decodeQr(frameWithCode().data(), kCameraWidth, kCameraHeight, kCameraWidth * 4);
    const bool decoded = text && *text == kPayload;
    const bool nothing = !platform::decodeQr(frameWithoutCode().data(), kCameraWidth, kCameraHeight,
                                             kCameraWidth * 4);
    allMatched = allMatched && decoded && nothing;
    std::printf("QR decode of a %d x %d camera frame beside the scan screen's %.0f ms pacing\n", kCameraWidth,
                kCameraHeight, kPacingMs);
    const double withCode = reporter.of("qr_decode_code");
    const double withoutCode = reporter.of("qr_decode_no_code");
    if (withCode > 0)
        std::printf("  with a code     %8.2f ms  pacing / decode = %7.1fx  text \"%s\" %s\n", withCode * 1e3,
                    kPacingMs / (withCode * 1e3), kPayload.c_str(), verdict(decoded));
    if (withoutCode > 0)
        std::printf("  without a code  %8.2f ms  pacing / decode = %7.1fx  nothing found %s\n", withoutCode * 1e3,
                    kPacingMs / (withoutCode * 1e3), verdict(nothing));
    std::fflush(stdout);
    return allMatched ? 0 : 1;
}
