/*
 * Turns a road node's name into the keys it answers to and tests region ids or shelf codes against
 * them. parse splits the name at underscores and adds one entry to names and one to ownRange per
 * part, so the two lists share an index. matches uses that index to pair a key with its range, and
 * endsWithColumnOf settles range keys by the digits at the end of the code.
 */
#include "route/NodeNames.h"

#include <algorithm>
#include <charconv>

namespace {

// Empty pieces are kept: "1," gives "1" and "", which lets parseBound reject the missing bound.
// The views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string without(std::string_view text, char mark) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != mark)
            out.push_back(c);
    }
    return out;
}

int parseBound(std::string_view piece, std::string_view part) {
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" reads as 12 and only the end
    // check rejects it; a value too large for int sets ec.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
        throw NodeNameError("range key \"" + std::string(part) + "\": bound \"" + std::string(piece) +
                            "\" is not a whole number");
    }
    // -1 marks an open range; other negative bounds name no column.
    if (value < -1) {
        throw NodeNameError("range key \"" + std::string(part) + "\": bound " + std::string(piece) +
                            " is below zero");
    }
    return value;
}

// The text a range key writes for column i.
std::string columnText(long long i, const LimitMax& range) {
    std::string text = std::to_string(i);
    // With a range of 1 to 12, column 7 is written "07" and 12 stays "12"; with 1 to 10 no zero is
    // added.
    if (range.min < 10 && range.max > 10 && i < 10)
        text.insert(text.begin(), '0');
    return text;
}

}  // namespace

NodeNames NodeNames::parse(std::string_view nodeName) {
    NodeNames out;
    for (std::string_view part : split(nodeName, '_')) {
        size_t hash = part.find('#');
        if (hash != std::string_view::npos) {
            std::vector<std::string_view> pieces = split(part.substr(hash + 1), ',');
            if (pieces.size() >= 2) {
                LimitMax range{parseBound(pieces[0], part), parseBound(pieces[1], part)};
                out.names.emplace_back(part.substr(0, hash));
                out.limitMaxes.push_back(range);
                out.ownRange.push_back(range);
            } else {
                out.names.push_back(without(part, '#'));
                out.ownRange.emplace_back();
            }
        } else if (!part.empty() && part.back() == '*') {
            out.names.push_back(without(part, '*'));
            out.ownRange.emplace_back();
        } else {
            out.names.emplace_back(part);
            out.ownRange.emplace_back();
        }
    }
    return out;
}

bool endsWithColumnOf(std::string_view key, const LimitMax& range) {
    if (range.min > range.max)
        return false;
    // Instead of writing every column of the range, read each digit suffix of the key and ask whether
    // the range would write exactly that text: the same answer for any width of range.
    for (size_t len = 1; len <= std::min<size_t>(key.size(), 11); ++len) {
        // The largest int has ten digits, so suffixes of up to eleven cover what columnText can
        // write and still fit in long long.
        std::string_view tail = key.substr(key.size() - len);
        bool digits = std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            break;
        long long value = 0;
        std::from_chars(tail.data(), tail.data() + tail.size(), value);
        // For "3F1Q0507" and 1 to 12, the suffix "7" fails because column 7 is written "07"; the
        // next suffix, "07", succeeds.
        if (value >= range.min && value <= range.max && columnText(value, range) == tail)
            return true;
    }
    return false;
}

bool NodeNames::matches(std::string_view key) const {
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& n = names[k];
        if (key == n)
            return true;
        if (!key.starts_with(n))
            continue;
        const std::optional<LimitMax>& range = ownRange[k];
        // A -1 on either side leaves the range open, so the shared prefix alone is enough.
        if (!range || range->min == -1 || range->max == -1)
            return true;
        if (endsWithColumnOf(key, *range))
            return true;
    }
    return false;
}
