#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Scene;
}  // namespace engine

namespace toolkit {

class Graphic;
class InputField;

// The enabled UI components of one scene, kept up to date by their OnEnable and OnDisable, so a
// frame's drawing, touches and layout find them without probing every component's type.
struct UiRegistry {
    std::unordered_map<const engine::GameObject*, std::vector<Graphic*>> graphics;
    std::unordered_set<const engine::GameObject*> groups;  // objects with an enabled CanvasGroup
    std::unordered_set<const engine::GameObject*> masks;   // objects with an enabled RectMask2D
    std::vector<engine::Component*> layouts;               // enabled layout groups and size fitters
    std::vector<InputField*> focusedFields;                // fields being edited (their labels show a caret)

    static UiRegistry& of(const engine::Scene& scene);

    void addGraphic(Graphic* g);
    void removeGraphic(Graphic* g);
    const std::vector<Graphic*>* graphicsOf(const engine::GameObject& object) const {
        auto it = graphics.find(&object);
        return it == graphics.end() ? nullptr : &it->second;
    }
};

}  // namespace toolkit
