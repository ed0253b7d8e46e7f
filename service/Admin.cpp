/*
 * Adds notices, answers and lists feedback, and escapes user text for display. Both kinds of
 * notice go through insertNotice(), which refuses an empty message before touching the database. A
 * reply also links the feedback row to its new notice, and listFeedback() uses that link to tell
 * answered messages from open ones.
 */
#include "service/Admin.h"

#include <cstdio>
#include <stdexcept>

#include "service/TimeText.h"

namespace service {

namespace {

int64_t insertNotice(Db& db, const char* type, const std::string& message, int64_t appUser, int64_t nowMs) {
    if (message.empty()) {
        throw std::runtime_error("a notice needs a message text");
    }
    db.prepare("INSERT INTO notices(notice_type, message, app_user, release_ms) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, type)
        .bind(2, message)
        .bind(3, appUser)
        .bind(4, nowMs)
        .run();
    return db.lastInsertId();
}

}  // namespace

int64_t addNotice(Db& db, const std::string& message, int64_t nowMs) {
    return insertNotice(db, "MESSAGE", message, 0, nowMs);
}

int64_t replyToFeedback(Db& db, int64_t feedbackId, const std::string& message, int64_t nowMs) {
    // The notice and the link to it belong together, so one transaction covers both. An unknown id
    // or an empty message throws before commit() is reached.
    Transaction transaction(db);
    auto find = db.prepare("SELECT app_user FROM feedback WHERE id = ?1");
    find.bind(1, feedbackId);
    if (!find.step()) {
        throw std::runtime_error("there is no feedback with id " + std::to_string(feedbackId));
    }
    int64_t user = find.getInt(0);
    int64_t notice = insertNotice(db, "SUGGEST", message, user, nowMs);
    db.prepare("UPDATE feedback SET reply_notice = ?2 WHERE id = ?1")
        .bind(1, feedbackId)
        .bind(2, notice)
        .run();
    transaction.commit();
    return notice;
}

std::vector<FeedbackEntry> listFeedback(Db& db, bool unansweredOnly) {
    auto stmt = db.prepare(
        "SELECT id, app_user, message, at_ms, coalesce(reply_notice, 0) FROM feedback "
        "WHERE ?1 = 0 OR reply_notice IS NULL ORDER BY id");
    // With 0 the first half of the WHERE clause is true for every row, so all feedback is listed;
    // with 1 only rows without a reply notice pass.
    stmt.bind(1, unansweredOnly ? 1 : 0);
    std::vector<FeedbackEntry> entries;
    while (stmt.step()) {
        entries.push_back(
            {stmt.getInt(0), stmt.getInt(1), stmt.getText(2), formatTime(stmt.getInt(3)), stmt.getInt(4)});
    }
    return entries;
}

std::string printableText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F (C2 80 to C2 9F) are control characters to a terminal as well.
        bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7F || c1) {
            char code[8];
            // For a two-byte control character, ++i steps to the second byte, so the pair gives
            // one code: C2 9B is shown as \x9b. The lead byte is not printed. Each code takes four
            // characters and a terminating zero, which fits the buffer.
            std::snprintf(code, sizeof code, "\\x%02x", c1 ? static_cast<unsigned char>(text[++i]) : c);
            shown += code;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

}  // namespace service
