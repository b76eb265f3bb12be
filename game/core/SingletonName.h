// The short class name a singleton uses in its log lines and for the object it creates.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Log.h"

template <class T>
std::string SingletonName() {
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        std::string full = nb::Demangle(typeid(T).name());
        auto pos = full.rfind("::");
        return pos == std::string::npos ? full : full.substr(pos + 2);
    }
}
