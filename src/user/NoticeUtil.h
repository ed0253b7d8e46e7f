#pragma once

#include <functional>
#include <vector>

#include "user/UserCentreJson.h"

namespace engine {
class Component;
}

// The notices of the run: the last list the service sent successfully.
class NoticeUtil {
public:
    enum class NoticeEnum { SUGGEST = 0, MESSAGE = 1 };

    using Callback = std::function<void(bool success, const std::vector<MessageItem>& list)>;

    // Posts `request` to the notice list on `host`. A Success with `code` 200 replaces the kept list
    // and calls back (true, list); anything else keeps it and calls back (false, empty list).
    static void GetMsg(engine::Component* host, const NoticeReq& request, Callback callback);

    static const std::vector<MessageItem>& getJsons() { return messages; }

    static void reset() { messages.clear(); }

private:
    static inline std::vector<MessageItem> messages;
};
