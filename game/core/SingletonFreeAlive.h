// A free singleton whose object survives scene loads (the game's persistent managers).
#pragma once

#include "game/core/SingletonFree.h"

template <class T>
class SingletonFreeAlive : public SingletonFree<T> {
public:
    bool KeepAlive() const override { return true; }
};
