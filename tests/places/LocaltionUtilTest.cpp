// The service's place categories and the lookups over them; request bodies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "places/LocaltionUtil.h"

namespace {

// Fills the static category list from a reply in the service's own format, so the lookups run
// without a server. The data is built for the edge cases: region LZ1F006 appears in categories 4
// and 5 under different names, and category 1 has a first-floor place but is not of type
// FEATURES_AREA.
struct PlacesFixture : ::testing::Test {
    void SetUp() override {
        LocaltionUtil::localPointItems = platform::readJson<LocalPointResp>(R"({"code":200,"data":[
            {"id":1,"name":"服务台","type":"SERVICE_AREA","icon":"/i/1.png","baseMaps":[
                {"id":2,"name":"总服务台","regionUid":"LZ1F002","floor":"1F"}]},
            {"id":4,"name":"阅览","type":"FEATURES_AREA","baseMaps":[
                {"id":6,"name":"综合阅览区","regionUid":"LZ1F006","floor":"1F"},
                {"id":7,"name":"电子阅览室","regionUid":"LZ2F007","floor":"2F"}]},
            {"id":5,"name":"展览","type":"FEATURES_AREA","baseMaps":[
                {"id":9,"name":"别名","regionUid":"LZ1F006","floor":"1F"},
                {"id":8,"name":"古籍阅览室","regionUid":"LZ3F014","floor":"3F"}]}]})")
                                              .data;
    }
    // The list is static, so without the reset it would leak into the tests that follow.
    void TearDown() override { LocaltionUtil::reset(); }
};

// Reduces the items to their names, so that one comparison checks content, order and count.
std::vector<std::string> names(const std::vector<LocalPointMapItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.name);
    return out;
}

}  // namespace

TEST_F(PlacesFixture, FeaturePlacesByFloorCategoryByCategory) {
    // The service desk is on 1F as well but is left out because its category is a SERVICE_AREA.
    // Region LZ1F006 comes twice, once from each category: the list is not reduced to one entry
    // per region.
    EXPECT_EQ(names(LocaltionUtil::getListByFloor("1F")), (std::vector<std::string>{"综合阅览区", "别名"}));
    EXPECT_EQ(names(LocaltionUtil::getListByFloor("all")),
              (std::vector<std::string>{"综合阅览区", "电子阅览室", "别名", "古籍阅览室"}));
    EXPECT_TRUE(LocaltionUtil::getListByFloor("4F").empty());
}

TEST_F(PlacesFixture, CategoriesByTypeAndNamesByRegion) {
    EXPECT_EQ(LocaltionUtil::getListByType("SERVICE_AREA").size(), 1u);
    EXPECT_EQ(LocaltionUtil::getListByType("FEATURES_AREA").size(), 2u);
    EXPECT_TRUE(LocaltionUtil::getListByType("NONE").empty());
    // The earlier category's name wins.
    EXPECT_EQ(LocaltionUtil::getNameByRegionUid("LZ1F006"), "综合阅览区");
    // An unknown region gives an empty name, not an error.
    EXPECT_EQ(LocaltionUtil::getNameByRegionUid("LZ9F999"), "");
}

TEST(LocaltionUtil, FloorLabels) {
    // Floors 1 to 5 have labels of their own. Numbers outside that range, such as 6 or -1, give
    // "all", the value getListByFloor takes for no floor filter.
    const std::pair<int, const char*> cases[] = {{0, "all"}, {1, "1F"}, {3, "3F"}, {5, "5F"}, {6, "all"}, {-1, "all"}};
    for (const auto& [n, label] : cases)
        EXPECT_EQ(LocaltionUtil::getStrFloor(n), label) << n;
}

TEST(LocaltionUtil, BodiesAreWellFormedForAnyText) {
    // The whole text is compared, so key order and escaping both count. A body joined from raw
    // strings would break at the quote in the name.
    EXPECT_EQ(LocaltionUtil::regionListBody("a\"b\\c"), R"({"categoryType":"ALL","name":"a\"b\\c"})");
    EXPECT_EQ(nlohmann::json::parse(LocaltionUtil::regionListBody("阅\"览"))["name"], "阅\"览");
    EXPECT_EQ(LocaltionUtil::categoryListBody(), R"({"name":"","type":"ALL"})");
    // The two ids differ in type: mapId is sent as a string, categoryId as a number.
    EXPECT_EQ(LocaltionUtil::regionInfoBody(12), R"({"mapId":"12"})");
    EXPECT_EQ(LocaltionUtil::categoryInfoBody(3), R"({"categoryId":3})");
}
