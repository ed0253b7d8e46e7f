/*
 * Runs a work function on several threads for a set time and reduces the timings to throughput,
 * percentiles, error counts and CPU use. Threads prepare themselves, meet the calling thread at a
 * barrier, then loop until an atomic flag stops them. Each writes only to its own slot of the
 * result vectors, so no lock is needed, and the slots are merged after the joins.
 */
#include "LoadRun.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <time.h>

namespace servicebench {

namespace {

// Reads the clock of the calling thread, so a worker has to take both of its readings itself.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

LoadFigures runLoad(size_t workers, std::chrono::milliseconds duration,
                    const std::function<void(size_t)>& setup,
                    const std::function<bool(size_t, size_t)>& work) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> latencies(workers);
    std::vector<size_t> errors(workers, 0);
    std::vector<double> cpu(workers, 0);
    // The extra place is for the calling thread, whose clock thus starts only when all setups are
    // done.
    std::barrier start(static_cast<std::ptrdiff_t>(workers + 1));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            setup(w);
            start.arrive_and_wait();
            double cpuAtStart = threadCpuSeconds();
            // Relaxed order is enough because the flag carries no other data; the joins make the
            // results visible. A call under way when the flag is set still finishes and is
            // counted.
            for (size_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                auto began = Clock::now();
                bool ok = work(w, i);
                latencies[w].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                errors[w] += ok ? 0 : 1;
            }
            cpu[w] = threadCpuSeconds() - cpuAtStart;
        });
    }
    start.arrive_and_wait();
    auto began = Clock::now();
    double processAtStart = processCpuSeconds();
    std::this_thread::sleep_for(duration);
    stop = true;
    for (auto& thread : threads) {
        thread.join();
    }
    // Taken after the joins, so the time includes calls that ran past the duration, just as the
    // request count does.
    double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    double processCpu = processCpuSeconds() - processAtStart;
    std::vector<double> all;
    LoadFigures figures;
    for (size_t w = 0; w < workers; ++w) {
        all.insert(all.end(), latencies[w].begin(), latencies[w].end());
        figures.errors += errors[w];
    }
    std::sort(all.begin(), all.end());
    figures.requests = all.size();
    figures.seconds = seconds;
    figures.processCpuSeconds = processCpu;
    for (double used : cpu) {
        figures.loadCpuSeconds += used;
    }
    figures.throughput = static_cast<double>(all.size()) / seconds;
    if (!all.empty()) {
        // Percentiles are picked by index from the sorted list: with 200 requests, p50 is element
        // 100 and p99 is element 198. With no requests both stay 0.
        figures.p50Ms = all[all.size() / 2];
        figures.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return figures;
}

std::string describe(const LoadFigures& figures) {
    char text[160];
    std::snprintf(text, sizeof text, "%8.0f req/s  p50 %7.3f ms  p99 %7.3f ms  (%zu requests, %zu failed)",
                  figures.throughput, figures.p50Ms, figures.p99Ms, figures.requests, figures.errors);
    return text;
}

}  // namespace servicebench
