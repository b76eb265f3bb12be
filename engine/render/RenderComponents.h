// Adds cameras and renderers to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterRenderComponents();

}  // namespace nb
