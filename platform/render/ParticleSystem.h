#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

// A particle effect. Particles are simulated as data in game time (scaled, or real time with
// useUnscaledTime) so headless runs know when an effect is done. The simulation catches up lazily whenever
// the system is asked or told anything, so it costs nothing while nobody looks; it draws from its own
// generator, never from platform::Random, so looking does not change a run.
//
// Particles start at the object's world position (world simulation space), move along its forward within
// a cone of coneAngle, fall with gravityModifier × project gravity, and live startLifetime seconds.
class ParticleSystem : public Component
{
    DROVIK_COMPONENT(ParticleSystem, Component)

    struct Particle
    {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;
        float size = 1.0f;
        Color color = Color::white;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    float duration = 5.0f; // seconds of one emission cycle
    bool looping = true;
    // Play on activation: starts over whenever it is created or enabled on an active object.
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    float coneAngle = 25.0f; // half angle around forward, degrees
    int maxParticles = 1000;
    // Emission switch: while off, playing goes on but nothing new is emitted (Emit still works).
    bool emissionEnabled = true;
    float rateOverTime = 10.0f; // particles per second while emitting
    int burstCount = 0;         // particles emitted at once at the start of each cycle
    bool useUnscaledTime = false;
    // Material path for drawing, as Renderer::material.
    std::string material;

    // Starts (or restarts a stopped system from the beginning); a playing system goes on.
    void Play();
    // Ends emission; live particles finish their lives unless aClear, which removes them too.
    void Stop(bool aClear = false);
    void Pause();
    // Removes live particles; playback goes on.
    void Clear();
    // Emits anAmount particles at once, playing or not.
    void Emit(int anAmount);

    bool IsPlaying();
    bool IsPaused();
    // Playing, not paused, inside its cycle (or looping) and with the emission switch on.
    bool IsEmitting();
    // Playing, or still has live particles. Done = !IsAlive().
    bool IsAlive();
    int ParticleCount();
    // Seconds into the current cycle.
    float PlaybackTime();
    const std::vector<Particle>& GetParticles();

    // Clones copy the fields only; their playback starts fresh.
    void CopyExtraState(const Component& aSource) override {}

    // Every particle system on an active object in the running world, enabled, in creation order.
    static std::vector<ParticleSystem*> All();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    void CatchUp();
    void Simulate(float aStep);
    void EmitOne();
    uint32_t NextRandom();
    float RandomValue();

    std::vector<Particle> pParticles;
    bool pPlaying = false;
    bool pPaused = false;
    double pLastTime = -1.0; // clock reading of the last catch-up; < 0 before the first
    double pElapsed = 0.0;   // seconds since Play, the start delay included
    int pCyclesStarted = 0;  // cycles whose burst has been emitted
    float pEmitDebt = 0.0f;  // fractional particles owed to the rate
    uint64_t pRandomState = 0;
};

} // namespace platform
