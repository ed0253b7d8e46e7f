#pragma once

#include <functional>
#include <optional>

#include "user/UserCentreJson.h"

namespace engine {
class Component;
}

// The usage report's three summaries kept for the run: daily use, book searches, place searches.
// Each is replaced only by a successful reply (whatever its `code` says).
class UseReportUtil {
public:
    // None until the first successful daily-use reply.
    static inline std::optional<UseReportContent> useReportJson;
    static inline RetrieveJson retrieveJson;
    static inline SearchHistoryJson searchHisJson;

    // Each posts its request on `host`; on Success it keeps the reply's data and calls `done`
    // (which may be empty). Other outcomes keep the summary and skip `done`.
    static void GetUseReport(engine::Component* host, std::function<void()> done);
    static void GetReport(engine::Component* host, std::function<void()> done);
    // Also logs "search result:" with the reply text, whatever the outcome.
    static void GetSearchReport(engine::Component* host, std::function<void()> done);

    static void reset();
};
