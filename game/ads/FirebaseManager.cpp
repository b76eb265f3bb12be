/*
 * Clears the ready flag, checks the service's dependencies, and raises the flag only after
 * collection is enabled, so a reader that sees true finds collection already switched on.
 */
#include "game/ads/FirebaseManager.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

void FirebaseManager::Initialize() {
    hasInitialized = false;
    nb::AppAnalyticsService::CheckAndFixDependenciesAsync([](const std::string& status) {
        if (status != "available") return;  // stays off for the rest of the run
        nb::Debug::Log("Enabling firebase Analytics");
        nb::AppAnalyticsService::SetAnalyticsCollectionEnabled(true);
        hasInitialized = true;
    });
}
