/*
 * Scatters the coins, gives each its own delayed tween to a common end point and resets it on
 * arrival, so the same objects can serve another burst. The last one lands at most 1.75 s after
 * the call: 1.0 of delay plus 0.75 of flight.
 */
#include "game/ui/CoinBurst.h"

#include "engine/tween/Tween.h"

void CoinBurst::Fly(const std::vector<Ref<RectTransform>>& coins, Vector2 origin, Vector2 spread,
                    const Ref<RectTransform>& target) {
    for (const Ref<RectTransform>& coinRef : coins) {
        if (!coinRef) continue;
        Ref<RectTransform> coin = coinRef;
        coin->gameObject()->SetActive(true);
        coin->SetPosition(
            {origin.x + Random::Range(-spread.x, spread.x), origin.y + Random::Range(-spread.y, spread.y)});
        // Read at launch, so a target that moves later is not followed; without a target the coins
        // gather at origin.
        const Vector2 end = target ? target->position() : origin;
        Tween::To<Vector2>([coin] { return coin ? coin->position() : Vector2{}; },
                           [coin](Vector2 p) {
                               if (coin) coin->SetPosition(p);
                           },
                           end, kFlightTime)
            .SetEase(Ease::InExpo)
            .SetDelay(Random::Range(0.0f, kMaxDelay))
            .SetTarget(coin.get())
            .OnComplete([coin] {
                if (!coin) return;
                coin->gameObject()->SetActive(false);
                coin->SetLocalPosition({0, 0});
            });
    }
}
