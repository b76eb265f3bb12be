#include "engine/tween/TweenService.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/SequenceDriver.h"
#include "engine/tween/Tween.h"

namespace nb {

TweenService& TweenService::Get() {
    static TweenService service;
    return service;
}

void TweenService::Install() {
    TweenService& s = Get();
    World::Get().EnsureSystem(s.system_, Phase::Tween, SystemOrder::kTweens, "tweens",
                              [] { Get().Update(); });
    if (s.installed_) return;
    s.installed_ = true;
    // Tweens belong to the run, not to a scene; only a full reset drops them, silently.
    World::Get().AddResetHook([] { Get().DropAll(); });
}

TweenService::~TweenService() {
    // Tweens release their slots as they go; keep the tables alive until they are gone.
    std::vector<std::unique_ptr<Tween>> a = std::move(active_), p = std::move(pending_);
    for (auto& t : a)
        if (t) t->killed_ = true;
    for (auto& t : p)
        if (t) t->killed_ = true;
    a.clear();
    p.clear();
}

TweenHandle TweenService::Adopt(std::unique_ptr<Tween> t) {
    Install();
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.tween = t.get();
    t->slot_ = index;
    t->generation_ = s.generation;
    TweenHandle h(index, s.generation);
    (updating_ ? pending_ : active_).push_back(std::move(t));
    return h;
}

Tween* TweenService::Resolve(uint32_t slot, uint32_t generation) const {
    if (generation == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.tween : nullptr;
}

void TweenService::ReleaseSlot(Tween* t) {
    if (t->slot_ >= slots_.size()) return;
    Slot& s = slots_[t->slot_];
    if (s.tween != t || s.generation != t->generation_) return;
    s.tween = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(t->slot_);
}

std::unique_ptr<Tween> TweenService::Detach(Tween* t) {
    for (auto* list : {&active_, &pending_})
        for (auto& p : *list)
            if (p.get() == t) return std::move(p);  // the hole is compacted by Cleanup
    return nullptr;
}

void TweenService::Update() {
    if (updating_) return;
    updating_ = true;
    size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = active_[i].get();
        if (!t || t->killed_) continue;
        t->Advance(t->ignoreTimeScale_ ? Time::unscaledDeltaTime : Time::deltaTime);
    }
    updating_ = false;
    Cleanup();
}

void TweenService::Cleanup() {
    // Move the dead out first: destroying a tween destroys its callbacks' captures, whose
    // destructors must not see a half-edited list.
    std::vector<std::unique_ptr<Tween>> dead;
    auto keep = std::stable_partition(active_.begin(), active_.end(),
                                      [](const std::unique_ptr<Tween>& t) { return t && !t->killed_; });
    for (auto it = keep; it != active_.end(); ++it)
        if (*it) dead.push_back(std::move(*it));
    active_.erase(keep, active_.end());
    for (auto& t : pending_)
        if (t) active_.push_back(std::move(t));
    pending_.clear();
    dead.clear();
}

void TweenService::DropAll() {
    auto kill = [](std::vector<std::unique_ptr<Tween>>& list) {
        for (auto& t : list)
            if (t) t->KillSilently();
    };
    kill(active_);
    kill(pending_);
    if (!updating_ && depth_ == 0) Cleanup();
}

template <class Pred>
int TweenService::KillWhere(Pred pred, bool complete) {
    // Collect handles first: completing a tween runs game code that may add or kill tweens.
    std::vector<TweenHandle> victims;
    auto visit = [&](auto& self, Tween* t) -> void {
        if (!t || t->killed_) return;
        if (pred(t)) victims.push_back(TweenHandle(t->slot_, t->generation_));
        if (t->sequence_) t->sequence_->ForEachMember([&](Tween* m) { self(self, m); });
    };
    for (auto& t : active_) visit(visit, t.get());
    for (auto& t : pending_) visit(visit, t.get());
    int n = 0;
    for (const TweenHandle& h : victims)
        if (Tween* t = Resolve(h.slot(), h.generation())) {
            t->Kill(complete);
            ++n;
        }
    // The dead are freed by the next update: a caller up the stack may be one of them.
    return n;
}

int TweenService::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectHandle* key = target->handle().get();
    return Get().KillWhere([key](Tween* t) { return t->targetKey_ == key; }, complete);
}

int TweenService::Kill(const std::string& id, bool complete) {
    return Get().KillWhere([&id](Tween* t) { return !t->id_.empty() && t->id_ == id; }, complete);
}

int TweenService::KillAll(bool complete) {
    return Get().KillWhere([](Tween* t) { return !t->parent_; }, complete);
}

int TweenService::ActiveCount() {
    int n = 0;
    for (auto* list : {&Get().active_, &Get().pending_})
        for (auto& t : *list)
            if (t && !t->killed_) ++n;
    return n;
}

}  // namespace nb
