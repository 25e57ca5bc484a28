/*
 * Moves the bit by its velocity on each fixed step, returns it to the pool once it is below the
 * view, and otherwise lets DustMayCome decide whether SpawnDust places a puff. OnEnable restarts
 * the counters and picks sprite, flip and downward speed, so a reused bit begins afresh, while
 * OnDisable puts the defaults back for its next use. Random draws go through three helpers, which
 * pick their generator by a flag that OnEnable fixes.
 */
#include "foundation/effects/particles/WarningDebris.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/SimpleFallMovement.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Utilities.hpp"

namespace {

constexpr float kSideDrag = 0.97f;
constexpr float kBelowViewMargin = 16.0f;
constexpr float kDustFreeLowerPart = 0.35f;   // of the view's height
constexpr int kDustGapPerPuff = 4;            // steps, times the puffs so far
constexpr int kDustGapPerPuffTower = 8;
constexpr float kDustChanceAbove = 0.6f;

} // namespace

int WarningDebris::DrawInt(int minInclusive, int maxExclusive) const
{
    return m_LookOnly ? Utilities::srand(minInclusive, maxExclusive) : engine::Random::Range(minInclusive, maxExclusive);
}

float WarningDebris::DrawFloat(float minInclusive, float maxInclusive) const
{
    return m_LookOnly ? Utilities::srand(minInclusive, maxInclusive) : engine::Random::Range(minInclusive, maxInclusive);
}

float WarningDebris::DrawValue() const
{
    return m_LookOnly ? Utilities::srand(0.0f, 1.0f) : engine::Random::Value();
}

void WarningDebris::OnEnable()
{
    // Read once here, so the choice outlasts the scope that was alive at enabling. OnDisable
    // clears it again.
    m_LookOnly = s_LookOnlyScopes > 0;
    if (m_Display && !m_Sprites.empty()) {
        m_Display->SetSprite(m_Sprites[DrawInt(0, static_cast<int>(m_Sprites.size()))]);
    }
    m_SpawnCounter = 0;
    m_TotalSpawned = 0;
    const engine::Vec3 s = GetObject().LocalScale();
    GetObject().SetLocalScale(engine::Vec3{DrawInt(0, 2) == 0 ? 1.0f : -1.0f, s.y, s.z});
    m_Vel.y = m_FallRate;
}

void WarningDebris::OnDisable()
{
    AlwaysSpawnDust = false;
    m_LookOnly = false;
    // A rate given by SetFallRate therefore serves one enabling, and it must be set before that,
    // because OnEnable copies it into the velocity.
    m_FallRate = m_DefaultFallRate;
}

void WarningDebris::OnFixedUpdate()
{
    const CameraController* camera = CameraController::Instance();
    m_Vel.x *= kSideDrag;
    m_Vel.y += m_FallAccel;
    GetObject().Translate(engine::Vec3{m_Vel.x, -m_Vel.y, 0.0f});
    if (!camera) return;
    const float y = GetObject().Position().y;
    const float top = camera->GetScreenTop();
    const float bottom = camera->GetScreenBottom();
    if (y > top) return;   // falls into the view unseen
    if (y < bottom - kBelowViewMargin) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Remove(GetObject());
        else GetObject().SetActive(false);
        return;
    }
    // In a view 200 units high, dust stops once the bit is less than 70 above the bottom edge.
    if (!AlwaysSpawnDust && y < bottom + kDustFreeLowerPart * (top - bottom)) return;
    ++m_SpawnCounter;
    if (DustMayCome()) SpawnDust();
}

bool WarningDebris::DustMayCome() const
{
    const IStageLink* stage = StageLink::Current();
    const ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
    const int room = level ? level->SpecialRoomType() : 0;
    const bool tower = room == ILevelLink::kEndlessTowerRoom;
    const bool levelAllows = !level || !level->IsBossLevel() || room == ILevelLink::kVaultRoom || tower;
    if (!levelAllows && !AlwaysSpawnDust) return false;
    // The gap grows with the puffs: after 3 of them the next needs 12 counted steps, or 24 in the
    // tower. The first needs no wait.
    if (m_SpawnCounter < m_TotalSpawned * (tower ? kDustGapPerPuffTower : kDustGapPerPuff)) return false;
    // Drawn last, so steps refused by the tests above leave the generator untouched. About four
    // draws in ten pass.
    return DrawValue() > kDustChanceAbove;
}

void WarningDebris::SpawnDust()
{
    // Counted before the pool is asked, so a puff that can't be made still lengthens the gap.
    m_SpawnCounter = 0;
    ++m_TotalSpawned;
    const float dx = DrawFloat(-m_SpawnRadius, m_SpawnRadius);
    const float dy = -m_SpawnRadius * DrawValue();
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    engine::SceneObject* dust = pool->Create(kWarningDust, 0, GetObject().Position() + engine::Vec3{dx, dy, 0.0f});
    if (!dust) return;
    // Half the bit's speed with the sign turned, since m_Vel.y counts downward as positive: 4
    // becomes -2.
    if (SimpleFallMovement* fall = dust->GetComponent<SimpleFallMovement>()) fall->SetVel({0.0f, -0.5f * m_Vel.y});
    if (engine::SpriteRenderer* r = dust->GetComponent<engine::SpriteRenderer>(); r && m_Display) {
        r->SetSortingOrder(m_Display->SortingOrder());
    }
}
