#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "net/ResponseJson.h"
#include "platform/JsonRecord.h"

// The open-app record, keys in this order.
struct InitJson {
    std::string userName;
    std::string openId;
    std::string rdId;
    std::string appUserUid;
    std::string headImg;
    std::string city;
    std::string province;
    std::string country;
    std::string position;
    SG_JSON_FIELDS(InitJson, userName, openId, rdId, appUserUid, headImg, city, province, country, position)
};

// The open-app reply: the user's numeric id on the service.
struct InitRespone : ResponseJson {
    int64_t data = 0;
    SG_JSON_FIELDS(InitRespone, code, msg, data)
};

// Starts the app: prepares the screen manager, asks for the camera permission, opens the home
// screen, reports the opening to the service (whose reply gives the user id), starts positioning,
// and reports each loss of focus.
class MainUIView : public engine::Component {
public:
    static constexpr const char* kGuestName = "游客001";
    static constexpr const char* kLoginFailed = "登录失败";

    // Six random digits, each 0 to 8, new on every read.
    static std::string uiduid();
    // The app user id of this device: the preference "UID", else uiduid().
    static std::string deviceUid();
    // Takes the open-app reply (outcome and body as the POST client hands them).
    void onOpenApp(bool success, const std::string& body);

    // Runs once the open-app reply has given the user id (the home screen's history refresh).
    static inline std::function<void()> userKnown;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;
};
