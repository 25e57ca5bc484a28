/*
 * Runs a boss whose single Enemy health is the sum of per-room pools, with a state machine
 * choosing what the genie does. Set-up builds the room data, totals, parts and state table;
 * entering the room switches to the first state, and no step runs before that. From then on
 * OnPhysicsUpdate, or OnFixedUpdate while the camera pans, drives one shared step per stage tick:
 * flashes, then the current state, then bobbing. Hits and shoot frames are handed to the current
 * state, the cage's opening to the room data. CleanUp drops subscriptions, room data and states
 * together.
 */
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Enemies::Genie_Boss {

namespace {

using Data = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

constexpr std::string_view kBadNewsRoomPrefix = "genie_boss_2";
constexpr std::string_view kProjectileTemplate = "genie_boss_projectile";
constexpr float kProjectileSpeed = 70.0f;
// Frames of ANIM_SHOOT that get a delegate in OnInit; a frame missing from this list never reaches
// the state's OnShootFrame.
constexpr int kShootFrames[] = {0, 3, 6, 7};
// Overlay i starts on frame 5 * i (0, 5, 10 and so on), so the overlays do not play in step with
// one another.
constexpr int kShotOverlayFrameStep = 5;
// Flashes: the step counts at which the tint changes.
constexpr int kAppearWhiteAt = 2;
// Compared with the timer's value before it is raised. The timer starts at 1, so a value of 7 is
// met on the seventh step after the flash began.
constexpr int kAppearEndAt = 7;
constexpr int kDisappearPuffAt = 1;
constexpr int kDisappearGreenAt = 4;
constexpr int kDisappearEndAt = 7;
// Puffs and smoke.
constexpr float kPuffRadius = 32.0f;
constexpr int kDisappearPuffPoints = 6;
constexpr int kAppearPuffPoints = 3;
constexpr float kSmokeScatter = 12.0f;
constexpr int kSecondSmokePercent = 33;
constexpr std::string_view kSmoke = "genie smoke";
constexpr std::string_view kSparkCircle = "genie spark circle";
constexpr std::string_view kSmokeGeneric = "genie smoke generic";
constexpr int kSmokeGenericVariants = 3;

// Adds one to whatever is not an exact multiple of two: 75 becomes 76, while 76 stays as it is.
float RoundUpToEven(float value) { return std::fmod(value, 2.0f) != 0.0f ? value + 1.0f : value; }

float Pitch() { return Utilities::srand(0.9f, 1.1f); }

// Takes its arguments in a different order from SoundManager::Play, where stopSame comes between
// gap and pitch; check the order when changing either call.
void Play(std::string_view key, float volume, int gap, float pitch, int priority, bool stopSame = false)
{
    SoundManager::Play(key, volume, false, gap, stopSame, pitch, priority, -1);
}

} // namespace

float GenieStepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

GenieBoss::GenieBoss() = default;

GenieBoss::~GenieBoss() { ReleaseHealthReader(); }

// The Enemy points back at this boss, so the link must be cut before the boss goes away. It is cut
// only if the Enemy still names this boss as owner, which leaves a later owner alone. Both CleanUp
// and the destructor come here; the second call finds the handle already reset and does nothing.
void GenieBoss::ReleaseHealthReader()
{
    if (Enemy* e = m_HealthReader.Get(); e && e->m_BossHealthOwner == this) e->m_BossHealthOwner = nullptr;
    m_HealthReader.Reset();
}

void GenieBoss::OnEnable()
{
    s_Instance = this;
    // The cage's opening turns the cage room into the second phase's; a zudozeda out of it calls the
    // genie in.
    if (m_CageOpenToken == 0) m_CageOpenToken = GenieBossCage::OnOpenEvent.Add([this] { OnCageOpen(); });
    // A token of 0 means not subscribed. The test stops a repeated enable from adding the handler
    // twice, and CleanUp sets the tokens back to 0 so that a later enable subscribes again.
    if (m_EscapedToken == 0) {
        m_EscapedToken = GenieBossCageZudozeda::OnEscapedEvent.Add([this] { OnCageZudozedaEscaped(); });
    }
}

void GenieBoss::OnDisable() { CleanUp(); }

// Gives 0 when there is no stage. As CallFixedUpdateEvents refuses a tick it has already served,
// the boss then takes no further steps after serving tick 0.
int GenieBoss::StageTick()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}

// A quest that cannot be found counts as a first play, so the dialogue stays on.
bool GenieBoss::IsReplay()
{
    const Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::A_NEW_RADIDI);
    return quest && quest->IsComplete();
}

void GenieBoss::SnapFollowersToHero()
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->SnapAllFamiliars();
    if (Inventory* inventory = Inventory::Player1Inventory) {
        for (ItemFollow* item : inventory->FollowItems()) {
            if (item) item->SnapToPlayer();
        }
    }
}

Animated* GenieBoss::Anim() const { return enemy ? enemy->m_Anim : nullptr; }

// Goes from the level pointer to its place in the stage's list, then looks for the data with that
// index. The two lists do not line up, since OnInit skips rooms of other types: with genie rooms
// at 2 and 5, the data for level 5 sits in slot 1. The stage's level order must therefore not
// change after OnInit.
Data* GenieBoss::DataForLevel(const Level* level) const
{
    const StageController* stage = StageController::Instance();
    if (!level || !stage) return nullptr;
    const auto it = std::find(stage->levels.begin(), stage->levels.end(), level);
    if (it == stage->levels.end()) return nullptr;
    const int index = static_cast<int>(it - stage->levels.begin());
    // Gives null for a level that is not in the stage or is not one of the genie's rooms; callers
    // have to test for it.
    for (const std::shared_ptr<Data>& d : levelBattleData) {
        if (d && d->index == index) return d.get();
    }
    return nullptr;
}

// --- Set-up

void GenieBoss::OnInit(Level*)
{
    alternateVersion = GenieBossAreaGenerator::AlternateVersion;
    loggedMissingSmoke = false;
    // Once the quest is complete the intro dialogue is skipped.
    if (IsReplay() && bossRoomEvents) bossRoomEvents->DontDoDialogue = true;
    healthBarMode = static_cast<int>(Data::HEALTH_BAR_MODE::GLOBAL);
    if (enemy) {
        // Both directions are kept: the Enemy's pointer to this boss, and the handle through which
        // ReleaseHealthReader later clears it.
        enemy->m_BossHealthOwner = this;
        m_HealthReader = enemy;
    }

    // Under the half-health rule every pool is halved (to even), so the health stays their sum.
    const bool halfHealth = DifficultySettings::IsOn(DifficultySettings::ID::ALL_BOSSES_HAVE_HALF_HEALTH);
    if (StageController* stage = StageController::Instance()) {
        for (int i = 0; i < static_cast<int>(stage->levels.size()); ++i) {
            Level* level = stage->levels[i];
            if (!level || level->m_SpecialType != SpecialRoomType::GENIE_BOSS) continue;
            auto d = std::make_shared<Data>(*level, i, &levelBattleData, this);
            // Must come before the totals are added up, or they would hold the unhalved figures. A
            // pool of 150 is halved to 75 and rounded to 76. damageLeftToTake is set again so that
            // the room starts full at its new size. Rooms without a battle keep their values.
            if (halfHealth && d->isBattleLevel) {
                d->initialHealth = RoundUpToEven(d->initialHealth * 0.5f);
                d->initialHealthWithoutZirovemare = RoundUpToEven(d->initialHealthWithoutZirovemare * 0.5f);
                d->damageLeftToTake = d->initialHealth;
            }
            totalHealth += d->initialHealth;
            TotalHealthWithoutZirovemare += d->initialHealthWithoutZirovemare;
            // Splits the same pools by phase, so the phase 1 and phase 2 totals grow by exactly
            // what totalHealth grows by.
            if (Data::IsPhase2Type(d->roomType)) {
                totalHealthPhase2 += d->initialHealth;
                totalHealthPhase2WithoutZirovemare += d->initialHealthWithoutZirovemare;
            } else {
                totalHealthPhase1 += d->initialHealth;
                totalHealthPhase1WithoutZirovemare += d->initialHealthWithoutZirovemare;
            }
            levelBattleData.push_back(std::move(d));
        }
    }
    // Needs the finished sum, so it has to follow the loop over the levels.
    if (enemy) enemy->m_Health = totalHealth;

    // The shapes are initialised before one is chosen. The genie then waits hidden and without a
    // body until a state shows it.
    for (EnemyBodyShape& shape : bodyShapes) shape.Init(enemy, zOffsetTransform, false);
    SetBodyShape(BODY_SHAPE_NO_BODY);
    PlayAnim(ANIM_HIDDEN);

    for (GenieBossPart* part : separateParts) {
        if (!part) continue;
        // Fills the lookup behind GetSeparatePart. If two parts share an id, the later one in the
        // list is the one found.
        separatePartsDict[part->id] = part;
        part->Init(enemy, this);
    }

    BuildStateTable();

    for (size_t i = 0; i < shootProjectileElectricityOverlays.size(); ++i) {
        Animated* overlay = shootProjectileElectricityOverlays[i];
        if (!overlay) continue;
        // Each overlay is initialised and set to its frame while still active, then hidden until
        // it is wanted.
        overlay->Initialise();
        overlay->SetCurrentFrame(kShotOverlayFrameStep * static_cast<int>(i));
        overlay->GetObject().SetActive(false);
    }
    if (Animated* anim = Anim()) {
        for (int frame : kShootFrames) {
            // The frame is captured by value because the loop variable is gone when the animation
            // plays. The delegate also holds this boss's bare pointer, so it must not fire after
            // the boss is destroyed.
            anim->SetAnimFrameDelegate(ANIM_SHOOT, frame, [this, frame] { OnShootFrame(frame); });
        }
    }
}

void GenieBoss::BuildStateTable()
{
    StateMachine::StateMap table;
    // Filled in place: GCC 12's Release build misreads a moved key string here (-Wstringop-overread).
    auto add = [&](auto state) {
        // The reference points into the table and is good only until the next emplace_back, which
        // may move the entries. Key and state are therefore both filled in before the lambda
        // returns.
        auto& entry = table.emplace_back();
        entry.first.assign(std::decay_t<decltype(*state)>::Key);
        entry.second = state;
    };
    // The key comes from the state class itself, so a new state needs its own static Key and a
    // line here before ChangeState can find it.
    add(std::make_shared<LampStart>(*this));
    add(std::make_shared<SeparateArmsStart>(*this));
    add(std::make_shared<SeparateArms>(*this));
    add(std::make_shared<ElectricPairsStart>(*this));
    add(std::make_shared<ElectricPairs>(*this));
    add(std::make_shared<HandleStart>(*this));
    add(std::make_shared<Handle>(*this));
    add(std::make_shared<HandleHurt>(*this));
    add(std::make_shared<EnterSpoutStart>(*this));
    add(std::make_shared<EnterSpout>(*this));
    add(std::make_shared<SpoutStart>(*this));
    add(std::make_shared<Spout>(*this));
    add(std::make_shared<HurtOnPerimeter>(*this));
    add(std::make_shared<Teleport>(*this));
    add(std::make_shared<TeleportToPerimeter>(*this));
    add(std::make_shared<LevelCleared>(*this));
    add(std::make_shared<Appear>(*this));
    add(std::make_shared<AppearInCageRoom>(*this));
    add(std::make_shared<Disappear>(*this));
    add(std::make_shared<ChangeLevel>(*this));
    add(std::make_shared<LevelDefeat>(*this));
    add(std::make_shared<LevelTurnOnStorm>(*this));
    add(std::make_shared<LevelLeave>(*this));
    add(std::make_shared<CageLockedStart>(*this));
    add(std::make_shared<CageLocked>(*this));
    add(std::make_shared<CageUnlockedStart>(*this));
    add(std::make_shared<CageUnlocked>(*this));
    add(std::make_shared<SpinTel>(*this));
    add(std::make_shared<Spin>(*this));
    add(std::make_shared<SpinStop>(*this));
    // No starting state is given. OnPlayerEnterRoom makes the first change, to ChangeLevel, and
    // until then OnHit cancels what comes in.
    genieStateMachine = std::make_unique<StateMachine>(table, static_cast<State*>(nullptr));
    genieStateMachine->OnInitialise();
}

// --- Handlers

void GenieBoss::OnPhysicsUpdate()
{
    // While the camera pans, the step is left to CameraPanStep, which runs from the fixed update.
    // The two tests are opposites, and if the pan starts or ends between them within one tick,
    // frameLastCalled stops a second step.
    const CameraController* camera = CameraController::Instance();
    if (camera && camera->Panning()) return;
    CallFixedUpdateEvents(GenieStepSeconds());
}

void GenieBoss::OnFixedUpdate() { CameraPanStep(); }

void GenieBoss::CameraPanStep()
{
    const CameraController* camera = CameraController::Instance();
    if (camera && camera->Panning()) CallFixedUpdateEvents(GenieStepSeconds());
    // Runs on every fixed update, panning or not, as a push can move the genie outside his own
    // step.
    ClampPushedPosition();
}

void GenieBoss::OnHit(Enemy::TakeHitData* data)
{
    // The cast gives null both when there is no current state and when it is not a genie state;
    // either way the hit is cancelled.
    auto* state = genieStateMachine ? dynamic_cast<GenieBossState*>(genieStateMachine->GetCurrentState()) : nullptr;
    if (state) {
        state->OnHit(data);
    } else if (data) {
        data->CancelHit();   // before the fight starts there is no room to take it
    }
}

// From here on CallFixedUpdateEvents returns early, so the state, flashes and bobbing all stop.
void GenieBoss::OnDeath(Enemy::DeathData*) { isDefeated = true; }

void GenieBoss::OnPlayerEnterRoom()
{
    if (genieStateMachine) genieStateMachine->ChangeState(ChangeLevel::Key);
    // Opens the gate for the step, for pausing and for the phase skip. It is set after the change
    // of state, so those find a state to work with.
    hasCompletedSetup = true;
}

void GenieBoss::OnDialogueEnd()
{
    if (curLevelData) curLevelData->ShowHealthBar();
    if (bossRoomEvents) bossRoomEvents->OnBossIntroEnded(enemy);
}

void GenieBoss::OnAdvancePhase()
{
    // Works only from phase 1 of a fight that has begun and is not yet won; otherwise the request
    // is ignored.
    if (!hasCompletedSetup || isDefeated || phase != 1) return;
    if (curLevelData) curLevelData->HideHealthBar();
    for (const std::shared_ptr<Data>& d : levelBattleData) {
        // The locked cage room keeps its pool, and the Enemy's health is set to what that pool has
        // left. lamp_spout and cage_unlocked are left as they are. The remaining rooms are marked
        // finished, and those with a battle are emptied first.
        if (d->roomType == RT::cage_locked) {
            if (enemy) enemy->m_Health = d->DamageLeftToTake();
        } else if (d->roomType != RT::lamp_spout && d->roomType != RT::cage_unlocked) {
            if (d->isBattleLevel) d->damageLeftToTake = 0.0f;
            d->SetFinishedAction(true);
        }
    }
    GenieBossLampManager* lamp = GenieBossLampManager::Instance();
    engine::SceneObject* cageObject = lamp ? lamp->cage.Get() : nullptr;
    GenieBossCage* cage = cageObject ? cageObject->GetComponent<GenieBossCage>() : nullptr;
    if (cage) {
        engine::Log::Info("genie: phase skip; the cage opens");
        cage->DebugOpen();
    } else {
        engine::Log::Error("genie: phase skip; no cage in the arena to open");
    }
}

void GenieBoss::OnDeactivate()
{
    if (!hasCompletedSetup) return;
    // Read before the request is added, to tell the first pause from a nested one. A nested pause
    // must not store the body again: it would save the zero velocity and kinematic flag set by the
    // first, and the genie would stay frozen after the last release.
    const bool wasRequested = pauseRequests.IsRequested();
    pauseRequests.Request();
    // The request has been counted by now even if there is no body, so the matching OnReactivate
    // still balances.
    if (wasRequested || !enemy || !enemy->m_Body) return;
    velocityStore = enemy->m_Body->Velocity();
    isKinematicStore = enemy->m_Body->IsKinematic();
    enemy->m_Body->SetVelocity({});
    enemy->m_Body->SetKinematic(true);
}

void GenieBoss::OnReactivate()
{
    if (!hasCompletedSetup) return;
    const bool wasRequested = pauseRequests.IsRequested();
    pauseRequests.Unrequest();
    // Restores the body only when this call ends the last request. If a request remains, or none
    // was held to begin with, the stored values are left unused.
    if (!wasRequested || pauseRequests.IsRequested() || !enemy || !enemy->m_Body) return;
    enemy->m_Body->SetVelocity(velocityStore);
    enemy->m_Body->SetKinematic(isKinematicStore);
}

// --- Step

void GenieBoss::CallFixedUpdateEvents(float dt)
{
    const int tick = StageTick();
    // Both step handlers come through here, and the tick test lets only the first call in a stage
    // tick do anything.
    if (!hasCompletedSetup || frameLastCalled == tick || isDefeated) return;
    const StageController* stage = StageController::Instance();
    // Counts only while the stage's current level is the genie's own room, so time the hero spends
    // elsewhere is left out.
    if (curLevelData && stage && stage->m_CurrentLevel && stage->m_CurrentLevel == curLevelData->GetLevel()) {
        ++timeInCurrentLevelFrames;
    }
    // Flashes go before the state. A flash the state starts in this step first advances in the
    // next one, and a tint the state sets now is not overwritten in the same step.
    AdvanceFlashes();
    // Marked before the state runs, so a call that comes back here from inside the state returns
    // at once.
    frameLastCalled = tick;
    if (auto* state = genieStateMachine ? dynamic_cast<GenieBossState*>(genieStateMachine->GetCurrentState()) : nullptr) {
        state->CallFixedUpdateEvents(dt);
    }
    // Comes after the state so that a change it makes to the bobbing flags shows in this step.
    UpdateBobbing(dt);
}

void GenieBoss::ClampPushedPosition()
{
    if (!enemy || !curLevelData || !enemy->m_Anim || !enemy->m_Anim->IsState(Enemy::PUSHED)) return;
    const Enemy::PUSH_TPE t = enemy->m_PushType;
    // Only the long pushes are held in; other push types are left to move the genie freely.
    if (t != Enemy::PUSH_TPE::LONG && t != Enemy::PUSH_TPE::WIND && t != Enemy::PUSH_TPE::SUPER_KNOCKBACK) return;
    const engine::Vec2 bl = curLevelData->perimeterCorners[Data::PERIMETER_INDEX_BL].position;
    const engine::Vec2 tr = curLevelData->perimeterCorners[Data::PERIMETER_INDEX_TR].position;
    engine::Vec3 p = GetObject().Position();
    // The bottom left corner must not lie beyond the top right one, since std::clamp needs its low
    // bound no higher than its high bound. The margin lets the genie pass the perimeter a little,
    // and z is untouched.
    p.x = std::clamp(p.x, bl.x - kPushClampMargin, tr.x + kPushClampMargin);
    p.y = std::clamp(p.y, bl.y - kPushClampMargin, tr.y + kPushClampMargin);
    GetObject().SetPosition(p);
}

void GenieBoss::AdvanceFlashes()
{
    // A timer of 0 means no flash. From a start at 1, the first step does nothing, the second
    // turns the genie white and the seventh ends the flash. StopAppearFlash must come after the
    // increment, as it puts the timer back to 0.
    if (appearFlashTimer >= 1) {
        const int before = appearFlashTimer++;
        if (before == kAppearWhiteAt) SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
        if (before == kAppearEndAt) StopAppearFlash();
    }
    // Puffs on the first step, turns green on the fourth and ends on the seventh. Both flashes
    // write the same tint, so if they run together and change it in the same step, this one wins.
    if (disappearFlashTimer >= 1) {
        const int before = disappearFlashTimer++;
        if (before == kDisappearPuffAt) DisappearPuff();
        if (before == kDisappearGreenAt) SetTint(GetGenieGreen(), 1.0f);
        if (before == kDisappearEndAt) StopDisappearFlash();
    }
}

void GenieBoss::UpdateBobbing(float dt)
{
    bobTimerSeconds += dt;
    // The amplitude closes a fixed share of the gap each step rather than jumping. With a maximum
    // of 10 and an acceleration of 0.1 it goes 0, 1, 1.9; when bobbing is off it shrinks by the
    // deceleration factor instead. The easing does not use dt, so it depends on the number of
    // steps.
    curBobAmpX = isBobbingX ? curBobAmpX + (bobAmpMaxX - curBobAmpX) * bobAccelX : curBobAmpX * bobDecelX;
    curBobAmpY = isBobbingY ? curBobAmpY + (bobAmpMaxY - curBobAmpY) * bobAccelY : curBobAmpY * bobDecelY;
    if (!bobPivot) return;
    const float z = bobPivot->LocalPosition().z;
    // Moves the pivot and not the genie's object, so bobbing leaves the position used for clamping
    // and puffs alone.
    bobPivot->SetLocalPosition(engine::Vec3{curBobAmpX * std::sin(bobSpeedX * bobTimerSeconds),
                                            curBobAmpY * std::cos(bobSpeedY * bobTimerSeconds), z});
}

void GenieBoss::ResetBobbing()
{
    isBobbingX = isBobbingY = false;
    curBobAmpX = curBobAmpY = 0.0f;
    bobTimerSeconds = 0.0f;
    // Puts the pivot back to the middle at once instead of at the next step. The flags have to be
    // cleared first, or this call would start building the amplitude up again.
    UpdateBobbing(0.0f);
}

// --- Services

void GenieBoss::SetBodyShape(std::string_view name) { currentBodyShape = EnemyBodyShape::Activate(name, bodyShapes); }

void GenieBoss::PlayAnim(std::string_view name)
{
    if (Animated* anim = Anim()) anim->PlayAnimation(name, true);
}

GenieBossPart* GenieBoss::GetSeparatePart(const std::string& id) const
{
    // Uses find so that an unknown id gives null and adds no entry.
    const auto it = separatePartsDict.find(id);
    return it == separatePartsDict.end() ? nullptr : it->second;
}

void GenieBoss::OnShootFrame(int frame)
{
    if (auto* state = genieStateMachine ? dynamic_cast<GenieBossState*>(genieStateMachine->GetCurrentState()) : nullptr) {
        state->OnShootFrame(frame);
    }
}

void GenieBoss::SetTint(engine::Color colour, float intensity)
{
    // Remembered before the renderer is checked, so the last tint is known even when there is
    // nothing to draw it on.
    lastTintColour = colour;
    lastTintIntensity = intensity;
    if (!enemy || !enemy->m_SpriteRenderer) return;
    if (const engine::MaterialPtr& m = enemy->m_SpriteRenderer->GetMaterial()) {
        m->SetColor("_Color", colour);
        m->SetFloat("_Intensity", intensity);
    }
}

void GenieBoss::AppearFlash(bool sfx)
{
    // Appearing goes green, white, normal; DisappearFlash goes white, green, normal. Calling
    // either again while it runs starts it over.
    SetTint(GetGenieGreen(), 1.0f);
    appearFlashTimer = 1;
    if (sfx && IsFullSizeGenieOnscreen()) AppearSFX();
}

void GenieBoss::StopAppearFlash()
{
    SetNormalTint();
    appearFlashTimer = 0;
}

void GenieBoss::DisappearFlash()
{
    SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    disappearFlashTimer = 1;
}

void GenieBoss::StopDisappearFlash()
{
    SetNormalTint();
    disappearFlashTimer = 0;
}

bool GenieBoss::IsFullSizeGenieOnscreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec3 p = GetObject().Position();
    // Tests the object's position, not its outline; the margin allows for a genie who is partly in
    // view while his position is outside.
    return camera->GetScreenLeft() - kOnscreenMargin < p.x && p.x < camera->GetScreenRight() + kOnscreenMargin &&
           camera->GetScreenBottom() - kOnscreenMargin < p.y && p.y < camera->GetScreenTop() + kOnscreenMargin;
}

void GenieBoss::DisappearPuff()
{
    const engine::Vec2 off = enemy ? enemy->m_CenterOffset : engine::Vec2{};
    const engine::Vec3 centre = GetObject().Position() + engine::Vec3{off.x, off.y, 0.0f};
    const std::vector<engine::Vec3> points =
        Utilities::GetEvenlySpreadPointsInCircle(centre, kPuffRadius, kDisappearPuffPoints, 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        // Of the six points, the first three get smoke and the other three spark circles.
        if (i < 3) {
            ObjectPool::CreateIfPooled(kSmoke, 1, points[i]);
        } else {
            ObjectPool::CreateIfPooled(kSparkCircle, 0, points[i]);
        }
    }
}

// The genie must already be in his new place: the puff is centred on his position, and the flash
// plays its sound only if that position is on screen.
void GenieBoss::AppearLaughing()
{
    ResetBobbing();
    PlayAnim(ANIM_LAUGH);
    SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    if (enemy) enemy->Flip(true);
    AppearPuff();
    AppearFlash(true);
    LaughSFX();
}

void GenieBoss::AppearPuff()
{
    const engine::Vec2 off = enemy ? enemy->m_CenterOffset : engine::Vec2{};
    const engine::Vec3 centre = GetObject().Position() + engine::Vec3{off.x, off.y, 0.0f};
    for (const engine::Vec3& p : Utilities::GetEvenlySpreadPointsInCircle(centre, kPuffRadius, kAppearPuffPoints, 0.0f)) {
        ObjectPool::CreateIfPooled(kSparkCircle, 0, p);
    }
}

void GenieBoss::TeleportSmoke(int timer, engine::Vec3 position)
{
    // Smokes on even timer values only, which halves the number of puffs.
    if (timer % 2 != 0) return;
    const int puffs = Utilities::GetRandomPercent(kSecondSmokePercent) ? 2 : 1;
    for (int i = 0; i < puffs; ++i) {
        const engine::Vec2 scatter = engine::Random::InsideUnitCircle();
        // Each scatter is added to the previous position. The first puff lands within 12 units of
        // the given point, and a second within 12 of the first, so up to 24 away.
        position = position + engine::Vec3{scatter.x * kSmokeScatter, scatter.y * kSmokeScatter, 0.0f};
        const int variant = engine::Random::Range(0, kSmokeGenericVariants);
        ObjectPool* pool = ObjectPool::Instance();
        // The error is logged once until OnInit clears the flag, as this can be reached many times
        // in one teleport. The loop goes on, because the next puff may draw a variant that does
        // have a pool.
        if (!pool || !pool->HasPool(kSmokeGeneric, variant)) {
            if (!loggedMissingSmoke)
                engine::Log::Error("genie: no pool \"" + std::string(kSmokeGeneric) + "\" " + std::to_string(variant) +
                                   "; the teleport shows no smoke");
            loggedMissingSmoke = true;
            continue;
        }
        ObjectPool::CreateIfPooled(kSmokeGeneric, variant, position);
    }
}

void GenieBoss::ShootProjectile(engine::Vec3 position, engine::Vec2 direction, int roomIndex)
{
    engine::SceneObject* bolt = engine::Templates::TryInstantiate(kProjectileTemplate, position);
    GenieBossProjectile* projectile = bolt ? bolt->GetComponent<GenieBossProjectile>() : nullptr;
    if (!projectile) {
        engine::Log::Error("genie: \"" + std::string(kProjectileTemplate) + "\" makes no bolt; room " +
                           std::to_string(roomIndex) + " fires nothing");
        // An object made without the projectile component would have nobody to start it, so it is
        // removed instead of being left in the room.
        if (bolt) engine::Destroy(bolt);
        return;
    }
    projectile->Init(position, engine::Vec3{direction.x, direction.y, 0.0f}, kProjectileSpeed, roomIndex);
    engine::Log::Info("genie: bolt fired from room " + std::to_string(roomIndex));
}

void GenieBoss::ElectrocutePlayer(engine::SceneObject* electricObject)
{
    if (Player* hero = StageController::CurrentHero()) hero->GetHurt(electricObject, kElectrocuteHalfPips, true, nullptr);
}

void GenieBoss::OnBopped()
{
    // Bops on an invincible genie leave no trace and cannot count towards a reaction.
    if (enemy && enemy->m_Invincible) return;
    const int tick = StageTick();
    // A reaction needs a second bop soon after the first. If the memory were 60 frames, bops at
    // 100 and 150 would set it off (150 < 160), while 100 and 160 would not. The comparison must
    // come before frameLastBopped is overwritten.
    if (tick < frameLastBopped + kBopMemoryFrames) frameLastShouldDoBoppedReaction = tick;
    frameLastBopped = tick;
}

bool GenieBoss::ShouldEvadeBop() const
{
    // The first test keeps the cleared value of -1 from counting as a recent reaction early in the
    // stage, when the tick is still small.
    return frameLastShouldDoBoppedReaction >= 0 && StageTick() < frameLastShouldDoBoppedReaction + kBopReactionFrames;
}

// Clears both marks, so the evade just made is not asked for again and the last bop is forgotten
// too.
void GenieBoss::EvadedBop()
{
    frameLastBopped = -1;
    frameLastShouldDoBoppedReaction = -1;
}

void GenieBoss::UpdateBossHealthBar()
{
    if (curLevelData) curLevelData->UpdateBossHealthBar();
}

void GenieBoss::OnHitByBadNews(float damage)
{
    for (const std::shared_ptr<Data>& d : levelBattleData) {
        // Only the first room whose name has this prefix takes the damage; with no such room
        // nothing is changed.
        if (!d->levelName.starts_with(kBadNewsRoomPrefix)) continue;
        // Capped to what the room has left; the Enemy gets back what the room could not take, so
        // its health stays the sum of the pools.
        const float taken = std::clamp(damage, 0.0f, std::max(d->DamageLeftToTake(), 0.0f));
        // Relies on the Enemy having already lost the full damage. With 10 damage and 4 left in
        // the room, the room goes to 0 and the Enemy gets 6 back, so both are down by 4.
        if (enemy && damage > taken) enemy->m_Health += damage - taken;
        d->SetDamageLeftToTake(d->DamageLeftToTake() - taken);
        return;
    }
}

void GenieBoss::OnCageOpen()
{
    for (const std::shared_ptr<Data>& d : levelBattleData) d->OnCageOpen();
}

void GenieBoss::CleanUp()
{
    // The handlers hold this boss's bare pointer, so they come off before anything they use is
    // torn down.
    if (m_CageOpenToken != 0) GenieBossCage::OnOpenEvent.Remove(m_CageOpenToken);
    if (m_EscapedToken != 0) GenieBossCageZudozeda::OnEscapedEvent.Remove(m_EscapedToken);
    m_CageOpenToken = m_EscapedToken = 0;
    // The rooms clean up while the boss, his states and his parts still exist; only then is the
    // list dropped.
    for (const std::shared_ptr<Data>& d : levelBattleData) {
        if (d) d->CleanUp();
    }
    levelBattleData.clear();
    // Points at one of the entries just released, so it must be cleared along with them.
    curLevelData = nullptr;
    currentBodyShape = nullptr;
    genieStateMachine.reset();
    for (GenieBossPart* part : separateParts) {
        if (part) part->CleanUp();
    }
    // The list of parts is emptied as well as the lookup, so a second CleanUp has no parts left to
    // visit.
    separateParts.clear();
    separatePartsDict.clear();
    ReleaseHealthReader();
}

// --- Sounds

void GenieBoss::AppearSFX() { Play(SFX_APPEAR, 0.7f, 8, Pitch(), 128); }
void GenieBoss::PartDisappearSFX() { Play(SFX_PART_DISAPPEAR, 0.45f, 8, Pitch(), 128); }
void GenieBoss::PartAppearSFX() { Play(SFX_PART_APPEAR, 0.7f, 8, Pitch(), 128); }
void GenieBoss::TelegraphElectrocuteSFX() { Play(SFX_TEL_ELECTROCUTE, 0.6f, 25, Pitch(), 128); }
void GenieBoss::TelegraphElectrocuteStormSFX()
{
    Play(SFX_TEL_ELECTROCUTE_STORM_1, 0.85f, 8, 0.7f, 128);
    Play(SFX_TEL_ELECTROCUTE_STORM_2, 0.7f, 8, 1.0f, 128);
}
void GenieBoss::ElectrocuteSFX()
{
    // Judges by the level the stage is showing, not by the genie's own room. A missing stage, boss
    // or room entry falls back to the quieter 0.6.
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    bool inCageRoom = false;
    if (GenieBoss* boss = Instance()) {
        const Data* d = boss->DataForLevel(current);
        inCageRoom = d && d->roomType == RT::cage_unlocked;
    }
    Play(SFX_ELECTROCUTE_1, inCageRoom ? 0.7f : 0.6f, 25, Pitch(), 128);
}
void GenieBoss::ElectrocuteStormSFX()
{
    Play(SFX_ELECTROCUTE_STORM_1, 1.1f, 25, 1.0f, 0);
    Play(SFX_ELECTROCUTE_STORM_2, 0.7f, 8, 1.0f, 1);
}
void GenieBoss::TelegraphShootSFX() { Play(SFX_TEL_SHOOT, 0.9f, 8, Pitch(), 128); }
void GenieBoss::ShootSFX() { Play(SFX_SHOOT, 0.9f, 8, Pitch(), 128); }
void GenieBoss::DefeatedInLevelSFX() { Play(SFX_DEFEATED_IN_LEVEL_SFX, 0.7f, 8, 0.6f, 128); }
void GenieBoss::LaughSFX() { Play(SFX_LAUGH, 0.7f, 8, 0.83f, 128); }
void GenieBoss::StopLaughSFX()
{
    if (SoundManager* sound = SoundManager::Instance()) sound->FadeOutSound(SFX_LAUGH);
}
void GenieBoss::TriggerStormSFX()
{
    Play(SFX_TRIGGER_STORM_1, 0.7f, 8, 1.0f, 1);
    Play(SFX_TRIGGER_STORM_2, 0.7f, 8, 1.0f, 0);
}
void GenieBoss::CageOpenSFX()
{
    Play(SFX_CAGE_OPEN_1, 0.75f, 8, 1.0f, 1);
    Play(SFX_CAGE_OPEN_2, 0.75f, 8, 1.0f, 0);
}
void GenieBoss::ZudozedasFlyOffscreenSFX() { Play(SFX_ZUDOZEDAS_FLY_OFFSCREEN, 0.7f, 8, 1.0f, 0); }
void GenieBoss::SpinTelSFX() { Play(SFX_SPIN_TEL, 0.7f, 8, 1.0f, 128); }
void GenieBoss::SpinStartSFX() { Play(SFX_SPIN_START, 0.8f, 8, 1.0f, 128); }
void GenieBoss::SpinBounceSFX()
{
    // Unlike the other sounds here, these pass a gap of 0 and ask to stop the same sound, since
    // bounces can follow each other closely.
    Play(SFX_SPIN_BOUNCE_1, 0.7f, 0, 1.0f, 128, true);
    Play(SFX_SPIN_BOUNCE_2, 0.7f, 0, 1.0f, 128, true);
}

} // namespace Enemies::Genie_Boss
