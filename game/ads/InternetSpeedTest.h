// The connection check before every full-screen ad: pings a public DNS server and answers
// "good" (try AppLovin MAX first), "not good" (AdMob only) or not at all (no ad). A new check
// cancels a pending one, whose callback then never runs. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/FieldVisitor.h"
#include "engine/device/Ping.h"
#include "game/Engine.h"

class InternetSpeedTest : public nb::Behaviour {
    NB_COMPONENT(InternetSpeedTest)
public:
    float Timeout = 1.5f;  // seconds to wait for the reply
    std::string pingIP = "8.8.8.8";

    void Fields(nb::FieldVisitor& v) override {
        v("Timeout", Timeout);
        v("pingIP", pingIP);
    }

    void CheckPings(std::function<void(bool pingIsFine)> result);

    // The decision for a finished ping of `ms` milliseconds against the remote thresholds:
    // 1 answer true, 0 answer false, -1 no answer.
    static int Classify(int ms, int mediationPings, int admobPings);

private:
    nb::Routine IECheck(std::function<void(bool)> result);
    std::unique_ptr<nb::Ping> m_Ping;
};
