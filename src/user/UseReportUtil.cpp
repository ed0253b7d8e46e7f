/*
 * Fetches three usage summaries and keeps the latest of each in static fields that callers read
 * directly. The getters differ only in URL, body and the small `keep` function they pass to one
 * shared helper. Data is stored before `done` runs, so a callback can read the new summary
 * straight away.
 */
#include "user/UseReportUtil.h"

#include "engine/RunState.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"
#include "user/ReplyDecode.h"

namespace {

using Outcome = HttpRequest::ResponseEnum;

// Registers `reset` as a side effect of initialising this constant, so it needs no explicit call
// at startup.
const bool kForgetsWithTheRun = engine::addRunStateReset(&UseReportUtil::reset);

// Posts `body` to `url` on `host`; a Success that decodes as `Reply` hands its data to `keep`, then
// `done` runs. `logPrefix`, when given, logs the reply text whatever the outcome.
template <class Reply, class Keep>
void fetch(engine::Component* host, const std::string& url, const std::string& body, const char* what, Keep keep,
           std::function<void()> done, const char* logPrefix = nullptr) {
    // The reply can arrive after `fetch` has returned, so the lambda captures by value. `what` and
    // `logPrefix` are copied only as pointers and must outlive the request, as string literals do.
    HttpRequest::PostJson(host, HttpRequest::header(), url, body,
                          [=, done = std::move(done)](Outcome outcome, const std::string& text) {
                              if (logPrefix != nullptr)
                                  platform::Log::info(logPrefix + text);
                              if (outcome != Outcome::Success)
                                  return;
                              auto reply = decodeReply<Reply>(text, what);
                              if (!reply)
                                  return;
                              keep(reply->data);
                              if (done)
                                  done();
                          });
}

}  // namespace

void UseReportUtil::GetUseReport(engine::Component* host, std::function<void()> done) {
    NoticeReq page;
    page.pageNum = 1;
    page.pageSize = 10;
    fetch<UseReportResp>(host, UrlUtil::urlUseReport(), platform::writeJson(page), "daily use",
                         [](const UseReportContent& data) { useReportJson = data; }, std::move(done));
}

void UseReportUtil::GetReport(engine::Component* host, std::function<void()> done) {
    fetch<RetrieveResp>(host, UrlUtil::urlReport(), "", "book search report",
                        [](const RetrieveJson& data) { retrieveJson = data; }, std::move(done));
}

void UseReportUtil::GetSearchReport(engine::Component* host, std::function<void()> done) {
    fetch<SearchHistoryResp>(host, UrlUtil::urlSearchHistory(), "", "place search report",
                             [](const SearchHistoryJson& data) { searchHisJson = data; }, std::move(done),
                             "search result:");
}

void UseReportUtil::reset() {
    // Goes back to no value, not to an empty report: ShowDays requests the days only while this
    // optional is empty.
    useReportJson.reset();
    retrieveJson = {};
    searchHisJson = {};
}
