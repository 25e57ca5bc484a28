// The environment states' own steps: the electricity's turns, the spout room's strike rhythm and
// the won room's storm, with the routines that electrify cloud groups and string bars between them.
#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/arena/GenieBossElectricBar.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "levelgen/Level.hpp"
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
// The corner spread is added to this: a spread of 30 looks for a corner about 150 from the hero.
constexpr float kBoltIdealHeroDistance = 120.0f;
constexpr float kBoltCornerInset = 16.0f;
constexpr int kBoltAimHalfWidth = 120;
constexpr int kBoltAimHalfHeight = 64;
// Bars: a pair is diagonal when it is this far apart on both axes; a third cloud this well lined
// up between them breaks the pair into two.
constexpr float kDiagonalOffset = 6.0f;
// A dot product of two unit vectors, so 0.99 allows a bend of about 8 degrees.
constexpr float kInBetweenDot = 0.99f;
constexpr int kManyGroups = 3;
} // namespace

// --- Cloud groups and bars ---

std::vector<GenieBossCloudPlatform*> GenieBossEnvironmentState::CloudsInGroup(const Level& level, int filter, bool alt)
{
    std::vector<GenieBossCloudPlatform*> out;
    // Groups are bits of an int, so an index outside 0 to 31 cannot be shifted to and gives an
    // empty group.
    if (filter < 0 || filter > 31) return out;
    for (GenieBossCloudPlatform* c : GenieBossCloudPlatform::InLevel(&level)) {
        const int bits = alt ? c->AltWaypointFilter() : c->WaypointFilter();
        // A cloud may belong to several groups: bits 10 (2 + 8) put it in groups 1 and 3.
        if (bits & (1 << filter)) out.push_back(c);
    }
    return out;
}

int GenieBossEnvironmentState::GetMaxElecWaypointIndexInLevel(const Level& level, bool alt)
{
    for (int n = 1; n <= kMaxCloudGroup; ++n) {
        // The first group with fewer than two clouds ends the count, even if later groups are
        // full: pairs in groups 1, 2 and 4 but a single cloud in group 3 answer 2. A room without
        // groups answers 1.
        if (CloudsInGroup(level, n, alt).size() < 2) return std::max(n - 1, 1);
    }
    return kMaxCloudGroup;
}

void GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(Level& level, int filter, int telDuration, int elecDuration, bool alt)
{
    const std::vector<GenieBossCloudPlatform*> clouds = CloudsInGroup(level, filter, alt);
    for (GenieBossCloudPlatform* c : clouds) c->TelegraphElectrocute(telDuration, elecDuration);
    const StageController* stage = StageController::Instance();
    // Only the sound depends on the hero's stage being in this room; the clouds are warned and the
    // bars laid either way.
    if (!clouds.empty() && stage && stage->m_CurrentLevel == &level) GenieBoss::TelegraphElectrocuteSFX();
    CreateElectricBarsBetweenWaypointGroup(level, filter, alt, GenieBossCloudPlatform::STATE::TELEGRAPH_ELECTROCUTE);
}

// Looks at every pair in the group, drops those running the wrong way for the room and those with
// another cloud between them, and lays one bar for each pair left. The bars are given the cloud
// state they are to observe, so each caller passes the one matching its own warning.
int GenieBossEnvironmentState::CreateElectricBarsBetweenWaypointGroup(Level& level, int filter, bool alt,
                                                                      GenieBossCloudPlatform::STATE observed)
{
    const std::vector<GenieBossCloudPlatform*> p = CloudsInGroup(level, filter, alt);
    const auto centre = [](const GenieBossCloudPlatform* c) {
        const engine::Vec3 at = c->GetObject().Position();
        return engine::Vec2{at.x, at.y};
    };
    // Two clouds at the same spot have no direction between them; they give a zero vector instead
    // of a division by zero.
    const auto unit = [](engine::Vec2 v) { return v.SqrLength() > 0.0f ? v.Normalized() : engine::Vec2{}; };
    int laid = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Stopping below i visits each pair once, so no two bars join the same clouds: three
        // clouds make the pairs (1,0), (2,0) and (2,1).
        for (size_t j = 0; j < i; ++j) {
            const engine::Vec2 a = centre(p[i]), b = centre(p[j]);
            if (!alt) {
                // Both axes must differ by more than 6: clouds 40 apart across and 5 in height are
                // not diagonal, while 40 and 30 are. The room's flag then keeps one kind only;
                // alternative groups skip this test.
                const bool diagonal = std::fabs(a.x - b.x) > kDiagonalOffset && std::fabs(a.y - b.y) > kDiagonalOffset;
                if (diagonal != level.m_GenieBossElectricBarsAreDiagonal) continue;
            }
            const engine::Vec2 u = unit(a - b);
            bool between = false;
            for (size_t k = 0; k < p.size() && !between; ++k) {
                if (k == i || k == j) continue;
                const engine::Vec2 ki = unit(a - centre(p[k])), kj = unit(b - centre(p[k]));
                // The third cloud must see the two ends in opposite directions along the pair's
                // line. With a = (100, 0) and b = (0, 0), a cloud at (50, 0) scores 1 on both
                // tests and breaks the pair, while one at (150, 0) scores -1 on the first and
                // leaves it whole.
                between = ki.x * u.x + ki.y * u.y > kInBetweenDot && -(kj.x * u.x + kj.y * u.y) > kInBetweenDot;
            }
            if (between) continue;
            engine::SceneObject* o = engine::Templates::TryInstantiate(GenieBossElectricBar::kTemplate, {}, &level.GetObject());
            GenieBossElectricBar* bar = o ? o->GetComponent<GenieBossElectricBar>() : nullptr;
            // A bar that cannot be made is passed over and not counted; the other pairs still get
            // theirs.
            if (!bar) continue;
            bar->Init(p[i], p[j], observed);
            ++laid;
        }
    }
    return laid;
}

void GenieBossEnvironmentState::ElectrocuteAllClouds(Level& level, GenieBoss::ROOM_TYPE roomType, bool current)
{
    const std::vector<GenieBossCloudPlatform*> clouds = GenieBossCloudPlatform::InLevel(&level);
    // Every cloud is warned here, including those in no group, while CreateElectricBars strings
    // bars only within groups 1 to maxGroup.
    for (GenieBossCloudPlatform* c : clouds) c->TelegraphStorm(roomType);
    if (!clouds.empty() && current) GenieBoss::TelegraphElectrocuteStormSFX();
}

void GenieBossEnvironmentState::CreateElectricBars(Level& level, int maxGroup, bool alt)
{
    for (int g = 1; g <= maxGroup; ++g) {
        CreateElectricBarsBetweenWaypointGroup(level, g, alt, GenieBossCloudPlatform::STATE::TELEGRAPH_STORM);
    }
}

namespace {
bool IsCurrentRoom(const GenieBoss::GenieBossLevelData& room)
{
    const StageController* stage = StageController::Instance();
    // The middle test keeps a room without a level from matching a stage that has no current
    // level.
    return stage && stage->m_CurrentLevel && stage->m_CurrentLevel == room.GetLevel();
}

void StrikeRumble()
{
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(kStormShake, kStormShake, kStormShakeFrequency, kStormShakeDecrease, 1.0f, false, true);
    }
}
} // namespace

// --- EnvironmentElectricity ---

void EnvironmentElectricity::OnStateEnter()
{
    GenieBossEnvironmentState::OnStateEnter();
    curElecWaypointIndex = 1;
    const Level* level = m_Room->GetLevel();
    maxElecWaypointIndex = level ? GetMaxElecWaypointIndexInLevel(*level, false) : 1;
    // The _3 values serve rooms of three to six groups. The warning and the duration are the same
    // in both sets, so only the frequency changes, from 200 to 150.
    const bool many = maxElecWaypointIndex >= kManyGroups;
    curElecFrequency = many ? elecFrequency_3 : elecFrequency_default;
    curElecDuration = many ? elecDuration_3 : elecDuration_default;
    curElecTelDurationFrames = many ? elecTelDurationFrames_3 : elecTelDurationFrames_default;
}

void EnvironmentElectricity::Step(float)
{
    // The timer is 1 on the first step, so the first group is warned after a full period and not
    // on entry. The test for zero also guards the remainder.
    if (curElecFrequency <= 0 || m_TimerFrames % curElecFrequency != 0) return;
    if (Level* level = m_Room->GetLevel()) {
        ElectrocuteNextWaypointGroup(*level, curElecWaypointIndex, curElecTelDurationFrames, curElecDuration, false);
    }
    // After the last group the turn goes back to 1: with three groups they are warned at steps
    // 150, 300 and 450, and group 1 again at 600.
    curElecWaypointIndex = curElecWaypointIndex >= maxElecWaypointIndex ? 1 : curElecWaypointIndex + 1;
}

// --- EnvironmentSpout ---

void EnvironmentSpout::OnStateEnter()
{
    GenieBossEnvironmentState::OnStateEnter();
    screenShakeCountdownFrames = 0;
    const Level* level = m_Room->GetLevel();
    maxElecWaypointIndex = level ? GetMaxElecWaypointIndexInLevel(*level, false) : 1;
}

void EnvironmentSpout::Step(float)
{
    // Counted down before the strike below can set it, so a strike at step 100 rumbles at step
    // 238, exactly 138 later. With the two swapped it would come a step early.
    if (screenShakeCountdownFrames > 0 && --screenShakeCountdownFrames == 0 && IsCurrentRoom(*m_Room)) StrikeRumble();
    // Before step 100 the difference is negative and its remainder is not zero, so strikes fall at
    // steps 100, 500, 900 and so on.
    if ((m_TimerFrames - timeUntilFirstStrikeFrames) % elecFrequency == 0) {
        if (Level* level = m_Room->GetLevel()) {
            ElectrocuteAllClouds(*level, m_Room->roomType, IsCurrentRoom(*m_Room));
            CreateElectricBars(*level, maxElecWaypointIndex, false);
        }
        screenShakeCountdownFrames = kStrikeFrames;   // the rumble lands as the clouds electrocute
        engine::Log::Info("genie spout: strike in " + m_Room->levelName);
    }
}

bool EnvironmentStorm::RoomIsCurrent() const { return IsCurrentRoom(*m_Room); }

void EnvironmentStorm::OnStateEnter()
{
    GenieBossEnvironmentState::OnStateEnter();
    const Level* level = m_Room->GetLevel();
    // The storm goes by the clouds' alternative groups, unlike the other two states. The bars laid
    // in Step must use the same choice, or this limit would not fit them.
    maxElecWaypointIndex = level ? GetMaxElecWaypointIndexInLevel(*level, true) : 1;
    stormStrikeCountdownFrames = 0;
    // The first bolt comes after a shorter wait than the later ones, which draw from 200 to 300.
    spawnProjectileCountdown = engine::Random::Range(firstProjectileFrequencyMinFrames, firstProjectileFrequencyMaxFrames);
}

void EnvironmentStorm::Step(float)
{
    if (stormStrikeCountdownFrames > 0 && --stormStrikeCountdownFrames == 0) {
        // The striking mark ends with the countdown wherever the hero is; only the rumble needs
        // the room to be current.
        m_Room->IsStormStriking = false;
        if (RoomIsCurrent()) StrikeRumble();
    }
    // The step after a bolt only draws the next wait. A bolt at step 80 followed by a draw of 250
    // at step 81 fires next at step 331. While bolts are not allowed the countdown stands still
    // and later goes on from where it was.
    if (spawnProjectileCountdown < 1) {
        spawnProjectileCountdown = engine::Random::Range(projectileFrequencyMinFrames, projectileFrequencyMaxFrames);
    } else if (m_Room->IsStormProjectileAllowed && --spawnProjectileCountdown == 0) {
        FireStormBolt();
    }
    const int frequency = m_Room->stormStrikeFrequency;
    // Permission is asked only on the beat itself. With a frequency of 300 the beats are steps
    // 100, 400 and 700; if 400 is forbidden, the next chance is 700. A frequency of zero or less
    // turns strikes off.
    if (frequency > 0 && (m_TimerFrames - timeUntilFirstStrikeFrames) % frequency == 0 && m_Room->IsStormStrikeAllowed) {
        m_Room->IsStormStriking = true;
        if (GenieBossLampManager* sky = GenieBossLampManager::Instance()) sky->StartLightning();
        if (Level* level = m_Room->GetLevel()) {
            ElectrocuteAllClouds(*level, m_Room->roomType, RoomIsCurrent());
            CreateElectricBars(*level, maxElecWaypointIndex, true);
        }
        // A new strike restarts this countdown, so the room's frequency must be at least 138 for
        // every strike to reach its rumble.
        stormStrikeCountdownFrames = kStrikeFrames;
        engine::Log::Info("genie storm: strike in " + m_Room->levelName);
    }
}

void EnvironmentStorm::FireStormBolt()
{
    const int b = engine::Random::Range(0, kBoltCornerSpreadExclusive);
    const Player* hero = StageController::CurrentHero();
    const Optional<engine::Vec3> heroPos = hero ? Optional<engine::Vec3>(hero->GetObject().Position()) : Optional<engine::Vec3>();
    // The first two arguments are left empty because the genie's place plays no part in a bolt's
    // corner; the hero's position is given when there is one.
    const GenieBoss::GenieBossLevelData::ScoredCorner best = m_Room->GetCornerWithBestScore(
        Optional<engine::Vec3>(), Optional<float>(), heroPos, Optional<float>(kBoltIdealHeroDistance + static_cast<float>(b)));
    const GenieBoss::GenieBossLevelData::Corner& c = best.corner;
    // The same spread b that set the wished distance also slides the start along one of the
    // corner's two edges, picked at random.
    const engine::Vec2 along = engine::Random::Range(0, 2) == 0 ? c.verticalDirection : c.horizontalDirection;
    // The inset is taken off along both directions. For a corner at (0, 0) with directions (0, 1)
    // and (1, 0), a spread of 20 on the vertical edge starts the bolt at (-16, 4).
    const engine::Vec2 start = c.position + along * static_cast<float>(b) - c.verticalDirection * kBoltCornerInset -
                               c.horizontalDirection * kBoltCornerInset;
    const float aimX = static_cast<float>(engine::Random::Range(-kBoltAimHalfWidth, kBoltAimHalfWidth));
    const float aimY = static_cast<float>(engine::Random::Range(-kBoltAimHalfHeight, kBoltAimHalfHeight));
    const engine::Vec2 aim{m_Room->perimeterCentre.x + aimX, m_Room->perimeterCentre.y + aimY};
    const engine::Vec2 d = aim - start;
    // If the aim falls exactly on the start there is no direction, and a zero vector is passed on.
    const engine::Vec2 dir = d.SqrLength() > 0.0f ? d.Normalized() : engine::Vec2{};
    GenieBoss::ShootProjectile(engine::Vec3{start.x, start.y, 0.0f}, dir, m_Room->index);
}

} // namespace Enemies::Genie_Boss
