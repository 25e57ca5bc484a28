/*
 * Covers a room with a front picture and a lid collider sized from the level. Once m_HideFront is
 * set, the fixed tick fades the front and the routine begins to make rainbow sparkles. While
 * activateTopCollision is set, the tick also tests where the hero is and closes the lid behind
 * him. Instance gives other code the overlay that woke last.
 */
#include "bosses/scrap/BagOverlay.hpp"

#include <algorithm>

#include "enemies/framework/BombVortex.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

void BagOverlay::OnAwake()
{
    Instance = this;
    if (m_TopCollider) m_TopCollider->SetActive(false);
}

void BagOverlay::OnStart()
{
    // The front covers the whole room and the lid spans it at the overlay's height.
    if (const Level* level = GetObject().GetComponentInParent<Level>()) {
        const engine::Vec3 origin = level->GetObject().Position();
        // Level sizes are in tiles of 16 units: a width of 20 gives 320, with its middle at
        // origin.x + 160.
        const float w = static_cast<float>(level->m_Width) * 16.0f;
        const float h = static_cast<float>(level->m_Height) * 16.0f;
        if (m_TopCollider) {
            m_TopCollider->SetPosition(engine::Vec3{origin.x + w * 0.5f, GetObject().Position().y, 0.0f});
            if (auto* box = m_TopCollider->GetComponent<engine::BoxCollider>()) box->SetSize({w, 16.0f});
        }
        if (m_Rend) {
            engine::SceneObject& front = m_Rend->GetObject();
            // The origin is the room's top left corner, so the middle lies below it.
            front.SetPosition(engine::Vec3{origin.x + w * 0.5f, origin.y - h * 0.5f, 0.0f});
            front.SetLocalScale(engine::Vec3{w / 16.0f, h / 16.0f, 1.0f});
        }
    }
    StartRoutine(RainbowSparklesCor());
}

void BagOverlay::OnDestroy()
{
    // Only its own entry is cleared; a newer overlay that has taken Instance over keeps it.
    if (Instance == this) Instance = nullptr;
}

void BagOverlay::CreateRainbowSparkle() { BombVortex::CreateRainbowSparkle(); }

engine::Routine BagOverlay::RainbowSparklesCor()
{
    while (!m_HideFront) co_await engine::NextFixedStep{};
    // The loop has no end of its own and does not look at m_HideFront again.
    for (;;) {
        CreateRainbowSparkle();
        ++m_SparklesMade;
        co_await engine::WaitSeconds(engine::Random::Range(1.5f, 2.0f));
    }
}

void BagOverlay::SetActivateTopCollision(bool on)
{
    activateTopCollision = on;
    // Tested at once, without waiting for the next fixed step.
    if (on) CheckToActivateTopCollision();
}

bool BagOverlay::IsTopColliderActive() const { return m_TopCollider && m_TopCollider->ActiveSelf(); }

void BagOverlay::CheckToActivateTopCollision()
{
    // The lid is only ever closed here; clearing activateTopCollision does not open it again.
    if (!m_TopCollider || m_TopCollider->ActiveSelf()) return;
    engine::SceneObject* heroObject = GameSessionController::player1.Get();
    const Player* hero = heroObject ? heroObject->GetComponent<Player>() : nullptr;
    if (!hero) return;
    if (LidShouldClose(hero->GetObject().Position().y, hero->IsGrounded(), m_TopCollider->Position().y)) m_TopCollider->SetActive(true);
}

bool BagOverlay::LidShouldClose(float heroY, bool heroGrounded, float lidY)
{
    // With the lid at 200, a hero in the air closes it below 112 (112 + 16 = 200 - 72), while one
    // on the ground closes it anywhere below 200.
    return heroY + 16.0f < lidY - 24.0f - 48.0f || (heroGrounded && heroY < lidY);
}

void BagOverlay::OnFixedUpdate()
{
    if (m_HideFront && m_Rend) {
        // The clamp keeps a long step from overshooting. At steps of 0.02 s t is 0.2, so alpha
        // goes 1, 0.8, 0.64 and nears 0 ever more slowly, while the colour nears white.
        const float t = std::clamp(static_cast<float>(engine::Time::FixedDeltaTime()) * 10.0f, 0.0f, 1.0f);
        engine::Color c = m_Rend->GetColor();
        c.r += (1.0f - c.r) * t;
        c.g += (1.0f - c.g) * t;
        c.b += (1.0f - c.b) * t;
        c.a += (0.0f - c.a) * t;
        m_Rend->SetColor(c);
    }
    if (activateTopCollision) CheckToActivateTopCollision();
}
