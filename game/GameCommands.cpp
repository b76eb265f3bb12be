#include "game/GameMain.h"

bool GameMain::RunCommand(const std::vector<std::string>& /*args*/, int& /*status*/) { return false; }
