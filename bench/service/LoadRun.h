#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace servicebench {

// What a timed run measured: requests per second, latency percentiles, failed requests (a
// failure or a reply unlike the expected one), and CPU time: of the whole process and of the
// load threads alone, so that the rest is what the work on the other side used.
struct LoadFigures {
    double throughput = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    size_t requests = 0;
    size_t errors = 0;
    double seconds = 0;
    double processCpuSeconds = 0;
    double loadCpuSeconds = 0;
};

// Runs `work(worker, index)` on `workers` threads for `duration`; `work` returns false on an error.
// Each thread is prepared by `setup(worker)` before the clock starts.
LoadFigures runLoad(size_t workers, std::chrono::milliseconds duration,
                    const std::function<void(size_t)>& setup,
                    const std::function<bool(size_t, size_t)>& work);

std::string describe(const LoadFigures& figures);

}  // namespace servicebench
