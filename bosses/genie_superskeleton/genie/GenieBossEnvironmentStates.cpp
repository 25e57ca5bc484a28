// The environment states' own steps: the spout room's strike rhythm and the won room's storm.
#include "bosses/genie_superskeleton/genie/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/GenieBossLevelData.hpp"
#include "engine/core/Random.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
// The rumble as a strike lands, the spout room's and the storm's alike.
constexpr float kStormShake = 4.0f;
constexpr float kStormShakeFrequency = 1.2f;
constexpr float kStormShakeDecrease = 0.95f;
// Where storm bolts start and aim: near a corner away from the hero, towards the room's middle.
constexpr int kBoltCornerSpreadExclusive = 48;
constexpr float kBoltIdealHeroDistance = 120.0f;
constexpr float kBoltCornerInset = 16.0f;
constexpr int kBoltAimHalfWidth = 120;
constexpr int kBoltAimHalfHeight = 64;
} // namespace

namespace {
bool IsCurrentRoom(const GenieBoss::GenieBossLevelData& room)
{
    const StageController* stage = StageController::Instance();
    return stage && stage->m_CurrentLevel && stage->m_CurrentLevel == room.GetLevel();
}

void StrikeRumble()
{
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(kStormShake, kStormShake, kStormShakeFrequency, kStormShakeDecrease, 1.0f, false, true);
    }
}
} // namespace

void EnvironmentSpout::OnStateEnter()
{
    GenieBossEnvironmentState::OnStateEnter();
    screenShakeCountdownFrames = 0;
}

void EnvironmentSpout::Step(float)
{
    if (screenShakeCountdownFrames > 0 && --screenShakeCountdownFrames == 0 && IsCurrentRoom(*m_Room)) StrikeRumble();
    if ((m_TimerFrames - timeUntilFirstStrikeFrames) % elecFrequency == 0) {
        // The clouds' storm telegraph and their bars join the strike once they are built.
        screenShakeCountdownFrames = kStrikeFrames;   // the rumble lands as the clouds electrocute
        engine::Log::Info("genie spout: strike in " + m_Room->levelName);
    }
}

bool EnvironmentStorm::RoomIsCurrent() const { return IsCurrentRoom(*m_Room); }

void EnvironmentStorm::OnStateEnter()
{
    GenieBossEnvironmentState::OnStateEnter();
    stormStrikeCountdownFrames = 0;
    spawnProjectileCountdown = engine::Random::Range(firstProjectileFrequencyMinFrames, firstProjectileFrequencyMaxFrames);
}

void EnvironmentStorm::Step(float)
{
    if (stormStrikeCountdownFrames > 0 && --stormStrikeCountdownFrames == 0) {
        m_Room->IsStormStriking = false;
        if (RoomIsCurrent()) StrikeRumble();
    }
    if (spawnProjectileCountdown < 1) {
        spawnProjectileCountdown = engine::Random::Range(projectileFrequencyMinFrames, projectileFrequencyMaxFrames);
    } else if (m_Room->IsStormProjectileAllowed && --spawnProjectileCountdown == 0) {
        FireStormBolt();
    }
    const int frequency = m_Room->stormStrikeFrequency;
    if (frequency > 0 && (m_TimerFrames - timeUntilFirstStrikeFrames) % frequency == 0 && m_Room->IsStormStrikeAllowed) {
        m_Room->IsStormStriking = true;
        // The clouds' storm telegraph and the sky's lightning join the strike once they are built.
        stormStrikeCountdownFrames = kStrikeFrames;
        engine::Log::Info("genie storm: strike in " + m_Room->levelName);
    }
}

void EnvironmentStorm::FireStormBolt()
{
    const int b = engine::Random::Range(0, kBoltCornerSpreadExclusive);
    const Player* hero = StageController::CurrentHero();
    const Optional<engine::Vec3> heroPos = hero ? Optional<engine::Vec3>(hero->GetObject().Position()) : Optional<engine::Vec3>();
    const GenieBoss::GenieBossLevelData::ScoredCorner best = m_Room->GetCornerWithBestScore(
        Optional<engine::Vec3>(), Optional<float>(), heroPos, Optional<float>(kBoltIdealHeroDistance + static_cast<float>(b)));
    const GenieBoss::GenieBossLevelData::Corner& c = best.corner;
    const engine::Vec2 along = engine::Random::Range(0, 2) == 0 ? c.verticalDirection : c.horizontalDirection;
    const engine::Vec2 start = c.position + along * static_cast<float>(b) - c.verticalDirection * kBoltCornerInset -
                               c.horizontalDirection * kBoltCornerInset;
    const float aimX = static_cast<float>(engine::Random::Range(-kBoltAimHalfWidth, kBoltAimHalfWidth));
    const float aimY = static_cast<float>(engine::Random::Range(-kBoltAimHalfHeight, kBoltAimHalfHeight));
    const engine::Vec2 aim{m_Room->perimeterCentre.x + aimX, m_Room->perimeterCentre.y + aimY};
    const engine::Vec2 d = aim - start;
    const engine::Vec2 dir = d.SqrLength() > 0.0f ? d.Normalized() : engine::Vec2{};
    GenieBoss::ShootProjectile(engine::Vec3{start.x, start.y, 0.0f}, dir, m_Room->index);
}

} // namespace Enemies::Genie_Boss
