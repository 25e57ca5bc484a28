/*
 * Keeps one poison bubble moving from hand-out to return to the pool. Being enabled runs Init,
 * which clears what the last use left behind and draws a new speed and wave; after that the fixed
 * step and the bypass callback both drive the same Step. Step moves the bubble, starts the fade at
 * a set count and gives the object back once it is invisible.
 */
#include "stage/effects/PoisonHealthBarParticle.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kWobble = 0.3f;
}

void PoisonHealthBarParticle::RegisterTemplate()
{
    engine::Templates::Register(std::string(kPoolName), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = 2;
        art.height = 2;
        art.hasColor = true;
        art.color = engine::Color{0.45f, 0.85f, 0.2f, 1.0f};
        root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("effects/poison pip bubble", art));
        // It rises on while a freeze holds the game (the gilded mail's, a pause of the interface).
        root.SetTag(std::string(TimeScaleBypass::kUiTag));
        TimeScaleBypass& bypass = root.AddComponent<TimeScaleBypass>();
        PoisonHealthBarParticle& particle = root.AddComponent<PoisonHealthBarParticle>();
        // The callback holds a plain reference to the particle, so it must not outlive it; both
        // components sit on the same object.
        bypass.m_FreezeEventWithDeltaTime.Add([&particle](float seconds) { particle.Step(seconds); });
    });
}

void PoisonHealthBarParticle::OnAwake() { m_Rend = GetObject().GetComponent<engine::SpriteRenderer>(); }

void PoisonHealthBarParticle::OnEnable() { Init(); }

void PoisonHealthBarParticle::SetOpacity(float a)
{
    m_Opacity = a;
    if (m_Rend) m_Rend->SetColor(engine::Color{1.0f, 1.0f, 1.0f, a});
}

void PoisonHealthBarParticle::Init()
{
    // Gives 0.5 to 0.8 units per step, so a bubble has risen 25 to 40 units when its fade begins.
    speed = 0.5f + 0.3f * static_cast<float>(m_Cosmetic.NextDouble());
    m_Fading = false;
    m_FadeElapsed = 0.0f;
    SetOpacity(1.0f);
    lifeTime = 0;
    dir = engine::Vec2{0.0f, 1.0f};
    waveOffset = 2.0f * engine::math::kPi * static_cast<float>(m_Cosmetic.NextDouble());
    waveSign = m_Cosmetic.Next(2) == 0 ? 1 : -1;
}

void PoisonHealthBarParticle::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

// Movement counts calls while only the fade uses seconds: with steps of 0.02 s the fade takes
// about 25 more steps.
void PoisonHealthBarParticle::Step(float seconds)
{
    ++lifeTime;
    const StageController* stage = StageController::Instance();
    const float timer = stage ? static_cast<float>(stage->Timer()) : 0.0f;
    engine::Vec2 step = dir * speed;
    step.x += std::sin(waveOffset + timer * 0.1f) * static_cast<float>(waveSign) * kWobble;
    GetObject().Translate(engine::Vec3{step.x, step.y, 0.0f});
    // Equality lets the fade start just once per use, since lifeTime passes the mark a single time
    // until Init resets it.
    if (lifeTime == kFadeAfterSteps) m_Fading = true;
    if (!m_Fading) return;
    m_FadeElapsed += seconds;
    SetOpacity(std::max(0.0f, 1.0f - m_FadeElapsed / kFadeSeconds));
    if (m_Opacity > 0.0f) return;
    m_Fading = false;
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}
