#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One finding of a map folder check.
struct MapIssue {
    bool error = true;  // false: a warning (may be meant)
    std::string where;  // file, and node or record when known
    std::string text;
};

// Everything a check of a building folder found.
struct MapCheckReport {
    std::vector<MapIssue> issues;
    int errors() const;
    int warnings() const;
};

// Checks a building's twelve map texts and its calibration: JSON form, node names and links, floor
// links of stairs and elevators, reachability on each floor, range keys, place buttons, calibration
// reference points, and keys that more than one node answers.
MapCheckReport checkMapFolder(const std::filesystem::path& folder);
