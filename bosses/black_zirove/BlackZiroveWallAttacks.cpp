/*
 * Runs several boss attacks as states that set themselves up in OnStateEnter, count timers in
 * OnFixedUpdate and hand over with ChangeState. The wall cling, the wall dig and the meteor call
 * are one state each and end in MoveToIdle. The mega dash is a chain: MegaDashStart draws the
 * plan, MegaDash and MegaDashShootFireball alternate while reading it, and MegaDashEnd cleans up.
 * What an attack puts on the drill, such as keyed limits and requests, outlives a single step, so
 * each has a matching removal in the exit of the same state or at the end of the chain. Tuning
 * comes from Values(), and hits and reflections are read from Shared().
 */
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"

#include <algorithm>

#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveMeteor.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

engine::EventList WallCling::OnStartClingEvent;
engine::EventList WallCling::OnStopClingEvent;
engine::EventList WallDig::OnShouldThrowVeravaEvent;

namespace {
// Each limit on the drill is added and removed by its key, so the enter and exit code have to use
// the same constant.
constexpr std::string_view kClingLeft = "wall cling left";
constexpr std::string_view kClingRight = "wall cling right";
constexpr std::string_view kDigA = "wall dig a";
constexpr std::string_view kDigB = "wall dig b";
constexpr std::string_view kDigAhead = "wall dig ahead";

// The timers advance by one fixed step per call, so the two helpers below belong in OnFixedUpdate,
// once per timer and step.
float WallStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void WallSound(std::string_view key, float volume = 0.7f, bool loop = false)
{
    SoundManager::Play(key, volume, loop, 8, false, 1.0f, 128);
}

// Runs a timer up to its time; true only in the step it gets there.
bool RunUpTo(float& timer, float time)
{
    // A timer that is already full reports nothing, which also means that a time of 0 never
    // reports true. With a time of 0.05 and steps of 0.02 the timer reads 0.02, 0.04, 0.06 and the
    // third call returns true.
    if (timer >= time) return false;
    timer += WallStepLength();
    return timer >= time;
}

// Runs a timer down; true only in the step it runs out.
bool RunDown(float& timer)
{
    // Zero or less means idle, so storing a positive value is what arms the timer. Arming it with
    // 0 leaves it silent.
    if (timer <= 0.0f) return false;
    timer -= WallStepLength();
    return timer <= 0.0f;
}
} // namespace

// ---- the wall cling ----

float WallCling::ShotHeight() const
{
    // Measured afresh on each call from the anchor's present position. Without the anchor the
    // shots are timed by the body's own height.
    const auto it = Shared().anchors.find("shoot fireball");
    if (it == Shared().anchors.end() || !it->second) return 0.0f;
    return it->second->Position().y - Y();
}

void WallCling::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    // OnFixedUpdate leaves the cling as soon as this flag is set, so one left from before would
    // end it on the first step.
    Shared().HitByFireball = false;
    Shared().ResetBoppedState();
    Shared().ResetFireballState();
    numFireballsFired = 0;
    boss->wallClingMotion->SetWallClinging(true);
    fireballs.clear();
    const auto& lists = Values().fireballDistances;
    // The integer Range leaves out its upper bound, so the size of the list can be passed as it
    // is. With no lists there are no shots and the cling is only a slide.
    if (!lists.empty()) fireballs = lists[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lists.size())))].distances;
    // The listed distances are for the shot anchor, so the body has to slide ShotHeight further.
    // With a first distance of 40 and an anchor 10 above the body, the speed turns constant at 32,
    // the telegraph may start at 36.5 and the shot falls at 50.
    if (!fireballs.empty()) boss->wallClingMotion->SetConstantSpeedAfterDistance(fireballs.front() + ShotHeight() - 18.0f);
    boss->PlayBodyAnim("wall_start");
    finishedSlideTimer = 0.0f;
    finishedFireballsTimer = 0.0f;
    playedShootAnim = false;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
    Shared().shouldPlayWallClingParticles = true;
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->SetCustomLimit({-1.0f, 0.0f}, 162, std::string(kClingLeft));
        drill->SetCustomLimit({1.0f, 0.0f}, 162, std::string(kClingRight));
    }
    WallSound("black_zirove_wall_cling_start", 0.8f);
    // This sound loops until OnStateExit stops it by the same key.
    WallSound(kLoop, 0.4f, true);
    OnStartClingEvent.Invoke();
}

void WallCling::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    const int total = static_cast<int>(fireballs.size());
    // At most one fireball leaves per step; if two distances are passed at once, the second shot
    // follows on the next step.
    if (numFireballsFired < total) {
        const float d = boss->wallClingMotion->GetDistanceSlid() - ShotHeight();
        const float next = fireballs[static_cast<size_t>(numFireballsFired)];
        if (d >= next) {
            boss->ShootFireball();
            ++numFireballsFired;
            // Cleared after each shot so that the next one gets its own animation.
            playedShootAnim = false;
        } else if (next - d <= 13.5f && !playedShootAnim) {
            // The flag keeps the animation from starting again on each step inside the 13.5 unit
            // window. The first shot has a telegraph of its own, later ones use the plain shooting
            // animation.
            playedShootAnim = true;
            boss->PlayBodyAnim(numFireballsFired == 0 ? "wall_shoot_tel" : "wall_shoot", true);
        }
    }
    // Counts only once the slide is over, so the delay before leaving starts at the bottom and not
    // with the last shot.
    if (boss->wallClingMotion->IsFinished()) finishedSlideTimer += WallStepLength();
    // With an empty list this holds from the first step. The 0.3 seconds let the last shooting
    // animation show before the idle one takes over.
    if (numFireballsFired >= total) {
        finishedFireballsTimer += WallStepLength();
        if (finishedFireballsTimer >= 0.3f) boss->PlayBodyAnim("wall_idle");
    }
    const BlackZiroveSharedData& s = Shared();
    // Both waits must be over: time since the slide ended and time since the last reflected
    // fireball. A late reflection therefore keeps him on the wall longer.
    const bool quiet = finishedSlideTimer >= Values().wallClingPostFireballsDelaySeconds &&
                       s.GetSecondsSinceLastFireballReflection(Frame()) >= Values().wallClingTimeSinceLastReflectionToLeaveSeconds;
    // A fireball hit or a bop to evade ends the cling at once, even in the middle of the slide
    // with shots left.
    if (s.HitByFireball || quiet || s.ShouldEvadeBop(Frame())) ChangeState<MoveToIdle>();
}

void WallCling::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    boss->wallClingMotion->SetWallClinging(false);
    // Drops the slide's speed so that it isn't carried into the next state.
    Body().SetVelocity({});
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->RemoveCustomLimit(std::string(kClingLeft));
        drill->RemoveCustomLimit(std::string(kClingRight));
    }
    Shared().HitByFireball = false;
    Shared().shouldPlayWallClingParticles = false;
    Shared().ResetFireballState();
    SoundManager::Stop(kLoop);
    OnStopClingEvent.Invoke();
}

// ---- the wall dig ----

int WallDig::PickClusterCount(int pick)
{
    // Walks the weights, taking each off the pick until it falls inside one. With weights 2, 3, 5
    // a pick of 4 becomes 2 after the first entry, which is below 3, so the second entry is drawn.
    const auto& chances = Values().wallDigClusterChances;
    if (chances.empty()) return 0;
    size_t i = 0;
    for (; i < chances.size(); ++i) {
        const int w = std::max(0, chances[i].weight);
        if (pick < w) break;
        pick -= w;
    }
    // Reached when the pick is not below the total weight; the last entry then stands in.
    if (i >= chances.size()) i = chances.size() - 1;
    const int drawn = chances[i].number;
    // The step to the following entry wraps around. With counts 1, 2, 3 and a last throw of 3,
    // drawing 3 again gives 1. The last count isn't reset in OnStateEnter, so it also binds the
    // first throw of the next dig.
    if ((drawn == 1 && numDigs == 1) || drawn == numClusterLast) i = (i + 1) % chances.size();
    numClusterLast = chances[i].number;
    return numClusterLast;
}

void WallDig::ThrowClusters()
{
    const BlackZiroveBossValues& v = Values();
    const auto& chances = v.wallDigClusterChances;
    int total = 0;
    // Negative weights count as 0 here just as in PickClusterCount; the two must agree, or a pick
    // could run past the last entry.
    for (const auto& c : chances) total += std::max(0, c.weight);
    if (chances.empty() || total <= 0) {
        engine::Log::Error("black zirove: " + Values().name + ": wallDigClusterChances holds no weight; this throw is skipped");
        return;
    }
    const int count = PickClusterCount(engine::Random::Range(0, total));
    // Noted before the shapes are looked up, so the list also holds a throw that is then skipped
    // for want of shapes.
    thrown.push_back(count);
    engine::Log::Info("black zirove: dig " + std::to_string(numDigs) + " throws " + std::to_string(count) + " dirt clusters");
    const auto& shapes = v.clusters;
    if (shapes.empty()) {
        engine::Log::Error("black zirove: " + v.name + ": no dirt cluster shapes; this throw is skipped");
        return;
    }
    std::vector<BlackZiroveDigProjectileCluster> drawn;
    // Each cluster draws its shape on its own, so one throw can hold the same shape twice.
    for (int k = 0; k < count; ++k) drawn.push_back(shapes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shapes.size())))]);
    const engine::Vec2 at = Shared().GetAnchorPos("spawn dig projectile", 0.0f);
    BlackZiroveDigProjectile::CreateClusters(drawn, {at.x, at.y, 0.0f}, boss->IsFacingRight(), v.wallDigMinVel, v.wallDigMaxVel,
                                             v.wallDigVelocityRandomnessFactor, v.wallDigProjectileMaxFallSpeed, v.wallDigXDampening);
}

void WallDig::SpawnVerava()
{
    // The event belongs to the class and not to this dig, so it can arrive while another state
    // runs; only the current dig may answer it.
    if (!boss || boss->CurrentState() != this) return;
    BlackZiroveRocketRidur* drill = boss->ridur.Get();
    // The shield starts from the rider if there is one, else from the drill itself. Without a
    // drill the anchor is null and the sorting values below keep their defaults.
    engine::SceneObject* anchor = drill ? (drill->riderObject ? drill->riderObject.Get() : &drill->GetObject()) : nullptr;
    const engine::Vec2 offset = Values().wallDigVeravaOffset;
    // The sideways offset follows his facing, so one tuning value serves both walls.
    const engine::Vec3 to{X() + offset.x * GetFacingSign(), Y() + offset.y, 0.0f};
    std::string layer = "Default";
    int order = 0;
    if (const engine::SpriteRenderer* back = anchor ? anchor->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr) {
        layer = back->SortingLayerName();
        order = back->SortingOrder();
    }
    // Drawn one sorting order below the first sprite found on the anchor. The handle may end up
    // empty, which is why later uses go through Get() and test it.
    veravaInstance = BlackZiroveBopVerava::ThrowVerava(anchor, to, layer, order - 1);
    engine::Log::Info(std::string("black zirove: the rider throws her shield") + (veravaInstance ? "" : " (no shield template)"));
}

void WallDig::OnSubscribeToEvents()
{
    // Both listeners capture this, so they have to be removed by these tokens before the state
    // goes away.
    spawnVeravaToken = RavadaVuzaziAnimation::OnShouldSpawnVeravaEvent.AddListener([this] { SpawnVerava(); });
    // Home again, the shield is in her hands.
    catchVeravaToken = BlackZiroveBopVerava::OnCatchEvent.AddListener([this] {
        // The rider is looked up when the catch happens, since the drill may be gone by then.
        BlackZiroveRocketRidur* drill = boss ? boss->ridur.Get() : nullptr;
        if (RavadaVuzaziAnimation* rider = drill ? drill->RiderAnimation() : nullptr) rider->OnCatchVerava();
    });
}

void WallDig::OnUnsubscribeToEvents()
{
    RavadaVuzaziAnimation::OnShouldSpawnVeravaEvent.RemoveListener(spawnVeravaToken);
    BlackZiroveBopVerava::OnCatchEvent.RemoveListener(catchVeravaToken);
}

void WallDig::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    const BlackZiroveBossValues& v = Values();
    numDigs = 0;
    // The maximum itself is never drawn: 3 and 5 give 3 or 4 digs. When the maximum isn't above
    // the minimum, the minimum is used.
    maxDigs = v.wallDigMaxDigs > v.wallDigMinDigs ? engine::Random::Range(v.wallDigMinDigs, v.wallDigMaxDigs) : v.wallDigMinDigs;
    digTimerFrames = 0;
    pickupTimerSeconds = throwVeravaTimerSeconds = telReturnVeravaTimerSeconds = returnVeravaTimerSeconds = 0.0f;
    laughTimerSeconds = endTimerSeconds = spawnProjectileTimerSeconds = 0.0f;
    slowDownRequested = threwVerava = pickedUp = telegraphedReturn = returned = false;
    thrown.clear();
    veravaInstance = nullptr;
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        // Paired with the unrequest in OnStateExit.
        drill->RequestPreventVeravaChangingSides();
        // The two limits follow his facing on entry: kDigA is set for the side behind him, kDigB
        // for the side ahead.
        drill->SetCustomLimit({-GetFacingSign(), 0.0f}, 168, std::string(kDigA));
        drill->SetCustomLimit({GetFacingSign(), 0.0f}, 120, std::string(kDigB));
    }
    boss->PlayBodyAnim("flying_idle");
    SetBoppable(false);
    SetHarmful(false);
    SetDefenceBox({40.0f, 36.0f}, {0.0f, -11.0f});
}

void WallDig::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    const BlackZiroveBossValues& v = Values();
    BlackZiroveRocketRidur* drill = boss->ridur.Get();
    // Armed by the last dig further down, so it first counts on the step after. A laugh delay of 0
    // leaves it idle and he doesn't laugh.
    if (RunDown(laughTimerSeconds)) {
        boss->PlayBodyAnim("flying_laugh");
        WallSound("black_zirove_laugh");
    }
    // While the throw is pending, debris falls on every third step of the state as a warning; when
    // the timer runs out the clusters fly.
    if (spawnProjectileTimerSeconds > 0.0f) {
        if (stateTimerFrames % 3 == 0) {
            const engine::Vec2 at = Shared().GetAnchorPos("dig particle", 3.0f);
            engine::SceneObject* o = ObjectPool::CreateIfPooled("warning debris", 0, {at.x, at.y, 0.0f});
            if (WarningDebris* bit = o ? o->GetComponent<WarningDebris>() : nullptr) {
                bit->AlwaysSpawnDust = true;
                bit->SetFallRate(3.0f);
            }
        }
        if (RunDown(spawnProjectileTimerSeconds)) ThrowClusters();
    }
    if (stateTimerSeconds > v.wallDigInitialDelaySeconds) {
        // At least 1, as the remainder below would otherwise divide by zero. The frame counter
        // starts at 0, so the first dig comes on the first step past the delay; with a frequency
        // of 40, three digs fall on counts 0, 40 and 80.
        const int every = std::max(1, v.wallDigDigFrequencyFrames);
        if (numDigs < maxDigs && digTimerFrames % every == 0) {
            // Asked for once per state, so that the single unrequest on exit balances it. Without
            // a drill the flag stays false and the next dig tries again.
            if (!slowDownRequested && drill) {
                drill->RequestSlowDown();
                slowDownRequested = true;
            }
            ++numDigs;
            boss->PlayBodyAnim("flying_dig", true);
            WallSound("black_zirove_dig", 0.95f);
            // The dirt follows 0.2 seconds after the dig, handled by the timer block above.
            spawnProjectileTimerSeconds = 0.2f;
            boss->StartShake(0.5f, 0.5f, false, 1.3f, 0.87f);
            engine::Log::Info("black zirove: dig " + std::to_string(numDigs) + " of " + std::to_string(maxDigs));
            if (numDigs == maxDigs) laughTimerSeconds = v.wallDigLaughDelaySeconds;
        }
        ++digTimerFrames;
    }
    // Time counts only on steps where the drill is idle; other steps pause the timer without
    // resetting it. The event only asks for the throw: the shield itself is made by SpawnVerava,
    // when the rider's own event arrives.
    if (throwVeravaTimerSeconds < v.wallDigThrowVeravaTimeSeconds && drill && drill->IsState<RidurIdle>()) {
        if (RunUpTo(throwVeravaTimerSeconds, v.wallDigThrowVeravaTimeSeconds)) {
            threwVerava = true;
            OnShouldThrowVeravaEvent.Invoke();
        }
    }
    // The pickup, telegraph and return timers start together at the last dig but one and run side
    // by side. With 3 digs that is after the second; with 1 they run from the start.
    if (numDigs >= maxDigs - 1) {
        // The timer is tested first so that it runs even without a drill; pickedUp then stays
        // false.
        if (RunUpTo(pickupTimerSeconds, v.wallDigForceRidurPickupTimeSeconds) && drill) {
            pickedUp = true;
            drill->SetCustomLimit({GetFacingSign(), 0.0f}, 180, std::string(kDigAhead));
        }
        if (RunUpTo(telReturnVeravaTimerSeconds, v.wallDigTelegraphReturnVeravaTimeSeconds)) {
            telegraphedReturn = true;
            if (BlackZiroveBopVerava* shield = veravaInstance.Get()) shield->TelegraphReturn();
        }
        if (RunUpTo(returnVeravaTimerSeconds, v.wallDigReturnVeravaTimeSeconds)) {
            returned = true;
            if (BlackZiroveBopVerava* shield = veravaInstance.Get()) shield->Return();
        }
    }
    // The direct comparison covers an end time of 0, for which RunUpTo never returns true.
    if (numDigs >= maxDigs && (endTimerSeconds >= v.wallDigEndTimeSeconds || RunUpTo(endTimerSeconds, v.wallDigEndTimeSeconds))) {
        ChangeState<MoveToIdle>();
    }
}

void WallDig::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->RemoveCustomLimit(std::string(kDigA));
        drill->RemoveCustomLimit(std::string(kDigB));
        drill->RemoveCustomLimit(std::string(kDigAhead));
        // Only a request that was made is taken back, which is why the flag is cleared after this
        // and not before.
        if (slowDownRequested) drill->UnrequestSlowDown();
        drill->UnrequestPreventVeravaChangingSides();
        // A throw whose shield never flew (no throw frame or no template) leaves it in her hands.
        if (RavadaVuzaziAnimation* rider = drill->RiderAnimation(); rider && !rider->HasVerava && !veravaInstance) rider->OnCatchVerava();
    }
    // Leaving early, before the return timer is up, must still send the shield home. The handle is
    // then dropped; the catch arrives through the class event and doesn't need it.
    if (BlackZiroveBopVerava* shield = veravaInstance.Get()) shield->Return();
    veravaInstance = nullptr;
    slowDownRequested = false;
}

// ---- the mega dash ----

namespace {
constexpr std::string_view kDashLeft = "mega dash left";
constexpr std::string_view kDashRight = "mega dash right";
constexpr std::string_view kWingsOpen = "black_zirove_wings_open";

void TintFlash(BlackZiroveBoss& boss)
{
    if (boss.tinter) boss.tinter->SetTint({1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0.1f);
}
} // namespace

std::vector<MegaDashStart::DashData> MegaDashStart::Plan(int count)
{
    using P = DashData::PREFERENCE;
    // Holds at least one entry, so front and back exist even for a count of 0. Entries not set
    // below stay NONE.
    std::vector<DashData> plan(static_cast<size_t>(std::max(count, 1)));
    plan.front().preference = P::ABOVE_PLAYER;
    plan.back().preference = P::ABOVE_PLAYER;
    if (count >= 4) {
        // Two different middle dashes (1 .. count - 2).
        const int a = engine::Random::Range(1, count - 1);
        // Draws from one value fewer and skips over a, which makes the two differ without a second
        // try. For 5 dashes a is 1 to 3 and b is drawn from 1 to 2: with a = 2, a drawn 1 stays
        // and a drawn 2 becomes 3.
        int b = engine::Random::Range(1, count - 2);
        if (b >= a) ++b;
        plan[static_cast<size_t>(a)].preference = P::PLAYER_HEIGHT;
        plan[static_cast<size_t>(b)].preference = P::PLAYER_HEIGHT;
    }
    return plan;
}

bool MegaDashStart::ReadyForMove(std::string_view)
{
    // Without the movement curve the dashes have no path, so the move isn't offered at all.
    if (!IsPhase(2) || !HasCurve(Values().megaDashMovement)) return false;
    // The cooldown is read from the state that closes the chain, not from this one. If that state
    // isn't found, no cooldown applies.
    const auto* end = dynamic_cast<BlackZiroveState*>(boss->GetStateByKey(GetKey<MegaDashEnd>()));
    return !end || end->GetSecondsSince() > Values().megaDashCooldownSeconds;
}

bool MegaDashStart::RollChanceForMove(std::string_view) { return Utilities::GetRandomPercent(Values().megaDashChance); }

void MegaDashStart::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    // Gives 5, 6 or 7. The plan stays in this state object, where MegaDash and
    // MegaDashShootFireball look it up by key.
    dashData = Plan(engine::Random::Range(5, 8));
    // The flashing and the two drill limits last through the whole chain and are undone in
    // MegaDashEnd, not in an exit of this state.
    boss->SetPowerFlashing(true);
    Shared().ResetFireballState();
    FaceMiddle();
    SetHarmful(false);
    boss->PlayBodyAnim("mega_dash_tel");
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        drill->SetCustomLimit({-1.0f, 0.0f}, 122, std::string(kDashLeft));
        drill->SetCustomLimit({1.0f, 0.0f}, 122, std::string(kDashRight));
    }
    TintFlash(*boss);
    WallSound(kWingsOpen);
    engine::Log::Info("black zirove: mega dash of " + std::to_string(dashData.size()) + " dashes");
}

void MegaDashStart::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (stateTimerSeconds >= 0.6f) ChangeState<MegaDash>();
}

// No counter is kept; the number is read back from the state buffer, in which dashes and shots
// alternate.
int MegaDash::DashNumber() const { return boss->stateBuffer->GetNumConsecutive(GetKey<MegaDash>(), 0, 2); }

engine::Vec2 MegaDash::DashPosition(MegaDashStart::DashData::PREFERENCE preference)
{
    using P = MegaDashStart::DashData::PREFERENCE;
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    const float drillY = drill ? drill->GetY() : Y();
    // Taken from the drill's resting height, so the allowed band stays put while the drill moves.
    // A resting height of 20 gives 36 to 136.
    const float low = (drill ? drill->GetRestingY() : Y()) + 16.0f;
    const float high = low + 100.0f;
    // The end point lies 0 to 19 units short of the wall he faces.
    const float x = GetWallX({GetFacingSign(), 0.0f}) - GetFacingSign() * static_cast<float>(engine::Random::Range(0, 20));
    // The height for PLAYER_HEIGHT, taken from where the drill is now and not from the hero. It
    // also remains for NONE when neither random height below is drawn.
    float y = drillY + 32.0f;
    if (preference == P::ABOVE_PLAYER) {
        y = low + 50.0f;
    } else if (preference == P::NONE) {
        const Player* hero = StageController::CurrentHero();
        // A missing hero is placed at the camera's centre, which counts as the same side below.
        const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : engine::Vec3{boss->cameraX, low, 0.0f};
        const float heroSide = heroAt.x - boss->cameraX;
        const float dashSide = x - boss->cameraX;
        // When the dash ends on the hero's half of the screen, it stays at least 16 above him.
        // Otherwise the 70 percent roll mostly keeps the drill-based height, and the rest spread
        // over the whole band.
        if (heroSide == 0.0f || (heroSide > 0.0f) == (dashSide > 0.0f)) {
            // The min keeps the lower bound from passing the upper one when the hero is high up.
            y = engine::Random::Range(std::min(heroAt.y + 16.0f, high), high);
        } else if (!Utilities::GetRandomPercent(70)) {
            y = engine::Random::Range(low, high);
        }
    }
    // Matters mainly for the drill-based height, which can leave the band when the drill is away
    // from its rest.
    return {x, std::clamp(y, low, high)};
}

void MegaDash::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    // Has to come before DashPosition, which aims for the wall he faces.
    FaceMiddle();
    using P = MegaDashStart::DashData::PREFERENCE;
    P preference = P::NONE;
    const auto* start = dynamic_cast<MegaDashStart*>(boss->GetStateByKey(GetKey<MegaDashStart>()));
    const int k = DashNumber();
    // Dash numbers start at 1 and the plan at index 0. A number outside the plan falls back to
    // NONE.
    if (start && k >= 1 && k <= static_cast<int>(start->dashData.size())) preference = start->dashData[static_cast<size_t>(k - 1)].preference;
    const engine::Vec2 to = DashPosition(preference);
    if (Values().megaDashMovement) {
        // The curve takes the way to go and not the end point, hence the subtraction of his
        // position.
        MovementCurveRunner* r = MoveOnCurve(*Values().megaDashMovement, to.x - X(), to.y - Y());
        r->SetEventCallback("come to an end", [this] { boss->PlayBodyAnim("mega_dash_pause"); });
        const float total = r->TotalTime();
        // Four after-images, at a quarter, half, three quarters and the whole of the dash: for 0.8
        // seconds at 0.2, 0.4, 0.6 and 0.8.
        for (int i = 1; i <= 4; ++i) boss->SpawnMegaDashAfterImage(*Values().megaDashMovement, to - engine::Vec2{X(), Y()}, total * static_cast<float>(i) * 0.25f);
    }
    SetUnpushable();
    SetHarmful(false);
    SetHittable(false);
    boss->PlayBodyAnim("mega_dash");
    WallSound("black_zirove_mega_dash", 0.67f);
}

void MegaDash::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    // Without a curve there is no runner to wait for, and the shot follows on the next step.
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<MegaDashShootFireball>();
}

void MegaDashShootFireball::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    FaceMiddle();
    SetUnpushable();
    SetHarmful(false);
    // Reset per visit, as the same state object serves each shot of the chain.
    shotFireball = false;
    boss->PlayBodyAnim("mega_dash_shoot");
}

void MegaDashShootFireball::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (!shotFireball && stateTimerSeconds > 0.2f) {
        shotFireball = true;
        boss->ShootFireball();
    }
    if (stateTimerSeconds < 0.6f) return;
    const auto* start = dynamic_cast<MegaDashStart*>(boss->GetStateByKey(GetKey<MegaDashStart>()));
    // Counts this state's own visits, the present one included. With a plan of 5, the first four
    // shots lead to another dash and the fifth to the end; without the start state the chain ends
    // here.
    const int done = boss->stateBuffer->GetNumConsecutive(GetKey(), 0, 2);
    if (start && done < static_cast<int>(start->dashData.size())) ChangeState<MegaDash>();
    else ChangeState<MegaDashEnd>();
}

void MegaDashEnd::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    SetHarmful(false);
    if (BlackZiroveRocketRidur* drill = boss->ridur.Get()) {
        // These are the limits set in MegaDashStart, so the chain has to pass through here for the
        // drill to get its range back.
        drill->RemoveCustomLimit(std::string(kDashLeft));
        drill->RemoveCustomLimit(std::string(kDashRight));
    }
    boss->SetPowerFlashing(false);
    TintFlash(*boss);
    boss->PlayBodyAnim("mega_dash_end");
    WallSound(kWingsOpen);
}

void MegaDashEnd::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (stateTimerSeconds >= 0.75f) ChangeState<MoveToIdle>();
}

// ---- the meteor call ----

namespace {
constexpr int kCallAnimFrames = 50;
constexpr int kCallEndAnimFrames = 30;   // before the end
constexpr float kTwinkleEverySeconds = 0.17f;
constexpr float kCallSoundAfterSeconds = 0.1f;

// A fade from the filter's alpha now to the target, as long as its share of the whole way.
void FadeFilter(FadeAlpha* filter, float to, float opacity, float fullSeconds)
{
    // The opacity is a divisor below, so zero must not get through.
    if (!filter || opacity <= 0.0f) return;
    const float a = filter->CurAlpha();
    // Keeps the speed of the fade the same when it starts halfway. With an opacity of 0.6 and a
    // current alpha of 0.3, either direction takes half the full time.
    const float share = to > a ? 1.0f - a / opacity : a / opacity;
    filter->StartFade(a, to, fullSeconds * std::max(share, 0.0f), 0.0f);
}
} // namespace

float CallMeteors::PlayerRestingY() const
{
    const BlackZiroveRocketRidur* drill = boss->ridur.Get();
    // Falls back to the boss's shared resting height when there is no drill.
    return (drill ? drill->GetRestingY() : Shared().restingBossY) + 16.0f;
}

void CallMeteors::OnInitialise()
{
    BlackZiroveState::OnInitialise();
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 centre = camera ? camera->GetObject().Position() : engine::Vec3{boss->cameraX, boss->cameraY, 0.0f};
    engine::SceneObject* parent = boss->GetObject().Parent();
    const engine::Vec3 at{centre.x, centre.y, 0.0f};
    // The filter and the flash are built once here and reused by each call; either may be absent
    // if its template is.
    if (engine::SceneObject* o = engine::Templates::TryInstantiate(BlackZiroveProjectileParts::kCallMeteorsFilter, at, parent)) {
        filter = o->GetComponent<FadeAlpha>();
        // Invisible until the first fade in OnStateEnter.
        if (FadeAlpha* f = filter.Get()) f->SetAlpha(0.0f);
        boss->builtObjects.emplace_back(o);
    }
    // Owned by this state and lent to the meteors as a plain pointer, so it has to live as long as
    // they use it.
    effectPool = std::make_unique<LocalPool>(std::vector<std::string>{std::string(BlackZiroveMeteor::effect_key_smoke), std::string(BlackZiroveMeteor::effect_key_ember)});
    if (engine::SceneObject* o = engine::Templates::TryInstantiate(BlackZiroveMeteorFlash::kTemplate, at, parent)) {
        flash = o->GetComponent<BlackZiroveMeteorFlash>();
        boss->builtObjects.emplace_back(o);
    }
}

bool CallMeteors::ReadyForMove(std::string_view) { return IsPhase(3) && GetSecondsSince() > Values().callMeteorsCooldownSeconds; }

// The first time the move is ready it's certain; after that the tuned chance decides.
bool CallMeteors::RollChanceForMove(std::string_view) { return !hasDoneMoveBefore || Utilities::GetRandomPercent(Values().callMeteorsChance); }

void CallMeteors::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    endTimerFrames = 0;
    numMeteorsCalled = 0;
    nextMeteorTimerFrames = kFirstMeteorFrames;
    FadeFilter(filter.Get(), filterOpacity, filterOpacity, fadeDurationSeconds);
    boss->PlayBodyAnim("meteor_start");
    playCallAnimTimer = kCallAnimFrames;
    // Drops a twinkle still pending from an earlier call that was cut short.
    twinkleTimerSeconds = 0.0f;
    FaceMiddle();
}

void CallMeteors::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (RunDown(callMeteorSFXTimerSeconds)) SoundManager::Play("black_zirove_call_meteor", 0.8f, false, 8, false, 1.0f, 1);
    // One twinkle per call: the timer is armed together with the meteor_call animation and nothing
    // here arms it again.
    if (RunDown(twinkleTimerSeconds)) {
        engine::SceneObject* under = boss->bodyRenderer ? &boss->bodyRenderer->GetObject() : &boss->GetObject();
        const engine::Vec2 at = Shared().GetAnchorPos("meteor twinkle", 0.0f);
        if (engine::SceneObject* o = engine::Templates::TryInstantiate(BlackZiroveProjectileParts::kMeteorTwinkle, {at.x, at.y, 0.0f}, under)) {
            o->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        }
    }
    // Tests for a running count before lowering it, so the animation starts once and a finished
    // count stays at 0.
    if (playCallAnimTimer > 0 && --playCallAnimTimer == 0) {
        boss->PlayBodyAnim("meteor_call");
        twinkleTimerSeconds = kTwinkleEverySeconds;
        callMeteorSFXTimerSeconds = kCallSoundAfterSeconds;
    }
    // The end count starts the step after the last meteor, so the call ends 100 steps after it.
    const bool ending = endTimerFrames > 0;
    const auto& sequence = Values().callMeteorSequence;
    // 0 means that no meteor is due. The count is set again only while the sequence has more to
    // come.
    if (nextMeteorTimerFrames > 0 && --nextMeteorTimerFrames == 0) {
        if (sequence.empty()) {
            engine::Log::Error("black zirove: " + Values().name + ": no meteors in callMeteorSequence; the call ends with none");
            endTimerFrames = kEndFramesAfterLast;
        } else if (numMeteorsCalled < static_cast<int>(sequence.size())) {
            const BlackZiroveMeteor::MeteorStartData& d = sequence[static_cast<size_t>(numMeteorsCalled)];
            // The pool and the flash are shared by all meteors of the call.
            BlackZiroveMeteor::Create(d, CameraController::Instance(), PlayerRestingY(), effectPool.get(), flash.Get());
            const bool last = numMeteorsCalled + 1 >= static_cast<int>(sequence.size());
            // A gap of 0 calls the next one on the following step.
            if (!last) nextMeteorTimerFrames = std::max(d.framesBeforeNextMeteor, 1);
            ++numMeteorsCalled;
            engine::Log::Info("black zirove: meteor " + std::to_string(numMeteorsCalled) + " of " + std::to_string(sequence.size()) + " called");
            if (last) endTimerFrames = kEndFramesAfterLast;
        }
    }
    if (ending) {
        --endTimerFrames;
        // Counting from 100, the closing animation starts 70 steps after the last meteor and the
        // state is left 30 steps later.
        if (endTimerFrames == kCallEndAnimFrames) boss->PlayBodyAnim("meteor_call_end");
        if (endTimerFrames == 0) ChangeState<MoveToIdle>();
    }
}

void CallMeteors::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    // Runs however the state ends; if the darkening was still under way, FadeFilter shortens the
    // way back to match.
    FadeFilter(filter.Get(), 0.0f, filterOpacity, fadeDurationSeconds);
}
