/*
 * Keeps one shared profile record for the app's user. It starts as the guest, a successful reply
 * replaces it whole, and the reset puts the guest back along with a UID of 0.
 */
#include "net/UserUtil.h"

#include "engine/RunState.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"

UserJson UserUtil::user = UserUtil::defaultUser();

UserJson UserUtil::defaultUser() {
    UserJson guest;
    guest.id = 1;
    guest.userName = "游客001";
    guest.appUserUid = "101";
    return guest;
}

void UserUtil::RequestUserInfo(engine::Component* host) {
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlUserInfo(), "",
                          [](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              // A failed request leaves the record as it was, guest or fetched.
                              if (outcome != HttpRequest::ResponseEnum::Success) {
                                  return;
                              }
                              // The profile is taken whatever `code` says; a reply without `data`
                              // gives a record of empty fields.
                              user = platform::readJson<UserResp>(text).data;
                              platform::Log::info("user info:" + user.userName);
                          });
}

namespace {
// Initialising this constant registers the reset during static initialisation, so it needs no
// explicit call.
const bool kForgetsWithTheRun = engine::addRunStateReset(&UserUtil::reset);
}  // namespace

void UserUtil::reset() {
    UID = 0;
    user = defaultUser();
}
