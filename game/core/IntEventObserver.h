// The integer-keyed half of the bus; handlers receive any value the dispatcher supplies.
#pragma once

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "game/core/EventObserver.h"

class IntEventObserver : public EventObserver<int, const std::any&> {
public:
    void SetLogPrefix(const std::string& prefix) { LogPrefix = prefix; }

protected:
    std::string ValueText(const int&, const std::any& value) const override {
        return value.has_value() ? nb::Demangle(value.type().name()) : std::string("null");
    }
};
