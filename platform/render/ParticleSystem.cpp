/*
 * Runs particle effects as plain data that advances only when something calls in. Playback calls
 * and queries first run CatchUp, which cuts the clock time since pLastTime into short Simulate
 * steps. Simulate moves and ages the particles, then emits new ones through EmitOne. Catching up
 * has to come before a state change, or time already passed would be played under the new state.
 * pElapsed, pCyclesStarted and pEmitDebt describe one playback and are reset together when Play
 * starts over.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform
{

DROVIK_REGISTER_COMPONENT(ParticleSystem,
                          [](auto& t)
                          {
                              t.Field("duration", &ParticleSystem::duration);
                              t.Field("looping", &ParticleSystem::looping);
                              t.Field("playOnAwake", &ParticleSystem::playOnAwake);
                              t.Field("startDelay", &ParticleSystem::startDelay);
                              t.Field("startLifetime", &ParticleSystem::startLifetime);
                              t.Field("startSpeed", &ParticleSystem::startSpeed);
                              t.Field("startSize", &ParticleSystem::startSize);
                              t.Field("startColor", &ParticleSystem::startColor);
                              t.Field("gravityModifier", &ParticleSystem::gravityModifier);
                              t.Field("coneAngle", &ParticleSystem::coneAngle);
                              t.Field("maxParticles", &ParticleSystem::maxParticles);
                              t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
                              t.Field("rateOverTime", &ParticleSystem::rateOverTime);
                              t.Field("burstCount", &ParticleSystem::burstCount);
                              t.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
                              t.Field("material", &ParticleSystem::material);
                          });

namespace
{
// Each system gets its own stream, numbered by creation, so runs repeat.
std::atomic<uint64_t> gSystemsMade{0};

// Longest stretch simulated in one go, so long catch-ups keep emission and gravity close to per-frame ones.
constexpr float kMaxStep = 0.05f;
} // namespace

ParticleSystem::ParticleSystem()
{
    InstanceList<ParticleSystem>::Add(this);
    pRandomState = 0x853c49e6748fea9bull + 0x9e3779b97f4a7c15ull * gSystemsMade.fetch_add(1);
}

ParticleSystem::~ParticleSystem()
{
    InstanceList<ParticleSystem>::Remove(this);
}

std::vector<ParticleSystem*> ParticleSystem::All()
{
    return InstanceList<ParticleSystem>::Active();
}

uint32_t ParticleSystem::NextRandom()
{
    // PCG32.
    const uint64_t old = pRandomState;
    pRandomState = old * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rotation is 0; shifting a 32-bit value by 32
    // is undefined.
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float ParticleSystem::RandomValue()
{
    // A float holds 24 bits exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(NextRandom() >> 8) / static_cast<float>(1u << 24);
}

double ParticleSystem::Now() const
{
    const Engine* engine = Engine::Current();
    // Without an engine the clock stands at 0, so no time passes and nothing advances.
    if (engine == nullptr)
        return 0.0;
    return useUnscaledTime ? engine->GetTime().unscaledTime : engine->GetTime().time;
}

void ParticleSystem::Awake()
{
    pLastTime = Now();
}

void ParticleSystem::OnEnable()
{
    // Moving the clock up first keeps the time spent disabled from being simulated by the CatchUp
    // inside Play.
    pLastTime = Now();
    if (playOnAwake)
    {
        pParticles.clear();
        // Play merely resumes a system that is already playing, so the flag is cleared to force a
        // start from the beginning.
        pPlaying = false;
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    // Hidden effects neither draw nor keep their particles.
    pParticles.clear();
    pPlaying = false;
    pPaused = false;
}

void ParticleSystem::CatchUp()
{
    const double now = Now();
    // On the first reading, or when the clock went backwards (a new engine, or a switch between
    // scaled and unscaled time), only the reference point is set and nothing is simulated.
    if (pLastTime < 0.0 || now < pLastTime)
    {
        pLastTime = now;
        return;
    }
    double remaining = now - pLastTime;
    pLastTime = now;
    // The clock has already moved on, so time spent inactive is dropped rather than saved up.
    if (!IsActiveAndEnabled())
        return;
    // A gap of 0.12 s runs as steps of 0.05, 0.05 and 0.02. The small threshold ends the loop
    // despite the rounding left over from the float step.
    while (remaining > 1e-9)
    {
        const float step = static_cast<float>(std::min<double>(remaining, kMaxStep));
        Simulate(step);
        remaining -= step;
    }
}

void ParticleSystem::Simulate(float aStep)
{
    // CatchUp still advances pLastTime during a pause, so paused time is lost and resuming causes
    // no jump.
    if (pPaused)
        return;
    const Vector3 gravity = ProjectSettings::Gravity() * gravityModifier;
    for (Particle& p : pParticles)
    {
        // Uses the velocity from before this step plus half the gravity term, which is exact for
        // constant acceleration; updating the velocity first would count gravity twice over.
        p.position += p.velocity * aStep + gravity * (0.5f * aStep * aStep);
        p.velocity += gravity * aStep;
        p.age += aStep;
    }
    // Expired particles go before emission, so their slots under maxParticles are free again
    // within the same step.
    std::erase_if(pParticles, [](const Particle& p) { return p.age >= p.lifetime; });
    // A stopped system gets this far: its live particles keep moving and ageing, but nothing new
    // is emitted.
    if (!pPlaying)
        return;

    // The lower limit keeps the divisions by cycle valid when duration is zero or negative.
    const float cycle = std::max(duration, 0.01f);
    const double before = pElapsed;
    pElapsed += aStep;
    // Only the part of the step inside the emission window earns particles. With startDelay 1, a
    // step from 0.98 to 1.03 counts 0.03 s.
    const double activeFrom = std::max<double>(before, startDelay);
    const double activeTo = looping ? pElapsed : std::min<double>(pElapsed, startDelay + cycle);
    // Bursts at the start of each cycle reached.
    if (pElapsed >= startDelay)
    {
        // With startDelay 1, duration 5 and 11.2 s elapsed, floor(10.2 / 5) + 1 gives 3 cycles
        // reached. A very short cycle can make one step reach several, hence the loop.
        const int reached = looping ? static_cast<int>(std::floor((pElapsed - startDelay) / cycle)) + 1 : 1;
        while (pCyclesStarted < reached)
        {
            // Counted even while emission is off, so switching it on later does not release the
            // missed bursts.
            ++pCyclesStarted;
            if (emissionEnabled)
                for (int i = 0; i < burstCount; ++i)
                    EmitOne();
        }
    }
    if (emissionEnabled && activeTo > activeFrom)
    {
        // The fraction carries over between steps: at 10 per second a 0.05 s step adds 0.5, so
        // about every second step emits one particle.
        pEmitDebt += static_cast<float>((activeTo - activeFrom) * rateOverTime);
        while (pEmitDebt >= 1.0f)
        {
            // The debt is paid even if EmitOne refuses at the limit, so no backlog bursts out once
            // there is room.
            pEmitDebt -= 1.0f;
            EmitOne();
        }
    }
    // A single cycle that has ended plays on only until its last particle is gone.
    if (!looping && pElapsed >= startDelay + cycle && pParticles.empty())
        pPlaying = false;
}

void ParticleSystem::EmitOne()
{
    if (static_cast<int>(pParticles.size()) >= maxParticles)
        return;
    Particle p;
    const Transform* transform = GetTransform();
    const Quaternion rotation = transform != nullptr ? transform->GetRotation() : Quaternion::identity;
    p.position = transform != nullptr ? transform->GetPosition() : Vector3::zero;
    // Uniform over the cone's cap.
    const float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the sphere's
    // surface. At coneAngle 60 cosMax is 0.5, so a draw of 0.5 gives 0.75; at 0 every particle
    // goes straight forward.
    const float cosTheta = 1.0f - RandomValue() * (1.0f - cosMax);
    // Rounding could push the difference just below zero, and the square root would then be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = RandomValue() * Mathf::PI * 2.0f;
    const Vector3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    p.velocity = rotation * direction * startSpeed;
    p.lifetime = std::max(startLifetime, 0.0f);
    p.size = startSize;
    p.color = startColor;
    // A particle without lifetime is never stored, since it would show up until the next step
    // removed it.
    if (p.lifetime > 0.0f)
        pParticles.push_back(p);
}

void ParticleSystem::Play()
{
    // For a paused system this must run before pPaused is cleared, so that the pause itself is
    // skipped and not simulated.
    CatchUp();
    if (pPlaying)
    {
        pPaused = false;
        return;
    }
    pPlaying = true;
    pPaused = false;
    pElapsed = 0.0;
    pCyclesStarted = 0;
    pEmitDebt = 0.0f;
    // The first burst comes out at once rather than on the next catch-up.
    if (startDelay <= 0.0f)
        Simulate(0.0f);
}

void ParticleSystem::Stop(bool aClear)
{
    // Emission due up to this moment still happens before playback ends.
    CatchUp();
    pPlaying = false;
    pPaused = false;
    if (aClear)
        pParticles.clear();
}

void ParticleSystem::Pause()
{
    CatchUp();
    if (pPlaying)
        pPaused = true;
}

void ParticleSystem::Clear()
{
    CatchUp();
    pParticles.clear();
}

void ParticleSystem::Emit(int anAmount)
{
    // Existing particles are brought up to now first; otherwise the new ones would be aged by time
    // that passed before they were emitted.
    CatchUp();
    for (int i = 0; i < anAmount; ++i)
        EmitOne();
}

bool ParticleSystem::IsPlaying()
{
    CatchUp();
    return pPlaying;
}

bool ParticleSystem::IsPaused()
{
    CatchUp();
    return pPaused;
}

bool ParticleSystem::IsEmitting()
{
    CatchUp();
    if (!pPlaying || pPaused || !emissionEnabled)
        return false;
    return looping || pElapsed < startDelay + std::max(duration, 0.01f);
}

bool ParticleSystem::IsAlive()
{
    CatchUp();
    return pPlaying || !pParticles.empty();
}

int ParticleSystem::ParticleCount()
{
    CatchUp();
    return static_cast<int>(pParticles.size());
}

float ParticleSystem::PlaybackTime()
{
    CatchUp();
    const double t = pElapsed - startDelay;
    if (t <= 0.0)
        return 0.0f;
    const float cycle = std::max(duration, 0.01f);
    // With duration 5 and 7.5 s past the delay, a looping system reports 2.5 and a single cycle
    // stays at 5.
    return looping ? static_cast<float>(std::fmod(t, cycle)) : static_cast<float>(std::min<double>(t, cycle));
}

const std::vector<ParticleSystem::Particle>& ParticleSystem::GetParticles()
{
    CatchUp();
    // The reference is to the live list, which later calls on this system may change or
    // reallocate.
    return pParticles;
}

} // namespace platform
