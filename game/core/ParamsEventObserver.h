// The record-keyed half of the bus: one key per record type (its full type name).
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Log.h"
#include "game/core/EventObserver.h"
#include "game/core/IEventParams.h"

// "EventKey+EndGame" for the game's records; the demangled C++ name for any other type.
template <class T>
std::string EventTypeName() {
    if constexpr (requires { T::kTypeName; })
        return T::kTypeName;
    else
        return nb::Demangle(typeid(T).name());
}

class ParamsEventObserver : public EventObserver<std::string, const IEventParams&> {
public:
    using EventObserver::AddListener;
    using EventObserver::Dispatch;
    using EventObserver::RemoveListener;

    template <class T>
    void AddListener(const EventHandler<const T&>& handler) {
        static_assert(std::is_base_of_v<IEventParams, T>, "event records derive from IEventParams");
        const std::string key = EventTypeName<T>();
        LogPrefix = key;
        if (const MemberBinding* b = handler.binding()) {
            Call c;
            c.binding = *b;
            c.withValue = handler.recordThunk();
            AddCall(key, handler.code(), std::move(c));
            return;
        }
        auto fn = handler.function();
        AddByHashCode(key, handler.code(), [fn](const IEventParams& p) { fn(static_cast<const T&>(p)); });
    }
    template <class T>
    void AddListener(const EventHandler<>& handler) {
        static_assert(std::is_base_of_v<IEventParams, T>, "event records derive from IEventParams");
        const std::string key = EventTypeName<T>();
        LogPrefix = key;
        AddCall(key, handler.code(), NoValue(handler));
    }
    template <class T>
    void RemoveListener(const EventHandler<const T&>& handler) {
        RemoveCode(EventTypeName<T>(), handler.code());
    }
    template <class T>
    void RemoveListener(const EventHandler<>& handler) {
        RemoveCode(EventTypeName<T>(), handler.code());
    }
    template <class T>
    void Dispatch(const T& record) {
        static_assert(std::is_base_of_v<IEventParams, T>, "event records derive from IEventParams");
        // The table of T in the observer that last dispatched T; looked up again only for
        // another observer, or while T has no table.
        static constinit struct {
            uint64_t observer = 0;
            HandlerTable* table = nullptr;
        } cached;
        if (cached.observer != serial()) [[unlikely]] {
            auto it = observerDictionary.find(KeyOf<T>());
            if (it == observerDictionary.end()) {
                if (EnableDebugLog()) {
                    LogPrefix = KeyOf<T>();
                    LogDispatch(nullptr, KeyOf<T>(), record);
                }
                return;
            }
            cached = {serial(), &it->second};
        }
        if (EnableDebugLog()) [[unlikely]] {
            LogPrefix = KeyOf<T>();
            LogDispatch(cached.table, KeyOf<T>(), record);
        }
        Walk(*cached.table, record);
    }

protected:
    // A record has no text form of its own: its text is its type name, which is the key.
    std::string ValueText(const std::string& key, const IEventParams&) const override { return key; }

private:
    template <class T>
    static const std::string& KeyOf() {
        static const std::string key = EventTypeName<T>();  // made once per record type
        return key;
    }

    void RemoveCode(const std::string& key, int32_t code) {
        LogPrefix = key;
        RemoveByHashCode(key, code);
    }
};
