/*
 * Checks how catalogue files are read into records and mapped to books, using generated sample
 * files and a few XML files written on the spot. Most tests drain a reader with readAll and pass
 * the items to books, which insists on a record in each and maps it with mapRecord. An item holds
 * either a record or a fault text, along with its position, so one broken record is just an entry
 * in the list. Broken XML or a missing file throws MarcFileError instead.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MarcFixtures.h"
#include "ServiceTestStore.h"
#include "service/marc/MarcFields.h"
#include "service/marc/MarcReader.h"

namespace service::marc {
namespace {

// With no format given, the reader has to tell it from the file itself.
std::vector<MarcReadItem> readAll(const std::filesystem::path& file, std::optional<MarcFormat> format = {}) {
    MarcReader reader(file, format);
    std::vector<MarcReadItem> items;
    while (auto item = reader.next()) {
        items.push_back(std::move(*item));
    }
    // This runs once next() has returned nothing, so the byte count must reach the total even when
    // the last record is cut short.
    EXPECT_EQ(reader.bytesRead(), reader.bytesTotal()) << file;
    return items;
}

// An item without a record fails the test and is left out, so later books move up one index.
std::vector<MarcBook> books(const std::vector<MarcReadItem>& items) {
    std::vector<MarcBook> found;
    for (const MarcReadItem& item : items) {
        // The function returns a value, which rules out ASSERT here; hence the separate test
        // before the record is used.
        EXPECT_TRUE(item.record) << item.position << ": " << item.fault;
        if (item.record) {
            MappedBook mapped = mapRecord(*item.record);
            EXPECT_EQ(mapped.fault, "") << item.position;
            found.push_back(mapped.book);
        }
    }
    return found;
}

// A failed ASSERT leaves only this function, and the calling test goes on.
void expectSameBooks(const std::vector<MarcBook>& a, const std::vector<MarcBook>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].recno, b[i].recno);
        EXPECT_EQ(a[i].title, b[i].title);
        EXPECT_EQ(a[i].author, b[i].author);
        EXPECT_EQ(a[i].isbn, b[i].isbn);
        EXPECT_EQ(a[i].summary, b[i].summary);
        ASSERT_EQ(a[i].copies.size(), b[i].copies.size());
        for (size_t c = 0; c < a[i].copies.size(); ++c) {
            EXPECT_EQ(a[i].copies[c].callNumber, b[i].copies[c].callNumber);
            EXPECT_EQ(a[i].copies[c].location, b[i].copies[c].location);
        }
    }
}

TEST(MarcReader, Iso2709AndMarcXmlGiveTheSameBooksInBothFormats) {
    const auto& dir = marctest::generatedMarc();
    for (const char* name : {"marc21", "cnmarc"}) {
        auto iso = readAll(dir / (std::string(name) + ".mrc"));
        auto xml = readAll(dir / (std::string(name) + ".xml"));
        ASSERT_EQ(iso.size(), 13u) << name;
        // This also checks the XML count: both lists must have the same length.
        expectSameBooks(books(iso), books(xml));
        MarcFormat expected = std::string(name) == "marc21" ? MarcFormat::Marc21 : MarcFormat::Unimarc;
        EXPECT_EQ(iso[0].record->format, expected) << name;
        EXPECT_EQ(xml[0].record->format, expected) << name;
        // ISO 2709 positions are byte offsets from 0, XML positions are lines counted from 1.
        EXPECT_EQ(iso[0].position, "record 1 at byte 0");
        EXPECT_EQ(xml[0].position, "record 1 at line 3");
    }
    auto chinese = books(readAll(dir / "cnmarc.mrc"));
    EXPECT_EQ(chinese[0].title, "红楼梦");
    EXPECT_EQ(chinese[0].author, "(清) 曹雪芹著");
}

TEST(MarcReader, EightBitCharacterSetsAreDecodedToComposedUtf8) {
    const auto& dir = marctest::generatedMarc();
    auto marc8 = books(readAll(dir / "marc21-marc8.mrc"));
    ASSERT_EQ(marc8.size(), 3u);
    EXPECT_EQ(marc8[0].title, "Caf\u00e9 society");  // one character, as typed
    EXPECT_EQ(marc8[0].author, "J\u00fcrgen M\u00fcller");
    EXPECT_EQ(marc8[2].title, "G\u00f6del, Escher, Bach : an eternal golden braid");
    auto iso5426 = books(readAll(dir / "cnmarc-5426.mrc"));
    ASSERT_EQ(iso5426.size(), 1u);
    EXPECT_EQ(iso5426[0].title, "Cr\u00f3nica de una muerte anunciada");
    EXPECT_EQ(iso5426[0].author, "Gabriel Garc\u00eda M\u00e1rquez");
}

TEST(MarcReader, BrokenRecordsAreReportedWithTheirPositionAndTheRestIsRead) {
    const auto& dir = marctest::generatedMarc();
    auto items = readAll(dir / "broken.mrc");
    // The fault is a part of the message, not all of it. Rows with a fault carry recno 0, which is
    // not compared.
    struct Expected {
        const char* fault;  // nullptr: a good record
        int64_t recno;
    };
    // The rows follow the order of the file. Good records between the broken ones show that the
    // reader finds its place again after a fault.
    const Expected expected[] = {
        {nullptr, 500001},
        {"the record length \"12x45\" is not five digits", 0},
        {nullptr, 500002},
        {"does not end at the record terminator", 0},
        {"directory entry 1 (tag 001) points past the end of the record", 0},
        {"does not close the directory", 0},
        {"its text is not valid in its declared character set", 0},
        {nullptr, 500003},
        {"truncated", 0},
    };
    // Both lists are indexed together below, so a different length has to end the test here.
    ASSERT_EQ(items.size(), std::size(expected));
    size_t byte = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Searching backwards from index 0 can match only at the start, which makes this a prefix
        // test. Broken records count too: the second item must begin "record 2 at byte ".
        EXPECT_EQ(items[i].position.rfind("record " + std::to_string(i + 1) + " at byte ", 0), 0u)
            << items[i].position;
        // The offset is what follows the last space: "record 2 at byte 598" gives 598. Offsets may
        // not go backwards from one item to the next.
        size_t at = std::stoul(items[i].position.substr(items[i].position.rfind(' ') + 1));
        EXPECT_GE(at, byte) << items[i].position;
        byte = at;
        if (expected[i].fault == nullptr) {
            ASSERT_TRUE(items[i].record) << items[i].position << ": " << items[i].fault;
            EXPECT_EQ(mapRecord(*items[i].record).book.recno, expected[i].recno);
        } else {
            EXPECT_FALSE(items[i].record) << items[i].position;
            EXPECT_NE(items[i].fault.find(expected[i].fault), std::string::npos)
                << items[i].position << ": " << items[i].fault;
        }
    }

    auto unimarc = readAll(dir / "cnmarc-broken.mrc");
    ASSERT_EQ(unimarc.size(), 3u);
    EXPECT_TRUE(unimarc[0].record);
    // An unknown character set code costs only the record that names it; the one after it is still
    // read.
    EXPECT_FALSE(unimarc[1].record);
    EXPECT_NE(unimarc[1].fault.find("field 100 positions 26-27 names the character set \"99\""),
              std::string::npos)
        << unimarc[1].fault;
    EXPECT_TRUE(unimarc[2].record);
}

TEST(MarcReader, AGivenFormatDecidesHowEachRecordIsRead) {
    // Read as UNIMARC, a MARC 21 record's field 100 (its author) declares no character set.
    auto items = readAll(marctest::generatedMarc() / "marc21.mrc", MarcFormat::Unimarc);
    ASSERT_EQ(items.size(), 13u);
    // Each record is refused by itself, so all 13 items still arrive and the reader still gets to
    // the end of the file.
    for (const MarcReadItem& item : items) {
        EXPECT_FALSE(item.record) << item.position;
        EXPECT_NE(item.fault.find("field 100 positions 26-27"), std::string::npos) << item.fault;
    }
    auto marc21 = readAll(marctest::generatedMarc() / "marc21.xml", MarcFormat::Marc21);
    ASSERT_TRUE(marc21[0].record);
    EXPECT_EQ(marc21[0].record->format, MarcFormat::Marc21);
    // Told by the title field where none is given: UNIMARC's 200 is no title in MARC 21.
    auto unimarc = readAll(marctest::generatedMarc() / "cnmarc.xml", MarcFormat::Marc21);
    // Here reading succeeds, and the wrong format shows only when the record is mapped.
    ASSERT_TRUE(unimarc[0].record);
    EXPECT_NE(mapRecord(*unimarc[0].record).fault.find("no title (245 $a)"), std::string::npos);
}

TEST(MarcReader, XmlThatIsNotWellFormedStopsTheFile) {
    servicetest::TempDir dir;
    std::ifstream in(marctest::generatedMarc() / "marc21.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The inner search finds the first record, and starting one character later finds the second.
    // Everything before that is kept, so the cut file has one whole record followed by a datafield
    // that is never closed.
    size_t second = xml.find("<record>", xml.find("<record>") + 1);
    {
        // The inner block closes the stream, so the text is on disk before the reader opens the
        // file.
        std::ofstream out(dir.path() / "cut.xml");
        out << xml.substr(0, second)
            << "<record><leader>00000nam a2200000 i 4500</leader><datafield tag=\"245\">";
    }
    // The reader is driven by hand because the first record must be seen to arrive before the
    // exception does.
    MarcReader reader(dir.path() / "cut.xml", std::nullopt);
    auto first = reader.next();
    ASSERT_TRUE(first && first->record);
    try {
        // The loop leaves open which call meets the error. If the reader took the cut for a normal
        // end, the loop would finish and reach the failure below.
        while (reader.next()) {
        }
        ADD_FAILURE() << "a cut XML file was read to its end";
    } catch (const MarcFileError& error) {
        EXPECT_NE(std::string(error.what()).find("not well-formed XML"), std::string::npos) << error.what();
    }
    // The constructor itself throws, before next() is called.
    EXPECT_THROW(MarcReader(dir.path() / "missing.mrc", std::nullopt), MarcFileError);
}

TEST(MarcReader, ARecordElementThatIsNoMarcIsSkipped) {
    servicetest::TempDir dir;
    {
        std::ofstream out(dir.path() / "odd.xml");
        // The first record element has neither leader nor MARC fields. It still takes up an item
        // and a number, so the good record is the second item.
        out << "<collection xmlns=\"http://www.loc.gov/MARC21/slim\"><record><title>x</title></record>"
               "<record><leader>00000nam a2200000 i 4500</leader><controlfield tag=\"001\">7</controlfield>"
               "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Only</subfield></datafield>"
               "</record></collection>";
    }
    auto items = readAll(dir.path() / "odd.xml");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].record);
    EXPECT_EQ(items[0].position, "record 1 at line 1");
    ASSERT_TRUE(items[1].record) << items[1].fault;
    EXPECT_EQ(mapRecord(*items[1].record).book.title, "Only");
}

}  // namespace
}  // namespace service::marc
