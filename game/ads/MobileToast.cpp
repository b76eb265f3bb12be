/*
 * Shows a toast at once on the main thread and queues it from any other; the message is captured
 * by value so it outlives the caller's string.
 */
#include "game/ads/MobileToast.h"

#include "engine/core/MainThread.h"
#include "engine/device/Toast.h"

void MobileToast::Show(const std::string& message, bool isLong) {
    auto show = [message, isLong] {
        nb::Toast::Show(message, isLong ? nb::ToastLength::Long : nb::ToastLength::Short);
    };
    if (nb::MainThread::IsMainThread())
        show();
    else
        nb::MainThread::Enqueue(show);
}
