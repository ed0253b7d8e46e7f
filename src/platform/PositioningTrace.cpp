/*
 * Turns trace text into timed messages and hands them out once a clock has passed their times.
 * parse gives up at the first bad line and refuses times that go back; poll relies on that order,
 * because it stops at the first entry not yet due. start fixes the moment that counts as second 0,
 * and poll delivers nothing before it. next_ only moves forward, so an entry is delivered once.
 */
#include "platform/PositioningTrace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/HostLine.h"
#include "platform/Log.h"

namespace platform {

namespace {

// Clock values add up frame lengths; a hair of slack keeps "due at 1.0" due at a clock of 0.99999999.
constexpr double kTimeSlack = 1e-9;

std::string lineError(const std::string& source, std::size_t lineNo, const std::string& what) {
    return source + " line " + std::to_string(lineNo) + ": " + what;
}

}  // namespace

// Takes the entries as given, without the order check of parse: an entry timed earlier than its
// predecessor would wait behind it.
PositioningTrace::PositioningTrace(std::vector<TraceEntry> entries, std::string name)
    : entries_(std::move(entries)), name_(std::move(name)) {}

std::vector<TraceEntry> PositioningTrace::parse(std::string_view text, const std::string& sourceName) {
    std::vector<TraceEntry> entries;
    std::size_t lineNo = 0;
    double previous = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The line is cut off before any continue below, so the loop always advances; a last line
        // without a line break leaves an empty view and ends it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        line.remove_prefix(first);
        // Without a blank the search gives npos, which min turns into the line's length: "5"
        // yields the time "5" and an empty rest.
        const std::size_t timeEnd = std::min(line.find_first_of(" \t"), line.size());
        const std::string_view timeText = line.substr(0, timeEnd);
        double time = 0;
        const auto [ptr, ec] = std::from_chars(timeText.data(), timeText.data() + timeText.size(), time);
        // The number must fill the whole field, so "1.5s" is refused. from_chars also accepts
        // "inf" and "nan", hence the finite check.
        if (ec != std::errc() || ptr != timeText.data() + timeText.size() || !std::isfinite(time) ||
            time < 0) {
            throw HostError(
                lineError(sourceName, lineNo,
                          "'" + std::string(timeText.substr(0, 32)) +
                              "' is not a time in seconds (expected: SECONDS [@OBJECT] METHOD [TEXT])"));
        }
        if (time < previous) {
            throw HostError(lineError(sourceName, lineNo,
                                      "time " + std::string(timeText) + " is earlier than the line before"));
        }
        std::string error;
        auto message = parseHostLine(line.substr(timeEnd), &error);
        if (!message) {
            throw HostError(lineError(sourceName, lineNo, error));
        }
        previous = time;
        entries.push_back(TraceEntry{time, std::move(*message)});
    }
    return entries;
}

PositioningTrace PositioningTrace::load(const std::filesystem::path& file) {
    const std::string text = readHostFile(file, "the positioning trace");
    const std::string name = file.string();
    auto entries = parse(text, name);
    if (entries.empty()) {
        Log::info("positioning trace " + name + " holds no messages");
    }
    return PositioningTrace(std::move(entries), name);
}

void PositioningTrace::start(double now) {
    if (started_) {
        return;
    }
    started_ = true;
    startTime_ = now;
    Log::info("positioning trace " + name_ + ": playing " + std::to_string(entries_.size()) + " messages");
}

void PositioningTrace::poll(double now, std::vector<HostMessage>& out) {
    if (!started_ || finished()) {
        return;
    }
    // With a start at clock 10, an entry at 1.5 falls due at clock 11.5.
    const double elapsed = now - startTime_;
    while (next_ < entries_.size() && entries_[next_].time <= elapsed + kTimeSlack) {
        out.push_back(entries_[next_].message);
        ++next_;
    }
    // Logged once, since later polls return at the top; an empty trace returns there too and never
    // logs it.
    if (finished()) {
        Log::info("positioning trace " + name_ + ": finished");
    }
}

}  // namespace platform
