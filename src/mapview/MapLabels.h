#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "route/PostionCompare.h"
#include "toolkit/Graphic.h"
#include "toolkit/Text.h"

// Kind of single label: the heading arrow over the marker, the route's start and end labels, the
// label over a tapped place.
enum class HeaderEnum { Arrow = 0, Pos = 1, Dw = 2 };

// Moves a UI label to the screen point of a point of the 3D map, after every frame's updates.
class LabelFollow : public engine::Component {
public:
    engine::Handle<engine::Transform> mtfTarget;
    engine::Handle<engine::Camera> camera3d;
    void LateUpdate() override;
    // Where the target is on the screen; false when there is none or it is behind the camera.
    bool screenPoint(engine::Vector3& out) const;
};

// A place label: the place's name over its anchor. Of two overlapping labels of one floor the one
// created later keeps its text.
class NodeNameTemplate : public LabelFollow {
public:
    static constexpr const char* kTag = "wenzi";
    toolkit::Text* mtxtName = nullptr;
    toolkit::Graphic* mImgBack = nullptr;  // a soft plate behind the text, shown with it
    engine::BoxCollider2D* boxCollider = nullptr;
    ToShowJson _json;
    int Idx = 0;
    int Floor = 0;
    std::string _content;

    void InitData(const ToShowJson& json, int idx, int floor, engine::Camera* camera);
    // The service's name of the place when it has come, else the map data's name.
    void ShowName();
    // Sizes the trigger box to the text.
    void RefreshCollider();
    bool hidden() const { return !covering_.empty(); }

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    NodeNameTemplate* laterLabel(engine::Collider2D& other) const;
    void showText();
    // The later labels of this floor that overlap this one; the text shows while there is none.
    std::set<const NodeNameTemplate*> covering_;
    bool registered_ = false;
};

// A single label following one transform (the route's start or end pin, a tapped place).
class ItemUpdate : public LabelFollow {
public:
    void InitData(engine::Transform* tf, engine::Camera* camera);
};

// The heading arrow over the visitor's marker: turns with the compass in steps above 20 degrees,
// and with the route while navigating.
class ItemArrow : public LabelFollow {
public:
    float dushu = 0;
    float tempdushu = 0;
    engine::Vector3 local;
    void InitData(engine::Transform* tf, engine::Camera* camera);
    void FixedUpdate() override;
    // Takes a compass heading (degrees); the arrow turns only for a change above 20 degrees.
    void takeHeading(float heading);
};

// Creates the place labels of every floor and shows only the displayed floor's; keeps the single
// labels (heading arrow, start and end, tapped place).
class TitleNameMgr : public engine::Component {
public:
    static TitleNameMgr* I();

    std::vector<engine::Handle<engine::Transform>> floors;  // one label layer per floor
    engine::Template mObjTemplate;                          // a place label (NodeNameTemplate)
    engine::Handle<ItemArrow> itemArrow;
    engine::Handle<ItemUpdate> itemDingwei, itemStart, itemEnd;
    engine::Handle<engine::Camera> camera_3d;
    // The labels show only while this object (the map's world) is shown.
    engine::Handle<engine::GameObject> mObjWorld;
    engine::Handle<engine::GameObject> mObjLabels;  // the parent of every label

    std::map<int, std::vector<engine::Handle<NodeNameTemplate>>> dicAll;
    int dingweiIdx = -1;

    static constexpr int kLabelLayer = 5;

    void Awake() override;
    void LateUpdate() override;

    void CreateNames(int floor, const std::vector<ToShowJson>& tfs);
    void SwitchFloor(int floor);
    void CreateHeader(HeaderEnum kind, const std::vector<engine::Transform*>& tfs, int floor);
    void HideObj(HeaderEnum kind) { setShown(kind, false); }
    void ShowObj(HeaderEnum kind) { setShown(kind, true); }

private:
    void setShown(HeaderEnum kind, bool shown);
    // Labels of floors whose models have filled their anchors since the last frame.
    void createPendingFloors();
    void followPins();
    int shownFloor_ = -1;
};
