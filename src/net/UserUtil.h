#pragma once

#include <cstdint>

#include "net/UserJson.h"

namespace engine {
class Component;
}

// Who the app's user is for this run: the service's numeric id (sent in every request header)
// and the profile record shown on the personal screen.
class UserUtil {
public:
    // The service's user id; 0 until the open-app reply sets it.
    static inline int64_t UID = 0;
    // The profile; a guest record until a profile reply replaces it.
    static UserJson user;

    // The guest record shown before any profile has been fetched.
    static UserJson defaultUser();

    // Asks the service for the profile on the given host component; a successful reply replaces `user`
    // whatever its `code` says.
    static void RequestUserInfo(engine::Component* host);

    // Back to the start-of-run state (UID 0, guest record).
    static void reset();
};
