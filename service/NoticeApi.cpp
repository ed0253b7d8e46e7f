// Notices (venue information for everybody, feedback replies for one user), the manual and feedback.
#include "service/ApiCall.h"
#include "service/ApiError.h"
#include "service/TimeText.h"

namespace service {

namespace {

// Answers the notice, manual and feedback routes from the database. The two notice queries share
// this column list and the visibility condition, so both must bind ?1 to the calling user's id,
// and noticeItem reads the columns by position. Reading a notice first looks it up under the same
// visibility rule and only then hands a read mark to the activity writer, so a notice the caller
// cannot see is not marked. Feedback is inserted within the request itself, because the answer is
// the id of the new row.
constexpr const char* kNoticeColumns =
    "n.id, n.message, n.app_user, n.release_ms, n.notice_type, "
    "EXISTS(SELECT 1 FROM notice_reads r WHERE r.user_id = ?1 AND r.notice_id = n.id)";

// A notice is visible to everybody when addressed to no one (0), otherwise to its user only.
constexpr const char* kVisible = "(n.app_user = 0 OR (?1 != 0 AND n.app_user = ?1))";

Json noticeItem(const Statement& row) {
    Json item = Json::object();
    item["noticeId"] = row.getInt(0);
    item["readStatus"] = row.getInt(5) != 0 ? "READ" : "UNREAD";
    item["message"] = row.getText(1);
    item["appUser"] = row.getInt(2);
    item["releaseTime"] = formatTime(row.getInt(3));
    item["noticeType"] = row.getText(4);
    return item;
}

Json noticeList(ApiCall& call) {
    PageRequest page = readPage(call.body, 10, 10000);
    // Oldest first: the app lists the reply from its end, so the newest notice comes out on top.
    auto stmt = call.db.prepare(std::string("SELECT ") + kNoticeColumns + " FROM notices n WHERE " +
                                kVisible + " ORDER BY n.release_ms, n.id LIMIT ?2 OFFSET ?3");
    // A guest has user id 0, for which markRead stores nothing, so a guest's notices come out as
    // UNREAD. The sort on id after release_ms gives notices of the same moment a fixed order,
    // which keeps paging with OFFSET from repeating or skipping them.
    stmt.bind(1, call.userId).bind(2, page.pageSize).bind(3, page.offset());
    Json content = Json::array();
    while (stmt.step()) {
        content.push_back(noticeItem(stmt));
    }
    Json data = Json::object();
    data["content"] = std::move(content);
    return data;
}

void markRead(ApiCall& call, int64_t noticeId) {
    if (call.userId != 0) {
        // The job holds copies of the two ids rather than a reference to call, so it does not
        // depend on the request still existing.
        call.shared.activity->write(call.userId, [user = call.userId, noticeId](Db& db) {
            // The key of notice_reads is the pair of user and notice, so reading the same notice
            // again is ignored instead of failing.
            db.prepare("INSERT OR IGNORE INTO notice_reads(user_id, notice_id) VALUES(?1, ?2)")
                .bind(1, user)
                .bind(2, noticeId)
                .run();
        });
    }
}

Json findNotice(ApiCall& call, int64_t noticeId, const std::string& type) {
    auto stmt =
        call.db.prepare(std::string("SELECT ") + kNoticeColumns + " FROM notices n WHERE n.id = ?2 AND " +
                        kVisible + " AND (?3 = '' OR n.notice_type = ?3)");
    stmt.bind(1, call.userId).bind(2, noticeId).bind(3, type);
    // An unknown id, another user's notice and a type that does not match all give the same 404.
    // An empty type matches every type.
    if (!stmt.step()) {
        throw ApiError(404, "no notice " + std::to_string(noticeId));
    }
    return noticeItem(stmt);
}

Json noticeInfo(ApiCall& call) {
    int64_t noticeId = call.body.integer("noticeId");
    Json item = findNotice(call, noticeId, call.body.text("noticeType"));
    markRead(call, noticeId);
    // The item was fetched before the mark was written, so a first reading would still say UNREAD
    // without this correction.
    if (call.userId != 0) {
        item["readStatus"] = "READ";
    }
    return item;
}

Json readNotice(ApiCall& call) {
    int64_t noticeId = call.body.integer("noticeId");
    // Called only for its 404; the item itself is dropped.
    findNotice(call, noticeId, "");
    markRead(call, noticeId);
    return nullptr;
}

Json manualItem(const Statement& row) {
    Json item = Json::object();
    item["id"] = row.getInt(0);
    item["title"] = row.getText(1);
    item["content"] = row.getText(2);
    return item;
}

Json manualList(ApiCall& call) {
    // The manual is short and the app asks for a page of one: every entry comes back.
    auto stmt = call.db.prepare("SELECT id, title, content FROM manual ORDER BY id");
    Json content = Json::array();
    while (stmt.step()) {
        content.push_back(manualItem(stmt));
    }
    Json data = Json::object();
    data["content"] = std::move(content);
    return data;
}

Json manualInfo(ApiCall& call) {
    int64_t id = call.body.integer("manualId");
    auto stmt = call.db.prepare("SELECT id, title, content FROM manual WHERE id = ?1");
    stmt.bind(1, id);
    if (!stmt.step()) {
        throw ApiError(404, "no manual entry " + std::to_string(id));
    }
    return manualItem(stmt);
}

Json feedback(ApiCall& call) {
    int64_t appUser = call.body.integer("appUser");
    // A missing appUser reads as 0 and is accepted. For caller 7, the values 0 and 7 pass and 8
    // gives 403; the row is stored under call.userId in either case.
    if (appUser != 0 && appUser != call.userId) {
        throw ApiError(403, "feedback can only be sent for the calling user");
    }
    std::string message = call.body.text("message");
    if (utf8Length(message) > 2000) {
        throw ApiError(400, "message is longer than 2000 characters");
    }
    // Both objects live until the return value has been computed, so the insert and the reading of
    // its row id fall within their scope. They are released in reverse order.
    WriteSlot slot(call);
    DurableWrites durable(call.db);
    call.db.prepare("INSERT INTO feedback(app_user, message, img_path, at_ms) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, call.userId)
        .bind(2, message)
        .bind(3, call.body.text("imgPath"))
        .bind(4, call.nowMs)
        .run();
    return call.db.lastInsertId();
}

}  // namespace

// The two routes marked ActivityRead::Own return the read status, which comes from the caller's
// rows in the activity table notice_reads.
std::vector<ApiRoute> noticeRoutes() {
    return {
        {"/app/notice/list", Access::Guest, noticeList, ActivityRead::Own},
        {"/app/notice/info", Access::Guest, noticeInfo, ActivityRead::Own},
        {"/app/notice/readNotice", Access::Guest, readNotice},
        {"/app/manual/list", Access::Guest, manualList},
        {"/app/manual/info", Access::Guest, manualInfo},
        {"/app/suggest", Access::Member, feedback},
    };
}

}  // namespace service
