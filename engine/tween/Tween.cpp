#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/tween/SequenceDriver.h"
#include "engine/tween/TweenService.h"

namespace nb {

namespace {

// A loop end reached within this many seconds counts as reached, so float frame times
// that sum to a hair under the duration do not cost an extra frame.
constexpr double kTimeEpsilon = 1e-6;

class CallbackDriver : public TweenDriver {
public:
    explicit CallbackDriver(std::function<void()> fn) : fn_(std::move(fn)) {}
    void Apply(float, int64_t) override {}
    void ApplyEdge(bool atEnd, int64_t) override {
        if (atEnd && fn_) fn_();
    }
    void Rewind() override {}

private:
    std::function<void()> fn_;
};

}  // namespace

Tween::Tween(std::unique_ptr<TweenDriver> driver, float duration)
    : driver_(std::move(driver)), duration_(std::max(0.0f, duration)) {}

Tween::~Tween() {
    // Members of a sequence die with it; their handles go stale here.
    if (!killed_) TweenService::Get().ReleaseSlot(this);
}

TweenHandle Tween::Make(std::unique_ptr<TweenDriver> driver, float duration) {
    if (!(duration >= 0.0f)) {
        Debug::LogWarning("Tween created with a negative or NaN duration; it plays as 0 s");
        duration = 0.0f;
    }
    return TweenService::Get().Adopt(std::unique_ptr<Tween>(new Tween(std::move(driver), duration)));
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    TweenHandle h = Make(std::make_unique<CallbackDriver>(std::move(fn)), std::max(0.0f, seconds));
    if (Tween* t = h.Resolve("DelayedCall")) {
        t->ease_ = Ease::Linear;
        t->ignoreTimeScale_ = ignoreTimeScale;
    }
    return h;
}

bool Tween::LinksAlive() const {
    for (const auto& h : links_)
        if (!h || !h->ptr) return false;
    return true;
}

const Object* Tween::Who() const {
    return links_.empty() || !links_[0] ? nullptr : links_[0]->ptr;
}

int64_t Tween::Cycles() const {
    return loops_ < 0 ? -1 : std::max(1, loops_);
}

double Tween::FullDuration() const {
    int64_t c = Cycles();
    if (c < 0) return kEndless;
    return delay_ + duration_ * static_cast<double>(c);
}

template <class F>
bool Tween::DriverCall(const char* what, F&& fn) {
    if (!LinksAlive()) {
        KillSilently();
        return false;
    }
    World::Safe(Who(), what, fn);
    return true;
}

void Tween::Fire(const std::function<void()>& cb, const char* what) {
    if (!cb) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    auto copy = cb;  // the callback may replace itself (OnComplete inside OnComplete)
    World::Safe(Who(), what, copy);
}

bool Tween::Capture() {
    if (captured_) return true;
    bool ok = false;
    if (!DriverCall("tween getter", [&] {
            driver_->Capture();
            ok = true;
        }))
        return false;
    if (!ok) {
        // The getter threw (logged): nothing sensible to animate from.
        Kill(false);
        return false;
    }
    if (relative_) driver_->MakeRelative();
    captured_ = true;
    return true;
}

void Tween::ApplyCycle(int64_t cycle, double fraction) {
    bool forward = loopType_ != LoopType::Yoyo || cycle % 2 == 0;
    float f = static_cast<float>(forward ? fraction : 1.0 - fraction);
    float p = Easing::Evaluate(ease_, f);
    int64_t inc = loopType_ == LoopType::Incremental ? cycle : 0;
    DriverCall("tween setter", [&] { driver_->Apply(p, inc); });
}

void Tween::ApplyCycleEnd(int64_t cycle) {
    bool forward = loopType_ != LoopType::Yoyo || cycle % 2 == 0;
    int64_t inc = loopType_ == LoopType::Incremental ? cycle : 0;
    DriverCall("tween setter", [&] { driver_->ApplyEdge(forward, inc); });
}

void Tween::Advance(double dt) {
    if (killed_ || !playing_ || completed_) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    Goto(elapsed_ + std::max(0.0, dt));
}

void Tween::Goto(double e) {
    bool outer = !busy_;
    busy_ = true;
    TweenService& service = TweenService::Get();
    ++service.depth_;
    GotoImpl(e);
    if (outer) {
        busy_ = false;
        FinishPendingComplete();
    }
    --service.depth_;
}

void Tween::FinishPendingComplete() {
    if (!completeRequested_) return;
    if (!completed_) {
        busy_ = true;
        JumpToEnd();
        busy_ = false;
    }
    completeRequested_ = false;
}

void Tween::GotoImpl(double e) {
    double previous = elapsed_;
    elapsed_ = e;
    if (e < delay_) {
        if (started_ && e < previous) {
            // Rewound to before its start (a sequence playing backwards).
            completedCycles_ = 0;
            completed_ = false;
            DriverCall("tween setter", [&] { driver_->ApplyEdge(false, 0); });
        }
        return;
    }
    if (!Capture()) return;
    started_ = true;

    double t = e - delay_;
    int64_t total = Cycles();
    int64_t cycle;
    double fraction = 0;
    if (duration_ <= 0.0) {
        // A zero-length cycle: a finite tween ends at once, an endless one counts a cycle per update.
        cycle = total < 0 ? completedCycles_ + 1 : total;
    } else {
        double c = std::floor((t + kTimeEpsilon) / duration_);
        cycle = c > 9e15 ? int64_t(9e15) : static_cast<int64_t>(c);
        if (total >= 0) cycle = std::min(cycle, total);
        fraction = std::clamp((t - static_cast<double>(cycle) * duration_) / duration_, 0.0, 1.0);
    }

    if (cycle < completedCycles_) {
        completedCycles_ = cycle;
        completed_ = false;
    }
    while (completedCycles_ < cycle) {
        ApplyCycleEnd(completedCycles_);
        if (killed_) return;  // a callback killed it (a Kill(true) finishes after the unwind)
        ++completedCycles_;
        Fire(onStepComplete_, "tween OnStepComplete");
        if (killed_) return;  // a callback killed it (a Kill(true) finishes after the unwind)
    }
    if (total >= 0 && completedCycles_ >= total) {
        if (completed_) return;
        completed_ = true;
        Fire(onUpdate_, "tween OnUpdate");
        if (killed_) return;  // a callback killed it (a Kill(true) finishes after the unwind)
        Fire(onComplete_, "tween OnComplete");
        // A member's life belongs to its sequence (which may rewind and replay it).
        if (autoKill_ && !parent_ && !killed_) Kill(false);
        return;
    }
    ApplyCycle(completedCycles_, fraction);
    if (killed_) return;  // a callback killed it (a Kill(true) finishes after the unwind)
    Fire(onUpdate_, "tween OnUpdate");
}

void Tween::JumpToEnd() {
    if (completed_) return;
    if (!Capture()) return;
    started_ = true;
    int64_t total = Cycles();
    int64_t last = total < 0 ? completedCycles_ : total - 1;
    ApplyCycleEnd(last);
    if (killed_ && !completeRequested_) return;
    if (total >= 0) {
        completedCycles_ = total;
        elapsed_ = FullDuration();
    }
    completed_ = true;
    Fire(onUpdate_, "tween OnUpdate");
    if (killed_ && !completeRequested_) return;
    Fire(onComplete_, "tween OnComplete");
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !completed_ && LinksAlive()) {
        if (busy_) {
            // Inside one of this tween's own callbacks: finish once the update unwinds.
            completeRequested_ = true;
        } else {
            TweenService& service = TweenService::Get();
            ++service.depth_;
            busy_ = true;
            JumpToEnd();
            busy_ = false;
            --service.depth_;
        }
    }
    if (killed_) return;  // OnComplete killed it already, or its target died meanwhile
    killed_ = true;
    TweenService::Get().ReleaseSlot(this);
    if (sequence_) sequence_->ForEachMember([](Tween* m) { m->Kill(false); });
    Fire(onKill_, "tween OnKill");
}

void Tween::KillSilently() {
    if (killed_) return;
    killed_ = true;
    completeRequested_ = false;
    TweenService::Get().ReleaseSlot(this);
    if (sequence_) sequence_->ForEachMember([](Tween* m) { m->KillSilently(); });
}

void Tween::StartFrom() {
    if (!Capture()) return;
    driver_->SwapForFrom();
    DriverCall("tween setter", [&] { driver_->ApplyEdge(false, 0); });
}

void Tween::Restart() {
    if (killed_) return;
    if (started_)
        if (!DriverCall("tween setter", [&] { driver_->Rewind(); })) return;
    elapsed_ = 0;
    completedCycles_ = 0;
    completed_ = false;
    started_ = false;
    playing_ = true;
}

}  // namespace nb
