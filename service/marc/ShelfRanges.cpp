/*
 * Reads a text file of call-number ranges and finds the shelf for a call number. Parsing is
 * strict: the first bad line throws with the source name and line number, so a list is taken whole
 * or not at all.
 */
#include "service/marc/ShelfRanges.h"

#include <fstream>
#include <sstream>

namespace service::marc {

ShelfRanges ShelfRanges::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ShelfRangesError("cannot read shelf ranges file " + file.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

ShelfRanges ShelfRanges::parse(std::string_view text, const std::string& source) {
    std::vector<ShelfRange> ranges;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (size_t number = 1; std::getline(lines, line); ++number) {
        // getline() splits at "\n" only, so a Windows line ending leaves its "\r" behind.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream fields(line);
        std::string low, high, code;
        // Blank lines and comments still advance `number`, so messages give true line numbers.
        if (!(fields >> low) || low.starts_with("#")) {
            continue;
        }
        std::string where = source + ":" + std::to_string(number) + ": ";
        if (!(fields >> high >> code)) {
            throw ShelfRangesError(where + "a line reads FROM TO SHELFCODE, not \"" + line + "\"");
        }
        auto from = parseCallNumber(low);
        auto to = parseCallNumber(high);
        if (!from || !to) {
            throw ShelfRangesError(where + "\"" + (!from ? low : high) + "\" is not a call number");
        }
        if (compareCallNumbers(*from, *to) > 0) {
            throw ShelfRangesError(where + low + " comes after " + high + " in call-number order");
        }
        std::string name;
        // The rest of the line, spaces included, is the shelf's name; without one the code serves
        // as the name.
        std::getline(fields >> std::ws, name);
        ranges.push_back({*from, *to, code, name.empty() ? code : name, low + " " + high});
    }
    return ShelfRanges(std::move(ranges));
}

const ShelfRange* ShelfRanges::find(std::string_view callNumber) const {
    auto number = parseCallNumber(callNumber);
    if (!number) {
        return nullptr;
    }
    // Where ranges overlap, the one listed first wins.
    for (const ShelfRange& range : ranges_) {
        if (inCallNumberRange(*number, range.low, range.high)) {
            return &range;
        }
    }
    return nullptr;
}

}  // namespace service::marc
