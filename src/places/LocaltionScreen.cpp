/*
 * Ties the floor buttons and the 2D/3D switch to the map manager. A click sets the map's floor or
 * mode, and the button colours are then worked out from the floor the map reports, not from the
 * button pressed. The map's `floorShown` callback runs the same refresh, so floor changes made
 * elsewhere can show up too. Awake installs that callback before it selects floor 1.
 */
#include "places/LocaltionScreen.h"

#include "engine/GameObject.h"
#include "mapview/MapManager.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "engine/SceneInstance.h"

LocaltionScreen* LocaltionScreen::I() {
    return engine::sceneInstance(cached_);
}

void LocaltionScreen::Awake() {
    for (size_t i = 0; i < mBtnFloors.size(); ++i) {
        const int floor = static_cast<int>(i) + 1;
        engine::Handle<LocaltionScreen> self = this;
        mBtnFloors[i]->onClick.AddListener([self, floor] {
            if (MapManager* map = MapManager::I())
                map->setFloor(floor);
            if (self)
                self->UpdateFloorState();
        });
    }
    if (mBtn23d != nullptr) {
        TwoStateButton* toggle = mBtn23d;
        mBtn23d->onClick = [toggle] {
            if (MapManager* map = MapManager::I())
                map->setMapEnum(toggle->bOn() ? MapEnum::TWD : MapEnum::THD);
        };
    }
    MapManager* map = MapManager::I();
    if (map != nullptr) {
        engine::Handle<LocaltionScreen> self = this;
        map->floorShown = [self](int) {
            if (self)
                self->UpdateFloorState();
        };
        map->setMapEnum(MapEnum::THD);
        map->setFloor(1);
    }
    UpdateFloorState();
    awakePlaces();
    awakeNavigation();
}

void LocaltionScreen::OnDestroy() {
    // The callback is a single slot on the map, so it is emptied when this screen goes.
    if (MapManager* map = MapManager::I())
        map->floorShown = nullptr;
}

void LocaltionScreen::UpdateFloorState() {
    MapManager* map = MapManager::I();
    // Buttons stand for floors from 1 up, so 0 leaves them all in the off colours.
    const int shown = map ? map->floor() : 0;
    for (size_t i = 0; i < mBtnFloors.size(); ++i) {
        const bool on = shown == static_cast<int>(i) + 1;
        if (auto* image = mBtnFloors[i]->gameObject().getComponent<toolkit::Image>())
            image->color = on ? kFloorOn : kFloorOff;
        if (auto* text = mBtnFloors[i]->gameObject().getComponentInChildren<toolkit::Text>())
            text->color = on ? kFloorOnText : kFloorOffText;
    }
}
