#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"

namespace toolkit {
struct Sprite;
}

/// A map data text or folder that cannot be loaded; the message names the file or floor and the fault.
class MapDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Place information per region id, from the service's place list.
struct RegiUid {
    int floor = 0;
    std::string urlImg;  // relative to the service base URL
    std::string name;
    bool bFunc = true;
    int mapId = 0;
};

/// Remaining route length in whole metres, with the visitor's and the target's floor.
struct DisInfo {
    int dis = 0;
    int target = 0;
    int now = 0;
};

/// Process-wide holder of the building's map data (per floor), the place name table, the shared
/// route-target state and the small map helpers many screens use. No instances; reset() for tests.
class MapUtil {
public:
    MapUtil() = delete;

    // ---- Map data sets ------------------------------------------------------------------------------
    // Each Init* reads one kind for floors 1, 2, 3 (texts in that order). A kind loads once per run: a
    // second load, or a text that is not {"datas": [...]} of that kind, throws MapDataError and leaves
    // what was loaded before unchanged.
    static void InitPointData(std::string_view _text1, std::string_view _text2, std::string_view _text3);
    static void InitObstacleData(std::string_view _text1, std::string_view _text2, std::string_view _text3);
    static void InitObstacleBtnData(std::string_view _text1, std::string_view _text2,
                                    std::string_view _text3);
    static void InitObstacleWenData(std::string_view _text1, std::string_view _text2,
                                    std::string_view _text3);

    // The floor's records in file order; an empty list for a floor without that kind of data.
    static const std::vector<PointJson>& getPointNodes(int floor);
    static const std::vector<ObstacleJson>& getObstacles(int floor);
    static const std::vector<ObstacleBtnJson>& getBtnObstacles(int floor);
    static const std::vector<TextShowJson>& getWenObstacles(int floor);

    // The first road point of the floor named exactly `name` (indexed, not scanned), or null.
    static const PointJson* getItem(std::string_view name, int floor);
    // Renames the road point at `index` of the floor (the scene population's duplicate mark) and keeps
    // the name index in step. Throws std::out_of_range for a bad floor or index.
    static void renamePoint(int floor, std::size_t index, std::string newName);
    // Appends "*" to the second occurrence of each name on the floor, once (the scene population's rule),
    // walking the points in file order; `each`, when given, sees every point right after its mark.
    static void markDuplicateNames(int floor,
                                   const std::function<void(std::size_t index, const PointJson& point)>& each = {});

    // ---- Map folder ---------------------------------------------------------------------------------
    // A building is a folder of obstacles_F.json, points_F.json, buttons_F.json, labels_F.json (F = 1..3)
    // and calibration.json. The folder is a run-time setting; the default is data/map of the source tree.
    enum class DataKind { Obstacles, Points, Buttons, Labels };
    // The file name of one kind and floor ("points_2.json"); loading and the folder check both use it.
    static std::string mapFileName(DataKind kind, int floor);
    static constexpr const char* kCalibrationFile = "calibration.json";
    static std::filesystem::path mapFolder();
    static void setMapFolder(std::filesystem::path folder);
    static std::filesystem::path defaultMapFolder();
    // Reads and parses all thirteen texts first, then sets the shared calibration and commits the four
    // kinds (obstacles, road points, buttons, labels), each parsed once. Throws MapDataError naming the
    // file, with nothing loaded.
    static void loadFolder(const std::filesystem::path& folder);
    static void loadFolder() { loadFolder(mapFolder()); }
    // The calibration record of the loaded folder.
    static inline CalibrationJson calibrationJson;

    // ---- Edge weights -------------------------------------------------------------------------------
    // Scene distance from `point` to the floor's road point named `name` under the shared map
    // calibration; 0 when there is no such point.
    static float getDistence(const PointJson& point, std::string_view name, int floor);

    // ---- Place names (filled from the service) ------------------------------------------------------
    static inline std::map<std::string, std::string> dicNodeNames;
    // dicNodeNames[key], or "" when absent.
    static std::string strNodeName(const std::string& key);
    // Region id -> place record, filled from the service's place list.
    static inline std::map<std::string, RegiUid> dicNodesInfo;
    // dicNodesInfo[key], or none.
    static std::optional<RegiUid> strNodeInfo(const std::string& key);
    // The place labels' text refreshes, run when the place names arrive (labels add theirs).
    static inline std::vector<std::function<void()>> allNodes;

    // ---- Shared route-target state ------------------------------------------------------------------
    static inline int nowFloor = 0;
    static inline int targetFloor = 0;
    static inline NavigaEnum navigaEnum = NavigaEnum::Localtion;
    static inline std::optional<NavigationJson> navigationJson;
    static inline std::string imgUrl;
    static inline bool bLineIng = false;

    // ---- Route length -------------------------------------------------------------------------------
    // Scene units that correspond to 12 metres.
    static constexpr float taDis = 0.7786475f;
    // Planar distance of two floor-local scene points in metres (z ignored).
    static float getDis(engine::Vector3 v1, engine::Vector3 v2);
    // Length of the remaining route points (consecutive pairs, whole metres) with the two floors.
    static DisInfo getdisInfo(const std::vector<engine::Vector3>& remaining);
    // The same over the points remainingRouteSource gives (the route manager sets it); none: 0 metres.
    static DisInfo getdisInfo();
    static inline std::function<std::vector<engine::Vector3>()> remainingRouteSource;

    // ---- Shelf text ---------------------------------------------------------------------------------
    // Shelf code -> region text + position text, "" for an unknown region prefix; bWithC has no effect.
    static std::string getBookName(std::string_view name, bool bWithC = false);
    // Digit part -> position text (row, side, column, layer), "" for an unknown layout.
    static std::string getQY(std::string_view digits);

    // ---- Picture cache (remote images; filled by the UI's loaders in src/ui/UrlUtilImages.h) ------
    // Address -> picture, added once per address and kept for the run. The picture type stays
    // opaque here so this library needs no drawing code.
    static inline std::map<std::string, std::shared_ptr<toolkit::Sprite>> dicImgs;
    // The cached picture of `address`, or none.
    static std::shared_ptr<toolkit::Sprite> getImg(const std::string& address) {
        auto it = dicImgs.find(address);
        return it == dicImgs.end() ? nullptr : it->second;
    }

    // ---- Tests --------------------------------------------------------------------------------------
    // Forgets everything above (data, index, folder setting, state, shared calibration).
    static void reset();

private:
    // Each floor's records of each kind, kept once: the getters above are the only way in, and a
    // rename goes through renamePoint so the name index follows.
    static inline std::map<int, std::vector<PointJson>> dicPoints;
    static inline std::map<int, std::vector<ObstacleJson>> dicObStacles;
    static inline std::map<int, std::vector<ObstacleBtnJson>> dicBtnObStacles;
    static inline std::map<int, std::vector<TextShowJson>> dicWenObStacles;

    static void indexPoints();
};
