/*
 * Wraps each action in its own exception guard and passes it to the engine's main-thread queue;
 * Enqueue never consults the flag that Initialize sets.
 */
#include "game/ads/ThreadDispatcher.h"

#include <exception>

#include "engine/core/MainThread.h"
#include "engine/services/Analytics.h"

void ThreadDispatcher::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    GameObject* go = World::Get().CreateObject("Thread Dispatcher");
    go->AddComponent<ThreadDispatcher>();
    DontDestroyOnLoad(go);
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
    // An empty function would throw std::bad_function_call when run and be logged as an error, so
    // it is dropped here.
    if (!action) return;
    nb::MainThread::Enqueue([action = std::move(action)] {
        try {
            action();
        } catch (const std::exception& e) {
            std::string message = std::string("Dispatcher : ") + e.what();
            nb::Debug::LogError(message);
            nb::GameAnalyticsService::LogException(message, nb::Debug::StackTrace());
        } catch (...) {
            nb::Debug::LogError("Dispatcher : unknown error");
            nb::GameAnalyticsService::LogException("Dispatcher : unknown error", nb::Debug::StackTrace());
        }
    });
}

// Clearing the flag lets a later Initialize create a new object.
void ThreadDispatcher::OnDisable() {
    initialized_ = false;
}
