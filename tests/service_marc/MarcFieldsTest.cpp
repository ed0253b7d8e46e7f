/*
 * Checks mapRecord, which turns a parsed MARC record into a MarcBook. The records are built in
 * memory by small helpers, so no file layout or charset is involved. One table pairs source fields
 * with the book text they must fill, for MARC 21 and UNIMARC alike; separate tests cover the
 * copies taken from the holdings fields and the records refused for want of a number or a title.
 */
#include <gtest/gtest.h>

#include <functional>

#include "service/marc/MarcFields.h"

namespace service::marc {
namespace {

// A control field keeps its text in data and has no subfields; both indicators are blank.
MarcField control(const char* tag, const char* data) {
    return {tag, data, ' ', ' ', {}};
}

// A data field is the reverse: data stays empty and the text sits in the subfields, in the order
// given.
MarcField field(const char* tag, std::vector<std::pair<char, std::string>> subfields) {
    return {tag, "", ' ', ' ', std::move(subfields)};
}

// Puts field 001 in front, since mapRecord refuses a record without a number. A test that needs
// another number changes fields[0].
MarcRecord record(MarcFormat format, std::vector<MarcField> fields) {
    MarcRecord r;
    r.format = format;
    r.fields.push_back(control("001", "500001"));
    for (MarcField& f : fields) {
        r.fields.push_back(std::move(f));
    }
    return r;
}

using Getter = std::function<std::string(const MarcBook&)>;
const Getter kTitle = [](const MarcBook& b) { return b.title; };
const Getter kAuthor = [](const MarcBook& b) { return b.author; };
const Getter kPublisher = [](const MarcBook& b) { return b.publisher; };
const Getter kYear = [](const MarcBook& b) { return b.pubdate; };
const Getter kIsbn = [](const MarcBook& b) { return b.isbn; };
const Getter kSummary = [](const MarcBook& b) { return b.summary; };
const Getter kClass = [](const MarcBook& b) { return b.classno; };
const Getter kSubject = [](const MarcBook& b) { return b.subject; };
const Getter kType = [](const MarcBook& b) { return b.booktype; };
// Numbers go through to_string so that they fit the same table as the texts.
const Getter kPages = [](const MarcBook& b) { return std::to_string(b.page); };
// CNY45.00 is expected as "45", which holds only while price is an integer type; to_string of a
// double would give "45.000000".
const Getter kPrice = [](const MarcBook& b) { return std::to_string(b.price); };

// One row: the fields of a record, the book member to look at and the text expected there. The
// name is printed when the row fails.
struct MappingCase {
    const char* name;
    MarcFormat format;
    std::vector<MarcField> fields;  // besides 001, and a title where the case is not about it
    Getter get;
    const char* expected;
};

// Plain titles for the rows about something else, since a record without a title gives a fault.
const MarcField kMarc21Title = field("245", {{'a', "Some title."}});
const MarcField kUnimarcTitle = field("200", {{'a', "某书"}});

// Some rows settle which source wins: an 084 marked clc beats an earlier 084 of another scheme,
// and 100 $a gives the author when there is no 245 $c. Others show the closing punctuation being
// dropped, as in "a survey /", while the colon between title and subtitle stays.
std::vector<MappingCase> cases() {
    const auto M = MarcFormat::Marc21;
    const auto U = MarcFormat::Unimarc;
    // Derived values: ISBN-10 0-13-110362-8 loses its check digit and gains 978; the weighted sum
    // of the twelve digits is 73, so the new check digit is 7 and the result 9780131103627. In
    // field 008 the year stands at 7 to 10 and the language at 35 to 37; in UNIMARC 100 $a the
    // year stands at 9 to 12.
    return {
        {"245 a b",
         M,
         {field("245", {{'a', "Introduction to algorithms :"}, {'b', "a survey /"}, {'c', "T. Cormen."}})},
         kTitle,
         "Introduction to algorithms : a survey"},
        {"245 c",
         M,
         {field("245", {{'a', "Title /"}, {'c', "Thomas H. Cormen ... [et al.]."}})},
         kAuthor,
         "Thomas H. Cormen ... [et al.]"},
        {"100 a without 245 c",
         M,
         {kMarc21Title, field("100", {{'a', "Cormen, Thomas H.,"}})},
         kAuthor,
         "Cormen, Thomas H"},
        {"264 b",
         M,
         {kMarc21Title, field("264", {{'a', "Cambridge :"}, {'b', "MIT Press,"}, {'c', "2009."}})},
         kPublisher,
         "MIT Press"},
        {"260 b", M, {kMarc21Title, field("260", {{'b', "Prentice Hall,"}})}, kPublisher, "Prentice Hall"},
        {"264 c", M, {kMarc21Title, field("264", {{'c', "c2009."}})}, kYear, "2009"},
        {"260 c", M, {kMarc21Title, field("260", {{'c', "[1988]"}})}, kYear, "1988"},
        {"008 date 1",
         M,
         {kMarc21Title, control("008", "200101s1977    xx            000 0 eng d")},
         kYear,
         "1977"},
        {"020 a",
         M,
         {kMarc21Title, field("020", {{'a', "9780262033848 (hardcover)"}})},
         kIsbn,
         "9780262033848"},
        {"020 a ISBN-10",
         M,
         {kMarc21Title, field("020", {{'a', "0-13-110362-8 (pbk.)"}})},
         kIsbn,
         "9780131103627"},
        {"520 a", M, {kMarc21Title, field("520", {{'a', "  A survey.  "}})}, kSummary, "A survey."},
        {"084 a of clc",
         M,
         {kMarc21Title, field("084", {{'a', "54.72"}, {'2', "bcl"}}),
          field("084", {{'a', "TP301.6"}, {'2', "clc"}})},
         kClass,
         "TP301.6"},
        {"084 a", M, {kMarc21Title, field("084", {{'a', "TP312"}})}, kClass, "TP312"},
        {"650 a",
         M,
         {kMarc21Title, field("650", {{'a', "Computer algorithms."}})},
         kSubject,
         "Computer algorithms"},
        {"041 a", M, {kMarc21Title, field("041", {{'a', "chi"}})}, kType, "中文图书"},
        {"008 language",
         M,
         {kMarc21Title, control("008", "200101s1977    xx            000 0 eng d")},
         kType,
         "外文图书"},
        {"300 a", M, {kMarc21Title, field("300", {{'a', "xii, 320 p. ;"}})}, kPages, "320"},
        {"020 c", M, {kMarc21Title, field("020", {{'a', "9780262033848"}, {'c', "CNY45.00"}})}, kPrice, "45"},

        {"200 a e",
         U,
         {field("200", {{'a', "平凡的世界"}, {'e', "全三册"}, {'f', "路遥著"}})},
         kTitle,
         "平凡的世界 : 全三册"},
        {"200 f", U, {field("200", {{'a', "红楼梦"}, {'f', "(清) 曹雪芹著"}})}, kAuthor, "(清) 曹雪芹著"},
        {"701 a without 200 f", U, {kUnimarcTitle, field("701", {{'a', "曹雪芹"}})}, kAuthor, "曹雪芹"},
        {"210 c",
         U,
         {kUnimarcTitle, field("210", {{'a', "北京"}, {'c', "人民文学出版社"}, {'d', "1996"}})},
         kPublisher,
         "人民文学出版社"},
        {"210 d", U, {kUnimarcTitle, field("210", {{'d', "1996.5"}})}, kYear, "1996"},
        {"100 a date",
         U,
         {kUnimarcTitle, field("100", {{'a', "20200101d1973    em y0chiy50    ea"}})},
         kYear,
         "1973"},
        {"010 a", U, {kUnimarcTitle, field("010", {{'a', "978-7-02-000220-7"}})}, kIsbn, "9787020002207"},
        {"330 a", U, {kUnimarcTitle, field("330", {{'a', "中国古典小说。"}})}, kSummary, "中国古典小说。"},
        {"690 a", U, {kUnimarcTitle, field("690", {{'a', "I242.4"}, {'v', "5"}})}, kClass, "I242.4"},
        {"606 a", U, {kUnimarcTitle, field("606", {{'a', "长篇小说"}})}, kSubject, "长篇小说"},
        {"101 a", U, {kUnimarcTitle, field("101", {{'a', "chi"}})}, kType, "中文图书"},
        {"215 a", U, {kUnimarcTitle, field("215", {{'a', "320页"}})}, kPages, "320"},
        {"010 d",
         U,
         {kUnimarcTitle, field("010", {{'a', "9787020002207"}, {'d', "CNY39.00"}})},
         kPrice,
         "39"},
        // A MARC 21 tag means nothing in UNIMARC (010 $a is an LCCN there).
        {"no UNIMARC text from 245",
         U,
         {kUnimarcTitle, field("245", {{'a', "Other title"}})},
         kTitle,
         "某书"},
    };
}

TEST(MarcFields, EachTableRowFillsItsText) {
    for (const MappingCase& c : cases()) {
        MarcRecord r = record(c.format, c.fields);
        if (r.first(c.format == MarcFormat::Marc21 ? "245" : "200") == nullptr) {
            r.fields.push_back(c.format == MarcFormat::Marc21 ? kMarc21Title : kUnimarcTitle);
        }
        MappedBook mapped = mapRecord(r);
        // ASSERT rather than EXPECT: a faulted record has no book worth comparing. It ends the
        // whole test, so later rows do not run.
        ASSERT_EQ(mapped.fault, "") << c.name;
        EXPECT_EQ(c.get(mapped.book), c.expected) << c.name;
    }
}

// The two formats use the same letters for different things: 852 $b is the location but 905 $b is
// the barcode. The call number is joined with a slash, from $h and $i in 852 and from $d and $e in
// 905.
TEST(MarcFields, CopiesComeFromTheHoldingsField) {
    MarcRecord marc21 = record(
        MarcFormat::Marc21,
        {kMarc21Title, field("084", {{'a', "TP312"}}),
         field("852", {{'a', "澜舟图书馆"}, {'b', "外文书库"}, {'h', "TP312"}, {'i', "K39"}, {'p', "E1"}}),
         field("852", {{'b', "外文书库"}, {'i', "K39"}})});
    MarcBook book = mapRecord(marc21).book;
    // Has to stop the test on a wrong count, because the copies are indexed next.
    ASSERT_EQ(book.copies.size(), 2u);
    EXPECT_EQ(book.copies[0].library, "澜舟图书馆");
    EXPECT_EQ(book.copies[0].location, "外文书库");
    EXPECT_EQ(book.copies[0].callNumber, "TP312/K39");
    EXPECT_EQ(book.copies[0].barcode, "E1");
    EXPECT_EQ(book.copies[1].callNumber, "TP312/K39");  // no class part: the record's class number

    MarcRecord cnmarc = record(
        MarcFormat::Unimarc,
        {kUnimarcTitle,
         field("905", {{'a', "澜舟图书馆"}, {'b', "N1"}, {'c', "总馆2F东"}, {'d', "I242.4"}, {'e', "C12"}})});
    book = mapRecord(cnmarc).book;
    ASSERT_EQ(book.copies.size(), 1u);
    EXPECT_EQ(book.copies[0].location, "总馆2F东");
    EXPECT_EQ(book.copies[0].callNumber, "I242.4/C12");
    EXPECT_EQ(book.copies[0].barcode, "N1");
}

// Field 001 must hold a positive whole number of limited size: letters, zero and sixteen digits
// are refused. A missing field is reported in the same way as an empty one.
TEST(MarcFields, ARecordWithoutNumberOrTitleIsNoBook) {
    struct Case {
        const char* control;  // nullptr: no field 001
        bool title;
        const char* fault;
    };
    const Case faults[] = {
        {nullptr, true, "field 001 \"\" is not a record number"},
        {"ocm12345678", true, "field 001 \"ocm12345678\" is not a record number"},
        {"0", true, "is not a record number"},
        {"1234567890123456", true, "is not a record number"},
        {"500001", false, "it has no title (245 $a)"},
    };
    for (const Case& c : faults) {
        // The format is left at its default, which has to act as MARC 21: the titles are in 245,
        // and the last row expects that tag in the fault.
        MarcRecord r;
        if (c.control != nullptr) {
            r.fields.push_back(control("001", c.control));
        }
        if (c.title) {
            r.fields.push_back(kMarc21Title);
        } else {
            // A 245 that is present but has no $a must still count as no title.
            r.fields.push_back(field("245", {{'c', "only a statement."}}));
        }
        EXPECT_NE(mapRecord(r).fault.find(c.fault), std::string::npos) << mapRecord(r).fault;
    }
    MarcRecord numbered = record(MarcFormat::Marc21, {kMarc21Title});
    // Blanks around the number and leading zeros are accepted, so this reads as 123.
    numbered.fields[0].data = " 000123 ";
    EXPECT_EQ(mapRecord(numbered).book.recno, 123);
}

}  // namespace
}  // namespace service::marc
