/*
 * Compares the service's own JSON writer with nlohmann::ordered_json, which acts as the reference.
 * Strings go through both and must match byte for byte: first chosen edge cases, then random
 * bytes, then random well-formed text. The last test does the same for nested objects and lists,
 * building one document with the chained writer and once more as a tree.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <iterator>
#include <random>
#include <string>

#include "service/JsonText.h"

namespace servicetest {
namespace {

using Json = nlohmann::ordered_json;

// How the service's other replies write a string: the written text must read the same.
std::string dumped(const std::string& text) {
    // Indent -1 gives compact output, and false leaves non-ASCII characters unescaped. The replace
    // handler puts U+FFFD in place of invalid UTF-8, where the library's default would throw.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string written(const std::string& text) {
    std::string out;
    service::appendJsonString(out, text);
    return out;
}

TEST(JsonText, StringsAreWrittenAsTheJsonLibraryDumpsThem) {
    // The NUL is added as a separate character because a string built from a literal ends at its
    // first NUL. The broken sequences at the end of a text and before an ASCII letter are separate
    // cases, since the x after a cut character must survive.
    const std::string cases[] = {
        "",
        "plain ASCII",
        "中文书名《数据结构》",
        "quote \" backslash \\ slash /",
        std::string("controls \b\f\n\r\t \x01 \x1f \x7f and a nul ") + '\0' + " inside",
        "emoji \xF0\x9F\x93\x9A and the last code point \xF4\x8F\xBF\xBF",
        "lone continuation \x80 and lead bytes \xC0\xC1\xF5\xFF",
        "overlong \xE0\x80\xAF and surrogate \xED\xA0\x80",
        "cut short \xE4\xB8",
        "cut then ASCII \xE4\xB8x",
        "past U+10FFFF \xF4\x90\x80\x80",
        "\xE4",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(written(text), dumped(text)) << testing::PrintToString(text);
    }
}

TEST(JsonText, RandomBytesAreWrittenAsTheJsonLibraryDumpsThem) {
    // The fixed seed makes mt19937 give the same sequence on each run, so a failing text can be
    // reproduced.
    std::mt19937 random(8);
    // Bytes drawn mostly from the ranges where UTF-8 goes wrong.
    const unsigned char alphabet[] = {'a', '"', '\\', 0x01, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf,
                                      0xc0, 0xc2, 0xdf, 0xe0, 0xe4, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    for (int round = 0; round < 20000; ++round) {
        // Every other text is long and mostly plain, so that runs of plain bytes meet the rest.
        bool longText = round % 2 == 0;
        // Even rounds give lengths 0 to 39 and odd rounds 0 to 8, so empty texts occur in both.
        std::string text(random() % (longText ? 40 : 9), ' ');
        for (char& c : text) {
            // In long texts about five bytes in six are plain letters. Short texts draw from the
            // alphabet alone, which packs broken sequences closely together.
            bool plain = longText && random() % 6 != 0;
            c = plain ? static_cast<char>('a' + random() % 26) : static_cast<char>(alphabet[random() % sizeof alphabet]);
        }
        ASSERT_EQ(written(text), dumped(text)) << testing::PrintToString(text);
    }
}

TEST(JsonText, RandomWellFormedTextsAreWrittenAsTheJsonLibraryDumpsThem) {
    std::mt19937 random(9);
    // Characters of one to four bytes, and the ASCII that must be escaped, at any position.
    const char* pieces[] = {"中", "文", "书", "a", "Z", " ", "\"", "\\", "\x01", "\x1f", "\n", "\t", "é", "\xF0\x9F\x93\x9A"};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Joins 0 to 29 whole pieces, so the text stays valid UTF-8 while multi-byte characters
        // and escapes land at varying offsets.
        for (size_t n = random() % 30; n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        ASSERT_EQ(written(text), dumped(text)) << testing::PrintToString(text);
    }
}

TEST(JsonText, ObjectsAndListsReadAsTheSameValuesBuiltAsATree) {
    std::string text;
    service::JsonText out(text);
    out.beginObject().key("content").beginArray();
    for (int64_t i = 0; i < 3; ++i) {
        out.beginObject();
        // numberText writes a number in quotes: the tree below holds the string "10000" for it,
        // while value(-i) stays a bare number.
        out.key("bookrecno").numberText(10000 + i);
        out.key("title").value("书" + std::to_string(i));
        out.key("page").value(-i);
        out.key("bookCover").joined({"http://host:1", "/", "covers/a.png"});
        out.key("empty").beginArray().endArray();
        out.endObject();
    }
    out.endArray().endObject();

    // ordered_json keeps insertion order, so the keys must be added in the writer's order for the
    // two texts to be equal.
    Json tree = Json::object();
    tree["content"] = Json::array();
    for (int64_t i = 0; i < 3; ++i) {
        Json book = Json::object();
        book["bookrecno"] = std::to_string(10000 + i);
        book["title"] = "书" + std::to_string(i);
        book["page"] = -i;
        book["bookCover"] = "http://host:1/covers/a.png";
        book["empty"] = Json::array();
        tree["content"].push_back(book);
    }
    EXPECT_EQ(text, tree.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace
}  // namespace servicetest
