/*
 * Runs declaredCharset over a table of leaders and field 100 $a texts. For MARC 21 the answer
 * hangs on leader position 9, for UNIMARC on the two characters at 26 and 27 of the field. A code
 * it does not know gives a fault, while a UNIMARC record with no field 100 at all is read as
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "service/marc/MarcCharset.h"

namespace service::marc {
namespace {

TEST(MarcCharset, ReadFromTheLeaderOrField100) {
    const std::string utf8Leader = "00000nam a2200000 i 4500";
    const std::string marc8Leader = "00000nam  2200000 i 4500";
    // The text before the code is 26 characters long, which puts the code at 26 and 27; a change
    // in its length would move the code out of place.
    auto field100 = [](const char* code) {
        return std::string("20200101d2009    em y0chiy") + code + "    ea";
    };
    struct Case {
        MarcFormat format;
        std::string leader;
        std::string field100a;
        MarcCharset charset;
        bool refused;
    };
    const Case cases[] = {
        {MarcFormat::Marc21, utf8Leader, "", MarcCharset::Utf8, false},
        {MarcFormat::Marc21, marc8Leader, "", MarcCharset::Marc8, false},
        {MarcFormat::Marc21, "00000nam x2200000 i 4500", "", MarcCharset::Utf8, true},
        // MARC 21 takes no notice of field 100 (its main entry).
        {MarcFormat::Marc21, marc8Leader, field100("50"), MarcCharset::Marc8, false},
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", field100("50"), MarcCharset::Utf8, false},
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", field100("01"), MarcCharset::Utf8, false},
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", field100("03"), MarcCharset::Iso5426, false},
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", field100("99"), MarcCharset::Utf8, true},
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", "2020", MarcCharset::Utf8, true},  // too short
        {MarcFormat::Unimarc, "00000nam0 2200000   450 ", "", MarcCharset::Utf8, false},     // no field 100
    };
    for (const Case& c : cases) {
        CharsetChoice choice = declaredCharset(c.format, c.leader, c.field100a);
        EXPECT_EQ(!choice.fault.empty(), c.refused)
            << c.leader << " / " << c.field100a << ": " << choice.fault;
        // A refused case has no charset to check; the Utf8 in those rows only fills the member.
        if (!c.refused) {
            EXPECT_EQ(choice.charset, c.charset) << c.leader << " / " << c.field100a;
        }
    }
}

}  // namespace
}  // namespace service::marc
