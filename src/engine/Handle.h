#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/ObjectPool.h"

namespace engine {

namespace detail {
// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    const void* object = nullptr;
};
}  // namespace detail

// Base of scene objects and components: gives them a life token that checked handles observe.
class Object {
public:
    Object() : life_(std::make_shared<detail::LifeToken>(detail::LifeToken{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return life_; }

    // Objects of one class are stored together (see ObjectPool.h).
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::poolFree(p, size); }
    // Over-aligned classes bypass the pool.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        ::operator delete(p, size, a);
    }

protected:
    // Called when destruction starts, so handles read as none from then on.
    void expire() { life_->object = nullptr; }

private:
    std::shared_ptr<detail::LifeToken> life_;
};

// A reference to an engine object that reads as none once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) {
            life_ = static_cast<const Object*>(object)->lifeToken();
            ptr_ = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<detail::LifeToken> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
