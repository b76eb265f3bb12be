// Adds canvas, layout and widgets to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterUiComponents();

}  // namespace nb
