#include "platform/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

using platform::fromJson;
using platform::JsonError;
using platform::parseJson;
using platform::readJson;
using platform::toJson;
using platform::writeJson;

namespace {

enum class Kind { Stairs = 0, Elevator = 1, Place = 2 };

struct ItemJson {
    std::string code;
    int floor = 7;  // an initializer must not survive a missing key
    bool lent = true;
    SG_JSON_FIELDS(ItemJson, code, floor, lent)
    bool operator==(const ItemJson&) const = default;
};

// Declared out of alphabetical order so that sorted output would be caught.
struct BookJson {
    std::string title;
    int64_t id = 0;
    double price = 0;
    float weight = 0;
    Kind kind = Kind::Place;
    std::vector<ItemJson> items;
    ItemJson first;
    std::vector<std::vector<int>> grid;
    std::map<std::string, int> counts;
    nlohmann::ordered_json extra;
    SG_JSON_FIELDS(BookJson, title, id, price, weight, kind, items, first, grid, counts, extra)
    bool operator==(const BookJson&) const = default;
};

struct WideJson {
    int64_t big = 0;
    uint64_t unsignedBig = 0;
    int small = 0;
    SG_JSON_FIELDS(WideJson, big, unsignedBig, small)
};

struct FloatJson {
    float f = 0;
    double d = 0;
    SG_JSON_FIELDS(FloatJson, f, d)
};

struct BaseJson {
    int code = 0;
    std::string msg;
    SG_JSON_FIELDS(BaseJson, code, msg)
};

struct DerivedJson : BaseJson {
    std::vector<int> data;
    SG_JSON_FIELDS(DerivedJson, code, msg, data)
};

BookJson sampleBook() {
    BookJson book;
    book.title = "三体 The Three-Body Problem";
    book.id = 9007199254740993;  // 2^53 + 1: lost by any double on the way
    book.price = 39.5;
    book.weight = 0.1f;
    book.kind = Kind::Elevator;
    book.items = {{"A1-0203", 2, false}, {"B7", 3, true}};
    book.first = {"Z", 1, true};
    book.grid = {{1, 2}, {}, {3}};
    book.counts = {{"b", 2}, {"a", 1}};
    book.extra = parseJson(R"({"z":1,"a":[true,null]})");
    return book;
}

}  // namespace

TEST(JsonRecord, WritesFieldsInDeclarationOrder) {
    BookJson book;
    book.title = "t";
    book.id = 5;
    book.first = {"c", 1, false};
    EXPECT_EQ(writeJson(book),
              R"({"title":"t","id":5,"price":0.0,"weight":0.0,"kind":2,"items":[],)"
              R"("first":{"code":"c","floor":1,"lent":false},"grid":[],"counts":{},"extra":null})");
}

TEST(JsonRecord, RoundTripsNestedRecordsListsAndRawJson) {
    const BookJson book = sampleBook();
    const std::string text = writeJson(book);
    EXPECT_EQ(readJson<BookJson>(text), book);
    // Raw JSON keeps its own key order.
    EXPECT_NE(text.find(R"("extra":{"z":1,"a":[true,null]})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("weight":0.1,)"), std::string::npos) << text;
}

TEST(JsonRecord, MissingAndNullKeysGiveEmptyValues) {
    const char* inputs[] = {
        "{}",
        R"({"title":null,"id":null,"price":null,"weight":null,"kind":null,"items":null,"first":null,)"
        R"("grid":null,"counts":null,"extra":null})",
        "null",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const auto book = readJson<BookJson>(input);
        EXPECT_EQ(book.title, "");
        EXPECT_EQ(book.id, 0);
        EXPECT_EQ(book.price, 0.0);
        EXPECT_EQ(book.weight, 0.0f);
        EXPECT_EQ(static_cast<int>(book.kind), 0);
        EXPECT_TRUE(book.items.empty());
        EXPECT_TRUE(book.grid.empty());
        EXPECT_TRUE(book.counts.empty());
        EXPECT_TRUE(book.extra.is_null());
        // A record of empty fields, not the struct's initializers.
        EXPECT_EQ(book.first, (ItemJson{"", 0, false}));
    }
}

TEST(JsonRecord, NullInsideListsAndMissingNestedKeys) {
    const auto items =
        readJson<std::vector<ItemJson>>(R"([null, {"code":"A"}, {"floor":2,"unknown":[1,2]}])");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (ItemJson{"", 0, false}));
    EXPECT_EQ(items[1], (ItemJson{"A", 0, false}));
    EXPECT_EQ(items[2], (ItemJson{"", 2, false}));
}

TEST(JsonRecord, IgnoresUnknownKeys) {
    const auto item = readJson<ItemJson>(R"({"x":{"deep":[1,{"y":2}]},"code":"K","floor":-3,"zz":null})");
    EXPECT_EQ(item, (ItemJson{"K", -3, false}));
}

TEST(JsonRecord, KeepsSixtyFourBitIntegersInFull) {
    const int64_t values[] = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                              9007199254740993, -9007199254740993, 0};
    for (int64_t v : values) {
        WideJson w;
        w.big = v;
        w.unsignedBig = std::numeric_limits<uint64_t>::max();
        const std::string text = writeJson(w);
        EXPECT_NE(text.find(std::to_string(v)), std::string::npos) << text;
        const auto back = readJson<WideJson>(text);
        EXPECT_EQ(back.big, v);
        EXPECT_EQ(back.unsignedBig, std::numeric_limits<uint64_t>::max());
    }
    // A whole number written with a fraction or an exponent is still an integer.
    EXPECT_EQ(readJson<WideJson>(R"({"big":3.0,"small":1e3})").small, 1000);
    EXPECT_EQ(readJson<WideJson>(R"({"big":-4.0})").big, -4);
}

TEST(JsonRecord, FloatsAndDoublesReadBackEqual) {
    const float floats[] = {0.1f, 1e-38f, 3.4028235e38f, 13100000.5f, -2.5f, 1.17549435e-38f, 16777217.0f};
    const double doubles[] = {0.1, 1.0 / 3.0, 1e308, 5e-324, -13100000.123456789, 4740000.25};
    for (float f : floats) {
        for (double d : doubles) {
            const std::string text = writeJson(FloatJson{f, d});
            const auto back = readJson<FloatJson>(text);
            EXPECT_EQ(back.f, f) << text;
            EXPECT_EQ(back.d, d) << text;
        }
    }
}

TEST(JsonRecord, UnwritableValuesAreErrors) {
    BookJson book;
    book.items = {ItemJson{}};
    book.price = std::nan("");
    try {
        writeJson(book);
        FAIL() << "NaN was written";
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("\"price\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(writeJson(FloatJson{std::numeric_limits<float>::infinity(), 0}), JsonError);
    EXPECT_THROW(writeJson(ItemJson{"\xff\xfe", 0, false}), JsonError);  // not UTF-8
}

TEST(JsonRecord, ReadsTextWithAByteOrderMark) {
    EXPECT_EQ(readJson<ItemJson>("\xEF\xBB\xBF{\"code\":\"F1\"}").code, "F1");
}

TEST(JsonRecord, InvalidJsonIsAClearError) {
    const char* inputs[] = {"", "{", R"({"a":})", "[1,2", "tru", "{} extra", R"({"a":1,})", "{'a':1}"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        try {
            readJson<ItemJson>(input);
            FAIL() << "accepted";
        } catch (const JsonError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("invalid JSON: ")) << message;
            EXPECT_NE(message.find("line"), std::string::npos) << message;  // says where
        }
    }
}

TEST(JsonRecord, WrongTypesNameTheKey) {
    struct Case {
        const char* input;
        const char* key;
    };
    const Case cases[] = {
        {R"({"id":"12"})", R"("id")"},
        {R"({"title":5})", R"("title")"},
        {R"({"items":{}})", R"("items")"},
        {R"({"items":[{"floor":1},{"floor":"x"}]})", R"("items[1].floor")"},
        {R"({"first":{"lent":1}})", R"("first.lent")"},
        {R"({"id":1.5})", R"("id")"},
        {R"({"first":{"floor":3000000000}})", R"("first.floor")"},
        {R"({"id":9223372036854775808})", R"("id")"},
        {R"({"id":-9223372036854775809})", R"("id")"},
        {R"({"kind":true})", R"("kind")"},
        {R"({"grid":[[1],[2,"3"]]})", R"("grid[1][1]")"},
        {R"({"counts":{"a":1,"b":[]}})", R"("counts.b")"},
        {R"({"weight":1e300})", R"("weight")"},
        {R"([])", "JSON value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        try {
            readJson<BookJson>(c.input);
            FAIL() << "accepted";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
}

TEST(JsonRecord, ReadsArraysOfRecordsAndPlainValues) {
    const auto items =
        readJson<std::vector<ItemJson>>(R"([{"code":"a","floor":1},{"code":"b","lent":true}])");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], (ItemJson{"b", 0, true}));
    EXPECT_EQ(writeJson(items),
              R"([{"code":"a","floor":1,"lent":false},{"code":"b","floor":0,"lent":true}])");
    EXPECT_EQ(readJson<std::vector<std::string>>(R"(["x","y"])"), (std::vector<std::string>{"x", "y"}));
    EXPECT_THROW(readJson<std::vector<ItemJson>>(R"({"code":"a"})"), JsonError);
    EXPECT_EQ(fromJson<int64_t>(toJson(int64_t{-7})), -7);
}

TEST(JsonRecord, BooleanListsRoundTrip) {
    const std::vector<bool> flags = {true, false, true};
    EXPECT_EQ(writeJson(flags), "[true,false,true]");
    EXPECT_EQ(readJson<std::vector<bool>>("[true,false,true]"), flags);
}

TEST(JsonRecord, DerivedRecordsListInheritedFields) {
    DerivedJson reply;
    reply.code = 200;
    reply.msg = "ok";
    reply.data = {1};
    EXPECT_EQ(writeJson(reply), R"({"code":200,"msg":"ok","data":[1]})");
    const auto back = readJson<DerivedJson>(R"({"data":[4,5],"code":500})");
    EXPECT_EQ(back.code, 500);
    EXPECT_EQ(back.data, (std::vector<int>{4, 5}));
    EXPECT_EQ(readJson<BaseJson>(R"({"code":1,"msg":"m","data":[]})").msg, "m");
}
