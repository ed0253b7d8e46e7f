// The client against the reference service executable on loopback ports (HTTP and HTTPS).
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "HttpTestServer.h"
#include "NetTestSupport.h"
#include "ServiceProcess.h"
#include "net/ResponseJson.h"
#include "platform/Log.h"

using nettest::Delivery;
using nettest::SceneFixture;
using Outcome = HttpRequest::ResponseEnum;

namespace {

// The field list repeats code and msg from the base so that the whole envelope is read. The
// payload is 64 bits wide because it carries the user id.
struct OpenAppResp : ResponseJson {
    int64_t data = 0;
    SG_JSON_FIELDS(OpenAppResp, code, msg, data)
};

// The open-app record the app sends first (keys in the app's order).
struct OpenAppJson {
    // openApp() fills these by position, so a change in member order also changes which value goes
    // into which field.
    std::string appUserUid;
    std::string userName;
    std::string position;
    SG_JSON_FIELDS(OpenAppJson, appUserUid, userName, position)
};

struct BookSearchJson {
    int32_t pageNum = 0;
    int32_t pageSize = 0;
    std::string searchWord;
    std::string searchWay;
    SG_JSON_FIELDS(BookSearchJson, pageNum, pageSize, searchWord, searchWay)
};

struct BookItem {
    std::string bookrecno;
    std::string title;
    SG_JSON_FIELDS(BookItem, bookrecno, title)
};

// The level between the envelope and the books: a reply is read as
// {"data":{"content":[{"bookrecno":"...","title":"..."}]}}.
struct BookList {
    std::vector<BookItem> content;
    SG_JSON_FIELDS(BookList, content)
};

struct SearchResp : ResponseJson {
    BookList data;
    SG_JSON_FIELDS(SearchResp, code, msg, data)
};

// One HTTP and one HTTPS instance of the service for the whole suite, on one seeded database.
class ServiceClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<testkit::TempFolder>();
        const auto db = folder->path() / "service.db";
        // The constructor returns once this instance has reported ready, so the second one opens a
        // database that is already set up instead of racing to create it.
        plain = std::make_unique<nettest::ServiceProcess>(SG_SERVICE_EXE, db);
        // Made before the HTTPS instance, which gets both files on its command line. The names
        // cover localhost and the loopback IP, so the client's host name check can succeed for
        // either form.
        certificate =
            testkit::makeSelfSignedCertificate(folder->path(), "service", "DNS:localhost,IP:127.0.0.1");
        secure = std::make_unique<nettest::ServiceProcess>(
            SG_SERVICE_EXE, db,
            std::vector<std::string>{"--cert", certificate.certFile.string(), "--key",
                                     certificate.keyFile.string()});
    }
    static void TearDownTestSuite() {
        // Both processes are stopped and waited for before the folder with their database and
        // certificate files is released.
        secure.reset();
        plain.reset();
        folder.reset();
    }

    // Set again for each test, since the HTTPS test points the client at the other instance.
    void SetUp() override { UrlUtil::setUrlHeader(plain->url()); }

    // Posts and runs frames until the one reply arrives.
    Delivery post(const std::string& url, const std::function<void(const HttpRequest::Response&)>& send) {
        // Drops replies from earlier calls, so that the first entry belongs to this request. The
        // callback has to hand the recorder on to its request, or nothing will arrive.
        fixture.deliveries.clear();
        send(fixture.recorder());
        EXPECT_TRUE(fixture.runUntilDelivered()) << url;
        return fixture.deliveries.empty() ? Delivery{Outcome::TimeOut, ""} : fixture.deliveries[0];
    }

    int64_t openApp(const std::string& deviceId) {
        // Sent without headers, since the user id they would carry is only learned from this
        // reply.
        const auto reply = post(UrlUtil::urlInit(), [&](const auto& r) {
            HttpRequest::PostJson(fixture.host, std::nullopt, UrlUtil::urlInit(),
                                  OpenAppJson{deviceId, "游客001", ""}, r);
        });
        EXPECT_EQ(reply.outcome, Outcome::Success) << reply.text;
        const auto envelope = platform::readJson<OpenAppResp>(reply.text);
        EXPECT_EQ(envelope.code, 200);
        return envelope.data;
    }

    // Shared by the whole suite because starting a service is slow; the scene fixture below is new
    // for each test.
    static inline std::unique_ptr<testkit::TempFolder> folder;
    static inline std::unique_ptr<nettest::ServiceProcess> plain;
    static inline std::unique_ptr<nettest::ServiceProcess> secure;
    static inline testkit::TestCertificate certificate;
    SceneFixture fixture;
};

}  // namespace

TEST_F(ServiceClientTest, OpenAppThenProfileCarriesTheFullUserId) {
    const int64_t id = openApp("device-client-test");
    // Ids are random 63-bit numbers: one at or below 2^31 comes up once in four billion starts.
    EXPECT_GT(id, int64_t{1} << 31);
    // The same device gets the same id again.
    EXPECT_EQ(openApp("device-client-test"), id);

    // The id is set first because the request call is given only the host. Its answer lands in
    // UserUtil::user and not in the recorder, so the wait looks there.
    UserUtil::UID = id;
    UserUtil::RequestUserInfo(fixture.host);
    ASSERT_TRUE(fixture.runUntil([&] { return UserUtil::user.id == id; }));
    EXPECT_EQ(UserUtil::user.appUserUid, "device-client-test");
}

TEST_F(ServiceClientTest, GuestHeaderZeroReadsPublicDataButNoProfile) {
    UserUtil::UID = 0;
    const auto notices = post(UrlUtil::urlNotice(), [&](const auto& r) {
        HttpRequest::PostJson(fixture.host, HttpRequest::header(), UrlUtil::urlNotice(),
                              "{\"pageNum\":1,\"pageSize\":10}", r);
    });
    EXPECT_EQ(notices.outcome, Outcome::Success) << notices.text;
    EXPECT_EQ(platform::readJson<ResponseJson>(notices.text).code, 200);

    // Opened before the request so that the line logged for its failure falls within the capture.
    platform::LogCapture capture;
    const auto profile = post(UrlUtil::urlUserInfo(), [&](const auto& r) {
        HttpRequest::PostJson(fixture.host, HttpRequest::header(), UrlUtil::urlUserInfo(), "", r);
    });
    EXPECT_EQ(profile.outcome, Outcome::Error);
    EXPECT_TRUE(capture.contains("www.info:4"));
}

TEST_F(ServiceClientTest, EveryEntryOfTheTableIsAnOperationOfTheService) {
    // The table's paths against the service's own routes: a path the service does not know is
    // answered with its "no such operation" envelope, whatever the body.
    const int64_t id = openApp("device-table-test");
    // A plain HTTP client is used because the test needs the status and body of refused requests
    // too, whereas a reply handler gets only an outcome and a text.
    httplib::Client client(plain->url());
    for (const auto& endpoint : UrlUtil::endpoints()) {
        SCOPED_TRACE(std::string(endpoint.name));
        const std::string url = UrlUtil::url(endpoint.name);
        // Checks the lookup by name against the table's own path before that path is used for the
        // request.
        ASSERT_EQ(url, plain->url() + std::string(endpoint.path));
        auto reply = client.Post(std::string(endpoint.path), {{"APPUSERID", std::to_string(id)}}, "{}",
                                 "application/json;charset=utf-8");
        ASSERT_TRUE(reply);
        const auto envelope = platform::readJson<ResponseJson>(reply->body);
        // An operation may well refuse the empty object for missing fields; that still shows that
        // the path is known. Only the message for an unknown path counts as a failure.
        EXPECT_NE(envelope.msg, "no such operation or file") << reply->status;
        EXPECT_EQ(envelope.code, reply->status);
    }
}

TEST_F(ServiceClientTest, EmptyTextSendsAnEmptyObjectTheServiceAccepts) {
    // These operations are expected to answer without parameters, so the empty text is the only
    // thing that could upset them. The outcome and the envelope's code are checked separately.
    for (const std::string& url : {UrlUtil::urlHot(), UrlUtil::urlClassNo(), UrlUtil::urlMapHot()}) {
        SCOPED_TRACE(url);
        const auto reply = post(url, [&](const auto& r) {
            HttpRequest::PostJson(fixture.host, HttpRequest::header(), url, "", r);
        });
        ASSERT_EQ(reply.outcome, Outcome::Success) << reply.text;
        EXPECT_EQ(platform::readJson<ResponseJson>(reply.text).code, 200) << reply.text;
    }
}

TEST_F(ServiceClientTest, QuotesAndSearchSyntaxInTextStayPlainText) {
    // Pasted unescaped into the body, the first word would close the string and the object and
    // bring in its own searchWay. The second carries search operators and an SQL comment, the
    // third multi-byte UTF-8.
    for (const char* word : {"\"}, \"searchWay\": \"isbn", "title:* OR 1=1 --", "三国"}) {
        SCOPED_TRACE(word);
        const auto reply = post(UrlUtil::urlBookSearch(), [&](const auto& r) {
            HttpRequest::PostJson(fixture.host, HttpRequest::header(), UrlUtil::urlBookSearch(),
                                  BookSearchJson{1, 100, word, "title"}, r);
        });
        ASSERT_EQ(reply.outcome, Outcome::Success) << reply.text;
        const auto found = platform::readJson<SearchResp>(reply.text);
        EXPECT_EQ(found.code, 200) << reply.text;
        // 100 is the page size asked for above.
        EXPECT_LE(found.data.content.size(), 100u);
        // An empty result is a valid answer to such words. A title that does come back must
        // contain the word literally, which a match made through operators would not ensure.
        for (const auto& book : found.data.content) {
            EXPECT_NE(book.title.find(word), std::string::npos) << book.title;
        }
    }
}

TEST_F(ServiceClientTest, FailuresAreErrors) {
    struct Case {
        const char* name;
        std::string url;
        std::string body;
        std::string status;
    };
    // The logged status is the HTTP one where the service answered, as 404 for the path and 400
    // for the JSON that breaks off, and 0 where nothing listens and no response exists.
    const Case cases[] = {
        {"unknown path", UrlUtil::urlHeader() + "/app/none", "", "www.info:404"},
        {"invalid JSON body", UrlUtil::urlBookSearch(), "{\"pageNum\":", "www.info:400"},
        {"unreachable service",
         "http://127.0.0.1:" + std::to_string(testkit::closedLoopbackPort()) + "/app/book", "", "www.info:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        platform::LogCapture capture;
        const auto reply = post(c.url, [&](const auto& r) {
            HttpRequest::PostJson(fixture.host, HttpRequest::header(), c.url, c.body, r);
        });
        EXPECT_EQ(reply.outcome, Outcome::Error);
        EXPECT_TRUE(capture.contains(c.status));
    }
}

TEST_F(ServiceClientTest, HttpsNeedsTheServiceCertificateTrusted) {
    UrlUtil::setUrlHeader(secure->url());
    // Makes sure the requests below really go over TLS; over plain HTTP the certificate would play
    // no part.
    ASSERT_TRUE(UrlUtil::urlHeader().starts_with("https://"));
    struct Case {
        const char* name;
        std::string caFile;
        Outcome outcome;
    };
    // A self-signed certificate is its own issuer, so naming the certificate file as the CA file
    // is enough for the second case to verify it.
    const Case cases[] = {
        {"untrusted self-signed certificate", "", Outcome::Error},
        {"private CA file set", certificate.certFile.string(), Outcome::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is shared by the whole run, so each case sets it before posting, and the
        // fixture resets it at the end.
        HttpRequest::setCaFile(c.caFile);
        const auto reply = post(UrlUtil::urlHot(), [&](const auto& r) {
            HttpRequest::PostJson(fixture.host, HttpRequest::header(), UrlUtil::urlHot(), "", r);
        });
        EXPECT_EQ(reply.outcome, c.outcome) << reply.text;
    }
}
