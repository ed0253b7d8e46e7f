/*
 * Feeds real byte streams, loopback TCP connections and pipes, into a DesktopHost and checks which
 * messages come out. Most tests follow one path: bytes are written, the feed cuts them into lines,
 * and host.poll() on the test's own thread hands the parsed messages to an Inbox. The feeds are
 * served by other threads, so a test cannot assert straight after a write; it polls until the
 * expected messages are there or pollUntil gives up. The host's clock is a plain number that the
 * tests advance by 16 ms a poll, independent of real time.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostInbox.h"
#include "platform/HostDesktop.h"
#include "platform/HostStdinFeed.h"
#include "platform/HostTcpFeed.h"
#include "platform/Log.h"

using platform::DesktopHost;
using platform::HostConfig;
using platform::HostError;
using platform::HostMessage;
using platform::HostStdinFeed;
using platform::HostTcpFeed;
using platform::LogCapture;

namespace {

// A loopback client that writes raw bytes.
class Client {
public:
    // The port is in host byte order and converted here. A failed connect is recorded rather than
    // raised, so callers look at connected() before they rely on the client.
    explicit Client(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { close(); }

    bool connected() const { return connected_; }
    void send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
            // would end the whole test process. A call may also take fewer bytes than asked, hence
            // the loop.
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            // A fatal assertion returns from this function alone, and the calling test carries on
            // after it. It also requires the function to return void.
            ASSERT_GT(n, 0);
            sent += static_cast<size_t>(n);
        }
    }
    void close() {
        // Makes close repeatable: a test may close early and the destructor calls it again.
        // Resetting fd_ keeps that second call from closing a descriptor number the process has
        // since reused.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A desktop host on a TCP feed, with what it delivered.
struct TcpRig {
    // Not owned: it points into the source that host holds and is valid as long as host is.
    HostTcpFeed* feed = nullptr;
    std::unique_ptr<DesktopHost> host;
    // The sink keeps a pointer to this inbox, so a rig has to stay where it was constructed.
    hosttest::Inbox inbox;
    double now = 0;

    TcpRig() {
        // Port 0 lets the system pick a free port, so tests do not collide; they read the chosen
        // one from feed->port().
        auto source = std::make_unique<HostTcpFeed>(0);
        // Taken before the move below, which leaves source empty.
        feed = source.get();
        host = std::make_unique<DesktopHost>(std::move(source), HostConfig{});
        host->setMessageSink(inbox.sink());
    }
    bool waitFor(size_t count) {
        // The clock is a member, so it keeps rising across several waits. The count is tested with
        // >= so that surplus messages end the wait at once instead of running into the timeout;
        // tests that care compare the exact content afterwards.
        return hosttest::pollUntil([&] { host->poll(now += 0.016); },
                                   [&] { return inbox.got.size() >= count; });
    }
};

}  // namespace

TEST(HostFeed, TcpDeliversLinesOnTheMainThreadInOrder) {
    TcpRig rig;
    ASSERT_NE(rig.feed->port(), 0);
    Client client(rig.feed->port());
    ASSERT_TRUE(client.connected());
    // Lines split across writes, with CRLF and a blank line; no InitDWSdk is needed for a feed.
    client.send("SdkLocaltiion 13100010.5&47400");
    // The first bytes complete the number begun by the previous write, 47400 + 12.25 giving
    // 4740012.25. The blank line yields no message, which is why four are expected, not five.
    client.send("12.25&1\r\n\nChangeTitle 一层");
    client.send("大厅\n@AvatarView onImagePath ok\nExitLocaltion\n");
    ASSERT_TRUE(rig.waitFor(4));
    // Lines without '@' carry the object name of a default HostConfig, WebToApp, and a method
    // without text arrives with an empty one.
    const std::vector<HostMessage> expected = {
        {"WebToApp", "SdkLocaltiion", "13100010.5&4740012.25&1"},
        {"WebToApp", "ChangeTitle", "一层大厅"},
        {"AvatarView", "onImagePath", "ok"},
        {"WebToApp", "ExitLocaltion", ""},
    };
    EXPECT_EQ(rig.inbox.got, expected);
}

TEST(HostFeed, TcpRefusesMalformedAndOversizedLinesAndKeepsTheClient) {
    // Declared ahead of the rig, so it is destroyed after it and still captures what the feed logs
    // while shutting down.
    LogCapture log;
    TcpRig rig;
    Client client(rig.feed->port());
    ASSERT_TRUE(client.connected());
    client.send("not-a-method here\n");
    // 12 bytes of method name and space plus 5000 make the 5012 in the log message checked below;
    // the newline is not counted.
    client.send("ChangeTitle " + std::string(5000, 'x') + "\n");
    client.send("ChangeTitle " + std::string(4096 - 12, 'y') + "\n");  // exactly 4096 bytes: taken
    client.send("SdkLocaltiion 1&2&1\n");
    // The two good lines come last on the same connection, so once both have arrived the bad ones
    // before them have been dealt with and the log can be checked without a race.
    ASSERT_TRUE(rig.waitFor(2));
    ASSERT_EQ(rig.inbox.got.size(), 2u);
    EXPECT_EQ(rig.inbox.got[0].text, std::string(4096 - 12, 'y'));
    EXPECT_EQ(rig.inbox.got[1].text, "1&2&1");
    EXPECT_TRUE(log.contains("'not-a-method' is not a method name"));
    EXPECT_TRUE(log.contains("line of 5012 bytes refused (at most 4096 bytes a line)"));
}

TEST(HostFeed, TcpServesClientsOneAfterAnother) {
    TcpRig rig;
    {
        Client first(rig.feed->port());
        ASSERT_TRUE(first.connected());
        first.send("SdkLocaltiion 1&1&1\nSdkLocaltiion 2&2&1");  // the last line ends with the connection
    }
    ASSERT_TRUE(rig.waitFor(2));
    // The feed notices a closed connection in its own time, so the count is awaited. Nothing has
    // to be polled for that, hence the empty action.
    ASSERT_TRUE(hosttest::pollUntil([] {}, [&] { return rig.feed->clients() == 0; }));
    Client second(rig.feed->port());
    ASSERT_TRUE(second.connected());
    second.send("SdkLocaltiion 3&3&2\n");
    ASSERT_TRUE(rig.waitFor(3));
    EXPECT_EQ(rig.inbox.got[1].text, "2&2&1");
    EXPECT_EQ(rig.inbox.got[2].text, "3&3&2");
    // Side by side as well: a client that stays connected does not lock out the next.
    Client third(rig.feed->port());
    third.send("SdkLocaltiion 4&4&2\n");
    ASSERT_TRUE(rig.waitFor(4));
    EXPECT_EQ(rig.inbox.got[3].text, "4&4&2");
}

TEST(HostFeed, TcpListensOnLoopbackOnlyAndReportsATakenPort) {
    // No host is needed: the feed listens as soon as it is constructed.
    HostTcpFeed feed(0);
    // Bound to 127.0.0.1 itself, not to every address: another loopback address of the same machine,
    // which would reach a socket bound to 0.0.0.0, is refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(feed.port());
    address.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2
    EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(probe);
    EXPECT_TRUE(Client(feed.port()).connected());
    try {
        // The port is claimed in the constructor, so a taken one surfaces here as a HostError and
        // not later on another thread. Reaching the next line means nothing was thrown.
        HostTcpFeed second(feed.port());
        ADD_FAILURE() << "a second feed took the same port";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(feed.port())),
                  std::string::npos)
            << e.what();
    }
}

TEST(HostFeed, TcpShutsDownWithAClientStillConnected) {
    auto feed = std::make_unique<HostTcpFeed>(0);
    Client client(feed->port());
    ASSERT_TRUE(client.connected());
    // connect() succeeds once the system has queued the connection, possibly before the feed has
    // accepted it. Without this wait the feed might be destroyed with no client to shut down.
    ASSERT_TRUE(hosttest::pollUntil([] {}, [&] { return feed->clients() == 1; }));
    feed.reset();  // must not hang or crash
}

TEST(HostFeed, StdinFeedReadsAPipeUntilItsEnd) {
    LogCapture log;
    // fds[0] is the read end given to the feed, fds[1] the write end the test uses.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    auto source = std::make_unique<HostStdinFeed>(fds[0], "pipe");
    HostStdinFeed* feed = source.get();
    // The configured object name, Bridge, takes the place of the default for lines without '@'.
    DesktopHost host(std::move(source), HostConfig{"Bridge", {}, {}});
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    double now = 0;
    // Expects a single write to take the whole text. As in Client::send, a failed assertion leaves
    // just the lambda.
    const auto write = [&](const std::string& text) {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };

    // The unterminated "SdkLoc" must stay back: one message arrives now, and the next write
    // completes it to "SdkLocaltiion error".
    write("SdkLocaltiion 13100010&4740012&1\nSdkLoc");
    ASSERT_TRUE(hosttest::pollUntil([&] { host.poll(now += 0.016); }, [&] { return inbox.got.size() == 1; }));
    EXPECT_EQ(inbox.got[0], (HostMessage{"Bridge", "SdkLocaltiion", "13100010&4740012&1"}));
    write("altiion error\n%bad\n" + std::string(4200, 'z') + "\nChangeTitle 完");
    ::close(fds[1]);  // the end of input delivers the unfinished last line
    ASSERT_TRUE(hosttest::pollUntil([&] { host.poll(now += 0.016); }, [&] { return feed->ended(); }));
    // pollUntil polls first and then asks ended(), so the feed may queue its last line and end
    // between the two. One more poll collects it.
    host.poll(now += 0.016);
    // The first message, the joined error line and the unfinished ChangeTitle; the two refused
    // lines leave nothing behind.
    ASSERT_EQ(inbox.got.size(), 3u);
    EXPECT_EQ(inbox.got[1].text, "error");
    EXPECT_EQ(inbox.got[2], (HostMessage{"Bridge", "ChangeTitle", "完"}));
    EXPECT_TRUE(log.contains("host feed pipe: line refused"));
    EXPECT_TRUE(log.contains("line of 4200 bytes refused"));
    EXPECT_TRUE(log.contains("host feed pipe: end of input"));
    ::close(fds[0]);
}

TEST(HostFeed, StdinFeedStopsWhenDestroyedWhileWaiting) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        // The write end stays open and silent, so neither data nor an end of input wakes the
        // reader; the destructor has to stop it. The inner scope makes that happen before the
        // descriptors are closed.
        HostStdinFeed feed(fds[0], "idle pipe");
        EXPECT_FALSE(feed.ended());
    }  // must not hang on the blocked read
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(HostFeed, AFloodOfLinesWaitsForTheAppInsteadOfBeingDropped) {
    LogCapture log;
    // More than the queue's hard bound: only waiting for the app keeps every line.
    const int count = static_cast<int>(platform::HostLineQueue::kMaxPending + platform::HostLineQueue::kBusy);
    std::string flood;
    for (int i = 0; i < count; ++i) {
        // Numbering the lines lets checkAll notice a lost, repeated or reordered one.
        flood += "SdkLocaltiion " + std::to_string(i) + "&1&1\n";
    }
    // The app takes nothing until the writer is done or has been held up for a while.
    const auto waitUnpolled = [](const std::atomic<bool>& done) {
        // Gives up after 300 sleeps of 1 ms, since a writer that is held up cannot finish before
        // the app polls.
        for (int i = 0; i < 300 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto checkAll = [&](const std::vector<HostMessage>& got) {
        ASSERT_EQ(got.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Fatal, so the first mismatch stops the loop instead of reporting thousands of
            // followers.
            ASSERT_EQ(got[static_cast<size_t>(i)].text, std::to_string(i) + "&1&1");
        }
    };

    // Through a pipe: the writer blocks while the feed waits for the app.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        DesktopHost host(std::make_unique<HostStdinFeed>(fds[0], "flood"), HostConfig{});
        hosttest::Inbox inbox;
        host.setMessageSink(inbox.sink());
        std::atomic<bool> written{false};
        // The write needs its own thread: it blocks once the pipe is full and the feed is waiting,
        // and the thread that would free it is the one that polls.
        std::thread writer([&] {
            EXPECT_EQ(::write(fds[1], flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
            ::close(fds[1]);
            written = true;
        });
        waitUnpolled(written);
        double now = 0;
        // Not an ASSERT: returning early would destroy a thread that has not been joined, which
        // terminates the process. The wait on the socket below follows the same rule.
        EXPECT_TRUE(hosttest::pollUntil([&] { host.poll(now += 0.016); },
                                        [&] { return inbox.got.size() >= static_cast<size_t>(count); }));
        writer.join();
        checkAll(inbox.got);
    }
    ::close(fds[0]);

    // Through a socket, likewise.
    TcpRig rig;
    Client client(rig.feed->port());
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        client.send(flood);
        sent = true;
    });
    waitUnpolled(sent);
    EXPECT_TRUE(rig.waitFor(static_cast<size_t>(count)));
    sender.join();
    checkAll(rig.inbox.got);
    EXPECT_FALSE(log.contains("dropping lines"));
}
