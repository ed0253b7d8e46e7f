/*
 * Tests notices, feedback and the manual through the HTTP API, with the seed files as the expected
 * content. Where staff would act, the test opens the service's database beside it and calls the
 * admin functions directly, then asks the API again to see who can read the result. Changes made
 * by one test may stay in the list, so the tests look for their own notice ids or for the newest
 * entry rather than for fixed totals.
 */
#include <fstream>

#include "ServiceFixture.h"
#include "service/Admin.h"
#include "service/Database.h"

namespace servicetest {
namespace {

class ServiceNotices : public ServiceTest {
protected:
    static Json seedFile(const char* name) {
        std::ifstream in(std::filesystem::path(service::defaultSeedDir()) / name);
        return Json::parse(in);
    }
    // The page size is far above what the tests create, so one request returns the whole list.
    // User 0 stands for a guest.
    static Json notices(int64_t user) {
        Reply reply = post("/app/notice/list", {{"pageNum", 1}, {"pageSize", 10000}}, user);
        EXPECT_EQ(reply.status, 200);
        return reply.data()["content"];
    }
    static std::filesystem::path dbPath() { return dir_->path() / "service.db"; }
};

TEST_F(ServiceNotices, VenueNoticesReachEveryoneOldestFirst) {
    Json list = notices(0);
    Json seeded = seedFile("notices.json");
    // The list may be longer than the seed because other tests add notices, but it must not be
    // shorter.
    ASSERT_GE(list.size(), seeded.size());
    std::vector<std::string> keys;
    for (const auto& [key, value] : list[0].items()) {
        keys.push_back(key);
    }
    // Comparing the whole vector checks the order of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"noticeId", "readStatus", "message", "appUser", "releaseTime",
                                              "noticeType"}));
    EXPECT_EQ(list[0]["message"], seeded[0]["message"]);
    EXPECT_EQ(list[0]["releaseTime"], seeded[0]["releaseTime"]);
    EXPECT_EQ(list[0]["noticeType"], "MESSAGE");
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_LE(list[i - 1]["releaseTime"], list[i]["releaseTime"]);
    }
    // Pages count from 1: page 2 with three entries per page starts at index (2 - 1) * 3 = 3 of
    // the full list.
    EXPECT_EQ(post("/app/notice/list", {{"pageNum", 2}, {"pageSize", 3}}).data()["content"][0]["noticeId"],
              list[3]["noticeId"]);
}

TEST_F(ServiceNotices, FeedbackIsStoredAndItsReplyReachesOnlyItsSender) {
    int64_t sender = openApp("feedback-sender");
    int64_t other = openApp("feedback-other");
    Reply sent = post("/app/suggest",
                      {{"appUser", sender}, {"message", "三楼自习区的灯太暗了"}, {"imgPath", ""}}, sender);
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
    int64_t feedbackId = sent.data().get<int64_t>();
    // A photo-only feedback arrives with an empty message and is kept too.
    EXPECT_EQ(post("/app/suggest", {{"appUser", sender}, {"message", ""}, {"imgPath", ""}}, sender).status,
              200);

    int64_t noticeId = 0;
    {
        // This is a second connection to the database the service is using. The block closes it
        // before the API is asked again.
        service::Db db(dbPath().string());
        auto stored = service::listFeedback(db, true);
        auto found =
            std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.id == feedbackId; });
        ASSERT_NE(found, stored.end());
        EXPECT_EQ(found->appUser, sender);
        EXPECT_EQ(found->message, "三楼自习区的灯太暗了");
        // replyToFeedback returns the id of the notice it creates, which is the key to finding the
        // reply through the API. An unknown feedback id throws instead.
        noticeId = service::replyToFeedback(db, feedbackId, "已安排更换灯具，感谢反馈。", g_nowMs.load());
        EXPECT_THROW(service::replyToFeedback(db, 987654321, "x", 0), std::runtime_error);
    }

    // Looks the reply up by id in the user's own list, and checks its type and addressee where it
    // is found.
    auto hasReply = [&](int64_t user) {
        for (const auto& notice : notices(user)) {
            if (notice["noticeId"] == noticeId) {
                EXPECT_EQ(notice["noticeType"], "SUGGEST");
                EXPECT_EQ(notice["appUser"], sender);
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasReply(sender));
    EXPECT_FALSE(hasReply(other));
    EXPECT_FALSE(hasReply(0));

    Reply info = post("/app/notice/info", {{"noticeId", noticeId}, {"noticeType", "SUGGEST"}}, sender);
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.data()["message"], "已安排更换灯具，感谢反馈。");
    // Fetching a single notice already reports it as read, with no separate readNotice call.
    EXPECT_EQ(info.data()["readStatus"], "READ");
    // Another user gets the same 404 as for a notice that does not exist, so the id alone does not
    // reveal the reply.
    EXPECT_EQ(post("/app/notice/info", {{"noticeId", noticeId}, {"noticeType", "SUGGEST"}}, other).status,
              404);
}

TEST_F(ServiceNotices, AddedVenueNoticeAppearsForEveryone) {
    int64_t noticeId = 0;
    {
        service::Db db(dbPath().string());
        noticeId = service::addNotice(db, "本周六闭馆一天进行消防演练。", g_nowMs.load());
    }
    Json list = notices(0);
    // The list runs oldest first and the notice carries the current test time, so it is expected
    // at the end.
    EXPECT_EQ(list.back()["noticeId"], noticeId);
    EXPECT_EQ(list.back()["readStatus"], "UNREAD");
    int64_t user = openApp("notice-reader");
    post("/app/notice/readNotice", {{"noticeId", noticeId}}, user);
    // The read mark belongs to one user: the reader sees READ while the guest list still shows the
    // same notice as UNREAD.
    EXPECT_EQ(notices(user).back()["readStatus"], "READ");
    EXPECT_EQ(notices(0).back()["readStatus"], "UNREAD");
}

// The manual ignores paging: a page size of 1 still returns as many entries as the seed has. An
// entry fetched by its id must equal the one in the list, field for field.
TEST_F(ServiceNotices, ManualListReturnsEveryEntryWhateverThePageSize) {
    Json seeded = seedFile("manual.json");
    Reply reply = post("/app/manual/list", {{"pageNum", 1}, {"pageSize", 1}});
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.data()["content"].size(), seeded.size());
    const Json& entry = reply.data()["content"][2];
    EXPECT_EQ(entry["title"], seeded[2]["title"]);
    Reply info = post("/app/manual/info", {{"manualId", entry["id"]}});
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.data(), entry);
    EXPECT_EQ(post("/app/manual/info", {{"manualId", 424242}}).status, 404);
}

}  // namespace
}  // namespace servicetest
