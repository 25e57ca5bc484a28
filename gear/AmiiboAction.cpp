/*
 * Runs the side activities of a flying companion, each a trip to one target. IsAvailable rolls the
 * chance, checks the cooldown and fills targetsInRange; Start picks an entry, claims it in the
 * stage's shared m_CurrentAmiiboTargets and becomes the companion's m_CurrentAmiiboAction.
 * StepApproach waits until the companion is close and calls ReachTarget, StepAtTarget watches
 * loops and time, and Stop releases the claim and starts the cooldowns. The subclasses supply
 * targets, limits, animations and layering through virtual methods, and MakeAmiiboActions builds a
 * full set for one companion.
 */
#include "gear/AmiiboAction.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

using FamiliarType = Familiar::FamiliarType;

// Cooldowns are measured on this clock; a test can put its own function in place of the engine's.
double AmiiboAction::RealTime() { return s_RealTimeForTests ? s_RealTimeForTests() : engine::Time::RealtimeSinceStartup(); }

bool AmiiboAction::TargetsCharacter(const std::vector<CharacterCatalogue::CHARACTER_ID>& ids, CharacterCatalogue::CHARACTER_ID id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Also false for a companion without a body, which rules out the actions whose IsAllowed asks for
// an animation.
bool AmiiboAction::BodyHas(const char* animation) const
{
    return familiar->m_Anim && familiar->m_Anim->HasAnimation(animation);
}

// The integer range leaves out its upper end, so the draw is 0 to 99 and Chance(25) holds for 0 to
// 24, 25 cases in 100.
bool AmiiboAction::Chance(int percent) const { return engine::Random::Range(0, 100) < percent; }

FamiliarTargets::TargetList AmiiboAction::CollectiblesOfKind(int kind) const
{
    FamiliarTargets::TargetList out;
    for (Collectible* c : familiar->GetCollectiblesInRange()) {
        if (c && static_cast<int>(c->m_Type) == kind) out.push_back(c);
    }
    return out;
}

// Where the companion should be, not where the target stands: the target's own offset, or the spot
// used for following the player, is worked in and z is flattened to 0. A target without a
// transform yields the companion's own position, which counts as already reached.
engine::Vec3 AmiiboAction::GetTargetPosition(const IFamiliarTarget& target) const
{
    engine::SceneObject* t = target.FamiliarGetTransform();
    if (!t) return familiar->GetObject().Position();
    if (familiar->IsFollowingCustomTargetLikePlayer()) {
        const engine::Vec3 p = familiar->GetFollowPlayerPosition(*t, target.FamiliarGetFacing());
        return {p.x, p.y, 0.0f};
    }
    const engine::Vec3 p = t->Position() + target.GetOffsetForFamiliar(static_cast<int>(familiar->m_Type), familiar->GetFacing());
    return {p.x, p.y, 0.0f};
}

// The chance is rolled first, so a call during the cooldown still uses up a random draw. Start
// picks from the list filled here, so it belongs directly after a call that returned true; the
// early returns leave the previous list in place.
bool AmiiboAction::IsAvailable()
{
    if (!AvailableCondition()) return false;
    if (RealTime() < static_cast<double>(nextRealtimeAvailable)) return false;
    return UpdateTargetsInRange(GetRange());
}

// Rebuilds the candidate list from GetTargets, dropping those that refuse, have no transform, are
// claimed already, lie too far away or would put the companion out of view.
bool AmiiboAction::UpdateTargetsInRange(float range)
{
    targetsInRange.clear();
    const StageController* stage = StageController::Instance();
    const engine::Vec3 self = familiar->GetObject().Position();
    for (IFamiliarTarget* target : GetTargets()) {
        if (!target || !target->FamiliarCanTarget(IsAttack())) continue;
        // Claims are shared through the stage, so two companions do not choose the same target.
        if (stage && std::find(stage->m_CurrentAmiiboTargets.begin(), stage->m_CurrentAmiiboTargets.end(), target) !=
                         stage->m_CurrentAmiiboTargets.end())
            continue;
        const engine::SceneObject* t = target->FamiliarGetTransform();
        if (!t) continue;
        const engine::Vec3 d = t->Position() - self;
        // Measured to the target's transform, z included, and strictly below the range: with a
        // range of 300, a target 180 across and 240 up is exactly 300 away and is left out. The
        // screen test below uses the companion's destination instead.
        if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < range)) continue;
        // As the game has always done: the margin named X is the vertical one.
        if (FlyingFamiliar::IsOffscreen(GetTargetPosition(*target), GetOffscreenThresholdX(), GetOffscreenThresholdY())) continue;
        targetsInRange.push_back(target);
    }
    return !targetsInRange.empty();
}

// Does nothing while the companion has a current action or when the last search found no target,
// so a caller that needs to know must look at m_CurrentAmiiboAction afterwards, as AA_Sit does.
void AmiiboAction::Start()
{
    if (familiar->m_CurrentAmiiboAction) return;
    if (targetsInRange.empty()) return;
    familiar->m_CurrentAmiiboAction = this;
    familiar->m_LastAmiiboActionName = Name();
    // The upper end is exclusive, so with three candidates the index is 0, 1 or 2.
    Target = targetsInRange[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targetsInRange.size())))];
    // From here on the other searches skip this target; Stop and DropClaimQuietly take the entry
    // out again.
    if (StageController* stage = StageController::Instance()) stage->m_CurrentAmiiboTargets.push_back(Target);
    m_TargetObject = engine::Handle<engine::SceneObject>(Target->FamiliarGetTransform());
    Target->OnFamiliarStartTarget();
    familiar->m_FollowingPlayer = false;
    // Drawn for every action, but it only matters to those whose StopAfterRandomLeaveTimeSeconds
    // answers true.
    leaveTimeSeconds = engine::Random::Range(GetRandomLeaveTimeMinSeconds(), GetRandomLeaveTimeMaxSeconds());
    OnStart();
    m_Running = true;
    AtTarget = false;
    loopCount = 0;
    elapsedAtTarget = 0.0f;
}

// An empty travel animation leaves the current one playing. Overrides call this first so that
// their travel animation still starts.
void AmiiboAction::OnStart()
{
    const std::string travel = GetTravelAnim();
    if (!travel.empty()) familiar->AmiiboPlayAnim(travel.c_str());
}

// Compares in the plane with the destination from GetTargetPosition, which is virtual, so an
// action that moves the destination also moves the point of arrival.
bool AmiiboAction::IsCloseToTarget() const
{
    if (!Target) return false;
    const engine::Vec3 a = GetTargetPosition(*Target);
    const engine::Vec3 p = familiar->GetObject().Position();
    return std::hypot(a.x - p.x, a.y - p.y) < GetAtTargetThreshold();
}

// Asked on the way and at the target alike. It ends the action when the companion or its
// destination leaves the view, when the subclass has a reason of its own, or when the target no
// longer accepts this kind of visit.
bool AmiiboAction::ShouldStop()
{
    if (!familiar->CurrentActionIsValid()) return true;
    // From here on the target is known to be alive.
    if (FlyingFamiliar::IsOffscreen(familiar->GetObject().Position(), GetOffscreenThresholdX(), GetOffscreenThresholdY())) return true;
    if (FlyingFamiliar::IsOffscreen(GetTargetPosition(*Target), GetOffscreenThresholdX(), GetOffscreenThresholdY())) return true;
    if (ShouldStopAdditionalCondition()) return true;
    return !Target->FamiliarCanTarget(IsAttack());
}

// AtTarget is set before OnReachTarget and the animation, so overrides that answer by it, such as
// FollowTarget, already give their arrived answer there.
void AmiiboAction::ReachTarget()
{
    AtTarget = true;
    OnReachTarget();
    if (Target) Target->OnFamiliarReachTarget();
    loopCount = 0;
    elapsedAtTarget = 0.0f;
    const char* anim = GetAnimNameAtTarget();
    if (Animated* body = familiar->m_Anim) {
        AmiiboAction* self = this;
        FlyingFamiliar* owner = familiar;
        // The delegate is not removed when the action ends, and other actions share names such as
        // "attack" and "idle". The test therefore counts a loop only while this action is the
        // current one and has arrived. The captured pointers are raw, so the action and its
        // companion must live as long as the delegate can fire.
        body->SetEndOfAnimDelegate(anim, [self, owner] {
            if (owner->m_CurrentAmiiboAction == self && self->AtTarget) ++self->loopCount;
        });
    }
    familiar->AmiiboPlayAnim(anim);
}

// The flight phase: the reasons to stop are tested before arrival, so a target that became invalid
// is never reached.
void AmiiboAction::StepApproach()
{
    if (!m_Running || AtTarget) return;
    if (ShouldStop()) {
        Stop();
        return;
    }
    if (IsCloseToTarget()) ReachTarget();
}

void AmiiboAction::StepAtTarget()
{
    if (!m_Running || !AtTarget) return;
    // The limits are independent and each can be switched off. With a maximum of 6 loops the
    // action goes on while loopCount is 0 to 5 and stops at the first step that finds 6. An action
    // with neither limit goes on until ShouldStop answers true.
    const bool keep = !ShouldStop() && (!StopAfterMaxAnimLoops() || loopCount < GetMaxAnimLoops()) &&
                      (!StopAfterRandomLeaveTimeSeconds() || elapsedAtTarget < leaveTimeSeconds);
    if (!keep) {
        Stop();
        return;
    }
    // Added after the test, so the first step at the target compares a time of zero.
    elapsedAtTarget += static_cast<float>(engine::Time::FixedDeltaTime());
}

// Ends the visit and returns the companion to following the player with its idle animation and
// normal layering. A second call finds no current action and changes nothing, so the cooldowns are
// not started again.
void AmiiboAction::Stop()
{
    if (!familiar->m_CurrentAmiiboAction) return;
    StageController* stage = StageController::Instance();
    if (Target) {
        // Only a living target is told. The claim below is removed by comparing pointer values,
        // without touching the target, so it also goes when the target has been destroyed.
        if (TargetAlive()) Target->OnFamiliarStopTarget();
        if (stage) {
            auto& claimed = stage->m_CurrentAmiiboTargets;
            claimed.erase(std::remove(claimed.begin(), claimed.end(), Target), claimed.end());
        }
    }
    Target = nullptr;
    m_Running = false;
    AtTarget = false;
    familiar->m_FollowingPlayer = true;
    // This pause belongs to the companion as a whole; nextRealtimeAvailable further down holds
    // back this one action.
    familiar->m_AmiiboActionCooldownTimer = FlyingFamiliar::kAmiiboActionCooldown;
    familiar->AmiiboPlayAnim("idle");
    familiar->ResetLayering();
    familiar->m_IsSittingInShop = false;
    familiar->m_ParticleEmitter.reset();
    if (stage) {
        auto& claimed = stage->m_CurrentAmiiboTargets;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), nullptr), claimed.end());
    }
    familiar->m_CurrentAmiiboAction = nullptr;
    // Counted from the end of the visit, not its start: stopped at 100 seconds with a cooldown of
    // 12, the action is refused until the clock reads 112.
    nextRealtimeAvailable = static_cast<float>(RealTime() + GetCooldown());
}

namespace {

// Attack animations played per visit: three for the two types named here, one for the rest.
int AttackLoopsFor(FamiliarType type)
{
    switch (type) {
    case FamiliarType::Amiibo_Kelbrin:
    case FamiliarType::Amiibo_Zaphet: return 3;
    default: return 1;
    }
}

// An empty keep function accepts every enemy; otherwise only those it answers true for become
// targets.
FamiliarTargets::TargetList EnemyTargets(bool isAttack, const std::function<bool(const Enemy&)>& keep)
{
    FamiliarTargets::TargetList out;
    for (Enemy* e : FlyingFamiliar::GetEnemiesInRange(nullptr, isAttack)) {
        if (e && (!keep || keep(*e))) out.push_back(e);
    }
    return out;
}

// Flies to a gem and plays the pickup animation behind it. FollowTarget and LookAtTarget turn
// false on arrival, a pattern many of the actions below repeat.
class AA_PickUpGem : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_PickUpGem"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(25); }
    FamiliarTargets::TargetList GetTargets() override { return CollectiblesOfKind(static_cast<int>(Collectible::TYPE::GEM)); }
    const char* GetAnimNameAtTarget() const override { return "pickup gem"; }
    bool IsAllowed() const override { return BodyHas("pickup gem"); }
    bool FollowTarget() const override { return !AtTarget; }
    bool LookAtTarget() const override { return !AtTarget; }
    void OnReachTarget() override { familiar->SetLayeringBehind(*Target, 0); }
};

// Visits a dirt pile and leaves after six rounds of the digging animation.
class AA_DigDirtPile : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_DigDirtPile"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(60); }
    FamiliarTargets::TargetList GetTargets() override { return FlyingFamiliar::GetDirtPilesInStage(); }
    const char* GetAnimNameAtTarget() const override { return "dig"; }
    int GetMaxAnimLoops() const override { return 6; }
    bool IsAllowed() const override { return BodyHas("dig"); }
    bool FollowTarget() const override { return !AtTarget; }
    bool LookAtTarget() const override { return !AtTarget; }
    void OnReachTarget() override { familiar->SetLayeringBehind(*Target, 2); }
};

// Attacks an enemy from up to 16 units away without snapping to it. IsAttack is passed to
// FamiliarCanTarget both in the search and in ShouldStop, so a target that stops accepting attacks
// ends the visit.
class AA_AttackEnemy : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_AttackEnemy"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(25); }
    FamiliarTargets::TargetList GetTargets() override
    {
        const auto& follow = familiar->m_CharactersToFollow;
        // Leaves out enemies whose character is on the follow list, so the companion does not
        // attack those it would accompany. An enemy without a character ID is kept, whatever that
        // list holds.
        return EnemyTargets(true, [&follow](const Enemy& e) { return !(e.m_HasCharacterID && TargetsCharacter(follow, e.m_CharacterID)); });
    }
    const char* GetAnimNameAtTarget() const override { return "attack"; }
    int GetMaxAnimLoops() const override { return AttackLoopsFor(familiar->m_Type); }
    bool IsAllowed() const override { return BodyHas("attack"); }
    bool IsAttack() const override { return true; }
    float GetAtTargetThreshold() const override { return 16.0f; }
    bool FollowTarget() const override { return !AtTarget; }
    bool SnapToTarget() const override { return false; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, false); }
};

// Sits on a seat for a random 5 to 30 seconds instead of a number of loops, and gets up sooner
// when the player moves too far away.
class AA_Sit : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    static constexpr const char* kShopLevel = "lvl_shop";
    const char* Name() const override { return "AA_Sit"; }
    float GetRange() const override { return 64.0f; }
    bool AvailableCondition() override { return Chance(75); }
    FamiliarTargets::TargetList GetTargets() override { return FlyingFamiliar::GetAmiiboSeatsInStage(); }
    const char* GetAnimNameAtTarget() const override { return "sit"; }
    bool StopAfterMaxAnimLoops() const override { return false; }
    bool IsAllowed() const override { return BodyHas("sit"); }
    bool FollowTarget() const override { return !AtTarget; }
    bool LookAtTarget() const override { return !AtTarget; }
    bool MatchTargetFacing() const override { return AtTarget; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, true); }
    bool StopAfterRandomLeaveTimeSeconds() const override { return true; }
    float GetRandomLeaveTimeMinSeconds() const override { return 5.0f; }
    float GetRandomLeaveTimeMaxSeconds() const override { return 30.0f; }
    float GetCooldown() const override { return m_Cooldown; }
    // The distance runs from the player to the companion, not to the seat. Without a player this
    // reason never applies.
    bool ShouldStopAdditionalCondition() override
    {
        if (!familiar->m_Player) return false;
        const engine::Vec3 h = familiar->m_Player->GetObject().Position();
        const engine::Vec3 p = familiar->GetObject().Position();
        return std::hypot(h.x - p.x, h.y - p.y) > randomLeaveDist;
    }
    // The base may decline to start, so the values for this sitting are set only when this action
    // is the current one.
    void Start() override
    {
        AmiiboAction::Start();
        if (familiar->m_CurrentAmiiboAction != this) return;
        const StageController* stage = StageController::Instance();
        const Level* level = stage ? stage->m_CurrentLevel : nullptr;
        const bool inShop = level && level->m_LevelName == kShopLevel;
        familiar->m_IsSittingInShop = inShop;
        // The allowed distance is fixed at 80 in the shop and drawn between 120 and 200 elsewhere,
        // once per sitting, so it does not change while the companion sits.
        randomLeaveDist = inShop ? 80.0f : engine::Random::Range(120.0f, 200.0f);
        // A whole number from 10 to 24, drawn now and read by Stop through GetCooldown when the
        // sitting ends.
        m_Cooldown = static_cast<float>(engine::Random::Range(10, 25));
    }
    float randomLeaveDist = 160.0f;

private:
    float m_Cooldown = 10.0f;
};

// Goes to a potion, with hearts and a happy bump on the way. It plays the gem pickup animation,
// but IsAllowed looks at the companion's type alone, not at whether its body has that animation.
class AA_Kelbrin_PickupPotion : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_Kelbrin_PickupPotion"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(75); }
    FamiliarTargets::TargetList GetTargets() override { return CollectiblesOfKind(static_cast<int>(Collectible::TYPE::POTION)); }
    const char* GetAnimNameAtTarget() const override { return "pickup gem"; }
    bool IsAllowed() const override { return familiar->m_Type == FamiliarType::Amiibo_Kelbrin; }
    const char* GetTravelAnim() const override { return "excited"; }
    void OnStart() override
    {
        AmiiboAction::OnStart();
        familiar->HeartParticles();
        familiar->DoHappyBump(25, 8.0f);
    }
    float GetAtTargetThreshold() const override { return 6.0f; }
    bool FollowTarget() const override { return !AtTarget; }
    bool LookAtTarget() const override { return !AtTarget; }
    void OnReachTarget() override { familiar->SetLayeringBehind(*Target, 0); }
};

// Rides on an enemy that offers a ride transform, for up to 20 loops, and gets off early when a
// wall comes close above.
class AA_Ostrum_RideCloddle : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    static constexpr int kMaxCandidates = 5;
    const char* Name() const override { return "AA_Ostrum_RideCloddle"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(75); }
    FamiliarTargets::TargetList GetTargets() override
    {
        FamiliarTargets::TargetList out;
        for (Enemy* e : FlyingFamiliar::GetEnemiesInRange(nullptr, false)) {
            // The wall test comes before the enemy is accepted, so the limit of five counts usable
            // mounts, not enemies examined.
            if (!e || !e->FamiliarGetRideTransform() || IsWallAboveCloddle(*e)) continue;
            out.push_back(e);
            if (static_cast<int>(out.size()) >= kMaxCandidates) break;
        }
        return out;
    }
    const char* GetAnimNameAtTarget() const override { return "ride"; }
    int GetMaxAnimLoops() const override { return 20; }
    bool IsAllowed() const override { return familiar->m_Type == FamiliarType::Amiibo_Ostrum; }
    // Moves the destination to the ride point, which the arrival and screen tests then use. The
    // range test in UpdateTargetsInRange still measures to the enemy's own transform.
    engine::Vec3 GetTargetPosition(const IFamiliarTarget& target) const override
    {
        if (const engine::SceneObject* ride = target.FamiliarGetRideTransform()) {
            const engine::Vec3 p = ride->Position();
            return {p.x, p.y, 0.0f};
        }
        return AmiiboAction::GetTargetPosition(target);
    }
    bool LookAtTarget() const override { return !AtTarget; }
    bool MatchTargetFacing() const override { return AtTarget; }
    void OnReachTarget() override
    {
        familiar->SetLayeringInFront(*Target, true);
        familiar->SetWingsBehind(*Target);
    }
    bool ShouldStopAdditionalCondition() override
    {
        const StageController* stage = StageController::Instance();
        // The physics query runs only while riding and on every fourth tick of the stage timer: at
        // 8 and 12, not at 9 to 11. The short-circuit order keeps it from running otherwise.
        return AtTarget && Target && stage && stage->Timer() % 4 == 0 && IsWallAboveCloddle(*Target);
    }
    // A wall just above the ride point: the companion would be squashed.
    bool IsWallAboveCloddle(const IFamiliarTarget& target)
    {
        const engine::SceneObject* ride = target.FamiliarGetRideTransform();
        if (!ride) return false;
        results.fill(nullptr);
        // A circle of radius 2 centred 4 units up covers heights 2 to 6 above the ride point, so
        // the ground beneath the mount is not hit.
        const engine::Vec2 at = ride->Position2D() + engine::Vec2{0.0f, 4.0f};
        const int n = engine::Physics::Get().OverlapCircle(at, 2.0f, engine::QueryFilter{familiar->m_OstrumGroundLayer, true}, results);
        bool wall = false;
        for (int i = 0; i < n; ++i) {
            // Triggers do not block the companion, so only solid colliders count as a wall.
            if (results[static_cast<size_t>(i)] && !results[static_cast<size_t>(i)]->IsTrigger()) wall = true;
        }
        // Cleared again so that no collider pointers stay in the member between queries.
        results.fill(nullptr);
        return wall;
    }
    // Reused by each query in place of a fresh buffer; its size limits a query to two colliders.
    std::array<engine::Collider*, 2> results{};
};

// Trails a money bag the way it trails the player, with no loop limit, so the visit lasts until a
// stop condition ends it.
class AA_Ostrum_FollowMoneyBag : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_Ostrum_FollowMoneyBag"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(75); }
    FamiliarTargets::TargetList GetTargets() override { return FlyingFamiliar::GetMoneyBagsInStage(); }
    const char* GetAnimNameAtTarget() const override { return "idle"; }
    bool StopAfterMaxAnimLoops() const override { return false; }
    bool IsAllowed() const override { return familiar->m_Type == FamiliarType::Amiibo_Ostrum; }
    bool FollowTargetLikePlayer() const override { return true; }
    void OnStart() override
    {
        AmiiboAction::OnStart();
        familiar->HeartParticles();
    }
    float GetAtTargetThreshold() const override { return 16.0f; }
    // Handed to IsOffscreen as its second margin, the horizontal one according to the note in
    // UpdateTargetsInRange.
    float GetOffscreenThresholdY() const override { return 64.0f; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, false); }
};

// Asks the registered hook for the level's characters and keeps the listed ones. Without a stage,
// a level or a hook the list is empty, which makes the actions relying on it unavailable rather
// than an error.
FamiliarTargets::TargetList CharactersIn(const std::vector<CharacterCatalogue::CHARACTER_ID>& ids)
{
    FamiliarTargets::TargetList out;
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return out;
    const FamiliarLinks::CharacterHooks& hooks = FamiliarLinks::Characters();
    if (!hooks.levelCharacters) return out;
    for (const auto& [target, id] : hooks.levelCharacters()) {
        if (target && AmiiboAction::TargetsCharacter(ids, id)) out.push_back(target);
    }
    return out;
}

// The counterpart of AA_AttackEnemy for level characters on the attack list. An empty list rules
// the action out before any search is made.
class AA_AttackCharacter : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_AttackCharacter"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(25); }
    FamiliarTargets::TargetList GetTargets() override { return CharactersIn(familiar->m_CharactersToAttack); }
    const char* GetAnimNameAtTarget() const override { return "attack"; }
    int GetMaxAnimLoops() const override { return AttackLoopsFor(familiar->m_Type); }
    bool IsAllowed() const override { return !familiar->m_CharactersToAttack.empty() && BodyHas("attack"); }
    bool IsAttack() const override { return true; }
    float GetAtTargetThreshold() const override { return 20.0f; }
    bool FollowTarget() const override { return !AtTarget; }
    bool SnapToTarget() const override { return false; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, false); }
};

// Accompanies a listed character without a loop limit, following it as it would the player.
class AA_FollowCharacter : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_FollowCharacter"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(25); }
    FamiliarTargets::TargetList GetTargets() override
    {
        const auto& ids = familiar->m_CharactersToFollow;
        FamiliarTargets::TargetList out = CharactersIn(ids);
        // A listed character can also appear as an enemy, so both sources are joined. This picks
        // the very enemies that AA_AttackEnemy leaves out by their ID.
        for (IFamiliarTarget* e : EnemyTargets(false, [&ids](const Enemy& e) { return e.m_HasCharacterID && TargetsCharacter(ids, e.m_CharacterID); }))
            out.push_back(e);
        return out;
    }
    const char* GetAnimNameAtTarget() const override { return "idle"; }
    bool StopAfterMaxAnimLoops() const override { return false; }
    bool IsAllowed() const override { return !familiar->m_CharactersToFollow.empty(); }
    bool FollowTargetLikePlayer() const override { return true; }
    void OnStart() override
    {
        AmiiboAction::OnStart();
        familiar->HeartParticles();
    }
    float GetAtTargetThreshold() const override { return 16.0f; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, false); }
};

// Stops up to 32 units short of a skull, does not snap to it, and plays the igniting animation for
// ten loops.
class AA_Zaphet_IgniteSkull : public AmiiboAction {
public:
    using AmiiboAction::AmiiboAction;
    const char* Name() const override { return "AA_Zaphet_IgniteSkull"; }
    float GetRange() const override { return 300.0f; }
    bool AvailableCondition() override { return Chance(75); }
    FamiliarTargets::TargetList GetTargets() override { return FlyingFamiliar::GetSkullsInStage(); }
    const char* GetAnimNameAtTarget() const override { return "ignite skull"; }
    int GetMaxAnimLoops() const override { return 10; }
    bool IsAllowed() const override { return familiar->m_Type == FamiliarType::Amiibo_Zaphet; }
    float GetAtTargetThreshold() const override { return 32.0f; }
    bool FollowTarget() const override { return !AtTarget; }
    bool LookAtTarget() const override { return !AtTarget; }
    bool SnapToTarget() const override { return false; }
    void OnReachTarget() override { familiar->SetLayeringInFront(*Target, false); }
};

} // namespace

// Builds all ten actions whatever the companion's type; IsAllowed on each one tells whether it
// suits this companion. They work on the owner directly, so it must outlive them.
std::vector<std::unique_ptr<AmiiboAction>> MakeAmiiboActions(FlyingFamiliar& owner)
{
    std::vector<std::unique_ptr<AmiiboAction>> out;
    out.push_back(std::make_unique<AA_PickUpGem>(owner));
    out.push_back(std::make_unique<AA_DigDirtPile>(owner));
    out.push_back(std::make_unique<AA_AttackEnemy>(owner));
    out.push_back(std::make_unique<AA_Sit>(owner));
    out.push_back(std::make_unique<AA_Kelbrin_PickupPotion>(owner));
    out.push_back(std::make_unique<AA_Ostrum_RideCloddle>(owner));
    out.push_back(std::make_unique<AA_Ostrum_FollowMoneyBag>(owner));
    out.push_back(std::make_unique<AA_AttackCharacter>(owner));
    out.push_back(std::make_unique<AA_FollowCharacter>(owner));
    out.push_back(std::make_unique<AA_Zaphet_IgniteSkull>(owner));
    return out;
}

// Gives up the claim without the effects of Stop: the target gets no callback, no animation or
// layering changes, and no cooldown starts. Target is only compared as a pointer, so it may
// already be destroyed.
void AmiiboAction::DropClaimQuietly()
{
    if (StageController* stage = StageController::Instance()) {
        auto& claimed = stage->m_CurrentAmiiboTargets;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), Target), claimed.end());
    }
    Target = nullptr;
    m_TargetObject.Reset();
    m_Running = false;
    AtTarget = false;
    // Another action may have become current in the meantime, and its entry must stay.
    if (familiar->m_CurrentAmiiboAction == this) familiar->m_CurrentAmiiboAction = nullptr;
}
