/*
 * Checks which holdings of the library a reader can be guided to on the building's map, and
 * reports the others with a reason. The map files of all floors are loaded first, then every road
 * node that the entrance reaches is marked in one search. After that each holding's shelf code is
 * turned into a node and looked up among the marked ones, so the graph isn't searched again per
 * holding. The command at the end prints the report and turns it into an exit code that scripts
 * can test.
 */
#include "service/Coverage.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "map/Calibration.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"
#include "map/MapUtil.h"
#include "platform/FileText.h"
#include "platform/JsonRecord.h"
#include "route/NodeNames.h"
#include "route/RoadGraph.h"
#include "service/Admin.h"

namespace service {

namespace {

constexpr int kFloors = 3;

// Turns both an unreadable file and faulty JSON into a CoverageMapError that names the file, the
// type that runCoverage reports as a map problem.
template <class Record>
Record readMapFile(const std::filesystem::path& folder, const std::string& file) {
    const std::optional<std::string> text = platform::readFileText(folder / file);
    if (!text)
        throw CoverageMapError(file + " cannot be read in " + folder.string());
    try {
        return platform::readJson<Record>(*text);
    } catch (const platform::JsonError& e) {
        throw CoverageMapError(file + ": " + e.what() + " (shelfguide mapcheck lists the faults)");
    }
}

// The building's road nodes on every floor, with which of them the entrance reaches.
class BuildingRoads {
public:
    // All floors have to be loaded before the entrance is resolved and the marking starts, because
    // stairs and elevators lead to nodes on other floors. Any failure throws, so an object that
    // exists has its reachable nodes complete.
    BuildingRoads(const std::filesystem::path& folder, const std::string& entrance) {
        const Calibration calibration =
            Calibration::fromJson(readMapFile<CalibrationJson>(folder, MapUtil::kCalibrationFile));
        for (int f = 1; f <= kFloors; ++f) {
            const std::string file = MapUtil::mapFileName(MapUtil::DataKind::Points, f);
            points_[f] = readMapFile<PointGroup>(folder, file).datas;
            // The graph is used by position: markReachable takes graphs_[f][i] and points_[f][i]
            // as the same node, so the two must keep the same order.
            graphs_[f] = buildRoadGraph(points_[f], calibration);
            for (size_t i = 0; i < points_[f].size(); ++i) {
                index_[f].emplace(points_[f][i].name, i);  // links reach the first of a repeated name
                try {
                    // One entry is added per point, or the load ends with an error, so positions
                    // in keys_ are valid in points_ too; resolve() returns them as node positions.
                    keys_[f].push_back(NodeNames::parse(points_[f][i].name));
                } catch (const NodeNameError& e) {
                    throw CoverageMapError(file + ": node \"" + points_[f][i].name + "\": " + e.what());
                }
            }
        }
        const std::optional<std::pair<int, size_t>> start = resolve(entrance);
        if (!start)
            throw CoverageMapError("no road node answers the entrance \"" + entrance + "\"");
        markReachable(*start);
    }

    // The node a route to `key` goes to: on the last floor with a node answering it, the first there.
    std::optional<std::pair<int, size_t>> resolve(const std::string& key) const {
        for (int f = kFloors; f >= 1; --f) {
            const std::vector<NodeNames>& keys = keys_[f];
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].matches(key))
                    return std::pair{f, i};
            }
        }
        return std::nullopt;
    }

    // A node is known by its floor and its position there. Names wouldn't do, as two floors may
    // use the same one.
    bool reachable(std::pair<int, size_t> node) const { return reached_.contains(node); }

private:
    // Breadth first along the road links of each floor and the floor links of stairs and elevators.
    void markReachable(std::pair<int, size_t> start) {
        std::deque<std::pair<int, size_t>> queue{start};
        reached_.insert(start);
        // insert() reports true only the first time, so each node enters the queue at most once
        // and the search ends even where roads form loops. A name unknown on that floor is passed
        // over without an error.
        auto visit = [&](int floor, const std::string& name) {
            auto it = index_[floor].find(name);
            if (it != index_[floor].end() && reached_.insert({floor, it->second}).second)
                queue.push_back({floor, it->second});
        };
        while (!queue.empty()) {
            auto [f, i] = queue.front();
            queue.pop_front();
            for (const NavigationUtil::Edge& e : graphs_[f][i].EdgeList())
                visit(f, e.EndNodeID);
            // Links to other floors count only on stairs and elevators; on a node of another kind
            // they are ignored.
            const PointJson& p = points_[f][i];
            if (p.localState == static_cast<int>(LocalState::Stairs) ||
                p.localState == static_cast<int>(LocalState::Elevator)) {
                for (const LinkFloor& lf : p.linkFloors) {
                    // Floor numbers come from the map file and are used as array positions in
                    // visit(), so one outside 1 to 3 has to be skipped here.
                    if (lf.floor >= 1 && lf.floor <= kFloors)
                        visit(lf.floor, lf.name);
                }
            }
        }
    }

    // Indexed by floor, 1 to kFloors; a floor may have no points.
    std::array<std::vector<PointJson>, kFloors + 1> points_;
    std::array<std::vector<NavigationUtil::Node>, kFloors + 1> graphs_;
    std::array<std::unordered_map<std::string, size_t>, kFloors + 1> index_;
    std::array<std::vector<NodeNames>, kFloors + 1> keys_;
    std::set<std::pair<int, size_t>> reached_;
};

}  // namespace

const char* coverageReasonText(CoverageReason reason) {
    switch (reason) {
        case CoverageReason::NoShelf:
            return "no shelf";
        case CoverageReason::UnknownCode:
            return "unknown code";
        case CoverageReason::Unreachable:
            return "unreachable";
    }
    return "?";
}

int CoverageReport::unguidableMarkedNavigable() const {
    int n = 0;
    for (const UnguidableHolding& h : unguidable)
        n += h.markedNavigable ? 1 : 0;
    return n;
}

// Each holding ends up either in the guidable count or in the unguidable list, so the two add up
// to the number of holdings. Problems with the map throw before any holding is read.
CoverageReport checkCoverage(Db& db, const std::filesystem::path& mapDir, const std::string& entrance) {
    if (!std::filesystem::is_directory(mapDir))
        throw CoverageMapError("no building folder at " + mapDir.string());
    const BuildingRoads roads(mapDir, entrance);
    // Many holdings share a shelf code; each code is resolved once.
    std::unordered_map<std::string, std::optional<CoverageReason>> verdicts;
    // No value means that the holding can be guided to; a value is the reason why not.
    auto verdictOf = [&](const std::string& shelfno) -> std::optional<CoverageReason> {
        if (shelfno.empty())
            return CoverageReason::NoShelf;
        // A fresh entry starts without a reason, which already stands for guidable, so the code
        // below only has to fill in the failures.
        auto [it, fresh] = verdicts.try_emplace(shelfno);
        if (fresh) {
            std::optional<std::pair<int, size_t>> node;
            // The last two characters of a shelf code aren't part of the place key: "A0312" is
            // looked up as "A03". The length test keeps the subtraction from wrapping below zero,
            // and a code of one or two characters counts as unknown.
            if (shelfno.size() > 2)
                node = roads.resolve(shelfno.substr(0, shelfno.size() - 2));
            if (!node) {
                it->second = CoverageReason::UnknownCode;
            } else if (!roads.reachable(*node)) {
                it->second = CoverageReason::Unreachable;
            }
        }
        return it->second;
    };
    CoverageReport report;
    Statement rows = db.prepare("SELECT id, recno, callno, shelfno, navigate_status FROM holdings ORDER BY id");
    while (rows.step()) {
        ++report.holdings;
        const std::string shelfno = rows.getText(3);
        if (std::optional<CoverageReason> reason = verdictOf(shelfno)) {
            report.unguidable.push_back(
                {rows.getInt(0), rows.getInt(1), rows.getText(2), shelfno, rows.getInt(4) != 0, *reason});
        } else {
            ++report.guidable;
        }
    }
    return report;
}

// CLI11 keeps references to the fields of options and writes to them while parsing, so the object
// has to outlive the app's parsing. The stored subcommand pointer lets the caller see whether this
// command was chosen.
void addCoverageCommand(CLI::App& admin, CoverageCommand& options) {
    options.command = admin.add_subcommand(
        "coverage", "check that every holding's shelf is on the building's map and reachable from the entrance");
    options.command->add_option("--map", options.map, "building folder (as made by tools/mapgen)")->required();
    options.command->add_option("--entrance", options.entrance, "place key of the node routes start from")
        ->capture_default_str();
}

// Returns 0 when no holding shown as navigable lacks a route, 1 when at least one does, and 2 when
// the map can't be used. The report goes to out and the map errors to messages, so the report can
// be redirected by itself.
int runCoverage(Db& db, const CoverageCommand& options, std::ostream& out, std::ostream& messages) {
    CoverageReport report;
    try {
        report = checkCoverage(db, options.map, options.entrance);
    } catch (const CoverageMapError& e) {
        messages << "coverage: " << e.what() << "\n";
        // Calibration faults have an exception type of their own that doesn't name the file, so
        // they are caught separately below and the name is added there.
        return 2;
    } catch (const CalibrationError& e) {
        messages << "coverage: " << MapUtil::kCalibrationFile << ": " << e.what() << "\n";
        return 2;
    }
    // Looking up a reason that never occurred creates it with 0, so the summary line can print all
    // three without testing for them.
    std::map<CoverageReason, int> byReason;
    for (const UnguidableHolding& h : report.unguidable)
        ++byReason[h.reason];
    out << "holdings " << report.holdings << ", guidable " << report.guidable << ", not guidable "
        << report.unguidable.size() << " (no shelf " << byReason[CoverageReason::NoShelf] << ", unknown code "
        << byReason[CoverageReason::UnknownCode] << ", unreachable " << byReason[CoverageReason::Unreachable]
        << "); shown as navigable but not guidable " << report.unguidableMarkedNavigable() << "\n";
    for (const UnguidableHolding& h : report.unguidable) {
        out << "holding " << h.holding << "\tbook " << h.recno << "\t" << printableText(h.callno) << "\t"
            << (h.shelfno.empty() ? "-" : printableText(h.shelfno)) << "\t" << coverageReasonText(h.reason)
            << (h.markedNavigable ? "" : "\t(shown as not navigable)") << "\n";
    }
    // Holdings already shown as not navigable are listed but don't fail the check: five unguidable
    // ones give 0 if none of them is marked navigable, and 1 as soon as one is.
    return report.unguidableMarkedNavigable() == 0 ? 0 : 1;
}

}  // namespace service
