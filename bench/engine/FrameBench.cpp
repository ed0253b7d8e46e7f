// One engine frame with 10,000 updating objects, 1,000 routines and 1,000 tweens, beside a plain loop
// making the same calls (virtual updates, coroutine resumes, eased moves) in the same run.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TimeReporter.h"
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;
constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 60;

// --- engine side ------------------------------------------------------------------------------------

class Ticker : public engine::Component {
public:
    long ticks = 0;
    void Update() override { ++ticks; }

    engine::Routine loop(long* count) {
        for (;;) {
            ++*count;
            co_await engine::NextFrame{};
        }
    }
};

struct EngineWorld {
    engine::Scene scene;
    long routineCount = 0;

    EngineWorld() {
        std::vector<Ticker*> tickers;
        for (int i = 0; i < kObjects; ++i) {
            std::string name = "o";
            name += std::to_string(i);  // (operator+ on a literal trips a false g++ 12 warning)
            tickers.push_back(scene.createObject(name)->addComponent<Ticker>());
        }
        for (int i = 0; i < kRoutines; ++i) {
            tickers[static_cast<size_t>(i)]->startRoutine(
                tickers[static_cast<size_t>(i)]->loop(&routineCount));
        }
        for (int i = 0; i < kTweens; ++i) {
            engine::Transform& t = tickers[static_cast<size_t>(i)]->transform();
            engine::localMove(t, {10, 5, 0}, 2.0f).setEase(engine::Ease::Linear).setLoops(-1);
        }
        scene.tick(kFrame);  // Start hooks and first routine steps out of the way
    }
};

void BM_EngineFrame(benchmark::State& state) {
    EngineWorld world;
    for (auto _ : state) {
        world.scene.tick(kFrame);
    }
    benchmark::DoNotOptimize(world.routineCount);
}

// --- plain side -------------------------------------------------------------------------------------

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};

struct PlainTicker : PlainBase {
    long ticks = 0;
    void update() override { ++ticks; }
};

struct PlainTask {
    struct promise_type {
        PlainTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};

PlainTask plainLoop(long* count) {
    for (;;) {
        ++*count;
        co_await std::suspend_always{};
    }
}

struct PlainMove {
    engine::Vector3 start, end, value;
    double elapsed = 0;
    float duration = 2;
};

void BM_PlainLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(std::make_unique<PlainTicker>());
    }
    long count = 0;
    std::vector<std::coroutine_handle<PlainTask::promise_type>> tasks;
    for (int i = 0; i < kRoutines; ++i) {
        tasks.push_back(plainLoop(&count).h);
    }
    std::vector<PlainMove> moves(kTweens, PlainMove{{0, 0, 0}, {10, 5, 0}, {}, 0, 2});
    for (auto _ : state) {
        for (auto& o : objects) {
            o->update();
        }
        for (auto& t : tasks) {
            t.resume();
        }
        for (auto& m : moves) {
            m.elapsed += kFrame;
            double local = std::fmod(m.elapsed, m.duration) / m.duration;
            float e = engine::evaluate(engine::Ease::Linear, static_cast<float>(local));
            m.value = m.start + (m.end - m.start) * e;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(count);
    for (auto& t : tasks) {
        t.destroy();
    }
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double plain = reporter.of("BM_PlainLoop");
    const double engine = reporter.of("BM_EngineFrame");
    if (plain <= 0 || engine <= 0) {
        return 0;  // a filter left one of them out
    }
    double ratio = engine / plain;
    std::printf("engine frame / plain loop = %.2fx (limit 3x): %s\n", ratio,
                ratio <= 3.0 ? "ok" : "TOO SLOW");
    return ratio <= 3.0 ? 0 : 1;
}
