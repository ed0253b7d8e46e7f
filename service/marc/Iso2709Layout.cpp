/*
 * Cuts a stream of ISO 2709 records into single records and checks each one before its fields are
 * used. takeIso2709 finds the first record terminator, then tests the record length, the entry
 * map, the base address and each directory entry in turn, and stops at the first fault. Even a
 * faulty piece covers its bytes, so a caller can step over it by the size of `bytes`. The tags and
 * data are views into the caller's buffer, which must outlive them.
 */
#include "service/marc/Iso2709Layout.h"

#include <algorithm>
#include <optional>

namespace service::marc {

namespace {

constexpr char kRecordEnd = '\x1d';
constexpr char kFieldEnd = '\x1e';
constexpr char kSubfieldMark = '\x1f';
constexpr size_t kLeader = 24;
constexpr size_t kEntry = 12;  // tag 3, field length 4, start 5 (entry map "4500")

// An empty text needs its own test because all_of is true for an empty range. Callers here pass at
// most five characters, so the sum cannot overflow.
std::optional<size_t> digits(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    size_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return value;
}

// Makes raw bytes printable for a fault message, with one "?" for each byte outside printable
// ASCII.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? std::string(1, c) : "?";
    }
    return out;
}

}  // namespace

Iso2709Piece takeIso2709(std::string_view rest) {
    Iso2709Piece piece;
    size_t terminator = rest.find(kRecordEnd);
    // Counts the terminator too. Without one the whole rest is taken, so a loop over the stream
    // still moves on and ends.
    size_t skipped = terminator == std::string_view::npos ? rest.size() : terminator + 1;
    piece.bytes = rest.substr(0, skipped);
    // Clears the entries, so a record that fails halfway through its directory does not hand out
    // the fields read before the fault.
    auto fail = [&piece](std::string why) {
        piece.fault = std::move(why);
        piece.entries.clear();
        return piece;
    };
    if (terminator == std::string_view::npos) {
        return fail("truncated: the file ends before the record terminator (" + std::to_string(rest.size()) +
                    " bytes left)");
    }
    // A leader of 24 bytes, the field terminator of an empty directory and the record terminator
    // make 26. This also keeps the fixed leader positions read below inside the record.
    if (skipped < kLeader + 2) {
        return fail("shorter than a leader and a directory");
    }
    auto length = digits(rest.substr(0, 5));
    if (!length) {
        return fail("the record length \"" + shown(rest.substr(0, 5)) + "\" is not five digits");
    }
    if (*length != skipped) {
        return fail("the record length " + std::to_string(*length) +
                    " does not end at the record terminator (" + std::to_string(skipped) + " bytes)");
    }
    std::string_view record = rest.substr(0, *length);
    // "45" says that an entry has a four-digit length and a five-digit start, the layout that
    // kEntry and the cuts below assume.
    if (record.substr(20, 2) != "45") {
        return fail("the leader's entry map \"" + shown(record.substr(20, 4)) + "\" is not 45..");
    }
    auto base = digits(record.substr(12, 5));
    // The range tests must come first, since record[*base - 1] is read only when they pass. The
    // directory must hold whole entries: a base of 49 leaves 49 - 1 - 24 = 24 bytes, which is two.
    if (!base || *base <= kLeader || *base >= record.size() || record[*base - 1] != kFieldEnd ||
        (*base - 1 - kLeader) % kEntry != 0) {
        return fail("the base address \"" + shown(record.substr(12, 5)) +
                    "\" does not close the directory with a field terminator");
    }
    // With a base of 49 this reads entries at 24 and 36, then stops at the field terminator at 48.
    for (size_t at = kLeader; at + kEntry < *base; at += kEntry) {
        std::string_view entry = record.substr(at, kEntry);
        auto size = digits(entry.substr(3, 4));
        auto start = digits(entry.substr(7, 5));
        std::string name = "directory entry " + std::to_string((at - kLeader) / kEntry + 1) + " (tag " +
                           shown(entry.substr(0, 3)) + ")";
        if (!size || !start || *size == 0) {
            return fail(name + " is not a field length and start");
        }
        size_t begin = *base + *start;
        size_t end = begin + *size;
        // The last byte is the record terminator, which no field may cover. Passing this also
        // keeps the read of record[end - 1] in range.
        if (end > record.size() - 1) {
            return fail(name + " points past the end of the record");
        }
        if (record[end - 1] != kFieldEnd) {
            return fail(name + " does not end at a field terminator");
        }
        piece.entries.push_back({entry.substr(0, 3), record.substr(begin, *size - 1)});
    }
    piece.bytes = record;
    return piece;
}

// A mark that ends the data has no code and is passed over. A subfield that is present but empty
// gives the same result as a missing one.
std::string_view rawSubfield(std::string_view fieldData, char code) {
    for (size_t at = fieldData.find(kSubfieldMark); at != std::string_view::npos;
         at = fieldData.find(kSubfieldMark, at + 1)) {
        if (at + 1 < fieldData.size() && fieldData[at + 1] == code) {
            size_t next = fieldData.find(kSubfieldMark, at + 2);
            return fieldData.substr(at + 2,
                                    next == std::string_view::npos ? std::string_view::npos : next - at - 2);
        }
    }
    return {};
}

}  // namespace service::marc
