/*
 * Sends spores in from one side of the view: an enemy whenever its interval has run out, and by
 * chance a particle on the steps between. InitThreatInLevel decides for each level whether the
 * component is enabled, how long the interval is and which side is used. Each step then picks an
 * offset, turns it into a point at the view's edge, rejects points near certain rooms and sets the
 * new spore moving inwards. The side is kept in m_Left, which ambient spores also read for their
 * drift.
 */
#include "enemies/air/spores/SporeEnemyGenerator.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr float kStepPerThreat = 0.15f;
constexpr float kMinFactor = 0.1f;
constexpr int kParticleOdds = 25;
constexpr int kTinyRoomEvery = 4;             // every fourth enemy of a tiny side room enters from its side
constexpr float kTinyRoomLowest = 80.0f;
constexpr float kTinyRoomHighest = 120.0f;
constexpr float kEntrySpeed = 3.0f;
constexpr float kBannedMargin = 24.0f;
constexpr float kTile = 16.0f;

bool TinyEntrance(const Level& level) { return level.m_Entrance && level.m_Entrance->IsTiny(); }
} // namespace

// Each threat level above 1 takes 15% off the base interval, down to a floor of a tenth. With base
// 190, threat 1 gives 190 steps, threat 2 gives 161 after truncation, and 7 or more gives 19.
int SporeEnemyGenerator::FrequencyFor(int threatValue, bool moreContinuousThreat)
{
    const float base = static_cast<float>(moreContinuousThreat ? kMoreThreatFrequency : kBaseFrequency);
    const float factor = std::max(1.0f - kStepPerThreat * static_cast<float>(threatValue - 1), kMinFactor);
    return static_cast<int>(base * factor);
}

void SporeEnemyGenerator::RegisterOnStage()
{
    StageController::RegisterThreatManager("SporeEnemyGenerator", [](engine::SceneObject& stage) {
        // Off until a level sets it up: only InitThreatInLevel switches it on.
        stage.AddComponent<SporeEnemyGenerator>().SetEnabled(false);
    });
}

void SporeEnemyGenerator::OnEnable() { m_Left = engine::Random::Range(0, 2) == 0; }

void SporeEnemyGenerator::InitThreatInLevel(Level* level)
{
    if (StageController::Theme != StageController::THEME_ID::MUSHROOM || !level) {
        SetEnabled(false);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    int v = level->m_ContinuousThreat2Value;
    // A generator flag can raise a level without a threat of its own to 1, but not a special
    // level, and outside editor mode only one with a top entrance.
    if (generator && generator->m_ContinuousThreatInStage_2 && !level->IsSpecialLevel() && v <= 1 &&
        (level->HasTopEntrance() || GameSessionController::EditorMode)) {
        v = 1;
    }
    // m_NoEvent silences a level unless it is a side room, carries the mushroom blueprint element
    // or forces a tiny exit.
    const bool barred = level->m_NoEvent && !level->m_IsSideRoom &&
                        level->m_SideRoomInfo.element != KeyElement::BLUEPRINT_MUSHROOM &&
                        !level->m_ForceTinyExitForRegularShrunkLevel;
    if (v == 0 || barred || level->m_IsTutorialChunk) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);   // draws the side when it was off
    const bool more = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    m_Frequency = FrequencyFor(level->m_ContinuousThreat2Value, more);
    // Must follow SetEnabled, because OnEnable would overwrite the side with its random draw. In a
    // tiny-entrance side room the level's mirroring decides it instead.
    if (level->m_IsSideRoom && TinyEntrance(*level)) m_Left = !level->m_FlippedX;
}

bool SporeEnemyGenerator::ShouldBeInactiveInAmbush(const Level* level) const
{
    // Spores pause until the ambush's fight starts, and after it unless the room's entrance is tiny.
    if (!level || !level->m_IsAmbushRoom) return false;
    return !level->m_AmbushIsActivated || (level->AmbushIsCompleted && !TinyEntrance(*level));
}

bool SporeEnemyGenerator::IsInsideBannedChunk(engine::Vec3 p) const
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return false;
    for (const Level* level : stage->levels) {
        // Only rooms sharing the current level's location count; the list may hold null entries.
        if (!level || level->m_LocationId != stage->m_CurrentLevel->m_LocationId) continue;
        if (level->m_SpecialType != SpecialRoomType::DECISION_ROOM &&
            level->m_SpecialType != SpecialRoomType::BOSS_CONNECTION) {
            continue;
        }
        if (IsNearLevel(*level, p)) return true;
    }
    return false;
}

// WIDTH and HEIGHT are distances from the camera's centre to the view's edges. Offset (-30, 90)
// therefore lands 30 outside the left or the right edge, and 90 above the bottom in both cases.
engine::Vec3 SporeEnemyGenerator::SideEntryPoint(const CameraController& camera, engine::Vec3 offset, bool left)
{
    const engine::Vec3 c = camera.GetObject().Position();
    engine::Vec3 at{0.0f, c.y - camera.HEIGHT + offset.y, 0.0f};
    if (left) {
        at.x = c.x - camera.WIDTH + offset.x;
        at.z = offset.z;
    } else {
        at.x = c.x + camera.WIDTH - offset.x;
    }
    return at;
}

// The level's position is its top-left corner. A 10 by 5 tile level at the origin covers x from
// -24 to 184 and y from -104 to 24, borders excluded.
bool SporeEnemyGenerator::IsNearLevel(const Level& level, engine::Vec3 p)
{
    const engine::Vec3 corner = level.GetObject().Position();
    return p.x > corner.x - kBannedMargin && p.x < corner.x + kTile * static_cast<float>(level.m_Width) + kBannedMargin &&
           p.y > corner.y - kTile * static_cast<float>(level.m_Height) - kBannedMargin && p.y < corner.y + kBannedMargin;
}

void SporeEnemyGenerator::OnFixedUpdate()
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_Camera) return;
    CameraController& camera = *stage->m_Camera;
    // Leaving before the counter advances pauses the interval during pans and quiet ambush phases,
    // so no enemies pile up.
    if (camera.Panning() || ShouldBeInactiveInAmbush(stage->m_CurrentLevel)) return;

    ++m_LastEnemyTimer;
    const bool enemyDue = m_LastEnemyTimer > m_Frequency;
    // Between enemies, a step has a 1 in 25 chance of going on to create a particle.
    if (!enemyDue && engine::Random::Range(0, kParticleOdds) != 0) return;

    // The table holds the corner offset (-30, -30) twice, so it is drawn twice as often as the
    // others.
    engine::Vec3 offset = m_Positions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Positions.size())))];
    const Level* current = stage->m_CurrentLevel;
    if (current && current->m_IsSideRoom && TinyEntrance(*current)) {
        if (enemyDue) ++count;
        // In tiny rooms a count divisible by four moves the entry up to 80 to 120 above the view's
        // bottom. The count rises only on steps with an enemy due, so particles in between use the
        // same band until it moves on.
        if (count % kTinyRoomEvery == 0) offset = {-30.0f, engine::Random::Range(kTinyRoomLowest, kTinyRoomHighest), 0.0f};
    }
    const engine::Vec3 at = SideEntryPoint(camera, offset, m_Left);
    // The enemy timer is not cleared here, so a due enemy tries again on the next step with a
    // newly drawn offset.
    if (IsInsideBannedChunk(at)) return;

    engine::SceneObject* spore = nullptr;
    if (enemyDue) {
        spore = engine::Templates::TryInstantiate(kSporeEnemyTemplate, at);
    } else if (ObjectPool* pool = ObjectPool::Instance()) {
        spore = pool->Create(kSporeParticle, engine::Random::Range(0, kParticleVariants), at);
    }
    if (spore) {
        if (SporeEnemy* s = spore->GetComponent<SporeEnemy>()) {
            // Entering on the left means travelling right. Direction and speed must agree in sign,
            // or SporeEnemy would replace the entry speed with its minimum on the first step.
            s->m_GoingRight = m_Left;
            s->SidewayVelocity = m_Left ? kEntrySpeed : -kEntrySpeed;
        }
        spore->SetPosition(at);
        if (Enemy* enemy = spore->GetComponent<Enemy>()) enemy->Init(nullptr, false);
    }
    // Cleared even if no object could be created, so a failed spawn waits a full interval instead
    // of retrying on every step.
    if (enemyDue) m_LastEnemyTimer = 0;
}
