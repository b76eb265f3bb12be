// Simple particles for hit sparks and gem bursts: flat quads on the floor that fly out
// from the object's position across the floor plane, live for startLifetime seconds
// of game time, and fade along colorOverLifetime. No gravity.
#pragma once

#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

namespace nb {

class ParticleSystem : public RenderComponent {
    NB_COMPONENT(ParticleSystem)
public:
    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        float rotation = 0;  // degrees about the floor's normal
    };

    float duration = 1.0f;  // seconds of continuous emission per play
    bool looping = false;
    bool playOnAwake = false;
    float startLifetime = 0.6f;
    float startSpeed = 4.0f;
    float startSpeedMin = -1.0f;  // when >= 0, the speed is drawn from [startSpeedMin, startSpeed]
    float startSize = 0.25f;
    float endSizeFactor = 0.3f;  // size at the end of life relative to the start
    float rateOverTime = 0;      // particles per second while playing
    int burstCount = 0;          // emitted at once on Play
    int maxParticles = 200;
    Color startColor = Color::white();
    Gradient colorOverLifetime{Color::white(), Color{1, 1, 1, 0}};
    AssetRef<Sprite> sprite;  // null draws soft white squares
    bool additive = true;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by dt seconds; the renderer calls it every frame with the game clock.
    void Simulate(float dt);

    void Awake() override;
    void Collect(DrawList& list, const RenderContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitAccumulator_ = 0;
};

}  // namespace nb
