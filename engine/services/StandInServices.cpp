/*
 * Resets the settings, the worker clock and then each service in a fixed order. Settings and clock
 * come first, so the resets after them already run with the default settings and on engine time.
 */
#include "engine/services/StandInServices.h"

#include "engine/services/AdScreen.h"
#include "engine/services/AdSdk.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceWorker.h"

namespace nb {

void StandInServices::Reset(const std::string& dataDir) {
    ServiceSettings s;
    s.dataDir = dataDir;
    ServiceSettings::Set(s);
    ServiceWorker::InstallEngineClock();
    AdSdk::AdMob().Reset();
    AdSdk::AppLovin().Reset();
    RemoteConfigService::Reset();
    AppAnalyticsService::Reset();
    GameAnalyticsService::Reset();
    AnalyticsLog::Clear();
    AdScreen::Reset();
}

}  // namespace nb
