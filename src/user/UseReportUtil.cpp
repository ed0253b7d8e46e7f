#include "user/UseReportUtil.h"

#include "engine/RunState.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"
#include "user/ReplyDecode.h"

namespace {

using Outcome = HttpRequest::ResponseEnum;

const bool kForgetsWithTheRun = engine::addRunStateReset(&UseReportUtil::reset);

}  // namespace

void UseReportUtil::GetUseReport(engine::Component* host, std::function<void()> done) {
    NoticeReq page;
    page.pageNum = 1;
    page.pageSize = 10;
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlUseReport(), page,
                          [done = std::move(done)](Outcome outcome, const std::string& text) {
                              if (outcome != Outcome::Success)
                                  return;
                              auto reply = decodeReply<UseReportResp>(text, "daily use");
                              if (!reply)
                                  return;
                              useReportJson = reply->data;
                              if (done)
                                  done();
                          });
}

void UseReportUtil::GetReport(engine::Component* host, std::function<void()> done) {
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlReport(), "",
                          [done = std::move(done)](Outcome outcome, const std::string& text) {
                              if (outcome != Outcome::Success)
                                  return;
                              auto reply = decodeReply<RetrieveResp>(text, "book search report");
                              if (!reply)
                                  return;
                              retrieveJson = reply->data;
                              if (done)
                                  done();
                          });
}

void UseReportUtil::GetSearchReport(engine::Component* host, std::function<void()> done) {
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlSearchHistory(), "",
                          [done = std::move(done)](Outcome outcome, const std::string& text) {
                              platform::Log::info("search result:" + text);
                              if (outcome != Outcome::Success)
                                  return;
                              auto reply = decodeReply<SearchHistoryResp>(text, "place search report");
                              if (!reply)
                                  return;
                              searchHisJson = reply->data;
                              if (done)
                                  done();
                          });
}

void UseReportUtil::reset() {
    useReportJson.reset();
    retrieveJson = {};
    searchHisJson = {};
}
