/*
 * Walks a route of points at constant speed and reports a noisy position at fixed intervals.
 * parseRoute turns JSON into a checked WalkRoute; the constructor lays its legs end to end in
 * seconds, so that a time alone gives a position. start fixes second 0, start delay included. poll
 * then finds the current tick, asks positionAt for the place at that tick, adds noise and emits
 * one message. All noise comes from one seeded generator, so an error depends on how many messages
 * were sent before it.
 */
#include "platform/PositioningWalker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Decimal.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"

namespace platform {

namespace {

constexpr double kTimeSlack = 1e-9;
// Noise beyond this many standard deviations is drawn again, so every error has a hard bound.
constexpr double kNoiseCutoff = 3.0;

using Json = nlohmann::ordered_json;

[[noreturn]] void failKey(const std::string& source, const std::string& key, const std::string& what) {
    throw HostError("walk file " + source + ": \"" + key + "\" " + what);
}

// Takes JSON numbers only, so a speed of "1.2" in quotes is refused; readCoordinate alone also
// accepts text.
double readNumber(const Json& value, const std::string& source, const std::string& key) {
    if (!value.is_number()) {
        failKey(source, key, "must be a number, found " + value.dump());
    }
    const double v = value.get<double>();
    if (!std::isfinite(v)) {
        failKey(source, key, "must be a finite number");
    }
    return v;
}

// A coordinate: a JSON number, or a decimal text as the positioning service writes it.
double readCoordinate(const Json& value, const std::string& source, const std::string& key) {
    double v = 0;
    if (value.is_string()) {
        const auto decimal = Decimal::tryParse(value.get<std::string>());
        if (!decimal) {
            failKey(source, key, "is not a decimal number: " + value.dump());
        }
        v = decimal->toDouble();
    } else {
        v = readNumber(value, source, key);
    }
    if (v < 0) {
        failKey(source, key, "must not be negative (positioning coordinates are positive metres)");
    }
    return v;
}

// Runs twice for a loaded walk: parseRoute checks what it read, and the constructor checks again
// because a route can also be built in code.
void checkRoute(const WalkRoute& route, const std::string& source) {
    const auto bad = [&](const char* key, const char* what) { failKey(source, key, what); };
    if (route.points.empty()) {
        bad("points", "must hold at least one point");
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(route.speed > 0) || !std::isfinite(route.speed)) {
        bad("speed", "must be above 0 metres per second");
    }
    if (!(route.interval > 0) || !std::isfinite(route.interval)) {
        bad("interval", "must be above 0 seconds");
    }
    if (!(route.noise >= 0) || !std::isfinite(route.noise)) {
        bad("noise", "must be 0 or more metres");
    }
    if (!(route.floorChange >= 0) || !std::isfinite(route.floorChange)) {
        bad("floorChange", "must be 0 or more seconds");
    }
    if (!(route.startDelay >= 0) || !std::isfinite(route.startDelay)) {
        bad("startDelay", "must be 0 or more seconds");
    }
    for (const WalkPoint& p : route.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0) {
            bad("points", "must have finite, non-negative x and y");
        }
    }
}

}  // namespace

// The generator is seeded from route_, as the parameter has been moved from by then. This needs
// route_ declared before random_ in the class, since members are initialised in declaration order.
PositioningWalker::PositioningWalker(WalkRoute route, std::string name)
    : route_(std::move(route)), name_(std::move(name)), random_(route_.seed) {
    // Must come before the loop, which divides by the speed, and it also ensures the last point
    // that positionAt falls back on.
    checkRoute(route_, name_);
    double begin = 0;
    // A route of one point makes no legs, so its duration is 0 and the visitor stands there from
    // the start.
    for (std::size_t i = 0; i + 1 < route_.points.size(); ++i) {
        Leg leg;
        leg.from = route_.points[i];
        leg.to = route_.points[i + 1];
        leg.begin = begin;
        leg.floorStep = leg.from.floor != leg.to.floor;
        // Lengths are in seconds, not metres: 12 metres at 1.2 metres per second make a leg of 10.
        leg.length = std::hypot(leg.to.x - leg.from.x, leg.to.y - leg.from.y) / route_.speed;
        if (leg.floorStep) {
            // A floor step of 1.2 metres would take 1 second at the default speed; the minimum
            // raises it to 8. Two floors at the same x and y get the full minimum too.
            leg.length = std::max(leg.length, route_.floorChange);
        }
        begin += leg.length;
        legs_.push_back(leg);
    }
}

WalkRoute PositioningWalker::parseRoute(std::string_view json, const std::string& sourceName) {
    Json doc;
    try {
        doc = parseJson(json);
    } catch (const JsonError& e) {
        throw HostError("walk file " + sourceName + " is not JSON: " + e.what());
    }
    if (!doc.is_object()) {
        throw HostError("walk file " + sourceName + " must hold a JSON object with \"points\"");
    }
    WalkRoute route;
    for (const auto& [key, value] : doc.items()) {
        if (key == "points") {
            if (!value.is_array()) {
                failKey(sourceName, key, "must be a list of {\"x\", \"y\", \"floor\"}");
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& item = value[i];
                const std::string where = "points[" + std::to_string(i) + "]";
                if (!item.is_object() || !item.contains("x") || !item.contains("y") ||
                    !item.contains("floor")) {
                    failKey(sourceName, where, "must be an object with \"x\", \"y\" and \"floor\"");
                }
                WalkPoint point;
                for (const auto& [pkey, pvalue] : item.items()) {
                    if (pkey == "x") {
                        point.x = readCoordinate(pvalue, sourceName, where + ".x");
                    } else if (pkey == "y") {
                        point.y = readCoordinate(pvalue, sourceName, where + ".y");
                    } else if (pkey == "floor") {
                        if (!pvalue.is_number_integer()) {
                            failKey(sourceName, where + ".floor", "must be a whole number");
                        }
                        const auto floor = pvalue.get<std::int64_t>();
                        if (floor < -1000 || floor > 1000) {
                            failKey(sourceName, where + ".floor", "is out of range");
                        }
                        point.floor = static_cast<int>(floor);
                    } else {
                        failKey(sourceName, where + "." + pkey, "is not a point key (x, y, floor)");
                    }
                }
                route.points.push_back(point);
            }
        } else if (key == "speed") {
            route.speed = readNumber(value, sourceName, key);
        } else if (key == "interval") {
            route.interval = readNumber(value, sourceName, key);
        } else if (key == "noise") {
            route.noise = readNumber(value, sourceName, key);
        } else if (key == "floorChange") {
            route.floorChange = readNumber(value, sourceName, key);
        } else if (key == "startDelay") {
            route.startDelay = readNumber(value, sourceName, key);
        } else if (key == "seed") {
            // The JSON parser stores whole numbers of 0 or more as unsigned, so 7 passes while -1
            // and 7.0 are refused.
            if (!value.is_number_unsigned()) {
                failKey(sourceName, key, "must be a whole number of 0 or more");
            }
            route.seed = value.get<std::uint64_t>();
        } else {
            // Unknown keys are errors, so a misspelled one cannot silently leave its setting at
            // the default.
            failKey(sourceName, key,
                    "is not a walk key (points, speed, interval, noise, seed, floorChange, startDelay)");
        }
    }
    checkRoute(route, sourceName);
    return route;
}

PositioningWalker PositioningWalker::load(const std::filesystem::path& file) {
    const std::string text = readHostFile(file, "the walk file");
    const std::string name = file.string();
    return PositioningWalker(parseRoute(text, name), name);
}

// Each leg begins where the one before it ends, so the end of the last leg is the total.
double PositioningWalker::duration() const {
    return legs_.empty() ? 0.0 : legs_.back().begin + legs_.back().length;
}

// Picks the first leg that ends after the given time. For times of 0 or more, a leg of zero length
// (the same point twice) never matches, so the division below does not meet a zero.
WalkFix PositioningWalker::positionAt(double seconds) const {
    for (const Leg& leg : legs_) {
        if (seconds < leg.begin + leg.length) {
            // A floor step from 10 to 18 seconds gives f = 0.375 at 13, still the old floor, and f
            // = 0.5 at 14, the new one. The clamp holds times before the walk at the first point.
            const double f = std::clamp((seconds - leg.begin) / leg.length, 0.0, 1.0);
            const int floor = leg.floorStep && f >= 0.5 ? leg.to.floor : leg.from.floor;
            return WalkFix{leg.from.x + (leg.to.x - leg.from.x) * f, leg.from.y + (leg.to.y - leg.from.y) * f,
                           floor};
        }
    }
    const WalkPoint& last = route_.points.back();
    return WalkFix{last.x, last.y, last.floor};
}

std::string PositioningWalker::formatMessage(double x, double y, int floor) {
    // The message format has no sign: a noisy value below zero is reported as 0.
    char text[96];
    std::snprintf(text, sizeof text, "%.3f&%.3f&%d", std::max(x, 0.0), std::max(y, 0.0), floor);
    return text;
}

// Draws until a value falls within the cutoff, then scales it: with a noise of 0.8 no axis is off
// by more than 2.4 metres. Without noise the generator is not touched.
double PositioningWalker::noiseSample() {
    if (route_.noise == 0) {
        return 0;
    }
    for (;;) {
        const double v = normal_(random_);
        if (std::abs(v) <= kNoiseCutoff) {
            return v * route_.noise;
        }
    }
}

// Only the first call counts; a repeated one would otherwise send the visitor back to the first
// point.
void PositioningWalker::start(double now) {
    if (started_) {
        return;
    }
    started_ = true;
    startTime_ = now + route_.startDelay;
    Log::info("walk " + name_ + ": " + std::to_string(route_.points.size()) + " points, " +
              std::to_string(static_cast<int>(std::ceil(duration()))) + " s of walking");
}

void PositioningWalker::poll(double now, std::vector<HostMessage>& out) {
    if (!started_) {
        return;
    }
    const double elapsed = now - startTime_;
    if (elapsed < -kTimeSlack) {
        return;
    }
    // The slack keeps a tick from slipping to the next poll through rounding: with an interval of
    // 1, an elapsed time of 0.9999999999 counts as tick 1, not 0.
    const auto tick = static_cast<long long>(std::floor((elapsed + kTimeSlack) / route_.interval));
    if (tick < nextTick_) {
        return;
    }
    // If tick 3 was the last one sent and the next poll comes at 7.4 seconds, tick 7 is sent and 8
    // is next; 4 to 6 are dropped.
    nextTick_ = tick + 1;
    // Uses the tick's own time rather than the poll's, so the reported path does not depend on
    // when within the interval a frame falls.
    const double at = static_cast<double>(tick) * route_.interval;
    const WalkFix fix = positionAt(at);
    // Drawn in two statements because the order of evaluating function arguments is unspecified; x
    // must get the first sample for a seed to repeat.
    const double dx = noiseSample();
    const double dy = noiseSample();
    out.push_back(HostMessage{"", "SdkLocaltiion", formatMessage(fix.x + dx, fix.y + dy, fix.floor)});
    if (!reportedEnd_ && at >= duration()) {
        reportedEnd_ = true;
        Log::info("walk " + name_ + ": reached the end of the path, standing there");
    }
}

}  // namespace platform
