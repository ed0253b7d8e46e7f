#pragma once

// Console reporter that also keeps each benchmark's time per iteration, so that a bench can print its
// figures beside their baselines once every run is done.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.run_name.function_name] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
        }
    }
    // Seconds per iteration of a benchmark, 0 when it did not run (left out by a filter).
    double of(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }
    // Seconds per iteration by benchmark name (without its arguments).
    std::map<std::string, double> seconds;
};
