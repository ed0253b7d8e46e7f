/*
 * Keeps the map data of floors 1 to 3 in static containers and answers queries about road points,
 * names and distances. Data comes in either as three texts of one kind or as a whole folder; both
 * ways parse all they were given before storing, so a failed parse leaves the earlier state alone.
 * A name index stands beside the road points and stores positions, so renaming has to go through
 * renamePoint. Edge distances also need the shared calibration, which loadFolder sets and the Init
 * methods do not. A loaded kind stays until reset clears it.
 */
#include "map/MapUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/RunState.h"
#include "map/Calibration.h"
#include "platform/FileText.h"
#include "platform/JsonRecord.h"

namespace {

// Floor -> name -> positions of the road points with that name, in file order.
struct NameHash {
    using is_transparent = void;
    // With is_transparent and a string_view hash, getItem can look up a string_view without
    // building a string.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::vector<std::size_t>, NameHash, std::equal_to<>>;
std::map<int, NameIndex> gNameIndex;
std::optional<std::filesystem::path> gMapFolder;
// The initialiser runs for its effect: it registers reset with the run state while the program
// starts.
const bool kForgetsWithTheRun = engine::addRunStateReset(&MapUtil::reset);

template <class T>
const std::vector<T>& floorList(const std::map<int, std::vector<T>>& dic, int floor) {
    // One lasting empty list lets the function return a reference for an unknown floor. Inserting
    // an entry instead would make the kind look loaded.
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

template <class Item>
bool anyLoaded(const std::map<int, std::vector<Item>>& dic) {
    return dic.count(1) || dic.count(2) || dic.count(3);
}

template <class Item>
void refuseSecondLoad(const std::map<int, std::vector<Item>>& dic, const char* kind) {
    if (anyLoaded(dic))
        throw MapDataError(std::string(kind) + " are already loaded; each kind loads once per run");
}

// Step 3 of loading one kind: the parsed floors 1, 2, 3 become the floor lists.
template <class Group, class Item>
void commitKind(std::array<Group, 3>& parsed, std::map<int, std::vector<Item>>& dic) {
    // The array starts at 0 and the floors at 1, so parsed[0] becomes floor 1. An empty list is
    // stored too, which marks the kind as loaded.
    for (int f = 1; f <= 3; ++f)
        dic[f] = std::move(parsed[f - 1].datas);
}

// Steps 1-3 of loading one kind from texts, made atomic: all three parse before anything is stored.
template <class Group, class Item>
void loadKind(std::string_view t1, std::string_view t2, std::string_view t3, const char* kind,
              std::map<int, std::vector<Item>>& dic) {
    refuseSecondLoad(dic, kind);
    std::array<Group, 3> parsed = {parseGroup<Group>(t1, kind, 1), parseGroup<Group>(t2, kind, 2),
                                   parseGroup<Group>(t3, kind, 3)};
    commitKind(parsed, dic);
}

std::string readText(const std::filesystem::path& file) {
    std::optional<std::string> text = platform::readFileText(file);
    if (!text)
        throw MapDataError(file.string() + ": cannot be read (missing or not permitted)");
    // The string lives inside the optional, so a plain return would copy it.
    return std::move(*text);
}

// One kind's three files of a folder, read and parsed; an error names the file.
template <class Group>
std::array<Group, 3> readKind(const std::filesystem::path& folder, MapUtil::DataKind kind) {
    std::array<Group, 3> parsed;
    for (int f = 1; f <= 3; ++f) {
        const std::filesystem::path file = folder / MapUtil::mapFileName(kind, f);
        const std::string text = readText(file);
        try {
            parsed[f - 1] = platform::readJson<Group>(text);
        } catch (const platform::JsonError& e) {
            throw MapDataError(file.string() + ": " + e.what());
        }
    }
    return parsed;
}

}  // namespace

// ---- Map data sets ------------------------------------------------------------------------------

void MapUtil::InitPointData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind<PointGroup>(_text1, _text2, _text3, "road points", dicPoints);
    // Runs only after a successful load; until then getItem finds no points.
    indexPoints();
}

void MapUtil::InitObstacleData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind<ObstacleGroup>(_text1, _text2, _text3, "obstacles", dicObStacles);
}

void MapUtil::InitObstacleBtnData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind<ObstacleBtnGroup>(_text1, _text2, _text3, "place buttons", dicBtnObStacles);
}

void MapUtil::InitObstacleWenData(std::string_view _text1, std::string_view _text2, std::string_view _text3) {
    loadKind<ObstacleWenGroup>(_text1, _text2, _text3, "text labels", dicWenObStacles);
}

void MapUtil::indexPoints() {
    for (int floor = 1; floor <= 3; ++floor) {
        NameIndex& index = gNameIndex[floor];
        index.clear();
        const auto& points = floorList(dicPoints, floor);
        index.reserve(points.size());
        // Positions are added in rising order: names A, B, A give A the list 0, 2 and B the list
        // 1.
        for (std::size_t i = 0; i < points.size(); ++i)
            index[points[i].name].push_back(i);
    }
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
    // The front is the first point in file order when several share a name. The pointer leads into
    // the floor's list, so reset makes it invalid.
    return &dicPoints.at(floor)[it->second.front()];
}

void MapUtil::renamePoint(int floor, std::size_t index, std::string newName) {
    // Both at calls throw for an unknown floor or position before the index is touched.
    auto& points = dicPoints.at(floor);
    PointJson& point = points.at(index);
    NameIndex& names = gNameIndex[floor];
    auto& oldList = names[point.name];
    oldList.erase(std::remove(oldList.begin(), oldList.end(), index), oldList.end());
    // An emptied list is removed under the old name, which is why point.name changes last. oldList
    // must not be used after this.
    if (oldList.empty())
        names.erase(point.name);
    auto& newList = names[newName];
    // Inserting in sorted place keeps the list rising, so getItem still returns the earliest
    // point: 3 added to 1, 5 gives 1, 3, 5.
    newList.insert(std::lower_bound(newList.begin(), newList.end(), index), index);
    point.name = std::move(newName);
}

void MapUtil::markDuplicateNames(int floor,
                                 const std::function<void(std::size_t index, const PointJson& point)>& each) {
    auto it = dicPoints.find(floor);
    if (it == dicPoints.end())
        return;
    std::unordered_map<std::string, int> seen;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        const std::string name = it->second[i].name;
        // Counts the name as it was before renaming, so A, A, A become A, A*, A*. The first keeps
        // the plain name, and a lookup of A still finds it.
        if (seen[name]++ > 0)
            renamePoint(floor, i, name + "*");
        // The callback runs for every point, renamed or not, and sees the final name.
        if (each)
            each(i, it->second[i]);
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

std::string MapUtil::mapFileName(DataKind kind, int floor) {
    // Indexed by the enum's value, so the order must follow DataKind.
    static constexpr const char* kNames[] = {"obstacles", "points", "buttons", "labels"};
    return std::string(kNames[static_cast<int>(kind)]) + "_" + std::to_string(floor) + ".json";
}

void MapUtil::loadFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw MapDataError(folder.string() + ": not a map folder (no such directory)");
    }
    // Everything is read and parsed first, so that nothing is loaded from a broken folder.
    std::array<ObstacleGroup, 3> obstacles = readKind<ObstacleGroup>(folder, DataKind::Obstacles);
    std::array<PointGroup, 3> points = readKind<PointGroup>(folder, DataKind::Points);
    std::array<ObstacleBtnGroup, 3> buttons = readKind<ObstacleBtnGroup>(folder, DataKind::Buttons);
    std::array<ObstacleWenGroup, 3> labels = readKind<ObstacleWenGroup>(folder, DataKind::Labels);
    auto calibrationFile = folder / kCalibrationFile;
    CalibrationJson calibration;
    Calibration shared;
    try {
        calibration = platform::readJson<CalibrationJson>(readText(calibrationFile));
        // The calibration is worked out here, before storing, so bad references also stop the load
        // with nothing changed.
        shared = Calibration::fromJson(calibration);
    } catch (const platform::JsonError& e) {
        throw MapDataError(calibrationFile.string() + ": " + e.what());
    } catch (const CalibrationError& e) {
        throw MapDataError(calibrationFile.string() + ": " + e.what());
    }
    // One loaded kind is enough to refuse the whole folder, so that kinds from two sources are not
    // mixed.
    if (!dicObStacles.empty() || !dicPoints.empty() || !dicBtnObStacles.empty() || !dicWenObStacles.empty()) {
        throw MapDataError(folder.string() + ": map data is already loaded; each kind loads once per run");
    }
    calibrationJson = std::move(calibration);
    Calibration::setShared(shared);
    commitKind(obstacles, dicObStacles);
    commitKind(points, dicPoints);
    // Must follow the commit of the points, which it reads.
    indexPoints();
    commitKind(buttons, dicBtnObStacles);
    commitKind(labels, dicWenObStacles);
}

// ---- Edge weights -------------------------------------------------------------------------------

float MapUtil::getDistence(const PointJson& point, std::string_view name, int floor) {
    const PointJson* other = getItem(name, floor);
    // A name missing on this floor gives 0 instead of an error, the same value as two points in
    // one place.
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
    // A missing key and a stored empty name look the same to the caller.
    return it == dicNodeNames.end() ? std::string() : it->second;
}

// ---- Route length -------------------------------------------------------------------------------

float MapUtil::getDis(engine::Vector3 v1, engine::Vector3 v2) {
    float dx = v1.x - v2.x;
    float dy = v1.y - v2.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // A gap as long as taDis counts as 12, and half of it as 6. The z part is ignored.
    return d / taDis * 12.0f;
}

DisInfo MapUtil::getdisInfo(const std::vector<engine::Vector3>& remaining) {
    float sum = 0;
    for (std::size_t k = 1; k < remaining.size(); ++k)
        sum += getDis(remaining[k - 1], remaining[k]);
    // The fraction is cut once, after adding: legs of 1.6 and 1.6 give 3, where cutting each first
    // would give 2. Fewer than two points give 0.
    return DisInfo{static_cast<int>(sum), targetFloor, nowFloor};
}

DisInfo MapUtil::getdisInfo() {
    // Without a source the route is empty, so the distance is 0 while the floors are still filled
    // in.
    return getdisInfo(remainingRouteSource ? remainingRouteSource() : std::vector<engine::Vector3>{});
}

// ---- Tests --------------------------------------------------------------------------------------

void MapUtil::reset() {
    dicPoints.clear();
    dicObStacles.clear();
    dicBtnObStacles.clear();
    dicWenObStacles.clear();
    // Must be cleared along with dicPoints: a leftover entry would make getItem ask for a floor
    // that is gone, and at would throw.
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
