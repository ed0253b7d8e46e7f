/*
 * Checks a static preference store against real folders on disk: what the setters write to
 * prefs.json must come back when the file is read again. The store is shared by the whole process,
 * so the fixture points it at a fresh folder before each test. Tests force a new read either by
 * calling reload or by switching folders and back. Failures are provoked by planting damaged
 * contents, or by putting a directory where the temporary file belongs.
 */
#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the comparison byte for byte. A file that can't be opened reads as an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Each test gets a fresh data folder of its own.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folders.
        folder_ = fs::path(::testing::TempDir()) /
                  ("sg_prefs_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clear the folder before the switch, so the store can't pick up a prefs.json left behind
        // by an earlier run.
        fs::remove_all(folder_);
        Preferences::setDataFolder(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "prefs.json"; }

    fs::path folder_;
};

}  // namespace

TEST_F(PreferencesTest, ValuesSurviveAReloadFromTheFile) {
    EXPECT_EQ(Preferences::dataFolder(), folder_);
    EXPECT_FALSE(fs::exists(folder_));  // created by the first write only
    Preferences::setString("userHeader", "file:///data/头像.jpg");
    // This is 2^53 + 1, the first whole number a double can't hold. A store that passed it through
    // a double would give back 9007199254740992.
    Preferences::setInt("UID", 9007199254740993);
    Preferences::setFloat("zoom", 0.1f);
    Preferences::setString("gone", "x");
    Preferences::deleteKey("gone");

    // Another data folder in between, then back: everything comes from the file again.
    Preferences::setDataFolder(folder_ / "other");
    EXPECT_FALSE(Preferences::hasKey("UID"));
    Preferences::setDataFolder(folder_);
    EXPECT_EQ(Preferences::getString("userHeader"), "file:///data/头像.jpg");
    EXPECT_EQ(Preferences::getInt("UID"), 9007199254740993);
    EXPECT_EQ(Preferences::getFloat("zoom"), 0.1f);
    EXPECT_FALSE(Preferences::hasKey("gone"));
    EXPECT_NE(readFile(file()).find("0.1"), std::string::npos);

    Preferences::deleteAll();
    // Reading the file again shows that the deletion reached the disk and not just the values in
    // memory.
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("userHeader"));
}

TEST_F(PreferencesTest, MissingKeysAndOtherKindsGiveTheFallback) {
    Preferences::setString("name", "12");
    Preferences::setInt("count", 3);
    EXPECT_EQ(Preferences::getString("absent", "none"), "none");
    // The string "12" is not parsed as a number: a value of another kind counts as missing, so the
    // fallback -1 comes back.
    EXPECT_EQ(Preferences::getInt("name", -1), -1);
    EXPECT_EQ(Preferences::getString("count", "fallback"), "fallback");
    EXPECT_EQ(Preferences::getFloat("name", 2.5f), 2.5f);
    EXPECT_TRUE(Preferences::hasKey("name"));
    // Called through an object, as code written against an instance would.
    Preferences prefs;
    EXPECT_EQ(prefs.getInt("count"), 3);
}

TEST_F(PreferencesTest, AFileWrittenByAnotherProgramIsRead) {
    fs::create_directories(folder_);
    writeFile(file(), R"({"UID":"483920","volume":0.75,"n":-4})");
    // SetUp pointed the store at this folder before the file existed, so the new contents need an
    // explicit reload.
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("UID"), "483920");
    EXPECT_EQ(Preferences::getFloat("volume"), 0.75f);
    EXPECT_EQ(Preferences::getInt("n"), -4);
}

TEST_F(PreferencesTest, ACorruptFileIsLoggedKeptAsideAndTreatedAsEmpty) {
    // Three kinds of damage: an object cut off in the middle, valid JSON whose root is an array
    // instead of an object, and bytes that are not JSON.
    const char* contents[] = {"{\"UID\":\"12", "[1,2,3]", "\x01\x02garbage"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        fs::create_directories(folder_);
        writeFile(file(), content);
        LogCapture log;
        Preferences::reload();
        EXPECT_TRUE(log.contains("corrupt"));
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().front().first, LogLevel::Error);
        EXPECT_FALSE(Preferences::hasKey("UID"));
        // The rounds share one folder, so from the second round on the copy set aside must replace
        // the one from the round before.
        EXPECT_EQ(readFile(folder_ / "prefs.json.corrupt"), content);

        // After the damage the store must still work: a new value is written and read back from a
        // good prefs.json.
        Preferences::setString("UID", "7");
        Preferences::reload();
        EXPECT_EQ(Preferences::getString("UID"), "7");
    }
}

TEST_F(PreferencesTest, AFailedWriteKeepsTheOldFileAndIsRetried) {
    Preferences::setString("a", "old");
    const std::string before = readFile(file());
    EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));

    // A directory where the temporary file goes makes every write fail.
    fs::create_directories(folder_ / "prefs.json.tmp");
    {
        LogCapture log;
        Preferences::setString("a", "new");
        EXPECT_TRUE(log.contains("cannot write"));
        EXPECT_EQ(readFile(file()), before);            // the old file is whole
        EXPECT_EQ(Preferences::getString("a"), "new");  // the value is not lost
        EXPECT_FALSE(Preferences::save());
    }

    // The directory is empty, so a plain remove is enough. With the path free again, save alone
    // must write the value still held in memory, and the reload proves it reached the file.
    fs::remove(folder_ / "prefs.json.tmp");
    EXPECT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("a"), "new");
    EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));
}

TEST_F(PreferencesTest, UnsavedChangesAreWrittenBeforeSwitchingFolders) {
    Preferences::setString("k", "1");
    fs::create_directories(folder_ / "prefs.json.tmp");
    Preferences::setString("k", "2");  // fails, stays in memory
    fs::remove(folder_ / "prefs.json.tmp");
    // At this point the file still says "1" and only memory holds "2". Leaving the folder has to
    // write it out, or coming back would read the old value.
    Preferences::setDataFolder(folder_ / "elsewhere");
    Preferences::setDataFolder(folder_);
    EXPECT_EQ(Preferences::getString("k"), "2");
}
