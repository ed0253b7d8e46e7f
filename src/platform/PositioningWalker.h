#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostMessageSource.h"

namespace platform {

// A point of a walk, in positioning coordinates (planar metres) on one floor.
struct WalkPoint {
    double x = 0;
    double y = 0;
    int floor = 0;
};

// A walk: the path and how it is walked and reported.
struct WalkRoute {
    std::vector<WalkPoint> points;
    double speed = 1.2;        // metres per second
    double interval = 1.0;     // seconds between position messages
    double noise = 0.8;        // standard deviation of each axis' error in metres (cut off at 3 of them)
    std::uint64_t seed = 1;    // seed of the noise, so a walk repeats exactly
    double floorChange = 8.0;  // least seconds a step between floors (stairs, elevator) takes
    double startDelay = 0.0;   // seconds between the start of positioning and the first message
};

// A position without noise, as the walker reports it.
struct WalkFix {
    double x = 0;
    double y = 0;
    int floor = 0;
};

// Simulated positioning: a visitor who walks a path at walking pace, reported with seeded noise.
//
// Once the app asks the host to start positioning, the walker sends "SdkLocaltiion" with
// "X&Y&FLOOR" (metres with three decimals, e.g. "13100012.345&4740020.120&1") every `interval` seconds:
// one message a frame at most; after a stall the latest position is sent, not a burst of old ones.
// Two consecutive points on different floors are a stairs or elevator step: it takes at least
// `floorChange` seconds, the position moves straight between its ends, and the reported floor changes
// halfway through. At the end of the path the visitor stands still and the messages go on.
//
// Walk file (JSON); only "points" is required, each point's x and y are numbers or decimal texts:
//   { "speed": 1.2, "interval": 1.0, "noise": 0.8, "seed": 7, "floorChange": 8, "startDelay": 0,
//     "points": [ {"x": "13100010", "y": "4740012", "floor": 1}, {"x": 13100030, "y": 4740012, "floor": 1},
//                 {"x": "13100031", "y": "4740012", "floor": 2} ] }
class PositioningWalker : public HostMessageSource {
public:
    explicit PositioningWalker(WalkRoute route, std::string name = "walk");

    // Throw HostError with a message that names the file and the faulty key.
    static WalkRoute parseRoute(std::string_view json, const std::string& sourceName);
    static PositioningWalker load(const std::filesystem::path& file);

    void start(double now) override;
    void poll(double now, std::vector<HostMessage>& out) override;

    // Where the visitor is `seconds` after the first message, before noise.
    WalkFix positionAt(double seconds) const;
    // Seconds from the first point to the last.
    double duration() const;
    const WalkRoute& route() const { return route_; }

    // The position message text of a fix: "X&Y&FLOOR".
    static std::string formatMessage(double x, double y, int floor);

private:
    struct Leg {
        WalkPoint from;
        WalkPoint to;
        double begin = 0;
        double length = 0;  // seconds
        bool floorStep = false;
    };

    double noiseSample();

    WalkRoute route_;
    std::string name_;
    std::vector<Leg> legs_;
    std::mt19937_64 random_;
    std::normal_distribution<double> normal_{0.0, 1.0};
    double startTime_ = 0;
    long long nextTick_ = 0;
    bool started_ = false;
    bool reportedEnd_ = false;
};

}  // namespace platform
