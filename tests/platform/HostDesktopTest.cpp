#include "platform/HostDesktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostInbox.h"
#include "platform/HostRecorder.h"
#include "platform/HostTcpFeed.h"
#include "platform/Log.h"
#include "platform/PositioningTrace.h"
#include "platform/PositioningWalker.h"

using platform::DesktopHost;
using platform::HostBridge;
using platform::HostConfig;
using platform::HostError;
using platform::HostMessage;
using platform::HostRecorder;
using platform::LogCapture;
using platform::LogLevel;
using platform::PositioningTrace;
using platform::PositioningWalker;

namespace fs = std::filesystem;

TEST(HostDesktop, HostTextChoosesTheSource) {
    const auto folder = hosttest::tempFolder("choose");
    hosttest::writeFile(folder / "a.trace", "0 SdkLocaltiion 1&2&1\n");
    hosttest::writeFile(folder / "a.walk", R"({"points": [{"x": 1, "y": 2, "floor": 1}]})");

    EXPECT_EQ(DesktopHost::create("none")->source(), nullptr);
    EXPECT_EQ(DesktopHost::create("")->source(), nullptr);
    // The cast gives null for a source of another type, so this checks the kind of source and not
    // just that there is one.
    EXPECT_NE(dynamic_cast<PositioningTrace*>(
                  DesktopHost::create("trace:" + (folder / "a.trace").string())->source()),
              nullptr);
    EXPECT_NE(dynamic_cast<PositioningWalker*>(
                  DesktopHost::create("walk:" + (folder / "a.walk").string())->source()),
              nullptr);
    EXPECT_NE(dynamic_cast<platform::HostTcpFeed*>(DesktopHost::create("tcp:0")->source()), nullptr);

    struct Case {
        std::string text;
        const char* error;
    };
    // An argument is required or forbidden by kind: "trace:" and "walk" lack theirs, "none:x" and
    // "stdin:" have one too many, and these count as unknown hosts. A tcp text is recognised first
    // and then fails on its port. Files are read while the host is created, so a missing or
    // malformed one is reported here and not at the first poll.
    const Case cases[] = {
        {"gps", "unknown host 'gps'; expected none | trace:FILE | walk:FILE | stdin | tcp:PORT"},
        {"none:x", "unknown host"},
        {"stdin:", "unknown host"},
        {"trace:", "unknown host"},
        {"walk", "unknown host"},
        {"tcp:", "the port must be a number from 0 to 65535"},
        {"tcp:70000", "the port must be a number from 0 to 65535"},
        {"tcp:80a", "the port must be a number"},
        {"tcp:-1", "the port must be a number"},
        {"trace:" + (folder / "missing.trace").string(), "cannot read the positioning trace"},
        {"walk:" + (folder / "a.trace").string(), "is not JSON"},
    };
    for (const Case& c : cases) {
        try {
            DesktopHost::create(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(HostDesktop, UnknownCallsAndWrongArgumentsAreRefusedWithALogLine) {
    LogCapture log;
    DesktopHost host(nullptr, HostConfig{});
    EXPECT_FALSE(host.call("OpenCamera", {"x"}));
    EXPECT_TRUE(log.contains("unknown call 'OpenCamera'"));
    // InitDWSdk takes no argument. A refused call must leave positioning off, which the next line
    // checks.
    EXPECT_FALSE(host.call("InitDWSdk", {"now"}));
    EXPECT_FALSE(host.positioningStarted());
    EXPECT_FALSE(host.call("OpenPhoto"));
    EXPECT_FALSE(host.call("OpenPhoto", {"a", "b"}));
    EXPECT_TRUE(log.contains("OpenPhoto takes the requesting object's name, got no argument"));
    // Without a source the start still succeeds; the log line is the only sign that no positions
    // will come.
    EXPECT_TRUE(host.call("InitDWSdk"));
    EXPECT_TRUE(host.positioningStarted());
    EXPECT_TRUE(log.contains("no positioning source is configured"));
}

// Sets up a folder for each test, named after it, with a small picture inside. data_ is only a
// path at this point: the host has to create the folder when it first copies a picture, and the
// test for refused names relies on it being absent or empty.
class HostPhoto : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = hosttest::tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        photo_ = folder_ / "picked.jpg";
        hosttest::writeFile(photo_, std::string("\xFF\xD8\xFF\xE0 a tiny picture", 19));
        data_ = folder_ / "data";
    }

    // Runs one photo request from call to answer. The inbox is new for each pick, so what is
    // returned belongs to this request alone. The first poll after the call must deliver the
    // answer.
    std::vector<HostMessage> pick(DesktopHost& host, const std::string& object) {
        hosttest::Inbox inbox;
        host.setMessageSink(inbox.sink());
        EXPECT_TRUE(host.call("OpenPhoto", {object}));
        EXPECT_TRUE(inbox.got.empty()) << "the answer waits for the next frame";
        host.poll(1.0);
        return inbox.got;
    }

    fs::path folder_;
    fs::path photo_;
    fs::path data_;
};

TEST_F(HostPhoto, CopiesThePictureAsTheObjectsFileAndAnswersIt) {
    DesktopHost host(nullptr, HostConfig{"WebToApp", photo_, data_});
    const auto got = pick(host, "PersonalScreen");
    ASSERT_EQ(got.size(), 1u);
    // The answer goes to the object that asked, under the method onImagePath. It carries just
    // "ok"; the app finds the picture by the object's name in the data folder.
    EXPECT_EQ(got[0], (HostMessage{"PersonalScreen", "onImagePath", "ok"}));
    EXPECT_EQ(hosttest::readFile(data_ / "PersonalScreen.jpg"), hosttest::readFile(photo_));

    // A later pick for the same object replaces the file; nothing half-written is left beside it.
    hosttest::writeFile(photo_, "second picture");
    pick(host, "PersonalScreen");
    EXPECT_EQ(hosttest::readFile(data_ / "PersonalScreen.jpg"), "second picture");
    EXPECT_FALSE(fs::exists(data_ / "PersonalScreen.jpg.partial"));
}

TEST_F(HostPhoto, AFolderGivesItsPicturesInNameOrderOneAPickThenStartsAgain) {
    const fs::path pictures = folder_ / "pictures";
    fs::create_directories(pictures);
    // The files are written in reverse, so the order of creation cannot pass for the order of
    // names. The text file must be skipped.
    hosttest::writeFile(pictures / "b.png", "second");
    hosttest::writeFile(pictures / "a.jpg", "first");
    hosttest::writeFile(pictures / "notes.txt", "not a picture");
    DesktopHost host(nullptr, HostConfig{"WebToApp", pictures, data_});
    std::vector<std::string> picked;
    // Each pick uses another object name, so the copies do not overwrite one another. The copy
    // ends in .jpg even when the picture was a .png.
    for (const char* object : {"0", "1", "2"}) {
        const auto got = pick(host, object);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].text, "ok");
        picked.push_back(hosttest::readFile(data_ / (std::string(object) + ".jpg")));
    }
    // Two pictures and three picks: the third starts again at a.jpg.
    EXPECT_EQ(picked, (std::vector<std::string>{"first", "second", "first"}));

    // A folder without pictures answers Fail and says so.
    LogCapture log;
    const fs::path empty = folder_ / "empty";
    fs::create_directories(empty);
    DesktopHost none(nullptr, HostConfig{"WebToApp", empty, data_});
    const auto got = pick(none, "3");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].text.find("Fail"), std::string::npos);
    EXPECT_TRUE(log.contains("holds no picture"));
}

TEST_F(HostPhoto, WithoutAPictureAnswersFailAndSaysHowToConfigureOne) {
    LogCapture log;
    // An empty photo path means that none is configured. The second host below has a path, but to
    // a file that does not exist. Both still answer, so the app is not left waiting, and the log
    // tells the two cases apart.
    DesktopHost host(nullptr, HostConfig{"WebToApp", {}, data_});
    const auto got = pick(host, "FeedbackTile1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].objectName, "FeedbackTile1");
    EXPECT_EQ(got[0].method, "onImagePath");
    EXPECT_NE(got[0].text.find("Fail"), std::string::npos);
    EXPECT_TRUE(log.contains("no photo file is configured for the desktop host"));

    DesktopHost missing(nullptr, HostConfig{"WebToApp", folder_ / "gone.jpg", data_});
    EXPECT_NE(pick(missing, "FeedbackTile1")[0].text.find("Fail"), std::string::npos);
    EXPECT_TRUE(log.contains("gone.jpg is not a readable file"));
    EXPECT_FALSE(fs::exists(data_ / "FeedbackTile1.jpg"));
}

TEST_F(HostPhoto, RefusesObjectNamesThatWouldLeaveTheDataFolder) {
    LogCapture log;
    DesktopHost host(nullptr, HostConfig{"WebToApp", photo_, data_});
    // The object name becomes a file name, so separators of both kinds, the dot names and an
    // embedded NUL are refused. The length 5 is needed for the last one: without it the string
    // would end at the NUL and be the harmless name "nul".
    const std::vector<std::string> names = {"../escape", "a/b",         "..",
                                            ".",         "back\\slash", std::string("nul\0x", 5)};
    for (const std::string& name : names) {
        const auto got = pick(host, name);
        ASSERT_EQ(got.size(), 1u) << name;
        EXPECT_NE(got[0].text.find("Fail"), std::string::npos) << name;
    }
    // A refused name still gets its Fail message. An empty one leaves nobody to send it to, so the
    // call itself returns false.
    EXPECT_FALSE(host.call("OpenPhoto", {""})) << "no object to answer";
    EXPECT_FALSE(fs::exists(folder_ / "escape.jpg"));
    EXPECT_FALSE(fs::exists(data_ / "a"));
    // Both outcomes are fine: the folder was never made, or it was made and nothing was written
    // into it.
    EXPECT_TRUE(!fs::exists(data_) || fs::is_empty(data_));
    EXPECT_TRUE(log.contains("OpenPhoto: refused the object name '../escape'"));
}

TEST_F(HostPhoto, AnAnswerRequestedWhileMessagesAreDeliveredIsNotLost) {
    // The app asks for a photo from inside a message handler; the answer comes with the next frame.
    hosttest::writeFile(folder_ / "t.trace", "0 ChangeTitle open the picker\n");
    DesktopHost host(std::make_unique<PositioningTrace>(PositioningTrace::load(folder_ / "t.trace")),
                     HostConfig{"WebToApp", photo_, data_});
    std::vector<HostMessage> got;
    // The sink calls back into the host while poll is still delivering, so the host must accept a
    // new message in the middle of its own delivery.
    host.setMessageSink([&](const std::string& object, const std::string& method, const std::string& text) {
        got.push_back({object, method, text});
        if (method == "ChangeTitle") {
            host.call("OpenPhoto", {"PersonalScreen"});
        }
    });
    host.call("InitDWSdk");
    // Delivers the trace entry at time 0 and nothing more: the photo answer queued by the handler
    // must not come out of the same poll, so the size is still 1.
    host.poll(0);
    ASSERT_EQ(got.size(), 1u);
    host.poll(0.016);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (HostMessage{"PersonalScreen", "onImagePath", "ok"}));
}

TEST(HostDesktop, MessagesWithoutASinkAreDroppedWithOneErrorLine) {
    LogCapture log;
    HostRecorder host;
    // Two messages are posted, so a line for each would give 2. The sink is missing on purpose.
    host.post("WebToApp", "SdkLocaltiion", "error");
    host.post("WebToApp", "SdkLocaltiion", "error");
    host.poll(0);
    int errors = 0;
    for (const auto& [level, text] : log.lines()) {
        // The comparison yields 0 or 1, so the sum counts the error lines with this text and skips
        // other levels.
        errors += level == LogLevel::Error && text.find("no message sink") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
}

TEST(HostDesktop, RecorderKeepsCallsAndDeliversPostsAtThePoll) {
    HostRecorder host;
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    host.call("InitDWSdk");
    host.call("OpenPhoto", {"PersonalScreen"});
    EXPECT_EQ(host.count("InitDWSdk"), 1);
    // A call is kept with its arguments, in the order made, so index 1 is the second call.
    EXPECT_EQ(host.calls()[1], (HostRecorder::Call{"OpenPhoto", {"PersonalScreen"}}));
    host.post("PersonalScreen", "onImagePath", "ok");
    // post only queues. The message arrives with the poll below, as it does from the desktop host.
    EXPECT_TRUE(inbox.got.empty());
    host.poll(0);
    EXPECT_EQ(inbox.got, (std::vector<HostMessage>{{"PersonalScreen", "onImagePath", "ok"}}));
}

TEST(HostDesktop, CurrentHostIsForgottenWhenItGoes) {
    {
        HostRecorder host;
        HostBridge::setCurrent(&host);
        EXPECT_EQ(HostBridge::current(), &host);
    }
    EXPECT_EQ(HostBridge::current(), nullptr);
}
