#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An inclusive range of shelf column numbers named by a range key such as 3F1Q05#1,12.
struct LimitMax {
    int min = -1;
    int max = -1;
    bool operator==(const LimitMax&) const = default;
};

// Thrown when a range key's bounds are not whole decimal numbers.
class NodeNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The keys a road node answers to, derived once from its name ("_"-joined parts with "#" and "*" marks).
struct NodeNames {
    // One entry per name part, in order.
    std::vector<std::string> names;
    // The ranges of the range keys, in the order the range keys appear.
    std::vector<LimitMax> limitMaxes;
    // For each entry of names: the range of its own part, if that part is a range key.
    std::vector<std::optional<LimitMax>> ownRange;

    // Parses a node name; throws NodeNameError for a range key whose bounds are not whole numbers.
    static NodeNames parse(std::string_view nodeName);

    // Whether a place region id or shelf code answers to these keys: equal to an entry, or starting with
    // it and (for a range key) ending with a column number of the entry's own range.
    bool matches(std::string_view key) const;
};

// Whether `key` ends with one of the column numbers of `range`, written as the range key writes them
// (with a leading "0" below 10 when the range spans 10, not counting 10 itself). Bounds are -1 or above.
bool endsWithColumnOf(std::string_view key, const LimitMax& range);
