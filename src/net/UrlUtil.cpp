/*
 * Builds the full address of each service endpoint from one base URL and looks addresses up by
 * name. A base is checked and trimmed, then joined with each path of endpoints() into a table,
 * which setUrlHeader replaces as a whole. The named accessors go through url(), which reads the
 * table under the mutex. The first table comes from the build's default, and reset returns to it.
 */
#include "net/UrlUtil.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/RunState.h"
#include "platform/HttpUrl.h"
#include "platform/Log.h"

#ifndef SG_DEFAULT_SERVICE_URL
#error "SG_DEFAULT_SERVICE_URL must be defined by the build"
#endif

namespace {

// Exists for its initialiser, which registers reset with the engine's run state; nothing reads the
// value.
const bool kForgetsWithTheRun = engine::addRunStateReset(&UrlUtil::reset);

struct Table {
    std::string header;
    // The transparent comparison lets url() search with a string_view without building a string
    // first.
    std::map<std::string, std::string, std::less<>> urls;
};

// A local static, so the mutex is ready even when another file's static initialiser asks for an
// address.
std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

// Checked and normalised base URL: absolute http(s), no query, fragment or credentials, no trailing slash.
std::string checkedBase(std::string_view base) {
    std::string text(base);
    // Each path starts with "/", so a base ending in slashes would give a doubled one. Several are
    // removed, not just the last.
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    const auto parsed = platform::HttpUrl::parse(text);
    if (!parsed) {
        throw std::invalid_argument("service URL \"" + std::string(base) +
                                    "\" is not an absolute http:// or https:// URL without credentials");
    }
    // Paths are appended to the base as text: after "?k=1", "/app/notice/list" would become part
    // of the query instead of the path.
    if (parsed->hasQueryOrFragment) {
        throw std::invalid_argument("service URL \"" + std::string(base) +
                                    "\" must not have a query or fragment");
    }
    // Plain http is logged but accepted; a loopback address is not logged.
    if (parsed->scheme == "http" && !parsed->isLoopback()) {
        platform::Log::error("service URL " + text +
                             " uses plain http: requests and replies are not protected");
    }
    return text;
}

Table build(std::string base) {
    Table table;
    for (const auto& endpoint : UrlUtil::endpoints()) {
        table.urls.emplace(std::string(endpoint.name), base + std::string(endpoint.path));
    }
    // Moved last, because the loop above still needs the base for each entry.
    table.header = std::move(base);
    return table;
}

// Callers hold tableMutex() while they use the reference, since setUrlHeader may replace the
// contents. If the default URL is refused, the exception leaves the table unbuilt and the next
// call tries again.
Table& table() {
    static Table current = build(checkedBase(SG_DEFAULT_SERVICE_URL));
    return current;
}

}  // namespace

// Each name must equal that of its accessor below, as the lookup is by that text. Names and paths
// are otherwise independent: urlBookInfoV3 leads to a path ending in "v2". The trailing slash of
// urlBookInfo is kept, as only the base is trimmed.
const std::vector<UrlUtil::Endpoint>& UrlUtil::endpoints() {
    static const std::vector<Endpoint> list = {
        {"urlInit", "/app/user/openApp"},
        {"urlUserQuit", "/app/user/closeApp"},
        {"urlUserInfo", "/app/user/userInfo"},
        {"urlSendUserPosition", "/app/user/userPosition"},
        {"urlUseReport", "/app/user/tj/useInfo"},
        {"urlFeedback", "/app/suggest"},
        {"urlNotice", "/app/notice/list"},
        {"urlNoticeInfo", "/app/notice/info"},
        {"urlReadNotice", "/app/notice/readNotice"},
        {"urlManual", "/app/manual/list"},
        {"urlManualInfo", "/app/manual/info"},
        {"urlBookSearch", "/app/book"},
        {"urlBookInfo", "/app/book/"},
        {"urlBookInfoV3", "/app/book/bookDetail/v2"},
        {"urlHot", "/app/book/hotSearch"},
        {"urlHistoryV1", "/app/book/searchHistory"},
        {"urlHistory", "/app/book/searchHistory/v2"},
        {"urlDelHistory", "/app/book/deleteHistory"},
        {"urlDelHistoryAll", "/app/book/deleteHistory/all"},
        {"urlClassNo", "/app/book/classno"},
        {"urlReport", "/app/book/userSearchInfo"},
        {"urlMapRegionList", "/app/map/region/list"},
        {"urlMapRegionInfo", "/app/map/region/info"},
        {"urlMapCategoryList", "/app/map/mapCategory/list"},
        {"urlMapCategoryInfo", "/app/map/mapCategory/info"},
        {"urlMapHot", "/app/map/popularSearch"},
        {"urlMapHistory", "/app/map/searchHistory"},
        {"urlDelHistoryAll_l", "/app/map/deleteHistory/all"},
        {"urlLocalSearch", "/app/map/searchLog"},
        {"urlSearchHistory", "/app/map/userSearchInfo"},
        {"urlNavigation", "/app/map/navigationLog"},
        {"urlMoreLocalInfo", "/app/map/region"},
    };
    return list;
}

// Gives the build's default in trimmed form, whatever base is set now.
std::string UrlUtil::defaultUrlHeader() {
    return checkedBase(SG_DEFAULT_SERVICE_URL);
}

void UrlUtil::setUrlHeader(std::string_view base) {
    // Built before the lock is taken: a refused base throws here and leaves the current table as
    // it was, and readers wait only for the move.
    Table rebuilt = build(checkedBase(base));
    std::lock_guard lock(tableMutex());
    table() = std::move(rebuilt);
}

void UrlUtil::reset() {
    // Takes no lock itself; setUrlHeader does, and the mutex is not recursive.
    setUrlHeader(SG_DEFAULT_SERVICE_URL);
}

std::string UrlUtil::url(std::string_view name) {
    std::lock_guard lock(tableMutex());
    const auto& urls = table().urls;
    auto it = urls.find(name);
    if (it == urls.end()) {
        throw std::out_of_range("no service endpoint named \"" + std::string(name) + "\"");
    }
    // The copy is made while the lock is held, so it stays valid when the table is replaced.
    return it->second;
}

std::string UrlUtil::urlHeader() {
    std::lock_guard lock(tableMutex());
    return table().header;
}

// #field turns the accessor's name into the lookup key, so urlNotice() returns url("urlNotice").
#define SG_URL_ACCESSOR(field)     \
    std::string UrlUtil::field() { \
        return url(#field);        \
    }

// A new endpoint needs a row in endpoints() as well as a line here. Without the row the accessor
// still compiles but throws std::out_of_range when called.
SG_URL_ACCESSOR(urlInit)
SG_URL_ACCESSOR(urlUserQuit)
SG_URL_ACCESSOR(urlUserInfo)
SG_URL_ACCESSOR(urlSendUserPosition)
SG_URL_ACCESSOR(urlUseReport)
SG_URL_ACCESSOR(urlFeedback)
SG_URL_ACCESSOR(urlNotice)
SG_URL_ACCESSOR(urlNoticeInfo)
SG_URL_ACCESSOR(urlReadNotice)
SG_URL_ACCESSOR(urlManual)
SG_URL_ACCESSOR(urlManualInfo)
SG_URL_ACCESSOR(urlBookSearch)
SG_URL_ACCESSOR(urlBookInfo)
SG_URL_ACCESSOR(urlBookInfoV3)
SG_URL_ACCESSOR(urlHot)
SG_URL_ACCESSOR(urlHistoryV1)
SG_URL_ACCESSOR(urlHistory)
SG_URL_ACCESSOR(urlDelHistory)
SG_URL_ACCESSOR(urlDelHistoryAll)
SG_URL_ACCESSOR(urlClassNo)
SG_URL_ACCESSOR(urlReport)
SG_URL_ACCESSOR(urlMapRegionList)
SG_URL_ACCESSOR(urlMapRegionInfo)
SG_URL_ACCESSOR(urlMapCategoryList)
SG_URL_ACCESSOR(urlMapCategoryInfo)
SG_URL_ACCESSOR(urlMapHot)
SG_URL_ACCESSOR(urlMapHistory)
SG_URL_ACCESSOR(urlDelHistoryAll_l)
SG_URL_ACCESSOR(urlLocalSearch)
SG_URL_ACCESSOR(urlSearchHistory)
SG_URL_ACCESSOR(urlNavigation)
SG_URL_ACCESSOR(urlMoreLocalInfo)

#undef SG_URL_ACCESSOR
