/*
 * Counts fixed steps and, once the count reaches m_Frequency, sends a horizontal laser up from
 * below the camera. InitThreatInLevel decides per level whether the component runs and how often
 * it fires; OnFixedUpdate then counts and calls StartLasers, which checks the level below, builds
 * the lasers on first need, picks a gap pattern and starts the attack. The two laser objects are
 * kept and reused, and the count stands still while either is active, so the wait for the next
 * attack starts when the last laser goes inactive.
 */
#include "enemies/threats/BigLaserManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/threats/BigLaser.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

namespace {
struct PatternWeight {
    BigLaserManager::PATTERN pattern;
    int weight;
};
constexpr PatternWeight kPatternWeights[] = {{BigLaserManager::PATTERN::GAP_LEFT, 2},
                                             {BigLaserManager::PATTERN::GAP_RIGHT, 2},
                                             {BigLaserManager::PATTERN::GAP_SIDES, 1}};
// Added to half the beam's length when placing a laser, so the parts beyond the beam tiles count
// towards its reach.
constexpr float kEndOffset = 64.0f;

// Holds the count without resetting it: at 300 steps, a stay in a special level leaves the timer
// at 300. A missing level waits too.
bool Waits(const Level* level) { return !level || level->IsSpecialLevel() || !level->HasTopEntrance(); }

BigLaser* MakeLaser(std::string_view templateName)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName);
    if (!object) return nullptr;
    BigLaser* laser = object->GetComponent<BigLaser>();
    if (!laser || !laser->stateMachine) return nullptr;   // logged by its template
    // Left inactive so that IsLaserActive does not see a laser that has been built but not
    // started.
    object->SetActive(false);
    return laser;
}
} // namespace

void BigLaserManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("BigLaserManager", [](engine::SceneObject& stage) {
        stage.AddComponent<BigLaserManager>().SetEnabled(false);
    });
}

void BigLaserManager::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::DK_CASTLE) {
        SetEnabled(false);
        return;
    }
    const LevelGenerator* generator = LevelGenerator::Current();
    const int v = level.m_ContinuousThreat2Value;
    bool qualifies = false;
    if (!level.m_NoEvent) {
        if (generator && generator->m_ContinuousThreatInStage_2 && !level.IsSpecialLevel()) {
            // With the threat set for the whole stage, a top entrance is enough; otherwise the
            // level needs a value of its own.
            qualifies = v != 0 || level.HasTopEntrance();
        } else {
            qualifies = v != 0;
        }
    }
    if (!qualifies) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    m_Frequency = kFrequency;
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    if (HARDER) m_Frequency = kFrequencyHarder;
    if (!hasInitOnce) {
        // Runs for the first qualifying level only; later levels carry the count on. Normally it
        // starts at 600 - 50 = 550, so 50 steps remain; with HARDER, 25 - 50 is clamped to 0 and
        // the full 25 steps remain.
        timer = std::max(0, m_Frequency - kFirstSweepEarlier);
        hasInitOnce = true;
    }
}

bool BigLaserManager::IsLaserActive() const
{
    for (const engine::Handle<BigLaser>& laser : {big_laser_medium, big_laser_large}) {
        if (laser && laser->GetObject().ActiveSelf()) return true;
    }
    return false;
}

void BigLaserManager::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (!stage || Waits(stage->m_CurrentLevel) || IsLaserActive()) return;
    ++timer;
    // At or past the count: a frequency lowered below it still fires.
    if (timer < m_Frequency) return;
    // A failed start is tried again after 20 counted steps instead of a full wait: 580 of 600, or
    // 5 of 25.
    timer = StartLasers() ? 0 : m_Frequency - kRetryAfter;
}

void BigLaserManager::CreateLaserObjects()
{
    if (!big_laser_medium) big_laser_medium = MakeLaser(kMediumTemplate);
    if (!big_laser_large) big_laser_large = MakeLaser(kLargeTemplate);
}

bool BigLaserManager::GetRandomPattern(PATTERN& pattern) const
{
    const StageController* stage = StageController::Instance();
    const int banned = stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->bigLaserFilter : 0;
    std::vector<PatternWeight> allowed;
    for (const PatternWeight& p : kPatternWeights) {
        // Bit n of the level's filter bans the pattern with value n: a filter of 4 removes
        // GAP_SIDES, and 7 removes all three, so the caller gets false and pattern stays
        // unchanged.
        if ((banned & (1 << static_cast<int>(p.pattern))) == 0) allowed.push_back(p);
    }
    if (allowed.empty()) return false;
    pattern = Extensions::GetRandomItem(allowed, [](const PatternWeight& p) { return p.weight; }).pattern;
    return true;
}

std::vector<std::pair<BigLaser*, float>> BigLaserManager::GetLaserPosPairFromPattern(PATTERN pattern) const
{
    std::vector<std::pair<BigLaser*, float>> pairs;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return pairs;
    const float cx = camera->GetFloatPosition().x;
    if (pattern == PATTERN::GAP_SIDES) {
        if (BigLaser* medium = big_laser_medium.Get()) pairs.emplace_back(medium, cx);
        return pairs;
    }
    BigLaser* large = big_laser_large.Get();
    if (!large) return pairs;
    // Half the laser's length: 16-unit tiles give 8 per tile, so 10 tiles make 80 + 64 = 144.
    const float half = 8.0f * static_cast<float>(large->widthInEditorTiles) + kEndOffset;
    // WIDTH is measured from the view's centre to its edge. One end of the laser lies on that edge
    // and the gap is left opposite: with cx 0, WIDTH 200 and half 144, GAP_RIGHT gives x = -56,
    // which spans -200 to 88.
    pairs.emplace_back(large, pattern == PATTERN::GAP_RIGHT ? cx - camera->WIDTH + half : cx + camera->WIDTH - half);
    return pairs;
}

bool BigLaserManager::StartLasers()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec3 c = camera->GetObject().Position();
    const float y = c.y - kSpawnBelowCentre * camera->HEIGHT;
    // The laser starts outside the view, perhaps in the next level down, so that level must pass
    // the same test as the current one. No level there is no obstacle.
    if (const Level* below = TrackCurrentLevel::GetLevelAtPosition({c.x, y}); below && (below->IsSpecialLevel() || !below->HasTopEntrance())) {
        return false;
    }
    CreateLaserObjects();
    PATTERN pattern = PATTERN::GAP_SIDES;
    if (!GetRandomPattern(pattern)) return false;
    const auto pairs = GetLaserPosPairFromPattern(pattern);
    if (pairs.empty()) return false;
    for (const auto& [laser, x] : pairs) laser->StartAttack(engine::Vec3{x, y, 0.0f});
    return true;
}
