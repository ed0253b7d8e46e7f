#pragma once

// The planner's reference algorithm, step by step as first designed: a table of passed paths, a linear
// scan of the whole node list for the next node and a copied id list on every improvement (O(n^2)).
// The benchmark uses it as the baseline; the planner tests prove the fast planner equal to it.

#include <cfloat>
#include <string>
#include <unordered_map>
#include <vector>

#include "route/planner/NavigationUtil.h"

namespace literal {

// AsWritten keeps the seeding quirks (an origin edge listed twice appends the origin's id twice and the
// later edge's weight wins); Mended seeds each node once with the lightest of its origin edges, as the
// planner does.
enum class Mode { AsWritten, Mended };

struct PassedPath {
    std::string curNodeID;
    bool beProcessed = false;
    double weight = DBL_MAX;
    std::vector<std::string> passedIDList;
};

class PlanCourse {
public:
    PlanCourse(const std::vector<NavigationUtil::Node>& nodeList, const std::string& originID, Mode mode) {
        const NavigationUtil::Node* originNode = nullptr;
        for (const auto& node : nodeList) {
            if (node.ID() == originID) {
                originNode = &node;
            } else if (!htPassedPath.emplace(node.ID(), PassedPath{node.ID(), false, DBL_MAX, {}}).second) {
                throw NavigationUtil::PlanError("repeated id " + node.ID());
            }
        }
        if (originNode == nullptr)
            throw NavigationUtil::PlanError("The origin node is not exist !");
        InitializeWeight(*originNode, mode);
    }

    PassedPath* operator[](const std::string& nodeID) {
        auto it = htPassedPath.find(nodeID);
        return it == htPassedPath.end() ? nullptr : &it->second;
    }

private:
    void InitializeWeight(const NavigationUtil::Node& originNode, Mode mode) {
        for (const auto& edge : originNode.EdgeList()) {
            PassedPath* p = (*this)[edge.EndNodeID];
            if (p == nullptr)
                continue;
            if (mode == Mode::AsWritten) {
                p->passedIDList.push_back(originNode.ID());
                p->weight = edge.Weight;
            } else if (p->passedIDList.empty()) {
                p->passedIDList.push_back(originNode.ID());
                p->weight = edge.Weight;
            } else if (edge.Weight < p->weight) {
                p->weight = edge.Weight;
            }
        }
    }

    std::unordered_map<std::string, PassedPath> htPassedPath;
};

inline const NavigationUtil::Node* GetMinWeightRudeNode(PlanCourse& planCourse,
                                                        const std::vector<NavigationUtil::Node>& nodeList,
                                                        const std::string& originID) {
    double weight = DBL_MAX;
    const NavigationUtil::Node* destNode = nullptr;
    for (const auto& node : nodeList) {
        if (node.ID() == originID)
            continue;
        PassedPath* pPath = planCourse[node.ID()];
        if (pPath->beProcessed)
            continue;
        if (pPath->weight < weight) {
            weight = pPath->weight;
            destNode = &node;
        }
    }
    return destNode;
}

inline NavigationUtil::RoutePlanResult GetResult(PlanCourse& planCourse, const std::string& destID) {
    PassedPath* pPath = planCourse[destID];
    if (pPath == nullptr)
        return {{}, DBL_MAX};
    return {pPath->passedIDList, pPath->weight};
}

inline NavigationUtil::RoutePlanResult Paln(const std::vector<NavigationUtil::Node>& nodeList,
                                            const std::string& originID, const std::string& destID,
                                            Mode mode = Mode::AsWritten) {
    PlanCourse planCourse(nodeList, originID, mode);
    const NavigationUtil::Node* curNode = GetMinWeightRudeNode(planCourse, nodeList, originID);
    while (curNode != nullptr) {
        PassedPath* curPath = planCourse[curNode->ID()];
        for (const auto& edge : curNode->EdgeList()) {
            if (edge.EndNodeID == originID)
                continue;
            PassedPath* targetPath = planCourse[edge.EndNodeID];
            if (targetPath == nullptr)
                continue;
            double tempWeight = curPath->weight + edge.Weight;
            if (tempWeight < targetPath->weight) {
                targetPath->weight = tempWeight;
                targetPath->passedIDList = curPath->passedIDList;
                targetPath->passedIDList.push_back(curNode->ID());
            }
        }
        curPath->beProcessed = true;
        curNode = GetMinWeightRudeNode(planCourse, nodeList, originID);
    }
    return GetResult(planCourse, destID);
}

}  // namespace literal
