#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/ResponseJson.h"
#include "platform/JsonRecord.h"

// Wire records of the user centre: notices, feedback, the manual and the usage report.

// A page request (first page 1); the notices, the manual and the daily use ask with it.
struct NoticeReq {
    int32_t pageNum = 1;
    int32_t pageSize = 10;
    SG_JSON_FIELDS(NoticeReq, pageNum, pageSize)
};

// One notice: venue information ("MESSAGE") or a reply to the user's feedback ("SUGGEST").
struct MessageItem {
    int32_t noticeId = 0;
    std::string readStatus;
    std::string message;
    int64_t appUser = 0;
    std::string releaseTime;
    std::string noticeType;
    SG_JSON_FIELDS(MessageItem, noticeId, readStatus, message, appUser, releaseTime, noticeType)
};

struct MessageContent {
    std::vector<MessageItem> content;
    SG_JSON_FIELDS(MessageContent, content)
};

struct MessageRes : ResponseJson {
    MessageContent data;
    SG_JSON_FIELDS(MessageRes, code, msg, data)
};

// Request of one notice's full text.
struct NoticeMore {
    int32_t noticeId = 0;
    std::string noticeType;
    SG_JSON_FIELDS(NoticeMore, noticeId, noticeType)
};

struct NoticeMoreResp : ResponseJson {
    MessageItem data;
    SG_JSON_FIELDS(NoticeMoreResp, code, msg, data)
};

// A suggestion; `imgPath` names the photos uploaded for it (comma-separated), empty without photos.
struct FeedbackJson {
    int64_t appUser = 0;
    std::string message;
    std::string imgPath;
    SG_JSON_FIELDS(FeedbackJson, appUser, message, imgPath)
};

// One manual entry: a question and its answer.
struct ManualItemJs {
    int64_t id = 0;
    std::string title;
    std::string content;
    SG_JSON_FIELDS(ManualItemJs, id, title, content)
};

struct ManualJson {
    std::vector<ManualItemJs> content;
    SG_JSON_FIELDS(ManualJson, content)
};

struct ManualResp : ResponseJson {
    ManualJson data;
    SG_JSON_FIELDS(ManualResp, code, msg, data)
};

struct ManualMoreReq {
    int64_t manualId = 0;
    SG_JSON_FIELDS(ManualMoreReq, manualId)
};

struct ManualMoreResp : ResponseJson {
    ManualItemJs data;
    SG_JSON_FIELDS(ManualMoreResp, code, msg, data)
};

// One day of use; `stay_time` is the hours of use as text.
struct UseReportJson {
    std::string operate_day;
    std::string max_time;
    std::string stay_time;
    std::string min_time;
    SG_JSON_FIELDS(UseReportJson, operate_day, max_time, stay_time, min_time)
};

struct UseReportContent {
    std::vector<UseReportJson> content;
    SG_JSON_FIELDS(UseReportContent, content)
};

struct UseReportResp : ResponseJson {
    UseReportContent data;
    SG_JSON_FIELDS(UseReportResp, code, msg, data)
};

// How the user's book searches went.
struct RetrieveJson {
    int32_t failureCount = 0;
    int32_t successCount = 0;
    int32_t totalCount = 0;
    int32_t navigationCount = 0;
    SG_JSON_FIELDS(RetrieveJson, failureCount, successCount, totalCount, navigationCount)
};

struct RetrieveResp : ResponseJson {
    RetrieveJson data;
    SG_JSON_FIELDS(RetrieveResp, code, msg, data)
};

// How the user's place searches went.
struct SearchHistoryJson {
    int32_t serviceCount = 0;
    int32_t featuresCount = 0;
    int32_t navigationCount = 0;
    SG_JSON_FIELDS(SearchHistoryJson, serviceCount, featuresCount, navigationCount)
};

struct SearchHistoryResp : ResponseJson {
    SearchHistoryJson data;
    SG_JSON_FIELDS(SearchHistoryResp, code, msg, data)
};
