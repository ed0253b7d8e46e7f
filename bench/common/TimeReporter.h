#pragma once

// Console reporter that also keeps each benchmark's time per iteration (wall, and CPU of the benchmark's
// thread), so that a bench can print its figures beside their baselines once every run is done. Of a
// benchmark's repetitions the fastest counts: on a shared machine it is the least disturbed.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const auto n = static_cast<double>(r.iterations);
                const std::string& name = r.run_name.function_name;
                if (!seconds.count(name) || r.real_accumulated_time / n < seconds[name]) {
                    seconds[name] = r.real_accumulated_time / n;
                    cpuSeconds[name] = r.cpu_accumulated_time / n;
                }
            }
        }
    }
    // Seconds per iteration of a benchmark, 0 when it did not run (left out by a filter).
    double of(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }
    // CPU seconds per iteration of the benchmark's thread, 0 when it did not run.
    double cpuOf(const std::string& name) const {
        auto it = cpuSeconds.find(name);
        return it == cpuSeconds.end() ? 0.0 : it->second;
    }
    // Seconds per iteration by benchmark name (without its arguments).
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
};
