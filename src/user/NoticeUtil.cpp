/*
 * Fetches the notice list and keeps the last good answer in a static list that getJsons hands out.
 * The reset registered here empties that list, so it does not outlive the run.
 */
#include "user/NoticeUtil.h"

#include "engine/RunState.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "user/ReplyDecode.h"

namespace {

// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool kForgetsWithTheRun = engine::addRunStateReset(&NoticeUtil::reset);

}  // namespace

void NoticeUtil::GetMsg(engine::Component* host, const NoticeReq& request, Callback callback) {
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlNotice(), request,
                          [callback = std::move(callback)](HttpRequest::ResponseEnum outcome,
                                                           const std::string& text) {
                              std::optional<MessageRes> reply;
                              if (outcome == HttpRequest::ResponseEnum::Success)
                                  reply = decodeReply<MessageRes>(text, "notice list");
                              // reply is empty after a failed request and after undecodable text
                              // alike, so one test covers both.
                              if (reply && reply->code == 200) {
                                  messages = reply->data.content;
                                  // Callers receive the kept list itself, by reference: the next
                                  // good reply or a reset changes it, so anything needed later
                                  // must be copied.
                                  if (callback)
                                      callback(true, messages);
                                  return;
                              }
                              if (callback)
                                  callback(false, {});
                          });
}
