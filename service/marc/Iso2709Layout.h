#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace service::marc {

// One field as the directory of an ISO 2709 record places it (data without its terminator).
struct Iso2709Entry {
    std::string_view tag;
    std::string_view data;
};

// The next record of an ISO 2709 stream, checked against its own leader and directory before
// anything reads it: the record length must end at the first record terminator, and every
// directory entry must lie inside the record and end at a field terminator.
struct Iso2709Piece {
    std::string_view bytes;  // the record; for a broken one, the bytes up to the next terminator
    std::string fault;       // empty when the record holds together
    std::vector<Iso2709Entry> entries;
};

// Takes the record at the start of `rest` (which must not be empty).
Iso2709Piece takeIso2709(std::string_view rest);

// The text of the first subfield `code` of a raw data field, or empty.
std::string_view rawSubfield(std::string_view fieldData, char code);

}  // namespace service::marc
