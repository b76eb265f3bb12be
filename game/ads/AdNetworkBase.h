// What the ads manager needs of every ad network adapter.
#pragma once

#include "game/Engine.h"

class AdNetworkBase : public nb::Behaviour {
public:
    // False until the network's SDK reports that it is ready.
    bool isInitialized = false;

    virtual void Initialize() = 0;
    // Whether an ad is loaded; when none is and doRequest is set, a load starts (the answer
    // is then false).
    virtual bool HasInterstitial(bool doRequest) = 0;
    virtual bool HasRewarded(bool doRequest) = 0;
};
