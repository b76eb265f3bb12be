#include "game/GameMain.h"

bool GameMain::RunCommand(const std::vector<std::string>& /*args*/, int& /*status*/) { return false; }

void GameMain::Install(const nb::AppOptions& /*opts*/) {}
