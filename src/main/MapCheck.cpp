/*
 * Checks a building's map folder and collects the findings in one report, going on after a finding
 * where the remaining data allows it. Texts are read first into per-floor optionals, and a floor
 * whose text failed is left out of the steps that need it. Then nodes are parsed and indexed, and
 * only after that are floor links, place buttons and shared keys looked at, as these rely on the
 * indexed nodes. The key check also builds the prefix index that the shelf code check searches, so
 * the two must stay in that order. A checker serves one run, which moves its report out.
 */
#include "main/MapCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "map/Calibration.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"
#include "map/MapUtil.h"
#include "platform/Decimal.h"
#include "platform/FileText.h"
#include "platform/JsonRecord.h"
#include "route/NodeNames.h"

namespace {

// Floors are numbered 1 to 3, and each has four texts (points, obstacles, buttons, labels), which
// makes twelve. Floor links outside this range are reported as errors.
constexpr int kFloors = 3;
constexpr size_t kListedAtMost = 12;

class Checker {
public:
    explicit Checker(std::filesystem::path folder) : folder_(std::move(folder)) {}

    MapCheckReport run() {
        // Reading is the whole check for obstacles and labels: a failure is reported by read(),
        // and no later step looks at their content.
        for (int f = 1; f <= kFloors; ++f) {
            points_[f] = read<PointGroup>(pointsFile(f));
            obstacles_[f] = read<ObstacleGroup>(MapUtil::mapFileName(MapUtil::DataKind::Obstacles, f));
            buttons_[f] = read<ObstacleBtnGroup>(MapUtil::mapFileName(MapUtil::DataKind::Buttons, f));
            labels_[f] = read<ObstacleWenGroup>(MapUtil::mapFileName(MapUtil::DataKind::Labels, f));
        }
        checkCalibration();
        // All floors are indexed before any floor link is followed, because stairs on floor 1 may
        // arrive on floor 3, whose index_ entry must exist by then.
        for (int f = 1; f <= kFloors; ++f) {
            if (points_[f])
                checkFloor(f);
        }
        for (int f = 1; f <= kFloors; ++f) {
            if (points_[f])
                checkFloorLinks(f);
            // answered() takes the floor's nodes with at(), which throws unless checkFloor has run
            // for it, so both texts are needed here.
            if (points_[f] && buttons_[f])
                checkButtons(f);
        }
        checkAmbiguousKeys();
        checkShelfCodes();
        return std::move(report_);
    }

private:
    struct Node {
        std::string name;  // after the duplicate mark
        NodeNames keys;
        // False when the name did not parse; keys is then left default-constructed, and the
        // empty-part test is skipped.
        bool keysValid = true;
    };

    void error(std::string where, std::string text) {
        report_.issues.push_back({true, std::move(where), std::move(text)});
    }
    void warn(std::string where, std::string text) {
        report_.issues.push_back({false, std::move(where), std::move(text)});
    }

    // Gives the parsed text, or an empty optional after adding one error. Callers add no report of
    // their own; they only test the optional before using the floor.
    template <class Group>
    std::optional<Group> read(const std::string& file) {
        const std::optional<std::string> text = platform::readFileText(folder_ / file);
        if (!text) {
            error(file, "cannot be read (missing or not permitted)");
            return std::nullopt;
        }
        try {
            return platform::readJson<Group>(*text);
        } catch (const platform::JsonError& e) {
            error(file, std::string("not a {\"datas\": [...]} text of this kind: ") + e.what());
            return std::nullopt;
        }
    }

    static std::string pointsFile(int f) { return MapUtil::mapFileName(MapUtil::DataKind::Points, f); }

    // Goes from form to content: the counts of points and of scene coordinates are settled first
    // and end the check on failure, because the comparisons after them index [0] and [1] without
    // looking. Shared coordinates are only reported, so several can appear from one run.
    void checkCalibration() {
        const std::string file = MapUtil::kCalibrationFile;
        const std::optional<std::string> text = platform::readFileText(folder_ / file);
        if (!text)
            return error(file, "cannot be read (missing or not permitted)");
        CalibrationJson c;
        try {
            c = platform::readJson<CalibrationJson>(*text);
        } catch (const platform::JsonError& e) {
            return error(file, e.what());
        }
        if (c.positioning.size() != 2 || c.map.size() != 2) {
            return error(file, "needs exactly two \"positioning\" and two \"map\" reference points");
        }
        for (int k = 0; k < 2; ++k) {
            if (c.positioning[k].scene.size() != 2 || c.map[k].scene.size() != 2) {
                return error(file, "every reference point needs a scene point [x, y]");
            }
        }
        // Compares each axis on its own. Points at (10, 5) and (10, 9) differ as points but share
        // x, so they give no distance along x to scale by.
        auto apart = [&](const char* kind, double x1, double y1, double x2, double y2, const char* space) {
            if (x1 == x2)
                error(file, std::string(kind) + " reference points share the " + space + " x");
            if (y1 == y2)
                error(file, std::string(kind) + " reference points share the " + space + " y");
        };
        apart("positioning", c.positioning[0].scene[0], c.positioning[0].scene[1], c.positioning[1].scene[0],
              c.positioning[1].scene[1], "scene");
        apart("map", c.map[0].scene[0], c.map[0].scene[1], c.map[1].scene[0], c.map[1].scene[1], "scene");
        apart("map", c.map[0].x, c.map[0].y, c.map[1].x, c.map[1].y, "map data");
        // The positioning x and y are texts, so they are parsed to Decimal before comparing; the
        // first one that does not parse ends the calibration check.
        try {
            platform::Decimal x1 = platform::Decimal::parse(c.positioning[0].x);
            platform::Decimal y1 = platform::Decimal::parse(c.positioning[0].y);
            platform::Decimal x2 = platform::Decimal::parse(c.positioning[1].x);
            platform::Decimal y2 = platform::Decimal::parse(c.positioning[1].y);
            if (x1 == x2)
                error(file, "positioning reference points share the positioning x");
            if (y1 == y2)
                error(file, "positioning reference points share the positioning y");
        } catch (const platform::DecimalError& e) {
            return error(file, std::string("positioning coordinates must be decimal texts: ") + e.what());
        }
        if (report_.errors() == 0) {
            try {
                Calibration::fromJson(c);
            } catch (const CalibrationError& e) {
                error(file, e.what());
            }
        }
    }

    // Builds nodes_[f] and index_[f] in a first pass, then turns links into record positions, then
    // looks for one-way links and unreachable nodes. Links need their own pass because a node may
    // link to a record further down the file.
    void checkFloor(int f) {
        const std::string file = pointsFile(f);
        const std::vector<PointJson>& pts = points_[f]->datas;
        std::vector<Node>& nodes = nodes_[f];
        std::unordered_map<std::string, int> seen;
        std::unordered_map<std::string, size_t>& index = index_[f];
        for (size_t i = 0; i < pts.size(); ++i) {
            const PointJson& p = pts[i];
            const std::string at = file + ": node \"" + p.name + "\"";
            // For three records named "A" the count runs 1, 2, 3 and the names become "A", "A*",
            // "A*". The second gives the warning, the third the error; a fourth adds neither.
            int count = ++seen[p.name];
            if (count == 2)
                warn(at, "the name occurs twice on the floor: the second record is the marked copy \"" + p.name +
                             "*\", and links to the name reach the first");
            if (count == 3)
                error(at, "the name occurs more than twice on the floor (at most two are allowed)");
            Node n;
            n.name = count >= 2 ? p.name + "*" : p.name;
            try {
                n.keys = NodeNames::parse(n.name);
                for (const LimitMax& r : n.keys.limitMaxes) {
                    if (r.min > r.max) {
                        error(at, "range key " + std::to_string(r.min) + "," + std::to_string(r.max) +
                                      " has its lower bound above its upper bound");
                    }
                }
            } catch (const NodeNameError& e) {
                error(at, e.what());
                n.keysValid = false;
            }
            if (p.name.empty()) {
                error(file + ": record " + std::to_string(i), "has no name");
            } else if (n.keysValid && std::find(n.keys.names.begin(), n.keys.names.end(), "") != n.keys.names.end()) {
                // An empty part is a prefix of every key: the node would answer every place and shelf.
                error(at, "has an empty name part (a stray \"_\"), which answers every key");
            }
            if (p.localState < 0 || p.localState > 3) {
                error(at, "localState " + std::to_string(p.localState) + " is not 0 to 3");
            }
            if (p.floor != f)
                warn(at, "its floor field says " + std::to_string(p.floor) + " in the file of floor " +
                             std::to_string(f));
            // emplace keeps the first position for a name, so "A" leads to the first record and
            // "A*" to the second, even if a third exists. It must come before n is moved away
            // below.
            index.emplace(n.name, i);
            // One node is added per record, even a faulty one, so nodes_[f][i] and datas[i] stay
            // the same record. Skipping one would shift the names in later findings.
            nodes.push_back(std::move(n));
        }
        // Links resolve to the first record with that name, as the road network does.
        std::vector<std::vector<size_t>> out(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            std::set<std::string> listed;
            for (const std::string& l : pts[i].links) {
                const std::string at = file + ": node \"" + nodes[i].name + "\"";
                if (!listed.insert(l).second)
                    warn(at, "lists the link \"" + l + "\" twice");
                auto it = index.find(l);
                // A link without a target gets its error and is left out of the graph, since out
                // may hold only valid positions.
                if (it == index.end()) {
                    error(at, "links to \"" + l + "\", which is not on floor " + std::to_string(f));
                    continue;
                }
                out[i].push_back(it->second);
            }
        }
        for (size_t i = 0; i < pts.size(); ++i) {
            for (size_t j : out[i]) {
                // Searches the target's own links for the way back. A node linking to itself finds
                // itself there and gives no warning.
                if (std::find(out[j].begin(), out[j].end(), i) == out[j].end()) {
                    warn(file + ": node \"" + nodes[i].name + "\"",
                         "links to \"" + nodes[j].name + "\" one way (no link back)");
                }
            }
        }
        checkReachable(f, out);
    }

    // Nodes outside the floor's largest strongly connected part cannot reach it or be reached from it.
    void checkReachable(int f, const std::vector<std::vector<size_t>>& out) {
        const size_t n = out.size();
        if (n == 0)
            return;
        std::vector<std::vector<size_t>> in(n);
        for (size_t i = 0; i < n; ++i) {
            for (size_t j : out[i])
                in[j].push_back(i);
        }
        // Kosaraju, iterative: finish order on the graph, then parts on the reversed graph.
        std::vector<size_t> order;
        // Marked when pushed rather than when finished, so a node enters a stack once even if
        // links form a loop.
        std::vector<char> done(n, 0);
        for (size_t s = 0; s < n; ++s) {
            if (done[s])
                continue;
            // Pairs a node with the number of its next link to follow. This stands in for
            // recursion, whose depth could grow with the number of nodes.
            std::vector<std::pair<size_t, size_t>> stack{{s, 0}};
            done[s] = 1;
            while (!stack.empty()) {
                auto& [v, k] = stack.back();
                if (k < out[v].size()) {
                    // w is copied and k advanced before the push, which may move the stack's
                    // storage and leave v and k dangling.
                    size_t w = out[v][k++];
                    if (!done[w]) {
                        done[w] = 1;
                        stack.push_back({w, 0});
                    }
                } else {
                    // v refers into the stack, so it is stored before the pop. A node gets here
                    // only after its links are used up, which makes order a finish order.
                    order.push_back(v);
                    stack.pop_back();
                }
            }
        }
        // With links A to B, B to C and C to B, the first pass finishes C, B, A. Taken backwards
        // on the reversed links, A forms a part of one, then B gathers C into a part of two; the
        // larger part stays and A is reported.
        std::vector<int> part(n, -1);
        std::vector<size_t> sizes;
        // Last finished first: this order keeps each search on the reversed links inside one part,
        // as nodes of parts handled earlier already have an id.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (part[*it] >= 0)
                continue;
            int id = static_cast<int>(sizes.size());
            sizes.push_back(0);
            std::vector<size_t> stack{*it};
            part[*it] = id;
            while (!stack.empty()) {
                size_t v = stack.back();
                stack.pop_back();
                ++sizes[id];
                for (size_t w : in[v]) {
                    if (part[w] < 0) {
                        part[w] = id;
                        stack.push_back(w);
                    }
                }
            }
        }
        // sizes is not empty, as n is at least 1 here. Between parts of equal size the first one
        // found counts as the rest of the floor.
        int main = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        std::vector<std::string> cut;
        for (size_t i = 0; i < n; ++i) {
            if (part[i] != main)
                cut.push_back(nodes_[f][i].name);
        }
        if (cut.empty())
            return;
        std::string list;
        for (size_t k = 0; k < cut.size() && k < kListedAtMost; ++k)
            list += (k ? ", " : "") + cut[k];
        if (cut.size() > kListedAtMost)
            list += ", ... (" + std::to_string(cut.size()) + " in all)";
        error(pointsFile(f),
              std::to_string(cut.size()) +
                  " nodes cannot be reached from the rest of the floor, or cannot reach it: " + list);
    }

    void checkFloorLinks(int f) {
        const std::vector<PointJson>& pts = points_[f]->datas;
        for (size_t i = 0; i < pts.size(); ++i) {
            const PointJson& p = pts[i];
            if (p.localState != static_cast<int>(LocalState::Stairs) &&
                p.localState != static_cast<int>(LocalState::Elevator)) {
                continue;
            }
            const std::string at = pointsFile(f) + ": node \"" + nodes_[f][i].name + "\"";
            const char* kind = p.localState == 0 ? "stairs" : "elevator";
            if (p.linkFloors.empty())
                warn(at, std::string(kind) + " that arrive on no other floor");
            for (const LinkFloor& lf : p.linkFloors) {
                // The range is tested first because points_[...] on a map adds an entry for an
                // unknown floor. A floor in range whose text could not be read counts as having no
                // road points too.
                if (lf.floor < 1 || lf.floor > kFloors || !points_[lf.floor]) {
                    error(at, std::string(kind) + " arrive on floor " + std::to_string(lf.floor) +
                                  ", which has no road points");
                    continue;
                }
                // Finds the first record of that name; the marked copy is reached only if the link
                // itself says "name*".
                auto it = index_[lf.floor].find(lf.name);
                if (it == index_[lf.floor].end()) {
                    error(at, std::string(kind) + " arrive at \"" + lf.name + "\" on floor " +
                                  std::to_string(lf.floor) + ", which is not there");
                } else if (points_[lf.floor]->datas[it->second].localState != p.localState) {
                    warn(at, std::string("its counterpart \"") + lf.name + "\" on floor " +
                                 std::to_string(lf.floor) + " is of another kind");
                }
            }
        }
    }

    bool answered(int f, const std::string& key) const {
        for (const Node& n : nodes_.at(f)) {
            if (n.keys.matches(key))
                return true;
        }
        return false;
    }

    void checkButtons(int f) {
        for (const ObstacleBtnJson& b : buttons_[f]->datas) {
            const std::string at =
                MapUtil::mapFileName(MapUtil::DataKind::Buttons, f) + ": place \"" + b.regenuid + "\"";
            if (!answered(f, b.regenuid))
                error(at, "no road node on floor " + std::to_string(f) + " answers to it");
            if (b.obstacles.size() < 3)
                warn(at, "its outline has fewer than three corners");
        }
    }

    // Keys answered by more than one node: the route goes to the first one found, maybe not the meant one.
    void checkAmbiguousKeys() {
        // Indexes the entries of each node by their exact text. A node with two entries is listed
        // under both and can come up twice for one key; bases below drops the repeat.
        for (auto& [f, nodes] : nodes_) {
            for (size_t i = 0; i < nodes.size(); ++i) {
                for (const std::string& e : nodes[i].keys.names)
                    byEntry_[e].push_back({f, i});
            }
        }
        const auto& byEntry = byEntry_;
        std::set<std::string> keys;
        for (auto& [f, nodes] : nodes_) {
            for (const Node& n : nodes) {
                // The bare entry of a range key is no shelf code; its columns are told apart by range.
                for (size_t k = 0; k < n.keys.names.size(); ++k) {
                    if (!n.keys.ownRange[k])
                        keys.insert(n.keys.names[k]);
                }
            }
        }
        for (int f = 1; f <= kFloors; ++f) {
            if (!buttons_[f])
                continue;
            for (const ObstacleBtnJson& b : buttons_[f]->datas)
                keys.insert(b.regenuid);
        }
        for (const std::string& key : keys) {
            std::vector<std::string> who;
            std::set<std::string> bases;
            // From the empty entry up: an empty name part answers every key.
            for (size_t len = 0; len <= key.size(); ++len) {
                // For the key "A12" this looks up "", "A", "A1" and "A12", instead of asking each
                // node of the building.
                auto it = byEntry.find(key.substr(0, len));
                if (it == byEntry.end())
                    continue;
                for (auto [f, i] : it->second) {
                    const Node& n = nodes_[f][i];
                    if (!n.keys.matches(key))
                        continue;
                    // A marked duplicate answers like its first copy: one place, not two.
                    std::string base = n.name;
                    std::erase(base, '*');
                    // The floor is part of the text, so "A" and "A*" on floor 1 both give "1/A"
                    // and count once, while "A" on floor 2 gives "2/A" and counts as a second
                    // answer.
                    if (!bases.insert(std::to_string(f) + "/" + base).second)
                        continue;
                    who.push_back("\"" + n.name + "\" (floor " + std::to_string(f) + ")");
                }
            }
            if (who.size() < 2)
                continue;
            std::string list;
            for (size_t k = 0; k < who.size() && k < kListedAtMost; ++k)
                list += (k ? ", " : "") + who[k];
            if (who.size() > kListedAtMost)
                list += ", ...";
            warn("key \"" + key + "\"", "is answered by " + std::to_string(who.size()) + " nodes: " + list);
        }
    }

    // The generator's list of full shelf codes (code, floor, node), when the folder has one. A holding's
    // route goes to its code without the last two characters (the suffix), on the last floor with a node
    // answering it, to the first such node there; each listed code must arrive at its listed node.
    void checkShelfCodes() {
        const std::string file = "shelf-codes.txt";
        std::ifstream in(folder_ / file);
        if (!in)
            return;
        std::string line;
        // The counters run over the whole list, while the texts below keep only the first three
        // cases, so a long run of bad lines still gives one finding per kind.
        int lineNo = 0, wrong = 0, malformed = 0, unshown = 0;
        std::string examples, badLines, unshownCodes;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            std::istringstream fields(line);
            std::string code, node;
            int floor = 0;
            // Codes of two bytes or fewer are refused here, so the key below has at least one byte
            // and its subtraction cannot wrap round. "A12034" gives the key "A120".
            if (!(fields >> code >> floor >> node) || code.size() <= 2) {
                if (++malformed <= 3)
                    badLines += (badLines.empty() ? "" : ", ") + std::to_string(lineNo);
                continue;
            }
            // The route preview shows region and position; every position text ends with its layer.
            if (!MapUtil::getBookName(code).ends_with("层") && ++unshown <= 3)
                unshownCodes += (unshownCodes.empty() ? "" : ", ") + code;
            const std::string key = code.substr(0, code.size() - 2);
            // Candidates are the nodes with an entry that is a prefix of the key.
            std::string found;
            int foundFloor = -1;
            size_t foundIndex = 0;
            for (size_t len = 0; len <= key.size(); ++len) {
                auto it = byEntry_.find(key.substr(0, len));
                if (it == byEntry_.end())
                    continue;
                for (auto [f, i] : it->second) {
                    // With answers at floor 1 record 4, floor 2 record 9 and floor 2 record 3, the
                    // choice ends at floor 2 record 3, whatever order they come in. foundFloor
                    // starts at -1, so the first answer is taken.
                    bool better = f > foundFloor || (f == foundFloor && i < foundIndex);
                    if (better && nodes_[f][i].keys.matches(key)) {
                        found = nodes_[f][i].name;
                        foundFloor = f;
                        foundIndex = i;
                    }
                }
            }
            // The name compared carries the duplicate mark, so the list must say "A*" to mean a
            // second copy. With no answer, found is empty and cannot equal the listed node, which
            // has at least one character.
            if (found == node && foundFloor == floor)
                continue;
            if (++wrong <= 3) {
                examples += (examples.empty() ? "" : "; ") + code + " (key " + key + ") leads to " +
                            (found.empty() ? std::string("no node")
                                           : "\"" + found + "\" on floor " + std::to_string(foundFloor)) +
                            ", listed \"" + node + "\" on floor " + std::to_string(floor);
            }
        }
        if (malformed > 0) {
            error(file, std::to_string(malformed) + " lines are not \"code floor node\" (line " + badLines +
                            (malformed > 3 ? ", ..." : "") + ")");
        }
        if (unshown > 0) {
            warn(file, std::to_string(unshown) + " codes have no shelf text (region and position) to show (" +
                           unshownCodes + (unshown > 3 ? ", ..." : "") + ")");
        }
        if (wrong > 0) {
            // A holding with such a code would be guided to another shelf than the one it stands on.
            error(file, std::to_string(wrong) + " codes do not lead to their listed node (" + examples + ")");
        }
    }

    std::filesystem::path folder_;
    MapCheckReport report_;
    // An empty optional means that the text could not be read or parsed.
    std::map<int, std::optional<PointGroup>> points_;
    std::map<int, std::optional<ObstacleGroup>> obstacles_;
    std::map<int, std::optional<ObstacleBtnGroup>> buttons_;
    std::map<int, std::optional<ObstacleWenGroup>> labels_;
    std::map<int, std::vector<Node>> nodes_;
    // Name with its mark -> position of the first such record in the floor's points.
    std::map<int, std::unordered_map<std::string, size_t>> index_;
    // Entry text -> nodes having that entry, so each key looks up only its own prefixes.
    std::unordered_map<std::string, std::vector<std::pair<int, size_t>>> byEntry_;
};

}  // namespace

int MapCheckReport::errors() const {
    return static_cast<int>(
        std::count_if(issues.begin(), issues.end(), [](const MapIssue& i) { return i.error; }));
}

int MapCheckReport::warnings() const {
    return static_cast<int>(issues.size()) - errors();
}

// Each call gets a new Checker, because run() gives its report away.
MapCheckReport checkMapFolder(const std::filesystem::path& folder) {
    return Checker(folder).run();
}
