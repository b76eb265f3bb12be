// A small scene that shows every world drawing feature at once: floor tiles, a tinted
// sprite, a world label, a path line ending in an arrow head, a translucent vision fan,
// and the fog darkening everything outside a circle.
#pragma once

namespace nb {

void BuildRenderDemoScene();

}  // namespace nb
