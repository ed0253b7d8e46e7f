/*
 * Checks takeIso2709, which cuts one record off the front of a byte buffer and gives back either
 * its directory's entries or a fault. The samples come from marctest::iso2709, so an untouched one
 * has correct lengths. The fault cases then damage one spot at a time and check the fault text,
 * the empty entry list and how many bytes the reader steps over.
 */
#include <gtest/gtest.h>

#include "MarcFixtures.h"
#include "service/marc/Iso2709Layout.h"

namespace service::marc {
namespace {

// iso2709 overwrites the zeros at 0 to 4 with the record length and those at 12 to 16 with the
// base address. The "4500" at 20 is the entry map.
const std::string kLeader = "00000nam a2200000 i 4500";

// Comes to 78 bytes: leader 24, two directory entries of 12, their terminator 1, field bodies 7
// and 21, record terminator 1. The 245 text is split into pieces because a hex escape would
// swallow the "a" or "c" after \x1f.
std::string sample() {
    return marctest::iso2709(kLeader, {{"001", "500001"},
                                       {"245",
                                        "10\x1f"
                                        "aTitle /\x1f"
                                        "cAuthor."}});
}

TEST(Iso2709Layout, AWholeRecordGivesItsFieldsByTheDirectory) {
    std::string record = sample();
    std::string file = record + sample();
    Iso2709Piece piece = takeIso2709(file);
    EXPECT_EQ(piece.fault, "");
    EXPECT_EQ(piece.bytes.size(), record.size());
    ASSERT_EQ(piece.entries.size(), 2u);
    EXPECT_EQ(piece.entries[0].tag, "001");
    EXPECT_EQ(piece.entries[0].data, "500001");
    EXPECT_EQ(piece.entries[1].tag, "245");
    EXPECT_EQ(rawSubfield(piece.entries[1].data, 'a'), "Title /");
    EXPECT_EQ(rawSubfield(piece.entries[1].data, 'c'), "Author.");
    EXPECT_EQ(rawSubfield(piece.entries[1].data, 'x'), "");
}

TEST(Iso2709Layout, ABrokenRecordIsRefusedBeforeItsDirectoryIsTrusted) {
    const std::string good = sample();
    // Overwrites bytes in place, so the record keeps its size and the other fields keep their
    // positions.
    auto edit = [&good](size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // 49 for the sample, so base - 1 is the terminator that closes the directory, and the case
    // with 00050 is off by one.
    size_t base = 24 + 2 * 12 + 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
        size_t skipped;     // bytes the reader moves on by
        bool last = false;  // the end of the file, not followed by the good record
    };
    const Case cases[] = {
        {"length not digits", edit(0, "12x45"), "is not five digits", good.size()},
        {"length too long", edit(0, "00999"), "does not end at the record terminator", good.size()},
        {"length too short", edit(0, "00060"), "does not end at the record terminator", good.size()},
        {"no terminator", good.substr(0, good.size() - 1), "truncated", good.size() - 1, true},
        {"cut in the leader", good.substr(0, 10), "truncated", 10, true},
        {"entry map", edit(20, "3300"), "entry map", good.size()},
        {"base not at directory end", edit(12, "00050"), "base address", good.size()},
        {"directory not closed", edit(base - 1, "X"), "base address", good.size()},
        {"entry past the end", edit(24 + 12 + 3, "0999"), "directory entry 2 (tag 245) points past the end",
         good.size()},
        {"entry not at a field end", edit(24 + 3, "0005"),
         "directory entry 1 (tag 001) does not end at a field", good.size()},
        {"entry not numbers", edit(24 + 3, "00x7"), "directory entry 1 (tag 001) is not", good.size()},
        {"a terminator alone", "\x1d", "shorter than a leader", 1},
    };
    for (const Case& c : cases) {
        // The good record behind a broken one shows where the reader resumes: with 00999 or 00060
        // as the stated length it must still move on by the real 78 bytes.
        std::string file = c.last ? c.bytes : c.bytes + good;
        Iso2709Piece piece = takeIso2709(file);
        EXPECT_NE(piece.fault.find(c.fault), std::string::npos) << c.name << ": " << piece.fault;
        EXPECT_TRUE(piece.entries.empty()) << c.name;
        EXPECT_EQ(piece.bytes.size(), c.skipped) << c.name;
    }
}

}  // namespace
}  // namespace service::marc
