// One full frame of a busy UI drawn headless at 750 x 1334 (2,000 widgets, 200 of them texts).
// The app's path keeps each label's placed glyphs and draws them from glyph textures shared by
// every label; beside it, the same frame through the same painter keeping each label as a
// finished texture of its own, keeping only the glyph textures (every label laid out again each
// frame), and keeping nothing (every label rasterised again). Every way's frame is checked to
// have the app's pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/TimeReporter.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

namespace {

constexpr int kCards = 200;
constexpr int kWidgetsPerCard = 10;  // one text and nine images
constexpr double kFrameBudgetMs = 1000.0 / 60;

engine::RectTransform* rt(engine::GameObject* o) {
    return dynamic_cast<engine::RectTransform*>(&o->transform());
}

// How labels are drawn: the app's way (placed glyphs kept, glyph textures shared), each label kept
// as a finished texture, nothing kept, laid out again each frame over a glyph cache, or not at all.
enum class Labels { Cached, FinishedLabels, Rasterised, GlyphCache, None };

// A scene of kCards result cards in a grid, each a background, an icon, badges, dividers and a title.
struct BusyScreen {
    render::Display display{render::DisplayOptions{}};
    render::FrameRenderer renderer{display};
    engine::Scene scene;
    std::vector<toolkit::Text*> texts;
    int widgets = 0;

    BusyScreen() {
        engine::Scene::setCurrent(&scene);
        engine::GameObject* canvas = toolkit::Canvas::createScreenCanvas("Canvas");
        auto icon = toolkit::Sprite::solid(32, 32, 90, 140, 230);
        const char* titles[] = {
            "中国古代史纲要", "数据结构与算法分析",       "百年孤独", "线性代数（第五版）",
            "红楼梦",         "计算机网络：自顶向下方法", "人类简史", "三体"};
        for (int i = 0; i < kCards; ++i) {
            const int col = i % 4;
            const int row = i / 4;
            engine::GameObject* card =
                engine::GameObject::createUI("Card" + std::to_string(i), &canvas->transform());
            rt(card)->setSizeDelta({180, 24});
            rt(card)->setAnchoredPosition({-281.0f + col * 187.5f, 640.0f - row * 26.0f});
            card->addComponent<toolkit::Image>()->color = toolkit::Color{255, 255, 255, 255};
            ++widgets;
            for (int k = 0; k < kWidgetsPerCard - 2; ++k) {
                engine::GameObject* deco = engine::GameObject::createUI("Deco", &card->transform());
                rt(deco)->setSizeDelta({8, 8});
                rt(deco)->setAnchoredPosition({-86.0f + k * 10.0f, -8});
                auto* img = deco->addComponent<toolkit::Image>();
                img->sprite = k == 0 ? icon : nullptr;
                img->color = toolkit::Color{static_cast<uint8_t>(40 * k), 120, 200, 255};
                ++widgets;
            }
            engine::GameObject* label = engine::GameObject::createUI("Title", &card->transform());
            toolkit::stretchToParent(*label);
            auto* text = label->addComponent<toolkit::Text>();
            text->setText(std::string(titles[i % 8]) + " " + std::to_string(i));
            text->fontSize = 16;
            text->alignment = toolkit::TextAnchor::MiddleRight;
            texts.push_back(text);
            ++widgets;
        }
    }

    // Switches how labels are drawn; the label cache starts empty whenever it is turned on.
    void use(Labels labels) {
        for (auto* t : texts) {
            t->setEnabled(labels != Labels::None);
        }
        using Keep = render::TextPainter::Keep;
        renderer.ui().text().setKeep(labels == Labels::FinishedLabels ? Keep::FinishedLabels
                                     : labels == Labels::GlyphCache   ? Keep::GlyphTexturesOnly
                                     : labels == Labels::Rasterised   ? Keep::Nothing
                                                                      : Keep::Glyphs);
    }
    void frame() {
        scene.tick(1.0 / 60);
        renderer.draw(scene);
    }
};

BusyScreen& screen() {
    static BusyScreen s;
    return s;
}

void runFrames(benchmark::State& state, Labels labels) {
    BusyScreen& s = screen();
    s.use(labels);
    s.frame();  // labels and glyphs rasterised once, as on the app's first frame of this screen
    for (auto _ : state) {
        s.frame();
    }
    state.counters["drawn"] = static_cast<double>(s.renderer.ui().drawn());
}

void BM_FrameCachedText(benchmark::State& state) {
    runFrames(state, Labels::Cached);
    state.counters["widgets"] = screen().widgets;
}
void BM_FrameFinishedLabels(benchmark::State& state) {
    runFrames(state, Labels::FinishedLabels);
}
void BM_FrameRasterisedText(benchmark::State& state) {
    runFrames(state, Labels::Rasterised);
}
void BM_FrameGlyphCacheText(benchmark::State& state) {
    runFrames(state, Labels::GlyphCache);
}
void BM_FrameWithoutText(benchmark::State& state) {
    runFrames(state, Labels::None);
}

// The machine is shared: each way is timed in several rounds and the least disturbed one counts.
constexpr int kRounds = 5;
BENCHMARK(BM_FrameCachedText)->Unit(benchmark::kMillisecond)->Repetitions(kRounds);
BENCHMARK(BM_FrameFinishedLabels)->Unit(benchmark::kMillisecond)->Repetitions(kRounds);
BENCHMARK(BM_FrameRasterisedText)->Unit(benchmark::kMillisecond)->Repetitions(kRounds);
BENCHMARK(BM_FrameGlyphCacheText)->Unit(benchmark::kMillisecond)->Repetitions(kRounds);
BENCHMARK(BM_FrameWithoutText)->Unit(benchmark::kMillisecond)->Repetitions(kRounds);

// Keeps each benchmark's fastest round.
class FastestRoundReporter : public TimeReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        TimeReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
                auto [it, added] = fastest.emplace(r.run_name.function_name, t);
                it->second = added ? t : std::min(it->second, t);
            }
        }
    }
    double of(const std::string& name) const {
        auto it = fastest.find(name);
        return it == fastest.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> fastest;
};

// The frame one way of drawing labels gives, from a fresh start.
std::vector<uint8_t> pixelsWith(Labels labels) {
    BusyScreen& s = screen();
    s.use(labels);
    s.frame();
    s.frame();
    return s.display.readPixels();
}

// Pixels of `frame` that differ from `reference`.
long differing(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& reference) {
    long n = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        n += frame[i] != reference[i] || frame[i + 1] != reference[i + 1] || frame[i + 2] != reference[i + 2]
                 ? 1
                 : 0;
    }
    return n;
}

void printBeside(const char* baseline, double baselineSeconds, double appSeconds, long differ) {
    if (baselineSeconds <= 0 || appSeconds <= 0) {
        return;
    }
    std::printf("  %-46s %7.2f ms  it / app = %5.2fx  pixels %s\n", baseline, baselineSeconds * 1e3,
                baselineSeconds / appSeconds,
                differ == 0 ? "matched" : ("DIFFER (" + std::to_string(differ) + ")").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FastestRoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto app = pixelsWith(Labels::Cached);
    const long finishedDiffer = differing(pixelsWith(Labels::FinishedLabels), app);
    const long rasterDiffer = differing(pixelsWith(Labels::Rasterised), app);
    const long glyphDiffer = differing(pixelsWith(Labels::GlyphCache), app);
    const auto bare = pixelsWith(Labels::None);
    const long labelPixels = differing(bare, app);

    const double cached = reporter.of("BM_FrameCachedText");
    if (cached > 0) {
        std::printf(
            "2,000-widget frame at 750 x 1334, placed glyphs kept (the app): %.2f ms, %.0f%% of a "
            "60 Hz frame (%.1f ms)\n",
            cached * 1e3, cached * 1e3 / kFrameBudgetMs * 100, kFrameBudgetMs);
    }
    printBeside("each label kept as a finished texture", reporter.of("BM_FrameFinishedLabels"), cached,
                finishedDiffer);
    printBeside("every label rasterised again (no label cache)", reporter.of("BM_FrameRasterisedText"),
                cached, rasterDiffer);
    printBeside("glyph textures kept, labels laid out each frame", reporter.of("BM_FrameGlyphCacheText"),
                cached, glyphDiffer);
    const double none = reporter.of("BM_FrameWithoutText");
    if (cached > 0 && none > 0) {
        std::printf("  %-46s %7.2f ms  labels cost %.2f ms of the app's frame (%ld pixels of ink)\n",
                    "the same frame without its labels", none * 1e3, (cached - none) * 1e3, labelPixels);
    }
    return finishedDiffer == 0 && rasterDiffer == 0 && glyphDiffer == 0 ? 0 : 1;
}
