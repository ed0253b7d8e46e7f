// Notices, the manual, and the forms of the settings that have no effect.
#include "UserCentreFixture.h"
#include "user/FeedbackTemplate.h"
#include "user/ManualWindow.h"
#include "user/NoticeUtil.h"
#include "user/NoticeWindow.h"
#include "user/SettingWindow.h"

using namespace usertest;

namespace {

// Drives the notice, manual and settings windows inside a running app, then checks both what the
// widgets show and what the loopback service recorded. A test scripts its replies before opening a
// window, because the list request follows the opening. It then waits until the list has children
// and, for notices, runs one more frame before reading the lines. The last two tests need neither
// app nor service: one activates a panel in a bare scene, the other searches a fixed text.
const char* kNotices = "/app/notice/list";
const char* kNoticeInfo = "/app/notice/info";

// The letters rise with the ids, and each entry has a different noticeType, so one list shows both
// a reversed order and a wrongly chosen title.
const char* kThree = R"({"code":200,"msg":"ok","data":{"content":[
  {"noticeId":1,"message":"A 闭馆通知","appUser":0,"noticeType":"MESSAGE"},
  {"noticeId":2,"message":"B 感谢反馈","appUser":77,"noticeType":"SUGGEST"},
  {"noticeId":3,"message":"C 其他","appUser":0,"noticeType":"OTHER"}]}})";

struct NoticeFixture : UserCentreFixture {
    // The lines of the open notice window: (name, title, preview), top to bottom.
    std::vector<std::tuple<std::string, std::string, std::string>> lines() {
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        NoticeWindow* window = NoticeWindow::I();
        for (int i = 0; i < window->layoutGroup->childCount(); ++i) {
            engine::GameObject& line = window->layoutGroup->child(i)->gameObject();
            // Hidden lines and lines waiting to be destroyed are still children of the layout, so
            // without this check they would appear in the result.
            if (!line.activeSelf() || line.destroyPending())
                continue;
            auto* item = line.getComponent<FeedbackTemplate>();
            // A child without the component still gives an entry, with its name and two empty
            // texts, so an unexpected line shows up in the comparison instead of vanishing.
            out.emplace_back(line.name(), item ? item->mTextName->text() : "", item ? item->mTextContent->text() : "");
        }
        return out;
    }
    // Tells only that lines have been created, hidden ones included; it is also polled while no
    // window exists, hence the null check.
    bool filled() {
        NoticeWindow* w = NoticeWindow::I();
        return w != nullptr && w->layoutGroup->childCount() > 0;
    }
};

}  // namespace

TEST_F(NoticeFixture, NoticesRunNewestFirstWithTheirKindsAndAClosingLine) {
    service.reply(kNotices, kThree);
    open<NoticeWindow>("NoticeWindow");
    ASSERT_TRUE(runUntil([&] { return filled(); }));
    frames(1);
    using L = std::tuple<std::string, std::string, std::string>;
    // The names match positions in the reply, not noticeId: C has id 3 but sits at index 2. The
    // closing line carries the count, here 3.
    EXPECT_EQ(lines(), (std::vector<L>{{"2", "通知", "C 其他"},
                                       {"1", "反馈回复", "B 感谢反馈"},
                                       {"0", "场馆信息", "A 闭馆通知"},
                                       {"3", "", ""}}));
    // One list request of the window's own, with the user's id (the start's fetch went out with 0).
    std::vector<apptest::Received> own;
    for (const apptest::Received& r : service.to(kNotices))
        if (r.userId == "77")
            own.push_back(r);
    // Asserted, not expected, because own[0] is read next; a repeated request fails here too.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].body, R"({"pageNum":1,"pageSize":10000})");
}

TEST_F(NoticeFixture, NoNoticesShowOnlyTheClosingLineNamedZero) {
    service.reply(kNotices, R"({"code":200,"msg":"ok","data":{"content":[]}})");
    open<NoticeWindow>("NoticeWindow");
    // This wait ends even without notices, because the closing line is itself a child of the list.
    ASSERT_TRUE(runUntil([&] { return filled(); }));
    frames(1);
    using L = std::tuple<std::string, std::string, std::string>;
    EXPECT_EQ(lines(), (std::vector<L>{{"0", "", ""}}));
}

TEST_F(NoticeFixture, AFailedListShowsTheNoticesFetchedEarlier) {
    service.reply(kNotices, kThree);
    open<NoticeWindow>("NoticeWindow");
    ASSERT_TRUE(runUntil([&] { return filled(); }));
    manager().CloseWindow("NoticeWindow");
    // Lets the close take effect, so that filled() below is judged on the reopened window and not
    // on the lines of the first.
    frames(1);
    // The failed reply carries an empty list on purpose: if it were taken, only the closing line
    // would remain and the count would be 1, not 4.
    service.reply(kNotices, R"({"code":500,"msg":"down","data":{"content":[]}})");
    open<NoticeWindow>("NoticeWindow");
    ASSERT_TRUE(runUntil([&] { return filled(); }));
    frames(1);
    EXPECT_EQ(lines().size(), 4u);
    // The closing line exists only in the window, so the stored notices number one less than the
    // lines.
    EXPECT_EQ(NoticeUtil::getJsons().size(), 3u);
}

TEST_F(NoticeFixture, ANoticeOpensItsFullTextAndAFailedDetailClosesThePanel) {
    service.reply(kNotices, kThree);
    service.reply(kNoticeInfo, R"({"code":200,"msg":"ok","data":{"noticeId":2,"message":"B 感谢反馈，全文"}})");
    NoticeWindow* window = open<NoticeWindow>("NoticeWindow");
    ASSERT_TRUE(runUntil([&] { return filled(); }));
    window->layoutGroup->child(1)->gameObject().getComponent<FeedbackTemplate>()->mButton->Press();
    // Checked with no frame in between: the press itself swaps list for panel, before the detail
    // reply can arrive.
    EXPECT_TRUE(window->mObjInfoUI->activeSelf());
    EXPECT_FALSE(window->mObjList->activeSelf());
    // The detail text is longer than the list's message, so a match proves that the reply was
    // shown and not the text already at hand.
    ASSERT_TRUE(runUntil([&] { return window->mTextContent->text() == "B 感谢反馈，全文"; }));
    EXPECT_EQ(service.to(kNoticeInfo).at(0).body, R"({"noticeId":2,"noticeType":"SUGGEST"})");
    window->mBtnClose->Press();
    EXPECT_FALSE(window->mObjInfoUI->activeSelf());
    EXPECT_TRUE(window->mObjList->activeSelf());

    // Sends later requests to a local port other than the service's, so the detail fails for want
    // of a connection, not through a reply code.
    UrlUtil::setUrlHeader("http://127.0.0.1:1");
    window->RefreshInfoUI(NoticeUtil::getJsons().at(0));
    // Must directly follow the call: the panel opens first and closes only once the failure is
    // handled, so later frames could miss it.
    EXPECT_TRUE(window->mObjInfoUI->activeSelf());
    ASSERT_TRUE(runUntil([&] { return !window->mObjInfoUI->activeSelf(); }));
    EXPECT_TRUE(window->mObjList->activeSelf());
}

TEST_F(UserCentreFixture, TheManualListsEveryEntryOfAOneSizedPageAndShowsQuestionAndAnswer) {
    // Two entries come back although the request asks for a page of one; both must be listed, so
    // the window may not cut the reply to its page size.
    service.reply("/app/manual/list", R"({"code":200,"msg":"ok","data":{"content":[
      {"id":1,"title":"如何办理读者证？","content":"带身份证。"},{"id":2,"title":"","content":"无题"}]}})");
    service.reply("/app/manual/info", R"({"code":500,"msg":"x","data":{"id":2,"title":"","content":"无题"}})");
    ManualWindow* window = open<ManualWindow>("ManualWindow");
    ASSERT_TRUE(runUntil([&] { return window->layoutGroup->childCount() == 2; }));
    EXPECT_EQ(service.to("/app/manual/list").at(0).body, R"({"pageNum":1,"pageSize":1})");
    // Also makes the wait after the press meaningful, since the panel cannot have been showing
    // already.
    EXPECT_FALSE(window->mObjInfo->activeSelf());
    auto* second = window->layoutGroup->child(1)->gameObject().getComponent<ManualItem>();
    EXPECT_EQ(second->mTextContent->text(), "");
    second->mButton->Press();
    // The reply is used whatever its code; an empty title shows "Q:" alone.
    ASSERT_TRUE(runUntil([&] { return window->mObjInfo->activeSelf(); }));
    EXPECT_EQ(service.to("/app/manual/info").at(0).body, R"({"manualId":2})");
    EXPECT_EQ(window->mTextTitle->text(), "Q:");
    EXPECT_EQ(window->mTextContent->text(), "A:无题");
    EXPECT_FALSE(window->mObjList->activeSelf());
    window->mBtnClose->Press();
    EXPECT_TRUE(window->mObjList->activeSelf());
}

TEST_F(UserCentreFixture, SettingsFormsSendNothing) {
    SettingWindow* window = open<SettingWindow>("SettingWindow");
    ASSERT_NE(window, nullptr);
    // Both fields are filled, so empty input cannot be the reason why nothing is sent.
    window->inputField_playerId->setText("R0001");
    window->inputField_pwd->setText("secret");
    // The start has already sent both requests, so the test compares against this count instead of
    // expecting zero.
    const size_t before = service.to("/app/user/openApp").size() + service.to("/app/user/userInfo").size();
    window->mBtnBiding_player->Press();
    // Gives a request time to reach the service before the second count.
    frames(10);
    EXPECT_EQ(service.to("/app/user/openApp").size() + service.to("/app/user/userInfo").size(), before);
    window->mBtnReturn->Press();
    frames(1);
    EXPECT_EQ(manager().liveWindow("SettingWindow"), nullptr);
}

TEST(BindingPwdWindow, ShowsExactlyOneOfItsForms) {
    for (bool first : {true, false}) {
        engine::Scene scene;
        engine::Scene::setCurrent(&scene);
        engine::GameObject* root = scene.createObject("Panel");
        // The root stays inactive until the flag, both forms and both buttons are set; the panel
        // is judged straight after activation, with no frame run.
        root->setActive(false);
        auto* panel = root->addComponent<BindingPwdWindow>();
        panel->bFirst = first;
        panel->mObjFirst = engine::GameObject::create("First", &root->transform());
        panel->mobjChange = engine::GameObject::create("Change", &root->transform());
        panel->mBtnSetPwd = panel->mObjFirst->addComponent<toolkit::Button>();
        panel->mBtnChangePwd = panel->mobjChange->addComponent<toolkit::Button>();
        root->setActive(true);
        EXPECT_EQ(panel->mObjFirst->activeSelf(), first);
        EXPECT_EQ(panel->mobjChange->activeSelf(), !first);
        scene.clear();
        // The scene is local to this pass of the loop, so the current-scene pointer has to be
        // dropped before it dangles.
        engine::Scene::resetCurrent();
    }
}

TEST(AountMineWindow, SaysWhatTheAppIsItsVersionAndItsLibraries) {
    const std::string text = AountMineWindow::aboutText();
    EXPECT_NE(text.find(AountMineWindow::version()), std::string::npos);
    for (const char* part : {"SDL2", "zlib", "libcurl", "nlohmann/json", "MIT", "Material Icons", "Apache-2.0"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}
