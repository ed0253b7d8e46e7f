/*
 * Tests the map part of the API: lists of places and categories, single lookups, and the records
 * of what a user searched, viewed and navigated to. Expected counts come from the seed's
 * places.json rather than from fixed numbers, so the seed can grow without breaking them. Expected
 * key lists pin down names and order. The last test follows one user's activity through the
 * popular list, the history and the report, which treat the same searches differently.
 */
#include <fstream>
#include <map>

#include "ServiceFixture.h"

namespace servicetest {
namespace {

class ServicePlaces : public ServiceTest {
protected:
    static Json seedPlaces() {
        std::ifstream in(std::filesystem::path(service::defaultSeedDir()) / "places.json");
        return Json::parse(in);
    }
    // Returns the keys in iteration order. Callers compare the whole vector, so a missing, extra
    // or moved key fails.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items()) {
            keys.push_back(key);
        }
        return keys;
    }
};

TEST_F(ServicePlaces, RegionListGivesEveryPlaceWithItsCategory) {
    Reply reply = postText("/app/map/region/list", "{\"categoryType\":\"ALL\",\"name\":\"\"}");
    ASSERT_EQ(reply.status, 200);
    const Json& places = reply.data();
    ASSERT_EQ(places.size(), seedPlaces()["places"].size());
    EXPECT_EQ(keysOf(places[0]), (std::vector<std::string>{"id", "name", "introduction", "img", "status",
                                                           "regionUid", "floor", "mapCategory"}));
    EXPECT_EQ(keysOf(places[0]["mapCategory"]),
              (std::vector<std::string>{"id", "name", "introduction", "img", "status", "type"}));
    for (const auto& place : places) {
        // Floors are text that ends in F, not numbers.
        EXPECT_EQ(place["floor"].get<std::string>().back(), 'F');
        EXPECT_FALSE(place["regionUid"].get<std::string>().empty());
    }
}

TEST_F(ServicePlaces, RegionListFiltersByNameAndTypeWithPlainText) {
    Json seeded = seedPlaces()["places"];
    size_t toilets = 0;
    for (const auto& place : seeded) {
        // The expected count is made by the same rule the filter must follow, a plain substring
        // match on the name.
        toilets += place["name"].get<std::string>().find("卫生间") != std::string::npos ? 1 : 0;
    }
    // With more than one match in the seed, a filter that stopped at the first hit would be
    // noticed.
    ASSERT_GT(toilets, 1u);
    EXPECT_EQ(post("/app/map/region/list", {{"categoryType", "ALL"}, {"name", "卫生间"}}).data().size(),
              toilets);
    // Percent and underscore are wildcards in SQL LIKE, and the other two hold characters that end
    // a string in SQL or JSON. Taken as plain text they occur in no place name, so the answer is
    // an empty list with status 200. A wildcard that took effect would return places instead.
    for (const char* text : {"%", "_", "' OR '1'='1", "\"}"}) {
        SCOPED_TRACE(text);
        Reply reply = post("/app/map/region/list", {{"categoryType", "ALL"}, {"name", text}});
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.data().empty()) << reply.data().dump();
    }
    Reply service = post("/app/map/region/list", {{"categoryType", "SERVICE_AREA"}, {"name", ""}});
    // Without this check an empty answer would pass the loop below unseen.
    ASSERT_FALSE(service.data().empty());
    for (const auto& place : service.data()) {
        EXPECT_EQ(place["mapCategory"]["type"], "SERVICE_AREA");
    }
}

TEST_F(ServicePlaces, CategoriesComeWithTheirPlaces) {
    Reply all = post("/app/map/mapCategory/list", {{"name", ""}, {"type", "ALL"}});
    ASSERT_EQ(all.status, 200);
    ASSERT_EQ(all.data().size(), seedPlaces()["categories"].size());
    const Json& first = all.data()[0];
    EXPECT_EQ(keysOf(first), (std::vector<std::string>{"id", "icon", "name", "img", "type", "baseMaps",
                                                       "regionUid", "floor", "introduction"}));
    size_t places = 0;
    for (const auto& category : all.data()) {
        places += category["baseMaps"].size();
        for (const auto& place : category["baseMaps"]) {
            EXPECT_EQ(keysOf(place), (std::vector<std::string>{"id", "name", "regionUid", "img", "type",
                                                               "floor", "introduction"}));
        }
    }
    // The places summed over the categories must equal the seed's total, which shows up a place
    // that is dropped or listed twice.
    EXPECT_EQ(places, seedPlaces()["places"].size());
    for (const char* type : {"SERVICE_AREA", "FEATURES_AREA"}) {
        Reply typed = post("/app/map/mapCategory/list", {{"name", ""}, {"type", type}});
        for (const auto& category : typed.data()) {
            EXPECT_EQ(category["type"], type);
        }
    }
    // Category icons are paths under the service base URL, served by GET.
    std::string icon = first["icon"];
    ASSERT_EQ(icon.front(), '/');
    // The icon path is used as it stands on the base URL, which is why it has to begin with a
    // slash.
    httplib::Client client(baseUrl());
    auto picture = client.Get(icon.c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);

    Reply info = post("/app/map/mapCategory/info", {{"categoryId", first["id"]}});
    ASSERT_EQ(info.status, 200);
    // The single lookup must give the same object as the list, nested places included.
    EXPECT_EQ(info.data(), first);
    EXPECT_EQ(post("/app/map/mapCategory/info", {{"categoryId", 999999}}).status, 404);
}

TEST_F(ServicePlaces, RegionInfoTakesTheMapIdAsText) {
    Json place = postText("/app/map/region/list", "{\"categoryType\":\"ALL\",\"name\":\"\"}").data()[3];
    // The list gives the id as a number, but this route takes it as a string, so it is converted
    // here.
    Reply info = post("/app/map/region/info", {{"mapId", std::to_string(place["id"].get<int64_t>())}});
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.data()["regionUid"], place["regionUid"]);
    EXPECT_EQ(info.data()["name"], place["name"]);
    EXPECT_EQ(info.data()["floor"], place["floor"]);
    EXPECT_TRUE(info.data()["baseMaps"].is_array());
    EXPECT_EQ(post("/app/map/region/info", {{"mapId", "424242"}}).status, 404);
}

// Sends a known mix of activity for one user and reads it back three ways. The popular list takes
// names of real places, the history keeps what the user typed, and the report counts by area type.
// Deleting the history must leave the report's counts alone.
TEST_F(ServicePlaces, SearchesFeedPopularListHistoryAndReport) {
    int64_t user = openApp("place-search-user");
    Json places = postText("/app/map/region/list", "{\"categoryType\":\"ALL\",\"name\":\"\"}").data();
    std::string serviceName;
    std::string featureName;
    std::string serviceUid;
    for (const auto& place : places) {
        // Takes the first place of each area type, so the searches below fall into different
        // counters of the report.
        if (place["mapCategory"]["type"] == "SERVICE_AREA" && serviceName.empty()) {
            serviceName = place["name"];
            serviceUid = place["regionUid"];
        }
        if (place["mapCategory"]["type"] == "FEATURES_AREA" && featureName.empty()) {
            featureName = place["name"];
        }
    }
    // Twelve searches put this place ahead of the single search for the other one. Twelve is also
    // more than the page size of 10, so a history that kept repeats would show nothing but this
    // name.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(post("/app/map/searchLog", {{"name", featureName}}, user).status, 200);
    }
    post("/app/map/searchLog", {{"name", serviceName}}, user);
    // This text names no place: it has to appear in the history but not in the popular list. The
    // empty text after it appears in neither.
    post("/app/map/searchLog", {{"name", "火星基地"}}, user);
    post("/app/map/searchLog", {{"name", ""}}, user);
    EXPECT_EQ(post("/app/map/region", {{"geoId", ""}, {"regionUid", serviceUid}}, user).status, 200);
    // A view of an unknown region answers 404 and must not count, or serviceCount below would be
    // 3.
    EXPECT_EQ(post("/app/map/region", {{"geoId", ""}, {"regionUid", "NO-SUCH-REGION"}}, user).status, 404);
    post("/app/map/navigationLog",
         {{"origin", "1,2"},
          {"destination", "5,6"},
          {"distance", 120},
          {"consumeTime", 2},
          {"navigationType", "LOCATION"},
          {"floor", 1}},
         user);

    Reply popular = postText("/app/map/popularSearch", "{\"pageSize\":10}", user);
    ASSERT_EQ(popular.status, 200);
    ASSERT_FALSE(popular.data().empty());
    EXPECT_EQ(popular.data()[0], featureName);
    for (const auto& text : popular.data()) {
        EXPECT_NE(text, "火星基地") << "a text naming no place became popular";
    }
    Reply history = postText("/app/map/searchHistory", "{\"pageSize\":10}", user);
    // Newest first, with the twelve repeats folded into one entry and the empty search left out.
    EXPECT_EQ(history.data(), Json::parse(Json({"火星基地", serviceName, featureName}).dump()));
    // A guest has no history, even though searches are in the store.
    EXPECT_TRUE(postText("/app/map/searchHistory", "{\"pageSize\":10}", 0).data().empty());

    Reply report = postText("/app/map/userSearchInfo", "{}", user);
    ASSERT_EQ(report.status, 200);
    // One service-area search plus one service-area view; twelve feature-area searches.
    EXPECT_EQ(report.data(), Json::parse(R"({"serviceCount":2,"featuresCount":12,"navigationCount":1})"));

    EXPECT_EQ(postText("/app/map/deleteHistory/all", "{}", user).status, 200);
    EXPECT_TRUE(postText("/app/map/searchHistory", "{\"pageSize\":10}", user).data().empty());
    // The history was cleared for display, yet the twelve searches still count in the report.
    EXPECT_EQ(postText("/app/map/userSearchInfo", "{}", user).data()["featuresCount"], 12);
}

}  // namespace
}  // namespace servicetest
