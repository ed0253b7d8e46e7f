// User operations: open and close the app, profile, position uploads and the daily use report.
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>

#include "service/ApiCall.h"
#include "service/ApiError.h"
#include "service/TimeText.h"

namespace service {

namespace {

// The lambda copies the id and time but holds kind as a bare pointer, so kind must outlive it;
// both callers pass string literals.
void recordEvent(ApiCall& call, const char* kind) {
    call.shared.activity->write(call.userId, [user = call.userId, kind, at = call.nowMs](Db& db) {
        db.prepare("INSERT INTO app_events(user_id, kind, at_ms) VALUES(?1, ?2, ?3)")
            .bind(1, user)
            .bind(2, kind)
            .bind(3, at)
            .run();
    });
}

// The user id of a device, a new one for a device never seen: written durably before it is answered.
int64_t userOfDevice(ApiCall& call, const std::string& uid) {
    WriteSlot slot(call);
    DurableWrites durable(call.db);
    // The lookup and the insert share this transaction, so the decision that a device is new and
    // the row that records it belong together.
    Transaction transaction(call.db);
    auto find = call.db.prepare("SELECT id FROM users WHERE app_user_uid = ?1");
    find.bind(1, uid);
    if (find.step()) {
        // A known device keeps its stored profile; the names and places in the request are used
        // only when the row is first made. Nothing has been written, so there is nothing to
        // commit.
        return find.getInt(0);
    }
    auto insert = call.db.prepare(
        "INSERT INTO users(id, app_user_uid, user_name, open_id, rd_id, head_img, city, province, "
        "country, "
        "user_source, created_ms) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,'APP',?10) "
        "ON CONFLICT(id) DO NOTHING");
    // Random ids cannot be guessed by counting; a collision (practically never) draws again.
    int64_t id = 0;
    while (id == 0) {
        int64_t candidate = call.shared.randomId();
        insert.bind(1, candidate)
            .bind(2, uid)
            .bind(3, call.body.text("userName"))
            .bind(4, call.body.text("openId"))
            .bind(5, call.body.text("rdId"))
            .bind(6, call.body.text("headImg"))
            .bind(7, call.body.text("city"))
            .bind(8, call.body.text("province"))
            .bind(9, call.body.text("country"))
            .bind(10, call.nowMs)
            .run();
        // A taken id makes the insert do nothing and changes() return 0, so id stays 0 and the
        // loop draws another candidate.
        if (call.db.changes() == 1) {
            id = candidate;
        }
    }
    transaction.commit();
    return id;
}

Json openApp(ApiCall& call) {
    std::string uid = call.body.text("appUserUid");
    if (uid.empty()) {
        throw ApiError(400, "appUserUid is required");
    }
    if (uid.size() > 128) {
        throw ApiError(400, "appUserUid is longer than 128 characters");
    }
    // Must come before recordEvent, which files the opening under call.userId.
    call.userId = userOfDevice(call, uid);
    recordEvent(call, "open");
    return call.userId;
}

Json closeApp(ApiCall& call) {
    // Zero means no user is known, and the closing is then answered without being recorded.
    if (call.userId != 0) {
        recordEvent(call, "close");
    }
    return nullptr;
}

Json userInfo(ApiCall& call) {
    auto stmt = call.db.prepare(
        "SELECT id, user_name, open_id, rd_id, app_user_uid, head_img, sex, city, province, country, "
        "user_source, (SELECT max(at_ms) FROM app_events e WHERE e.user_id = users.id AND e.kind = 'open') "
        "FROM users WHERE id = ?1");
    stmt.bind(1, call.userId);
    if (!stmt.step()) {
        throw ApiError(401, "unknown user");
    }
    Json user = Json::object();
    user["id"] = stmt.getInt(0);
    const char* keys[] = {"userName", "openId", "rdId",     "appUserUid", "headImg",
                          "sex",      "city",   "province", "country",    "userSource"};
    // Keys pair with columns by position: keys[0] takes column 1, since column 0 is the numeric
    // id. A change to the SELECT list needs the same change here, and moves lastOpen from column
    // 11.
    for (int i = 0; i < 10; ++i) {
        user[keys[i]] = stmt.getText(i + 1);
    }
    // max() over no rows is null, so a user with no recorded opening gets an empty string.
    user["lastOpen"] = stmt.isNull(11) ? "" : formatTime(stmt.getInt(11));
    return user;
}

Json userPosition(ApiCall& call) {
    static const std::regex kPosition(R"(^(-?[0-9]+(?:\.[0-9]+)?),(-?[0-9]+(?:\.[0-9]+)?)$)");
    std::string position = call.body.text("position");
    std::smatch match;
    // The length is tested first, so the regex never runs on long input. "12.5,-3" passes, while
    // "1.,2" and "1, 2" do not.
    if (position.size() > 64 || !std::regex_match(position, match, kPosition)) {
        throw ApiError(400, "position must be two decimal numbers joined by a comma");
    }
    // The coordinates are copied out of the match and bound as text, so they are not rounded
    // through a floating-point number.
    call.shared.activity->write(call.userId, [user = call.userId, x = match[1].str(), y = match[2].str(),
                                               floor = call.body.integer("floor"), at = call.nowMs](Db& db) {
        db.prepare("INSERT INTO positions(user_id, x, y, floor, at_ms) VALUES(?1, ?2, ?3, ?4, ?5)")
            .bind(1, user)
            .bind(2, x)
            .bind(3, y)
            .bind(4, floor)
            .bind(5, at)
            .run();
    });
    return nullptr;
}

// One day of use: the first opening, the last closing and the time between each opening and
// the closing that follows it.
struct DayUse {
    // -1 stands for no such event on that day, and useInfo turns it into an empty string.
    int64_t firstOpen = -1;
    int64_t lastClose = -1;
    int64_t usedMs = 0;
};

std::string hoursText(int64_t ms) {
    char text[32];
    // 360000 ms is a tenth of an hour: 5400000 ms gives 15 tenths and "1.5". Rounding the tenths
    // first takes halves upward, so 900000 ms (2.5 tenths) prints "0.3".
    std::snprintf(text, sizeof text, "%.1f", std::round(static_cast<double>(ms) / 360000.0) / 10.0);
    return text;
}

// Replays the user's events in time order into one DayUse per local day, then cuts the page from
// the days. The whole history is read first because pages count days, not events.
Json useInfo(ApiCall& call) {
    PageRequest page = readPage(call.body, 10, 1000);
    // Day names are year first, so the descending text order puts the newest day on top.
    std::map<std::string, DayUse, std::greater<>> days;
    // Id 0 matches nothing, so a caller without a user gets an empty list. The event id settles
    // the order within one millisecond.
    auto stmt = call.db.prepare(
        "SELECT kind, at_ms FROM app_events WHERE user_id = ?1 AND user_id != 0 ORDER BY at_ms, id");
    stmt.bind(1, call.userId);
    int64_t openAt = -1;
    while (stmt.step()) {
        std::string kind = stmt.getText(0);
        int64_t at = stmt.getInt(1);
        DayUse& day = days[formatDay(at)];
        if (kind == "open") {
            if (day.firstOpen < 0) {
                day.firstOpen = at;
            }
            // A second opening without a closing between replaces the first, whose time is then
            // not counted.
            openAt = at;
        } else {
            day.lastClose = at;
            if (openAt >= 0) {
                // The time goes to the day of the opening: open at 23:50 and close at 00:10 adds
                // 20 minutes to the earlier day, while lastClose is set on the later one.
                days[formatDay(openAt)].usedMs += at - openAt;
                // Clearing this keeps a second closing in a row from counting the same opening
                // twice.
                openAt = -1;
            }
        }
    }
    Json content = Json::array();
    int64_t index = 0;
    for (const auto& [name, day] : days) {
        if (index++ < page.offset()) {
            continue;
        }
        if (static_cast<int64_t>(content.size()) >= page.pageSize) {
            break;
        }
        Json item = Json::object();
        item["operate_day"] = name;
        item["max_time"] = day.lastClose < 0 ? "" : formatClock(day.lastClose);
        item["stay_time"] = hoursText(day.usedMs);
        item["min_time"] = day.firstOpen < 0 ? "" : formatClock(day.firstOpen);
        content.push_back(std::move(item));
    }
    Json data = Json::object();
    data["content"] = std::move(content);
    return data;
}

}  // namespace

// The two routes marked ActivityRead::Own are those whose handlers read app_events.
std::vector<ApiRoute> userRoutes() {
    return {
        {"/app/user/openApp", Access::Guest, openApp},
        {"/app/user/closeApp", Access::Guest, closeApp},
        {"/app/user/userInfo", Access::Member, userInfo, ActivityRead::Own},
        {"/app/user/userPosition", Access::Guest, userPosition},
        {"/app/user/tj/useInfo", Access::Guest, useInfo, ActivityRead::Own},
    };
}

}  // namespace service
