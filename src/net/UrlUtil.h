#pragma once

#include <string>
#include <string_view>
#include <vector>

// The app service's endpoint table: the base URL `urlHeader` and one full URL per operation,
// each the base followed by a fixed path. Built on first use; setting another base rebuilds it whole.
class UrlUtil {
public:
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
