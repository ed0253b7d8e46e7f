#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "service/marc/CallNumberOrder.h"

namespace service::marc {

// A shelf ranges file that cannot be used (names the file and line).
class ShelfRangesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line "FROM TO SHELFCODE [SHELF NAME]": the call numbers from FROM to TO stand on the shelf.
struct ShelfRange {
    CallNumber low;
    CallNumber high;
    std::string shelfCode;
    std::string shelfName;  // the shelf's text for the app; the code when the line names none
    std::string text;       // "FROM TO" as written, for messages
};

// How a library places its books: call-number ranges onto shelves. Lines are tried in file
// order and the first range holding a call number wins, so a narrow range goes before a wide one.
class ShelfRanges {
public:
    ShelfRanges() = default;
    explicit ShelfRanges(std::vector<ShelfRange> ranges) : ranges_(std::move(ranges)) {}

    // Reads a file; blank lines and lines starting with "#" are skipped. Throws ShelfRangesError
    // for a line without three fields, a bound that is not a call number, or FROM after TO.
    static ShelfRanges read(const std::filesystem::path& file);
    static ShelfRanges parse(std::string_view text, const std::string& source);

    // The range that holds a call number, or none.
    const ShelfRange* find(std::string_view callNumber) const;

    const std::vector<ShelfRange>& ranges() const { return ranges_; }

private:
    std::vector<ShelfRange> ranges_;
};

}  // namespace service::marc
