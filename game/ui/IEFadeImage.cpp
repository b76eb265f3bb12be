#include "game/ui/IEFadeImage.h"

#include <algorithm>

// An image on another object is shown and hidden with its object; one on this object by its
// enabled flag, so hiding it does not stop the fade that is running here.
void IEFadeImage::SetImageShown(bool shown) {
    if (!img) return;
    if (img->gameObject() != gameObject())
        img->gameObject()->SetActive(shown);
    else
        img->SetEnabled(shown);
}

RoutineHandle IEFadeImage::FadeIn(float duration, std::function<void()> callback) {
    SetImageShown(true);
    return StartRoutine(IEFade(img, 0.0f, 1.0f, duration, 0.0f, std::move(callback)));
}

RoutineHandle IEFadeImage::FadeOut(float delayTime, float duration, std::function<void()> callback) {
    Ref<IEFadeImage> self(this);
    return StartRoutine(IEFade(img, 1.0f, 0.0f, duration, delayTime, [self, callback] {
        if (self) self->SetImageShown(false);
        if (callback) callback();
    }));
}

Routine IEFadeImage::IEFade(Ref<Image> image, float from, float to, float duration, float delay,
                            std::function<void()> callback) {
    if (!image) co_return;
    if (delay > 0) co_await WaitForSeconds{delay};
    if (!image) co_return;
    Color a = image->color;
    Color b = image->color;
    a.a = from;
    b.a = to;
    float elapsed = 0.0f;
    image->color = a;
    while (elapsed < duration) {
        co_await NextFrame{};
        if (!image) co_return;
        elapsed += Time::deltaTime;
        const float k = std::min(elapsed / duration, 1.0f);
        image->color = Color::Lerp(a, b, k);
    }
    image->color = b;
    if (callback) callback();
}
