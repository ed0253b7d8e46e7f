/*
 * Tests the user endpoints over HTTP against the shared service: opening the app, the profile,
 * position reports and the daily use report. Each test uses device ids of its own, because the
 * store outlives a single test and the same device id leads back to the same user. The report test
 * also moves the shared clock g_nowMs before each request, so the order of clock changes and calls
 * is what makes up the sessions.
 */
#include <set>

#include "ServiceFixture.h"
#include "service/TimeText.h"

namespace servicetest {
namespace {

class ServiceUsers : public ServiceTest {};

TEST_F(ServiceUsers, OpenAppFindsOrCreatesByDeviceIdWithRandomIds) {
    int64_t first = openApp("device-a");
    int64_t again = openApp("device-a");
    int64_t second = openApp("device-b");
    int64_t third = openApp("device-c");
    EXPECT_EQ(first, again);
    // The set drops repeats, so a size of 3 proves the three ids differ.
    std::set<int64_t> ids = {first, second, third};
    EXPECT_EQ(ids.size(), 3u);
    for (int64_t id : ids) {
        EXPECT_GT(id, 0);
    }
    // Random 63-bit ids: consecutive users are not neighbours, and ids are far beyond 32 bits.
    EXPECT_GT(std::llabs(third - second), 1000);
    // Looks at the largest id only, since a random id may now and then be small.
    EXPECT_GT(*ids.rbegin(), int64_t{1} << 31);
}

TEST_F(ServiceUsers, ProfileIsTheStoredRecordInWireOrder) {
    Json init = {
        {"userName", "游客001"}, {"openId", ""},   {"rdId", ""},     {"appUserUid", "profile-device"},
        {"headImg", ""},         {"city", "武汉"}, {"province", ""}, {"country", ""},
        {"position", ""}};
    Reply opened = post("/app/user/openApp", init, std::nullopt);
    ASSERT_EQ(opened.status, 200);
    int64_t id = opened.data().get<int64_t>();
    // The body is empty; the user is named by the APPUSERID header alone.
    Reply profile = postText("/app/user/userInfo", "", id);
    ASSERT_EQ(profile.status, 200);
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order they were received, which is what makes this a
    // check of the wire order.
    for (const auto& [key, value] : profile.data().items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "userName", "openId", "rdId", "appUserUid", "headImg", "sex",
                                        "city", "province", "country", "userSource", "lastOpen"}));
    EXPECT_EQ(profile.data()["id"], id);
    EXPECT_EQ(profile.data()["userName"], "游客001");
    EXPECT_EQ(profile.data()["appUserUid"], "profile-device");
    EXPECT_EQ(profile.data()["city"], "武汉");
}

TEST_F(ServiceUsers, PositionsAreStoredForUsersAndGuests) {
    int64_t user = openApp("position-user");
    // Accepted: two decimal numbers around one comma, with an optional minus sign and fraction.
    for (const char* position : {"12.5,30.25", "-3,4", "0.000001,123456.789"}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(post("/app/user/userPosition", {{"position", position}, {"floor", 2}}, user).status, 200);
    }
    EXPECT_EQ(postText("/app/user/userPosition", "{\"position\":\"1.5,2.5\",\"floor\":1}", 0).status, 200);
    // Rejected: nothing, one part, three parts, letters, a space before the comma and an exponent.
    for (const char* bad : {"", "1", "1,2,3", "a,b", "1 ,2", "1e5,2"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(post("/app/user/userPosition", {{"position", bad}, {"floor", 2}}, user).status, 400);
    }
}

TEST_F(ServiceUsers, DailyUseReportsFirstOpenLastCloseAndHours) {
    // Times in the service's local zone; a day of two sessions, then a later day with one.
    auto at = [](const char* text) { return *service::parseTime(text); };
    int64_t user = 0;
    // The clock is set before each request because the service stamps the open or close with the
    // time it reads then.
    g_nowMs = at("2026-03-01 09:00:00");
    user = openApp("daily-user");
    g_nowMs = at("2026-03-01 10:30:00");
    postText("/app/user/closeApp", "{}", user);
    g_nowMs = at("2026-03-01 14:00:00");
    openApp("daily-user");
    g_nowMs = at("2026-03-01 15:00:00");
    postText("/app/user/closeApp", "{}", user);
    g_nowMs = at("2026-03-03 20:00:00");
    openApp("daily-user");
    g_nowMs = at("2026-03-03 20:15:00");
    postText("/app/user/closeApp", "{}", user);
    // Back to real time, since later tests and suites use the same service and clock.
    g_nowMs = service::systemNowMs();

    Reply report = post("/app/user/tj/useInfo", {{"pageNum", 1}, {"pageSize", 10}}, user);
    ASSERT_EQ(report.status, 200);
    // Latest day first. On 03-01 the sessions last 1.5 and 1 hours, so stay_time is 2.5 and not
    // the 6 hours between first open and last close. On 03-03 the 15 minutes are 0.25 hours, shown
    // as 0.3.
    EXPECT_EQ(report.data()["content"], Json::parse(R"([
        {"operate_day":"2026-03-03","max_time":"20:15:00","stay_time":"0.3","min_time":"20:00:00"},
        {"operate_day":"2026-03-01","max_time":"15:00:00","stay_time":"2.5","min_time":"09:00:00"}])"));
    // Pages count from 1, so page 2 of size 1 holds the second latest day.
    Reply second = post("/app/user/tj/useInfo", {{"pageNum", 2}, {"pageSize", 1}}, user);
    ASSERT_EQ(second.data()["content"].size(), 1u);
    EXPECT_EQ(second.data()["content"][0]["operate_day"], "2026-03-01");
    EXPECT_TRUE(
        post("/app/user/tj/useInfo", {{"pageNum", 1}, {"pageSize", 10}}, 0).data()["content"].empty());
}

}  // namespace
}  // namespace servicetest
