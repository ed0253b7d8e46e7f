#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/ResponseJson.h"
#include "platform/JsonRecord.h"

// Place records as the service sends them. MapItem is their common base; the list rows take any.
struct MapItem {};

// One place of a category.
struct LocalPointMapItem : MapItem {
    int64_t id = 0;
    std::string name;
    std::string regionUid;
    std::string img;
    std::string type;
    std::string floor;
    std::string introduction;
    SG_JSON_FIELDS(LocalPointMapItem, id, name, regionUid, img, type, floor, introduction)
};

// One category with its places.
struct LocalPointItem : MapItem {
    int64_t id = 0;
    std::string icon;
    std::string name;
    std::string img;
    std::string type;
    std::vector<LocalPointMapItem> baseMaps;
    std::string regionUid;
    std::string floor;
    std::string introduction;
    SG_JSON_FIELDS(LocalPointItem, id, icon, name, img, type, baseMaps, regionUid, floor, introduction)
};

struct MapCategory {
    int64_t id = 0;
    std::string name;
    std::string introduction;
    std::string img;
    std::string status;
    std::string type;
    SG_JSON_FIELDS(MapCategory, id, name, introduction, img, status, type)
};

// One place as the region list gives it.
struct LocalAllItem : MapItem {
    int64_t id = 0;
    std::string name;
    std::string introduction;
    std::string img;
    std::string status;
    std::string regionUid;
    std::string floor;
    MapCategory mapCategory;
    SG_JSON_FIELDS(LocalAllItem, id, name, introduction, img, status, regionUid, floor, mapCategory)
};

struct LocalPointResp : ResponseJson {
    std::vector<LocalPointItem> data;
    SG_JSON_FIELDS(LocalPointResp, code, msg, data)
};
struct LocalPointMapResp : ResponseJson {
    LocalPointItem data;
    SG_JSON_FIELDS(LocalPointMapResp, code, msg, data)
};
struct LocalAllResp : ResponseJson {
    std::vector<LocalAllItem> data;
    SG_JSON_FIELDS(LocalAllResp, code, msg, data)
};
// A list of texts (popular searches, search history).
struct HistoryJsonResp : ResponseJson {
    std::vector<std::string> data;
    SG_JSON_FIELDS(HistoryJsonResp, code, msg, data)
};

// Place view log; geoId is never filled.
struct LocalMoreInfo {
    std::string geoId;
    std::string regionUid;
    SG_JSON_FIELDS(LocalMoreInfo, geoId, regionUid)
};
// Place search log.
struct SearchJson {
    std::string name;
    SG_JSON_FIELDS(SearchJson, name)
};

// What a place row shows, whichever of the three records it came from.
struct PlaceEntry {
    std::string name;
    std::string floor;  // floor text, "2F"
    std::string introduction;
    std::string regionUid;
    std::string img;
};
template <class Item>
PlaceEntry placeEntry(const Item& item) {
    return {item.name, item.floor, item.introduction, item.regionUid, item.img};
}

// The service's categories of places and the lookups over them. No instances; reset() for tests.
class LocaltionUtil {
public:
    LocaltionUtil() = delete;

    static constexpr std::string_view SERVICE_AREA = "SERVICE_AREA";
    static constexpr std::string_view FEATURES_AREA = "FEATURES_AREA";
    static constexpr std::string_view ALL_AREA = "ALL";

    // Replaced whole by each category-list reply.
    static inline std::vector<LocalPointItem> localPointItems;

    // The categories of that area type, in list order.
    static std::vector<LocalPointItem> getListByType(std::string_view type);
    // The places of every feature category whose floor text is `floor` ("all": every one), category
    // by category in list order.
    static std::vector<LocalPointMapItem> getListByFloor(std::string_view floor);
    // "1F".."5F" for 1..5, "all" for any other number.
    static std::string getStrFloor(int n);
    // The name of the first place, categories in order, answering to the region uid; "" if none.
    static std::string getNameByRegionUid(std::string_view uid);

    // Request bodies, written by the JSON writer (search texts are escaped).
    static std::string regionListBody(std::string_view name);
    static std::string categoryListBody();
    static std::string regionInfoBody(int64_t mapId);
    static std::string categoryInfoBody(int64_t categoryId);
    static constexpr const char* kPageBody = "{\"pageSize\":10}";

    static void reset() { localPointItems.clear(); }
};
