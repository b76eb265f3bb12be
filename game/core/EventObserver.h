// A keyed table of handlers, the heart of the event bus.
//
// Each key has an ordered table of slots. A new identity code takes the most recently
// vacated slot (last vacated, first reused), else a new slot at the end; a known code
// replaces its handler in place; a removal vacates the slot. Handlers run in slot order.
// Dispatch walks the live table: a handler that changes the table of the event being
// dispatched ends that dispatch with InvalidOperationError once it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/EventHandler.h"
#include "game/core/InvalidOperationError.h"
#include "game/core/Logs.h"

template <class Key, class Value>
class EventObserver {
public:
    using Handler = std::function<void(Value)>;

    virtual ~EventObserver() = default;

    // Shown between the second pair of brackets of the next debug line, then cleared.
    std::string LogPrefix;
    bool EnableDebugLog() const { return Logs::Settings::ObserverLogEnable; }

    void AddListener(const Key& key, const EventHandler<Value>& handler) {
        AddByHashCode(key, handler.code(), handler.function());
    }
    // The wrapper is stored under the subscriber's code, so a new callable for the same
    // (object, function) still removes it.
    void AddListener(const Key& key, const EventHandler<>& handler) {
        auto fn = handler.function();
        AddByHashCode(key, handler.code(), [fn](Value) { fn(); });
    }
    void RemoveListener(const Key& key, const EventHandler<Value>& handler) {
        RemoveByHashCode(key, handler.code());
    }
    void RemoveListener(const Key& key, const EventHandler<>& handler) {
        RemoveByHashCode(key, handler.code());
    }

    void AddByHashCode(const Key& key, int32_t hashCode, Handler action) {
        if (EnableDebugLog()) DebugLog("Register Key: " + KeyText(key));
        observerDictionary[key].Set(hashCode, std::move(action));
    }

    void RemoveByHashCode(const Key& key, int32_t hashCode) {
        if (EnableDebugLog()) DebugLog("UnRegister Key: " + KeyText(key));
        auto it = observerDictionary.find(key);
        if (it != observerDictionary.end()) it->second.Remove(hashCode);
    }

    void Dispatch(const Key& key, Value value) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end()) {
            if (EnableDebugLog())
                DebugLog("No dispatch to send: (key:" + KeyText(key) + ", action:" + ValueText(key, value) +
                         ")");
            return;
        }
        HandlerTable& table = it->second;  // map nodes are stable and tables are never removed
        if (EnableDebugLog())
            DebugLog("Dispatch total_events=" + std::to_string(table.Count()) + ", key=" + KeyText(key) +
                     ", action=[" + ValueText(key, value) + "])");
        const uint64_t version = table.version;
        for (size_t i = 0;; ++i) {
            if (table.version != version)
                throw InvalidOperationError(
                    "Collection was modified; enumeration operation may not execute.");
            if (i >= table.slots.size()) break;
            // Hold the handler: it may remove itself while it runs.
            std::shared_ptr<const Handler> fn = table.slots[i].fn;
            if (fn) (*fn)(value);
        }
    }

    void DebugLog(const std::string& msg) {
        if (!EnableDebugLog()) return;
        Logs::Log("[EventDispatcher][" + LogPrefix + "] " + msg, EnableDebugLog(), Logs::Color::Magenta);
        LogPrefix.clear();
    }

    // Registered handlers under `key` (0 when the key was never seen).
    int HandlerCount(const Key& key) const {
        auto it = observerDictionary.find(key);
        return it == observerDictionary.end() ? 0 : it->second.Count();
    }
    bool HasKey(const Key& key) const { return observerDictionary.count(key) != 0; }

protected:
    virtual std::string KeyText(const Key& key) const {
        if constexpr (std::is_arithmetic_v<Key>)
            return std::to_string(key);
        else
            return std::string(key);
    }
    virtual std::string ValueText(const Key& key, Value value) const = 0;

    struct HandlerTable {
        struct Slot {
            int32_t code = 0;
            std::shared_ptr<const Handler> fn;  // null: vacated
        };
        std::vector<Slot> slots;
        std::unordered_map<int32_t, size_t> index;
        std::vector<size_t> vacated;  // a stack: the last vacated slot is reused first
        uint64_t version = 0;

        int Count() const { return static_cast<int>(index.size()); }
        void Set(int32_t code, Handler h) {
            auto stored = std::make_shared<const Handler>(std::move(h));
            ++version;
            auto it = index.find(code);
            if (it != index.end()) {
                slots[it->second].fn = std::move(stored);
                return;
            }
            size_t i;
            if (!vacated.empty()) {
                i = vacated.back();
                vacated.pop_back();
            } else {
                i = slots.size();
                slots.emplace_back();
            }
            slots[i] = {code, std::move(stored)};
            index.emplace(code, i);
        }
        void Remove(int32_t code) {
            auto it = index.find(code);
            if (it == index.end()) return;
            ++version;
            slots[it->second].fn.reset();
            vacated.push_back(it->second);
            index.erase(it);
        }
    };

    std::map<Key, HandlerTable> observerDictionary;
};
