// Starts the app-analytics service and tells whether it is ready.
#pragma once

#include <atomic>

class FirebaseManager {
public:
    FirebaseManager() = delete;
    // Set by the service's completion callback (another thread), read on the main thread.
    static inline std::atomic<bool> hasInitialized{false};
    static void Initialize();
};
