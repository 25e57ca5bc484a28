/*
 * Sends flies into the view from its edges for as long as the current level calls for them.
 * InitThreatInLevel turns a level's threat value into a gap between flies and a cap on how many
 * live at once, or switches the component off; OnFixedUpdate then counts steps, picks a random
 * entry point and builds the fly. The timer carries over from level to level unless the threat has
 * risen.
 */
#include "enemies/air/ContinuousEnemySpawning.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// A higher threat means a shorter gap: 1 or less gives 290 steps, 2 gives 170, and 3 or more gives
// 90.
int FrequencyFor(int threatValue)
{
    if (threatValue <= 1) return ContinuousEnemySpawning::kFrequencyOne;
    if (threatValue == 2) return ContinuousEnemySpawning::kFrequencyTwo;
    return ContinuousEnemySpawning::kFrequencyMany;
}
} // namespace

void ContinuousEnemySpawning::RegisterOnStage()
{
    StageController::RegisterThreatManager("ContinuousEnemySpawning", [](engine::SceneObject& stage) {
        // Off until a level sets it up: only InitThreatInLevel switches it on.
        stage.AddComponent<ContinuousEnemySpawning>().SetEnabled(false);
    });
}

void ContinuousEnemySpawning::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::MUSHROOM) {
        SetEnabled(false);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    int v = level.m_ContinuousThreat1Value;
    // The stage-wide threat skips tutorial chunks and special levels and asks for a top entrance;
    // editor mode also lets in levels without one while their own value is at most 1.
    const bool throughout = generator && generator->m_ContinuousThreatInStage_1 && !level.m_IsTutorialChunk &&
                            !level.IsSpecialLevel() &&
                            (level.HasTopEntrance() || (v <= 1 && GameSessionController::EditorMode));
    if (throughout) {
        // A level with no threat of its own still counts as 1 here, since a cap of 0 would let no
        // fly in.
        v = std::max(v, 1);
    } else if (v == 0) {
        SetEnabled(false);
        // Forgetting the old value makes the next level with a threat count as a rise, which
        // brings its first fly early.
        m_LastLevelContinuousValue = 0;
        return;
    }
    if (level.m_NoEvent) {
        SetEnabled(false);
        m_LastLevelContinuousValue = 0;
        return;
    }
    SetEnabled(true);
    m_Frequency = FrequencyFor(v);
    m_MaxEnemiesAtOnce = v;
    if (generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat) {
        m_Frequency = kMoreThreatFrequency;
        m_MaxEnemiesAtOnce = kMoreThreatMaxEnemies;
    }
    // Comes last so that a tutorial chunk gets the slowest pace and a single fly even when the
    // well parameters ask for more.
    if (level.m_IsTutorialChunk) {
        m_Frequency = kFrequencyOne;
        m_MaxEnemiesAtOnce = 1;
    }
    // Going from 1 to 2 sets the gap to 170 and the timer to 150, so the first fly is due on the
    // 20th counted step. With an equal or lower value the timer runs on, and changing levels does
    // not hurry the flies.
    if (m_LastLevelContinuousValue < v) {
        m_Timer = m_Frequency - kFirstFlyEarlierFrames;
        m_UpdateTimer = 0;
    }
    m_LastLevelContinuousValue = v;
}

bool ContinuousEnemySpawning::IsInsideBannedChunk(engine::Vec3 p)
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return false;
    const Level* current = stage->m_CurrentLevel;
    for (const Level* level : stage->levels) {
        if (!level || level == current) continue;
        const bool banned = level->m_LocationId != current->m_LocationId ||
                            level->m_SpecialType == SpecialRoomType::DECISION_ROOM ||
                            level->m_SpecialType == SpecialRoomType::BOSS_CONNECTION;
        if (!banned) continue;
        if (SporeEnemyGenerator::IsNearLevel(*level, p)) return true;
    }
    return false;
}

void ContinuousEnemySpawning::OnFixedUpdate()
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_Camera) return;
    CameraController& camera = *stage->m_Camera;
    if (camera.Panning()) return;
    if (stage->m_CurrentLevel && ShouldBeInactiveInAmbush(*stage->m_CurrentLevel)) return;

    // Handles of dead flies fill places under the cap until this sweep, so a freed place may be
    // noticed some steps late.
    if (m_UpdateTimer % kCleanUpEvery == 0) {
        std::erase_if(m_FuzzFlies, [](const engine::Handle<engine::SceneObject>& fly) { return !fly; });
    }
    ++m_UpdateTimer;
    if (static_cast<int>(m_FuzzFlies.size()) >= m_MaxEnemiesAtOnce) {
        // Held at zero while the cap is reached, so a full gap passes after a place comes free.
        m_Timer = 0;
        return;
    }
    if (++m_Timer < m_Frequency) return;

    left = engine::Random::Range(0, 2) == 0;
    const engine::Vec3 offset = m_Positions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Positions.size())))];
    const engine::Vec3 at = SporeEnemyGenerator::SideEntryPoint(camera, offset, left);
    // The timer is left as it is, so the next step rolls a new side and offset instead of waiting
    // another whole gap; a template that builds nothing is retried in the same way.
    if (IsInsideBannedChunk(at)) return;

    engine::SceneObject* fly = engine::Templates::TryInstantiate(kFuzzFlyTemplate, at);
    if (!fly) return;
    if (Enemy* enemy = fly->GetComponent<Enemy>()) {
        // A fly that enters on the left heads right, into the view, and the other way round.
        enemy->m_GoingRight = left;
        enemy->Init(nullptr, false);
        enemy->m_DestroyPastOffscreenDistance = kDestroyPastOffscreen;
        enemy->m_ReactTopDist = kReactDistance;
        enemy->m_ReactBottomDist = kReactDistance;
        enemy->m_ReactFrontDist = kReactDistance;
        enemy->m_ReactBackDist = kReactDistance;
        enemy->m_GemValue = 0;
    }
    m_FuzzFlies.emplace_back(fly);
    m_Timer = 0;
}
