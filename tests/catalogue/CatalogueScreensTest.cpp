// The catalogue's screens on the whole app scene against a loopback service that records requests:
// the home screen's chips, the results list and its recycling rows, details and holdings, the class
// browser.
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AppFixture.h"
#include "catalogue/BookClassNoUtil.h"
#include "catalogue/BookClassNoWindow.h"
#include "catalogue/BookDetailsWindow.h"
#include "catalogue/BookTemplate.h"
#include "catalogue/InfoTemplate.h"
#include "catalogue/MainScreen.h"
#include "catalogue/RetrieveUtil.h"
#include "catalogue/ScanView.h"
#include "render/PictureCodec.h"
#include "catalogue/SearchResultWindow.h"
#include "ui/LoadingMgr.h"
#include "ui/UrlUtilImages.h"

using namespace apptest;

namespace {

// The paths serve twice: as keys for the canned replies and for looking up the requests the
// service recorded.
const char* kSearch = "/app/book";
const char* kHot = "/app/book/hotSearch";
const char* kHistory = "/app/book/searchHistory/v2";
const char* kDelete = "/app/book/deleteHistory/all";
const char* kDetail = "/app/book/bookDetail/v2";
const char* kClasses = "/app/book/classno";

std::string hotReply(const std::vector<std::string>& keys) {
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const auto& k : keys)
        data.push_back({{"count", 3}, {"searchKey", k}});
    return nlohmann::ordered_json{{"code", 200}, {"msg", "ok"}, {"data", data}}.dump();
}

// The code can be set apart from the data, so a test can send a well-formed list under a failing
// code and see whether it is taken.
std::string historyReply(const std::vector<std::pair<std::string, std::string>>& entries, int code = 200) {
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const auto& [way, word] : entries)
        data.push_back({{"searchWay", way}, {"searchWord", word}});
    return nlohmann::ordered_json{{"code", code}, {"msg", "ok"}, {"data", data}}.dump();
}

// The record number goes out as a string, 10000 + i, while the details request carries it as a
// number: book 99 is "10099" here and 10099 in that request's body.
nlohmann::ordered_json book(int i, const std::string& title, const std::string& cover = "") {
    return {{"bookrecno", std::to_string(10000 + i)}, {"title", title}, {"author", "作者" + std::to_string(i)},
            {"pubdate", "2001"}, {"publisher", "商务印书馆"}, {"bookCover", cover}, {"holdingsNum", 1}};
}

// Each title ends in its index, so a test can tell from a row's text which entry of the reply
// fills it.
std::string searchReply(int count, const std::string& prefix = "书") {
    nlohmann::ordered_json content = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i)
        content.push_back(book(i, prefix + std::to_string(i)));
    return nlohmann::ordered_json{{"code", 200}, {"msg", "ok"}, {"data", {{"content", content}}}}.dump();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search word, history and class list are static and outlive a scene. They are reset after the
// base set-up and again after its tear-down, so no test starts with another's values.
struct CatalogueFixture : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        RetrieveUtil::reset();
        BookClassNoUtil::reset();
    }
    void TearDown() override {
        AppFixture::TearDown();
        RetrieveUtil::reset();
        BookClassNoUtil::reset();
    }
    MainScreen* home() { return MainScreen::I(); }
    template <class T>
    T* window(const std::string& key) {
        // A closed window gives null here, which the tests use to check that a window has gone.
        engine::GameObject* w = manager().liveWindow(key);
        return w ? w->getComponent<T>() : nullptr;
    }
    // A destroyed object can still be listed among the children while its destruction is pending,
    // so it is left out along with the inactive ones. Without that, a rebuilt list would count its
    // old entries too.
    static int liveChildren(engine::Transform* t) {
        int n = 0;
        for (const auto& c : t->gameObject().children())
            n += c->activeSelf() && !c->destroyPending() ? 1 : 0;
        return n;
    }
    static std::vector<std::string> chipTexts(const std::vector<engine::Handle<HotItem>>& chips) {
        std::vector<std::string> out;
        // A handle whose object is gone tests false and is skipped, so the result can be shorter
        // than the list of handles.
        for (const auto& c : chips)
            if (c)
                out.push_back(c->mTextName->text());
        return out;
    }
    // Opens the results for `text` as the home screen's search does.
    SearchResultWindow* search(const std::string& text, SearchEnum type = SearchEnum::Title) {
        // Word and type must be in place before the window is created, since nothing is handed to
        // CreateWindow but the name; the new window's first search uses them.
        RetrieveUtil::strSearchInfo = text;
        RetrieveUtil::searchEnum = type;
        manager().CreateWindow("SearchResultWindow");
        frames(1);
        return window<SearchResultWindow>("SearchResultWindow");
    }
};

}  // namespace

TEST_F(CatalogueFixture, HotChipsAreRebuiltNotAccumulatedAndStopAtTheThirdRow) {
    service.reply(kHot, hotReply({"三体", "红楼梦", "百年孤独", "活着", "平凡的世界", "围城", "Python编程从入门到实践",
                                  "人类简史：从动物到上帝", "长安的荔枝", "明朝那些事儿"}));
    start();
    ASSERT_TRUE(runUntil([&] { return !home()->hotItems.empty(); }));
    wait(0.5);
    const std::vector<std::string> first = chipTexts(home()->hotItems);
    ASSERT_GE(first.size(), 5u);
    EXPECT_LT(first.size(), 10u);  // the long keys open a fourth row: the list stops
    // Rows lie 82 apart at 55, -27 and -109, so a fourth would be at -191, below the -160 limit.
    // The 1 is tolerance.
    for (const auto& chip : home()->hotItems)
        EXPECT_GE(chip->transform().localPosition().y, -109 - 1) << chip->mTextName->text();

    // The start has already sent requests and filled the list, so neither a non-empty list nor a
    // non-empty record would prove the refresh. The count taken before it does.
    const size_t hotRequests = service.to(kHot).size();
    home()->RefreshUI();
    ASSERT_TRUE(runUntil([&] { return service.to(kHot).size() > hotRequests; }));
    // The service records a request before the screen has handled the reply, so time is given for
    // the chips to be rebuilt.
    wait(1);
    EXPECT_EQ(chipTexts(home()->hotItems), first);
    // Comparing the handles' texts alone would miss old chips left under the grid; the child count
    // catches them.
    EXPECT_EQ(liveChildren(home()->mtfHotGrid), static_cast<int>(first.size()));
}

TEST_F(CatalogueFixture, HistoryChipSearchesUnderItsOwnTypeAndDeletionEmptiesTheList) {
    service.reply(kHistory, historyReply({{"bookClass", "T"}, {"isbn", "978-7-5366-9293-0"}, {"title", "三体"}}));
    start();
    ASSERT_TRUE(runUntil([&] { return home()->historyItems.size() == 3; }));
    // The author tab is chosen; the chip's own type wins.
    home()->mSearch->items[1]->Tap();
    // Chips keep the reply's order, so the first is the "T" entry stored as bookClass.
    home()->historyItems[0]->mBtn->Press();
    frames(1);
    SearchResultWindow* results = window<SearchResultWindow>("SearchResultWindow");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->mDropdown->value(), static_cast<int>(SearchEnum::Type));
    ASSERT_TRUE(runUntil([&] { return !service.to(kSearch).empty(); }));
    // The whole body is compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(service.to(kSearch).back().body,
              "{\"pageNum\":1,\"pageSize\":100,\"searchWord\":\"T\",\"searchWay\":\"bookClass\"}");
    results->OnAndroidBack();
    frames(1);

    home()->OnDelHistoryClick();
    ASSERT_TRUE(runUntil([&] { return !service.to(kDelete).empty() && home()->historyItems.empty(); }));
    // The emptied handle list does not show that the chip objects have left the grid; one more
    // frame lets their destruction finish.
    frames(1);
    EXPECT_TRUE(RetrieveUtil::history.empty());
    EXPECT_EQ(liveChildren(home()->mtfHistoryGrid), 0);
}

TEST_F(CatalogueFixture, HistoryReplyWithAnotherCodeKeepsTheHistoryButRebuilds) {
    service.reply(kHistory, historyReply({{"title", "活着"}}));
    start();
    ASSERT_TRUE(runUntil([&] { return home()->historyItems.size() == 1; }));
    // Let the start's refresh come back first.
    wait(0.5);
    ASSERT_TRUE(runUntil([&] { return !service.to(kHistory).empty(); }));
    // Recording the request does not mean its reply has been handled. A late one could rebuild the
    // chips after the one below is destroyed and pass for the result of the later refresh.
    wait(0.5);
    // The refused reply carries another word on purpose: had its data been taken, the chip would
    // read it instead of the first one.
    service.reply(kHistory, historyReply({{"title", "别的"}}, 500));
    // Destroying the chip by hand empties its handle. A live handle later can then come only from
    // a rebuild; otherwise the old chip would satisfy the wait.
    home()->historyItems[0]->gameObject().destroy();
    frames(1);
    const size_t sent = service.to(kHistory).size();
    home()->RefreshHistory();
    ASSERT_TRUE(runUntil([&] { return service.to(kHistory).size() > sent && !home()->historyItems.empty() &&
                                      home()->historyItems[0]; }));
    EXPECT_EQ(home()->historyItems[0]->mTextName->text(), "活着");
    EXPECT_EQ(RetrieveUtil::history.size(), 1u);
}

TEST_F(CatalogueFixture, HundredHitsUseOnlyAViewfulOfRowsAndScrollToTheEnd) {
    service.reply(kSearch, searchReply(100));
    start();
    SearchResultWindow* results = search("书");
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(runUntil([&] { return results->bookJsons.size() == 100; }));
    frames(2);
    // The pool is the number of rows that reach into the view, rounded up, plus one spare: a view
    // of 1000 gives 1000 / 301, up to 4, plus 1 = 5 objects for 100 hits.
    const float view = results->scroll_rect->start_content_size.y;
    const int pool = static_cast<int>(std::ceil(view / 301)) + 1;
    EXPECT_EQ(liveChildren(results->mtfGrid), pool);
    EXPECT_FALSE(LoadingMgr::I()->isShown());

    // The row pointers are taken before scrolling. Reading the new titles through the same
    // pointers proves that the rows are re-filled and not replaced.
    std::vector<BookTemplate*> rows;
    for (const auto& c : results->mtfGrid->gameObject().children())
        if (!c->destroyPending())
            rows.push_back(c->getComponent<BookTemplate>());
    // Position 0 is the end of the list. The first row then shows entry 100 - pool, which is 95
    // for a pool of 5, and the last shows entry 99.
    results->scrollRect->setVerticalNormalizedPosition(0);
    frames(2);
    EXPECT_EQ(results->scroll_rect->cur_index, 100 - pool);
    std::vector<std::string> shown;
    for (BookTemplate* row : rows)
        shown.push_back(row->mTextName->text());
    EXPECT_EQ(shown.back(), "书99");
    EXPECT_EQ(shown.front(), "书" + std::to_string(100 - pool));
    EXPECT_EQ(liveChildren(results->mtfGrid), pool);  // the same objects, re-filled

    // A tap after the scrolling sends one details request and pushes one back name.
    rows.back()->mBtn->Press();
    ASSERT_TRUE(runUntil([&] { return !service.to(kDetail).empty(); }));
    // Exactly one request, and one back name below, would not hold if each re-fill of a row added
    // another press handler to its button.
    EXPECT_EQ(service.to(kDetail).size(), 1u);
    EXPECT_EQ(service.to(kDetail).at(0).body, "{\"bookrecno\":10099}");
    EXPECT_EQ(UIJumpUtil::litBackName, std::vector<std::string>{"SearchResultWindow"});
}

TEST_F(CatalogueFixture, FewHitsMakeFewRowsAndNoHitsShowTheEmptyView) {
    service.reply(kSearch, searchReply(0));
    start();
    SearchResultWindow* results = search("无此书");
    // An empty result looks the same before and after the reply, so the wait is on the load flag
    // and not on the list.
    ASSERT_TRUE(runUntil([&] { return results->bLoadOver; }));
    frames(1);
    EXPECT_TRUE(results->mObjNone->activeSelf());
    EXPECT_EQ(liveChildren(results->mtfGrid), 0);

    service.reply(kSearch, searchReply(2));
    // The same window searches again, so the empty view must be taken away by the new result and
    // not by a new window.
    results->SearchClick();
    ASSERT_TRUE(runUntil([&] { return results->bookJsons.size() == 2; }));
    frames(1);
    EXPECT_FALSE(results->mObjNone->activeSelf());
    EXPECT_EQ(liveChildren(results->mtfGrid), 2);
    // Two rows need no scrolling, so the bar is hidden.
    EXPECT_FALSE(results->scroll_rect->scroll_bar->gameObject().activeSelf());
}

TEST_F(CatalogueFixture, AnOlderSearchsLateReplyIsDropped) {
    service.respond([](const std::string& path, const std::string& body) -> std::optional<std::string> {
        if (path != kSearch)
            return std::nullopt;
        // The quotes are part of the pattern, so the word matches as a whole JSON string. The
        // delay makes the first search's reply come after the second's.
        if (body.find("\"old\"") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            return searchReply(1, "旧");
        }
        return searchReply(3, "新");
    });
    start();
    SearchResultWindow* results = search("old");
    frames(1);
    // The first reply is still held back by its 600 ms delay, so two searches are now under way in
    // one window.
    results->setSearchInfo("new");
    results->SearchClick();
    // Both requests must have reached the service; otherwise the old search might never have been
    // sent and the check below would prove nothing.
    ASSERT_TRUE(runUntil([&] { return service.to(kSearch).size() == 2 && results->bookJsons.size() == 3; }));
    // Let the slow reply come in too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // Frames keep running for 1200 ms, twice the handler's delay, so a late reply has every chance
    // to be delivered. Sleeping without frames would not let the window act on it.
    while (std::chrono::steady_clock::now() < until) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Had the late reply been taken, the list would hold one book titled 旧0.
    ASSERT_EQ(results->bookJsons.size(), 3u);
    EXPECT_EQ(results->bookJsons[0].title, "新0");
}

TEST_F(CatalogueFixture, HidingTheResultsClosesTheLoadingOverlayEvenAfterAnEarlierResult) {
    service.reply(kSearch, searchReply(2));
    start();
    SearchResultWindow* results = search("书");
    // The first search leaves the load flag set. The second must still be seen as under way when
    // the window is hidden, or its overlay would stay up.
    ASSERT_TRUE(runUntil([&] { return results->bLoadOver; }));
    // Holding the search reply back for 500 ms keeps the second search open while the window is
    // hidden a frame later.
    service.respond([](const std::string& path, const std::string&) -> std::optional<std::string> {
        if (path == kSearch)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return std::nullopt;
    });
    results->SearchClick();
    // Checked with no frame in between: the overlay comes up in the click itself.
    EXPECT_TRUE(LoadingMgr::I()->isShown());
    manager().HideWindow("SearchResultWindow");
    frames(1);
    EXPECT_FALSE(LoadingMgr::I()->isShown());
}

TEST_F(CatalogueFixture, CoversFitTheirBoxAndALateCoverSkipsARefilledRow) {
    const std::string png = fileBytes("data/catalogue/covers/cover19.png");  // 120 x 160
    ASSERT_FALSE(png.empty());
    service.picture("/pictures/a.png", png);
    service.picture("/pictures/b.png", png);
    start();
    const std::string a = service.url() + "/pictures/a.png";
    const std::string b = service.url() + "/pictures/b.png";
    SearchResultWindow* results = search("");
    // The list is set by hand with one cover the service has, one .gif address and a second cover
    // it has, so each kind of fill can be tried on one row.
    results->bookJsons = {platform::fromJson<BookItemJson>(book(1, "甲", a)),
                          platform::fromJson<BookItemJson>(book(2, "乙", service.url() + "/cover.gif")),
                          platform::fromJson<BookItemJson>(book(3, "丙", b))};
    // The row is made from the template directly, which leaves the test in charge of what it is
    // filled with and when.
    engine::GameObject* row = results->mObjBookTemplate.instantiate(results->mtfGrid);
    frames(1);
    auto* item = row->getComponent<BookTemplate>();
    // A lambda, so that each check reads the icon's size at that moment.
    auto size = [&] { return item->mIcon->rectTransform()->rect().size(); };

    // The .gif address leaves the row on its default sprite, at that sprite's own size of 168 x
    // 240.
    item->Init(results->bookJsons[1]);
    EXPECT_EQ(item->mIcon->sprite, item->spriteDefault);
    EXPECT_FLOAT_EQ(size().x, 168);
    EXPECT_FLOAT_EQ(size().y, 240);

    // Row filled with a, then with b before a's picture comes: a must never show in it.
    item->Init(results->bookJsons[0]);
    item->Init(results->bookJsons[2]);
    // The null check matters: before the picture arrives the cache gives null, and an icon without
    // a sprite would compare equal to it.
    ASSERT_TRUE(runUntil([&] { return MapUtil::getImg(b) != nullptr && item->mIcon->sprite == MapUtil::getImg(b); }));
    // The smaller of 240 / 120 = 2 and 240 / 160 = 1.5 is used for both sides: 120 x 1.5 = 180 and
    // 160 x 1.5 = 240.
    EXPECT_FLOAT_EQ(size().x, 180);  // 120 x 160 fitted into 240 x 240
    EXPECT_FLOAT_EQ(size().y, 240);
    std::shared_ptr<toolkit::Sprite> shownB = item->mIcon->sprite;
    // Cover a is fetched here in its own right, so it is sure to reach the cache. The two frames
    // after it give the row time to react, which it must not do.
    results->startRoutine(getImg({240, 240}, a, &MapUtil::dicImgs));
    ASSERT_TRUE(runUntil([&] { return MapUtil::getImg(a) != nullptr; }));
    frames(2);
    EXPECT_EQ(item->mIcon->sprite, shownB);
}

TEST_F(CatalogueFixture, DetailsShowHoldingsCopiesAndANonNavigableHoldingsNotice) {
    // One holding can be navigated to and the other cannot. Their bookCount values, 5 and 1,
    // differ from their libCount values, 2 and 1, so a mix-up would show in the texts.
    const nlohmann::ordered_json holdings = nlohmann::ordered_json::array({
        {{"callno", "I247/12"}, {"curlocalName", "总馆2F东"}, {"shelfnoName", "总馆2F东1排2列3层"},
         {"curlibName", "澜舟图书馆"}, {"shelfno", "2FE01020301"}, {"bookCount", 5}, {"navigateStatus", 1},
         {"libCount", 2}},
        {{"callno", "I247/13"}, {"curlocalName", "闭架书库"}, {"shelfnoName", "闭架"}, {"curlibName", "澜舟图书馆"},
         {"shelfno", "XX0101"}, {"bookCount", 1}, {"navigateStatus", 0}, {"libCount", 1}},
    });
    nlohmann::ordered_json data = book(7, "活着");
    data["summary"] = "一个人一生的故事。";
    data["holdings"] = holdings;
    data["holdingsNum"] = 2;
    service.reply(kDetail, nlohmann::ordered_json{{"code", 200}, {"msg", "ok"}, {"data", data}}.dump());
    service.reply(kSearch, searchReply(1));
    start();
    SearchResultWindow* results = search("活着");
    ASSERT_TRUE(runUntil([&] { return results->bookJsons.size() == 1; }));
    frames(1);
    results->mtfGrid->gameObject().children().front()->getComponent<BookTemplate>()->BookInfoClick();
    frames(1);
    BookDetailsWindow* details = window<BookDetailsWindow>("BookDetailsWindow");
    ASSERT_NE(details, nullptr);
    // Until the details reply is handled the window has just the result row's book, whose
    // holdingsNum is 1.
    EXPECT_EQ(details->mTextCnt->text(), "共1个馆藏地点 (共1本)");
    ASSERT_TRUE(runUntil([&] { return liveChildren(details->mTfGrid) == 2; }));
    // The reply replaces the first figures: two holdings, and 5 + 1 = 6 copies over both.
    EXPECT_EQ(details->mTextCnt->text(), "共2个馆藏地点 (共6本)");
    auto* first = details->mTfGrid->gameObject().children().at(0)->getComponent<InfoTemplate>();
    auto* second = details->mTfGrid->gameObject().children().at(1)->getComponent<InfoTemplate>();
    // The first number is libCount and the second bookCount.
    EXPECT_EQ(first->mTextHaveNum->text(), "在馆2本/共5本");
    EXPECT_EQ(first->mTextBookNum->text(), "索书号:  I247/12");
    EXPECT_EQ(details->mTextContent->text(), "一个人一生的故事。");

    // The second holding has navigateStatus 0, so the click brings up the notice and no jump to
    // the map is stored.
    second->OnGoItClick();
    frames(1);
    EXPECT_TRUE(details->mObjNullUI->activeSelf());
    EXPECT_FALSE(UIJumpUtil::mActionJump);
    details->mBtnSure->Press();
    EXPECT_FALSE(details->mObjNullUI->activeSelf());

    // The fold: open, then shut again.
    details->XQClick(true);
    EXPECT_FLOAT_EQ(details->rect_scrollview_desc->offsetMax().y, -453);
    EXPECT_GE(details->rect_scrollview_desc->offsetMin().y, 0);
    // The open description pushes the holdings list down by its text height: with a height of 100
    // the list's top goes from -540 to -640. Folding must bring back exactly -540, or repeated
    // folding would make the list drift.
    EXPECT_FLOAT_EQ(details->rect_scrollview->offsetMax().y, -540 - details->txtHeight);
    details->XQClick(false);
    // Shut, the description's lower edge is set to -88888, so its offset also tells the two states
    // apart.
    EXPECT_FLOAT_EQ(details->rect_scrollview_desc->offsetMin().y, -88888);
    EXPECT_FLOAT_EQ(details->rect_scrollview->offsetMax().y, -540);

    // Back returns to the results window that opened the details.
    details->OnAndroidBack();
    frames(1);
    EXPECT_EQ(window<BookDetailsWindow>("BookDetailsWindow"), nullptr);
    EXPECT_TRUE(manager().liveWindow("SearchResultWindow")->activeSelf());
    // Opening the details pushed the results window's name; going back must take it off again, or
    // a later back step would return there once more.
    EXPECT_TRUE(UIJumpUtil::litBackName.empty());
}

TEST_F(CatalogueFixture, GoThereSwitchesToTheMapAndLeavesTheShelfRouteForLater) {
    start();
    BookHoldJson holding;
    holding.callno = "TU/283";
    holding.curlocalName = "总馆3F西";
    holding.shelfnoName = "总馆3F西5排B面9列5层";
    holding.shelfno = "3FW05B090501";
    holding.navigateStatus = 1;
    engine::GameObject* row = scene.createObject("row");
    // The component sits on a bare object and gets its data through Init alone, so the click is
    // tested without a details window or a reply.
    auto* info = row->addComponent<InfoTemplate>();
    info->Init(holding, "http://covers/x.png", "The Art of Python");
    info->OnGoItClick();
    frames(1);
    EXPECT_TRUE(screenShown("LocaltionScreen"));
    // The click switches screens and stores the rest as an action. The test does not run it but
    // calls StartNavigation itself below, with the same holding.
    ASSERT_TRUE(UIJumpUtil::mActionJump);

    const RouteOutcome outcome = InfoTemplate::StartNavigation(holding, "http://covers/x.png", "The Art of Python");
    ASSERT_TRUE(RoadNodeUtil::navJson);
    // The last two characters of the shelf number are dropped: 3FW05B090501 becomes 3FW05B0905.
    // The floor is looked up from the shortened form too.
    EXPECT_EQ(RoadNodeUtil::navJson->uid, "3FW05B0905");
    EXPECT_EQ(RoadNodeUtil::navJson->floor, RoadNodeUtil::getBookFloor("3FW05B0905"));
    EXPECT_EQ(MapUtil::navigaEnum, NavigaEnum::Book);
    ASSERT_TRUE(MapUtil::navigationJson);
    EXPECT_EQ(MapUtil::navigationJson->ssh, "索书号:  TU/283");
    EXPECT_EQ(MapUtil::navigationJson->desc, "The Art of Python");
    EXPECT_EQ(MapUtil::navigationJson->shelf, "总馆3F西5排B面9列5层");
    EXPECT_EQ(app.map->mapEnum(), MapEnum::TWD);
    EXPECT_EQ(UIJumpUtil::backName(), "BookDetailsWindow");
    // No position has come: the request reports why rather than drawing.
    EXPECT_FALSE(outcome.drawn());
}

TEST_F(CatalogueFixture, ClassBrowserRowsAChoiceSearchesAndAnEmptyListIsNotKept) {
    // The code says success but the data holds no class. Keeping such a list would leave the
    // browser empty at later openings, as a kept list is not asked for again.
    service.reply(kClasses, "{\"code\":200,\"msg\":\"ok\",\"data\":{}}");
    start();
    manager().CreateWindow("BookClassNoWindow");
    ASSERT_TRUE(runUntil([&] { return service.to(kClasses).size() == 1; }));
    frames(2);
    EXPECT_FALSE(BookClassNoUtil::classNoJson);
    manager().CloseWindow("BookClassNoWindow");
    frames(1);

    // A to V gives 22 classes. Only A has a text long enough for two lines, so the row heights can
    // be told apart.
    nlohmann::ordered_json classes;
    for (char c = 'A'; c <= 'V'; ++c)
        classes[std::string(1, c)] = c == 'A' ? "马克思主义、列宁主义、毛泽东思想、邓小平理论" : "类" + std::string(1, c);
    service.reply(kClasses, nlohmann::ordered_json{{"code", 200}, {"msg", "ok"}, {"data", classes}}.dump());
    manager().CreateWindow("BookClassNoWindow");
    ASSERT_TRUE(runUntil([&] {
        auto* w = window<BookClassNoWindow>("BookClassNoWindow");
        return w && w->lists.size() == 22;
    }));
    auto* browser = window<BookClassNoWindow>("BookClassNoWindow");
    EXPECT_FLOAT_EQ(browser->lists[0]->height(), 120);  // A's description needs two lines
    // B's text is short, but it shares the first row with A and takes the taller height; C starts
    // the next row at 80.
    EXPECT_FLOAT_EQ(browser->lists[1]->height(), 120);
    EXPECT_FLOAT_EQ(browser->lists[2]->height(), 80);
    // Half of 120 plus half of 80 is 100, and the gap between rows adds 16.
    EXPECT_FLOAT_EQ(browser->lists[2]->vector3().y, browser->lists[0]->vector3().y - 100 - 16);

    // Index 3 is D, counting from A at 0. The click closes the browser and opens the results with
    // the class type chosen.
    browser->lists[3]->BtnClick();
    frames(1);
    EXPECT_EQ(BookClassNoUtil::clasNoValue, "D");
    EXPECT_EQ(window<BookClassNoWindow>("BookClassNoWindow"), nullptr);
    SearchResultWindow* results = window<SearchResultWindow>("SearchResultWindow");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->mDropdown->value(), static_cast<int>(SearchEnum::Type));
    ASSERT_TRUE(runUntil([&] { return !service.to(kSearch).empty(); }));
    EXPECT_NE(service.to(kSearch).back().body.find("\"searchWord\":\"D\",\"searchWay\":\"bookClass\""),
              std::string::npos);

    // A second opening takes the kept list: no request.
    manager().CreateWindow("BookClassNoWindow");
    frames(2);
    // The two requests are those of the first, empty reply and of the full one; the third opening
    // adds none.
    EXPECT_EQ(service.to(kClasses).size(), 2u);
    EXPECT_EQ(window<BookClassNoWindow>("BookClassNoWindow")->lists.size(), 22u);
}

TEST_F(CatalogueFixture, TheCameraRunsOnlyWhileTheScanScreenIsShownAndPacesItsDecodes) {
    // A camera of one frame without a code.
    testkit::TempFolder cameraDir;
    // Four bytes a pixel, each 200: an even picture in which the decoder can find nothing, so
    // scanning has no reason to stop.
    std::vector<uint8_t> grey(64 * 48 * 4, 200);
    const std::string png = render::encodePng(64, 48, grey.data());
    std::ofstream(cameraDir.path() / "frame.png", std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    // Source and permission are set before the start, so both are there when the scan tab first
    // opens the camera.
    ScanView::cameraSource = cameraDir.path().string();
    scene.application().setCameraPermission(true);
    start();
    tapTab(ButtonList_Bottom::kScan);
    auto* scan = liveScreen("ScanView")->getComponent<ScanView>();
    frames(3);
    EXPECT_TRUE(scan->isScan);
    EXPECT_TRUE(scan->mObjMask->activeSelf());
    // Three frames and 0.4 s stay under the half second before the first decode; another 0.25 s
    // goes past it. The mask covers the view until then.
    wait(0.4);
    EXPECT_EQ(scan->data, nullptr);  // no attempt before half a second
    wait(0.25);
    ASSERT_NE(scan->data, nullptr);
    EXPECT_FALSE(scan->mObjMask->activeSelf());
    EXPECT_TRUE(scan->isScan);  // no code: scanning goes on

    tapTab(ButtonList_Bottom::kHome);
    // Leaving the tab stops the scan at once, without a frame in between, and coming back starts
    // it anew on the same screen object.
    EXPECT_FALSE(scan->isScan);
    tapTab(ButtonList_Bottom::kScan);
    frames(3);
    EXPECT_TRUE(scan->isScan);
    // The source is static and would otherwise still name this test's folder in the next one.
    ScanView::cameraSource.clear();
}

TEST_F(CatalogueFixture, AServicePointRouteNamesThePlaceAndItsFloor) {
    start();
    RegiUid place;
    place.floor = 2;
    place.name = "服务台";
    place.urlImg = "/icons/category02.png";
    // Before any position the route cannot start: the visitor is told, nothing is kept.
    EXPECT_EQ(ScanView::Road(place, "LZ2F001").failure, RouteFailure::NoPosition);
    EXPECT_FALSE(MapUtil::navigationJson);
    // With the visitor's floor known, the request gets far enough to keep its destination; the
    // place is on the same floor 2.
    MapUtil::nowFloor = 2;
    ScanView::Road(place, "LZ2F001");
    ASSERT_TRUE(MapUtil::navigationJson);
    // The shelf text is put together from the name, two spaces and the floor with an F, while the
    // name field keeps the plain name.
    EXPECT_EQ(MapUtil::navigationJson->shelf, "服务台  2F");
    EXPECT_EQ(MapUtil::navigationJson->name, "服务台");
    EXPECT_TRUE(MapUtil::navigationJson->desc.empty());
    // A service point is stored under another kind of navigation than a book, and its description
    // stays empty.
    EXPECT_EQ(MapUtil::navigaEnum, NavigaEnum::Localtion);
    ASSERT_TRUE(RoadNodeUtil::navJson);
    EXPECT_EQ(RoadNodeUtil::navJson->floor, 2);
}
