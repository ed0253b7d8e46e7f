#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/Database.h"

namespace service {

// One stored feedback message, as the administration lists it.
struct FeedbackEntry {
    int64_t id = 0;
    int64_t appUser = 0;
    std::string message;
    std::string time;
    int64_t replyNotice = 0;  // 0 while unanswered
};

// Adds a venue notice ("MESSAGE") that every user sees; returns its notice id.
int64_t addNotice(Db& db, const std::string& message, int64_t nowMs);

// Answers a feedback message with a "SUGGEST" notice addressed to its sender; returns the notice id.
// Throws std::runtime_error when there is no such feedback or the text is empty.
int64_t replyToFeedback(Db& db, int64_t feedbackId, const std::string& message, int64_t nowMs);

std::vector<FeedbackEntry> listFeedback(Db& db, bool unansweredOnly);

// A text sent by a user made safe to print on a terminal: control characters (line breaks, escape
// sequences) are shown as \n, \t or \xNN, and a backslash as \\.
std::string printableText(const std::string& text);

}  // namespace service
