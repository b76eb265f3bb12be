// Base of every scene object (game objects and components) and the weak
// handle `Ref<T>` that game code holds instead of raw pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace nb {

class Object;

// Shared between an object and every Ref to it; `ptr` is cleared when the object dies,
// so a stale Ref reads as null instead of dangling.
struct ObjectHandle {
    Object* ptr = nullptr;
    uint64_t id = 0;
};

// True once the object behind a handle is gone. A handle outlives its object while any Ref
// holds it, so "expired" alone is not enough.
inline bool IsDead(const std::weak_ptr<ObjectHandle>& w) {
    auto h = w.lock();
    return !h || !h->ptr;
}

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::string name;
    uint64_t GetInstanceID() const { return handle_->id; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // True once Destroy has been asked for (the object still lives until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

protected:
    Object();

private:
    friend class World;
    friend class GameObject;
    std::shared_ptr<ObjectHandle> handle_;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    void Reset(T* p = nullptr) {
        if (!p) {
            h_.reset();
            raw_ = nullptr;
            return;
        }
        const Object* base = ToObject(p);
        h_ = base ? base->handle() : nullptr;
        raw_ = p;
    }

    // The object, or null when never set or destroyed.
    T* get() const { return (h_ && h_->ptr) ? raw_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p)
            throw MissingReferenceError(std::string("The object of type '") + TypeLabel() +
                                        "' has been destroyed or was never assigned.");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    uint64_t id() const { return h_ ? h_->id : 0; }

private:
    static const Object* ToObject(T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(p);
        else
            return dynamic_cast<const Object*>(p);
    }
    static const char* TypeLabel() { return typeid(T).name(); }
    std::shared_ptr<ObjectHandle> h_;
    T* raw_ = nullptr;
};

}  // namespace nb
