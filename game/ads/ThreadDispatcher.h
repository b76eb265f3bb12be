// The ads kit's door to the main thread: SDK callbacks arrive on the SDKs' own threads and
// are queued here as parameterless actions; they run after the next frame's LateUpdate, in
// arrival order. Built on the engine's main-thread queue; an action that throws is reported
// to the game-analytics service as "Dispatcher : " + its message, and the queue goes on.
#pragma once

#include <atomic>
#include <functional>

#include "game/Engine.h"

class ThreadDispatcher : public nb::Behaviour {
    NB_COMPONENT(ThreadDispatcher)
public:
    // Creates the hidden, persistent "Thread Dispatcher" object once.
    static void Initialize();
    // Any thread.
    static void Enqueue(std::function<void()> action);
    static bool isInitialized() { return initialized_.load(); }

    void OnDisable() override;

private:
    static inline std::atomic<bool> initialized_{false};
};
