#include "game/GameMain.h"

void GameMain::Install(const nb::AppOptions& /*opts*/) {}
