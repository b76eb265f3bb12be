// Scale animations on the game clock (they follow the time scale): zoom in from nothing,
// zoom out to nothing, or any scale to any scale, and an optional auto run each time the
// object is activated. Deactivation stops every running scale where it is.
#pragma once

#include <functional>

#include "game/Engine.h"

class IEScaleTo : public Behaviour {
    NB_COMPONENT(IEScaleTo)
public:
    enum class ScaleType { None = 0, ZoomIn = 1, ZoomOut = 2, Flicker = 3 };

    bool autoRun = false;
    bool loop = false;
    ScaleType scaleType = ScaleType::None;
    Vector3 scaleFrom{1, 1, 1};
    Vector3 scaleTo{1, 1, 1};
    float duration = 0.3f;    // seconds
    float startDelay = 0.0f;  // seconds

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

    // From zero to the current scale.
    RoutineHandle ZoomIn(float time, float delayTime = 0.0f, std::function<void()> callback = {});
    // From the current scale to zero.
    RoutineHandle ZoomOut(float time, float delayTime = 0.0f, std::function<void()> callback = {});
    RoutineHandle ScaleTo(Vector3 fro, Vector3 to, float time, float delayTime = 0.0f,
                          std::function<void()> callback = {});

private:
    Routine IEScale(Vector3 fro, Vector3 to, float time, float delayTime, std::function<void()> callback);
    Routine IEAutoRun();
};
