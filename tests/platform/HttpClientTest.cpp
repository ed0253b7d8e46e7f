#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <mutex>

#include "HttpTestServer.h"

using platform::HttpClient;
using platform::HttpOptions;
using platform::HttpTransfer;
using testkit::LoopbackServer;
using testkit::pumpUntilDone;

namespace {

// What the server saw of the last request.
struct Seen {
    std::mutex mutex;
    std::string body;
    std::string contentType;
    std::string custom;
    bool hasExpect = false;
};

}  // namespace

TEST(HttpClient, PostSendsRawBodyAndHeaders) {
    Seen seen;
    LoopbackServer server;
    server.server().Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(seen.mutex);
        seen.body = request.body;
        seen.contentType = request.get_header_value("Content-Type");
        seen.custom = request.get_header_value("APPUSERID");
        seen.hasExpect = request.has_header("Expect");
        response.set_content("{\"code\":200}", "application/json");
    });
    server.start();

    HttpClient client;
    // Larger than curl's 100-continue threshold, so a stalled "Expect" round trip would show.
    const std::string body = "{\"text\":\"" + std::string(5000, 'x') + "\\\"\"}";
    HttpTransfer transfer =
        client.post(server.url() + "/echo", body,
                    {{"APPUSERID", "4294967296"}, {"Content-Type", "application/json;charset=utf-8"}});
    ASSERT_TRUE(pumpUntilDone(client, transfer));
    const auto& reply = transfer.reply();
    EXPECT_FALSE(reply.failed()) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"code\":200}");
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.contentType, "application/json;charset=utf-8");
    EXPECT_EQ(seen.custom, "4294967296");
    EXPECT_FALSE(seen.hasExpect);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClient, StatusCodesAndErrorText) {
    struct Case {
        int status;
        std::string body;
        bool failed;
        std::string errorPart;
    };
    const Case cases[] = {
        {200, "", false, ""},          {200, "payload", false, ""}, {204, "", false, ""},
        {404, "missing", true, "404"}, {500, "boom", true, "500"},
    };
    LoopbackServer server;
    server.server().Post(
        R"(/status/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
            const int status = std::stoi(request.matches[1]);
            response.status = status;
            for (const auto& c : cases) {
                if (c.status == status && !c.body.empty() && request.get_param_value("b") == "1") {
                    response.set_content(c.body, "text/plain");
                }
            }
        });
    server.start();

    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " body '" + c.body + "'");
        const std::string url =
            server.url() + "/status/" + std::to_string(c.status) + (c.body.empty() ? "" : "?b=1");
        HttpTransfer transfer = client.post(url, "{}");
        ASSERT_TRUE(pumpUntilDone(client, transfer));
        const auto& reply = transfer.reply();
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.failed(), c.failed);
        EXPECT_FALSE(reply.networkError);
        if (c.failed) {
            EXPECT_NE(reply.error.find(c.errorPart), std::string::npos) << reply.error;
        } else {
            EXPECT_EQ(reply.error, "");
            EXPECT_EQ(reply.body, c.status == 204 ? "" : c.body);
        }
    }
}

TEST(HttpClient, GetKeepsBinaryBytesAndFollowsRedirects) {
    const std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    LoopbackServer server;
    server.server().Get("/cover.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(picture, "image/png");
    });
    server.server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/cover.png");
    });
    server.start();

    HttpClient client;
    for (const char* path : {"/cover.png", "/moved"}) {
        SCOPED_TRACE(path);
        HttpTransfer transfer = client.get(server.url() + path);
        ASSERT_TRUE(pumpUntilDone(client, transfer));
        EXPECT_EQ(transfer.reply().status, 200);
        EXPECT_EQ(transfer.reply().body, picture);
    }
}

TEST(HttpClient, ManyTransfersInFlightAllComplete) {
    LoopbackServer server;
    server.server().Post(R"(/n/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(request.matches[1]), "text/plain");
    });
    server.start();

    HttpClient client;
    std::vector<HttpTransfer> transfers;
    for (int i = 0; i < 12; ++i) {
        transfers.push_back(client.post(server.url() + "/n/" + std::to_string(i), ""));
    }
    EXPECT_EQ(client.inFlight(), 12u);
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(pumpUntilDone(client, transfers[i]));
        EXPECT_EQ(transfers[i].reply().body, std::to_string(i));
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClient, UnreachableHostIsNetworkErrorWithoutStatus) {
    HttpClient client;
    HttpTransfer transfer =
        client.post("http://127.0.0.1:" + std::to_string(testkit::closedLoopbackPort()) + "/x", "{}");
    ASSERT_TRUE(pumpUntilDone(client, transfer));
    const auto& reply = transfer.reply();
    EXPECT_TRUE(reply.networkError);
    EXPECT_TRUE(reply.failed());
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.error.empty());
}

TEST(HttpClient, MalformedUrlFailsInsteadOfHanging) {
    HttpClient client;
    for (const char* url : {"not a url", "ftp://127.0.0.1/file", "file:///etc/passwd"}) {
        SCOPED_TRACE(url);
        HttpTransfer transfer = client.get(url);
        ASSERT_TRUE(pumpUntilDone(client, transfer));
        EXPECT_TRUE(transfer.reply().networkError);
        EXPECT_TRUE(transfer.reply().body.empty());
    }
}

TEST(HttpClient, TimeoutIsReportedAsNetworkError) {
    testkit::SilentListener silent;
    HttpClient client;
    client.setOptions(HttpOptions{.caFile = "", .timeout = std::chrono::milliseconds(200)});
    const auto started = std::chrono::steady_clock::now();
    HttpTransfer transfer = client.post("http://127.0.0.1:" + std::to_string(silent.port()) + "/", "{}");
    ASSERT_TRUE(pumpUntilDone(client, transfer, std::chrono::seconds(5)));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(transfer.reply().timedOut);
    EXPECT_TRUE(transfer.reply().networkError);
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST(HttpClient, NoTimeoutUnlessOneIsSet) {
    testkit::SilentListener silent;
    HttpClient client;
    ASSERT_EQ(client.options().timeout.count(), 0);
    HttpTransfer transfer = client.post("http://127.0.0.1:" + std::to_string(silent.port()) + "/", "{}");
    EXPECT_FALSE(pumpUntilDone(client, transfer, std::chrono::milliseconds(400)));
    EXPECT_EQ(client.inFlight(), 1u);
}

TEST(HttpClient, CancelledOrDroppedTransfersLeaveNothingBehind) {
    testkit::SilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    HttpClient client;
    {
        HttpTransfer dropped = client.post(url, "{}");
        client.poll();
        EXPECT_EQ(client.inFlight(), 1u);
    }
    EXPECT_EQ(client.inFlight(), 0u);

    HttpTransfer cancelled = client.post(url, "{}");
    client.poll();
    cancelled.cancel();
    EXPECT_TRUE(cancelled.done());
    EXPECT_TRUE(cancelled.reply().cancelled);
    EXPECT_TRUE(cancelled.reply().failed());
    client.poll();
    EXPECT_EQ(client.inFlight(), 0u);

    // Moving a transfer over another one cancels the overwritten one.
    HttpTransfer first = client.post(url, "{}");
    first = client.post(url, "{}");
    EXPECT_EQ(client.inFlight(), 1u);
}

TEST(HttpClient, TransferOutlivingItsClientIsCancelled) {
    testkit::SilentListener silent;
    HttpTransfer transfer;
    {
        HttpClient client;
        transfer = client.post("http://127.0.0.1:" + std::to_string(silent.port()) + "/", "{}");
        client.poll();
    }
    EXPECT_TRUE(transfer.done());
    EXPECT_TRUE(transfer.reply().cancelled);
    transfer.cancel();
}

TEST(HttpClient, OversizedReplyFails) {
    LoopbackServer server;
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(64 * 1024, 'a'), "text/plain");
    });
    server.start();
    HttpClient client;
    client.setOptions(HttpOptions{.caFile = "", .timeout = {}, .maxReplyBytes = 1024});
    HttpTransfer transfer = client.get(server.url() + "/big");
    ASSERT_TRUE(pumpUntilDone(client, transfer));
    EXPECT_TRUE(transfer.reply().failed());
    EXPECT_NE(transfer.reply().error.find("larger than 1024"), std::string::npos) << transfer.reply().error;
}

TEST(HttpClient, HeaderWithLineBreakIsRefused) {
    HttpClient client;
    HttpTransfer transfer = client.post("http://127.0.0.1:1/", "{}", {{"APPUSERID", "1\r\nX-Evil: yes"}});
    EXPECT_TRUE(transfer.done());
    EXPECT_TRUE(transfer.reply().failed());
    EXPECT_NE(transfer.reply().error.find("APPUSERID"), std::string::npos);
}

TEST(HttpClient, HttpsChecksTheCertificate) {
    testkit::TempFolder folder;
    const auto good = testkit::makeSelfSignedCertificate(folder.path(), "good", "DNS:localhost,IP:127.0.0.1");
    const auto other =
        testkit::makeSelfSignedCertificate(folder.path(), "other", "DNS:localhost,IP:127.0.0.1");
    const auto wrongName = testkit::makeSelfSignedCertificate(folder.path(), "wrong", "DNS:library.invalid");

    struct Case {
        const char* name;
        const testkit::TestCertificate* served;
        std::string caFile;
        bool ok;
    };
    const Case cases[] = {
        {"self-signed, system store", &good, "", false},
        {"self-signed, its own CA file", &good, good.certFile.string(), true},
        {"self-signed, another CA file", &good, other.certFile.string(), false},
        {"trusted CA, wrong host name", &wrongName, wrongName.certFile.string(), false},
        {"missing CA file", &good, (folder.path() / "absent.pem").string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(*c.served);
        server.server().Post("/ok", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secure", "text/plain");
        });
        server.start();
        HttpClient client;
        client.setOptions(HttpOptions{.caFile = c.caFile, .timeout = std::chrono::seconds(5)});
        HttpTransfer transfer = client.post(server.url() + "/ok", "{}");
        ASSERT_TRUE(pumpUntilDone(client, transfer));
        const auto& reply = transfer.reply();
        EXPECT_EQ(!reply.failed(), c.ok) << reply.error;
        if (c.ok) {
            EXPECT_EQ(reply.body, "secure");
        } else {
            EXPECT_TRUE(reply.networkError);
            EXPECT_TRUE(reply.body.empty());
        }
    }
}

TEST(HttpClient, PollForFrameNeverStallsOnAStuckFrameNumber) {
    LoopbackServer server;
    server.server().Post("/n", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();
    HttpClient client;

    // Polled only through frame 7 in a tight loop: the first call does the work, repeats are skipped,
    // yet a frame number that never advances still lets the transfer finish.
    HttpTransfer transfer = client.post(server.url() + "/n", "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!transfer.done() && std::chrono::steady_clock::now() < deadline) {
        client.pollForFrame(7);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(transfer.done());
    EXPECT_EQ(transfer.reply().body, "ok");

    // Advancing frames poll at once.
    HttpTransfer next = client.post(server.url() + "/n", "");
    uint64_t frame = 8;
    const auto nextDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!next.done() && std::chrono::steady_clock::now() < nextDeadline) {
        client.pollForFrame(frame++);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(next.done());
}

TEST(HttpClient, WaitSleepsUntilATransferHasNews) {
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    LoopbackServer server;
    server.server().Post("/n", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();
    HttpClient client;

    // Nothing in flight: no sleep at all.
    auto started = Clock::now();
    client.wait(milliseconds(2000));
    EXPECT_LT(Clock::now() - started, milliseconds(500));

    // A reply wakes the waiter long before the limit, after a handful of rounds, not a spin.
    HttpTransfer transfer = client.post(server.url() + "/n", "");
    started = Clock::now();
    int rounds = 0;
    while (!transfer.done() && rounds < 1000) {
        client.wait(milliseconds(5000));
        client.poll();
        ++rounds;
    }
    ASSERT_TRUE(transfer.done());
    EXPECT_EQ(transfer.reply().body, "ok");
    EXPECT_LT(Clock::now() - started, milliseconds(3000));
    EXPECT_LT(rounds, 50);

    // A peer that never answers: waiting wakes only for curl's own timers, a few times in 400 ms.
    testkit::SilentListener silent;
    HttpTransfer waiting = client.post("http://127.0.0.1:" + std::to_string(silent.port()) + "/", "{}");
    started = Clock::now();
    int wakeups = 0;
    while (Clock::now() - started < milliseconds(400)) {
        client.wait(milliseconds(400));
        client.poll();
        ++wakeups;
    }
    EXPECT_LT(wakeups, 40);
    EXPECT_FALSE(waiting.done());
}
