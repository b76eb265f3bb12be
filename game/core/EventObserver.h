// A keyed table of handlers, the heart of the event bus.
//
// Each key has an ordered table of slots. A new identity code takes the most recently
// vacated slot (last vacated, first reused), else a new slot at the end; a known code
// replaces its handler in place; a removal vacates the slot. Handlers run in slot order.
// Dispatch walks the live table: a handler that changes the table of the event being
// dispatched ends that dispatch with InvalidOperationError once it returns.
//
// A dispatch copies and allocates nothing. An (object, member function) handler is stored
// as its binding and called through its thunk; any other callable is stored once, on the
// heap, when it is registered. A callable replaced or removed while its table is being
// dispatched is kept until the outermost dispatch of that table ends, since it may be the
// one running.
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

    // One registered handler: either a member binding with its thunk, or a stored callable.
    // 64 bytes, so the dispatch walk steps through its table a cache line at a time.
    struct Call {
        MemberBinding binding;
        void (*withValue)(const MemberBinding&, Value) = nullptr;
        void (*noValue)(const MemberBinding&) = nullptr;
        std::unique_ptr<const Handler> callable;

        static Call Of(Handler h) {
            Call c;
            c.callable = std::make_unique<const Handler>(std::move(h));
            return c;
        }
        bool empty() const { return !withValue && !noValue && !callable; }
    };

    struct Slot {
        Call call;  // empty: vacated
    };

    EventObserver() : serial_(NextSerial()) {}
    EventObserver(const EventObserver&) = delete;
    EventObserver& operator=(const EventObserver&) = delete;
    virtual ~EventObserver() = default;

    // Shown between the second pair of brackets of the next debug line, then cleared.
    std::string LogPrefix;
    bool EnableDebugLog() const { return Logs::Settings::ObserverLogEnable; }

    void AddListener(const Key& key, const EventHandler<Value>& handler) {
        if (const MemberBinding* b = handler.binding()) {
            Call c;
            c.binding = *b;
            c.withValue = handler.thunk();
            AddCall(key, handler.code(), std::move(c));
        } else {
            AddByHashCode(key, handler.code(), handler.function());
        }
    }
    // The wrapper is stored under the subscriber's code, so a new callable for the same
    // (object, function) still removes it.
    void AddListener(const Key& key, const EventHandler<>& handler) {
        AddCall(key, handler.code(), NoValue(handler));
    }
    void RemoveListener(const Key& key, const EventHandler<Value>& handler) {
        RemoveByHashCode(key, handler.code());
    }
    void RemoveListener(const Key& key, const EventHandler<>& handler) {
        RemoveByHashCode(key, handler.code());
    }

    void AddByHashCode(const Key& key, int32_t hashCode, Handler action) {
        AddCall(key, hashCode, Call::Of(std::move(action)));
    }

    void RemoveByHashCode(const Key& key, int32_t hashCode) {
        if (EnableDebugLog()) DebugLog("UnRegister Key: " + KeyText(key));
        auto it = observerDictionary.find(key);
        if (it != observerDictionary.end()) it->second.Remove(hashCode);
    }

    void Dispatch(const Key& key, Value value) {
        auto it = observerDictionary.find(key);
        HandlerTable* table = it == observerDictionary.end() ? nullptr : &it->second;
        if (EnableDebugLog()) LogDispatch(table, key, value);
        if (table) Walk(*table, value);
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
    // True while any of this observer's tables is being dispatched.
    bool Dispatching() const {
        for (const auto& [key, table] : observerDictionary)
            if (table.depth > 0) return true;
        return false;
    }

protected:
    virtual std::string KeyText(const Key& key) const {
        if constexpr (std::is_arithmetic_v<Key>)
            return std::to_string(key);
        else
            return std::string(key);
    }
    virtual std::string ValueText(const Key& key, Value value) const = 0;

    struct HandlerTable {
        std::vector<Slot> slots;  // the codes are in `index`
        std::unordered_map<int32_t, size_t> index;
        std::vector<size_t> vacated;  // a stack: the last vacated slot is reused first
        uint64_t version = 0;
        int depth = 0;                                     // dispatches of this table under way
        std::vector<std::unique_ptr<const Handler>> kept;  // callables dropped while depth > 0

        int Count() const { return static_cast<int>(index.size()); }
        void Set(int32_t code, Call c) {
            ++version;
            auto it = index.find(code);
            if (it != index.end()) {
                Keep(slots[it->second].call);
                slots[it->second].call = std::move(c);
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
            slots[i].call = std::move(c);
            index.emplace(code, i);
        }
        void Remove(int32_t code) {
            auto it = index.find(code);
            if (it == index.end()) return;
            ++version;
            Keep(slots[it->second].call);
            slots[it->second].call = Call{};
            vacated.push_back(it->second);
            index.erase(it);
        }
        void Keep(Call& c) {
            if (depth > 0 && c.callable) kept.push_back(std::move(c.callable));
        }
    };

    // Registration as its table sees it: the debug line, then insert or replace.
    void AddCall(const Key& key, int32_t hashCode, Call c) {
        if (EnableDebugLog()) DebugLog("Register Key: " + KeyText(key));
        observerDictionary[key].Set(hashCode, std::move(c));
    }

    static Call NoValue(const EventHandler<>& handler) {
        if (const MemberBinding* b = handler.binding()) {
            Call c;
            c.binding = *b;
            c.noValue = handler.thunk();
            return c;
        }
        auto fn = handler.function();
        return Call::Of([fn](Value) { fn(); });
    }

    // Calls the table's handlers in slot order with `value`, as it is.
    void Walk(HandlerTable& table, Value value) {
        Walking walk(table);
        // Every change to the table bumps its version, and only a change can grow or move the
        // slots: while the version holds, the slots read here are the live table.
        const uint64_t version = table.version;
        const Slot* slots = table.slots.data();
        const size_t n = table.slots.size();
        for (size_t i = 0; i < n; ++i) {
            // Nothing of the slot is read once its handler has been entered: the handler may
            // grow the table (moving the slots) or empty its own slot.
            const Call& c = slots[i].call;
            if (c.withValue)
                c.withValue(c.binding, value);
            else if (c.noValue)
                c.noValue(c.binding);
            else if (c.callable)
                (*c.callable)(value);
            if (table.version != version) [[unlikely]]
                ThrowModified();
        }
    }

    // Unique per observer for the life of the process, so a cache of a table pointer can tell
    // a replaced observer at the same address from the one it was taken from.
    uint64_t serial() const { return serial_; }

    // Map nodes are stable and tables are never removed, so a table's address lasts as long
    // as its observer.
    std::map<Key, HandlerTable> observerDictionary;

    // `table` is null when the key was never registered.
    [[gnu::noinline, gnu::cold]] void LogDispatch(const HandlerTable* table, const Key& key, Value value) {
        if (!table)
            DebugLog("No dispatch to send: (key:" + KeyText(key) + ", action:" + ValueText(key, value) + ")");
        else
            DebugLog("Dispatch total_events=" + std::to_string(table->Count()) + ", key=" + KeyText(key) +
                     ", action=[" + ValueText(key, value) + "])");
    }

    [[noreturn, gnu::noinline, gnu::cold]] static void ThrowModified() {
        throw InvalidOperationError("Collection was modified; enumeration operation may not execute.");
    }

private:
    // Counts the dispatch in; on the way out (also by an error) releases what was kept for it.
    struct Walking {
        HandlerTable& table;
        explicit Walking(HandlerTable& t) : table(t) { ++table.depth; }
        ~Walking() {
            if (--table.depth == 0 && !table.kept.empty()) {
                auto drop = std::move(table.kept);  // a callable's destructor may register again
                table.kept.clear();
            }
        }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;
    };

    static uint64_t NextSerial() {
        static uint64_t next = 0;
        return ++next;
    }

    const uint64_t serial_;
};
