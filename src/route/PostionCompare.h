#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "map/Calibration.h"
#include "map/MapEnums.h"
#include "map/MapJson.h"
#include "platform/Decimal.h"
#include "route/LineCreate.h"

// A label anchor handed to the label manager.
struct ToShowJson {
    std::string regenuid;
    std::string name;
    engine::Handle<engine::Transform> tf;
};

// The calibration component of one floor model: computes the shared coordinate calibration, fills the
// floor with its road nodes, place buttons and label anchors, and owns the floor's drawn route lines.
class PostionCompare : public engine::Component {
public:
    // Calibrates, then creates the floor's nodes, buttons and label anchors.
    void Start() override;

    // Computes the shared calibration from this floor's reference points and transforms.
    void InitMKT();
    int Floor() const { return floor; }

    // Conversions to floor-local scene points, and back to positioning text "X,Y".
    engine::Vector3 getWorldPointDec(const platform::Decimal& _x, const platform::Decimal& _y) const;
    engine::Vector3 getMapWorldPoint(const ObstacleItem& mkt) const;
    std::string getDecimalPos(engine::Vector3 vector) const;

    // The floor-local position of the place button `name`, or (0, 0, 0).
    engine::Vector3 getMousePos(const std::string& name) const;

    // Draws a route piece on this floor. A line of the same kind already drawn is shown again when it
    // was drawn for the same points, and rebuilt when the piece differs.
    void DrawLine(const std::vector<engine::Transform*>& transforms, LocalState localState);
    // Creates this kind's line object from its runs.
    void CreateItem(const std::vector<LineJson>& _line, LocalState localState);
    // Activate or deactivate the line object of the kind drawn last.
    void Show();
    void Hide();
    // Destroys every line object of this floor.
    void End();
    LocalState lastState() const { return lastLocalState; }

    // The line component of a kind's line object, or none.
    LineCreate* lineOf(LocalState kind) const;

    // Scene settings.
    int floor = 0;
    MKTVectorStr localstr_1, localstr_2;
    engine::Handle<engine::Transform> transform_1, transform_2;
    MKTVector map_1, map_2;
    engine::Handle<engine::Transform> tf_1, tf_2;
    engine::Handle<engine::Transform> mTfGrid, mTfGridBtn, mTfGridWen, mTfLine;
    engine::Template mObjItem, mObjItemBtn, mObjItemWen, mObjLine;

    // State.
    bool bCreate = false;
    std::map<std::string, engine::Vector3> dicPos;
    LocalState lastLocalState = LocalState::Normal;
    std::map<LocalState, engine::Handle<engine::GameObject>> mObjLineClone;
    std::map<LocalState, engine::Handle<LineCreate>> mObjLineDic;
    // The label anchors created for this floor, for the label manager.
    std::vector<ToShowJson> labelAnchors;
    // Whether the calibration of this floor's references succeeded.
    bool calibrated = false;
    // The faults met while populating (calibration, node keys), each also logged; empty when sound.
    std::vector<std::string> populationFaults;

private:
    void CreateNodes(int floorNumber);
    void CreateBtns(int floorNumber);
    void CreateWenZi(int floorNumber);

    // The points each kind's line was drawn for.
    std::map<LocalState, std::vector<engine::Vector3>> linePoints_;
};
