/*
 * Decides for each level whether daggers come and how often, then creates them just outside the
 * view. InitThreatInLevel switches the component on or off and sets the interval; the fixed step
 * tracks the camera's vertical speed, counts steps and calls Spawn. Spawn turns that speed into a
 * height ahead of the hero and picks a side that isn't inside a banned level. The chosen side is
 * kept between spawns and changes when it is blocked.
 */
#include "enemies/air/smelt/SinedaggerSpawner.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/smelt/SineDagger.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr float kTile = 16.0f;
// The two offsets give a 75 unit spread that leans downward: about 73% of it lies below the
// predicted height.
constexpr float kLowestOffset = -55.0f;
constexpr float kHighestOffset = 20.0f;
constexpr float kCameraSmoothing = 10.0f;

} // namespace

void SinedaggerSpawner::RegisterOnStage()
{
    StageController::RegisterThreatManager("SinedaggerSpawner", [](engine::SceneObject& stage) {
        // Added switched off, so the first level that qualifies takes the branch in
        // InitThreatInLevel that draws a side.
        stage.AddComponent<SinedaggerSpawner>().SetEnabled(false);
    });
}

int SinedaggerSpawner::FrequencyFor(int threatValue)
{
    // Gives 210, 160 and 110 steps for values 1, 2 and 3; a value of 5 also gives 110.
    return kBaseFrequency - kFrequencyPerThreat * std::clamp(threatValue, 1, 3);
}

void SinedaggerSpawner::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::SMELT_WORKS) {
        SetEnabled(false);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    int v = level.m_ContinuousThreat2Value;
    // A level with no value of its own (0) still gets the lowest threat when the generator has
    // this threat for the stage and the level is an ordinary one with a top entrance, or in editor
    // mode. Values of 2 or more skip this branch and are kept.
    if (generator && generator->m_ContinuousThreatInStage_2 && !level.IsSpecialLevel() &&
        (level.HasTopEntrance() || GameSessionController::EditorMode) && v <= 1) {
        v = 1;
    } else if (v == 0) {
        SetEnabled(false);
        return;
    }
    if (level.m_NoEvent) {
        SetEnabled(false);
        return;
    }
    // The side is drawn each time the spawner is switched on, not when the stage adds it switched
    // off: other themes draw nothing for it.
    if (!IsEnabled()) {
        SetEnabled(true);
        m_SpawnLeft = engine::Random::Range(0, 2) == 0;
    }
    m_Frequency = FrequencyFor(v);
    // Replaces the interval whatever the threat value was, so it must come after FrequencyFor.
    if (generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat) {
        m_Frequency = kHarderFrequency;
    }
}

void SinedaggerSpawner::OnFixedUpdate()
{
    StageController* stage = StageController::Instance();
    CameraController* camera = CameraController::Instance();
    // These early returns leave the step count as it is, so the wait resumes where it stopped.
    if (!stage || !camera) return;
    const Player* hero = stage->GetPlayer(1);
    if (hero && hero->IsState(Player::CHEST_COLLECT)) return;
    if (camera->Panning()) return;
    if (stage->m_CurrentLevel && AmbushNotRunning(*stage->m_CurrentLevel)) return;

    const float cameraY = camera->GetObject().Position().y;
    // A running average that takes in a tenth of the difference each step. If the camera starts
    // moving 2 units a step, the value goes 0.2, 0.38 and on towards 2, so a brief jerk hardly
    // shifts the spawn height.
    m_CameraSpeed += (cameraY - m_LastCameraHeight - m_CameraSpeed) / kCameraSmoothing;
    m_LastCameraHeight = cameraY;

    ++m_NoSpawnTimer;
    // At an interval of 210 the early chances fall on steps 50, 100, 150 and 200, with a certain
    // spawn at 210. Resetting the count here also keeps the check below from spawning again in the
    // same step.
    if (m_NoSpawnTimer % kEarlySpawnEvery == 0 && engine::Random::Range(0, 4) == 0) {
        Spawn(m_CameraSpeed);
        m_NoSpawnTimer = 0;
    }
    if (m_NoSpawnTimer >= m_Frequency) {
        Spawn(m_CameraSpeed);
        m_NoSpawnTimer = 0;
    }
}

void SinedaggerSpawner::Spawn(float cameraSpeed)
{
    StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    const float heroY = hero ? hero->GetObject().Position().y : 0.0f;
    // With the hero at 100 and the camera sinking 1 unit a step, the prediction is 20 and the
    // dagger appears between -35 and 40.
    const float y = heroY + kLeadSteps * cameraSpeed + engine::Random::Range(kLowestOffset, kHighestOffset);
    engine::Vec3 at = GetSpawnPosition(m_SpawnLeft, y);
    if (IsInsideBannedChunk(at)) {
        // The switch of side lasts beyond this dagger. If the other side is banned too, nothing is
        // created, yet the caller still restarts its count.
        m_SpawnLeft = !m_SpawnLeft;
        at = GetSpawnPosition(m_SpawnLeft, y);
        if (IsInsideBannedChunk(at)) return;
    }
    engine::SceneObject* dagger = engine::Templates::TryInstantiate(kDaggerTemplate, at);
    if (!dagger) return;
    if (SineDagger* sine = dagger->GetComponent<SineDagger>()) sine->Init(m_SpawnLeft);
}

engine::Vec3 SinedaggerSpawner::GetSpawnPosition(bool left, float height)
{
    const CameraController* camera = CameraController::Instance();
    const float cx = camera ? camera->GetObject().Position().x : 0.0f;
    const float width = camera ? camera->WIDTH : 0.0f;
    // WIDTH is measured from the camera's centre to one edge, so it is not halved here.
    return {left ? cx - width - kSideOffset : cx + width + kSideOffset, height, 0.0f};
}

bool SinedaggerSpawner::IsInsideBannedChunk(engine::Vec3 p) const
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return false;
    const Level& current = *stage->m_CurrentLevel;
    for (const Level* level : stage->levels) {
        if (!level || level == &current) continue;
        // Other levels of the same location don't block a spawn unless they are one of these
        // special rooms.
        const bool counted = level->m_LocationId != current.m_LocationId ||
                             level->m_SpecialType == SpecialRoomType::DECISION_ROOM ||
                             level->m_SpecialType == SpecialRoomType::BOSS_CONNECTION ||
                             level->m_SpecialType == SpecialRoomType::BOSS;
        if (!counted) continue;
        const engine::Vec3 corner = level->GetObject().Position();
        // The level's position is its top left corner and it extends downward. A 20 by 10 tile
        // level at (0, 0) bans x from -35 to 355 and y from -195 to 35.
        if (p.x > corner.x - kBannedMargin && p.x < corner.x + kTile * static_cast<float>(level->m_Width) + kBannedMargin &&
            p.y > corner.y - kTile * static_cast<float>(level->m_Height) - kBannedMargin && p.y < corner.y + kBannedMargin) {
            return true;
        }
    }
    return false;
}
