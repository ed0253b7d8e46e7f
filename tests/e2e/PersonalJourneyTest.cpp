// The personal tab as a visitor uses it: the shelfguide executable headless against the reference
// service, one data folder (and so one visitor) across runs, photos picked from a folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "Frame.h"
#include "HttpTestServer.h"
#include "net/ServiceProcess.h"
#include "render/PictureCodec.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr const char* kDevice = "246810";

struct AppRun {
    int status = -1;
    std::string log;
};

// The colours of the pictures in the photo folder, in name order.
struct Colour {
    int r, g, b;
};
constexpr Colour kPhotos[] = {{230, 120, 40}, {40, 170, 90}, {150, 60, 200}};

bool near(Frame::Pixel p, Colour c) {
    return std::abs(p.r - c.r) < 12 && std::abs(p.g - c.g) < 12 && std::abs(p.b - c.b) < 12;
}

class PersonalJourney : public ::testing::Test {
protected:
    void SetUp() override {
        shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "PersonalJourney" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(shots);
        fs::create_directories(folder.path() / "app");
        std::ofstream(folder.path() / "app" / "prefs.json") << "{\"UID\": \"" << kDevice << "\"}\n";
        fs::create_directories(photos());
        const char* names[] = {"a.png", "b.png", "c.png"};
        for (size_t i = 0; i < 3; ++i) {
            const int w = 160 + 40 * static_cast<int>(i);
            const int h = 120;
            std::vector<uint8_t> rgba;
            for (int p = 0; p < w * h; ++p)
                rgba.insert(rgba.end(), {static_cast<uint8_t>(kPhotos[i].r), static_cast<uint8_t>(kPhotos[i].g),
                                         static_cast<uint8_t>(kPhotos[i].b), 255});
            std::ofstream(photos() / names[i], std::ios::binary) << render::encodePng(w, h, rgba.data());
        }
        service = std::make_unique<nettest::ServiceProcess>(SG_SERVICE_EXE, db());
    }

    fs::path db() const { return folder.path() / "service.db"; }
    fs::path photos() const { return folder.path() / "photos"; }

    // Runs one script; the service URL is the running service's unless given.
    AppRun run(const std::string& script, std::string url = {}) {
        if (url.empty())
            url = service->url();
        const fs::path err = folder.path() / "err.txt";
        const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + url + " --data " +
                                    (folder.path() / "app").string() + " --photos " + photos().string() +
                                    " --script " + SG_SOURCE_DIR + "/tests/e2e/scripts/" + script + " --shots " +
                                    shots.string() + " 2> " + err.string();
        const int rc = std::system(command.c_str());
        std::ifstream in(err);
        AppRun r;
        r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return r;
    }

    // The service's staff command; its output.
    std::string admin(const std::string& args) {
        const fs::path out = folder.path() / "admin.txt";
        const std::string command =
            std::string(SG_SERVICE_EXE) + " admin --db " + db().string() + " " + args + " > " + out.string() + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << args;
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Plain SQL on one of the service's files (the tests' stand-in for days of use).
    void sql(const fs::path& file, const std::string& statements) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &handle), SQLITE_OK);
        sqlite3_busy_timeout(handle, 5000);
        char* error = nullptr;
        const int rc = sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
    }

    Frame shot(const std::string& name) { return Frame::load((shots / (name + ".png")).string()); }

    testkit::TempFolder folder;
    fs::path shots;
    std::unique_ptr<nettest::ServiceProcess> service;
};

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(PersonalJourney, NameAndAvatarBeforeAndAfterTheProfileAndARestart) {
    AppRun guest = run("personal_guest.txt", "http://127.0.0.1:1");
    ASSERT_EQ(guest.status, 0) << guest.log;
    // The default avatar: the person icon on its soft circle, no photo colour.
    Frame before = shot("personal_guest");
    ASSERT_TRUE(before);
    EXPECT_EQ(before.count(58, 160, 178, 280, [](Frame::Pixel p) { return near(p, kPhotos[0]); }), 0);

    AppRun pick = run("personal_avatar.txt");
    ASSERT_EQ(pick.status, 0) << pick.log;
    Frame picked = shot("avatar_picked");
    ASSERT_TRUE(picked);
    // The avatar square (120 x 120 at 58..178, 160..280) is the first photo's colour.
    EXPECT_GT(picked.count(58, 160, 178, 280, [](Frame::Pixel p) { return near(p, kPhotos[0]); }), 13000);
    EXPECT_TRUE(fs::exists(folder.path() / "app" / "MineInfoView.jpg"));

    // The service knows the visitor's name now; after a restart the screen shows it and the avatar.
    sql(db(), std::string("UPDATE users SET user_name = '读者小林' WHERE app_user_uid = '") + kDevice + "'");
    AppRun again = run("personal_restart.txt");
    ASSERT_EQ(again.status, 0) << again.log;
    Frame restarted = shot("avatar_restart");
    ASSERT_TRUE(restarted);
    EXPECT_GT(restarted.count(58, 160, 178, 280, [](Frame::Pixel p) { return near(p, kPhotos[0]); }), 13000);
}

TEST_F(PersonalJourney, FeedbackTextPhotosLimitDoubleTapReplyAsNoticeAndAFailedSend) {
    AppRun text = run("feedback_text.txt");
    ASSERT_EQ(text.status, 0) << text.log;
    AppRun photos = run("feedback_photos.txt");
    ASSERT_EQ(photos.status, 0) << photos.log;
    AppRun limit = run("feedback_limit.txt");
    ASSERT_EQ(limit.status, 0) << limit.log;
    AppRun twice = run("feedback_double.txt");
    ASSERT_EQ(twice.status, 0) << twice.log;

    const std::string listed = admin("list-feedback");
    EXPECT_EQ(countLines(listed, "三楼自习区的灯太暗了"), 1) << listed;
    EXPECT_EQ(countLines(listed, "门口的地面很滑"), 1) << listed;
    EXPECT_EQ(countLines(listed, "借还机旁边需要一把椅子"), 1) << listed;
    EXPECT_EQ(countLines(listed, "\tphoto photo-"), 2) << listed;
    EXPECT_EQ(countLines(listed, "(png, "), 2) << listed;
    // The photos come back to staff as they were picked.
    const std::string written = admin("feedback-photos --id 2 --out " + (folder.path() / "staff").string());
    EXPECT_EQ(countLines(written, ".png"), 2) << written;

    // The library answers the first feedback and then publishes a venue notice.
    admin("reply-feedback --id 1 --message 感谢反馈，灯已更换");
    admin("add-notice --message 本周六闭馆一天");
    AppRun notices = run("notices.txt");
    ASSERT_EQ(notices.status, 0) << notices.log;

    // With the service stopped the send fails and keeps what was written.
    service.reset();
    AppRun failed = run("feedback_failed.txt", "http://127.0.0.1:1");
    ASSERT_EQ(failed.status, 0) << failed.log;
    Frame kept = shot("feedback_failed");
    ASSERT_TRUE(kept);
    // The photo tile still shows its photo.
    EXPECT_GT(kept.count(48, 700, 180, 840, [](Frame::Pixel p) { return near(p, kPhotos[0]) || near(p, kPhotos[1]) || near(p, kPhotos[2]); }), 8000);
}

TEST_F(PersonalJourney, ManualSettingsAboutAndTheUsageReportWithoutAndWithData) {
    AppRun manual = run("manual.txt");
    ASSERT_EQ(manual.status, 0) << manual.log;
    AppRun settings = run("settings_about.txt");
    ASSERT_EQ(settings.status, 0) << settings.log;

    // A visitor with no searches: zeros, and only today's (empty) use.
    fs::create_directories(shots);
    AppRun empty = run("report.txt");
    ASSERT_EQ(empty.status, 0) << empty.log;
    for (const char* name : {"report_daily", "report_books", "report_places"})
        fs::rename(shots / (std::string(name) + ".png"), shots / (std::string(name) + "_empty.png"));

    // Three earlier days of use, four book searches (one without hits), navigations and place searches.
    const fs::path activity = folder.path() / "service.activity.db";
    const int64_t day = 24LL * 3600 * 1000;
    const int64_t base = 1766620800000LL;  // 2025-12-25 00:00 UTC, days before the runs
    std::ostringstream s;
    s << "ATTACH '" << db().string() << "' AS main2;";
    const std::string u = "(SELECT id FROM main2.users WHERE app_user_uid = '" + std::string(kDevice) + "')";
    const double hours[] = {1.5, 3.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        const int64_t open = base + i * day + 9 * 3600 * 1000LL;
        s << "INSERT INTO app_events(user_id, kind, at_ms) VALUES(" << u << ", 'open', " << open << ");"
          << "INSERT INTO app_events(user_id, kind, at_ms) VALUES(" << u << ", 'close', "
          << open + static_cast<int64_t>(hours[i] * 3600 * 1000) << ");";
    }
    for (int hits : {3, 1, 0, 7})
        s << "INSERT INTO book_searches(user_id, search_way, search_word, hits, in_history, at_ms) VALUES(" << u
          << ", 'title', '数据结构', " << hits << ", 1, " << base << ");";
    for (const char* kind : {"BOOK", "BOOK", "LOCATION"})
        s << "INSERT INTO navigations(user_id, origin, destination, distance, consume_time, navigation_type, floor, "
             "at_ms) VALUES("
          << u << ", 'a', 'b', 10, 20, '" << kind << "', 1, " << base << ");";
    for (const char* kind : {"FEATURES_AREA", "FEATURES_AREA", "SERVICE_AREA"})
        s << "INSERT INTO place_searches(user_id, name, area_type, in_history, at_ms) VALUES(" << u << ", '阅览区', '"
          << kind << "', 1, " << base << ");";
    sql(activity, s.str());

    AppRun full = run("report.txt");
    ASSERT_EQ(full.status, 0) << full.log;
    Frame daily = shot("report_daily");
    ASSERT_TRUE(daily);
    // Bars in the primary blue stand in the chart card.
    EXPECT_GT(daily.count(24, 248, 726, 628, [](Frame::Pixel p) {
        return p.r > 30 && p.r < 80 && p.g > 100 && p.g < 145 && p.b > 210;
    }), 3000);
    Frame emptyDaily = shot("report_daily_empty");
    ASSERT_TRUE(emptyDaily);
    EXPECT_LT(emptyDaily.count(24, 300, 726, 560, [](Frame::Pixel p) {
        return p.r > 30 && p.r < 80 && p.g > 100 && p.g < 145 && p.b > 210;
    }), 2000);
}
