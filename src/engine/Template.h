#pragma once

#include <functional>
#include <utility>

namespace engine {

class GameObject;
class Transform;

// A template (prefab): a builder that creates a fresh object tree under a parent. Instantiating defers
// Awake and OnEnable until the whole tree is built and wired, as a designer-made object would be.
class Template {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    Template() = default;
    Template(Builder builder) : builder_(std::move(builder)) {}  // NOLINT: a builder is a template

    explicit operator bool() const { return static_cast<bool>(builder_); }
    // Builds a fresh copy under `parent` (the current scene's root when null). Throws std::logic_error
    // when the template is empty.
    GameObject* instantiate(Transform* parent = nullptr) const;

private:
    Builder builder_;
};

}  // namespace engine
