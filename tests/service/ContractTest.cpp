// Every operation answered with the request record the app sends, and every reply checked key by
// key (names, order and JSON types) against the record the app decodes it into.
#include <set>

#include "ServiceFixture.h"
#include "service/ApiCall.h"

namespace servicetest {
namespace {

class ServiceContract : public ServiceTest {};

// A shape is a sample reply: objects list their keys in wire order, "" is a string, 0 an integer,
// 0.5 any number, [] a list left unchecked, [x] a list whose entries all have the shape x, and
// null a reply the app never reads.
void expectShape(const Json& actual, const Json& shape, const std::string& where,
                 std::set<std::string>& listsSeen) {
    // The shape, not the reply, decides what is checked, and the function calls itself for list
    // entries and record fields. The where argument grows with each step, as in
    // data.content[].title, and names the spot in failure messages.
    switch (shape.type()) {
        case Json::value_t::null:
            return;
        case Json::value_t::string:
            EXPECT_TRUE(actual.is_string()) << where << " should be a string: " << actual.dump();
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            // This holds for signed and unsigned integers alike but not for a number written with
            // a fraction, so 37.0 fails where the shape says 0.
            EXPECT_TRUE(actual.is_number_integer()) << where << " should be an integer: " << actual.dump();
            return;
        case Json::value_t::number_float:
            EXPECT_TRUE(actual.is_number()) << where << " should be a number: " << actual.dump();
            return;
        case Json::value_t::array:
            // A failed ASSERT leaves only this call, so the caller goes on to check the
            // neighbouring fields.
            ASSERT_TRUE(actual.is_array()) << where << " should be a list: " << actual.dump();
            if (!shape.empty()) {
                for (const Json& entry : actual) {
                    // The path is recorded from inside the loop, so a list that came back empty
                    // stays out of listsSeen. The caller compares that set with sampledLists to
                    // notice entries that were never checked.
                    listsSeen.insert(where);
                    expectShape(entry, shape[0], where + "[]", listsSeen);
                }
            }
            return;
        case Json::value_t::object: {
            ASSERT_TRUE(actual.is_object()) << where << " should be a record: " << actual.dump();
            // Both key lists are collected in iteration order and compared as vectors, so a
            // missing, extra or moved key fails. The order part depends on Json keeping keys in
            // the order they arrived.
            std::vector<std::string> keys;
            std::vector<std::string> expected;
            for (const auto& [key, value] : actual.items()) {
                keys.push_back(key);
            }
            for (const auto& [key, value] : shape.items()) {
                expected.push_back(key);
                // A missing key is not followed, since actual is const and may not be indexed by a
                // key it lacks. The key comparison below reports it.
                if (actual.contains(key)) {
                    expectShape(actual[key], value, where + "." + key, listsSeen);
                }
            }
            EXPECT_EQ(keys, expected) << where << " keys";
            return;
        }
        // A shape holding a value with no meaning here, such as true, ends up here and fails
        // rather than passing unchecked.
        default:
            FAIL() << "unsupported shape at " << where;
    }
}

// The paths of the lists of a shape that carry a sample entry: each must be seen filled at least
// once, so that the entries' shape is really checked.
void sampledLists(const Json& shape, const std::string& where, std::set<std::string>& out) {
    // Paths must be spelled exactly as expectShape spells them, with [] for entries and a dot
    // before keys. A list of categoryShape(true) at data yields data and data[].baseMaps, while an
    // empty sample list yields nothing.
    if (shape.is_array() && !shape.empty()) {
        out.insert(where);
        sampledLists(shape[0], where + "[]", out);
    } else if (shape.is_object()) {
        for (const auto& [key, value] : shape.items()) {
            sampledLists(value, where + "." + key, out);
        }
    }
}

// Builds a record by adding the fields one after another, so the wire order is the order written
// in the call. The result is an object even when no fields are given, and a repeated key would
// overwrite the earlier value.
Json ordered(std::initializer_list<std::pair<const char*, Json>> fields) {
    Json record = Json::object();
    for (const auto& [key, value] : fields) {
        record[key] = value;
    }
    return record;
}

// A null shape makes expectShape return at once, so the data of such a reply may be anything,
// while its status, code and msg are still checked.
const Json kAny = nullptr;

// Search results use the form without holdings and the two detail paths the form with them. With
// holdings, the list carries a sample entry, so the book asked for must have at least one holding
// or the test fails.
Json bookShape(bool withHoldings) {
    Json book = ordered({{"bookrecno", ""},
                         {"title", ""},
                         {"author", ""},
                         {"classno", ""},
                         {"isbn", ""},
                         {"page", 0},
                         {"price", 0},
                         {"publisher", ""},
                         {"pubdate", ""},
                         {"subject", ""},
                         {"booktype", ""},
                         {"bookCover", ""},
                         {"catalog", ""},
                         {"summary", ""},
                         {"previewContent", ""}});
    if (withHoldings) {
        book["holdings"] = Json::array({ordered({{"state", 0},
                                                 {"callno", ""},
                                                 {"curlocalName", ""},
                                                 {"shelfnoName", ""},
                                                 {"curlibName", ""},
                                                 {"volnum", 0},
                                                 {"shelfno", ""},
                                                 {"bookCount", 0},
                                                 {"navigateStatus", 0},
                                                 {"libCount", 0}})});
    }
    // This key is added after the optional list because it follows holdings on the wire; moving it
    // up would break the order check for book details.
    book["holdingsNum"] = 0;
    return book;
}

// Describes a place as it appears inside a category's baseMaps. The region list replies with a
// different record, which has a status and a nested mapCategory, and its shape is written out in
// its own case.
Json placeShape() {
    return ordered({{"id", 0},
                    {"name", ""},
                    {"regionUid", ""},
                    {"img", ""},
                    {"type", ""},
                    {"floor", ""},
                    {"introduction", ""}});
}

// Without places, baseMaps must still be present and be a list, but its content goes unchecked.
// With places, at least one category in the reply must have a filled list.
Json categoryShape(bool withPlaces) {
    return ordered({{"id", 0},
                    {"icon", ""},
                    {"name", ""},
                    {"img", ""},
                    {"type", ""},
                    {"baseMaps", withPlaces ? Json::array({placeShape()}) : Json::array()},
                    {"regionUid", ""},
                    {"floor", ""},
                    {"introduction", ""}});
}

// The list entries and the single notice share this shape, so a field added to one reply must be
// added to the other as well.
Json noticeShape() {
    return ordered({{"noticeId", 0},
                    {"readStatus", ""},
                    {"message", ""},
                    {"appUser", 0},
                    {"releaseTime", ""},
                    {"noticeType", ""}});
}

Json manualShape() {
    return ordered({{"id", 0}, {"title", ""}, {"content", ""}});
}

// Wraps an entry shape the way the paged replies do. Since content is the only key, a reply that
// also carried, say, a total would fail the key comparison.
Json content(const Json& entry) {
    return ordered({{"content", Json::array({entry})}});
}

// One request together with the shape expected back. The body is sent as it stands, and asGuest
// leaves out the user id, which here is done only for openApp.
struct Case {
    std::string path;
    std::string body;  // exactly as the app sends it
    Json data;         // shape of the reply's data
    bool asGuest = false;
};

// First prepares a user and looks up real ids, then runs a table of cases one by one through the
// same checks, and last compares the tested paths with the route tables. The cases share one user
// and build on each other: the book search fills hotSearch and the book search history, and
// searchLog comes before popularSearch and the map search history. Moving a list ahead of the call
// that feeds it can leave it empty and fail the test.
TEST_F(ServiceContract, EveryOperationTakesTheAppsRecordAndRepliesWithItsRecordsKeys) {
    int64_t user = openApp("contract-user");
    // A closed session, so that the daily use report has a day to list.
    ASSERT_EQ(postText("/app/user/closeApp", "{}", user).status, 200);
    ASSERT_EQ(post("/app/suggest", ordered({{"appUser", user}, {"message", "灯太暗"}, {"imgPath", ""}}), user)
                  .status,
              200);

    // The reference points into the container that seedBooks gives back, so that container has to
    // live until the cases have run.
    const Json& book = seedBooks().front();
    // Searching for the full title of a seeded book is meant to give at least one hit, which the
    // filled content list needs. The same title is later removed through deleteHistory.
    std::string title = book["title"];
    Json places = post("/app/map/region/list", ordered({{"categoryType", "ALL"}, {"name", ""}})).data();
    // The cases below index places[0] for its id, regionUid and name, so an empty list has to stop
    // the test here.
    ASSERT_FALSE(places.empty());
    Json categories = post("/app/map/mapCategory/list", ordered({{"name", ""}, {"type", "ALL"}})).data();
    ASSERT_FALSE(categories.empty());
    int64_t categoryId = 0;
    for (const Json& category : categories) {
        // The mapCategory/info case expects categoryShape(true), which demands a filled baseMaps,
        // so the first category that has places is chosen rather than simply the first one.
        if (!category["baseMaps"].empty()) {
            categoryId = category["id"];
            break;
        }
    }
    Json notices = post("/app/notice/list", ordered({{"pageNum", 1}, {"pageSize", 10000}})).data();
    ASSERT_FALSE(notices["content"].empty());
    // The id and type of this notice go into the info and readNotice requests. It is a reference
    // into notices, which must therefore stay unchanged while the cases are built.
    const Json& notice = notices["content"][0];
    Json manual = post("/app/manual/list", ordered({{"pageNum", 1}, {"pageSize", 1}})).data();
    ASSERT_FALSE(manual["content"].empty());

    // Turns a record into the compact text that is sent, keeping the field order given to
    // ordered().
    auto text = [](const Json& record) { return record.dump(); };
    const std::string pageOfTen = "{\"pageSize\":10}";
    // In the order an app session would send them: logs before the lists and reports they feed,
    // deletions last.
    const std::vector<Case> cases = {
        {"/app/user/openApp",
         text(ordered({{"userName", "游客001"},
                       {"openId", ""},
                       {"rdId", ""},
                       {"appUserUid", "contract-user"},
                       {"headImg", ""},
                       {"city", ""},
                       {"province", ""},
                       {"country", ""},
                       {"position", ""}})),
         0, true},
        {"/app/user/userInfo", "{}",
         ordered({{"id", 0},
                  {"userName", ""},
                  {"openId", ""},
                  {"rdId", ""},
                  {"appUserUid", ""},
                  {"headImg", ""},
                  {"sex", ""},
                  {"city", ""},
                  {"province", ""},
                  {"country", ""},
                  {"userSource", ""},
                  {"lastOpen", ""}})},
        {"/app/user/userPosition", "{\"position\":\"12.5,-3.25\",\"floor\":2}", kAny},
        {"/app/book",
         text(ordered({{"pageNum", 1}, {"pageSize", 100}, {"searchWord", title}, {"searchWay", "title"}})),
         content(bookShape(false))},
        {"/app/book/bookDetail/v2", text(ordered({{"bookrecno", book["bookrecno"]}})), bookShape(true)},
        {"/app/book/", text(ordered({{"bookrecno", book["bookrecno"]}})), bookShape(true)},
        {"/app/book/hotSearch", "{}", Json::array({ordered({{"count", 0}, {"searchKey", ""}})})},
        {"/app/book/searchHistory/v2", pageOfTen,
         Json::array({ordered({{"searchWay", ""}, {"searchWord", ""}})})},
        {"/app/book/searchHistory", pageOfTen, Json::array({""})},
        {"/app/book/classno", "{}",
         [] {
             // Builds an object with the 26 keys A to Z, each holding a string. The reply must
             // therefore list all letters in alphabetical order, with no letter left out and no
             // other key added.
             Json classes = Json::object();
             for (char letter = 'A'; letter <= 'Z'; ++letter) {
                 classes[std::string(1, letter)] = "";
             }
             return classes;
         }()},
        {"/app/map/region/list", "{\"categoryType\":\"ALL\",\"name\":\"\"}",
         Json::array({ordered({{"id", 0},
                               {"name", ""},
                               {"introduction", ""},
                               {"img", ""},
                               {"status", ""},
                               {"regionUid", ""},
                               {"floor", ""},
                               {"mapCategory", ordered({{"id", 0},
                                                        {"name", ""},
                                                        {"introduction", ""},
                                                        {"img", ""},
                                                        {"status", ""},
                                                        {"type", ""}})}})})},
        {"/app/map/mapCategory/list", "{\"name\":\"\",\"type\":\"ALL\"}", Json::array({categoryShape(true)})},
        {"/app/map/region/info", text(ordered({{"mapId", std::to_string(places[0]["id"].get<int64_t>())}})),
         categoryShape(false)},
        {"/app/map/mapCategory/info", text(ordered({{"categoryId", categoryId}})), categoryShape(true)},
        {"/app/map/region", text(ordered({{"geoId", ""}, {"regionUid", places[0]["regionUid"]}})), kAny},
        {"/app/map/searchLog", text(ordered({{"name", places[0]["name"]}})), kAny},
        {"/app/map/popularSearch", pageOfTen, Json::array({""})},
        {"/app/map/searchHistory", pageOfTen, Json::array({""})},
        {"/app/map/navigationLog",
         text(ordered({{"origin", "3.5,7.25"},
                       {"destination", "20.0,4.5"},
                       {"distance", 37.5},
                       {"consumeTime", 1},
                       {"navigationType", "BOOK"},
                       {"floor", 1}})),
         kAny},
        {"/app/user/tj/useInfo", text(ordered({{"pageNum", 1}, {"pageSize", 10}})),
         content(ordered({{"operate_day", ""}, {"max_time", ""}, {"stay_time", ""}, {"min_time", ""}}))},
        {"/app/book/userSearchInfo", "{}",
         ordered({{"failureCount", 0}, {"successCount", 0}, {"totalCount", 0}, {"navigationCount", 0}})},
        {"/app/map/userSearchInfo", "{}",
         ordered({{"serviceCount", 0}, {"featuresCount", 0}, {"navigationCount", 0}})},
        {"/app/notice/list", text(ordered({{"pageNum", 1}, {"pageSize", 10000}})), content(noticeShape())},
        {"/app/notice/info",
         text(ordered({{"noticeId", notice["noticeId"]}, {"noticeType", notice["noticeType"]}})),
         noticeShape()},
        {"/app/notice/readNotice", text(ordered({{"noticeId", notice["noticeId"]}})), kAny},
        {"/app/manual/list", text(ordered({{"pageNum", 1}, {"pageSize", 1}})), content(manualShape())},
        {"/app/manual/info", text(ordered({{"manualId", manual["content"][0]["id"]}})), manualShape()},
        {"/app/suggest", text(ordered({{"appUser", user}, {"message", "谢谢"}, {"imgPath", ""}})), kAny},
        {"/app/user/closeApp", "{}", kAny},
        {"/app/book/deleteHistory", text(ordered({{"searchWord", title}})), kAny},
        {"/app/book/deleteHistory/all", "{}", kAny},
        {"/app/map/deleteHistory/all", "{}", kAny},
    };

    // Collects the paths the service itself registers. A new group of routes has to be added to
    // this loop by hand, otherwise an operation in it without a case would go unnoticed.
    std::set<std::string> served;
    for (const auto& routes :
         {service::userRoutes(), service::bookRoutes(), service::placeRoutes(), service::noticeRoutes()}) {
        for (const auto& route : routes) {
            served.insert(route.path);
        }
    }
    std::set<std::string> covered;
    for (const Case& c : cases) {
        // Adds the path and body to each failure reported during this turn of the loop, including
        // those raised inside expectShape, whose own messages only give the place within the
        // reply.
        SCOPED_TRACE(c.path + " " + c.body);
        covered.insert(c.path);
        Reply reply = postText(c.path, c.body, c.asGuest ? std::nullopt : std::optional<int64_t>(user));
        // A wrong status ends the whole test, since later cases rely on what earlier ones stored.
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        // The reply carries its own code besides the HTTP status, and both must be 200.
        EXPECT_EQ(reply.body["code"], 200);
        EXPECT_TRUE(reply.body["msg"].is_string());
        // Both sets start afresh for each case, because the paths in every case begin with data
        // and would otherwise hide an empty list behind an earlier filled one.
        std::set<std::string> listsSeen;
        std::set<std::string> listsExpected;
        expectShape(reply.data(), c.data, "data", listsSeen);
        sampledLists(c.data, "data", listsExpected);
        // A nested list needs entries in only one of its parents: if one category out of several
        // has places, data[].baseMaps counts as seen.
        for (const std::string& list : listsExpected) {
            EXPECT_TRUE(listsSeen.count(list) > 0) << list << " came back empty: its entries went unchecked";
        }
    }
    // Comparing the sets for equality works in both directions: a route without a case fails, and
    // so does a case whose path is in none of the tables. The paths /app/book and /app/book/ count
    // as two operations.
    EXPECT_EQ(covered, served) << "every operation the service answers has a case here";
}

}  // namespace
}  // namespace servicetest
