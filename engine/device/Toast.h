// Short text messages over the game, shown one after another like the phone's own toasts.
// Time runs on the unscaled clock (a paused game still lets a toast go away). The UI layer
// draws Current(); this class only keeps the queue and logs each message.
#pragma once

#include <optional>
#include <string>

#include "engine/device/ToastLength.h"

namespace nb {

struct ToastView {
    std::string text;
    ToastLength length = ToastLength::Short;
    float duration = 0;   // seconds the toast stays in all
    float remaining = 0;  // seconds left on screen
    // 0..1 opacity with a short fade in and out, for the overlay.
    float alpha() const;
};

class Toast {
public:
    static constexpr float kShortSeconds = 2.0f;
    static constexpr float kLongSeconds = 3.5f;
    static constexpr float kFadeSeconds = 0.25f;

    static void Show(const std::string& text, ToastLength length = ToastLength::Short);
    // The toast on screen now, if any.
    static std::optional<ToastView> Current();
    // Toasts waiting behind the current one.
    static int queuedCount();
    // Advances the current toast by `dt` unscaled seconds; the frame loop calls it every frame.
    static void Update(float dt);
    static void Clear();
    static float Seconds(ToastLength length) {
        return length == ToastLength::Long ? kLongSeconds : kShortSeconds;
    }
};

}  // namespace nb
