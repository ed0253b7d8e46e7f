#pragma once

#include <cstdint>
#include <string>

#include "net/ResponseJson.h"
#include "platform/JsonRecord.h"

// The current user's profile as the service sends it; the app shows only `userName`.
struct UserJson {
    int64_t id = 0;
    std::string userName;
    std::string openId;
    std::string rdId;
    std::string appUserUid;
    std::string headImg;
    std::string sex;
    std::string city;
    std::string province;
    std::string country;
    std::string userSource;
    std::string lastOpen;
    SG_JSON_FIELDS(UserJson, id, userName, openId, rdId, appUserUid, headImg, sex, city, province, country,
                   userSource, lastOpen)
};

// Reply of "/app/user/userInfo".
struct UserResp : ResponseJson {
    UserJson data;
    SG_JSON_FIELDS(UserResp, code, msg, data)
};
