/*
 * Runs one ping at a time as a routine that polls it every frame, then turns the measured time
 * into an answer with the thresholds from AdsRemoteSettings.
 */
#include "game/ads/InternetSpeedTest.h"

#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/MobileToast.h"

int InternetSpeedTest::Classify(int ms, int mediationPings, int admobPings) {
    // With thresholds 250 and 600, 700 ms gives -1, 600 and 250 give 0, and 249 gives 1.
    if (ms > admobPings) return -1;
    if (ms < 1) return 0;  // the ping failed
    if (ms >= mediationPings) return 0;
    return 1;
}

void InternetSpeedTest::CheckPings(std::function<void(bool)> result) {
    StopAllRoutines();
    m_Ping.reset();
    StartRoutine(IECheck(std::move(result)));
}

Routine InternetSpeedTest::IECheck(std::function<void(bool)> result) {
    co_await WaitForEndOfFrame{};
    m_Ping = std::make_unique<nb::Ping>(pingIP);
    float timer = 0;
    while (true) {
        if (m_Ping && m_Ping->isDone()) {
            const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
            int answer = Classify(m_Ping->time(), s.MediationPings, s.AdmobPings);
            if (answer >= 0 && result) result(answer == 1);
            co_return;
        }
        // Unscaled time keeps the timeout running while the game's time scale is 0.
        timer += Time::unscaledDeltaTime;
        if (timer > Timeout) {
            MobileToast::Show("Poor Internet Connections!", true);
            co_return;
        }
        co_await NextFrame{};
    }
}
