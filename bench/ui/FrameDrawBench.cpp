// One full frame of a busy UI drawn headless (2,000 widgets, 200 of them texts): the app's path,
// which keeps finished labels as textures, beside the same frame with every label rasterised
// again, and beside the frame without its texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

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

engine::RectTransform* rt(engine::GameObject* o) {
    return dynamic_cast<engine::RectTransform*>(&o->transform());
}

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
    void frame() {
        scene.tick(1.0 / 60);
        renderer.draw(scene);
    }
};

BusyScreen& screen() {
    static BusyScreen s;
    return s;
}

void setTexts(bool on) {
    for (auto* t : screen().texts) {
        t->setEnabled(on);
    }
}

void BM_FrameCachedText(benchmark::State& state) {
    BusyScreen& s = screen();
    setTexts(true);
    s.renderer.ui().text().setCaching(true);
    s.frame();  // labels rasterised once, as on the app's first frame of this screen
    for (auto _ : state) {
        s.frame();
    }
    state.counters["widgets"] = s.widgets;
    state.counters["drawn"] = static_cast<double>(s.renderer.ui().drawn());
}

void BM_FrameRasterisedText(benchmark::State& state) {
    BusyScreen& s = screen();
    setTexts(true);
    s.renderer.ui().text().setCaching(false);
    for (auto _ : state) {
        s.frame();
    }
    s.renderer.ui().text().setCaching(true);
    state.counters["drawn"] = static_cast<double>(s.renderer.ui().drawn());
}

void BM_FrameWithoutText(benchmark::State& state) {
    BusyScreen& s = screen();
    setTexts(false);
    for (auto _ : state) {
        s.frame();
    }
    setTexts(true);
    state.counters["drawn"] = static_cast<double>(s.renderer.ui().drawn());
}

BENCHMARK(BM_FrameCachedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRasterisedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double cached = reporter.of("BM_FrameCachedText");
    const double raster = reporter.of("BM_FrameRasterisedText");
    const double none = reporter.of("BM_FrameWithoutText");
    if (cached > 0 && raster > 0) {
        std::printf("frame with labels re-rasterised / frame with cached labels (the app's path) = %.2fx\n",
                    raster / cached);
    }
    if (cached > 0 && none > 0) {
        std::printf("frame with cached labels / frame without labels = %.2fx\n", cached / none);
    }
    return 0;
}
