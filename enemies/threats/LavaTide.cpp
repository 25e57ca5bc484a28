/*
 * Moves a lava surface down a well. Height is the shared state: on each fixed step the current
 * phase changes it, then PlaceContainer moves the tiles there. Init starts in WAIT, which fades in
 * a colour filter once the lava is in view; MOVE_DOWN then drains towards a line under the view
 * and, where the well ends, gives way to MOVE_DOWN_FAST. CHECK_FOR_END_FILTER waits for the filter
 * to go off and disables the component. Fish, lava balls and a hint run beside the phases, and the
 * component stays disabled until Init.
 */
#include "enemies/threats/LavaTide.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"

namespace {
constexpr float kTile = 16.0f;
// The surface starts 77 units under the level's top.
constexpr float kLevelTopToSurface = 80.0f - 3.0f;
constexpr float kEaseBand = 16.0f;        // the drain eases off over the last 16 units
constexpr float kEasing = 0.98f;
constexpr float kOutsideDrainGain = 0.05f;
constexpr float kHideBelowBottom = 4.0f;
constexpr float kFastSpeedStep = 0.01f;
constexpr float kFastHeroGap = 64.0f;
constexpr float kFastCatchUp = 0.2f;
constexpr float kStillLava = 0.1f;
constexpr float kFishAbove = 20.0f;
constexpr float kNearMiddle = 50.0f;
constexpr float kScreenInset = 8.0f;
constexpr float kFishOffsetMax = 172.0f;
constexpr float kNearHeroRange = 60.0f;
constexpr float kBallLift = 4.0f;
constexpr float kBallSpeedX = 70.0f;
constexpr float kBallViewInset = 32.0f;
constexpr float kBallViewMin = 50.0f;
const engine::Color kLavaSolidTint{1.0f, 0.2627451f, 0.0f, 1.0f};

engine::Color FilterColour(float opacity) { return engine::Color{1.0f, 0.0f, 0.207f, opacity}; }

float MoveTowards(float from, float to, float step)
{
    // Answers the target itself on the last step instead of a value close to it. StepWait depends
    // on this when it compares the opacity for equality.
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

StageController* Stage() { return StageController::Instance(); }

// The stage's camera, or the game camera where the stage has none of its own (a room played alone).
CameraController* ViewCamera(const StageController* stage)
{
    return stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
}
} // namespace

void LavaTide::RegisterOnStage()
{
    StageController::RegisterThreatManager("LavaTide", [](engine::SceneObject& stage) {
        // Off until a level with a lava marker sets it up.
        LavaTide& tide = stage.AddComponent<LavaTide>();
        tide.SetEnabled(false);
        if (StageController* controller = stage.GetComponent<StageController>()) controller->m_LavaTide = &tide;
    });
}

// Fills two hooks that both end in Init: one for a level that asks for lava on entry, one for a
// generated lava well. If both name the same level, the second call changes nothing.
void LavaTide::InstallLinks()
{
    LevelEntryLinks::Get().initLavaTide = [](Level& level) {
        StageController* stage = StageController::Instance();
        if (stage && stage->m_LavaTide) stage->m_LavaTide->Init(level);
    };
    // A lava well's lava starts in the stage's second level, once the stage is generated.
    StageLinks::StageHooks().stageGenerated = [](StageController& stage) {
        // The running generator comes first; the stage's own is the fallback when none is current.
        const LevelGenerator* generator = LevelGenerator::Current() ? LevelGenerator::Current() : stage.m_LevelGenerator;
        const bool lavaWell = generator && generator->m_WellParameters && generator->m_WellParameters->lavaWell;
        if (!lavaWell || !stage.m_LavaTide) return;
        if (stage.levels.size() < 2 || !stage.levels[1]) {
            engine::Log::Error("lava well: the stage has no second level for the lava tide");
            return;
        }
        stage.m_LavaTide->Init(*stage.levels[1]);
    };
}

void LavaTide::OnAwake()
{
    s_Instance = this;
    SetEnabled(false);   // off until a level with a lava marker sets it up
    // Infinity makes the hero's first height count as a new depth, so the hint's timer cannot
    // start on a leftover value.
    m_playerDepthLast = std::numeric_limits<float>::infinity();
    if (StageController* controller = GetObject().GetComponent<StageController>()) controller->m_LavaTide = this;
}

void LavaTide::OnDestroy()
{
    if (s_Instance == this) s_Instance = nullptr;
    // The stage's link is cleared only if it still points here, so destroying an old tide does not
    // unhook a newer one.
    if (StageController* controller = GetObject().GetComponent<StageController>(); controller && controller->m_LavaTide == this) {
        controller->m_LavaTide = nullptr;
    }
}

bool LavaTide::ShouldLavaWellStopIn(const Level& level)
{
    return level.m_HasTunnelEntrance || level.m_IsBossConnectionLevel || level.m_IsBossLevel;
}

float LavaTide::GetDistOffscreen() const
{
    return IsOutsideMainWell() ? m_LavaWell_MaxDistOffScreenOutsideMainWell : m_LavaWell_MaxDistOffScreen;
}

// A special level counts as outside the main well unless it is one where the well ends. Outside,
// the lava drains by other rules, and fish, balls and the hint stop.
bool LavaTide::IsOutsideMainWell() const
{
    const StageController* stage = Stage();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    return current && current->IsSpecialLevel() && !ShouldLavaWellStopIn(*current);
}

// Switches only the container. The component keeps running, which lets StepMoveDown show the lava
// again back in the main well.
void LavaTide::ToggleHidden(bool hidden)
{
    m_IsHidden = hidden;
    if (engine::SceneObject* container = Container.Get()) container->SetActive(!hidden);
}

void LavaTide::ForgetFish(const Charflounder& fish)
{
    // Handles whose fish no longer exist are dropped in the same pass.
    std::erase_if(Fishes, [&](const engine::Handle<Charflounder>& f) { return !f || f.Get() == &fish; });
}

int LavaTide::NumberOfFishedWithinRange(float x, float range) const
{
    int n = 0;
    for (const auto& handle : Fishes) {
        const Charflounder* fish = handle.Get();
        if (fish && !fish->IsFalling() && std::fabs(fish->GetObject().Position().x - x) < range) ++n;
    }
    return n;
}

void LavaTide::Init(Level& level)
{
    // A repeated call for the same level must not restart the phases. OnFixedUpdate also moves
    // m_LastLevel along with the hero's level, so a later call for that level is ignored as well.
    if (&level == m_LastLevel) return;
    SetEnabled(true);
    m_Phase = PHASE::WAIT;
    m_Level = m_LastLevel = &level;
    const engine::Vec3 corner = level.GetObject().Position();
    // Rows are 16 units high and count downwards: row 5 lies 80 units under the level's top.
    m_HeightStart = corner.y - kTile * static_cast<float>(level.m_LavaTileY);
    m_LastBallTime = m_SpawnFishTimer = m_LavaBallTimer = m_FishCounter = 0;
    m_ColourFilterOpacity = 0.0f;
    Fishes.clear();
    // The container is built once and used again by later calls, which only switch it on and move
    // it.
    if (!Container) BuildContainer(level);
    if (engine::SceneObject* container = Container.Get()) container->SetActive(true);
    m_IsHidden = false;
    // The surface always starts just under the level's top; the marker's row only placed the new container.
    Height = corner.y - kLevelTopToSurface;
    m_heightLast = Height;
    PlaceContainer();
    const LevelGenerator* generator = LevelGenerator::Current();
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->harderThreat;
}

void LavaTide::BuildContainer(const Level& level)
{
    engine::Scene* scene = GetObject().GetScene();
    engine::SceneObject& container =
        scene ? scene->CreateObject(std::string(kContainerName)) : GetObject().CreateChild(std::string(kContainerName));
    container.SetPosition(engine::Vec3{level.GetObject().Position().x, m_HeightStart, 0.0f});
    Container = &container;
    for (int i = kFirstTile; i <= kLastTile; ++i) {
        engine::SceneObject* tile = engine::Templates::TryInstantiate(kLavaTileTemplate, {}, &container);
        if (!tile) break;   // logged by the template look-up
        tile->SetLocalPosition(engine::Vec3{kTileWidth * static_cast<float>(i), 0.0f, 0.0f});
        // Only tiles 0 to kLiveTiles - 1 can touch anything. The tiles on either side just widen
        // the picture, so their boxes are switched off, including one on the first child.
        const bool live = i >= 0 && i < kLiveTiles;
        if (auto* box = tile->GetComponent<engine::BoxCollider>()) box->SetEnabled(live);
        if (!tile->Children().empty()) {
            if (auto* box = tile->Children().front()->GetComponent<engine::BoxCollider>()) box->SetEnabled(live);
        }
    }
    if (engine::SceneObject* solid = engine::Templates::TryInstantiate(kLavaSolidTemplate, {}, &container)) {
        // The placeholder picture is 32 by 32 at one pixel per unit with its pivot at the top
        // left. The scale makes it 1632 by 544, reaching from x -544 to 1088 and starting 32 units
        // under the surface.
        solid->SetLocalPosition(engine::Vec3{-544.0f, -32.0f, 0.0f});
        solid->SetLocalScale(engine::Vec3{51.0f, 17.0f, 1.0f});
        if (auto* sprite = solid->GetComponent<engine::SpriteRenderer>()) sprite->SetColor(kLavaSolidTint);
    }
}

void LavaTide::PlaceContainer()
{
    engine::SceneObject* container = Container.Get();
    if (!container || !m_Level) return;
    container->SetPosition(engine::Vec3{m_Level->GetObject().Position().x, Height, 0.0f});
}

void LavaTide::OnFixedUpdate()
{
    if (!m_IsLavaWell) return;
    StageController* stage = Stage();
    CameraController* camera = ViewCamera(stage);
    if (!stage || !camera || !m_Level) return;
    // The lava follows the hero only into levels with a top entrance. In other levels m_Level
    // keeps the last such one, which still sets the container's x and the fishes' parent.
    if (Level* current = stage->m_CurrentLevel; current && current->HasTopEntrance()) m_Level = m_LastLevel = current;
    Player* hero = stage->m_Player;
    // Must be taken before StepPhase changes Height, because StepHint compares the two to tell
    // whether the lava moved.
    m_heightLast = Height;
    StepPhase(*camera, hero);
    StepHint(hero);
    // Keeps the lowest height the hero has reached. It is updated after StepHint, so the hint
    // compares this step with the depth of earlier ones.
    if (hero && hero->GetObject().Position().y < m_playerDepthLast) m_playerDepthLast = hero->GetObject().Position().y;
}

void LavaTide::StepPhase(CameraController& camera, Player* hero)
{
    switch (m_Phase) {
    case PHASE::WAIT: StepWait(camera, hero); break;
    case PHASE::MOVE_DOWN: StepMoveDown(camera, hero); break;
    case PHASE::MOVE_DOWN_FAST: StepMoveDownFast(camera, hero); break;
    // FadeOutFilter switches the filter off at its end, and that is the signal to stop. A missing
    // filter ends the tide at once.
    case PHASE::CHECK_FOR_END_FILTER: {
        const engine::SceneObject* filter = camera.m_ColourFilter.Get();
        if (!filter || !filter->ActiveSelf()) SetEnabled(false);
        break;
    }
    default: break;
    }
    PlaceContainer();
}

void LavaTide::SetFilter(CameraController& camera, float opacity) const
{
    engine::SceneObject* filter = camera.m_ColourFilter.Get();
    if (!filter) return;
    if (auto* sprite = filter->GetComponent<engine::SpriteRenderer>()) sprite->SetColor(FilterColour(opacity));
}

void LavaTide::StepWait(CameraController& camera, Player* hero)
{
    SpawnFishOnBeat(camera, hero);
    // Until the surface stands above the view's bottom, only fish appear: no filter, no draining.
    if (!(Height > camera.GetScreenBottom())) return;
    if (engine::SceneObject* filter = camera.m_ColourFilter.Get(); filter && !filter->ActiveSelf()) filter->SetActive(true);
    const float target = HARDER ? kFilterTargetHarder : kFilterTarget;
    m_ColourFilterOpacity = MoveTowards(m_ColourFilterOpacity, target, kFilterStep);
    SetFilter(camera, m_ColourFilterOpacity);
    if (m_ColourFilterOpacity == target) {
        m_Phase = PHASE::MOVE_DOWN;
        engine::Log::Info("lava tide draining");
    }
}

void LavaTide::StepMoveDown(CameraController& camera, Player* hero)
{
    SpawnFishOnBeat(camera, hero);
    ThrowLavaBallOnBeat(camera, hero);
    const bool outside = IsOutsideMainWell();
    const float c = outside ? m_LavaWell_MaxDistOffScreenOutsideMainWell : m_LavaWell_MaxDistOffScreen;
    // The lava holds still while the hero has a ghost cast out that is moving, and drains again
    // when the ghost rests.
    bool b = true;
    if (hero) {
        IHeroRelics& relics = HeroRelicLink::Current();
        if (relics.GhostCastOut(*hero)) b = !relics.GhostCastMoving(*hero);
    }
    const float bottom = camera.GetScreenBottom();
    // The drain stops c units under the view's bottom, so it resumes as the view moves down. With
    // the bottom at 0 and c at 40, the lava sinks while Height is above -40.
    const bool drains = (outside ? b && !m_IsHidden : b) && Height > bottom - c;
    if (drains) {
        float speed = 0.0f;
        if (outside) {
            // The speed is stored back, so outside the main well it grows by 0.05 on each draining
            // step: 0.50, 0.55, 0.60. Draining in the main well sets it back to the normal speed.
            speed = std::max(m_LavaWell_OutsideMainWellDrainSpeed, m_LavaWell_MoveDownSpeed) + kOutsideDrainGain;
            m_LavaWell_OutsideMainWellDrainSpeed = speed;
        } else {
            // Within 16 units of the stopping line each step keeps 98% of the last speed: 1, 0.98,
            // 0.9604. With the line at -40, this starts at -24.
            speed = Height > bottom - c + kEaseBand ? (HARDER ? m_LavaWell_MoveDownSpeed_Harder : m_LavaWell_MoveDownSpeed)
                                                    : m_SpeedLast * kEasing;
            m_LavaWell_OutsideMainWellDrainSpeed = m_LavaWell_MoveDownSpeed;
        }
        Height -= speed;
        m_SpeedLast = speed;
    }
    if (outside) {
        // Outside, the lava disappears once it is 4 units under the view, and being hidden also
        // stops the drain.
        if (!(Height > bottom - kHideBelowBottom)) {
            m_SpeedLast = 0.0f;
            ToggleHidden(true);
        }
    } else {
        ToggleHidden(false);
    }
    // The well's end: the lava drains away fast.
    const StageController* stage = Stage();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (!current || m_IsHidden) return;
    const Level* next = StageController::VerticalNeighbourBelow(*current);
    // The level below counts only when the lava has already sunk under its top; standing in an
    // ending level is enough by itself.
    const bool nextEnds = next && ShouldLavaWellStopIn(*next) && Height < next->GetObject().Position().y;
    if (nextEnds || ShouldLavaWellStopIn(*current)) {
        // The fast drain starts from the normal speed, so the change of phase causes no jump.
        m_LavaWell_MoveDownFastSpeed = m_LavaWell_MoveDownSpeed;
        m_Phase = PHASE::MOVE_DOWN_FAST;
        engine::Log::Info("lava tide draining away: the well ends");
    }
}

void LavaTide::StepMoveDownFast(CameraController& camera, Player* hero)
{
    m_LavaWell_MoveDownFastSpeed = MoveTowards(m_LavaWell_MoveDownFastSpeed, m_LavaWell_MoveDownFastSpeedMax, kFastSpeedStep);
    float next = Height - std::max(m_LavaWell_MoveDownFastSpeed, m_DrainSpeedLast);
    if (hero) {
        const float line = hero->GetObject().Position().y - kFastHeroGap;
        if (next > line) {
            next = m_CanSnapToDrain ? line : next + (line - next) * kFastCatchUp;
        } else {
            m_CanSnapToDrain = true;
        }
    }
    // The real drop, catch-up included, is the least the next step will drop, so the drain never
    // slows down. Falling from 104 to 90 stores 14.
    m_DrainSpeedLast = Height - next;
    Height = next;
    if (Height < camera.GetScreenBottom() - m_LavaWell_DeactivateDuringDrainThreshold) {
        if (engine::SceneObject* container = Container.Get()) container->SetActive(false);
        // The component stays enabled during the fade; the next phase switches it off when the
        // filter is gone.
        StartRoutine(FadeOutFilter());
        m_Phase = PHASE::CHECK_FOR_END_FILTER;
    }
}

engine::Routine LavaTide::FadeOutFilter()
{
    // Fades once per frame, not per fixed step, and asks for the camera each time because it may
    // be gone by then.
    while (m_ColourFilterOpacity > 0.0f) {
        m_ColourFilterOpacity = std::max(0.0f, m_ColourFilterOpacity - kFilterFadeStep);
        if (CameraController* camera = CameraController::Instance()) SetFilter(*camera, m_ColourFilterOpacity);
        co_await engine::NextFrame{};
    }
    if (CameraController* camera = CameraController::Instance()) {
        if (engine::SceneObject* filter = camera->m_ColourFilter.Get()) filter->SetActive(false);
    }
}

void LavaTide::StepHint(Player* hero)
{
    lavaStationaryTimer = std::fabs(Height - m_heightLast) < kStillLava ? lavaStationaryTimer + 1 : 0;
    // Only reaching a new depth by a full unit counts as progress. With a lowest height of 200,
    // standing at 199.5 or climbing to 260 is still, while 199 resets the timer.
    const bool heroStill = hero && hero->GetObject().Position().y > m_playerDepthLast - 1.0f;
    playerStationaryTimer = heroStill ? playerStationaryTimer + 1 : 0;
    if (IsOutsideMainWell() || (m_Phase != PHASE::WAIT && m_Phase != PHASE::MOVE_DOWN)) {
        lavaStationaryTimer = playerStationaryTimer = 0;
    } else if (lavaStationaryTimer > kHintLavaStill && playerStationaryTimer > kHintHeroStill) {
        shouldHideHintTimer = 0;
        LavaTideLink::Get().showLavaHint(true);
        return;
    }
    ++shouldHideHintTimer;
    // Testing for equality sends the hide request a single time, on the step after the delay runs
    // out, instead of on every later step. Each step that shows the hint starts the count again.
    if (shouldHideHintTimer == kHintHideAfter + 1) LavaTideLink::Get().showLavaHint(false);
}

// Picks a place by how many fish came before. The first two keep clear of the hero; later ones aim
// 35 to 55 units beside a grounded hero, or ahead of one in the air if fewer than two fish are
// near, and otherwise land at random. Offsets are measured from the level's centre and clamped to
// the view last.
engine::Vec3 LavaTide::GetSpawnPosition(int counter) const
{
    const StageController* stage = Stage();
    const CameraController* camera = ViewCamera(stage);
    const Player* hero = stage ? stage->m_Player : nullptr;
    if (!camera || !m_Level) return {};
    // Eight units per column is half a 16-unit tile, which gives the middle: a width of 20 adds
    // 160.
    const float centre = m_Level->GetObject().Position().x + 8.0f * static_cast<float>(m_Level->m_Width);
    const float heroX = hero ? hero->GetObject().Position().x : centre;
    const float h = heroX - centre;
    float offset = 0.0f;
    if (counter == 0 || counter == 1) {
        // A hero near the middle gets the fish 120 to 160 units out on a random side; otherwise it
        // comes up in the half the hero is not in.
        if (std::fabs(h) < kNearMiddle) {
            offset = engine::Random::Range(0, 2) == 0 ? engine::Random::Range(120.0f, 160.0f) : engine::Random::Range(-160.0f, -120.0f);
        } else {
            offset = h < 0.0f ? engine::Random::Range(0.0f, 160.0f) : engine::Random::Range(-160.0f, 0.0f);
        }
    } else if (hero && hero->IsGrounded()) {
        const float r = engine::Random::Range(35.0f, 55.0f);
        // Odd counts go to the hero's left and even ones to the right, so following fish
        // alternate.
        offset = counter % 2 == 1 ? h - r : h + r;
    } else if (NumberOfFishedWithinRange(heroX, kNearHeroRange) < 2) {
        const float r = engine::Random::Range(35.0f, 55.0f);
        offset = std::clamp(hero && hero->m_GoingRight ? h + r : h - r, -kFishOffsetMax, kFishOffsetMax);
    } else {
        offset = engine::Random::Range(-kFishOffsetMax, kFishOffsetMax);
    }
    const float x = std::clamp(centre + offset, camera->GetScreenLeft() + kScreenInset, camera->GetScreenRight() - kScreenInset);
    // The fish starts 20 units under whichever is lower, the surface or the draining line, so it
    // begins out of sight even when the lava stands high.
    const float y = std::min(Height, camera->GetScreenBottom() - GetDistOffscreen()) - kFishAbove;
    return {x, y, 0.0f};
}

void LavaTide::SpawnFishOnBeat(const CameraController&, const Player*)
{
    if (IsOutsideMainWell() || !m_Level) return;
    ++m_SpawnFishTimer;
    if (m_SpawnFishTimer % (HARDER ? kFishEveryHarder : kFishEvery) != 0) return;
    // Fish that are gone must not count as neighbours in the crowding test below.
    std::erase_if(Fishes, [](const engine::Handle<Charflounder>& f) { return !f; });
    for (int attempt = 0; attempt < kFishTries; ++attempt) {
        // The counter does not change between tries, so each try draws new random numbers under
        // the same rule. If all are crowded no fish comes on this beat, but the counter still
        // moves on.
        engine::Vec3 at = GetSpawnPosition(m_FishCounter);
        const bool crowded = std::any_of(Fishes.begin(), Fishes.end(), [&](const engine::Handle<Charflounder>& f) {
            return f && std::fabs(f->GetObject().Position().x - at.x) < kFishApart;
        });
        if (crowded) continue;
        if (m_Level->m_FlippedX) at.x -= kTile;
        engine::SceneObject* fish = engine::Templates::TryInstantiate(kFishTemplate, at, &m_Level->GetObject());
        if (fish) {
            if (Enemy* enemy = fish->GetComponent<Enemy>()) enemy->Init(m_Level, false);
            // Set again after Init, so the fish ends up at this world position whatever its parent
            // or Init did to it.
            fish->SetPosition(at);
            if (Charflounder* flounder = fish->GetComponent<Charflounder>()) Fishes.emplace_back(flounder);
        }
        break;
    }
    ++m_FishCounter;
}

void LavaTide::ThrowLavaBallOnBeat(const CameraController& camera, const Player* hero)
{
    if (!HARDER || IsOutsideMainWell()) return;
    ++m_LavaBallTimer;
    if (m_LavaBallTimer % kBallEvery != 0) return;
    // Most beats are left to chance; too long a gap since the last ball forces one.
    const bool throwNow = Utilities::GetRandomPercent(25) || m_LavaBallTimer - m_LastBallTime > kBallOverdue;
    if (!throwNow) return;
    m_LastBallTime = m_LavaBallTimer;
    const float spread = engine::Random::Range(kBallViewMin, camera.WIDTH - kBallViewInset);
    float x = camera.GetFloatPosition().x + static_cast<float>(Utilities::RandomSign()) * spread;
    const float heroX = hero ? hero->GetObject().Position().x : x;
    float d = heroX >= x ? 1.0f : -1.0f;
    // A ball too close to the hero is pushed out to the full distance on its own side. If that
    // leaves the view it goes to the other side and flies the other way: with a distance of 60, a
    // hero at 200 and x at 180, it moves to 140, or else to 260 heading left.
    if (std::fabs(heroX - x) < kBallAwayFromHero) {
        const float back = heroX - kBallAwayFromHero * d;
        if (back >= camera.GetScreenLeft() && back <= camera.GetScreenRight()) {
            x = back;
        } else {
            x = heroX + kBallAwayFromHero * d;
            d = -d;
        }
    }
    const float up = static_cast<float>(engine::Random::Range(220, 240));
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* ball = pool ? pool->Create(kLavaBallPool, 0, engine::Vec3{x, Height - kBallLift, 0.0f}) : nullptr;
    if (!ball) return;
    if (auto* body = ball->GetComponent<engine::Rigidbody>()) body->SetVelocity({kBallSpeedX * d, up});
}
