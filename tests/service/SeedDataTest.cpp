/*
 * Checks that the committed seed in data/catalogue is complete and agrees with the sample building
 * in data/map. The first test walks the parsed books and collects record numbers and ISBNs in sets
 * to catch repeats. The next two join holdings to shelf codes and seed places to map places by
 * region id. The last runs the Python generator into a temporary folder and compares a selection
 * of its files with the committed ones byte for byte. No test here starts the service.
 */
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ServiceFixture.h"

namespace servicetest {
namespace {

std::filesystem::path sourceDir() {
    return SG_SOURCE_DIR;
}

Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// Weights the digits 1, 3, 1, 3 and so on from the left; the sum, check digit included, must be a
// multiple of 10. 9780306406157 gives 9+21+8+0+3+0+6+12+0+18+1+15+7 = 100, so it passes.
bool validIsbn13(const std::string& isbn) {
    // Must come first: the loop below reads 13 characters and takes each one as a decimal digit.
    if (isbn.size() != 13 || isbn.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    int sum = 0;
    for (size_t i = 0; i < 13; ++i) {
        sum += (isbn[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return sum % 10 == 0;
}

TEST(ServiceSeedData, BooksAreCompleteWithValidIsbnsAndClasses) {
    const auto& books = seedBooks();
    ASSERT_GE(books.size(), 2000u);
    Json classes = readJson(sourceDir() / "data/catalogue/classes.json");
    std::set<int64_t> recnos;
    std::set<std::string> isbns;
    size_t english = 0;
    for (const auto& book : books) {
        SCOPED_TRACE(book["bookrecno"].dump());
        // insert().second is false when the value was already in the set, which is how a repeat
        // shows.
        EXPECT_TRUE(recnos.insert(book["bookrecno"].get<int64_t>()).second) << "duplicate record number";
        std::string isbn = book["isbn"];
        EXPECT_TRUE(validIsbn13(isbn)) << isbn;
        EXPECT_TRUE(isbns.insert(isbn).second) << "duplicate ISBN";
        for (const char* field : {"title", "author", "publisher", "pubdate", "classno"}) {
            EXPECT_FALSE(book[field].get<std::string>().empty()) << field;
        }
        std::string classno = book["classno"];
        // Only the first character is looked up, as classes.json is keyed by single letters. An
        // empty classno gives an empty key and a failed check, not an exception.
        EXPECT_TRUE(classes.contains(classno.substr(0, 1))) << classno;
        english += book["booktype"] == "外文图书" ? 1 : 0;
        EXPECT_FALSE(book["holdings"].empty());
    }
    EXPECT_GT(english, 50u);
    // Integer division: with 2000 books the limit is 666, so at most 665 may be foreign-language.
    EXPECT_LT(english, books.size() / 3);
    std::string letters;
    // Json is an ordered_json, so items() follows the order in the file; the comparison below
    // therefore checks the order of the classes as well as their set.
    for (const auto& [letter, description] : classes.items()) {
        letters += letter;
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKNOPQRSTUVXZ");
}

TEST(ServiceSeedData, EveryNavigableHoldingIsAShelfOfTheSampleBuilding) {
    std::set<std::string> shelves;
    std::ifstream codes(sourceDir() / "data/map/shelf-codes.txt");
    ASSERT_TRUE(codes) << "data/map/shelf-codes.txt is missing";
    std::string line;
    while (std::getline(codes, line)) {
        std::istringstream fields(line);
        std::string code;
        // Only the first word of a line is the code; the rest is ignored, and a blank line adds
        // nothing.
        if (fields >> code) {
            shelves.insert(code);
        }
    }
    size_t navigable = 0;
    for (const auto& book : seedBooks()) {
        for (const auto& holding : book["holdings"]) {
            std::string shelf = holding["shelfno"];
            // A holding shown as not navigable must carry no shelf code at all, and it is left out
            // of the navigable count.
            if (holding["navigateStatus"] == 0) {
                EXPECT_EQ(shelf, "");
                continue;
            }
            ++navigable;
            EXPECT_EQ(shelves.count(shelf), 1u)
                << shelf << " is not a shelf of data/map (rerun tools/catalogue)";
            EXPECT_FALSE(holding["shelfnoName"].get<std::string>().empty()) << shelf;
        }
    }
    EXPECT_GT(navigable, 2000u);
}

TEST(ServiceSeedData, PlacesAreTheSampleBuildingsPlacesWithPictures) {
    Json map = readJson(sourceDir() / "data/map/places.json");
    Json seed = readJson(sourceDir() / "data/catalogue/places.json");
    std::map<std::string, Json> mapPlaces;
    for (const auto& place : map) {
        mapPlaces[place["regionId"].get<std::string>()] = place;
    }
    // mapPlaces has one entry per regionId, so an id repeated in the map file counts once here.
    ASSERT_EQ(seed["places"].size(), mapPlaces.size()) << "rerun tools/catalogue/gen_catalogue.py";
    std::set<int64_t> categories;
    for (const auto& category : seed["categories"]) {
        categories.insert(category["id"].get<int64_t>());
        // substr(1) drops the icon's first character. A path left with a leading slash would make
        // operator/ discard the folder before it.
        EXPECT_TRUE(std::filesystem::exists(sourceDir() / "data/catalogue" /
                                            category["icon"].get<std::string>().substr(1)));
    }
    for (const auto& place : seed["places"]) {
        std::string uid = place["regionUid"];
        // Fatal on purpose: operator[] on the map below would quietly insert an empty place for an
        // unknown uid.
        ASSERT_EQ(mapPlaces.count(uid), 1u) << uid;
        EXPECT_EQ(place["name"], mapPlaces[uid]["name"]);
        // The map holds the floor as a number and the seed as text, so 2 must appear as "2F".
        EXPECT_EQ(place["floor"], std::to_string(mapPlaces[uid]["floor"].get<int>()) + "F");
        EXPECT_EQ(categories.count(place["categoryId"].get<int64_t>()), 1u) << uid;
    }
}

TEST(ServiceSeedData, GeneratorReproducesTheCommittedSeed) {
    TempDir dir;
    std::string command = "python3 " + (sourceDir() / "tools/catalogue/gen_catalogue.py").string() +
                          " --out " + dir.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* file : {"books.jsonl", "places.json", "notices.json", "manual.json", "classes.json",
                             "covers/cover00.png", "icons/category01.png"}) {
        // Binary mode keeps the bytes as they are, which the PNG files need.
        std::ifstream made(dir.path() / file, std::ios::binary);
        std::ifstream committed(sourceDir() / "data/catalogue" / file, std::ios::binary);
        std::stringstream a;
        std::stringstream b;
        a << made.rdbuf();
        b << committed.rdbuf();
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files, images
        // included.
        EXPECT_TRUE(a.str() == b.str())
            << file << " differs from a fresh run of tools/catalogue/gen_catalogue.py";
    }
}

}  // namespace
}  // namespace servicetest
