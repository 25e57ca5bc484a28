/*
 * Runs the mole thief as a state machine that moves it through a chain of levels, from the start
 * level to a decision room or boss connection. In a run it first sucks gems out of the hero's
 * gold; in its quest appearance it is only startled. After that it loops: look for a spot,
 * telegraph, jump out, wait, jump, fall and dig away, until it is beaten or taunts at the end of
 * the chain. The states share the MoleThief object, above all CurrentSpot,
 * nextSpotShouldBeFarFromPrevious and isDefeated, which one state writes and a later one reads.
 * Create builds the thief and Setup its states; from then on OnPhysicsUpdate drives the current
 * state once per step.
 */
#include "bosses/molethief/MoleThief.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/molethief/FloatingBankedGemsTally.hpp"
#include "bosses/molethief/MoleThiefRules.hpp"
#include "bosses/molethief/MoleThiefStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextComponent.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "items/Modifiers.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GoldText.hpp"
#include "ui/popups/ArmourPickerScreen.hpp"

namespace Enemies::Mole_Thief {

namespace {

float StepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// A generator of its own for dust, sparkles, debris and pitch. Drawing from it does not advance
// engine::Random, which picks the gem amounts, directions and burrow depth.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}

float CosmeticRange(float range) { return static_cast<float>((Cosmetic().NextDouble() * 2.0 - 1.0) * range); }

Quests::Quest* MoleQuest() { return Quests::QuestCatalogue::Find(Quests::QuestId::MOLE_THIEF); }

Player* Hero() { return StageController::CurrentHero(); }

// Without a hero this gives the origin, which looks like a real place, so a caller that must tell
// the two apart has to test Hero() first, as FaceHero does.
engine::Vec3 HeroPosition()
{
    Player* hero = Hero();
    return hero ? hero->GetObject().Position() : engine::Vec3{};
}

CameraController* Camera() { return CameraController::Instance(); }

bool Holds(const std::vector<Level*>& levels, const Level* level)
{
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Takes the first level in stage order whose name contains "start", in lower case. Null entries
// are skipped. Create and LookForSpot::OnInitialise both use it, so the thief's birthplace and the
// head of its chain are the same level.
Level* FirstStartLevel(const StageController& stage)
{
    for (Level* level : stage.levels) {
        if (level && level->m_LevelName.find("start") != std::string::npos) return level;
    }
    return nullptr;
}


} // namespace

// Hands out the stored optional itself, so a caller can set it or clear it. Create reads it
// without clearing it, so a forced appearance holds for later thieves too until it is reset.
std::optional<MoleThief::Appearance>& MoleThief::ForcedAppearance()
{
    static std::optional<Appearance> forced;
    return forced;
}

// The one test for the end of the chain. It stops the chain walk and decides where the thief waits
// in WaitInEndLevel, where it may taunt, and where digging away removes it for good.
bool MoleThief::IsEndOfChainLevel(const Level& level)
{
    return level.m_SpecialType == ::SpecialRoomType::DECISION_ROOM || level.m_SpecialType == ::SpecialRoomType::BOSS_CONNECTION;
}

// Returns nullptr, with a logged error, when the start level, the template or its MoleThief
// component is missing. The stage flag is set before these checks, so it stays set in those cases
// as well.
MoleThief* MoleThief::Create(StageController& stage)
{
    stage.SetIsMoleThiefStage(true);
    Level* start = FirstStartLevel(stage);
    if (!start) {
        engine::Log::Error("mole thief: the stage has no level named \"...start...\"; no thief comes and nothing is taken");
        return nullptr;
    }
    std::string name(kTemplate);
    // The catalogue may map the enemy key to another template name; without an entry the key
    // itself serves as the name.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasEnemy(kTemplate)) {
        name = catalogue->GetEnemy(kTemplate);
    }
    if (!engine::Templates::Has(name)) {
        engine::Log::Error("mole thief: the enemy asset \"" + name + "\" is missing; no thief comes and nothing is taken");
        return nullptr;
    }
    engine::SceneObject& object = engine::Templates::Instantiate(name, start->GetObject().Position(), nullptr);
    MoleThief* thief = object.GetComponent<MoleThief>();
    if (!thief || !thief->enemy) {
        engine::Log::Error("mole thief: \"" + name + "\" has no MoleThief; no thief comes and nothing is taken");
        engine::Destroy(&object);
        return nullptr;
    }
    Appearance appearance = Appearance::RUN;
    if (ForcedAppearance()) {
        appearance = *ForcedAppearance();
    } else {
        // A missing quest counts like a completed one and gives the ordinary run appearance, in
        // which the thief steals.
        const Quests::Quest* quest = MoleQuest();
        appearance = quest && !quest->IsComplete() ? Appearance::QUEST : Appearance::RUN;
    }
    thief->Setup(appearance);
    thief->enemy->Init(start, false);
    engine::Log::Info(std::string("mole thief: created (") + (appearance == Appearance::QUEST ? "quest" : "run") + ")");
    return thief;
}

// Makes one state and ties it to this thief. SetMole has to come before OnInitialise, because
// LookForSpot::OnInitialise already writes the chain's level indices into the mole.
template <class T>
std::shared_ptr<T> MoleThief::CreateState()
{
    auto state = std::make_shared<T>();
    state->SetMole(this);
    state->OnInitialise();
    return state;
}

// Fixes the appearance and the amount to steal, then builds the states and the machine. Until it
// has run, OnPhysicsUpdate returns early because stateMachine is null.
void MoleThief::Setup(Appearance appearance)
{
    SetHittable(false);
    isAppearingForQuest = appearance == Appearance::QUEST;
    // Worked out once from the gold held at this moment. IntroSuck, Defeat and the log lines all
    // use this figure, so gold picked up later does not change it. In the quest appearance it is
    // 0.
    totalGemValueStolenInRun =
        isAppearingForQuest ? 0 : Rules::StolenInRun(StageController::GoldInRun, Modifiers::GetMoleThiefPercentageGemsStolen());
    if (suckEffect) suckEffect->SetActive(false);
    StateMachine::StateMap states;
    // The key is taken from the state's own type, so a state is filed under the same GetKey value
    // that ChangeTo passes. A new state needs a line here before anything can change to it.
    auto add = [&](auto state) {
        using T = typename decltype(state)::element_type;
        states.emplace_back(MoleThiefState::GetKey<T>(), state);
    };
    add(CreateState<WaitForIntro>());
    add(CreateState<IntroSuck>());
    add(CreateState<IntroStartle>());
    auto look = CreateState<LookForSpot>();
    m_LookForSpot = look.get();   // the starting state reads the chain before the machine exists
    add(look);
    add(CreateState<Telegraph>());
    add(CreateState<JumpOut>());
    add(CreateState<FallToSpot>());
    add(CreateState<WaitAtSpot>());
    add(CreateState<WaitInEndLevel>());
    add(CreateState<JumpToDisappear>());
    add(CreateState<FallToDisappear>());
    add(CreateState<Disappear>());
    add(CreateState<Hurt>());
    add(CreateState<Taunt>());
    add(CreateState<Defeat>());
    // stateMachine is still null while the machine is being constructed, so a ChangeTo made during
    // that time does nothing.
    stateMachine = std::make_unique<StateMachine>(states, MoleThiefState::GetKey<WaitForIntro>());
}

// Returns a reference, so an empty static vector stands in while there is no LookForSpot state.
// Callers test for empty before they use front().
const std::vector<Level*>& MoleThief::ChainLevels() const
{
    static const std::vector<Level*> none;
    return m_LookForSpot ? m_LookForSpot->Levels : none;
}

// Finds the current state among the machine's states by address and returns its name. The result
// is empty without a machine or when no state matches.
std::string MoleThief::CurrentStateKey() const
{
    if (!stateMachine) return {};
    for (const auto* s : stateMachine->GetStates()) {
        if (s == stateMachine->GetCurrentState()) return s->ToString();
    }
    return {};
}

Level* MoleThief::CurrentLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

// One step of the thief. A pause, a missing machine or Remove stops all of it, so a running tint
// countdown stands still during a pause too.
void MoleThief::OnPhysicsUpdate()
{
    if (pauseRequests.IsRequested() || !stateMachine || m_Removed) return;
    // Only a tint with a positive duration is undone here. A duration of 0 leaves the timer at 0,
    // and the tint then stays until some state calls ResetTint.
    if (resetTintTimerSeconds > 0.0f) {
        resetTintTimerSeconds -= StepLength();
        if (resetTintTimerSeconds <= 0.0f) {
            resetTintTimerSeconds = 0.0f;
            ResetTint();
        }
    }
    stateMachine->OnFixedUpdate();
    // Comes after the state's step, so a bar that the state has just switched on or off is shown
    // or hidden in the same step.
    UpdateHealthBarVisibility();
}

// Shows the bar only while the hero's current level is one of the chain's, and touches the canvas
// only when that answer changes. Without the early return the bar would be filled or flashed away
// again on every step.
void MoleThief::UpdateHealthBarVisibility()
{
    const Level* current = CurrentLevel();
    const bool visible = isHealthBarActive && current &&
                         std::find(IndicesOfLevelsWithMoleThief.begin(), IndicesOfLevelsWithMoleThief.end(), current->m_LevelIndex) !=
                             IndicesOfLevelsWithMoleThief.end();
    if (visible == isHealthBarVisible) return;
    isHealthBarVisible = visible;
    UICanvas* canvas = UICanvas::UI();
    if (!canvas || !enemy) return;
    if (visible) {
        canvas->ShowBossHealthBar();
        // The larger of the two health figures is used, so the slots also cover health above the
        // starting value.
        canvas->UpdateBossHealthTotalSlots(Rules::HalfRoundedToEven(std::max(enemy->StartingHealth, enemy->m_Health)), 0,
                                           Rules::HalfRoundedToEven(enemy->HealthWithoutZirovemare));
        canvas->UpdateBossHealthBar(static_cast<int>(enemy->m_Health));
    } else {
        canvas->FlashAndHideBossHealthBar();
    }
}

// Undoes what the thief leaves outside itself: the red gold counter of a suck cut short, the boss
// bar and the static info bubble flag. The bar is hidden at once here, without the flash that
// UpdateHealthBarVisibility uses.
void MoleThief::OnDisable()
{
    UICanvas::ResetGoldCounter();
    isHealthBarActive = false;
    if (isHealthBarVisible) {
        isHealthBarVisible = false;
        if (UICanvas* canvas = UICanvas::UI()) canvas->HideBossHealthBar();
    }
    CurrentSpot.reset();
    IsPreventingInfoBubble = false;
}

// Passes the hit on to the current state, which decides whether it counts. After the defeat each
// hit is cancelled first, so Defeat cannot be entered a second time by another hit while the thief
// leaves.
void MoleThief::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data) return;
    if (isDefeated) {
        // Beaten: its gems are already coming back.
        data->CancelHit();
        return;
    }
    auto* state = stateMachine ? dynamic_cast<MoleThiefState*>(stateMachine->GetCurrentState()) : nullptr;
    if (state) state->OnTakeHit(data);
}

void MoleThief::Pause()
{
    pauseRequests.Request();
    // Pauses are counted and only the first one stores the velocity. At speed 100 the first call
    // stores 100 and sets 0; if a second call stored again it would keep 0, and the thief would
    // stand still after Unpause.
    if (pauseRequests.Value() != 1) return;
    if (enemy && enemy->m_Body) {
        pausedVelocityStore = enemy->m_Body->Velocity();
        enemy->m_Body->SetVelocity({});
    }
    if (shake) shake->Pause();
    if (throb) throb->Pause();
}

void MoleThief::Unpause()
{
    // A call without an open request is ignored, so the count cannot go below zero here. Movement,
    // shake and throb come back only when the last request is gone.
    if (!pauseRequests.IsRequested()) return;
    pauseRequests.Unrequest();
    if (pauseRequests.IsRequested()) return;
    if (enemy && enemy->m_Body) enemy->m_Body->SetVelocity(pausedVelocityStore);
    if (shake) shake->Unpause();
    if (throb) throb->Unpause();
}

// Adds gems to the hero's gold, or takes them when the amount is negative, as the suck does. With
// Stage other than 0 the run's gold changes; with Stage 0 the total does and is written to the
// save values. The floating gold text appears only for a gain.
void MoleThief::GivePlayerGems(int amount)
{
    if (amount == 0) return;
    if (StageController::Stage != 0) {
        StageController::UpdateGoldInRun(amount);
    } else {
        StageController::totalGold += amount;
        SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    }
    if (amount > 0) GoldText::SpawnGoldText(amount);
    if (UICanvas* canvas = UICanvas::UI()) {
        if (StageController::Stage != 0) canvas->UpdateGoldCounter(false);
        else canvas->UpdateTotalGoldCounter();
    }
}

void MoleThief::DropSmallGems(int forcedValue)
{
    // A forced value of 1 or more is dropped as it is; 0 asks for a random amount scaled by the
    // tier. A modifier of 1.5 and a draw of 7 give 10.5, which lround takes to 11.
    const int value = forcedValue >= 1 ? forcedValue
                                       : static_cast<int>(std::lround(Modifiers::GetSimpleGemModFromTier() *
                                                                      static_cast<float>(engine::Random::Range(1, 30))));
    const engine::Vec3 p = Position();
    Collectible::SpawnGems(false, value, {p.x, p.y + 20.0f, p.z}, HorDirection::NONE, 180.0f, 280.0f, 5, 0, false, 70.0f, -1,
                           false, false);
}

void MoleThief::DustPuff(engine::Vec3 p, float rangeX, float rangeY)
{
    ObjectPool::CreateIfPooled("dust puff", 0, {p.x + CosmeticRange(rangeX), p.y + CosmeticRange(rangeY), p.z});
}

void MoleThief::Sparkle(engine::Vec3 p, float rangeX, float rangeY)
{
    bool pooled = false;
    const int variant = Cosmetic().Next(0, 4);
    ObjectPool::CreateIfPooledOrFirst("pixie_sparkle", variant, {p.x + CosmeticRange(rangeX), p.y + CosmeticRange(rangeY), p.z},
                                      nullptr, pooled);
}

// Colours the sprite and restarts the countdown that OnPhysicsUpdate runs. The last call wins: a
// duration of 0 or less also cancels an earlier countdown, so the new tint is not cut off by the
// old timer.
void MoleThief::SetTint(engine::Color colour, float intensity, float durationSeconds)
{
    if (enemy && enemy->m_SpriteRenderer) {
        if (const engine::MaterialPtr& m = enemy->m_SpriteRenderer->GetMaterial()) {
            m->SetColor("_Color", colour);
            m->SetFloat("_Intensity", intensity);
        }
    }
    resetTintTimerSeconds = std::max(durationSeconds, 0.0f);
}

// Switches the familiars' targeting and the body collider together. MoleThiefState::OnStateExit
// switches both off, so a state in which the thief can be hit has to switch them on itself.
void MoleThief::SetHittable(bool hittable)
{
    if (enemy) enemy->m_IsAttackableByFamiliars = hittable;
    if (bodyCollider) bodyCollider->SetActive(hittable);
}

void MoleThief::SpawnPuff()
{
    const engine::Vec3 c = Centre();
    if (engine::Templates::Has(kPuffTemplate)) engine::Templates::Instantiate(std::string(kPuffTemplate), c, nullptr);
    else PuffSFX();
}

// Throws one gem out of the thief. The last gem rises straight up at 170 without gravity; the
// others leave to a random side and fall. With side -1 and draws of 40 and 120 the gem starts 4 to
// the left with velocity (-40, 120).
void MoleThief::SpitGem(int value)
{
    const engine::Vec3 c = Centre();
    engine::Vec3 at{c.x, c.y + 16.0f, c.z};
    engine::Vec2 velocity{0.0f, 170.0f};
    bool gravity = false;
    if (value != Rules::kLastGemValue) {
        const float side = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
        at.x += 4.0f * side;
        velocity = {side * static_cast<float>(engine::Random::Range(10, 80)), static_cast<float>(engine::Random::Range(100, 160))};
        gravity = true;
    }
    engine::SceneObject* object = ObjectPool::CreateIfPooled(AutoGem::kPool, 0, at);
    AutoGem* gem = object ? object->GetComponent<AutoGem>() : nullptr;
    if (!gem) {
        // Static, so the missing pool is logged once per program run and not for each gem.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Log::Error("mole thief: no pooled \"auto gem\"; the gems it spits are credited at once");
        }
        if (object) engine::Destroy(object);
        // Without a gem object there is nothing to pick up, so a run's gem is credited directly.
        // In the quest appearance nothing is credited, because Defeat pays the banked total
        // separately.
        if (!isAppearingForQuest) GivePlayerGems(value);
        return;
    }
    gem->Init(value, velocity, gravity, 5, !isAppearingForQuest, false);
}

void MoleThief::FaceRight(bool right)
{
    m_FacingRight = right;
    if (enemy) enemy->Flip(right);
}

void MoleThief::FaceHero()
{
    // Without a hero the facing is kept, since HeroPosition would give the origin. At equal x the
    // thief faces left.
    if (Hero()) FaceRight(HeroPosition().x > Position().x);
}

// Sets the flag that makes OnPhysicsUpdate return, so no state gets another step even if the
// object outlives this call.
void MoleThief::Remove()
{
    m_Removed = true;
    if (enemy) enemy->RemoveSafely();
}

engine::Vec3 MoleThief::Position() const { return GetObject().Position(); }
void MoleThief::SetPosition(engine::Vec3 p) { GetObject().SetPosition(p); }
engine::Vec3 MoleThief::Centre() const { return enemy ? enemy->Centre() : Position(); }

void MoleThief::PlayAnimation(std::string_view clip)
{
    // A clip the animation lacks is skipped and the current one goes on, so a missing clip does
    // not hold up the states, which run on their own timers and curves.
    if (enemy && enemy->m_Anim && enemy->m_Anim->HasAnimation(clip)) enemy->m_Anim->PlayAnimation(clip, true);
}

// --- Sounds ------------------------------------------------------------------------------------
void MoleThief::PlayBagSuckLoopSFX()
{
    SoundManager::Play("black_zirove_wall_cling", 0.4f, true, 0, true, 1.0f, 1);
    SoundManager::Play("player_armour_roullette_small_LOOP", 0.4f, true, 0, true, 1.0f, 0);
}
// Ends the two sounds by name, so the names must match those in PlayBagSuckLoopSFX. The closing
// sound follows.
void MoleThief::StopBagSuckLoopSFX()
{
    SoundManager::Stop("black_zirove_wall_cling");
    SoundManager::Stop("player_armour_roullette_small_LOOP");
    SoundManager::Play("player_trowel", 0.8f);
}
void MoleThief::BagSuckStartSFX() { SoundManager::Play("player_air_spin", 1.0f); }
void MoleThief::MoleJumpSFX() { SoundManager::Play("player_air_swoosh", 0.7f); }
void MoleThief::MoleDigSFX()
{
    SoundManager::Play("player_grime_cast", 0.8f);
    SoundManager::Play("player_coffer", 0.7f);
}
void MoleThief::MoleHurtSFX() { SoundManager::Play("cauldron phantom cry", 0.7f); }
void MoleThief::MoleTauntSFX() { SoundManager::Play("mushdoom_die", 1.0f); }
void MoleThief::MoleTenseSFX() { SoundManager::Play("millbug_spin_alt", 0.7f); }
void MoleThief::MoleTenseReleaseSFX() { SoundManager::Play("big laser thruster spin", 0.7f); }
void MoleThief::PuffSFX()
{
    // The whackable pixie's puff: both sounds at one pitch.
    const float pitch = 0.9f + static_cast<float>(Cosmetic().NextDouble()) * 0.15f;
    SoundManager::Play("player_follow_glass_key_break", 0.7f, false, 8, false, pitch);
    SoundManager::Play("book disappear", 0.65f, false, 8, false, pitch);
}

// --- The shared state behaviour ------------------------------------------------------------------
void MoleThief::MoleThiefState::OnStateEnter()
{
    // Common entry work that derived states call first. It clears the hidden flag, so LookForSpot,
    // Telegraph and Disappear can set it only after this call; set before it, the flag would be
    // lost.
    State::OnStateEnter();
    stateTimerFrames = 0;
    stateTimerSeconds = 0.0f;
    hasBeenVisible = false;
    if (mole && mole->enemy) mole->enemy->m_IsHidden = false;
    if (mole) {
        const engine::Vec3 p = mole->Position();
        const StageController* stage = StageController::Instance();
        engine::Log::Debug("mole thief: " + ToString() + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                           std::to_string(static_cast<int>(p.y)) + " step " + std::to_string(stage ? stage->m_Timer : 0));
    }
}

// Leaves nothing of the state behind: no velocity, curve, open collider or shake. Without it the
// 100 units per second of WaitAtSpot would carry into the next jump. A throb and a tint are not
// stopped here and may run on into the next state.
void MoleThief::MoleThiefState::OnStateExit()
{
    if (!mole) return;
    if (mole->enemy && mole->enemy->m_Body) mole->enemy->m_Body->SetVelocity({});
    movementCurveRunner.reset();
    mole->SetHittable(false);
    if (mole->shake) mole->shake->StopShake();
}

// Tests the thief's position against the screen on one axis only. A spot in a level without a top
// entrance is judged by x, everything else by y, also when there is no spot.
bool MoleThief::MoleThiefState::IsVisibleNow() const
{
    const CameraController* camera = Camera();
    if (!camera || !mole) return false;
    const Level* spotLevel = mole->CurrentSpot ? mole->CurrentSpot->GetLevel() : nullptr;
    const engine::Vec3 p = mole->Position();
    if (spotLevel && !spotLevel->HasTopEntrance()) return p.x >= camera->GetScreenLeft() && p.x <= camera->GetScreenRight();
    float margin = 0.0f;
    // A level entered from above that has no bottom exit and is not a chain end gets some room.
    // With the screen from 0 to 200 a thief between -100 and 300 counts as visible.
    if (spotLevel && spotLevel->HasTopEntrance() && !spotLevel->HasBottomExit() && !IsEndOfChainLevel(*spotLevel)) margin = 100.0f;
    return p.y >= camera->GetScreenBottom() - margin && p.y <= camera->GetScreenTop() + margin;
}

void MoleThief::MoleThiefState::OnFixedUpdate()
{
    // Latches: once seen, the thief stays seen until the next state entry. While the hero is in a
    // special level that is not a chain end the test is left out, so Telegraph and WaitInEndLevel
    // go on waiting.
    if (!hasBeenVisible) {
        const Level* current = CurrentLevel();
        if (!current || !current->IsSpecialLevel() || IsEndOfChainLevel(*current)) hasBeenVisible = IsVisibleNow();
    }
    // Counted before the derived state's own code, which calls this first. A state's first step
    // therefore sees 1, and a test for frame 10 means its tenth step.
    ++stateTimerFrames;
    stateTimerSeconds += StepLength();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) movementCurveRunner->OnFixedUpdate();
}

// Decides what a hit does to the state. Only hits by the hero count, which here includes anything
// with a projectile; others are cancelled. A counted hit also asks LookForSpot for a distant next
// spot.
void MoleThief::MoleThiefState::OnTakeHit(Enemy::TakeHitData* data)
{
    const bool fromHero = data->player || (data->doDamage && data->doDamage->m_IsFromPlayer) || data->projectile;
    if (!fromHero) {
        data->CancelHit();
        return;
    }
    mole->nextSpotShouldBeFarFromPrevious = true;
    ++mole->hitsTaken;
    const bool inHurt = mole->IsInState<Hurt>();
    // Looks ahead, as the damage is not yet taken off m_Health. With 12 health a hit of 12 leads
    // to Defeat and a hit of 5 to Hurt. A thief already in Hurt has cried out on entry, so the cry
    // is not repeated.
    if (mole->enemy && mole->enemy->m_Health - data->damage <= 0.0f) {
        if (!inHurt) MoleHurtSFX();
        ChangeTo(GetKey<Defeat>());
    } else if (EntersHurtStateWhenHit() && !inHurt) {
        ChangeTo(GetKey<Hurt>());
    }
}

void MoleThief::MoleThiefState::ChangeTo(std::string_view key)
{
    if (mole && mole->stateMachine) mole->stateMachine->ChangeState(key);
}

void MoleThief::MoleThiefState::MoveOnCurve(const MovementCurve& curve, engine::Vec3 start, engine::Vec3 end)
{
    if (!mole) return;
    // Replaces a curve still running. The base OnFixedUpdate moves the thief along it, so a state
    // that moves this way must call the base method on every step.
    movementCurveRunner.emplace(mole->GetObject(), curve, engine::Vec2{start.x, start.y}, engine::Vec2{end.x, end.y});
}

// True once the thief is more than 80 above the top of the screen, where the hero has left it
// behind. Without a camera it is false, and a spot then ends by its timers alone.
bool MoleThief::MoleThiefState::ShouldCancelSpot() const
{
    const CameraController* camera = Camera();
    return camera && mole && mole->Position().y > camera->GetScreenTop() + 80.0f;
}

void MoleThief::MoleThiefState::WarningDebris(int count, engine::Vec3 offset) const
{
    const CameraController* camera = Camera();
    // No debris is made for a thief more than 16 above the screen.
    if (!mole || (camera && mole->Position().y > camera->GetScreenTop() + 16.0f)) return;
    const engine::Vec3 p = mole->Position();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = ObjectPool::CreateIfPooled("warning debris", 0, {p.x + offset.x, p.y + offset.y, p.z + offset.z});
        ::WarningDebris* debris = o ? o->GetComponent<::WarningDebris>() : nullptr;
        if (!debris) continue;
        // The sideways speed lies between -2 and 2 and the vertical one between -4 and -2: two
        // draws of 0.5 give 0 and -3.
        debris->SetVel(static_cast<float>(Cosmetic().NextDouble() * 4.0 - 2.0), static_cast<float>(-4.0 + Cosmetic().NextDouble() * 2.0));
        debris->AlwaysSpawnDust = true;
    }
}

// --- 1. WaitForIntro -----------------------------------------------------------------------------
void MoleThief::WaitForIntro::OnStateEnter()
{
    // Placed first, so the entry's line names where it waits.
    const std::vector<Level*>& chain = mole->ChainLevels();
    // With an empty chain the thief stays where Create placed it, at the start level's own
    // position.
    if (!chain.empty()) {
        const engine::Vec3 at = chain.front()->GetObject().Position();
        mole->SetPosition({at.x + kStartOffsetX, at.y + kStartOffsetY, at.z});
    }
    MoleThiefState::OnStateEnter();
    mole->PlayAnimation("rummage");
    mole->FaceRight(true);
}

void MoleThief::WaitForIntro::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    Player* hero = Hero();
    // The encounter begins only once the hero stands on the ground; until then the thief goes on
    // rummaging.
    if (!hero || !hero->IsGrounded()) return;
    // The fact is set only where the quest knows it, and the log line is written only when SetFact
    // returns true.
    if (Quests::Quest* quest = MoleQuest(); quest && quest->FactToIndex(kEncounteredFact) >= 0) {
        if (quest->SetFact(kEncounteredFact, true, true, false)) engine::Log::Info("mole thief: the hero has met the thief in a run");
    }
    ChangeTo(mole->isAppearingForQuest ? GetKey<IntroStartle>() : GetKey<IntroSuck>());
}

// --- 2. IntroStartle -----------------------------------------------------------------------------
void MoleThief::IntroStartle::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (stateTimerFrames == 10) {
        mole->PlayAnimation("hurt");
        if (mole->shake) mole->shake->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
    }
    // Frame 50 is the first to pass. The thief has no spot yet, so one is made where it stands;
    // JumpToDisappear and the fall after it then bring it back to this place to dig away.
    if (stateTimerFrames > 49) {
        mole->SetHealthBarActive(true);
        mole->nextSpotShouldBeFarFromPrevious = true;
        const std::vector<Level*>& chain = mole->ChainLevels();
        mole->CurrentSpot.emplace(mole->Position(), 0.0f, 0.0f, 64.0f, chain.empty() ? nullptr : chain.front(), true, 0.0f, true);
        ChangeTo(GetKey<JumpToDisappear>());
    }
}

// --- 3. IntroSuck --------------------------------------------------------------------------------
void MoleThief::IntroSuck::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    hoover.reset();
    // Far enough in the past that the first gem caught passes the 15-frame test and throbs.
    lastThrobFrame = -1000;
    totalAmountLost = 0;
}

void MoleThief::IntroSuck::OnStateExit()
{
    MoleThiefState::OnStateExit();
    hoover.reset();
}

// Starts the gem stream from the hero to the bag. It shows a fixed total of kSuckDisplayTotal
// however much is really stolen, and scales each shown gem to the true loss. If the theft is half
// of the display total, the factor is 0.5.
void MoleThief::IntroSuck::StartSuck()
{
    if (mole->suckEffect) mole->suckEffect->SetActive(true);
    mole->PlayAnimation("suck");
    if (mole->shake) mole->shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    hoover.emplace();
    hoover->hooverGemPrefab = mole->hooverGemEffectPrefab;
    const engine::Vec3 target = mole->gemHooverTarget ? mole->gemHooverTarget->Position() : mole->Centre();
    const RandomGemSequence::ValueWeights weights = {{1, 10}, {5, 30}, {10, 50}, {50, 10}, {100, 6}};
    displayedGemToActualMult = static_cast<float>(mole->totalGemValueStolenInRun) / static_cast<float>(kSuckDisplayTotal);
    totalAmountLost = 0;
    // Gold goes down as a gem leaves the hero, and the throb comes as a gem arrives. The callbacks
    // hold this state's pointer, which is sound because hoover is a member that OnStateExit drops.
    hoover->Init({HeroPosition()}, target, {kSuckDisplayTotal}, weights,
                 [this](int shown) {
                     const int taken = Rules::TakenForShownGem(shown, displayedGemToActualMult);
                     GivePlayerGems(-taken);
                     totalAmountLost += taken;
                 },
                 [this](int) {
                     // Gems can arrive every few steps; a new throb starts only 15 frames or more
                     // after the last one.
                     if (stateTimerFrames - lastThrobFrame < 15) return;
                     lastThrobFrame = stateTimerFrames;
                     if (mole->throb) mole->throb->StartThrob(0.3f, 0.3f, 20.0f, 0.85f, true);
                 });
    if (UICanvas* canvas = UICanvas::UI()) {
        if (TextComponent* text = canvas->m_GoldText.Get()) {
            if (Shake* s = text->GetObject().GetComponent<Shake>()) s->StartShake(0.0f, 1.0f, true, 1.3f, 0.87f);
        }
        canvas->SetGoldTextColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
    BagSuckStartSFX();
    PlayBagSuckLoopSFX();
}

void MoleThief::IntroSuck::EndSuck()
{
    // Each gem's share is worked out on its own, so the shares need not add up to the total. What
    // they leave over is settled here.
    GivePlayerGems(-Rules::RemainderAtSuckEnd(mole->totalGemValueStolenInRun, totalAmountLost));
    totalAmountLost = std::max(totalAmountLost, mole->totalGemValueStolenInRun);
    if (mole->suckEffect) mole->suckEffect->SetActive(false);
    UICanvas::ResetGoldCounter();
    if (UICanvas* canvas = UICanvas::UI()) {
        if (TextComponent* text = canvas->m_GoldText.Get()) {
            if (Shake* s = text->GetObject().GetComponent<Shake>()) s->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
        }
    }
    StopBagSuckLoopSFX();
    mole->SetHealthBarActive(true);
    mole->nextSpotShouldBeFarFromPrevious = true;
    const std::vector<Level*>& chain = mole->ChainLevels();
    const engine::Vec3 p = mole->Position();
    // The spot keeps the x reached in the air but takes its height from before the jump. From a
    // start at (40, 0) the jump ends at (48, 100) and the spot is (48, 0), so FallToDisappear
    // brings the thief back to the ground.
    mole->CurrentSpot.emplace(engine::Vec3{p.x, startPosition.y, startPosition.z}, 0.0f, 0.0f, 64.0f,
                              chain.empty() ? nullptr : chain.front(), true, 0.0f, true);
    engine::Log::Info("mole thief: took " + std::to_string(mole->totalGemValueStolenInRun) + " gems");
    ChangeTo(GetKey<FallToDisappear>());
}

// Three phases in turn: ten steps of waiting, the jump, then the suck. An empty hoover means the
// thief is still jumping; once it is set, each step drives the gems until the last is caught.
void MoleThief::IntroSuck::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (stateTimerFrames == 10) {
        startPosition = mole->Position();
        mole->FaceRight(true);
        mole->PlayAnimation("jump");
        MoveOnCurve(mole->jumpCurve, startPosition, startPosition + engine::Vec3{8.0f, 100.0f, 0.0f});
        return;
    }
    if (stateTimerFrames < 10) return;
    if (!hoover) {
        if (HasFinishedCurveMovement()) StartSuck();
        return;
    }
    hoover->OnFixedUpdate();
    if (hoover->IsFinished()) EndSuck();
}

// --- 4. LookForSpot ------------------------------------------------------------------------------
void MoleThief::LookForSpot::OnInitialise()
{
    StageController* stage = StageController::Instance();
    Level* start = stage ? FirstStartLevel(*stage) : nullptr;
    // Without a start level the chain stays empty, and so does the list of levels in which the
    // health bar shows.
    if (!start) return;
    levelsToForce = Rules::ChainWalk(start, [](const Level& l) { return IsEndOfChainLevel(l); });
    Levels = levelsToForce;
    for (const Level* level : Levels) mole->IndicesOfLevelsWithMoleThief.push_back(level->m_LevelIndex);
    // A chain of one level has no level to aim for.
    nextForcedLevel = levelsToForce.size() >= 2 ? levelsToForce[1] : nullptr;
}

void MoleThief::LookForSpot::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    // The far flag is set by a hit and by both intros. The level of the last spot then counts as
    // caught, and this list both feeds the choice of the next forced level and keeps a caught
    // level from being the ideal one.
    if (mole->CurrentSpot && mole->nextSpotShouldBeFarFromPrevious) {
        Level* caught = mole->CurrentSpot->GetLevel();
        if (caught && !Holds(levelsCaughtIn, caught)) levelsCaughtIn.push_back(caught);
    }
    mole->CurrentSpotRequest = SpotRequest{};
    if (nextForcedLevel) {
        nextForcedLevel = Rules::NextForcedLevel(levelsToForce, nextForcedLevel, CurrentLevel(), levelsCaughtIn);
        if (!Holds(levelsCaughtIn, nextForcedLevel)) mole->CurrentSpotRequest.idealLevel = nextForcedLevel;
    }
    if (mole->CurrentSpot) {
        mole->CurrentSpotRequest.previousSpotPosition = mole->CurrentSpot->Position();
        // After a hit the next spot must lie at least the far distance away, but as close to that
        // limit as can be found. Otherwise the default distance is the only demand.
        if (mole->nextSpotShouldBeFarFromPrevious) {
            mole->CurrentSpotRequest.minSqrDistanceFromPrevious = IDEAL_SQR_DISTANCE_BETWEEN_SPOTS_FAR;
            mole->CurrentSpotRequest.stayAsCloseToMinSqrDistanceFromPreviousAsPossible = true;
        } else {
            mole->CurrentSpotRequest.minSqrDistanceFromPrevious = IDEAL_SQR_DISTANCE_BETWEEN_SPOTS_DEFAULT;
        }
    }
    SpotFinder::Facts facts = SpotFinder::StageFacts();
    facts.isChainEnd = [](const Level& l) { return IsEndOfChainLevel(l); };
    spotFinder = std::make_unique<SpotFinder>(Levels, mole->CurrentSpotRequest, std::move(facts));
    // Emptied only now, because the caught level and the previous position above are read from it.
    mole->CurrentSpot.reset();
    mole->PlayAnimation("hidden");
    if (mole->enemy) mole->enemy->m_IsHidden = true;
}

void MoleThief::LookForSpot::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (!spotFinder) return;
    spotFinder->OnFixedUpdate();
    if (!spotFinder->HasFoundSpot()) return;
    mole->CurrentSpot = spotFinder->SpotFound;
    // Cleared once a spot is found, not on entry, so the request for distance holds through the
    // whole search.
    mole->nextSpotShouldBeFarFromPrevious = false;
    engine::Log::Debug("mole thief: a spot at " + std::to_string(static_cast<int>(mole->CurrentSpot->Position().x)) + "," +
                       std::to_string(static_cast<int>(mole->CurrentSpot->Position().y)));
    Level* level = mole->CurrentSpot->GetLevel();
    if (level && mole->enemy) mole->enemy->m_Level = level;
    const bool chainEnd = level && IsEndOfChainLevel(*level);
    if (chainEnd) IsPreventingInfoBubble = true;
    const CameraController* camera = Camera();
    // A chain-end spot more than 48 below the screen needs no telegraph, as nobody would see it:
    // with the bottom at 200 that means a height under 152. The thief is placed there at once and
    // waits with a delay.
    if (chainEnd && camera && mole->CurrentSpot->Position().y < camera->GetScreenBottom() - 48.0f) {
        mole->SetPosition(mole->CurrentSpot->Position());
        if (WaitInEndLevel* wait = mole->GetState<WaitInEndLevel>()) wait->UseDelay = true;
        ChangeTo(GetKey<WaitInEndLevel>());
        return;
    }
    ChangeTo(GetKey<Telegraph>());
}

void MoleThief::LookForSpot::OnStateExit()
{
    MoleThiefState::OnStateExit();
    spotFinder.reset();
}

// --- 5. Telegraph --------------------------------------------------------------------------------
void MoleThief::Telegraph::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    horizontalDir = {engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f, 0.0f, 0.0f};
    hasReachedSurface = false;
    reachedSurfaceTimerSeconds = 0.0f;
    const Spot& spot = *mole->CurrentSpot;
    const engine::Vec3 p = spot.Position();
    // Starts somewhere between the surface and the full burrow distance below it, so the time
    // until it surfaces varies. At a burrow distance of 64 a draw of 0.5 starts it 32 deep.
    mole->SetPosition({p.x, p.y - engine::Random::Range(0.0f, 1.0f) * spot.BurrowDistance(), p.z});
    mole->PlayAnimation("hidden");
    if (mole->enemy) mole->enemy->m_IsHidden = true;
    endOfChain = spot.GetLevel() && IsEndOfChainLevel(*spot.GetLevel());
}

void MoleThief::Telegraph::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (!mole->CurrentSpot) {
        ChangeTo(GetKey<LookForSpot>());
        return;
    }
    // At the end of the chain the telegraph neither gives up nor waits to be seen. Elsewhere it
    // returns to the search when left behind, and it stays still until it has been on screen once.
    if (!endOfChain) {
        if (ShouldCancelSpot()) {
            ChangeTo(GetKey<LookForSpot>());
            return;
        }
        if (!hasBeenVisible) return;
    }
    const Spot& spot = *mole->CurrentSpot;
    const float dt = StepLength();
    if (hasReachedSurface) reachedSurfaceTimerSeconds += dt;
    engine::Vec3 p = mole->Position();
    if (!hasReachedSurface || reachedSurfaceTimerSeconds < makeDustAtSurfaceSeconds) {
        // Turns back only while heading outwards. A thief past MaxX that already moves left is not
        // turned again by the limit, so it does not flicker on the edge.
        if ((horizontalDir.x > 0.0f && p.x > spot.MaxX()) || (horizontalDir.x < 0.0f && p.x < spot.MinX())) {
            horizontalDir.x = -horizontalDir.x;
        } else if (engine::Random::Value() < (hasReachedSurface ? 0.02f : 0.04f)) {
            horizontalDir.x = -horizontalDir.x;
        }
        if (stateTimerFrames % 6 == 0) DustPuff(p, 3.0f, 2.0f);
        p.x += horizontalDir.x * 50.0f * dt;
        if (stateTimerFrames % 4 == 0) Sparkle(p, 5.0f, 4.0f);
    }
    if (!hasReachedSurface) {
        // At 80 units per second a start 40 deep takes about half a second. The height is then set
        // to the spot's exactly, so the thief does not overshoot.
        p.y += 80.0f * dt;
        if (p.y >= spot.Position().y) {
            p.y = spot.Position().y;
            hasReachedSurface = true;
            MoleTenseSFX();
        }
    }
    mole->SetPosition(p);
    if (hasReachedSurface && reachedSurfaceTimerSeconds > 1.0f) {
        WarningDebris(5, {0.0f, -4.0f, 0.0f});
        if (mole->throb) mole->throb->StartThrob(0.3f, 0.3f, 20.0f, 0.94f, true);
        // The flash outlasts this state: OnPhysicsUpdate takes it off 0.15 s later, when JumpOut
        // is already running.
        mole->SetTint(engine::Color::White(), 1.0f, 0.15f);
        ChangeTo(GetKey<JumpOut>());
    }
}

// --- 6. JumpOut ----------------------------------------------------------------------------------
void MoleThief::JumpOut::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->PlayAnimation("jump");
    const engine::Vec3 p = mole->Position();
    const engine::Vec3 spot = mole->CurrentSpot ? mole->CurrentSpot->Position() : p;
    // Covers 80 percent of the way to the spot and leaves the rest to FallToSpot. From x 100 to a
    // spot at 150 the jump ends at 140, 64 higher. Without a spot it goes straight up.
    const engine::Vec3 end{p.x + 0.8f * (spot.x - p.x), p.y + 64.0f, p.z};
    MoveOnCurve(mole->jumpCurve, p, end);
    if (std::fabs(end.x - p.x) > 0.0f) mole->FaceRight(end.x > p.x);
    MoleJumpSFX();
}

void MoleThief::JumpOut::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    // The first quarter second of the jump cannot be hit, since the previous state's exit closed
    // the collider.
    if (stateTimerSeconds >= 0.25f) mole->SetHittable(true);
    if (HasFinishedCurveMovement()) ChangeTo(GetKey<FallToSpot>());
}

// --- 7. FallToSpot -------------------------------------------------------------------------------
void MoleThief::FallToSpot::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->SetHittable(true);
    mole->PlayAnimation("fall");
    const engine::Vec3 p = mole->Position();
    MoveOnCurve(mole->fallCurve, p, mole->CurrentSpot ? mole->CurrentSpot->Position() : p);
}

void MoleThief::FallToSpot::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (!HasFinishedCurveMovement()) return;
    const Level* level = mole->CurrentSpot ? mole->CurrentSpot->GetLevel() : nullptr;
    // Without a spot or a level the ordinary wait is chosen.
    ChangeTo(level && IsEndOfChainLevel(*level) ? GetKey<WaitInEndLevel>() : GetKey<WaitAtSpot>());
}

// --- 8. WaitAtSpot -------------------------------------------------------------------------------
void MoleThief::WaitAtSpot::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->PlayAnimation("run");
    // Carries on in the direction of the jump, which set the facing.
    moveDir = {mole->FacingRight() ? 1.0f : -1.0f, 0.0f, 0.0f};
    mole->SetHittable(true);
}

void MoleThief::WaitAtSpot::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (mole->CurrentSpot) {
        const float x = mole->Position().x;
        if ((moveDir.x > 0.0f && x > mole->CurrentSpot->MaxX()) || (moveDir.x < 0.0f && x < mole->CurrentSpot->MinX())) {
            moveDir.x = -moveDir.x;
            mole->FaceRight(moveDir.x > 0.0f);
        }
    }
    // Set again on each step, so a turn takes effect at once. The common exit sets it back to
    // zero.
    if (mole->enemy && mole->enemy->m_Body) mole->enemy->m_Body->SetVelocity({moveDir.x * 100.0f, 0.0f});
    // Not being hit ends the wait after 3 seconds, and being left behind ends it sooner. Both go
    // through JumpToDisappear.
    if (stateTimerSeconds > 3.0f || ShouldCancelSpot()) {
        ChangeTo(GetKey<JumpToDisappear>());
    }
}

// --- 9. WaitInEndLevel ---------------------------------------------------------------------------
void MoleThief::WaitInEndLevel::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    visibleTimerSeconds = 0.0f;
    setupState = false;
}

void MoleThief::WaitInEndLevel::OnStateExit()
{
    MoleThiefState::OnStateExit();
    // The delay is meant for one entry only, the one from LookForSpot. A thief that lands here
    // from FallToSpot then leaves as soon as it is seen and no picker is in the way.
    UseDelay = false;
}

void MoleThief::WaitInEndLevel::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (!setupState) {
        setupState = true;
        mole->PlayAnimation("rummage");
        mole->SetHittable(true);
    }
    if (!hasBeenVisible) return;
    // Counts from the first sighting and not from the state's start, so the thief does not leave
    // before the hero has reached it.
    visibleTimerSeconds += StepLength();
    if (UseDelay && visibleTimerSeconds < 0.75f) return;
    const UICanvas* canvas = UICanvas::UI();
    const bool pickerOpen = canvas && canvas->m_RegimentedArmourUI && canvas->m_RegimentedArmourUI->GetObject().ActiveInHierarchy();
    // Waits for the armour picker, open or about to open, so that the escape and the taunt are not
    // played behind it.
    if (pickerOpen || RidurCapsule::WillOpenRegimentedArmourUI()) return;
    mole->FaceHero();
    ChangeTo(GetKey<JumpToDisappear>());
}

// --- 10. JumpToDisappear -------------------------------------------------------------------------
void MoleThief::JumpToDisappear::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->SetHittable(true);
    mole->PlayAnimation("jump");
    const engine::Vec3 p = mole->Position();
    const engine::Vec3 spot = mole->CurrentSpot ? mole->CurrentSpot->Position() : p;
    // The height is capped at 96 above the spot, because a hit may catch the thief in mid-air. At
    // 50 above the spot a full jump would end at 114; the cap makes it 96.
    const engine::Vec3 end{p.x + 0.8f * (spot.x - p.x), std::min(p.y + 64.0f, spot.y + 96.0f), p.z};
    MoveOnCurve(mole->jumpCurve, p, end);
    if (std::fabs(end.x - p.x) > 1.0f) mole->FaceRight(end.x > p.x);
    MoleJumpSFX();
}

void MoleThief::JumpToDisappear::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (!HasFinishedCurveMovement()) return;
    const Level* level = mole->CurrentSpot ? mole->CurrentSpot->GetLevel() : nullptr;
    const Taunt* taunt = mole->GetState<Taunt>();
    const bool alive = mole->enemy && mole->enemy->m_Health > 0.0f;
    // At the end of the chain a living thief taunts once and is removed there. A beaten one has no
    // health left, so it takes the fall and digs away like a thief in any other level.
    if (level && IsEndOfChainLevel(*level) && alive && taunt && !taunt->HasTaunted) ChangeTo(GetKey<Taunt>());
    else ChangeTo(GetKey<FallToDisappear>());
}

// --- 11. FallToDisappear -------------------------------------------------------------------------
void MoleThief::FallToDisappear::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->PlayAnimation("fall");
    const engine::Vec3 p = mole->Position();
    const engine::Vec3 spot = mole->CurrentSpot ? mole->CurrentSpot->Position() : p;
    // Ends 8 below the spot, so the digging starts with the thief already partly sunk.
    MoveOnCurve(mole->fallCurve, p, spot + engine::Vec3{0.0f, -8.0f, 0.0f});
}

void MoleThief::FallToDisappear::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (HasFinishedCurveMovement()) ChangeTo(GetKey<Disappear>());
}

// --- 12. Disappear -------------------------------------------------------------------------------
void MoleThief::Disappear::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    digSpeed = 50.0f;
    mole->PlayAnimation("dig");
    if (mole->shake) mole->shake->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
    if (mole->enemy) mole->enemy->m_IsHidden = true;
    MoleDigSFX();
}

void MoleThief::Disappear::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    const engine::Vec3 c = mole->Centre();
    if (stateTimerFrames % 8 == 0) DustPuff(c, 8.0f, 8.0f);
    if (stateTimerFrames % 5 == 0) Sparkle(c, 8.0f, 8.0f);
    if (stateTimerSeconds >= 0.85f) mole->SetTint(engine::Color::White(), 1.0f, 1.0f);
    const float dt = StepLength();
    const Spot* spot = mole->CurrentSpot ? &*mole->CurrentSpot : nullptr;
    // Digs down by the spot's burrow distance, or 64 below its present height without a spot. In
    // that second case the limit moves along with the thief, so only the timer or the screen test
    // ends the state.
    const float depth = spot ? spot->Position().y - spot->BurrowDistance() : mole->Position().y - 64.0f;
    engine::Vec3 p = mole->Position();
    if (p.y > depth) {
        p.y -= digSpeed * dt;
        mole->SetPosition(p);
        // The speed eases from 50 towards 10. With a step of 0.02 s the share is 0.004, so the
        // first step takes 50 to 49.84.
        digSpeed += (10.0f - digSpeed) * std::clamp(0.2f * dt, 0.0f, 1.0f);
    }
    if (stateTimerSeconds > 1.0f || ShouldCancelSpot() || mole->Position().y < depth) {
        mole->SpawnPuff();
        // The level is read before ChangeTo, because the entry of LookForSpot empties CurrentSpot,
        // to which spot points.
        const Level* level = spot ? spot->GetLevel() : nullptr;
        // An unbeaten thief goes on to its next spot unless this level ends the chain. A beaten
        // one, or one at the end, is removed.
        if (!mole->isDefeated && !(level && IsEndOfChainLevel(*level))) {
            mole->ResetTint();
            ChangeTo(GetKey<LookForSpot>());
        } else if (mole->enemy) {
            mole->Remove();
        }
    }
}

// --- 13. Hurt ------------------------------------------------------------------------------------
void MoleThief::Hurt::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    mole->SetHittable(true);
    if (mole->shake) mole->shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    mole->PlayAnimation("hurt");
    mole->FaceHero();
    // 0 asks for a random amount. These gems are extra and are not taken off the stolen total.
    mole->DropSmallGems(0);
    MoleHurtSFX();
}

void MoleThief::Hurt::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    // The collider stays open through the stagger. A further hit does not restart it, but one that
    // uses up the health leads to Defeat.
    if (stateTimerSeconds < 0.5f) return;
    mole->SetTint(engine::Color::White(), 1.0f, 0.15f);
    ChangeTo(GetKey<JumpToDisappear>());
}

// --- 14. Taunt -----------------------------------------------------------------------------------
void MoleThief::Taunt::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    HasTaunted = true;
    stateTimerSecondsLast = 0.0f;
    mole->SetHittable(true);
    if (mole->shake) mole->shake->StartShake(4.0f, 4.0f, false, 1.3f, 0.87f);
    mole->PlayAnimation("taunt");
    MoleTauntSFX();
    mole->FaceHero();
}

void MoleThief::Taunt::OnStateExit()
{
    MoleThiefState::OnStateExit();
    mole->ResetTint();
}

void MoleThief::Taunt::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    // The old and the new time are compared, so each moment fires once, on the step that crosses
    // it: 0.84 then 0.86 starts the flash, and the next step does not.
    const float last = stateTimerSecondsLast;
    stateTimerSecondsLast = stateTimerSeconds;
    if (last < 0.85f && stateTimerSeconds >= 0.85f) mole->SetTint(engine::Color::White(), 1.0f, 0.0f);
    if (last < 1.0f && stateTimerSeconds >= 1.0f) {
        mole->SpawnPuff();
        const Level* level = mole->CurrentSpot ? mole->CurrentSpot->GetLevel() : nullptr;
        // The escape at the end of the chain still leaves one gem's worth behind.
        if (level && IsEndOfChainLevel(*level) && mole->enemy && mole->enemy->m_Health > 0.0f) mole->DropSmallGems(1);
        engine::Log::Info("mole thief: got away with " + std::to_string(mole->totalGemValueStolenInRun) + " gems");
        mole->Remove();
    }
}

// --- 15. Defeat ----------------------------------------------------------------------------------
void MoleThief::Defeat::OnStateEnter()
{
    MoleThiefState::OnStateEnter();
    if (mole->isAppearingForQuest) {
        if (Quests::Quest* quest = MoleQuest()) {
            if (quest->HasStage(kQuestDefeatedStage)) quest->SetStageAtLeast(kQuestDefeatedStage);
            else engine::Log::Warning("mole thief: the quest MOLE_THIEF has no stage 30 to move to");
        }
        // In the quest the banked gems of earlier thefts go straight to the total gold and are
        // saved at once. The tally appears only if there was something to return.
        const int stored = SaveManager::GetInt(KEY_GEMS_STOLEN_FROM_PLAYER_TOTAL, 0);
        StageController::totalGold += stored;
        SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
        SaveManager::SaveImmediate();
        if (stored > 0) FloatingBankedGemsTally::Create(stored);
        engine::Log::Info("mole thief: " + std::to_string(stored) + " banked gems returned");
    }
    // From here OnTakeHit cancels each hit, and Disappear removes the thief instead of sending it
    // to another spot.
    mole->isDefeated = true;
    if (mole->enemy && mole->enemy->m_SpriteRenderer) mole->enemy->m_SpriteRenderer->SetSortingOrder(-1);
    mole->SetTint(engine::Color::White(), 1.0f, 0.0f);
    if (mole->shake) mole->shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    if (mole->enemy) mole->enemy->m_Hittable = false;
    mole->PlayAnimation("hurt");
    // Splits the reward into gems to spit, an amount credited directly and one last gem. The split
    // is made here once and paid out over the following steps.
    const Rules::DefeatAmounts amounts = Rules::DefeatAmountsFor(mole->isAppearingForQuest, mole->totalGemValueStolenInRun,
                                                                 Modifiers::GetMoleThiefPercentageGemsStolenGivenAsBonus());
    lastGemValue = amounts.lastGem;
    gemValueToAutoAward = amounts.autoAward;
    gemSequence.emplace(amounts.sequenceTotal, RandomGemSequence::ValueWeights{{1, 33}, {5, 33}, {10, 33}, {50, 5}});
    nextSpawnTimeFrames = 0;
    holdTimerFrames = 35;
    endPaid = false;
    engine::Log::Info("mole thief: beaten, " + std::to_string(amounts.sequenceTotal) + " gems spat, " +
                      std::to_string(amounts.autoAward) + " credited, last gem " + std::to_string(amounts.lastGem));
}

void MoleThief::Defeat::PayTheEnd()
{
    // Marked first and tested in OnFixedUpdate, so the credit and the last gem are given once,
    // whether the sequence ran out or was empty from the start.
    endPaid = true;
    if (gemValueToAutoAward > 0 && !mole->isAppearingForQuest) GivePlayerGems(gemValueToAutoAward);
    if (lastGemValue > 0) mole->SpitGem(lastGemValue);
}

void MoleThief::Defeat::OnFixedUpdate()
{
    MoleThiefState::OnFixedUpdate();
    if (stateTimerFrames == 8) mole->ResetTint();
    if (stateTimerSeconds > 0.25f) mole->SetHealthBarActive(false);
    if (gemSequence && !gemSequence->IsFinished()) {
        // One gem every second step: with the limit at 0 the first leaves on step 1 and the next
        // on steps 3 and 5. The end is paid in the same step as the sequence's last gem.
        if (stateTimerFrames >= nextSpawnTimeFrames) {
            mole->SpitGem(gemSequence->GetNextGem());
            nextSpawnTimeFrames = stateTimerFrames + 2;
            if (gemSequence->IsFinished()) PayTheEnd();
        }
        return;
    }
    // A sequence empty from the start (under 100 stolen, or exactly 100) still pays its end.
    if (!endPaid) PayTheEnd();
    // Runs only after the sequence is done, so the thief stays for 35 more steps before it jumps.
    // By then its health bar has been switched off and its tint reset.
    if (--holdTimerFrames <= 0) ChangeTo(GetKey<JumpToDisappear>());
}

} // namespace Enemies::Mole_Thief
