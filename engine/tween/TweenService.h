// Owns every live tween and one-shot timer (Tween::DelayedCall) and plays them in the tween
// phase of each frame (after Update and routines, before LateUpdate; before navigation).
// Installs itself in the World on first use and again after a World::Reset, which kills
// every tween silently. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenHandle.h"

namespace nb {

class Object;
class Tween;

class TweenService {
public:
    static TweenService& Get();
    // Registers the service's frame system and reset hook (idempotent; every tween
    // factory calls it).
    static void Install();

    // Kills every tween whose target is `target` (nested ones in sequences too).
    // Returns how many were killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    // Tweens in the service's own list (sequence members not counted), alive ones only.
    static int ActiveCount();

    // One update: the tween phase's system. Public for tools that drive tweens by hand.
    void Update();

    ~TweenService();

private:
    friend class Tween;
    friend class TweenHandle;
    friend class Sequence;

    TweenService() = default;
    TweenHandle Adopt(std::unique_ptr<Tween> t);
    Tween* Resolve(uint32_t slot, uint32_t generation) const;
    void ReleaseSlot(Tween* t);
    // Takes a tween out of the service's list (it is going into a sequence).
    std::unique_ptr<Tween> Detach(Tween* t);
    void Cleanup();
    void DropAll();
    template <class Pred>
    int KillWhere(Pred pred, bool complete);

    struct Slot {
        uint32_t generation = 1;
        Tween* tween = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<std::unique_ptr<Tween>> active_;
    std::vector<std::unique_ptr<Tween>> pending_;  // created during an update; play from the next
    bool updating_ = false;
    int depth_ = 0;           // tweens running game code right now; none may be freed meanwhile
    bool installed_ = false;  // the reset hook is in place
    World::SystemSlot system_;
};

}  // namespace nb
