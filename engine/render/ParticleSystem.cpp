/*
 * Emits, ages and draws flat square particles. Play resets the emission clock and fires the burst,
 * Simulate moves what is alive and then emits more, and Collect turns each particle into a rotated
 * quad. Particles hold world positions, so they do not follow the object once emitted. Start
 * values are copied at emission, whereas colour, end size and sprite are read at draw time and
 * affect living particles too.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"

namespace nb {

ParticleSystem::ParticleSystem() {
    InstanceRegistry<ParticleSystem>::Add(this);
}

ParticleSystem::~ParticleSystem() {
    InstanceRegistry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    // Only the emission state restarts; particles from an earlier play live on and still count
    // towards maxParticles.
    playTime_ = 0;
    emitAccumulator_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (!gameObject()) return;
    Vector3 origin = transform()->position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float angle = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        // A negative startSpeedMin means a fixed speed. The min keeps the range ordered when
        // startSpeedMin exceeds startSpeed.
        float speed =
            startSpeedMin >= 0 ? Random::Range(std::min(startSpeedMin, startSpeed), startSpeed) : startSpeed;
        p.position = origin;
        p.velocity = Vector3{std::cos(angle), 0, std::sin(angle)} * speed;
        // The lower bound keeps age / lifetime in Collect from dividing by zero.
        p.lifetime = std::max(0.01f, startLifetime);
        p.size = startSize;
        p.rotation = Random::Range(0.0f, 360.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Ageing comes before emission, so new particles start at age 0 on the origin and are not
    // advanced by this step.
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // A stopped system still gets this far, letting its remaining particles fly out and expire.
    if (!playing_) return;
    playTime_ += dt;
    if (rateOverTime > 0) {
        // The fraction is carried between frames: at 20 per second and dt 0.03, the first step
        // holds 0.6 and emits none, the second reaches 1.2, emits one and keeps 0.2.
        emitAccumulator_ += dt * rateOverTime;
        int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
    }
    if (playTime_ >= duration) {
        if (looping) {
            playTime_ = 0;
            if (burstCount > 0) Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Collect(DrawList& list, const RenderContext& ctx) {
    if (particles_.empty()) return;
    Sprite* s = sprite.get();
    Texture* tex = s && s->texture ? s->texture.get() : Texture::White().get();
    Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};
    BeginItem(list, ctx, tex, additive);
    for (const auto& p : particles_) {
        float life = Mathf::Clamp01(p.age / p.lifetime);
        // With size 0.25 and endSizeFactor 0.3, halfway through life the factor is 0.65 and half
        // is about 0.081.
        float half = p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, life) * 0.5f;
        float r = p.rotation * Mathf::Deg2Rad;
        // az is ax turned a quarter turn in the floor plane, so the four corners form a square.
        Vector3 ax{std::cos(r) * half, 0, std::sin(r) * half}, az{-ax.z, 0, ax.x};
        Vector3 c[4] = {p.position - ax - az, p.position - ax + az, p.position + ax + az,
                        p.position + ax - az};
        list.AddQuad(c, uv, PackColor(startColor * colorOverLifetime.Evaluate(life)));
    }
    list.End();
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSpeedMin", startSpeedMin);
    v("startSize", startSize);
    v("endSizeFactor", endSizeFactor);
    v("rateOverTime", rateOverTime);
    v("burstCount", burstCount);
    v("maxParticles", maxParticles);
    v("startColor", startColor);
    v("colorOverLifetime", colorOverLifetime);
    v("sprite", sprite);
    v("additive", additive);
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
