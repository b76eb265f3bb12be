// The game's event bus: `EventDispatcher::Instance()->Dispatch(EventKey::EndGame{true, false})`.
//
// Subscribers register when they come to life and remove with a handler for the same
// (object, function) when they are destroyed:
//   bus->AddListener<EventKey::OnHitEnemy>(this, &GameController::OnHitEnemy);     // no record
//   bus->AddListener<EventKey::EndGame>(this, &Player::OnEndGame);                 // takes the record
//   bus->RemoveListener<EventKey::OnHitEnemy>(this, &GameController::OnHitEnemy);
// A handler's error passes out of Dispatch to the publisher. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/MainThread.h"
#include "game/core/EventHandler.h"
#include "game/core/IntEventObserver.h"
#include "game/core/ParamsEventObserver.h"
#include "game/core/Singleton.h"

class EventDispatcher : public Singleton<EventDispatcher> {
public:
    // Both observers are created on first use.
    ::IntEventObserver& IntEventObserver();
    ::ParamsEventObserver& ParamsEventObserver() {
        if (paramsEventObserver && nb::MainThread::IsMainThread()) [[likely]]
            return *paramsEventObserver;
        return CreateParamsEventObserver();
    }

    // ---- typed (record) events ----
    template <class T>
    void AddListener(const EventHandler<const T&>& handler) {
        ParamsEventObserver().AddListener<T>(handler);
    }
    template <class T>
    void AddListener(const EventHandler<>& handler) {
        ParamsEventObserver().AddListener<T>(handler);
    }
    template <class T>
    void RemoveListener(const EventHandler<const T&>& handler) {
        ParamsEventObserver().RemoveListener<T>(handler);
    }
    template <class T>
    void RemoveListener(const EventHandler<>& handler) {
        ParamsEventObserver().RemoveListener<T>(handler);
    }

    template <class T, class Obj, class C>
    void AddListener(Obj* target, void (C::*fn)(const T&)) {
        AddListener<T>(EventHandler<const T&>(target, fn));
    }
    template <class T, class Obj, class C>
    void AddListener(Obj* target, void (C::*fn)()) {
        AddListener<T>(EventHandler<>(target, fn));
    }
    template <class T, class Obj, class C>
    void RemoveListener(Obj* target, void (C::*fn)(const T&)) {
        RemoveListener<T>(EventHandler<const T&>(target, fn));
    }
    template <class T, class Obj, class C>
    void RemoveListener(Obj* target, void (C::*fn)()) {
        RemoveListener<T>(EventHandler<>(target, fn));
    }

    // Calls every handler registered for exactly T, in slot order, with a copy of the record.
    template <class T>
    void Dispatch(T record) {
        static_assert(std::is_base_of_v<IEventParams, T>, "event records derive from IEventParams");
        ParamsEventObserver().Dispatch<T>(record);
    }

    // ---- integer events (kit; dispatch through IntEventObserver()) ----
    void AddListener(int key, const EventHandler<const std::any&>& handler);
    void AddListener(int key, const EventHandler<>& handler);
    void RemoveListener(int key, const EventHandler<const std::any&>& handler);
    void RemoveListener(int key, const EventHandler<>& handler);

    // Drops the typed observer: the next typed operation starts with an empty one. An observer
    // dropped by one of its own handlers finishes that dispatch first.
    void OnDispose() override;

private:
    // Checks the thread, then makes the observer if there is none.
    ::ParamsEventObserver& CreateParamsEventObserver();

    std::unique_ptr<::IntEventObserver> intEventObserver;
    std::unique_ptr<::ParamsEventObserver> paramsEventObserver;
    // Dropped typed observers whose dispatch was still under way; freed once it is over.
    std::vector<std::unique_ptr<::ParamsEventObserver>> retired;
};
