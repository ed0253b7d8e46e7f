#include "map/MapUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/RunState.h"
#include "map/Calibration.h"
#include "platform/FileText.h"
#include "platform/JsonRecord.h"

namespace {

// Floor -> name -> positions of the road points with that name, in file order.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::vector<std::size_t>, NameHash, std::equal_to<>>;
std::map<int, NameIndex> gNameIndex;
std::optional<std::filesystem::path> gMapFolder;
const bool kForgetsWithTheRun = engine::addRunStateReset(&MapUtil::reset);

template <class T>
const std::vector<T>& floorList(const std::map<int, std::vector<T>>& dic, int floor) {
    static const std::vector<T> empty;
    auto it = dic.find(floor);
    return it == dic.end() ? empty : it->second;
}

template <class Group>
Group parseGroup(std::string_view text, const char* kind, int floor) {
    try {
        return platform::readJson<Group>(text);
    } catch (const platform::JsonError& e) {
        throw MapDataError(std::string(kind) + " of floor " + std::to_string(floor) + ": " + e.what());
    }
}

// Steps 1-3 of loading one kind, made atomic: all three texts parse before anything is stored.
template <class Group, class Item>
void loadKind(std::string_view t1, std::string_view t2, std::string_view t3, const char* kind, Group& g1,
              Group& g2, Group& g3, std::map<int, std::vector<Item>>& dic) {
    if (dic.count(1) || dic.count(2) || dic.count(3)) {
        throw MapDataError(std::string(kind) + " are already loaded; each kind loads once per run");
    }
    Group p1 = parseGroup<Group>(t1, kind, 1);
    Group p2 = parseGroup<Group>(t2, kind, 2);
    Group p3 = parseGroup<Group>(t3, kind, 3);
    g1 = std::move(p1);
    g2 = std::move(p2);
    g3 = std::move(p3);
    dic[1] = g1.datas;
    dic[2] = g2.datas;
    dic[3] = g3.datas;
}

void indexFloor(int floor) {
    NameIndex& index = gNameIndex[floor];
    index.clear();
    const auto& points = floorList(MapUtil::dicPoints, floor);
    index.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        index[points[i].name].push_back(i);
}

std::string readText(const std::filesystem::path& file) {
    std::optional<std::string> text = platform::readFileText(file);
    if (!text)
        throw MapDataError(file.string() + ": cannot be read (missing or not permitted)");
    return std::move(*text);
}

}  // namespace

// ---- Map data sets ------------------------------------------------------------------------------

void MapUtil::InitPointData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind(_text1, _text2, _text3, "road points", pointGroup1, pointGroup2, pointGroup3, dicPoints);
    for (int floor = 1; floor <= 3; ++floor)
        indexFloor(floor);
}

void MapUtil::InitObstacleData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind(_text1, _text2, _text3, "obstacles", obstacleGroup1, obstacleGroup2, obstacleGroup3,
             dicObStacles);
}

void MapUtil::InitObstacleBtnData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind(_text1, _text2, _text3, "place buttons", obstacleBtnGroup1, obstacleBtnGroup2, obstacleBtnGroup3,
             dicBtnObStacles);
}

void MapUtil::InitObstacleWenData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind(_text1, _text2, _text3, "text labels", obstacleWenGroup1, obstacleWenGroup2, obstacleWenGroup3,
             dicWenObStacles);
}

const std::vector<PointJson>& MapUtil::getPointNodes(int floor) {
    return floorList(dicPoints, floor);
}
const std::vector<ObstacleJson>& MapUtil::getObstacles(int floor) {
    return floorList(dicObStacles, floor);
}
const std::vector<ObstacleBtnJson>& MapUtil::getBtnObstacles(int floor) {
    return floorList(dicBtnObStacles, floor);
}
const std::vector<TextShowJson>& MapUtil::getWenObstacles(int floor) {
    return floorList(dicWenObStacles, floor);
}

const PointJson* MapUtil::getItem(std::string_view name, int floor) {
    auto floorIt = gNameIndex.find(floor);
    if (floorIt == gNameIndex.end())
        return nullptr;
    auto it = floorIt->second.find(name);
    if (it == floorIt->second.end() || it->second.empty())
        return nullptr;
    return &dicPoints.at(floor)[it->second.front()];
}

void MapUtil::renamePoint(int floor, std::size_t index, std::string newName) {
    auto& points = dicPoints.at(floor);
    PointJson& point = points.at(index);
    NameIndex& names = gNameIndex[floor];
    auto& oldList = names[point.name];
    oldList.erase(std::remove(oldList.begin(), oldList.end(), index), oldList.end());
    if (oldList.empty())
        names.erase(point.name);
    auto& newList = names[newName];
    newList.insert(std::lower_bound(newList.begin(), newList.end(), index), index);
    point.name = std::move(newName);
}

void MapUtil::markDuplicateNames(int floor) {
    auto it = dicPoints.find(floor);
    if (it == dicPoints.end())
        return;
    std::unordered_map<std::string, int> seen;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        const std::string name = it->second[i].name;
        if (seen[name]++ > 0)
            renamePoint(floor, i, name + "*");
    }
}

// ---- Map folder ---------------------------------------------------------------------------------

std::filesystem::path MapUtil::defaultMapFolder() {
    return std::filesystem::path(SG_DEFAULT_MAP_DIR);
}
std::filesystem::path MapUtil::mapFolder() {
    return gMapFolder ? *gMapFolder : defaultMapFolder();
}
void MapUtil::setMapFolder(std::filesystem::path folder) {
    gMapFolder = std::move(folder);
}

void MapUtil::loadFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw MapDataError(folder.string() + ": not a map folder (no such directory)");
    }
    const char* kinds[] = {"obstacles", "points", "buttons", "labels"};
    std::string texts[4][3];
    for (int k = 0; k < 4; ++k) {
        for (int f = 1; f <= 3; ++f) {
            auto file = folder / (std::string(kinds[k]) + "_" + std::to_string(f) + ".json");
            texts[k][f - 1] = readText(file);
            // Parse now so that an error names the file, and nothing is loaded from a broken folder.
            try {
                switch (k) {
                    case 0:
                        platform::readJson<ObstacleGroup>(texts[k][f - 1]);
                        break;
                    case 1:
                        platform::readJson<PointGroup>(texts[k][f - 1]);
                        break;
                    case 2:
                        platform::readJson<ObstacleBtnGroup>(texts[k][f - 1]);
                        break;
                    default:
                        platform::readJson<ObstacleWenGroup>(texts[k][f - 1]);
                        break;
                }
            } catch (const platform::JsonError& e) {
                throw MapDataError(file.string() + ": " + e.what());
            }
        }
    }
    auto calibrationFile = folder / "calibration.json";
    CalibrationJson calibration;
    Calibration shared;
    try {
        calibration = platform::readJson<CalibrationJson>(readText(calibrationFile));
        shared = Calibration::fromJson(calibration);
    } catch (const platform::JsonError& e) {
        throw MapDataError(calibrationFile.string() + ": " + e.what());
    } catch (const CalibrationError& e) {
        throw MapDataError(calibrationFile.string() + ": " + e.what());
    }
    if (!dicObStacles.empty() || !dicPoints.empty() || !dicBtnObStacles.empty() || !dicWenObStacles.empty()) {
        throw MapDataError(folder.string() + ": map data is already loaded; each kind loads once per run");
    }
    calibrationJson = std::move(calibration);
    Calibration::setShared(shared);
    InitObstacleData(texts[0][0], texts[0][1], texts[0][2]);
    InitPointData(texts[1][0], texts[1][1], texts[1][2]);
    InitObstacleBtnData(texts[2][0], texts[2][1], texts[2][2]);
    InitObstacleWenData(texts[3][0], texts[3][1], texts[3][2]);
}

// ---- Edge weights -------------------------------------------------------------------------------

float MapUtil::getDistence(const PointJson& point, std::string_view name, int floor) {
    const PointJson* other = getItem(name, floor);
    if (other == nullptr)
        return 0;
    const Calibration& c = Calibration::shared();
    return engine::Vector3::distance(c.getMapWorldPoint(point.x, point.y),
                                     c.getMapWorldPoint(other->x, other->y));
}

// ---- Place names --------------------------------------------------------------------------------

std::optional<RegiUid> MapUtil::strNodeInfo(const std::string& key) {
    auto it = dicNodesInfo.find(key);
    if (it == dicNodesInfo.end())
        return std::nullopt;
    return it->second;
}

std::string MapUtil::strNodeName(const std::string& key) {
    auto it = dicNodeNames.find(key);
    return it == dicNodeNames.end() ? std::string() : it->second;
}

// ---- Route length -------------------------------------------------------------------------------

float MapUtil::getDis(engine::Vector3 v1, engine::Vector3 v2) {
    float dx = v1.x - v2.x;
    float dy = v1.y - v2.y;
    float d = std::sqrt(dx * dx + dy * dy);
    return d / taDis * 12.0f;
}

DisInfo MapUtil::getdisInfo(const std::vector<engine::Vector3>& remaining) {
    float sum = 0;
    for (std::size_t k = 1; k < remaining.size(); ++k)
        sum += getDis(remaining[k - 1], remaining[k]);
    return DisInfo{static_cast<int>(sum), targetFloor, nowFloor};
}

DisInfo MapUtil::getdisInfo() {
    return getdisInfo(remainingRouteSource ? remainingRouteSource() : std::vector<engine::Vector3>{});
}

// ---- Tests --------------------------------------------------------------------------------------

void MapUtil::reset() {
    pointGroup1 = pointGroup2 = pointGroup3 = {};
    obstacleGroup1 = obstacleGroup2 = obstacleGroup3 = {};
    obstacleBtnGroup1 = obstacleBtnGroup2 = obstacleBtnGroup3 = {};
    obstacleWenGroup1 = obstacleWenGroup2 = obstacleWenGroup3 = {};
    dicPoints.clear();
    dicObStacles.clear();
    dicBtnObStacles.clear();
    dicWenObStacles.clear();
    gNameIndex.clear();
    gMapFolder.reset();
    calibrationJson = {};
    dicNodeNames.clear();
    dicNodesInfo.clear();
    allNodes.clear();
    dicImgs.clear();
    nowFloor = 0;
    targetFloor = 0;
    navigaEnum = NavigaEnum::Localtion;
    navigationJson.reset();
    imgUrl.clear();
    bLineIng = false;
    remainingRouteSource = nullptr;
    Calibration::resetShared();
}
