// A callable with an identity code, so the event bus can tell handlers apart.
//
// Identity rule: the code is the hash of the function XOR the identity hash of the target
// object (0 when there is none). Two handlers made from the same (object, member function)
// therefore have the same code, so registering twice keeps one registration and a freshly
// made handler removes the stored one. Lambdas have no identity of their own: give them one
// with the (target, key) form, where `key` names the function.
//
//   EventHandler<>(this, &GameController::OnHitEnemy)
//   EventHandler<const EventKey::EndGame&>(this, &Player::OnEndGame)
//   EventHandler<>(this, "refresh", [this] { Refresh(); })
//
// A member handler on a scene object keeps a weak handle to it: once the object is
// destroyed the handler does nothing instead of calling into freed memory.
//
// The (object, member function) form also carries its target and function in a plain
// `MemberBinding` with a call thunk, so the bus can store and call it without a
// std::function: one indirect call to the thunk, one through the member pointer.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scene/Object.h"
#include "game/core/IEventParams.h"

namespace event_handler_detail {

inline uint32_t Fnv1a(const void* data, size_t size, uint32_t h = 2166136261u) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

inline uint32_t TargetHash(const void* target) {
    if (!target) return 0;
    uint64_t x = reinterpret_cast<uintptr_t>(target);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<uint32_t>(x ^ (x >> 32));
}

template <class F>
uint32_t FunctionHash(F fn) {
    unsigned char bytes[sizeof(F)];
    std::memcpy(bytes, &fn, sizeof(F));
    return Fnv1a(bytes, sizeof(F));
}

}  // namespace event_handler_detail

// An (object, member function) pair with no type on it; only the thunk made with it knows the
// object's class and the function's signature. For a scene object it holds the object's handle
// (not the object), so the call can be skipped once the object is gone.
struct MemberBinding {
    void* target = nullptr;  // the object, as the class that declares the function
    alignas(void*) unsigned char fn[2 * sizeof(void*)] = {};  // the member function pointer's bytes
    std::shared_ptr<nb::ObjectHandle> handle;                 // scene objects only
};

namespace event_handler_detail {

template <class C, class F>
void Bind(MemberBinding& b, C* target, F fn) {
    static_assert(sizeof(F) <= sizeof(b.fn), "member function pointer larger than expected");
    b.target = target;
    std::memcpy(b.fn, &fn, sizeof(F));
    if constexpr (std::is_base_of_v<nb::Object, C>)
        if (target) b.handle = target->handle();
}

// Each reads everything it needs from the binding before the call, so the binding may be
// overwritten or destroyed by the handler it calls.
template <class C, class F, class... Args>
void CallMember(const MemberBinding& b, Args... a) {
    if constexpr (std::is_base_of_v<nb::Object, C>)
        if (!b.handle || !b.handle->ptr) return;
    C* t = static_cast<C*>(b.target);
    F fn;
    std::memcpy(&fn, b.fn, sizeof(F));
    (t->*fn)(std::forward<Args>(a)...);
}

// The same call for a handler of one record type, given the record as the bus's base type.
template <class C, class F, class Record>
void CallMemberWithRecord(const MemberBinding& b, const IEventParams& p) {
    CallMember<C, F, const Record&>(b, static_cast<const Record&>(p));
}

template <class... Args>
struct RecordArg {
    using type = void;
};
template <class A>
struct RecordArg<const A&> {
    using type = std::conditional_t<std::is_base_of_v<IEventParams, A>, A, void>;
};

}  // namespace event_handler_detail

template <class... Args>
class EventHandler {
public:
    using Function = std::function<void(Args...)>;
    using Thunk = void (*)(const MemberBinding&, Args...);
    using RecordThunk = void (*)(const MemberBinding&, const IEventParams&);

    EventHandler() = default;

    template <class Obj, class C>
    requires std::is_convertible_v<Obj*, C*> EventHandler(Obj* target, void (C::*fn)(Args...)) {
        C* t = static_cast<C*>(target);
        code_ = Combine(event_handler_detail::FunctionHash(fn), t);
        using F = decltype(fn);
        event_handler_detail::Bind(binding_, t, fn);
        thunk_ = &event_handler_detail::CallMember<C, F, Args...>;
        using Record = typename event_handler_detail::RecordArg<Args...>::type;
        if constexpr (!std::is_void_v<Record>)
            recordThunk_ = &event_handler_detail::CallMemberWithRecord<C, F, Record>;
        if constexpr (std::is_base_of_v<nb::Object, C>) {
            std::weak_ptr<nb::ObjectHandle> alive = t ? t->handle() : nullptr;
            fn_ = [t, fn, alive](Args... a) {
                auto h = alive.lock();
                if (h && h->ptr) (t->*fn)(std::forward<Args>(a)...);
            };
        } else {
            fn_ = [t, fn](Args... a) { (t->*fn)(std::forward<Args>(a)...); };
        }
    }

    EventHandler(void (*fn)(Args...))
        : code_(Combine(event_handler_detail::FunctionHash(fn), nullptr)), fn_(fn) {}

    EventHandler(const void* target, std::string_view key, Function fn)
        : code_(Combine(event_handler_detail::Fnv1a(key.data(), key.size()), target)), fn_(std::move(fn)) {}

    int32_t code() const { return code_; }
    const Function& function() const { return fn_; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... a) const { fn_(std::forward<Args>(a)...); }

    // The (object, member function) form only; null for free functions and keyed callables.
    const MemberBinding* binding() const { return thunk_ ? &binding_ : nullptr; }
    Thunk thunk() const { return thunk_; }
    // For a handler taking one event record: the thunk taking the record as its base type.
    RecordThunk recordThunk() const { return recordThunk_; }

private:
    static int32_t Combine(uint32_t fnHash, const void* target) {
        return static_cast<int32_t>(fnHash ^ event_handler_detail::TargetHash(target));
    }
    int32_t code_ = 0;
    Function fn_;
    MemberBinding binding_;
    Thunk thunk_ = nullptr;
    RecordThunk recordThunk_ = nullptr;
};
