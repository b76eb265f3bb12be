/*
 * Runs coroutines by polling: an awaiter stores its wait condition in the coroutine's promise,
 * control returns to the step that resumed it, and a later tick tests the condition and resumes
 * the routine. A routine awaited by another becomes an entry of its own in the same list. Finished
 * entries are first only marked, then erased when the outermost tick ends, so a nested tick does
 * not shift the entries an outer one is walking.
 */
#include "engine/routine/Routine.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace nb {

namespace routine_detail {
// The stored frame keeps next-frame and timed waits from ending in the frame they began: suspended
// in frame 10, a NextFrame wait is ready from frame 11.
void MarkWait(Routine::Handle h, Routine::Wait w, double until) {
    auto& p = h.promise();
    p.wait = w;
    p.until = until;
    p.waitFrame = Time::frameCount;
}
}  // namespace routine_detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    routine_detail::MarkWait(h, Routine::Wait::Seconds, static_cast<double>(Time::time) + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    routine_detail::MarkWait(h, Routine::Wait::Realtime,
                             static_cast<double>(Time::realtimeSinceStartup) + seconds);
}

// The scheduler that owns the awaiting parent is the world's; its entry is the one running now.
void Routine::await_suspend(Handle parent) {
    RoutineScheduler& s = World::Get().routines();
    const Behaviour* owner = nullptr;
    std::weak_ptr<ObjectHandle> ownerHandle;
    for (auto& e : s.entries_)
        if (e->h == parent) {
            owner = e->behaviour;
            ownerHandle = e->owner;
        }
    auto& pp = parent.promise();
    pp.wait = Wait::Child;
    pp.waitFrame = Time::frameCount;
    auto entry = std::make_unique<RoutineScheduler::Entry>();
    entry->id = s.nextId_++;
    entry->h = Release();
    entry->owner = ownerHandle;
    entry->behaviour = owner;
    pp.child = entry->id;
    RoutineScheduler::Entry* raw = entry.get();
    // Listed before its first step, because a routine this child awaits finds its owner by
    // searching entries_ for the child's handle.
    s.entries_.push_back(std::move(entry));
    s.Step(*raw);
}

// The returned handle may already be finished, as a routine that never waits ends inside Step.
RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->h = routine.Release();
    entry->behaviour = owner;
    if (owner) entry->owner = owner->handle();
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    uint64_t id = raw->id;
    Step(*raw);
    return RoutineHandle{id};
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.done) return;
    // Set before the recursion, so a nested Finish of this entry returns at once.
    e.done = true;
    // A stopped parent takes its running child with it.
    for (auto& other : entries_)
        if (!other->done && other->parent == e.id) Finish(*other);
    if (e.h) {
        // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
        // left to Step.
        if (e.running) {
            e.stopRequested = true;  // freed when its current step returns
        } else {
            e.h.destroy();
            e.h = {};
        }
    }
}

void RoutineScheduler::Step(Entry& e) {
    if (e.done || !e.h) return;
    if (IsDead(e.owner) && e.behaviour) {
        Finish(e);
        return;
    }
    e.running = true;
    // Reset so the value read after resume belongs to this step; a routine that ended after
    // awaiting a child would otherwise still read Child.
    e.h.promise().wait = Routine::Wait::None;
    e.h.resume();
    e.running = false;
    auto& p = e.h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Debug::LogException(ex, World::Describe(e.owner.lock() ? e.behaviour : nullptr, "routine"));
        } catch (...) {
            Debug::LogUnknownException("routine");
        }
        p.error = nullptr;
        e.stopRequested = true;
    }
    if (p.wait == Routine::Wait::Child) {
        if (Entry* c = FindEntry(p.child)) c->parent = e.id;
    }
    // final_suspend keeps a finished frame alive, so it must be destroyed by hand here.
    if (e.stopRequested || e.h.done()) {
        e.done = true;
        e.h.destroy();
        e.h = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (Entry* e = FindEntry(h.id)) Finish(*e);
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->behaviour == owner && !entries_[i]->done) Finish(*entries_[i]);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e->id == h.id) return !e->done;
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->done ? 0 : 1;
    return n;
}

void RoutineScheduler::Tick(bool endOfFrame) {
    ++tickDepth_;
    // Routines added during this pass lie past n and wait for the next Tick; the second bound
    // covers the list shrinking meanwhile.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done || !e.h) continue;
        if (e.behaviour && IsDead(e.owner)) {
            Finish(e);
            continue;
        }
        auto& p = e.h.promise();
        bool ready = false;
        switch (p.wait) {
            case Routine::Wait::EndOfFrame:
                ready = endOfFrame;
                break;
            case Routine::Wait::NextFrame:
                ready = !endOfFrame && p.waitFrame < Time::frameCount;
                break;
            case Routine::Wait::Seconds:
                // Suspended in frame 10 at time 1.0 with 0.5 seconds, until is 1.5, and the
                // routine resumes in the first later frame that reaches it within kEpsilon. A wait
                // of 0 seconds still lasts until frame 11.
                ready =
                    !endOfFrame && p.waitFrame < Time::frameCount && Time::time + Time::kEpsilon >= p.until;
                break;
            case Routine::Wait::Realtime:
                ready = !endOfFrame && p.waitFrame < Time::frameCount &&
                        Time::realtimeSinceStartup + Time::kEpsilon >= p.until;
                break;
            case Routine::Wait::Until:
                ready = !endOfFrame && p.predicate && p.predicate();
                break;
            case Routine::Wait::Child: {
                Entry* c = FindEntry(p.child);
                // A swept child is gone from the list and counts as finished. Children come after
                // their parent in entries_, so a child that ends in its own turn releases the
                // parent on the next Tick, whichever pass that is.
                ready = !c || c->done;
                break;
            }
            // A routine in the middle of its own step reads None, so a nested Tick does not resume
            // it again.
            case Routine::Wait::None:
                break;
        }
        if (ready) Step(e);
    }
    --tickDepth_;
    if (tickDepth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->done && !e->running; }),
                   entries_.end());
}

void RoutineScheduler::Clear() {
    // Coroutine handles free nothing by themselves, so suspended frames are destroyed before the
    // entries go.
    for (auto& e : entries_)
        if (e->h && !e->running) {
            e->h.destroy();
            e->h = {};
        }
    entries_.clear();
}

}  // namespace nb
