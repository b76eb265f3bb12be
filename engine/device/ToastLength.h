#pragma once

namespace nb {

// How long a toast stays up: Short about 2 s, Long about 3.5 s (the phone's own durations).
enum class ToastLength { Short, Long };

}  // namespace nb
