/*
 * Runs the wrk program as a child process and turns its output into load figures. The request
 * bodies are written into a Lua script, which wrk loads and which ends the run by printing one
 * marked line. That line is found in the captured output and parsed. Only requests, errors, both
 * percentiles and throughput are filled in; elapsed time and CPU seconds stay 0 in the result.
 */
#include "WrkRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace servicebench {

namespace {

// A Lua long string that no body can end early.
std::string luaString(const std::string& text) {
    std::string level = "=";
    // Each turn adds one "=" while the closing bracket occurs in the text: a text containing "]=]"
    // is written between [==[ and ]==].
    while (text.find("]" + level + "]") != std::string::npos) {
        level.push_back('=');
    }
    return "[" + level + "[" + text + "]" + level + "]";
}

std::string script(const std::vector<std::string>& bodies, int64_t userId) {
    std::ostringstream lua;
    lua << "local bodies = {\n";
    for (const std::string& body : bodies) {
        lua << "  " << luaString(body) << ",\n";
    }
    // With three bodies the counter picks 1, 2, 3, 1 and so on. wrk reports latencies and duration
    // in microseconds, so the script divides by 1000 for milliseconds and by 1e6 for seconds.
    lua << "}\n"
        << "local next = 0\n"
        << "wrk.method = \"POST\"\n"
        << "wrk.headers[\"Content-Type\"] = \"application/json;charset=utf-8\"\n"
        << "wrk.headers[\"APPUSERID\"] = \"" << userId << "\"\n"
        << "request = function()\n"
        << "  next = next % #bodies + 1\n"
        << "  return wrk.format(nil, nil, nil, bodies[next])\n"
        << "end\n"
        // Non-2xx replies count as status errors.
        << "done = function(summary, latency, requests)\n"
        << "  local e = summary.errors\n"
        << "  io.write(string.format(\"SG-WRK %d %d %.3f %.3f %.6f\\n\", summary.requests,\n"
        << "    e.connect + e.read + e.write + e.status + e.timeout,\n"
        << "    latency:percentile(50) / 1000.0, latency:percentile(99) / 1000.0, summary.duration / 1e6))\n"
        << "end\n";
    return lua.str();
}

}  // namespace

std::optional<LoadFigures> runWrk(const std::string& url, const std::vector<std::string>& bodies,
                                  int64_t userId, size_t connections, std::chrono::seconds duration,
                                  const std::filesystem::path& scratchDir) {
    if (std::system("command -v wrk > /dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    auto scriptFile = scratchDir / "search.lua";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before wrk opens it.
    std::ofstream(scriptFile) << script(bodies, userId);
    // wrk refuses to run with fewer connections than threads: 16 connections give 4 threads, 2
    // give 2.
    size_t threads = std::max<size_t>(1, std::min<size_t>(4, connections));
    std::string command = "wrk --latency -t" + std::to_string(threads) + " -c" + std::to_string(connections) +
                          " -d" + std::to_string(duration.count()) + "s -s " + scriptFile.string() + " " +
                          url + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    pclose(pipe);
    // The marker separates our line from wrk's own report; the script, this search and the sscanf
    // format must agree on it.
    size_t line = output.find("SG-WRK ");
    LoadFigures figures;
    double seconds = 0;
    // All five fields must parse and the time must be above 0, since it divides the request count
    // below. The exception carries the whole output, wrk's error text included.
    if (line == std::string::npos ||
        std::sscanf(output.c_str() + line, "SG-WRK %zu %zu %lf %lf %lf", &figures.requests, &figures.errors,
                    &figures.p50Ms, &figures.p99Ms, &seconds) != 5 ||
        seconds <= 0) {
        throw std::runtime_error("wrk gave no figures: " + output);
    }
    figures.throughput = static_cast<double>(figures.requests) / seconds;
    return figures;
}

}  // namespace servicebench
