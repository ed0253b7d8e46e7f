/*
 * Checks the guest profile UserUtil starts with and what the profile request makes of different
 * server replies. Each reply is served by a loopback server of its own, the request runs inside a
 * scene fixture, and the static user record is read once the reply has been handled. The user id
 * travels in the APPUSERID header.
 */
#include "net/UserUtil.h"

#include <gtest/gtest.h>

#include <atomic>

#include "HttpTestServer.h"
#include "NetTestSupport.h"
#include "platform/HttpClient.h"

using nettest::SceneFixture;

TEST(UserUtil, StartsAsGuest) {
    UserUtil::reset();
    // UID and user.id are separate values: a guest has UID 0 but record id 1.
    EXPECT_EQ(UserUtil::UID, 0);
    EXPECT_EQ(UserUtil::user.id, 1);
    EXPECT_EQ(UserUtil::user.userName, "游客001");
    EXPECT_EQ(UserUtil::user.appUserUid, "101");
    EXPECT_EQ(UserUtil::user.rdId, "");
    EXPECT_EQ(UserUtil::user.headImg, "");
}

TEST(UserUtil, ProfileReplies) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string userName;  // expected afterwards
        int64_t id;
    };
    // The HTTP status and readable JSON decide whether the record is replaced, not the "code" in
    // the body. The id 4294967297 is 2^32 + 1; cut to 32 bits it would become 1, which is the
    // guest's id.
    const Case cases[] = {
        {"code 200 replaces the profile", 200,
         R"({"code":200,"msg":"ok","data":{"id":4294967297,"userName":"读者甲","appUserUid":"dev-1"}})",
         "读者甲", 4294967297},
        {"code 500 with data still replaces it", 200,
         R"({"code":500,"msg":"x","data":{"id":9,"userName":"乙"}})", "乙", 9},
        {"no data gives an empty record", 200, R"({"code":200,"msg":"ok"})", "", 0},
        {"null data gives an empty record", 200, R"({"code":200,"data":null})", "", 0},
        {"HTTP failure keeps the guest", 500, R"({"code":500})", "游客001", 1},
        {"invalid JSON keeps the guest", 200, "<html>", "游客001", 1},
        {"204 keeps the guest", 204, "", "游客001", 1},
    };
    // The rows that keep the guest hold only if the profile is the guest's again when their turn
    // starts, since earlier rows replace it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> hits = 0;
        std::string seenUserId;
        testkit::LoopbackServer server;
        server.server().Post("/app/user/userInfo",
                             [&](const httplib::Request& request, httplib::Response& response) {
                                 seenUserId = request.get_header_value("APPUSERID");
                                 response.status = c.status;
                                 if (!c.body.empty()) {
                                     response.set_content(c.body, "application/json");
                                 }
                                 // The count goes up last. The handler runs on a server thread,
                                 // and the atomic increment is what makes seenUserId ready to read
                                 // once the test sees hits == 1.
                                 ++hits;
                             });
        server.start();
        SceneFixture fixture;
        UrlUtil::setUrlHeader(server.url());
        UserUtil::UID = 4294967297;
        UserUtil::RequestUserInfo(fixture.host);
        // Both conditions are needed: hits says the server has handled the request, inFlight says
        // the client has finished with the reply.
        ASSERT_TRUE(
            fixture.runUntil([&] { return hits == 1 && platform::HttpClient::shared().inFlight() == 0; }));
        // The extra time lets a late change to the profile show up, which matters for the rows
        // that expect none.
        fixture.runFor(std::chrono::milliseconds(20));
        EXPECT_EQ(seenUserId, "4294967297");
        EXPECT_EQ(UserUtil::user.userName, c.userName);
        EXPECT_EQ(UserUtil::user.id, c.id);
    }
}
