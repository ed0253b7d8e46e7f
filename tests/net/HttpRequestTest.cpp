/*
 * Drives HttpRequest::PostJson over real loopback connections and checks what the service
 * receives, what the handler is given and what is logged. FakeService answers on its own threads
 * and records each request under a mutex, while SceneFixture supplies the host component, runs the
 * scene and collects the deliveries. A handler never runs inside PostJson, so a test must run
 * frames until a delivery, a received request or an idle client shows that it may look at the
 * results. User id, timeout, CA file and the HTTP client are shared by the whole process, so a
 * test sets the values it depends on.
 */
#include "net/HttpRequest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>

#include "HttpTestServer.h"
#include "NetTestSupport.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

using nettest::SceneFixture;
using Outcome = HttpRequest::ResponseEnum;

namespace {

// What the server received for one request.
struct Received {
    std::string body;
    std::string contentType;
    std::optional<std::string> userId;  // "APPUSERID", absent when not sent
};

// A search record whose keys must go out in declaration order.
struct SearchJson {
    std::string searchText;
    int32_t pageNum = 0;
    int32_t pageSize = 0;
    // The order of the names in this list is the order of the keys in the JSON text, which the
    // body test compares character by character.
    SG_JSON_FIELDS(SearchJson, searchText, pageNum, pageSize)
};

// A loopback service with the outcomes the client must tell apart.
class FakeService {
public:
    // The routes are registered before the server starts, so no request can meet a half-built
    // table. The handlers capture this and run on the server's threads.
    FakeService() {
        auto& s = server.server();
        s.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("{\"code\":200,\"msg\":\"ok\"}", "application/json");
        });
        // Sets neither status nor content, which the server library answers with 200 and an empty
        // body.
        s.Post("/empty", [this](const httplib::Request& request, httplib::Response&) { record(request); });
        s.Post("/nocontent", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.status = 204;
        });
        s.Post("/held", [this](const httplib::Request& request, httplib::Response& response) {
            // The request is recorded before the lock is taken, because record() locks the same
            // mutex and it is not recursive; the other order would block for good. It also lets a
            // test see that the request has arrived while the reply is held back.
            record(request);
            std::unique_lock lock(mutex);
            // The predicate covers a release that came before the wait began. The five-second
            // limit keeps a handler that was not released from blocking the server's shutdown
            // forever.
            released.wait_for(lock, std::chrono::seconds(5), [this] { return release; });
            response.set_content("{\"code\":200}", "application/json");
        });
        server.start();
    }
    // A destructor's body runs before its members are destroyed, so a handler still waiting in
    // /held is let go before the server stops its threads.
    ~FakeService() { releaseHeld(); }

    std::string url(const char* path) const { return server.url() + path; }

    // Returns a copy made under the lock, so the caller can read it while handlers go on adding
    // records.
    std::vector<Received> received() {
        std::lock_guard lock(mutex);
        return requests;
    }

    void releaseHeld() {
        {
            // The flag changes under the mutex the waiting handler uses, so the handler cannot
            // miss the change between testing the flag and going to sleep. It stays true, so a
            // later /held request is answered at once.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }

private:
    void record(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        Received r{request.body, request.get_header_value("Content-Type"), std::nullopt};
        // get_header_value returns empty text for an absent header, so presence is tested first;
        // otherwise a header that was not sent would look like one sent empty.
        if (request.has_header("APPUSERID")) {
            r.userId = request.get_header_value("APPUSERID");
        }
        requests.push_back(std::move(r));
    }

    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<Received> requests;

public:
    // Last, so it is destroyed first: its thread stops before a handler could reach the records
    // above once they are gone.
    testkit::LoopbackServer server;
};

class HttpRequestTest : public ::testing::Test {
protected:
    // Declared before the scene fixture and therefore destroyed after it, so the server is still
    // up while the scene and its requests are taken down.
    FakeService service;
    SceneFixture fixture;
};

}  // namespace

TEST_F(HttpRequestTest, HeaderCarriesTheUserIdOfTheMomentInFullDecimal) {
    struct Case {
        int64_t uid;
        const char* wire;
    };
    // 2147483648 is one more than a signed 32-bit number can hold. 4611686018427387905 is 2^62 +
    // 1, which a double would round to a neighbour, so it shows up any detour through floating
    // point. The last is the largest 64-bit value.
    const Case cases[] = {
        {0, "0"},
        {2147483648LL, "2147483648"},
        {4611686018427387905LL, "4611686018427387905"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
    };
    for (const auto& c : cases) {
        UserUtil::UID = c.uid;
        const ReqestHeader header = HttpRequest::header();
        EXPECT_EQ(header.name, "APPUSERID");
        EXPECT_EQ(header.value, c.uid);
        // The id is frozen in the header: changing it afterwards does not change this request.
        UserUtil::UID = 77;
        HttpRequest::PostJson(fixture.host, header, service.url("/echo"), "", fixture.recorder());
    }
    // Waits for all four replies, since the requests were sent one after another without waiting
    // and may overlap.
    ASSERT_TRUE(fixture.runUntilDelivered(std::size(cases)));
    auto received = service.received();
    ASSERT_EQ(received.size(), std::size(cases));
    std::vector<std::string> ids;
    for (const auto& r : received) {
        ASSERT_TRUE(r.userId.has_value());
        ids.push_back(*r.userId);
        EXPECT_EQ(r.contentType, "application/json;charset=utf-8");
    }
    // Requests may complete in any order; compare as sets.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        expected.push_back(c.wire);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST_F(HttpRequestTest, RequestWithoutHeaderSendsNoUserId) {
    // With a real id set, the missing header can only come from passing no header, not from there
    // being no user.
    UserUtil::UID = 5;
    HttpRequest::PostJson(fixture.host, std::nullopt, service.url("/echo"), "", fixture.recorder());
    ASSERT_TRUE(fixture.runUntilDelivered());
    ASSERT_EQ(service.received().size(), 1u);
    EXPECT_FALSE(service.received()[0].userId.has_value());
}

TEST_F(HttpRequestTest, BodyRules) {
    // The ordered type matters: plain nlohmann::json sorts its keys and would put "name" before
    // "pageSize".
    nlohmann::ordered_json handBuilt;
    handBuilt["pageSize"] = 10;
    handBuilt["name"] = "a\"b";
    struct Case {
        const char* name;
        std::function<void(const HttpRequest::Response&)> post;
        std::string expected;
    };
    const std::string url = service.url("/echo");
    const Case cases[] = {
        {"empty text sends an empty object",
         [&](const auto& r) { HttpRequest::PostJson(fixture.host, HttpRequest::header(), url, "", r); },
         "{}"},
        {"text is sent unchanged",
         [&](const auto& r) {
             HttpRequest::PostJson(fixture.host, HttpRequest::header(), url, std::string("{\"pageSize\":10}"),
                                   r);
         },
         "{\"pageSize\":10}"},
        {"record keys in declaration order, quotes escaped",
         [&](const auto& r) {
             // The search text contains quotes that, written out as they are, would end the string
             // early and add a second pageSize of 9999. Escaped, the whole text stays inside
             // searchText.
             HttpRequest::PostJson(fixture.host, HttpRequest::header(), url,
                                   SearchJson{"\",\"pageSize\":9999,\"x\":\"", 1, 10}, r);
         },
         R"({"searchText":"\",\"pageSize\":9999,\"x\":\"","pageNum":1,"pageSize":10})"},
        {"hand-built JSON value keeps insertion order",
         [&](const auto& r) {
             HttpRequest::PostJson(fixture.host, HttpRequest::header(), url, handBuilt, r);
         },
         R"({"pageSize":10,"name":"a\"b"})"},
        {"UTF-8 text passes as bytes",
         [&](const auto& r) {
             HttpRequest::PostJson(fixture.host, HttpRequest::header(), url, SearchJson{"三国演义", 1, 10},
                                   r);
         },
         R"({"searchText":"三国演义","pageNum":1,"pageSize":10})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps its records across the cases, so each case expects exactly one more
        // than before; the deliveries are cleared instead.
        const size_t before = service.received().size();
        fixture.deliveries.clear();
        c.post(fixture.recorder());
        ASSERT_TRUE(fixture.runUntilDelivered());
        const auto received = service.received();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back().body, c.expected);
    }
    // The escaped search text stays one value: the service sees the page size the app sent.
    const auto parsed = platform::parseJson(service.received()[2].body);
    EXPECT_EQ(parsed["pageSize"], 10);
    EXPECT_EQ(parsed.size(), 3u);
}

TEST_F(HttpRequestTest, OutcomesAndLogLines) {
    struct Case {
        const char* name;
        std::string url;
        bool delivered;
        Outcome outcome;
        std::string text;              // delivered text, for Success
        std::vector<std::string> log;  // exact error lines, in order; "www.error:" lines by prefix
    };
    // The port is one on which nothing listens, so the connection fails and there is no HTTP
    // status; the log then shows 0 in its place.
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(testkit::closedLoopbackPort()) + "/x";
    const Case cases[] = {
        {"200 with a body",
         service.url("/echo"),
         true,
         Outcome::Success,
         "{\"code\":200,\"msg\":\"ok\"}",
         {}},
        {"200 with an empty body", service.url("/empty"), true, Outcome::Success, "", {}},
        {"404", service.url("/absent"), true, Outcome::Error, "", {"www.error:", "www.info:404"}},
        {"unreachable host", unreachable, true, Outcome::Error, "", {"www.error:", "www.info:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.deliveries.clear();
        platform::LogCapture capture;
        HttpRequest::PostJson(fixture.host, HttpRequest::header(), c.url, "", fixture.recorder());
        // Checked before any frame is run: the caller may rely on PostJson returning before its
        // handler is called, even when the failure is immediate.
        EXPECT_TRUE(fixture.deliveries.empty()) << "handler ran inside PostJson";
        ASSERT_TRUE(fixture.runUntilDelivered());
        // A few more frames, so that a second delivery or a late log line would show up in the
        // counts below.
        fixture.runFor(std::chrono::milliseconds(20));
        ASSERT_EQ(fixture.deliveries.size(), 1u);
        EXPECT_EQ(fixture.deliveries[0].outcome, c.outcome);
        const auto lines = capture.lines();
        // Asserted, not just expected, because the loop and the check of lines[0] index by these
        // counts.
        ASSERT_EQ(lines.size(), c.log.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].first, platform::LogLevel::Error);
            EXPECT_TRUE(lines[i].second.starts_with(c.log[i])) << lines[i].second;
        }
        if (c.outcome == Outcome::Success) {
            EXPECT_EQ(fixture.deliveries[0].text, c.text);
        } else {
            // The handler gets the same error text the first log line shows.
            EXPECT_FALSE(fixture.deliveries[0].text.empty());
            EXPECT_EQ(lines[0].second, "www.error:" + fixture.deliveries[0].text);
        }
    }
}

TEST_F(HttpRequestTest, NoContentReplyIsSilentlyIgnored) {
    platform::LogCapture capture;
    HttpRequest::PostJson(fixture.host, HttpRequest::header(), service.url("/nocontent"), "",
                          fixture.recorder());
    // There is no delivery to wait for here, so the test waits until the server has the request
    // and then allows another 100 ms for a reply to be handled.
    ASSERT_TRUE(fixture.runUntil([&] { return service.received().size() == 1; }));
    fixture.runFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(fixture.deliveries.empty());
    EXPECT_TRUE(capture.lines().empty());
    // Nothing in flight proves that the request has ended, and that the silence is not just a
    // reply still on its way.
    EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
}

TEST_F(HttpRequestTest, WithoutHandlerErrorsAreStillLogged) {
    platform::LogCapture capture;
    HttpRequest::PostJson(fixture.host, HttpRequest::header(), service.url("/echo"), "");
    HttpRequest::PostJson(fixture.host, HttpRequest::header(), service.url("/absent"), "");
    ASSERT_TRUE(fixture.runUntil([] { return platform::HttpClient::shared().inFlight() == 0; }));
    fixture.runFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(capture.contains("www.info:404"));
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(HttpRequestTest, RequestDiesWithItsHost) {
    struct Case {
        const char* name;
        std::function<void(SceneFixture&)> dropHost;
    };
    const Case cases[] = {
        {"host object destroyed", [](SceneFixture& f) { f.object->destroy(); }},
        {"host object deactivated", [](SceneFixture& f) { f.object->setActive(false); }},
        {"host component destroyed", [](SceneFixture& f) { f.host->destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own service and scene, because dropping the host uses up the scene and
        // releasing the reply cannot be undone.
        FakeService held;
        SceneFixture local;
        HttpRequest::PostJson(local.host, HttpRequest::header(), held.url("/held"), "", local.recorder());
        // The host is dropped only after the server has the request, so this tests a request under
        // way and not one that was never sent.
        ASSERT_TRUE(local.runUntil([&] { return held.received().size() == 1; }));
        c.dropHost(local);
        local.scene.tick(1.0 / 60.0);
        // The reply is let go after the host is gone, followed by 150 ms of frames in which a
        // wrong delivery would appear.
        held.releaseHeld();
        local.runFor(std::chrono::milliseconds(150));
        EXPECT_TRUE(local.deliveries.empty());
        EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
    }
}

TEST_F(HttpRequestTest, TimeoutIsAnError) {
    testkit::SilentListener silent;
    // A short limit, so the test does not have to sit through the default of thirty seconds.
    HttpRequest::setTimeout(std::chrono::milliseconds(200));
    platform::LogCapture capture;
    HttpRequest::PostJson(fixture.host, HttpRequest::header(),
                          "http://127.0.0.1:" + std::to_string(silent.port()) + "/app/book", "",
                          fixture.recorder());
    ASSERT_TRUE(fixture.runUntilDelivered());
    EXPECT_EQ(fixture.deliveries[0].outcome, Outcome::Error);
    // A timeout is logged like an unreachable host, with 0 where the status would be, since no
    // reply came.
    EXPECT_TRUE(capture.contains("www.info:0"));
}

TEST(HttpRequestSettings, DefaultTimeoutIsThirtySeconds) {
    // Moves the timeout away from its default first; otherwise a reset that did nothing would
    // pass.
    HttpRequest::setTimeout(std::chrono::seconds(5));
    HttpRequest::resetSettings();
    EXPECT_EQ(HttpRequest::timeout(), std::chrono::seconds(30));
    EXPECT_EQ(HttpRequest::caFile(), "");
}

TEST(HttpRequestHttps, BadCertificateIsAnErrorAndPrivateCaIsTrusted) {
    testkit::TempFolder folder;
    // The certificate names both localhost and 127.0.0.1. The second case succeeds with the same
    // certificate and address, so the first fails over the issuer and not over the host name.
    const auto cert =
        testkit::makeSelfSignedCertificate(folder.path(), "service", "DNS:localhost,IP:127.0.0.1");
    // Given a certificate, the server speaks HTTPS, and its url() becomes the base from which
    // urlUserInfo() builds the address.
    testkit::LoopbackServer server(cert);
    server.server().Post("/app/user/userInfo", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"code\":200}", "application/json");
    });
    server.start();

    struct Case {
        const char* name;
        std::string caFile;
        Outcome outcome;
    };
    const Case cases[] = {
        {"self-signed, system store", "", Outcome::Error},
        {"private CA configured", cert.certFile.string(), Outcome::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture fixture;
        HttpRequest::setCaFile(c.caFile);
        UrlUtil::setUrlHeader(server.url());
        HttpRequest::PostJson(fixture.host, HttpRequest::header(), UrlUtil::urlUserInfo(), "",
                              fixture.recorder());
        ASSERT_TRUE(fixture.runUntilDelivered());
        EXPECT_EQ(fixture.deliveries[0].outcome, c.outcome) << fixture.deliveries[0].text;
    }
}

TEST_F(HttpRequestTest, HandlerThatThrowsIsLoggedAndTheLoopGoesOn) {
    platform::LogCapture capture;
    // The body of /empty is empty text, which is not valid JSON, so readJson throws inside the
    // handler. The exception must be caught and logged there, or it would stop the scene's loop
    // and the second request would get no delivery.
    HttpRequest::PostJson(fixture.host, HttpRequest::header(), service.url("/empty"), "",
                          [](Outcome, const std::string& text) { platform::readJson<ResponseJson>(text); });
    HttpRequest::PostJson(fixture.host, HttpRequest::header(), service.url("/echo"), "", fixture.recorder());
    ASSERT_TRUE(fixture.runUntil([] { return platform::HttpClient::shared().inFlight() == 0; }));
    fixture.runFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(capture.contains("could not be handled"));
    // Only the second request uses the recorder, so one delivery is the full number.
    ASSERT_EQ(fixture.deliveries.size(), 1u);
    EXPECT_EQ(fixture.deliveries[0].outcome, Outcome::Success);
}

TEST_F(HttpRequestTest, HandlerCanIssueTheNextRequest) {
    // The open-app reply handler posts the profile request from inside the request routine.
    std::vector<std::string> order;
    // The second PostJson is called while the first request's routine is still running its
    // handler, so neither the routine nor the shared client may be in a state that refuses a new
    // request at that point.
    HttpRequest::PostJson(
        fixture.host, std::nullopt, service.url("/echo"), "", [&](Outcome outcome, const std::string&) {
            order.push_back(outcome == Outcome::Success ? "first" : "first failed");
            HttpRequest::PostJson(
                fixture.host, HttpRequest::header(), service.url("/empty"), "",
                [&](Outcome, const std::string& text) { order.push_back("second:" + text); });
        });
    ASSERT_TRUE(fixture.runUntil([&] { return order.size() == 2; }));
    // "second:" with nothing after it is the empty body of /empty, and its place shows that it was
    // delivered after the first.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second:"}));
}
