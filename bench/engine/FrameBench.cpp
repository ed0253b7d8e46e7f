// One engine frame with 10,000 updating objects, 1,000 routines and 1,000 tweens, beside a plain loop
// making the same calls (virtual updates, coroutine resumes, eased moves) in the same run. Before the
// timing both run the same frames and their results are compared: update and routine counts, and every
// tweened position.
#include <benchmark/benchmark.h>

#include <cmath>
#include <coroutine>
#include <cstdio>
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

// Both worlds are built from these sizes, and the routines and tweens sit on the first 1,000 of
// the 10,000 objects, so neither count may exceed kObjects.
constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;
constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 60;

// --- engine side ------------------------------------------------------------------------------------

class Ticker : public engine::Component {
public:
    long ticks = 0;
    void Update() override { ++ticks; }

    // Adds one when first run and one each time it resumes after a frame, and never finishes. It
    // writes through the pointer for as long as it runs, so the counter must stay at the same
    // address.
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
    std::vector<Ticker*> tickers;
    std::vector<engine::TweenHandle> tweens;

    EngineWorld() {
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
            tweens.push_back(
                engine::localMove(t, {10, 5, 0}, 2.0f).setEase(engine::Ease::Linear).setLoops(-1));
        }
        // A fresh world therefore already has one frame behind it: its counts and tween times do
        // not start at zero.
        scene.tick(kFrame);  // Start hooks and first routine steps out of the way
    }

    long updates() const {
        long sum = 0;
        for (const Ticker* t : tickers)
            sum += t->ticks;
        return sum;
    }
};

void BM_EngineFrame(benchmark::State& state) {
    // Built outside the timed loop, so only the ticks are measured.
    EngineWorld world;
    for (auto _ : state) {
        world.scene.tick(kFrame);
    }
    benchmark::DoNotOptimize(world.routineCount);
}

// --- plain side -------------------------------------------------------------------------------------

struct PlainBase {
    // The objects are deleted through unique_ptr<PlainBase>, which needs a virtual destructor.
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};

struct PlainTicker : PlainBase {
    long ticks = 0;
    void update() override { ++ticks; }
};

// A bare handle without a destructor: dropping a PlainTask leaves its coroutine frame alive, and
// whoever keeps the handle must destroy it.
struct PlainTask {
    struct promise_type {
        PlainTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body waits for the first resume, so building the tasks leaves the count at 0 and the
        // first frame() brings it to 1,000.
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

struct PlainWorld {
    std::vector<std::unique_ptr<PlainBase>> objects;
    std::vector<std::coroutine_handle<PlainTask::promise_type>> tasks;
    std::vector<PlainMove> moves;
    // Every task holds this member's address.
    long count = 0;

    // The same start, end and 2 s duration as the engine's tweens, which the position comparison
    // relies on.
    PlainWorld() : moves(kTweens, PlainMove{{0, 0, 0}, {10, 5, 0}, {}, 0, 2}) {
        for (int i = 0; i < kObjects; ++i)
            objects.push_back(std::make_unique<PlainTicker>());
        for (int i = 0; i < kRoutines; ++i)
            tasks.push_back(plainLoop(&count).h);
    }
    ~PlainWorld() {
        // The loops never return, so their frames are still suspended here and have to be freed by
        // hand.
        for (auto& t : tasks)
            t.destroy();
    }
    // A copy would destroy the same coroutine handles twice, and its tasks would still count into
    // the original.
    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;

    void frame() {
        for (auto& o : objects)
            o->update();
        for (auto& t : tasks)
            t.resume();
        for (auto& m : moves) {
            m.elapsed += kFrame;
            // Elapsed time keeps growing and only the position wraps. After 151 frames it is about
            // 2.517 s, the remainder 0.517 s, local 0.258, and the move stands near (2.58, 1.29).
            double local = std::fmod(m.elapsed, m.duration) / m.duration;
            float e = engine::evaluate(engine::Ease::Linear, static_cast<float>(local));
            m.value = m.start + (m.end - m.start) * e;
        }
    }
    long updates() const {
        long sum = 0;
        // The downcast holds because the constructor puts nothing but PlainTicker objects in the
        // list.
        for (const auto& o : objects)
            sum += static_cast<const PlainTicker&>(*o).ticks;
        return sum;
    }
};

void BM_PlainLoop(benchmark::State& state) {
    PlainWorld world;
    for (auto _ : state) {
        world.frame();
        // Makes the compiler treat the frame's writes as observed, so it cannot drop the work.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.count);
}

// Both worlds through the same frames: equal update and routine counts, equal tween times, and every
// tweened position within a float's rounding of the plain move (the wrap of a loop included: 150
// frames pass the 2 s duration).
bool sameResults() {
    // 150 frames at 1/60 s make 2.5 s, enough to cross the 2 s wrap once.
    constexpr int kFrames = 150;
    EngineWorld engineWorld;
    PlainWorld plain;
    plain.frame();  // the engine world's first frame, run in its constructor
    // Baselines taken after one frame on each side, so the comparison below covers just the frames
    // of the loop.
    long updates = engineWorld.updates(), steps = engineWorld.routineCount;
    long plainUpdates = plain.updates(), plainSteps = plain.count;
    for (int i = 0; i < kFrames; ++i) {
        engineWorld.scene.tick(kFrame);
        plain.frame();
    }
    // The last condition pins the routine steps to 150 x 1,000 = 150,000; without it, two sides
    // that both stood still would pass as equal.
    bool same = engineWorld.updates() - updates == plain.updates() - plainUpdates &&
                engineWorld.routineCount - steps == plain.count - plainSteps &&
                plain.count - plainSteps == long{kFrames} * kRoutines;
    for (int i = 0; i < kTweens && same; ++i) {
        const PlainMove& m = plain.moves[static_cast<size_t>(i)];
        engine::Vector3 got = engineWorld.tickers[static_cast<size_t>(i)]->transform().localPosition();
        // Both elapsed times are running totals across loops, so a tween that restarted its clock
        // at the wrap would fail here even with the right position.
        same = std::fabs(got.x - m.value.x) < 1e-3f && std::fabs(got.y - m.value.y) < 1e-3f &&
               std::fabs(engineWorld.tweens[static_cast<size_t>(i)].elapsed() - m.elapsed) < 1e-4;
    }
    return same;
}

// The unit affects the console table only; TimeReporter keeps seconds.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs before the benchmark flags are read, so a filter cannot skip the check.
    const bool same = sameResults();
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The keys must match the registered function names, since an unknown name gives 0, just like
    // a benchmark that was filtered out.
    const double plain = reporter.of("BM_PlainLoop");
    const double engine = reporter.of("BM_EngineFrame");
    if (plain <= 0 || engine <= 0) {
        return same ? 0 : 1;  // a filter left one of them out
    }
    // For example, 250 us against 100 us gives 2.5, within the limit of 3.
    double ratio = engine / plain;
    std::printf(
        "\nengine frame %.1f us, plain loop %.1f us: engine / plain = %.2fx (limit 3x): %s; results: %s\n",
        engine * 1e6, plain * 1e6, ratio, ratio <= 3.0 ? "ok" : "TOO SLOW", same ? "equal" : "DIFFER");
    std::printf(
        "  results: both run 150 frames first; update and routine counts and every tweened position "
        "compared.\n");
    // A slow ratio or a differing result alone is enough for a non-zero exit code.
    return ratio <= 3.0 && same ? 0 : 1;
}
