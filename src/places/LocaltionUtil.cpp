/*
 * Looks up places and categories in the static localPointItems list and writes the JSON bodies for
 * the map requests. The lookups scan the list on each call and return copies, so a result stays
 * valid when a new category reply replaces the list. Before the first reply they return empty
 * results.
 */
#include "places/LocaltionUtil.h"

#include <nlohmann/json.hpp>

namespace {
// ordered_json keeps the keys in the order they are written in the bodies below.
std::string write(const nlohmann::ordered_json& body) {
    return body.dump();
}
}  // namespace

std::vector<LocalPointItem> LocaltionUtil::getListByType(std::string_view type) {
    std::vector<LocalPointItem> out;
    for (const LocalPointItem& item : localPointItems)
        if (item.type == type)
            out.push_back(item);
    return out;
}

std::vector<LocalPointMapItem> LocaltionUtil::getListByFloor(std::string_view floor) {
    std::vector<LocalPointMapItem> out;
    for (const LocalPointItem& category : localPointItems) {
        if (category.type != FEATURES_AREA)
            continue;
        for (const LocalPointMapItem& place : category.baseMaps)
            if (floor == "all" || place.floor == floor)
                out.push_back(place);
    }
    return out;
}

std::string LocaltionUtil::getStrFloor(int n) {
    return n >= 1 && n <= 5 ? std::to_string(n) + "F" : std::string("all");
}

std::string LocaltionUtil::getNameByRegionUid(std::string_view uid) {
    for (const LocalPointItem& category : localPointItems)
        for (const LocalPointMapItem& place : category.baseMaps)
            if (place.regionUid == uid)
                return place.name;
    return "";
}

std::string LocaltionUtil::regionListBody(std::string_view name) {
    return write({{"categoryType", ALL_AREA}, {"name", name}});
}

std::string LocaltionUtil::categoryListBody() {
    return write({{"name", ""}, {"type", ALL_AREA}});
}

// The id is sent as a string, "12" rather than 12, unlike the number in categoryInfoBody().
std::string LocaltionUtil::regionInfoBody(int64_t mapId) {
    return write({{"mapId", std::to_string(mapId)}});
}

std::string LocaltionUtil::categoryInfoBody(int64_t categoryId) {
    return write({{"categoryId", categoryId}});
}
