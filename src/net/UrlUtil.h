#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace toolkit {
class Image;
struct Sprite;
}  // namespace toolkit

// The app service's endpoint table: the base URL `urlHeader` and one full URL per operation,
// each the base followed by a fixed path. Built on first use; setting another base rebuilds it whole.
// Also the loaders of remote pictures (book covers, place icons) and their fit rule.
class UrlUtil {
public:
    // Pictures by address, shared by every screen for the run (MapUtil::dicImgs).
    using ImageCache = std::map<std::string, std::shared_ptr<toolkit::Sprite>>;

    // Routine: downloads `url` into `dic` unless it is there already (then it only waits a frame).
    // Network failures and bodies that are not pictures leave `dic` unchanged; when two routines fetch
    // the same address the first to finish wins. `box` is not used. `dic` must outlive the routine.
    static engine::Routine getImg(engine::Vector2 box, std::string url, ImageCache& dic);
    // Routine: downloads `url` and shows it in `image`, sized to fit `box`; nothing happens when the
    // download fails, the body is not a picture, or `image` is gone or inactive by then. No caching.
    static engine::Routine SetImage(toolkit::Image* image, engine::Vector2 box, std::string url);
    // Size of a realWidth x realHeight picture fitted into `box`, keeping its proportions:
    // full box width when the picture is relatively wider than the box, full box height otherwise.
    static engine::Vector2 getRealV2(engine::Vector2 box, float realWidth, float realHeight);

    // One operation of the table: its name and its path under the base URL.
    struct Endpoint {
        std::string_view name;
        std::string_view path;
    };

    // Every entry of the table in a fixed order (the four unused operations included).
    static const std::vector<Endpoint>& endpoints();

    // The base URL built into this program (the SG_DEFAULT_SERVICE_URL build setting).
    static std::string defaultUrlHeader();
    // Replaces the base URL at run time (command line, settings file); a trailing slash is dropped.
    // Throws std::invalid_argument, saying why, for anything but an absolute http(s) URL without
    // query, fragment or credentials.
    static void setUrlHeader(std::string_view base);
    // Back to the built-in base URL.
    static void reset();

    // Full URL of the named operation (e.g. "urlBookSearch"); throws std::out_of_range for an unknown name.
    static std::string url(std::string_view name);

    static std::string urlHeader();
    static std::string urlInit();
    static std::string urlUserQuit();
    static std::string urlUserInfo();
    static std::string urlSendUserPosition();
    static std::string urlUseReport();
    static std::string urlFeedback();
    static std::string urlNotice();
    static std::string urlNoticeInfo();
    static std::string urlReadNotice();
    static std::string urlManual();
    static std::string urlManualInfo();
    static std::string urlBookSearch();
    static std::string urlBookInfo();
    static std::string urlBookInfoV3();
    static std::string urlHot();
    static std::string urlHistoryV1();
    static std::string urlHistory();
    static std::string urlDelHistory();
    static std::string urlDelHistoryAll();
    static std::string urlClassNo();
    static std::string urlReport();
    static std::string urlMapRegionList();
    static std::string urlMapRegionInfo();
    static std::string urlMapCategoryList();
    static std::string urlMapCategoryInfo();
    static std::string urlMapHot();
    static std::string urlMapHistory();
    static std::string urlDelHistoryAll_l();
    static std::string urlLocalSearch();
    static std::string urlSearchHistory();
    static std::string urlNavigation();
    static std::string urlMoreLocalInfo();
};
