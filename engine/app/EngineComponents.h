// Adds every engine component type to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterEngineComponents();

}  // namespace nb
