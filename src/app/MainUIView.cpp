/*
 * Runs the opening sequence and ties the user id to it. Awake prepares the screen manager that
 * Start needs for the home screen; Start then posts the open-app record, and the reply comes back
 * later through onOpenApp. That step stores the id in UserUtil::UID, and what depends on the new
 * id follows it.
 */
#include "app/MainUIView.h"

#include <random>

#include "engine/Scene.h"
#include "mapview/WebToApp.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "net/UserUtil.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "ui/UIManager.h"
#include "user/NoticeUtil.h"

namespace UI = orvane::tessalyframe::UI;

std::string MainUIView::uiduid() {
    // Seeded once and kept for the process, so later calls continue the same sequence.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 8);
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += static_cast<char>('0' + digit(random));
    return out;
}

std::string MainUIView::deviceUid() {
    if (platform::Preferences::hasKey("UID"))
        return platform::Preferences::getString("UID");
    return uiduid();
}

void MainUIView::Awake() {
    if (auto* manager = UI::UIManager::I())
        manager->Init();
    engine::Application& app = scene().application();
    if (!app.hasCameraPermission())
        app.requestCameraPermission();
}

void MainUIView::Start() {
    if (auto* manager = UI::UIManager::I())
        manager->CreateScreen("MainScreen", true);
    // Fields not set here are sent with their default, an empty string.
    InitJson record;
    record.userName = kGuestName;
    record.appUserUid = deviceUid();
    HttpRequest::PostJson(this, std::nullopt, UrlUtil::urlInit(), record,
                          [this](HttpRequest::ResponseEnum outcome, const std::string& body) {
                              onOpenApp(outcome == HttpRequest::ResponseEnum::Success, body);
                          });
    if (WebToApp* bridge = WebToApp::I())
        bridge->UpdateLocaltion();
}

void MainUIView::onOpenApp(bool success, const std::string& body) {
    if (!success) {
        platform::Log::error(kLoginFailed);
        return;
    }
    // A body that cannot be read throws before the id is assigned, so the old id stays.
    try {
        const InitRespone reply = platform::readJson<InitRespone>(body);
        // Any other code ends here: the id is kept and userKnown does not run.
        if (reply.code != 200)
            return;
        // Built before the id changes, so this request still carries the id held until now.
        NoticeReq allNotices;
        allNotices.pageNum = 1;
        allNotices.pageSize = 10000;
        NoticeUtil::GetMsg(this, allNotices, {});
        UserUtil::UID = reply.data;
        platform::Log::info("open app: user id " + std::to_string(reply.data));
        // Has to follow the assignment, as does userKnown, so that both work with the new id.
        UserUtil::RequestUserInfo(this);
        if (userKnown)
            userKnown();
    } catch (const std::exception& e) {
        platform::Log::info(std::string("e:") + e.what());
    }
}

void MainUIView::OnApplicationFocus(bool focused) {
    if (focused)
        return;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlUserQuit(), "");
}
