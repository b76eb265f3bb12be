// Adds the scene and animation components to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterCoreComponents();

}  // namespace nb
