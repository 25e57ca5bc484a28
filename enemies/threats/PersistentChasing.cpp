/*
 * Tracks a point that closes in on the hero and turns it into a drill machine once it is near.
 * Init decides per level whether the component runs; while it does, each late update moves the
 * point in Pursue, and inside the warning distance CreateChaser builds the machine from a
 * template. While PersistentRidur::inPlay is set, the point copies the machine's position, and
 * WarningDebrisAndShake picks the shake strength and drops debris. The machine's OnDestroyed event
 * leads to Forget, which clears the pointers to it.
 */
#include "enemies/threats/PersistentChasing.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/StageQuery.hpp"

namespace {

IChaserNeighbours g_NeutralChaserNeighbours;
IChaserNeighbours* g_ChaserNeighbours = nullptr;

// The items answer the screwdriver's relic and the castle blueprint; the story's and the Dovovi
// challenge's questions join their answers once those folders exist.
constexpr std::string_view kChaserNeighboursLink = "ChaserNeighboursLink";
// The initialiser runs during static start-up for its side effect, the ledger entry; the bool
// itself carries no information.
[[maybe_unused]] const bool kChaserInLedger = (LinkLedger::Declare(kChaserNeighboursLink, LinkOwner::kItems), true);

// Widths count tiles of 16 units, so a level 34 tiles wide has its centre 272 units right of its
// own position.
float ChaserLevelCentreX(const Level& level) { return level.GetObject().Position().x + static_cast<float>(level.m_Width) * 16.0f * 0.5f; }

void EnsureWarningDebris(ObjectPool* pool)
{
    const std::string name(PersistentChasing::kWarningDebris);
    if (pool) pool->EnsurePrefInPool({name, 0, true, -1, {name}});
}

engine::Routine UnpauseShakeAfter(PersistentChasing* chaser, float seconds)
{
    // The stage runs this routine, so it can outlast the chaser. The pointer is compared with the
    // live instance before it is used, which keeps a destroyed chaser from being written to.
    co_await engine::WaitSeconds(seconds);
    if (PersistentChasing::instance == chaser) chaser->PauseScreenShake = false;
}

} // namespace

// Callers get a usable object either way: the neutral neighbours answer until a link is installed,
// and again after Install(nullptr).
IChaserNeighbours& ChaserNeighboursLink::Current() { return g_ChaserNeighbours ? *g_ChaserNeighbours : g_NeutralChaserNeighbours; }
void ChaserNeighboursLink::Install(IChaserNeighbours* link)
{
    // The ledger can refuse a new link, but clearing one with null skips that question and goes
    // through.
    if (link && !LinkLedger::AcceptFill(kChaserNeighboursLink)) return;
    g_ChaserNeighbours = link;
    LinkLedger::SetInstalled(kChaserNeighboursLink, link != nullptr);
}
bool ChaserNeighboursLink::IsInstalled() { return g_ChaserNeighbours != nullptr; }

// Turns the template's list into a table with at most one row per theme. Anything but an array
// gives an empty table, unknown or repeated themes are skipped with a warning, and a missing scale
// counts as 1, so bad data leaves the speed unscaled.
std::vector<PersistentChasing::ScalePerTheme> PersistentChasing::ReadScalePerTheme(const engine::Value& list)
{
    std::vector<ScalePerTheme> table;
    if (!list.IsArray()) return table;
    for (const engine::Value& entry : list.Items()) {
        const std::string name = entry["theme"].AsString("");
        const std::optional<ThemeId> theme = ThemeIdFromName(name);
        if (!theme) {
            engine::Log::Warning("chaser: speed scale for unknown theme \"" + name + "\" skipped");
            continue;
        }
        if (std::any_of(table.begin(), table.end(), [&](const ScalePerTheme& s) { return s.Theme == *theme; })) {
            engine::Log::Warning("chaser: second speed scale for theme \"" + name + "\" ignored; the first counts");
            continue;
        }
        table.push_back({*theme, entry["scale"].AsFloat(1.0f)});
    }
    return table;
}

void PersistentChasing::RegisterOnStage()
{
    StageController::RegisterThreatManager("PersistentChasing", [](engine::SceneObject& stage) {
        PersistentChasing& chaser = stage.AddComponent<PersistentChasing>();
        chaser.m_CatchupSpeedScalePerTheme = ReadScalePerTheme(engine::Templates::Values(kValuesName)["catchupSpeedScalePerTheme"]);
        // The component stays off until Init finds a level that allows the chase, or
        // TriggerDovoviVersion forces it on.
        chaser.SetEnabled(false);
    });
}

void PersistentChasing::OnAwake()
{
    instance = this;
    // Every scene starts without a machine in play.
    PersistentRidur::inPlay = false;
}

void PersistentChasing::OnDestroy()
{
    // The subscribed callback holds a pointer to this component, so it has to be removed before
    // the component goes; otherwise the machine's later destruction would call into freed memory.
    if (m_PersistentRidur && m_DestroyedToken) m_PersistentRidur->OnDestroyed.Remove(m_DestroyedToken);
    m_PersistentRidur = nullptr;
    m_Chaser = nullptr;
    if (instance == this) instance = nullptr;
}

// Each early return rules the chase out: no generator or one that forbids it, a lava well, the
// global switch, a level with lance gameplay, the developer setting, stage 0 and the first level
// in the stage's list. Special levels and tutorial chunks fail at the end.
bool PersistentChasing::LevelAllowsChasing(const Level& level)
{
    const LevelGenerator* generator = LevelGenerator::Current();
    if (!generator || !generator->AllowPersistentChasing || generator->m_IsLavaWell) return false;
    if (StageController::BigRidurDisabled || level.m_HasLanceGameplay) return false;
    if (GameSessionController::DeveloperMode && SaveManager::GetInt(DEBUG_DISABLE_BIG_RIDUR, 0) == 1) return false;
    if (StageController::Stage == 0) return false;
    const StageController* stage = StageController::Instance();
    if (stage && !stage->levels.empty() && stage->levels.front() == &level) return false;
    return !level.IsSpecialLevel() && !level.m_IsTutorialChunk;
}

void PersistentChasing::Init(Level& level)
{
    const bool allowed = !m_TemplateMissing && LevelAllowsChasing(level);
    // Once armed it stays armed, even if a later level forbids the chase. It must be set before
    // SetEnabled, since OnEnable returns early while it is false.
    m_SetupArmed = m_SetupArmed || allowed;
    // Only the castle's catalogue pools the warning debris; a chase in any other theme brings its own
    // entry, empty and growing, so building it draws nothing.
    if (allowed) EnsureWarningDebris(ObjectPool::Instance());
    SetEnabled(allowed);
}

void PersistentChasing::Setup()
{
    CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
    if (camera) {
        const engine::Vec3 c = camera->GetObject().Position();
        // The point starts m_MaxDist above the view's top edge: with the camera at y 1000, HEIGHT
        // 150 and m_MaxDist 400 it begins at 1550. Without a camera the old position is kept.
        m_Position = {c.x, c.y + camera->HEIGHT + m_MaxDist};
    }
    m_Dir = {0, -1};
    m_WarnPlayer = false;
    m_ExtraDebrisAvail = true;
    m_Altinator = 2;
    m_ScreenShake = NONE;
    m_BeenOnScreen = false;
}

void PersistentChasing::OnEnable()
{
    // The stage adds the chaser switched on and switches it off at once; the set-up waits for the
    // first real enable, when the camera stands over the stage.
    if (m_HasSetup || !m_SetupArmed) return;
    m_HasSetup = true;
    m_CamController = StageQuery::Camera();
    Setup();
}

void PersistentChasing::Reset()
{
    Setup();
    PauseScreenShake = false;
}

void PersistentChasing::OnDisable()
{
    // A scene being torn down has no stage left to ask.
    const StageController* stage = StageController::Instance();
    if (!stage || !m_HasSetup) return;
    const Level* level = stage->m_CurrentLevel;
    // In a side room or a level with a tunnel entrance the pursuit starts over from above the
    // view. Elsewhere the point keeps its place, so the next enable continues the same chase.
    if (level && (level->m_IsSideRoom || level->m_HasTunnelEntrance)) Reset();
}

void PersistentChasing::PauseScreenShakeFor(float pauseTime)
{
    StageController* stage = StageController::Instance();
    // An earlier timer is stopped first; left running, it would end this newer pause too soon.
    if (stage && m_UnpauseScreenShakeCor) stage->StopRoutine(m_UnpauseScreenShakeCor);
    m_UnpauseScreenShakeCor = {};
    PauseScreenShake = true;
    if (stage) m_UnpauseScreenShakeCor = stage->StartRoutine(UnpauseShakeAfter(this, pauseTime));
}

bool PersistentChasing::ChaserIsActive() const { return m_Chaser && m_Chaser->ActiveInHierarchy(); }

bool PersistentChasing::IsRidurOnScreen() const
{
    const CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
    if (!m_PersistentRidur || !camera) return false;
    const engine::Vec3 hand = m_PersistentRidur->HandPosition();
    const engine::Vec3 c = camera->GetObject().Position();
    // WIDTH and HEIGHT are measured from the camera's centre, so they are half sizes. The bottom
    // edge is not tested: a hand below the view still counts as on screen.
    return hand.y <= c.y + camera->HEIGHT && hand.x >= c.x - camera->WIDTH && hand.x <= c.x + camera->WIDTH;
}

engine::Vec2 PersistentChasing::HeroPosition() const
{
    const StageController* stage = StageController::Instance();
    return stage && stage->m_Player ? stage->m_Player->GetObject().Position2D() : engine::Vec2{};
}

void PersistentChasing::OnLateUpdate() { Tick(static_cast<float>(engine::Time::SmoothDeltaTime())); }

// Does nothing without an active hero or inside a side room, so the point stands still there.
// Pursue relies on these checks and uses the stage without testing it again.
void PersistentChasing::Tick(float frameTime)
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_Player || !stage->m_Player->GetObject().ActiveInHierarchy()) return;
    if (stage->m_CurrentLevel && stage->m_CurrentLevel->m_IsSideRoom) return;
    Pursue(frameTime);
    if (!ChaserIsActive()) m_ScreenShake = NONE;
    const int before = m_ShakeCounter++;
    // Shake is applied on every fourth tick, when the counter was 3, 7, 11 and so on. A beat that
    // falls into a pause is dropped, not made up later.
    if (before % 4 == 3 && !PauseScreenShake) ApplyShake();
}

void PersistentChasing::ApplyShake()
{
    if (m_ScreenShake == NONE) return;
    CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
    if (!camera) return;
    const float amplitude = static_cast<float>(m_ScreenShake);
    camera->ScreenShake(amplitude, amplitude);
}

float PersistentChasing::ChaseFactor() const
{
    // All scales multiply. A theme scale of 1.2 in a well with slowerChaser gives 0.6 before the
    // debug and difficulty factors; a well with both flags set ends up unchanged, as 0.5 times 2
    // is 1.
    float factor = 1.0f;
    for (const ScalePerTheme& s : m_CatchupSpeedScalePerTheme) {
        if (s.Theme == StageController::Theme) {
            factor = s.Scale;
            break;
        }
    }
    factor *= DEBUG_FASTER_MULTIPLIER;
    const LevelGenerator* generator = LevelGenerator::Current();
    if (generator && generator->m_WellParameters) {
        if (generator->m_WellParameters->slowerChaser) factor *= 0.5f;
        if (generator->m_WellParameters->fasterChaser) factor *= 2.0f;
    }
    // The difficulty value counts once, here.
    return factor * EnemyLinks::Difficulty().GetValue(DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED);
}

void PersistentChasing::UpdateLevelDirection()
{
    const Level* level = StageQuery::CurrentLevel();
    Direction dir{0, -1};
    if (level && level->HasRightEntrance()) dir = {-1, 0};
    else if (level && level->HasLeftEntrance()) dir = {1, 0};
    // A turn means a change between vertical and horizontal pursuit; swapping left for right does
    // not count. The point is then put behind the hero on the new axis at its old distance, so the
    // hero neither gains nor loses ground. With the hero at (100, 50), a distance of 200 and
    // direction (-1, 0), it lands at (300, 50).
    const bool turned = (dir.x != 0) != (m_Dir.x != 0);
    if (turned) {
        const engine::Vec2 hero = HeroPosition();
        const float d = std::hypot(m_Position.x - hero.x, m_Position.y - hero.y);
        m_Position = {hero.x - static_cast<float>(dir.x) * d, hero.y - static_cast<float>(dir.y) * d};
    }
    m_Dir = dir;
}

void PersistentChasing::Pursue(float frameTime)
{
    const StageController* stage = StageController::Instance();
    if (stage->m_IsPaused || ChaserNeighboursLink::Current().PersistentRidurDisabledByScrewdriver()) return;
    UpdateLevelDirection();
    const engine::Vec2 hero = HeroPosition();
    // The point is kept level with the hero across the direction of travel, so the distance below
    // measures nothing but the gap along it.
    if (m_Dir.x == 0) m_Position.x = hero.x;
    else m_Position.y = hero.y;
    const float factor = ChaseFactor();
    if (PersistentRidur::inPlay) {
        m_WarnPlayer = false;
        // Following the machine means the pursuit resumes from where the machine last was once it
        // is out of play.
        if (m_Chaser) m_Position = m_Chaser->Position2D();
    } else {
        const float d = std::hypot(m_Position.x - hero.x, m_Position.y - hero.y);
        float speed;
        if (d < m_WarningTriggerDistance) {
            speed = m_WarningSpeed;
            // This mark keeps CreateChaser from being called on each tick until inPlay is set. It
            // is cleared while a machine is in play, so another can be made after that one is
            // gone.
            if (!m_WarnPlayer) {
                m_WarnPlayer = true;
                CreateChaser(PersistentRidur::NORMAL);
            }
        } else {
            // Beyond m_MaxDist the point races at 50 times the base speed, without the chase
            // factor, to close a large gap quickly. The factor counts between the warning distance
            // and m_MaxDist, while the warning speed is used unscaled.
            speed = d > m_MaxDist ? m_Speed * 50.0f : m_Speed * factor;
        }
        m_Position.x += speed * frameTime * static_cast<float>(m_Dir.x);
        m_Position.y += speed * frameTime * static_cast<float>(m_Dir.y);
    }
    // The point never sinks below the hero's height, however far one long frame would carry it.
    m_Position.y = std::max(m_Position.y, hero.y);

    if (PersistentRidur::inPlay && m_Chaser && m_PersistentRidur) {
        const CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
        const float top = camera ? camera->GetObject().Position().y + camera->HEIGHT : 0.0f;
        const bool high = m_PersistentRidur->HandPosition().y > top + 16.0f;
        const int curse = m_PersistentRidur->AppearDueToCurseTimer;
        const bool sparks = curse >= 1 && curse <= 149;
        // While the hand is more than 16 above the view, warnings run on every tick and may
        // include embers. Once it is lower, about four ticks in ten get through, without embers.
        if (high) WarningDebrisAndShake(true, sparks);
        else if (engine::Random::Value() > 0.6f) WarningDebrisAndShake(false, sparks);
    }
}

PersistentRidur* PersistentChasing::CreateChaser(PersistentRidur::TYPE type, bool cursed)
{
    m_ScreenShake = MILD;
    const CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
    const Level* level = StageQuery::CurrentLevel();
    const std::string_view name = type == PersistentRidur::DOVOVI_TRAINING ? kDovoviTemplate
                                : type == PersistentRidur::DOVOVI_HARD   ? kDovoviHardTemplate
                                                                          : kNormalTemplate;
    // A template that failed once is not tried again: the flag also makes Init refuse every later
    // level, so the error is logged a single time.
    if (m_TemplateMissing) return nullptr;
    if (!engine::Templates::Has(name)) {
        engine::Log::Error("chaser: no \"" + std::string(name) + "\" template; the chaser stays off");
        m_TemplateMissing = true;
        SetEnabled(false);
        return nullptr;
    }
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    const float width = camera ? camera->WIDTH : 0.0f;
    const float top = c.y + (camera ? camera->HEIGHT : 0.0f);
    const float centre = level ? ChaserLevelCentreX(*level) : c.x;
    const float z = level ? level->GetObject().Position().z : 0.0f;
    engine::Vec3 spawn;
    engine::Vec3 target;
    // Normal machines come in from the side. With a left or right entrance they start 100 outside
    // that edge of the view and aim for the edge; otherwise they start at the right edge and aim
    // for the level's centre. The other types drop straight down, from 480 to 100 above the top.
    if (type == PersistentRidur::NORMAL) {
        if (level && level->HasLeftEntrance()) {
            spawn.x = c.x - width - 100.0f;
            target.x = c.x - width;
        } else if (level && level->HasRightEntrance()) {
            spawn.x = c.x + width + 100.0f;
            target.x = c.x + width;
        } else {
            spawn.x = c.x + width;
            target.x = centre;
        }
        // A cursed machine starts at half the usual height over the view: with the top at 500 that
        // is 650 instead of 800.
        spawn.y = top + (cursed ? 150.0f : 300.0f);
        target.y = spawn.y;
    } else {
        spawn = {centre, top + 480.0f, 0.0f};
        target = {centre, top + 100.0f, 0.0f};
    }
    spawn.z = target.z = z;

    engine::SceneObject* obj = engine::Templates::TryInstantiate(name, spawn);
    PersistentRidur* drill = obj ? obj->GetComponent<PersistentRidur>() : nullptr;
    if (!drill) {
        engine::Log::Error("chaser: the \"" + std::string(name) + "\" template has no drill machine; the chaser stays off");
        if (obj) engine::Destroy(obj);
        m_TemplateMissing = true;
        SetEnabled(false);
        return nullptr;
    }
    // The old subscription goes before the pointer and token are overwritten, as its token would
    // be lost afterwards.
    if (m_PersistentRidur && m_DestroyedToken) m_PersistentRidur->OnDestroyed.Remove(m_DestroyedToken);
    m_Chaser = obj;
    m_PersistentRidur = drill;
    obj->SetPosition(spawn);
    // The value 1 opens the range 1 to 149 in which Pursue allows curse sparks.
    if (cursed) drill->AppearDueToCurseTimer = 1;
    drill->SetAtTarget(target);
    m_DestroyedToken = drill->OnDestroyed.Add([this](PersistentRidur* gone) { Forget(gone); });
    m_BeenOnScreen = false;
    engine::Log::Info("chaser drill created at (" + std::to_string(static_cast<int>(spawn.x)) + ", " + std::to_string(static_cast<int>(spawn.y)) + ")");
    return drill;
}

void PersistentChasing::Forget(PersistentRidur* drill)
{
    // News of a machine that has already been replaced is ignored, so the current one is not lost.
    if (drill != m_PersistentRidur) return;
    m_PersistentRidur = nullptr;
    m_Chaser = nullptr;
    m_DestroyedToken = 0;
}

void PersistentChasing::TriggerDovoviVersion(PersistentRidur::TYPE type)
{
    // Starts a chase without asking LevelAllowsChasing. Arming comes first so that enabling can
    // run the set-up, and the position is written after both, because Setup would move the point
    // back above the view.
    m_SetupArmed = true;
    Reset();
    SetEnabled(true);
    if (const CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera()) m_Position = camera->GetObject().Position2D();
    CreateChaser(type);
}

void PersistentChasing::CheckAppearanceDueToGenieCurse()
{
    if (!PersistentRidur::inPlay) CreateChaser(PersistentRidur::NORMAL, true);
}

void PersistentChasing::WarningDebrisAndShake(bool allowEmbers, bool allowCurseSparks)
{
    if (!m_PersistentRidur || !m_Chaser) return;
    // While the sweep is paused, four calls in five are dropped, which thins out both the debris
    // and the changes of shake strength.
    if (m_PersistentRidur->m_SweepPaused && engine::Random::Value() < 0.8f) return;
    if (!m_BeenOnScreen) m_BeenOnScreen = IsRidurOnScreen();
    const CameraController* camera = m_CamController ? m_CamController : StageQuery::Camera();
    if (!camera) return;
    const engine::Vec3 c = camera->GetObject().Position();
    const float top = c.y + camera->HEIGHT;
    const engine::Vec3 hand = m_PersistentRidur->HandPosition();
    const bool high = hand.y > top + 16.0f;
    // Debris starts at the view's top edge and across its width while the hand is high, and around
    // the hand itself once it is lower.
    const float line = high ? top : hand.y;
    const float left = high ? c.x - camera->WIDTH : hand.x;
    const float right = high ? c.x + camera->WIDTH : hand.x;
    if (!ChaserIsActive()) return;

    const engine::Vec3 aim = m_PersistentRidur->TargetPosition();
    const bool countdown = ChaserNeighboursLink::Current().DovoviCountdownRunning();
    if (m_PersistentRidur->IsDovoviVersion() && !countdown) m_ScreenShake = NONE;
    else if (aim.y < line) m_ScreenShake = STRONG;
    else if (aim.y < line + 100.0f) m_ScreenShake = MODERATE;
    else m_ScreenShake = MILD;

    const float s = std::max(32.0f, std::fabs(aim.y - line));
    // The further the target is from the line, the rarer the debris. A distance of 32 gives 0.03,
    // 100 gives 0.05 and 200 gives 0.23; once the machine has been on screen 0.04 is added.
    const float interval = std::max(s * s * 0.000006f, 0.04f) - 0.01f + (m_BeenOnScreen ? 0.04f : 0.0f);
    if (!m_BeenOnScreen && m_ExtraDebrisAvail && engine::Random::Value() > 0.92f) m_ExtraDebrisAvail = false;
    if (m_DebrisTime < interval) {
        const float step = static_cast<float>(engine::Time::FixedDeltaTime());
        // The clock advances per call by the fixed step, not by frame time, and at half rate once
        // the machine has been seen. With a step of 0.02 and an interval of 0.03, two calls fill
        // it and the third drops debris.
        m_DebrisTime += m_BeenOnScreen ? step * 0.5f : step;
        return;
    }
    m_DebrisTime = 0.0f;
    m_ExtraDebrisAvail = true;
    // Cycles through 0 to 3: 0 drops at lo, 2 at hi, 1 and 3 at a random place between. Setup's
    // value of 2 makes the first drop a random one.
    m_Altinator = m_Altinator >= 3 ? 0 : m_Altinator + 1;

    float lo = left + 32.0f;
    float hi = right - 32.0f;
    // Narrows the strip around the target as the distance shrinks. With lo 0, hi 400, a target at
    // x 200 and s 100 it becomes 100 to 300; a bound that would fall outside the strip stays where
    // it was.
    if (high && 2.0f * s < hi - lo) {
        if (aim.x - s > lo && aim.x - s < hi) lo = aim.x - s;
        if (aim.x + s > lo && aim.x + s < hi) hi = aim.x + s;
    }
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    if (!countdown) {
        const float y = line + 8.0f + 16.0f * engine::Random::Value();
        const float x = m_Altinator == 0 ? lo : m_Altinator == 2 ? hi : engine::Random::Range(lo, hi);
        EnsureWarningDebris(pool);   // the pool may have been built after the chase came on
        engine::SceneObject* debris = pool ? pool->Create(kWarningDebris, 0, {x, y, 0.0f}) : nullptr;
        // A coin toss splits the debris over two layers: sorting order 98, or order 0 at depth z
        // 3.
        if (engine::Random::Value() < 0.5f) {
            if (auto* sr = debris ? debris->GetComponent<engine::SpriteRenderer>() : nullptr) sr->SetSortingOrder(98);
        } else if (debris) {
            if (auto* sr = debris->GetComponent<engine::SpriteRenderer>()) sr->SetSortingOrder(0);
            engine::Vec3 p = debris->Position();
            p.z = 3.0f;
            debris->SetPosition(p);
        }
    }
    const IEnemyDifficulty& rules = EnemyLinks::Difficulty();
    // Up to two embers per drop, each with a nine in ten chance, within 65 below the view's top.
    // The Dovovi countdown holds back debris but not these or the curse sparks.
    if (allowEmbers && rules.IsOn(DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED)) {
        for (int i = 0; i < 2; ++i) {
            if (engine::Random::Value() > 0.1f && pool) {
                const float x = engine::Random::Range(lo, hi);
                pool->Create("zirovemare ember", 0, {x, top - engine::Random::Range(0.0f, 65.0f), 0.0f});
            }
        }
    }
    if (allowCurseSparks && rules.IsOn(DifficultySettings::ID::OMEGA_SAW_APPEARS_WHEN_GET_HIT)) {
        for (int i = 0; i < 3; ++i) {
            if (engine::Random::Value() > 0.1f && pool) {
                const float x = engine::Random::Range(lo, hi);
                pool->CreateRandom("curse spark generic", {x, top - engine::Random::Range(0.0f, 65.0f), 0.0f});
            }
        }
    }
}
