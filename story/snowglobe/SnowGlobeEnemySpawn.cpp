/*
 * Steps an orb through a short wait, a climb and a drop, then hands control to an action given by
 * its caller. Spawn loads one flight into the members, and OnFixedUpdate alone moves it on, from
 * SPAWN to UP to DOWN, until Release puts the object away. The caller places the orb before Spawn,
 * which sets no position of its own. onEndCallback doubles as the sign of a flight in progress, so
 * it is emptied on landing as well as on an early Release.
 */
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr std::string_view kTrailKey = "snow globe enemy spawn trail";
constexpr int kTrailEveryFrames = 4;
constexpr float kTrailBehind = 8.0f, kTrailSpread = 8.0f;
constexpr int kOrbSize = 14;
constexpr int kTailSize = 8;
constexpr float kTailBelow = 8.0f;

void BuildOrb(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = kOrbSize;
    desc.height = kOrbSize;
    desc.hasColor = true;
    desc.color = engine::Color{0.95f, 0.6f, 1.0f, 1.0f};
    desc.shape = engine::PlaceholderShape::ROUND;
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get("story/snow globe enemy spawn", desc));
    sprite.SetSortingLayerName("Effects");
    // A fainter tail under the orb, so that its flip at the turn shows: it trails below while the
    // orb rises and above once it falls.
    engine::SceneObject& tail = root.CreateChild("tail");
    tail.SetLocalPosition(engine::Vec3{0.0f, -kTailBelow, 0.0f});
    engine::PlaceholderDesc tailDesc = desc;
    tailDesc.width = tailDesc.height = kTailSize;
    tailDesc.color = engine::Color{0.95f, 0.75f, 1.0f, 0.6f};
    auto& tailSprite = tail.AddComponent<engine::SpriteRenderer>();
    tailSprite.SetSprite(engine::SpriteLibrary::Get("story/snow globe enemy spawn tail", tailDesc));
    tailSprite.SetSortingLayerName("Effects");
    tailSprite.SetSortingOrder(-1);
    root.AddComponent<SnowGlobeEnemySpawn>();
}

} // namespace

void SnowGlobeEnemySpawn::RegisterTemplate()
{
    // The sequence player registers this on demand too, so a repeated call has to leave the first
    // entry alone.
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(std::string(kTemplateName), BuildOrb);
}

void SnowGlobeEnemySpawn::Spawn(engine::Vec3 target, std::function<void()> arrivalAction, bool pooled)
{
    // A pooled orb still carries the state of its last flight, so the counters, the flip and the
    // state are all set anew here.
    m_Pooled = pooled;
    m_Step = 0;
    SetFlippedY(false);
    curState = STATE::SPAWN;
    m_SpawnFramesLeft = kSpawnFrames;
    targetPos = target;
    onEndCallback = std::move(arrivalAction);
    downDelay = kDownDelayFrames;
}

void SnowGlobeEnemySpawn::Release()
{
    onEndCallback = {};
    // Back to the pool it came from; one made outside a pool goes for good.
    if (ObjectPool* pool = ObjectPool::Instance(); pool && m_Pooled) {
        pool->Remove(GetObject());
    } else {
        engine::Destroy(&GetObject());
    }
}

void SnowGlobeEnemySpawn::SetFlippedY(bool flipped)
{
    // The whole orb turns over, its tail with it.
    m_FlippedY = flipped;
    engine::Vec3 scale = GetObject().LocalScale();
    // Working from the absolute value keeps the size and makes a repeated call harmless: a scale
    // of -1 flipped again stays -1.
    scale.y = flipped ? -std::fabs(scale.y) : std::fabs(scale.y);
    GetObject().SetLocalScale(scale);
}

float SnowGlobeEnemySpawn::TurnHeight() const
{
    // Asked again on each rising step, so the turn follows a camera that moves.
    if (const CameraController* camera = CameraController::Instance()) return camera->GetScreenTop() + kAboveScreenTop;
    return targetPos.y + kNoViewRise;
}

void SnowGlobeEnemySpawn::OnFixedUpdate()
{
    ++m_Step;
    engine::Vec3 p = GetObject().Position();
    switch (curState) {
    case STATE::SPAWN:
        if (--m_SpawnFramesLeft <= 0) curState = STATE::UP;
        return;
    case STATE::UP:
        if (p.y < TurnHeight()) {
            p.y += kSpeed;
            GetObject().SetPosition(p);
        } else if (--downDelay == 0) {
            // Reached after five steps of waiting above the view, where the sideways jump to the
            // target's x is out of sight.
            SetFlippedY(true);
            GetObject().SetPosition(engine::Vec3{targetPos.x, p.y, 0.0f});
            curState = STATE::DOWN;
        }
        break;
    case STATE::DOWN:
        p.y -= kSpeed;
        GetObject().SetPosition(p);
        if (p.y < targetPos.y + kArriveAbove) {
            // Taken out first, since Release empties the member and may destroy this object; from
            // then on only the local copy is touched.
            std::function<void()> action = std::move(onEndCallback);
            Release();
            if (action) action();
            return;
        }
        break;
    }
    // A trail behind it: below while it rises, above while it falls (looks only).
    if (m_Step % kTrailEveryFrames == 0) {
        const float behind = curState == STATE::UP ? -kTrailBehind : kTrailBehind;
        const engine::Vec3 at{p.x + Utilities::srand(-kTrailSpread, kTrailSpread), p.y + behind + Utilities::srand(-kTrailSpread, kTrailSpread), 0.0f};
        ObjectPool::CreateIfPooled(kTrailKey, 0, at);
    }
}
