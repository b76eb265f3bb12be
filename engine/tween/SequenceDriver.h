// The timeline of a Sequence: member tweens and callbacks at start times. Seeking
// forward plays members in start order (and fires callbacks passed over); seeking
// backward rewinds members in reverse order. Engine-internal.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenDriver.h"

namespace nb {

class Tween;

class SequenceDriver : public TweenDriver {
public:
    explicit SequenceDriver(Tween* owner) : owner_(owner) {}
    ~SequenceDriver() override;

    void Add(double at, std::unique_ptr<Tween> tween);
    void AddCallback(double at, std::function<void()> fn);
    void AddInterval(double seconds);
    double Duration() const { return duration_; }
    double cursor() const { return cursor_; }
    double lastStart() const { return lastStart_; }
    bool locked() const { return locked_; }
    // Members (for kill by target or id).
    template <class F>
    void ForEachMember(F&& f) {
        for (auto& it : items_)
            if (it.tween) f(it.tween.get());
    }

    void Capture() override;
    void Apply(float p, int64_t cycle) override;
    void ApplyEdge(bool atEnd, int64_t cycle) override;
    void Rewind() override;

private:
    struct Item {
        double at = 0;
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void EnterCycle(int64_t cycle);
    void Seek(double to);

    Tween* owner_;
    std::vector<Item> items_;
    double cursor_ = 0;     // where the next Append goes
    double lastStart_ = 0;  // where a Join goes
    double duration_ = 0;
    double localTime_ = 0;
    int64_t cycle_ = -1;
    bool locked_ = false;  // playing began: no more members
};

}  // namespace nb
