/*
 * Drives the hero from awake to destroy: it finds the components the hero needs, binds callbacks
 * to animation frames, ends and state timers, and then moves and animates him once per fixed step.
 * In a step the ground check comes first, then PhysicsStep sets states and velocity, AnimationStep
 * picks a pose from them, and the swings and harm follow. States and their step timers live in the
 * animator, so many rules below are written as questions about a state, its timer or the current
 * animation name. Button presses enter through OnJumpInput and ActionPressedDown, which pass down
 * a list of special situations before they reach Jump or LaunchDig. Code that locks input must
 * lift the same named lock again, and the Reset methods put the hero back to a known condition
 * between scenes.
 */
#include "player/hero/Player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroBossLinks.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "player/hero/links/HeroSackRide.hpp"
#include "player/hero/sensing/SpikeCollisions.hpp"
#include "player/hero/Vazovi.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/BigShell.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
// Jumps
// The first landing under the falling tower of dusk.
constexpr std::string_view kTowerAlertAnim = "alert";
constexpr float kTowerShakeX = 25.0f, kTowerShakeY = 5.0f;
constexpr int kCoyoteAirFrames = 4;          // a jump is still accepted in the first four air steps
constexpr float kMovingGroundWallShift = 0.65f;   // off the wall the carrying ground pushes the hero against
constexpr int kEarlyJumpBufferFrames = 6;    // a refused press this close before landing jumps on landing
constexpr int kBufferResetFrames = 1000;
// While the button is held the rise is set back to full speed on air steps 0 to 8; on step 9 it is
// cut once by kVariableJumpEndDivisor and gravity does the rest.
constexpr int kVariableJumpHoldFrames = 8;
constexpr int kVariableJumpEndFrame = 9;
constexpr float kVariableJumpEndDivisor = 1.545f;
// A release on air step t divides the jump speed by 1.45 + 0.0135 * (t - 2). Step 2 gives 1.45 and
// step 9 would give 1.4945 + 0.05 = 1.5445, nearly the 1.545 of a jump held to its end, so letting
// go late and holding on end almost alike. Change these values together.
constexpr float kReleaseDivisorBase = 1.45f;
constexpr float kReleaseDivisorPerFrame = 0.0135f;
constexpr float kFeatherMultiplier = 1.2f;
constexpr float kSlamBopMultiplier = 1.3f;
constexpr float kBopShakeY = 2.0f;
constexpr float kSlamBopShakeY = 18.0f;
constexpr int kAirFloatFrames = 20;
constexpr int kForcedAirborneFrames = 3;     // a jump that has just started is never grounded

// States that time out
constexpr int kSlamTimeoutFrames = 40;
constexpr int kInstantKnockbackFrames = 8;
constexpr int kRisingDaggerOutFrames = 35;
constexpr int kGreavesBoostFrames = 200;

// Running
constexpr float kGroundedRiseLimit = 30.0f;  // rising faster than this is not a landing
constexpr float kSpeedBootsSteer = 1.4f;
constexpr float kGreavesSteer = 1.5f;
constexpr float kChargingSteer = 0.45f;
constexpr float kAirControlJump = 1000.0f;   // air steering has no acceleration
constexpr float kArmadilloGroundAccelDivisor = 1.2f;   // the roll gathers speed a little slower than running
constexpr float kBounceSlowSpeed = 60.0f;
constexpr int kJumpGoldCost = 15;
constexpr int kFlightModeGold = 200;
constexpr engine::Color kCurseColour{0.678f, 0.0f, 1.0f, 1.0f};
constexpr float kLavaSteerRegain = 0.025f;
constexpr float kLavaGravityRegain = 2.0f;
constexpr float kRunSpeedSteerStep = 1.05f;
constexpr float kWindLift = 0.9f;

// Vertical motion of the special states
constexpr float kGlideCloudFallLimit = 65.0f;
constexpr float kFlareRazerPrepareRise = 190.0f;
// With the rise of 190 and the floor of 65 the prepare animation climbs at 190, 160, 130, 100 and
// 70 on its steps 0 to 4 and stays at 65 from step 5.
constexpr float kFlareRazerPrepareSlowing = 30.0f;
constexpr float kFlareRazerPrepareMinRise = 65.0f;
constexpr float kFlareRazerFallSpeed = 450.0f;
constexpr int kFlareRazerLandSteps = 2;   // grounded after more than this many steps of the fall
constexpr float kRisingDaggerBaseRise = 20.0f;
constexpr float kRisingDaggerRisePerStep = 4.0f;
// The lift fades by half a unit a step, 50 at the start and 30 on step 40, and reaches zero on
// step 100, where the hero merely hangs without gravity.
constexpr float kBubbleFrogBaseRise = 50.0f;
constexpr float kBubbleFrogRiseLoss = 0.5f;
constexpr float kBubbleFrogBossRoomPopMargin = 16.0f;
constexpr float kAttackFromBubbleFrogRise = 40.0f;
constexpr float kCofferJumpOut = 0.4f;   // of a full jump, out of the coffer
constexpr int kAirGlideDigFrames = 9;
constexpr int kAirGlideFullFrames = 10;
// Together with kAirGlideFullFrames this gives the share of the fall that is kept, (10 - time
// left) / 20. With 10 or more steps left the share is zero and the hero is lifted instead; with 9
// left it is 0.05 and with 1 left 0.45, so the glide weakens towards its end.
constexpr float kAirGlideDivisor = 20.0f;
constexpr float kAirGlideFallThreshold = 2.0f;
constexpr float kAirGlideRise = 20.0f;
constexpr float kAirGlideFlapVolume = 0.6f;

// Crush: a castle's dirt hurts and is dug away below the hero.
constexpr std::string_view kCrushDirtTag = "dirt";
constexpr int kCrushDamage = 2;
constexpr float kCrushDigDrop = 6.0f;
constexpr engine::Vec2 kCrushDigSize{22.0f, 30.0f};
constexpr int kCrushDigDust = 3;

// Slam

// Start slam shake: a slow vertical bounce.
constexpr float kSlamShakeY = 50.0f;
constexpr float kSlamShakeFrequency = 0.2f;
constexpr float kSlamShakeDecrease = 0.92f;
constexpr float kSlamShakeInitial = 3.7699113f;   // 1.2 pi

// Animation choice
constexpr float kIdleSpeed = 5.0f;
constexpr float kToePokeSpeed = 13.0f;
constexpr int kToePokeFrames = 6;
constexpr int kChestItemFrame = 2;         // the held item appears past this frame of "big_gem_collect"
constexpr int kChestCollectEndFrame = 13;
constexpr float kRisingAnimSpeed = 5.0f;

// The relic slot is told every tenth stage step while a dud plays.
constexpr int kRelicSlotRefreshSteps = 10;

constexpr std::string_view kAnimationFile = "animations/player.json";

// The length is compared first because substr throws when its start lies beyond the end of a
// string shorter than the suffix.
bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// Zero gives zero, so the tests for "moving against the direction" (Sign(speed) == -p with p of 1
// or -1) fail for a hero who stands still.
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
} // namespace

// Builds the table that OnAwake copies into m_AttackDictionary under the animation name. The names
// are therefore keys and must stay unique: a second row with the same name would replace the
// first. Offsets are written for a hero facing right.
std::vector<Player::ATTACK> Player::DefaultAttacks()
{
    // Fills in the columns that differ from swing to swing; fields of ATTACK not set here keep
    // their defaults.
    auto row = [](const char* name, int hit, int duration, int minFrames, engine::Vec3 collider, engine::Vec3 effect) {
        ATTACK a;
        a.animName = name;
        a.hitTime = hit;
        a.hitDuration = duration;
        a.minAttackFrames = minFrames;
        a.extensionColliderPos = collider;
        a.extensionEffectPos = effect;
        return a;
    };
    const engine::Vec3 zero{0, 0, 0};
    const engine::Vec3 sideCollider{57, -3, 0}, sideEffect{55, -1, 0};
    const engine::Vec3 fullCollider{40, 2, 0}, fullEffect{3, -2, 0};
    return {row("dig down", 5, 3, 9, zero, zero),
            row("dig down end", 0, 3, 9, zero, zero),
            row("dig side", 5, 3, 9, sideCollider, sideEffect),
            row("dig side whip", 5, 3, 10, {87, -2, 0}, {90, -2, 0}),
            row("dig side charge", 1, 4, 11, zero, zero),
            row("dig side boomerang", 4, 3, 11, zero, zero),
            row("dig side 180 slash", 5, 4, 9, sideCollider, sideEffect),
            row("air attack side", 5, 3, 11, sideCollider, sideEffect),
            row("air attack side charge", 1, 4, 11, zero, zero),
            row("air attack side boomerang", 4, 3, 11, zero, zero),
            row("air attack full", 5, 4, 9, fullCollider, fullEffect),
            row("air attack full 2", 2, 4, 11, fullCollider, fullEffect)};
}

// Changes the shared setting at once and stores it as 1 or 0, so the running hero and the saved
// value agree.
void Player::SetManualDownthrust(bool on)
{
    s_ManualDownthrust = on;
    SaveManager::SetInt(kManualDownthrustKey, on ? 1 : 0);
}

// The kill count starts over on a real change only. Setting the value it already has leaves the
// count as it stands.
void Player::SetBUFF_CHAIN_EXPLODE(bool on)
{
    if (on != m_BuffChainExplode) killsWithoutChainExplode = 0;
    m_BuffChainExplode = on;
}

// The multiplier goes back to exactly 1 when the buff ends. Jump and ApplyVariableJump both
// multiply by it, so it must not be left at zero.
void Player::SetBUFF_JUMPIN_FEATHER(bool on)
{
    m_BuffJumpinFeather = on;
    m_BuffJumpMultiplier = on ? kFeatherMultiplier : 1.0f;
}

// ---------------------------------------------------------------- creation

void Player::OnAwake()
{
    // Has to come first: the gravity, the water speed and BindAnimations below all work on the
    // components found here.
    FindLinks();
    for (const ATTACK& a : m_Attacks) m_AttackDictionary[a.animName] = a;
    if (m_Body) m_Body->SetGravityScale(NORMAL_GRAVITY_SCALE);
    // Remembered before SetWaterSpeed can change it, since ResetWaterSpeed has no other source for
    // the normal value.
    if (m_GroundDetection) m_DefaultWaterSpeed = m_GroundDetection->m_WaterSpeed;
    BindAnimations();
    if (StageController* stage = StageController::Instance()) {
        // Player 1 is also the stage's main hero. In the link list index 1 takes slot 0 and any
        // other index takes slot 1.
        if (m_PlayerIndex == 1) stage->m_Player = this;
        stage->m_HeroLinks[m_PlayerIndex == 1 ? 0 : 1] = this;
    }
    if (m_PlayerIndex == 1) {
        // The locator can be asked after this hero is gone, so it keeps a handle rather than a
        // bare pointer and then answers with no position.
        engine::Handle<Player> self(this);
        StageLink::SetHeroLocator([self]() -> std::optional<engine::Vec2> {
            if (Player* p = self.Get()) return p->Position();
            return std::nullopt;
        });
    }
    // Keeps the hero through a scene change. Asked for a root object alone, as a child lives and
    // dies with its parent.
    if (engine::World* world = engine::World::Current(); world && !GetObject().Parent()) world->DontDestroyOnLoad(GetObject());
}

void Player::OnStart()
{
    // Tries the links once more when the input did not exist yet at awake. The remembered
    // positions are then set to where the hero stands, or the first step would count the way from
    // their old values as movement.
    if (!m_Input) FindLinks();
    m_PositionLast = Position();
    m_SpritePositionLerp.positionLast = Position();
    // No press is waiting yet: the first landing must not jump by itself.
    m_EarlyJumpBufferTimer = kBufferResetFrames;
}

// Each stage pointer is cleared only when it still points at this hero, so another hero who has
// registered in the meantime keeps his place.
void Player::OnDestroy()
{
    if (m_Input) m_Input->ClearPlayer(this);
    if (StageController* stage = StageController::Instance()) {
        if (stage->m_Player == this) stage->m_Player = nullptr;
        for (IHeroLink*& link : stage->m_HeroLinks) {
            if (link == this) link = nullptr;
        }
    }
}

// Collects the components and child objects by name. Missing ones mostly stay null, which is why
// the steps test them before use. It can run twice, from OnAwake and again from OnStart, so it
// must not pile anything up; that is the reason for clearing the head points.
void Player::FindLinks()
{
    engine::SceneObject& obj = GetObject();
    m_Body = obj.GetComponent<engine::Rigidbody>();
    m_GroundDetection = obj.GetComponent<GroundDetection>();
    if (m_GroundDetection) m_GroundDetection->m_Player = this;
    if (engine::SceneObject* push = obj.FindChild("push detection")) m_PushDetection = push->GetComponent<GroundDetection>();
    if (m_PushDetection) m_PushDetection->m_Player = this;
    m_SpikeCollisions = obj.GetComponent<SpikeCollisions>();
    m_CrushDetection = obj.GetComponent<CrushDetection>();
    m_MultiplayerHandler = obj.GetComponent<MultiplayerOnScreenHandler>();
    m_Colliders = obj.FindChild("colliders");
    m_StepPointLeft = obj.FindChild("step point left");
    m_StepPointRight = obj.FindChild("step point right");
    m_HeadPoints.clear();
    if (engine::SceneObject* head = obj.FindChild("head points")) {
        // Counts up from 0 and stops at the first name that is not found. With points 0, 1 and 3
        // present, point 3 would not be picked up, so the numbering must have no gaps.
        for (size_t i = 0; engine::SceneObject* point = head->FindChild("head point " + std::to_string(i)); ++i) m_HeadPoints.push_back(point);
    }
    m_Sorting = obj.GetComponent<PlayerSorting>();
    m_Anim = obj.GetComponent<Animated>();
    m_SpriteObject = obj.FindChild("Sprite");
    m_AttackObjContainer = m_SpriteObject ? m_SpriteObject->FindChild(kAttackObjContainer) : nullptr;
    // An animator on the hero himself wins; the one on the sprite child is the fallback.
    if (!m_Anim && m_SpriteObject) m_Anim = m_SpriteObject->GetComponent<Animated>();
    m_Input = engine::Handle<PlayerInput>(m_PlayerIndex == 1 ? PlayerInput::instance : PlayerInput::instanceP2);
    if (m_Input) {
        m_Input->SetPlayerRef(this);
        // These two choices follow the control type: the jump height depends on how long the
        // button is held except with SWIPE_MULTIPLE, and holding down prepares a downward dig with
        // KEYS alone. The notice below repeats the same two rules when the type changes during
        // play, so edit both places.
        m_VariableJump = m_Input->ControlType() != PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE;
        m_DownToDigDown = m_Input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
        // The input outlives the hero (a run's end destroys it): the notice holds a handle.
        m_Input->m_OnControlTypeChanged = [self = engine::Handle<Player>(this)](PlayerInput::CONTROL_TYPE type) {
            Player* p = self.Get();
            if (!p) return;
            p->m_VariableJump = type != PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE;
            p->m_DownToDigDown = type == PlayerInput::CONTROL_TYPE::KEYS;
        };
    }
}

// Registers the animations named in the data file, then hangs the hero's logic on them. The order
// matters: the HasAnimation tests further down see just what has been registered. If the file
// cannot be read or parsed, the method stops after one placeholder, and neither the callbacks nor
// the state timers at the end are set.
void Player::BindAnimations()
{
    if (!m_Anim) {
        engine::Log::Error("Player: no animator on the hero; it plays no animations");
        return;
    }
    const std::filesystem::path file = engine::Paths::DataPath() / kAnimationFile;
    const std::optional<std::string> text = engine::Files::ReadText(file);
    std::string error;
    // The error text stays empty when there was no file text to parse, so the log message below
    // adds a reason in brackets for a parse error and leaves it out for an unreadable file.
    const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    if (!doc) {
        engine::Log::Error("Player: hero animations '" + std::string(kAnimationFile) + "' cannot be read" +
                           (error.empty() ? "" : " (" + error + ")") + "; only placeholder \"idle\" plays");
        m_Anim->AddAnimationFromLibrary(IDLE).stateID = DEFAULT;
        return;
    }
    const engine::Value& list = (*doc)["animations"];
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list[i]["name"].AsString();
        // Entries without a name are passed over, and of two entries with the same name the first
        // one counts.
        if (name.empty() || m_Anim->HasAnimation(name)) continue;
        m_Anim->AddAnimationFromLibrary(name).stateID = list[i]["state"].AsInt(-1);
    }
    // Ends that move the hero on: every start-of-stage landing gives control back.
    for (const char* landing : {"first land", "first land for vault room", "first land zirovemare", "first land mole thief steal",
                                "first land for screwdriver", "drop to random armour"}) {
        if (m_Anim->HasAnimation(landing)) m_Anim->SetEndOfAnimDelegate(landing, [this] { EndFirstLand(); });
    }
    // Landing in the smuggler's sack ends inside the bag.
    if (m_Anim->HasAnimation("sack land slam")) m_Anim->SetEndOfAnimDelegate("sack land slam", [this] { EndSackLandSlam(); });

    // Sounds and shakes on animation frames, timers and ends.
    enum class When { FRAME, TIMER, END };
    // One row serves two effects. With a sound, volume is its loudness; with a null sound the same
    // number is the shake on both axes, so the war horn's 6.0 shakes by 6 across and 6 up. The
    // field at is a frame or a step count and is not used for END.
    struct Binding {
        const char* animation;
        When when;
        int at;
        const char* sound;   // or null for a shake
        float volume;        // or the shake's strength in x and y
    };
    static const Binding kBindings[] = {
        {"slam prepare", When::END, 0, "slam", 0.7f},
        {"tiny slam prepare", When::END, 0, "slam", 0.7f},
        {"war horn", When::TIMER, 15, nullptr, 6.0f},
        {"war horn", When::TIMER, 25, nullptr, 4.0f},
        {"war horn", When::TIMER, 30, nullptr, 4.0f},
        {"first land", When::FRAME, 3, "player_sword_zing", 1.5f},
        {"drop to random armour", When::FRAME, 3, "player_sword_zing", 1.5f},
        {"first land mole thief steal", When::FRAME, 3, "player_sword_zing", 1.5f},
        {"first land for screwdriver", When::FRAME, 3, "player_sword_zing", 1.5f},
        {"drop to random armour", When::FRAME, 67, "ridur_soldier_surprise", 0.7f},
        {"tinker zirove phase one victory", When::FRAME, 0, "vazovi_spin", 1.0f},
        {"tinker zirove phase one victory", When::FRAME, 16, "player_sword_zing", 0.7f},
        {"tinker zirove phase one victory", When::FRAME, 22, "player_land_jingle", 0.7f},
    };
    // A missing animation costs its own row and a warning, and the rest are still bound.
    for (const Binding& b : kBindings) {
        if (!m_Anim->HasAnimation(b.animation)) {
            engine::Log::Warning("Player: no animation \"" + std::string(b.animation) + "\" to bind its sound or shake to");
            continue;
        }
        const Binding binding = b;
        auto effect = [this, binding] {
            // The effect callbacks are tested when the frame comes up, not when it is bound, so
            // m_Effects may be filled, swapped or emptied after this.
            if (binding.sound) {
                if (m_Effects.playSound) m_Effects.playSound(binding.sound, binding.volume);
            } else if (m_Effects.shake) {
                m_Effects.shake(binding.volume, binding.volume);
            }
        };
        switch (b.when) {
        case When::FRAME: m_Anim->SetAnimFrameDelegate(b.animation, b.at, effect); break;
        case When::TIMER: m_Anim->SetAnimTimerDelegate(b.animation, b.at, effect); break;
        case When::END: m_Anim->SetEndOfAnimDelegate(b.animation, effect); break;
        }
    }

    // Relic and wand casts hand back to standing after their own number of steps.
    const std::pair<const char*, int> kBackToIdle[] = {
        {"fire wand", 24},   {"ice wand", 24}, {"wind wand", 24},     {"earth wand", 24}, {"relic side", 24},
        {"relic up", 24},    {"fulton device", 24}, {"genie wand", 32}, {"grimey relic", 24},
    };
    for (const auto& [animation, steps] : kBackToIdle) {
        if (m_Anim->HasAnimation(animation)) m_Anim->SetAnimTimerDelegate(animation, steps, [this] { PlayAnimation(IDLE, true); });
    }
    if (m_Anim->HasAnimation("throw screwdriver")) {
        // The throw can end in mid-air, where standing would look wrong, so the ground decides
        // between idle and fall.
        m_Anim->SetEndOfAnimDelegate("throw screwdriver", [this] { PlayAnimation(IsGrounded() ? IDLE : "fall"); });
    }
    if (m_Anim->HasAnimation("rising dagger out")) {
        m_Anim->SetEndOfAnimDelegate("rising dagger out", [this] { EndRisingDagger(); });
    }
    if (m_Anim->HasAnimation("throw screwdriver")) {
        m_Anim->SetAnimFrameDelegate("throw screwdriver", 7, [this] { SpawnMagicScrewdriver(); });
    }
    for (const char* end : {"shrink", "tiny shrink again"}) {
        if (m_Anim->HasAnimation(end)) m_Anim->SetEndOfAnimDelegate(end, [this] { FinishShrink(); });
    }
    if (m_Anim->HasAnimation("tiny regrow")) m_Anim->SetEndOfAnimDelegate("tiny regrow", [this] { FinishReGrow(); });
    // The held chest item freezes the world, so the hero's own step cannot end the collection:
    // the animator, stepping through the freeze, does.
    if (m_Anim->HasAnimation("big_gem_collect")) {
        m_Anim->SetAnimFrameDelegate("big_gem_collect", kChestCollectEndFrame, [this] {
            // The name is asked again because the collection must end only while its own animation
            // is the one playing.
            if (GetCurrentAnimation() == "big_gem_collect") CollectTreasureEnd();
        });
    }
    // The boss-defeat landing hands over to the jewel collect as his hands go up.
    if (m_Anim->HasAnimation("battle land end")) {
        m_Anim->SetAnimFrameDelegate("battle land end", HeroBossLinks::kJewelCollectFrame, [this] {
            if (GetCurrentAnimation() == "battle land end") HeroBossLinks::Get().showJewelCollect(*this);
        });
    }
    if (m_Anim->HasAnimation("war horn")) {
        m_Anim->SetAnimFrameDelegate("war horn", 3, [this] { StartWarHornSwirl(); });
        // Both the pose and the swirl are ended here when the horn plays to its end. ResetStates
        // covers the other case, a horn cut short, by ending the swirl itself.
        m_Anim->SetAnimTimerDelegate("war horn", kWarHornEndStep, [this] {
            PlayAnimation(IDLE, true);
            EndWarHornSwirl();
        });
    }
    if (m_Anim->HasAnimation("grimey relic")) {
        m_Anim->SetAnimTimerDelegate("grimey relic", 3, [this] { ActivateGrimeyCollider(); });
        m_Anim->SetAnimTimerDelegate("grimey relic", 8, [this] {
            SpawnGrimeyParticles();
            if (m_Effects.playSound) m_Effects.playSound("player_grime_cast", 0.7f);
        });
    }

    // States that run out by themselves.
    m_Anim->SetStateTimerDelegate(SPECIAL_SLAM, kSlamTimeoutFrames, [this] { SetState(DEFAULT, false); });
    m_Anim->SetStateTimerDelegate(INSTANT_KNOCKBACK, kInstantKnockbackFrames, [this] { StopState(INSTANT_KNOCKBACK); });
    m_Anim->SetStateTimerDelegate(RISING_DAGGER, kRisingDaggerOutFrames, [this] { PlayAnimation("rising dagger out"); });
    m_Anim->SetStateTimerDelegate(DYNAMO_GREAVES_SPEED_BOOST, kGreavesBoostFrames,
                                  [this] { StopState(DYNAMO_GREAVES_SPEED_BOOST); });
}

// Builds the ordinary callbacks for sound and camera. The camera is looked up at each call instead
// of being stored, so the set can be made before a camera exists and keeps working after a change
// of camera. Callers test a callback before using it, so leaving one empty silences that effect.
Player::Effects Player::DefaultEffects()
{
    Effects e;
    e.playSound = [](std::string_view sound, float volume) {
        SoundManager::Play(sound, volume);
    };
    e.playSoundPitched = [](std::string_view sound, float volume, float pitch) {
        SoundManager::Play(sound, volume, false, 8, false, pitch);
    };
    e.shake = [](float x, float y) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y);
    };
    e.zap = [](int frames) {
        if (CameraController* camera = CameraController::Instance()) camera->DoZapEffect(frames);
    };
    e.slamShake = [] {
        if (CameraController* camera = CameraController::Instance()) {
            camera->ScreenShake(0.0f, kSlamShakeY, kSlamShakeFrequency, kSlamShakeDecrease, kSlamShakeInitial, false, true);
        }
    };
    return e;
}

// Without a pitched callback the sound still plays through the plain one, at its normal pitch.
void Player::PlaySoundPitched(std::string_view sound, float volume, float pitch) const
{
    if (m_Effects.playSoundPitched) {
        m_Effects.playSoundPitched(sound, volume, pitch);
    } else if (m_Effects.playSound) {
        m_Effects.playSound(sound, volume);
    }
}

// ---------------------------------------------------------------- accessors

bool Player::IsState(int id) const { return m_Anim && m_Anim->IsState(id); }
// A missing animator answers -1. Callers compare with zero before they use the number, as a step
// count of 0 is a real first step.
int Player::StateTimer(int id) const { return m_Anim ? m_Anim->GetStateTimer(id) : -1; }
// States that exist beside others, such as AIR, BOP and the dynamo states, are set with additive
// true; going back to DEFAULT is done with additive false.
void Player::SetState(int id, bool additive)
{
    if (m_Anim) m_Anim->SetState(id, additive);
}
void Player::StopState(int id)
{
    if (m_Anim) m_Anim->StopState(id);
}
// Reads the flag stored by the last ground check rather than testing the ground anew. Jump and
// BopJump clear that flag by hand, so a hero who has just taken off counts as airborne straight
// away.
bool Player::IsGrounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

std::string Player::RawAnimation() const { return m_Anim ? m_Anim->GetCurrentAnimation() : std::string(); }

// Gives the plain name behind the variant PlayAnimation chose, so rules need not list the
// variants. For a small hero "tiny idle" becomes "idle", and "dig side charge" becomes "dig side".
// At most one ending is removed. Code that must tell the variants apart has to ask RawAnimation.
std::string Player::GetCurrentAnimation() const
{
    std::string name = RawAnimation();
    if (m_IsSmall && name.starts_with("tiny")) name = name.size() >= 5 ? name.substr(5) : std::string();
    for (std::string_view suffix : {std::string_view(" charge"), std::string_view(" boomerang"), std::string_view(" no shovel")}) {
        if (EndsWith(name, suffix)) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    return name;
}

// Runs the action now when the hero stands, otherwise keeps it for the landing, where OnUpdate
// calls it. There is one slot, so a second action given in the air replaces the first. The action
// must not be empty, because calling an empty std::function throws.
void Player::AddGroundCallback(std::function<void()> action)
{
    if (IsGrounded()) {
        action();
        return;
    }
    m_LandingCallback = std::move(action);
    // A relic waiting for the landing is not usable until then.
    HeroHudLink::Current().RefreshRelicSlot();
}

// The factors multiply. Boots and a running greaves' boost give 1.4 * 1.5 = 2.1, and charging a
// swing at the same time brings that down to 0.945.
float Player::GetGlobalSteerScale() const
{
    float scale = BUFF_SPEED_BOOTS ? kSpeedBootsSteer : 1.0f;
    if (BUFF_DYNAMO_GREAVES && IsState(DYNAMO_GREAVES_SPEED_BOOST)) scale *= kGreavesSteer;
    if (m_AttackCharging) scale *= kChargingSteer;
    return scale;
}

// NONE matches neither side, so the answer is false for it whichever way the hero looks.
bool Player::IsFacingDirection(PlayerInput::HOR_DIRECTION dir) const
{
    return (m_GoingRight && dir == PlayerInput::HOR_DIRECTION::RIGHT) || (!m_GoingRight && dir == PlayerInput::HOR_DIRECTION::LEFT);
}

// ---------------------------------------------------------------- ground

void Player::UpdateGroundDetection()
{
    // In stage 0 an automatic step up counts as standing, and the real check is then skipped. The
    // caller makes sure m_GroundDetection exists, since it is used here without a test.
    const bool hubStep = StageLink::StageNumber() == 0 && m_AutoStepping;
    m_GroundDetection->m_Grounded = hubStep || m_GroundDetection->CheckForGrounded(0.0f, true, false, false);
    // Moving with the ground is switched on again after the check, so a request to leave it out
    // lasts for one check and must be repeated for the next.
    m_GroundDetection->SetDisableMovingWithGround(false);
    if (m_PushDetection) {
        m_PushDetection->m_Grounded = m_PushDetection->CheckForGrounded(0.0f, true, false, false);
        m_PushDetection->SetDisableMovingWithGround(false);
    }
}

// Tests one axis a step to halve the work: an even stage step looks left and right, an odd one up
// and down, so a crush on a given axis can be noticed a step late. Inside the coffer or in flight
// mode nothing crushes the hero.
void Player::CrushStep()
{
    if (!m_CrushDetection || IsState(INSIDE_COFFER)) return;
    if (StageController* stage = StageController::Instance(); stage && stage->DEBUG_FLIGHT_MODE) return;
    const IStageLink* link = StageLink::Current();
    const int32_t step = link ? link->StageTimer() : 0;
    const auto side = step % 2 == 0 ? CrushDetection::SIDE::LEFT_RIGHT : CrushDetection::SIDE::UP_DOWN;
    engine::SceneObject* crusher = nullptr;
    if (!m_CrushDetection->Detect(crusher, side)) return;
    if (StageLink::Theme() == ThemeId::DK_CASTLE && crusher && crusher->CompareTag(kCrushDirtTag)) {
        // A dead hero takes no more damage, but the dirt around him is still dug away, centred 6
        // units below him, so he does not stay stuck in it.
        if (!IsDead()) GetHurt(crusher, kCrushDamage, false, nullptr);
        const engine::Vec2 at = Position() - engine::Vec2{0.0f, kCrushDigDrop};
        Vazovi* service = Vazovi::Instance();
        if (ITerrainLevel* level = service ? DigLevel() : nullptr) {
            service->Dig({at.x, at.y, 0.0f}, level, kCrushDigSize, false, 0, kCrushDigDust, nullptr, nullptr);
        }
    }
    // OnFixedUpdate raises this counter just before calling here, so it reads 0 in a step with a
    // crush and otherwise tells how many steps ago the last one was.
    m_NotBeingCrushedTimer = 0;
}

void Player::SetWaterSpeed(float speed)
{
    if (m_GroundDetection) m_GroundDetection->m_WaterSpeed = speed;
}

void Player::ResetWaterSpeed() { SetWaterSpeed(m_DefaultWaterSpeed); }

// ---------------------------------------------------------------- steps

void Player::OnFixedUpdate()
{
    // Nothing below can work without the body; several of the step methods use m_Body without
    // testing it and rely on this line.
    if (!m_Body) return;
    const IStageLink* link = StageLink::Current();
    const int32_t stageStep = link ? link->StageTimer() : 0;
    // The flag lasts as long as the dud animation. It is dropped in the first step that finds
    // another animation, whatever ended it.
    if (m_PlayingRelicDudAnimation) {
        if (stageStep % kRelicSlotRefreshSteps == 0) HeroHudLink::Current().RefreshRelicSlot();
        if (GetCurrentAnimation() != "relic dud") m_PlayingRelicDudAnimation = false;
    }
    // Holds the vertical speed at zero for the remaining steps and leaves the sideways speed
    // alone.
    if (StopFallingWhenHittingSecretTimer > 0) {
        m_Body->SetVelocity({m_Body->Velocity().x, 0.0f});
        --StopFallingWhenHittingSecretTimer;
    }
    if (m_WarhornBufferTimer > 0) --m_WarhornBufferTimer;
    RisingDaggerDigStep(stageStep);
    if (m_Input && m_Input->ControlType() != PlayerInput::CONTROL_TYPE::KEYS) UpdateVirtualButtons();
    ProcessSpeedBootsParticles();   // compares with the position the last step ended at
    const engine::Vec2 pos = Position();
    const engine::Vec2 moved = pos - m_PositionLast;
    // A running average: nine tenths of the old value and one tenth of the new movement. From
    // rest, a steady 2 units a step gives 0.2, then 0.38, and creeps towards 2, which smooths out
    // single jerks.
    m_AvergagePositionMove = (m_AvergagePositionMove * 9.0f + moved) * 0.1f;
    m_PositionLast = pos;
    if (m_SpikeCollisions) m_SpikeCollisions->ProcessSpikeCollisions(*this);
    CountSecretWallGrace();
    if (m_GroundDetection && m_GroundDetection->IsEnabled()) UpdateGroundDetection();
    DropSparkStep();
    // The ice holds the hero: nothing below moves or animates it.
    if (Frozen()) return;
    // The counters from here on stand still while the ice holds the hero, whereas the timers,
    // spikes and ground check above keep running.
    ++m_TimeSinceLastTeleport;
    if (m_DisableBopTimer > 0) --m_DisableBopTimer;
    if (m_WillDie) ++m_TimeSinceWillDie;
    InvincibilityCurseStep();
    if (m_CrumbleBufferTimer > 0) --m_CrumbleBufferTimer;
    ++m_NotBeingCrushedTimer;
    CrushStep();
    // During a camera pan this step just animates the walk. The way itself is covered frame by
    // frame in OnUpdate, and normal physics must stay out of it.
    if (m_CameraPanningMovement) {
        CameraPanningAnimation();   // the pan walk moves the hero
        return;
    }
    if (ProcessFlyCheatControls()) return;
    ++m_SoundCounter;
    y_last = pos.y;
    PhysicsStep();
    // Comes after the physics because it picks the pose from the velocity, the AIR state and the
    // ceiling flag that PhysicsStep has just settled.
    AnimationStep();
    DigAndAttackStep();
    AdjustXPositionForBossRoom();   // after the swings: the walk's speed wins over a swing's boost
    HarmStep();
    const std::string anim = GetCurrentAnimation();
    // Pressing down once during a jump or fall is enough: the flag stays set after the button is
    // let go. It falls back as soon as the animation is neither "jump" nor one starting with
    // "fall", which is why the clearing line must come second.
    if (m_Input && m_Input->m_HoldingDown) m_Downthrusting = true;
    if (!anim.starts_with("fall") && anim != "jump") m_Downthrusting = false;
    if (!IsState(DIG)) {
        m_SideWayDiggingInThisMove = false;
        m_SideWayAttackInThisMove = false;
    }
    // Pulls a shifted sprite back to the hero by one unit a step. An offset of (3, 4) is 5 long
    // and loses (0.6, 0.8) a step. Once the length is 1 or less the sprite is set to zero, which
    // avoids overshooting. An offset that was small from the start is left alone, because the flag
    // was not set for it.
    if (m_SpriteObject) {
        const engine::Vec3 local = m_SpriteObject->LocalPosition();
        const engine::Vec2 offset{local.x, local.y};
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (length > 1.0f) {
            const engine::Vec2 step = offset * (1.0f / length);
            m_SpriteObject->SetLocalPosition(offset - step);
            m_SpritePositionLerp.spriteHasOffset = true;
        } else if (m_SpritePositionLerp.spriteHasOffset) {
            m_SpriteObject->SetLocalPosition(engine::Vec2{0.0f, 0.0f});
            m_SpritePositionLerp.spriteHasOffset = false;
        }
    }
}

// Runs per frame, not per fixed step. It moves the hero during a camera pan, and otherwise spends
// a jump that was waiting for the landing, together with the landing action.
void Player::OnUpdate()
{
    m_SpritePositionLerp.positionLast = Position();
    if (m_CameraPanningMovement) {
        AdvanceCameraPanningMovement(static_cast<float>(engine::Time::DeltaTime()));
        return;
    }
    DetectCameraTransitionTrigger();
    if (m_WillBufferJump) {
        m_WillBufferJump = false;
        if (m_LandingCallback) {
            // The action is taken out of its slot before it runs. It may call AddGroundCallback
            // itself, and clearing the slot afterwards would throw that new action away.
            auto callback = std::move(m_LandingCallback);
            m_LandingCallback = nullptr;
            callback();
        }
        HeroHudLink::Current().RefreshRelicSlot();
        // The jump is not forced, so Jump may still refuse it, for example when the ground is gone
        // again by this frame.
        if (InputLive()) Jump(false, 1.0f, false);
    }
}

// The velocity is written many times in one step and the last writer wins, so the order carries
// meaning: ground and air state, landing, ceiling, then running or a special move, then wind, fall
// limits, lifts and the hover hold. Moving a block can silently change which rule has the last
// word.
void Player::PhysicsStep()
{
    engine::Rigidbody& body = *m_Body;
    // Taken before anything here writes the velocity, so it shows what collisions left of the last
    // step's speed. The end of a bounce further down depends on that.
    m_X_velocity_last = body.Velocity().x;

    if (ShrunkTimerStep()) return;
    const bool groundedAtStart = IsGrounded();
    const bool groundedLast = m_GroundDetection && m_GroundDetection->m_Grounded_last;
    if (groundedAtStart) {
        m_HasTouchedGround = true;
        m_HasUsedHeadButt = false;
        m_HasUsedBKFireball = false;
        // The slam itself may touch ground while still running, so its use is given back only once
        // the state is over.
        if (!IsState(SPECIAL_SLAM)) m_HasUsedPowerDig = false;
        if (m_WillPlayDropLandAnim) PlayStartLandSlam();
    }
    if (!IsState(DIG)) m_AttackFromBubbleFrog = false;
    AirAttackTouchingGround();
    if (m_BouncedTimer > 0) --m_BouncedTimer;
    // The dead hero keeps falling but no longer drifts sideways, and the rest of the step, fall
    // limit included, is skipped.
    if (IsState(DEAD)) {
        body.SetVelocity({0.0f, body.Velocity().y});
        return;
    }
    ++m_NoDigTimer;

    // Steer scale
    const float steer = GetGlobalSteerScale();
    if (IsState(LAVA_HIT)) {
        // Thrown by lava: steering and gravity come back little by little.
        LavaHitPuffs();
        // Steering grows by 0.025 a step, so from 0 to 1 it needs 40 steps, and it cannot pass the
        // normal scale. Gravity gains 2 a step. Reaching normal gravity or touching ground ends
        // the state and restores both at once.
        m_SteerScale = std::min(steer, m_SteerScale + kLavaSteerRegain);
        body.SetGravityScale(body.GravityScale() + kLavaGravityRegain);
        if (body.GravityScale() >= NORMAL_GRAVITY_SCALE || IsGrounded()) {
            body.SetGravityScale(NORMAL_GRAVITY_SCALE);
            m_SteerScale = steer;
            StopState(LAVA_HIT);
        }
    } else {
        m_SteerScale = steer;
        // The run animation's speed is set anew just when the scale crosses 1.05. From 1 to 1.4 it
        // changes; from 1.4 to 2.1 it does not, since both lie above the mark.
        if ((m_SteerScale > kRunSpeedSteerStep) != (m_SteerScale_last > kRunSpeedSteerStep)) UpdateRunAnimationSpeed(false);
        m_SteerScale_last = m_SteerScale;
    }

    if (IsState(ELECTROCUTED_HIT)) ElectrocutedStep();

    // Air state
    if (m_GroundDetection) {
        // In the first air steps, 0 to 3, the feet are still close enough for the check to report
        // ground. Without clearing the flag the jump would count as a landing straight after
        // take-off.
        const int air = StateTimer(AIR);
        if (air >= 0 && air <= kForcedAirborneFrames) m_GroundDetection->m_Grounded = false;
    }
    bool grounded = IsGrounded();
    if (!grounded && !IsState(AIR) && !IsState(INSIDE_CELL)) SetState(AIR, true);
    // Read before the grounded branch may stop AIR. A landing is recognised below by this timer
    // being valid while the state is gone, and LandingStep needs the length of the flight.
    const int airTimer = IsState(AIR) ? StateTimer(AIR) : -1;

    const float vy = body.Velocity().y;
    if (grounded) {
        // A hero touching ground while rising at 30 or more keeps AIR, and so no landing is
        // reported for him in this step.
        if (vy < kGroundedRiseLimit) {
            StopState(BOP);
            StopState(AIR);
        }
        if (IsState(GLIDE_CLOUD)) StopGlideCloud();
        GroundedSideEffects(groundedLast);
    } else {
        AirborneSideEffects();
    }
    const bool lookHeld = m_Input && (m_Input->m_HoldingUp || m_Input->m_HoldingDown);
    const CameraController* camera = CameraController::Instance();
    // The look timer starts over only when neither up nor down is held and the camera has come
    // back to within one unit, so a look in progress is not restarted.
    if (!lookHeld && (!camera || std::fabs(camera->AddedYOffset()) < 1.0f)) m_HoldingForCameraTimer = 0;

    // Landing
    ++m_LastAutoStepTimer;
    ++m_EarlyJumpBufferTimer;
    if (grounded && airTimer >= 0 && !IsState(AIR)) LandingStep(airTimer);
    DirtWreckerStep();
    ++m_UsedFallingDirtWreckerTimer;
    // Digs of this kind count as a row when they follow within 7 steps of each other; on the
    // eighth step without one the row starts over.
    if (m_UsedFallingDirtWreckerTimer > 7) m_ConsequetiveFallingDirtWreckerDigs = 0;

    // Ceiling
    m_Headed_last = m_Headed;
    m_Headed = CheckForHeaded();
    if (m_Headed) {
        // A nudge past the ceiling's edge (once a jump) lets the rise go on.
        if (m_HasNudgedTop) {
            m_Headed = false;
        } else if (CheckForTopNudge()) {
            m_HasNudgedTop = true;
            m_Headed = false;
        }
    }
    // When a blocked hero comes out from under the ceiling, the rise he still has would shoot him
    // up past its edge. It is cancelled here, and the flag keeps ApplyVariableJump below from
    // setting the full jump speed again.
    if (m_Headed_last && !m_Headed && body.Velocity().y > 0.0f) {
        body.SetVelocity({body.Velocity().x, 0.0f});
        m_HasLetGoJumpButton = true;
    }
    if (!m_HasLetGoJumpButton) ApplyVariableJump();
    if (grounded && SPECIAL_MOVE_AIR_ATTACK_GLIDE && !m_IsSmall) m_AirFloatAvailableTime = kAirFloatFrames;
    UpdateHitBoxes();
    SecondSpinStep();
    ProcessDigBuffer();

    if (IsState(CHEST_COLLECT)) body.SetVelocity({0.0f, 0.0f});
    if (IsState(PUSHED)) PushedStep();
    HurtRecoveryStep();
    InvincibleFlashStep();

    // Motion by unique state
    if (IsState(SPECIAL_SLAM)) {
        SlamStep();
    } else if (IsState(FLARE_RAZER)) {
        FlareRazerMotionStep();
    } else if (MoveCondition()) {
        // Any direction other than LEFT runs right here. The input is read without a test, so
        // MoveCondition must hold only when there is one.
        const PlayerInput::HOR_DIRECTION dir = m_Input->GetHorDirection();
        RunningStep(dir == PlayerInput::HOR_DIRECTION::LEFT ? -1.0f : 1.0f);
    } else {
        StoppingStep();
    }

    // Bounce end
    if (m_BouncedTimer > 0) {
        // A bounce ends when its speed has dropped below 60, or when the body has nearly stopped
        // although a good speed is still stored. A stored 150 with the body at 0 is such a case:
        // something blocked the way, and the stored bounce must not go on pushing.
        if (std::fabs(m_CurrentSidewayVelocity) < kBounceSlowSpeed) {
            m_BouncedTimer = 0;
        } else if (std::fabs(m_X_velocity_last) < 10.0f && std::fabs(m_X_velocity_last - m_CurrentSidewayVelocity) > 80.0f) {
            m_BouncedTimer = 0;
        }
    }

    // The lift is added anew in each windy step. It stands before the fall limit so that a
    // downward wind cannot push the hero past that limit.
    if (WIND) body.SetVelocity({body.Velocity().x, body.Velocity().y + kWindLift * GetWindForce().y});

    // Fall clamp; the owl's own gravity and slower falls while it carries the hero.
    float maxFall = m_MaxFallSpeed;
    if (const FlappingOwl* owl = m_FlappingOwl.Get(); owl && owl->IsAttached()) {
        body.SetGravityScale(owl->GravityScale);
        maxFall = owl->IsGliding() ? FlappingOwl::GlidingMaxFallingSpeed : FlappingOwl::AttachedMaxFallingSpeed;
    }
    // The slam and the flare razer set their own falling speeds and are left out; the razer's 450
    // would otherwise be cut to the limit.
    if (!IsState(SPECIAL_SLAM) && !IsState(FLARE_RAZER) && body.Velocity().y < -maxFall) {
        body.SetVelocity({body.Velocity().x, -maxFall});
    }
    if (IsState(GLIDE_CLOUD) && body.Velocity().y < -kGlideCloudFallLimit) body.SetVelocity({body.Velocity().x, -kGlideCloudFallLimit});
    RiseAndFloatStep();
    AirAttackGlideStep();

    // A hover dig holds the hero at the mark; a platform carrying him up lifts the mark instead.
    if (m_HoverDig) {
        body.SetVelocity({body.Velocity().x, 0.0f});
        const bool onMovingGround = m_GroundDetection && m_GroundDetection->m_MovingObject;
        if (onMovingGround && m_HoverDigPos.y < Position().y) {
            m_HoverDigPos.y = Position().y;
        } else {
            SetPositionY(m_HoverDigPos.y);
        }
    }

    WaterAndMudScan();

    // Facing
    if (m_SpriteObject) {
        engine::Vec3 scale = m_SpriteObject->LocalScale();
        scale.x = m_GoingRight ? 1.0f : -1.0f;
        // Turning mirrors the sprite object and with it the attack objects, which hang below it.
        // That is why attack offsets need just one side in the table.
        m_SpriteObject->SetLocalScale(scale);
    }
    m_Y_velocity_last = body.Velocity().y;
}

// Moves the hero by animation: a slowing climb during the prepare, a straight fall in the middle,
// and back to DEFAULT at the end. The end is also left early when the ground under him disappears.
void Player::FlareRazerMotionStep()
{
    engine::Rigidbody& body = *m_Body;
    const std::string anim = GetCurrentAnimation();
    const int animSteps = m_Anim ? m_Anim->AnimationTimer() : 0;
    if (anim == "flare razer prepare") {
        body.SetVelocity({0.0f, std::max(kFlareRazerPrepareMinRise, kFlareRazerPrepareRise - kFlareRazerPrepareSlowing * animSteps)});
    } else if (anim == "flare razer end") {
        if ((m_Anim && m_Anim->HasFinished()) || !IsGrounded()) SetState(DEFAULT, false);
    } else {
        body.SetVelocity({0.0f, -kFlareRazerFallSpeed});
        // The fall must have lasted at least three steps, so ground still reported from the start
        // of the move does not count as the landing.
        if (anim == "flare razer" && IsGrounded() && animSteps > kFlareRazerLandSteps) FlareRazerLand();
    }
}

// Adds a second spin when the first ends in the air without having dug anything. The name test
// keeps this from going on for ever, as "air attack full 2" is a different name and starts nothing
// here.
void Player::SecondSpinStep()
{
    if (!SPECIAL_MOVE_AIR_SPIN_ATTACK || !IsState(DIG) || m_CurrentAttack.animName != "air attack full") return;
    if (!m_Anim || !m_Anim->HasFinished() || !IsState(AIR) || m_CurrentAttack.m_HasDug) return;
    LaunchDig(false, true);
}

// Lifts the hero with a negative gravity scale and uses the same number as the highest rising
// speed. The dagger's lift grows by 4 a step, from 20 to 60 on step 10, while the bubble frog's
// shrinks. Running after the fall limit, it has the later word.
void Player::RiseAndFloatStep()
{
    engine::Rigidbody& body = *m_Body;
    const engine::Vec2 v = body.Velocity();
    if (IsState(RISING_DAGGER)) {
        if (GetCurrentAnimation() == "rising dagger out") {
            body.SetGravityScale(NORMAL_GRAVITY_SCALE);
        } else {
            const float r = kRisingDaggerBaseRise + kRisingDaggerRisePerStep * static_cast<float>(StateTimer(RISING_DAGGER));
            body.SetGravityScale(-r);
            if (v.y > r) body.SetVelocity({v.x, r});
        }
    } else if (GetCurrentAnimation() == "bubble frog") {
        // The state timer is -1 when the state is not running, so it is raised to 0 first;
        // otherwise the lift would begin slightly above 50.
        const float r = std::max(0.0f, kBubbleFrogBaseRise - kBubbleFrogRiseLoss * static_cast<float>(std::max(0, StateTimer(RELIC))));
        body.SetGravityScale(-r);
        if (v.y > r) body.SetVelocity({v.x, r});
        const IStageLink* stage = StageLink::Current();
        const ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
        const CameraController* camera = CameraController::Instance();
        // In a boss room the frog bursts 16 units above the top of the screen, so the hero cannot
        // float out of the fight.
        if (level && level->SpecialRoomType() == static_cast<int>(::SpecialRoomType::BOSS) && camera &&
            Position().y > camera->GetScreenTop() + kBubbleFrogBossRoomPopMargin) {
            PopBubbleFrog();
        }
    } else if (m_AttackFromBubbleFrog) {
        // Swinging out of the frog keeps him rising at 40 while the swing lasts; PhysicsStep drops
        // the flag when DIG ends.
        body.SetVelocity({v.x, kAttackFromBubbleFrogRise});
    }
}

// Brakes the fall during the first steps of an air swing and pays for it from a budget of 20
// steps, refilled on the ground and by a bop. Steps 20 to 10 of the budget turn the fall into a
// rise of 20; at 9 left, a fall of 200 becomes 10. A step in which he is hardly falling returns
// early and costs nothing.
void Player::AirAttackGlideStep()
{
    const int t = m_AirFloatAvailableTime;
    if (m_IsSmall || t <= 0 || !SPECIAL_MOVE_AIR_ATTACK_GLIDE || !IsState(DIG) || StateTimer(DIG) > kAirGlideDigFrames) return;
    engine::Rigidbody& body = *m_Body;
    const engine::Vec2 v = body.Velocity();
    if (v.y >= -kAirGlideFallThreshold) return;
    const float f = std::max(0.0f, static_cast<float>(kAirGlideFullFrames - t) / kAirGlideDivisor);
    body.SetVelocity({v.x, f == 0.0f ? kAirGlideRise : f * v.y});
    // Effect and sound belong to the first step of the swing, so one swing flaps at most once
    // however long it glides.
    if (StateTimer(DIG) == 1) {
        engine::SceneObject* spawn = m_AirGlideEffectSpawn.Get();
        if (!m_AirGlideEffectTemplate.empty() && spawn) {
            if (engine::SceneObject* effect = engine::Templates::TryInstantiate(m_AirGlideEffectTemplate, spawn->Position())) {
                engine::Vec3 scale = effect->LocalScale();
                scale.x = m_GoingRight ? std::fabs(scale.x) : -std::fabs(scale.x);
                effect->SetLocalScale(scale);
            }
        }
        if (m_Effects.playSound) m_Effects.playSound("owl_flap", kAirGlideFlapVolume);
    }
    m_AirFloatAvailableTime = std::max(0, t - 1);
}

// p is 1 for right and -1 for left. Multiplying the speed by p gives the speed in the wanted
// direction, so one set of comparisons serves both sides; multiplying by p again turns it back.
void Player::RunningStep(float p)
{
    m_CanCollect = true;
    float speed = m_CurrentSidewayVelocity;
    const bool rolling = IsState(ARMADILLO);
    const IHeroGearLink& gear = HeroGearLink::Current();
    if (!IsState(AIR) || m_AutoStepping) {
        // Running the wrong way brakes twice. If the acceleration were 10, a speed of -100 with p
        // of 1 would become -90 here and -80 after the step below. The rolling ball does not get
        // this help.
        if (Sign(speed) == -p && !rolling) speed += p * m_Acceleration;   // turn-around boost
        float g = p * speed;
        // The roll approaches its own ground speed, a little slower than running.
        const float target = rolling ? gear.ArmadilloGroundVelocity(*this) : m_Speed;
        const float step = rolling ? m_Acceleration / kArmadilloGroundAccelDivisor * gear.ArmadilloAccelerationMultiplier(*this)
                                   : m_Acceleration;
        if (g < target) {
            g = std::min(target, g + step);
        } else if (g > target) {
            g = std::max(target, g - step);
        }
        speed = p * g;
        if (!IsState(LAVA_HIT)) m_GoingRight = p > 0.0f;
        if (!IsState(AIR)) CheckForAutoStep(p > 0.0f);
    } else {
        if (m_BouncedTimer < 1 && rolling) {
            float g = p * speed;
            const float step = m_Acceleration * gear.ArmadilloAccelerationMultiplier(*this);
            g = g < m_Speed ? std::min(m_Speed, g + step) : std::max(m_Speed, g - step);
            speed = p * g;
        } else if (m_BouncedTimer < 1) {
            float g = p * speed;
            if (g < m_Speed) {
                // Adding 1000 and cutting at m_Speed gives full speed in the air at once. A hero
                // faster than that is slowed by the normal acceleration instead, so extra speed
                // fades and is not lost in one step.
                g = std::min(m_Speed, g + kAirControlJump);
            } else if (g > m_Speed) {
                g = std::max(m_Speed, g - m_Acceleration);
            }
            speed = p * g;
        } else if (Sign(speed) == -p) {
            // After a bounce, steering against the flight gains strength as the timer runs down:
            // nothing at 30, twice the acceleration at 19 and four times at 8. Steering along with
            // the flight leaves the speed as it is.
            speed += p * (30.0f - static_cast<float>(m_BouncedTimer)) / 5.5f * m_Acceleration;
        }
        // A swing in the air keeps its side, so steering back during it does not turn the blade
        // around.
        if (!IsState(DIG) && !IsState(LAVA_HIT)) m_GoingRight = p > 0.0f;
    }
    m_CurrentSidewayVelocity = speed;
    // The steer scale is applied to the body alone. The stored speed stays unscaled, or the factor
    // would be multiplied in again step after step.
    m_Body->SetVelocity({m_SteerScale * speed, m_Body->Velocity().y});
}

// Handles the steps without a run. In the air the sideways speed goes to zero at once, which makes
// jumps easy to place; a bounce, the roll, the bubble frog and the blitzsharpner keep theirs and
// slow down gradually.
void Player::StoppingStep()
{
    const bool inAir = IsState(AIR);
    if (!inAir && !GetCurrentAnimation().starts_with("fall")) m_BouncedTimer = 0;
    if (!IsState(PUSHED)) {
        // The rolling ball keeps its way through the air and slows as on the ground.
        if (inAir && m_BouncedTimer < 1 && !GetCurrentAnimation().starts_with("bubble frog") && !IsState(ARMADILLO) &&
            !HeroRelicLink::Current().BlitzsharpnerActive(*this)) {
            m_CurrentSidewayVelocity = 0.0f;
        }
        // A shocked hero keeps the throw the shock's release gave him.
        if (GetCurrentAnimation() != "hurt" && !IsState(ELECTROCUTED_HIT)) {
            ReduceSidewayVelocity();
        } else if (!IsState(ELECTROCUTED_HIT)) {
            // The hurt hero keeps his stored speed without slowing, so the knockback carries its
            // full way.
            m_Body->SetVelocity({m_SteerScale * m_CurrentSidewayVelocity, m_Body->Velocity().y});
        }
    }
    if (m_Input && m_Input->GetHorDirection() != PlayerInput::HOR_DIRECTION::NONE &&
        ((m_DownToDigDown && GetCurrentAnimation() == "prepare dig down") || IsState(INSIDE_CELL))) {
        // He can turn on the spot while preparing a downward dig or sitting in the cell, where no
        // running step would set the facing.
        m_GoingRight = m_Input->GetHorDirection() == PlayerInput::HOR_DIRECTION::RIGHT;
    }
}

// ---------------------------------------------------------------- jumps

// Ground carrying the hero sideways presses him against a wall it runs along; a jump from there
// would catch on the wall's edge, so he takes off a little away from it.
void Player::StepOffWallBesideMovingGround()
{
    if (!m_GroundDetection || !m_Body) return;
    const MovingProperty* moving = m_GroundDetection->m_MovingObject.Get();
    const float groundX = moving ? moving->Movement().x : 0.0f;
    const float waterX = m_GroundDetection->IsInWater() ? m_GroundDetection->CurrentVelocityInWater().x : 0.0f;
    // Ground and water can push in opposite directions; right is tested first and wins then.
    const bool right = groundX > 0.0f || waterX > 0.0f;
    const bool left = !right && (groundX < 0.0f || waterX < 0.0f);
    if (!right && !left) return;
    // The shift is made only with a wall on the side he is pushed towards, so jumps in the open
    // start exactly where he stood.
    if (!ExtraWallCollisionResult(right)) return;
    const engine::Vec2 p = Position();
    m_Body->SetPosition({p.x + (right ? -kMovingGroundWallShift : kMovingGroundWallShift), p.y});
}

// Starts a jump, or remembers the press when it cannot. forced skips the ground test but not the
// "hurt" and "jump" tests. forceNonVariableJump uses the fixed jump force and leaves the button
// flag alone, so ApplyVariableJump is not set going by this jump.
void Player::Jump(bool forced, float jumpMultilpy, bool forceNonVariableJump)
{
    const std::string anim = GetCurrentAnimation();
    const int airTimer = IsState(AIR) ? StateTimer(AIR) : -1;
    // Having walked off an edge, he may still jump on air steps 0 to 3. The flag set by an earlier
    // jump rules this out, as it would otherwise allow a second jump in the air.
    const bool coyote = IsState(AIR) && !m_HasJumpedBeforeAir && airTimer < kCoyoteAirFrames;
    const bool refusedByGround = !forced && !IsGrounded() && !m_AutoStepping && !coyote;
    if (refusedByGround || anim == "hurt" || anim == "jump") {
        // Marks a press one step old. PhysicsStep counts it up, so at the landing the number tells
        // how long ago the press was.
        m_EarlyJumpBufferTimer = 1;
        return;
    }
    if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
    // Must run before the moving object is forgotten two lines on, because the direction of the
    // push is read from it.
    StepOffWallBesideMovingGround();
    // A stage with the flame-jump well effect leaves a flame where the hero took off.
    if (!forced) FlameJump::OnPlayerJump(Position(), false);
    if (m_GroundDetection) m_GroundDetection->m_MovingObject = nullptr;
    const bool variable = m_VariableJump && !forceNonVariableJump;
    const float base = variable ? m_VariableJumpVel : m_JumpForce;
    if (IsState(ARMADILLO)) {
        HeroGearLink::Current().ArmadilloJump(*this);
    } else {
        if (m_Body) m_Body->SetVelocity({m_Body->Velocity().x, jumpMultilpy * base * m_BuffJumpMultiplier});
        // Stopping AIR before it is set again restarts its timer at zero. A jump just after an
        // edge would otherwise begin with used-up steps and lose height in ApplyVariableJump.
        StopState(AIR);
    }
    if (!forceNonVariableJump) m_HasLetGoJumpButton = false;
    SetState(AIR, true);
    if (!IsState(ARMADILLO)) {
        // A hero in the middle of a swing keeps the swing's animation; without his weapon he takes
        // the jump pose in either case.
        if (!IsState(DIG) || m_NoVazovi) {
            PlayAnimation("jump", true);
        } else if (m_CurrentAttack.animName.starts_with("dig side")) {
            // A side swing carries on in the air as its air form.
            ChangeAttackToAirAttack();
        }
    }
    bool moneySound = false;
    if (DifficultySettings::IsOn(DifficultySettings::ID::LOSE_MONEY_WITH_JUMP)) {
        const int32_t before = StageController::GoldInRun;
        StageController::UpdateGoldInRun(-kJumpGoldCost);
        // The gold is compared before and after, so flash, sparks and sound appear only when the
        // payment really took something.
        if (StageController::GoldInRun < before) {
            HeroGearLink::Current().FlashGemCounter(kCurseColour, 10, 15, 5);
            const engine::Vec2 mid = m_GroundDetection && !m_GroundDetection->m_GroundPoints.empty()
                                         ? m_GroundDetection->GroundPoint(m_GroundDetection->m_GroundPoints.size() / 2)
                                         : Position();
            // The sparks have a generator of their own, so their random offsets use up no numbers
            // from another one. They land up to 6 units to either side and 5 to 9 above the feet.
            static engine::SystemRandom cosmetic;
            for (int i = 0; i < 2; ++i) {
                const float dx = static_cast<float>(cosmetic.NextDouble() * 12.0 - 6.0);
                const float dy = static_cast<float>(5.0 + cosmetic.NextDouble() * 4.0);
                if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("curse spark generic", 0, {mid.x + dx, mid.y + dy, 0.0f});
            }
            PlaySoundPitched("player_mobile_gear", 0.8f, 0.75f);
            moneySound = true;
        }
    }
    OnJumpEvent.Invoke();
    ++m_JumpsThisRun;
    if (m_AutoMoveUpRunning) {
        // The routine is stopped half way, so its closing work has to be done by the call after
        // it.
        StopRoutine(DoAutoMoveUpCoroutine);
        EndAutoMoveUp();
    }
    m_AutoStepping = false;
    m_HasJumpedBeforeAir = true;
    m_HasNudgedTop = false;
    // A rider of the big shell who jumps is no longer carried inside it.
    if (engine::SceneObject* ground = m_GroundDetection ? m_GroundDetection->m_GroundObject.Get() : nullptr) {
        if (BigShell* shell = ground->GetComponentInParent<BigShell>()) shell->PlayerJumpsOff(GetObject());
    }
    if (m_GroundDetection) m_GroundDetection->m_UseMovePosition = false;
    // PhysicsStep sets the vertical speed to zero while a hover dig is on, which would swallow
    // this jump.
    m_HoverDig = false;
    if (m_BuffJumpinFeather) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("spitter effect", 0, {Position().x, Position().y - 7.0f, 0.0f});
        if (m_Effects.playSound) m_Effects.playSound("player_buff_feather_jump", 0.6f);
    } else if (!moneySound && m_Effects.playSound) {
        // The money sound takes the place of the plain jump sound. With the feather the first
        // branch is taken, and both can be heard.
        m_Effects.playSound("player_jump", 0.3f);
    }
    // The water projectile only answers a jump made on the brink.
    if (BUFF_WATER_PROJECTILE && (StageController::Health() <= MaxHealth() / 4 || StageController::Health() <= 1)) {
        // The brink is a quarter of the maximum, so 2 out of 8. With a maximum of 3 a quarter lies
        // below 1, and the second test still lets the last point of health count.
        m_LandingProjectileWillSpawn = true;
    }
}

// Shapes the height of a jump step by step while m_HasLetGoJumpButton is false. Setting that flag
// ends the shaping until the next jump, and a move into any other animation than a jump or air
// swing sets it too.
void Player::ApplyVariableJump()
{
    if (!(m_VariableJump || m_Headed) || !InputLive()) return;
    const std::string anim = GetCurrentAnimation();
    if (anim != "jump" && !anim.starts_with("air attack") && !(m_Headed && anim.starts_with("fall"))) {
        m_HasLetGoJumpButton = true;
        return;
    }
    const float v = m_VariableJumpVel * m_BuffJumpMultiplier;
    const int t = StateTimer(AIR);
    const bool held = m_Input && m_Input->m_HoldingJump;
    if (t >= 0) {
        const float vx = m_Body->Velocity().x;
        if (t <= kVariableJumpHoldFrames) m_Body->SetVelocity({vx, v});
        if (t > 1 && !held) {
            // Overwrites the full speed set just above. Let go on step 5, the jump goes on with v
            // / 1.4905.
            m_Body->SetVelocity({vx, v / (kReleaseDivisorBase + kReleaseDivisorPerFrame * static_cast<float>(t - 2))});
        }
        if (t == kVariableJumpEndFrame && held) {
            m_HasLetGoJumpButton = true;
            m_Body->SetVelocity({vx, v / kVariableJumpEndDivisor});
        }
    }
    // Stands last so that the step of the release still gets its cut before the shaping ends.
    if (!held) m_HasLetGoJumpButton = true;
}

void Player::RefillAirFloatingTime()
{
    if (!m_IsSmall) m_AirFloatAvailableTime = kAirFloatFrames;
}

// Throws the hero up from something he has hit. It returns false and changes nothing in flight
// mode, while shocked or hurt, and during the flare razer, so the caller can tell whether the bop
// took place.
bool Player::BopJump(engine::SceneObject* targetObject, float bounceFactor)
{
    if (const StageController* stage = StageController::Instance(); stage && stage->DEBUG_FLIGHT_MODE) return false;
    if (IsState(ELECTROCUTED_HIT) || GetCurrentAnimation() == "hurt" || IsState(FLARE_RAZER)) return false;
    if (IsState(GLIDE_CLOUD)) StopGlideCloud();
    if (m_GroundDetection) {
        m_GroundDetection->m_Grounded = false;
        m_GroundDetection->m_Grounded_last = false;
    }
    ++m_BopAttacksBeforeLanding;
    ++m_BopAttacksForDynamoGauntlets;
    ++m_BopAttacksForDynamoGreaves;
    // Bops in a row charge the dynamo gear: the gauntlets' next swing, the greaves' burst of speed.
    if (BUFF_DYNAMO_GAUNTLETS && !IsState(DYNAMO_GAUNTLETS_CHARGE) && m_BopAttacksForDynamoGauntlets > 1) {
        m_BopAttacksForDynamoGauntlets = 0;
        StopState(DYNAMO_GAUNTLETS_CHARGE);
        SetState(DYNAMO_GAUNTLETS_CHARGE, true);
        if (m_Effects.playSound) m_Effects.playSound("player_smm_attack_charged", 1.0f);
    }
    if (BUFF_DYNAMO_GREAVES && m_BopAttacksForDynamoGreaves > 1) {
        m_BopAttacksForDynamoGreaves = 0;
        // The sound is tested before the state is stopped. A second pair of bops restarts the 200
        // steps of speed in silence.
        if (!IsState(DYNAMO_GREAVES_SPEED_BOOST) && m_Effects.playSound) m_Effects.playSound("player_smm_attack_charged", 1.0f);
        StopState(DYNAMO_GREAVES_SPEED_BOOST);
        SetState(DYNAMO_GREAVES_SPEED_BOOST, true);
    }
    const bool afterSlam = GetCurrentAnimation() == "slam";
    float vy = m_JumpForce * bounceFactor;
    if (afterSlam) vy *= kSlamBopMultiplier;
    // The sideways speed of the body is set to zero, so he rises straight up until the next
    // running step steers him again.
    if (m_Body) m_Body->SetVelocity({0.0f, vy});
    if (m_Effects.shake) m_Effects.shake(0.0f, afterSlam ? kSlamBopShakeY : kBopShakeY);
    if (SPECIAL_MOVE_AIR_ATTACK_GLIDE && !m_IsSmall) m_AirFloatAvailableTime = kAirFloatFrames;
    SetState(AIR, true);
    StopState(BOP);
    SetState(BOP, true);
    // The slam state must end here, or PhysicsStep would run SlamStep next time instead of letting
    // him rise.
    if (afterSlam) SetState(DEFAULT, false);
    if (const IDigDestructible* destructible = targetObject ? targetObject->GetComponent<IDigDestructible>() : nullptr) {
        const std::string_view sound = destructible->NoEventBopSound();
        if (!sound.empty() && m_Effects.playSound) m_Effects.playSound(sound, destructible->NoEventBopSoundVolume());
    }
    // A dig pressed before the bop is forgotten, so it does not go off in the middle of the
    // bounce.
    m_DigBufferTimer = 0;
    return true;
}

// ---------------------------------------------------------------- animation

std::string Player::PlayAnimation(std::string_view name, bool restart)
{
    // Translates the plain name into the variant for the hero's condition and returns what is
    // really playing, or an empty string when nothing was started. While "regrow" plays, other
    // names are refused.
    if (!m_Anim) return {};
    if (RawAnimation() == "regrow" && name != "regrow") return {};
    std::string played(name);
    if (m_IsSmall) {
        // The small form has no ducking pose and uses "tiny idle" for it. Weapon and charge
        // variants are not tried for a small hero.
        played = "tiny " + std::string(name == "idle duck" ? IDLE : name);
    } else if (m_NoVazovi) {
        const std::string noShovel = played + " no shovel";
        if (m_Anim->HasAnimation(noShovel)) played = noShovel;
    } else {
        if (m_AttackCharging && played == "idle duck") played = std::string(IDLE);
        // Without down-to-dig controls a charged dig goes sideways. The name changes before the
        // charge ending is added, so "dig down" ends up as "dig side charge" if that exists.
        if (!m_DownToDigDown && m_AttackCharged && (played == "dig down" || played == "dig down end")) played = "dig side";
        // A released charge swings its charged form.
        if (m_AttackCharged && (SPECIAL_MOVE_ATTACK_CHARGE || SPECIAL_MOVE_ATTACK_CHARGE_BOOMERANG)) {
            // With both charge moves owned the plain charge wins over the boomerang.
            const std::string charged = played + (SPECIAL_MOVE_ATTACK_CHARGE ? " charge" : " boomerang");
            if (m_Anim->HasAnimation(charged)) played = charged;
        }
    }
    // An unknown name leaves the present animation running and is logged, so a missing entry shows
    // up as a pose that does not change.
    if (!m_Anim->HasAnimation(played)) {
        engine::Log::Warning("Player: no animation \"" + played + "\"");
        return {};
    }
    m_Anim->PlayAnimation(played, restart);
    return played;
}

// A list of priorities: the first rule that fits chooses the pose and returns. Death, relics, hits
// and scenes stand above the swings, and the swings above running and falling, so a new rule's
// place decides what it can interrupt.
void Player::AnimationStep()
{
    if (IsState(DEAD) && m_WillDie) return;
    if (!IsState(DEAD) && m_WillDie && !IsState(ELECTROCUTED_HIT)) PlayAnimation("hurt");
    if (IsState(RELIC) || IsState(SHRINK)) return;
    if (IsState(LAVA_HIT)) {
        PlayAnimation("lava hit");
        return;
    }
    if (IsState(ELECTROCUTED_HIT)) {
        PlayAnimation("electrocuted hit");
        return;
    }
    const std::string anim = GetCurrentAnimation();
    if (IsState(RISING_DAGGER) || anim == "chest collect" || anim == "item prize" || anim.find("phoenix revive") != std::string::npos) return;
    // Both counters measure how many steps in a row their animation has been playing, and fall to
    // 0 with the first other one.
    m_PrepareDigDownTimer = anim == "prepare dig down" ? m_PrepareDigDownTimer + 1 : 0;
    m_ToeTimer = anim == "toe poke" ? m_ToeTimer + 1 : 0;
    if (anim == "big_gem_collect") {
        const int frame = m_Anim->GetCurrentFrame();
        const IStageLink* link = StageLink::Current();
        const bool frozen = link && !const_cast<IStageLink*>(link)->FreezeList().empty();
        // The item appears once, after frame 2: while one is held, or the world is frozen, the
        // first branch is closed and the end frame can be reached.
        if (frame > kChestItemFrame && !frozen && !m_MainChestItem) {
            SpawnAndHoldChestItem();
        } else if (frame >= kChestCollectEndFrame) {
            CollectTreasureEnd();
        }
        return;
    }
    // Landing scenes, the owl's pet and shopping play undisturbed. Their own end callbacks, not
    // this method, move the hero on.
    if (anim.find("first land") != std::string::npos || anim.find("battle land") != std::string::npos ||
        anim.find("drop to random armour") != std::string::npos || anim.find("sack land slam") != std::string::npos ||
        anim == "pet owl" || anim.starts_with("shopping")) {
        return;
    }
    if (anim == "hurt") {
        PlayAnimation("hurt");
        return;
    }
    if (IsState(ARMADILLO)) {
        HeroGearLink::Current().ArmadilloAnimationStep(*this);
        return;
    }
    if (IsState(SPECIAL_SLAM) || IsState(FLARE_RAZER)) return;
    if (IsState(DIG)) {
        // A swing keeps its pose until its animation has finished; after that the normal choice
        // below applies even if DIG is still set.
        if (!m_Anim->HasFinished()) return;
        if (m_SideWayDiggingInThisMove) m_CrumbleBufferTimer = 17;
    }

    const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const bool noDirection = dir == PlayerInput::HOR_DIRECTION::NONE;
    const bool downHeld = m_Input && m_Input->m_HoldingDown;
    const bool upHeld = m_Input && m_Input->m_HoldingUp;
    const engine::Vec2 v = m_Body->Velocity();
    const float vx = std::fabs(v.x);
    // An automatic step up counts as walking although AIR may be set, which keeps the run from
    // flickering into a fall on small steps.
    if ((!IsState(AIR) && !IsState(BOP)) || m_AutoStepping) {
        if (!m_NoVazovi && vx < kIdleSpeed && ((m_DownToDigDown && (downHeld || noDirection)) || (!m_DownToDigDown && noDirection))) {
            if (downHeld) {
                PlayAnimation("prepare dig down");
            } else if (!IsState(AIR) || IsState(INSIDE_CELL)) {
                PlayAnimation(upHeld ? "idle duck" : IDLE);
            }
            return;
        }
        if (vx < m_Speed * 0.5f && noDirection && anim != "toe poke") {
            PlayAnimation(IDLE);
            return;
        }
        const float p = dir == PlayerInput::HOR_DIRECTION::LEFT ? -1.0f : (noDirection ? 0.0f : 1.0f);
        // The stored speed still points the other way, so he is seen turning until it has passed
        // zero.
        if (p != 0.0f && Sign(m_CurrentSidewayVelocity) == -p) {
            PlayAnimation("turn");
            return;
        }
        // Something lifts him faster than 5 while he still counts as grounded; the pose is left as
        // it was for the air rules to decide.
        if (v.y > kRisingAnimSpeed) return;
        // The first steps out of standing are a toe poke. It begins below a speed of 13 from an
        // idle pose or the dig preparation, is held while its counter is 6 or less, and then gives
        // way to the run.
        if ((anim == "toe poke" && m_ToeTimer <= kToePokeFrames) ||
            ((IsplayingIdleAnim() || anim == "prepare dig down") && vx < kToePokeSpeed)) {
            PlayAnimation("toe poke");
            return;
        }
        const HeroCutsceneLinks::Hooks& story = HeroCutsceneLinks::Get();
        if (m_AttackCharging) {
            PlayAnimation("run");
        } else if (story.snowGlobeMakesHeroSkid()) {
            PlayAnimation("run snowglobe skid");
        } else if (!m_NoVazovi && story.heroRunsTowardsSnowGlobeBag(*this)) {
            PlayAnimation("run snowglobe reach");
        } else {
            PlayAnimation("run");
        }
        return;
    }
    // In the air; an owl-carried hero never takes the jump pose.
    const bool carried = IsCarriedByFlappingOwl();
    if (s_ManualDownthrust && !m_Downthrusting) {
        PlayAnimation(v.y > 0.0f && !carried ? "jump" : "fall normal");
        return;
    }
    // Hitting the ceiling switches to the fall at once, before the upward speed has been used up.
    if ((anim == "jump" || anim.starts_with("fall")) && m_Headed) {
        PlayAnimation("fall");
        return;
    }
    // A bop is left out so that he rises in the falling pose, ready to strike again.
    if (v.y > 0.0f && !IsState(BOP) && !carried) {
        PlayAnimation("jump");
        return;
    }
    // The first air steps keep the old pose, so a drop of a step or two over uneven ground does
    // not flash a fall.
    if (StateTimer(AIR) <= 1 && !IsState(BOP)) return;
    PlayAnimation("fall");
}

// ---------------------------------------------------------------- handlers and locks

bool Player::IsCarriedByFlappingOwl() const
{
    const FlappingOwl* owl = m_FlappingOwl.Get();
    return owl && owl->IsAttached();
}

bool Player::OwlHasFlapped() const
{
    const FlappingOwl* owl = m_FlappingOwl.Get();
    return owl && owl->HasFlapped;
}

std::optional<float> Player::CofferMaxCameraY() const
{
    return IsState(INSIDE_COFFER) ? HeroGearLink::Current().CofferCameraCeiling(*this) : std::nullopt;
}

bool Player::IsInBouncingCoffer() const { return IsState(INSIDE_COFFER) && HeroGearLink::Current().CofferIsBouncing(*this); }

// Sends a jump press to whatever holds the hero at the moment, and to Jump when nothing does.
// Refusals come first, then bubble frog, sack, coffer, owl and armour. The order counts: sack and
// coffer share the state INSIDE_COFFER and differ by which object is set.
void Player::OnJumpInput()
{
    m_HoldingForCameraTimer = 0;
    StageController* stage = StageController::Instance();
    if (stage && stage->DEBUG_FLIGHT_MODE) {
        // A developer's pocket money.
        StageController::UpdateGoldInRun(kFlightModeGold);
        HeroGearLink::Current().GiveRelicPickup(*this, "ICE_WAND");
        return;
    }
    if (!InputLive()) return;
    if (stage && stage->m_IsPaused) return;
    // The raw name is needed here, and the search for "wand" covers the fire, ice, wind, earth and
    // genie casts in one test.
    const std::string raw = RawAnimation();
    if (IsState(INSIDE_CELL) || IsState(RISING_DAGGER) || IsState(FLARE_RAZER) || raw == "bubble frog start" ||
        HeroRelicLink::Current().BlitzsharpnerActive(*this) ||
        raw.find("wand") != std::string::npos || raw.find("relic dud") != std::string::npos ||
        raw.find("screwdriver") != std::string::npos || raw == "relic side" || raw == "relic up") {
        return;
    }
    if (raw.find("bubble frog") != std::string::npos && GetCurrentAnimation() == "bubble frog") {
        if (!Frozen()) JumpOutOfBubbleFrog(true, false, true);
        return;
    }
    if (IsState(SHRINK) || Frozen()) return;
    // Inside the smuggler's sack the sack jumps.
    if (IsState(INSIDE_COFFER) && m_SmugglerSack) {
        if (HeroSackRide* sack = m_SmugglerSack->GetComponent<HeroSackRide>()) sack->Jump();
        return;
    }
    // Inside the coffer a jump gets out once it has settled, with a small jump.
    if (IsState(INSIDE_COFFER) && m_Coffer) {
        IHeroGearLink& gear = HeroGearLink::Current();
        if (gear.CofferCanJumpOut(*this)) gear.CofferSetPlayerOutside(*this, true, false, kCofferJumpOut);
        return;
    }
    // Carried by the arena owl, a jump press is a flap.
    if (FlappingOwl* owl = m_FlappingOwl.Get(); owl && owl->IsAttached()) {
        owl->Flap();
        return;
    }
    // The wacky mobility armour turns an air jump into a roll.
    if (CurrentArmourType == ArmourType::ARMOUR_WACKY_MOBILITY && IsState(AIR) && !IsState(ARMADILLO) &&
        !IsState(INSIDE_COFFER) && !m_IsSmall) {
        StartArmadilloMove();
        return;
    }
    Jump(false, 1.0f, false);
}

// Sends an action press to the first thing that wants it and swings only if nothing does. A hero
// without his weapon gets through all but the last part, so he can still break ice, tear at a net,
// use things and burst the sack.
void Player::ActionPressedDown()
{
    m_HoldingForCameraTimer = 0;
    if (CameraController* camera = CameraController::Instance()) camera->ResetAddedOffset();
    StageController* stage = StageController::Instance();
    if (stage && stage->DEBUG_FLIGHT_MODE) {
        // In flight mode the button switches between one point of health and full health, to try
        // out both ends.
        if (IsHealthFull()) {
            StageController::SetHealth(1);
        } else {
            FullyHeal(true, false, true, false);
        }
        return;
    }
    if (IsState(RISING_DAGGER)) EndRisingDagger();
    IHeroGearLink& gear = HeroGearLink::Current();
    if (gear.NewItemBoxShown() || IsState(FLARE_RAZER)) return;
    // Asked before the input test, since a netted hero may have his input locked and must still be
    // able to struggle free.
    const bool netted = gear.HeroCaughtInNet(*this);
    if ((!InputLive() && !netted) || IsDead()) return;
    if ((stage && stage->m_IsPaused) || m_CameraPanningMovement) return;
    if (Frozen()) {
        FreezeMash();
        return;
    }
    if (netted) {
        gear.MashNet(*this);
        return;
    }
    const std::string raw = RawAnimation();
    if (HeroRelicLink::Current().BlitzsharpnerActive(*this) || raw.find("wand") != std::string::npos ||
        raw.find("relic dud") != std::string::npos || raw.find("screwdriver") != std::string::npos || raw == "relic side" ||
        raw == "relic up") {
        return;
    }
    if (m_WithinInteractableArea) {
        // Cleared before the event so that a listener can claim the press by setting it.
        // Unclaimed, the press goes on and becomes a swing even inside the area.
        m_SwingAnswered = false;
        OnInteractionTriggerEvent.Invoke();
        if (m_SwingAnswered) return;
    }
    // Inside the smuggler's sack the swing bursts it.
    if (IsState(INSIDE_COFFER) && m_SmugglerSack) {
        if (HeroSackRide* sack = m_SmugglerSack->GetComponent<HeroSackRide>()) sack->Attack();
        return;
    }
    if (IsState(ARMADILLO)) gear.StopArmadilloRoll(*this);
    if (m_NoVazovi) return;
    if (IsState(GLIDE_CLOUD)) StopGlideCloud();
    if (raw != "bubble frog start") LaunchDig(false, false);
}

// Locks the input under a name of its own, which ReEnablePlayerInput must lift. The held direction
// and the waiting jump are dropped as well, or he would run on under the lock or jump when it
// ends.
void Player::DisablePlayerInput()
{
    if (!m_Input) return;
    m_Input->DisableInput(std::string(kPlayerInputLock), true, true);
    m_Input->HorDirection = PlayerInput::HOR_DIRECTION::NONE;
    m_EarlyJumpBufferTimer = kBufferResetFrames;
    m_HasLetGoJumpButton = true;
}

// Lifts this one lock and clears the automatic direction. A lock set by the automatic walk stays
// until StopAutoWalk lifts it.
void Player::ReEnablePlayerInput()
{
    if (!m_Input) return;
    m_Input->EnableInput(kPlayerInputLock);
    m_Input->m_AutoDirection = PlayerInput::HOR_DIRECTION::NONE;
}

// Shuts out the player's own input and steers with the automatic direction instead. Its lock has
// its own name, so it can overlap with DisablePlayerInput without either lifting the other.
void Player::AutoWalkRight()
{
    if (!m_Input) return;
    m_Input->DisableInput(std::string(kAutoWalkLock), true, true);
    m_Input->m_AutoDirection = PlayerInput::HOR_DIRECTION::RIGHT;
}

void Player::AutoWalkLeft()
{
    if (!m_Input) return;
    m_Input->DisableInput(std::string(kAutoWalkLock), true, true);
    m_Input->m_AutoDirection = PlayerInput::HOR_DIRECTION::LEFT;
}

void Player::StopAutoWalk()
{
    if (!m_Input) return;
    m_Input->EnableInput(kAutoWalkLock);
    m_Input->m_AutoDirection = PlayerInput::HOR_DIRECTION::NONE;
}

// ---------------------------------------------------------------- resets

void Player::ResetStates(bool playIdleAnimation, bool zeroVelocity, bool stopAirState, bool resetGravity,
                         bool deactivateAllAttacks, bool snapBoomerang, bool resetUniqueState,
                         bool destroyMobileGear, const std::vector<int>* additiveStatesDoNotReset,
                         bool detachFromOwl)
{
    // First everything that holds or accompanies the hero is let go, while the states and
    // animation names that reveal it still exist. Playing idle or setting DEFAULT earlier would
    // hide a running horn, frog, roll or coffer from these tests and leave it behind.
    if (FlappingOwl* owl = m_FlappingOwl.Get(); detachFromOwl && owl && owl->IsAttached()) owl->Detach(false);
    HeroGearLink::Current().InterruptGhostCast(*this);
    if (RawAnimation() == "war horn") EndWarHornSwirl();
    if (destroyMobileGear && m_MobileGear.Get()) HeroGearLink::Current().DestroyMobileGear(*this);
    if (IsState(ARMADILLO)) StopArmadillo();
    if (RawAnimation().find("bubble frog") != std::string::npos) JumpOutOfBubbleFrog(false, true, true);
    if (IsState(INSIDE_COFFER) && m_Coffer) HeroGearLink::Current().CofferSetPlayerOutside(*this, false, false, 0.0f);
    if (IsState(FLARE_RAZER)) SetState(DEFAULT, false);
    if (!playIdleAnimation && IsState(RELIC) && RawAnimation().find("fishing") != std::string::npos) {
        HeroGearLink::Current().InterruptFishingRod(*this);
    }
    if (playIdleAnimation) PlayAnimation(IDLE, true);
    if (resetUniqueState) SetState(DEFAULT, false);
    m_DigBufferTimer = 0;
    if (deactivateAllAttacks) DeactivateAttack(true, true);
    m_HasJumpedBeforeAir = false;
    m_AttackBurstMoveTimer = 0;
    m_DisableBopTimer = 0;
    // A large count means that no press is waiting; the early jump looks for a small one.
    m_EarlyJumpBufferTimer = kBufferResetFrames;
    m_HasLetGoJumpButton = true;
    m_Headed = false;
    m_Headed_last = false;
    if (m_Body) {
        // Removes the position bits alone, so a freeze of the rotation survives the reset.
        const auto kept = static_cast<engine::RigidbodyConstraints>(static_cast<uint8_t>(m_Body->Constraints()) &
                                                                   ~static_cast<uint8_t>(engine::RigidbodyConstraints::FREEZE_POSITION));
        m_Body->SetConstraints(kept);
    }
    if (zeroVelocity) {
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
        m_CurrentSidewayVelocity = 0.0f;
    }
    // Stands before the additive states are stopped, since afterwards a shock kept among them
    // could no longer be seen and the body would stay kinematic.
    if (IsState(ELECTROCUTED_HIT) && m_Body) m_Body->SetKinematic(false);
    if (m_Anim) {
        // Death, small size and invincibility outlast a reset. AIR is kept unless the caller wants
        // it stopped, and the caller may add further states of his own.
        std::vector<int> kept = {DEAD, SMALL, INVINCIBLE};
        if (!stopAirState) kept.push_back(AIR);
        if (additiveStatesDoNotReset) kept.insert(kept.end(), additiveStatesDoNotReset->begin(), additiveStatesDoNotReset->end());
        m_Anim->StopAllAdditiveStates(&kept);
    }
    if (resetGravity && m_Body) m_Body->SetGravityScale(NORMAL_GRAVITY_SCALE);
    m_AttackChargingTimer = 0;
    m_AttackCharged = false;
    m_AttackCharging = false;
    RemoveFreeze();
    WIND = false;
    m_WindPosition = {};
    m_WindFactor = 1.0f;
    if (snapBoomerang && m_Boomerang.Get()) CatchBoomerang();
}

// A lighter reset for leaving a stage: velocity and gravity are left alone. Unlike ResetStates,
// which keeps SMALL, it makes the hero grow back.
void Player::ResetForStageTransition()
{
    HeroGearLink::Current().InterruptGhostCast(*this);
    if (IsState(GLIDE_CLOUD)) StopGlideCloud();
    if (IsState(SMALL)) ReGrow();
    if (IsState(SPECIAL_SLAM) || IsState(FLARE_RAZER)) SetState(DEFAULT, false);
    if (SPECIAL_MOVE_ATTACK_CHARGE_BOOMERANG) {
        m_AttackChargingTimer = 0;
        m_AttackCharged = false;
        m_AttackCharging = false;
    }
    if (m_Boomerang.Get()) CatchBoomerang();
    if (m_CurrentAttack.animName == "dig side boomerang" || m_CurrentAttack.animName == "air attack side boomerang") {
        PlayAnimation(IDLE, true);
    }
    HeroGearLink::Current().DestroyFishingRodAndObjectsImmediate(*this);
}

// Takes the standing speed from a hero blowing the horn and gets him out of the bubble frog; in
// other cases he keeps his movement.
void Player::ResetForBossDeathStart()
{
    HeroGearLink::Current().InterruptGhostCast(*this);
    if (RawAnimation() == "war horn") {
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
        m_CurrentSidewayVelocity = 0.0f;
    }
    if (GetCurrentAnimation() == "bubble frog") JumpOutOfBubbleFrog(false, true, true);
}

void Player::ResetForInfoBubble()
{
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetPosition(m_Body->Position());
    }
    m_CurrentSidewayVelocity = 0.0f;
    if (IsState(ARMADILLO)) HeroGearLink::Current().StopArmadilloRoll(*this);
}

// Ends the landing scene at the start of a stage and gives control back by lifting kTunnelLock. If
// the tower falls, it returns with the lock still on, and the hero stays looking up.
void Player::EndFirstLand()
{
    IHeroGearLink& gear = HeroGearLink::Current();
    if (gear.StartFallingTowerOfDusk()) {
        // The tower crashes down first: the hero looks up, held under the tunnel's lock until it lets go.
        PlayAnimation(kTowerAlertAnim, true);
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kTowerShakeX, kTowerShakeY);
        return;
    }
    // Play begins here, unless the owl's drill scene is still to run.
    if (!gear.OwlDrillSceneStartsHere()) gear.StartComboCounter(*this);
    if (m_Input) m_Input->EnableInput(kTunnelLock);
    PlayAnimation(IDLE, true);
    ResetCameraFromFirstLand();
}

// Finishes the usual landing first, because that plays idle, and puts the hero into the bag
// afterwards. The lock is lifted once more at the end, which covers the early return EndFirstLand
// makes for the tower.
void Player::EndSackLandSlam()
{
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    EndFirstLand();
    GetInsideSmugglerBag();
    m_FallingInSmugglerSack = false;
    if (m_Input) m_Input->EnableInput(kTunnelLock);
}

// ---------------------------------------------------------------- hero link

engine::Vec2 Player::Position() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x, p.y};
}

engine::Vec2 Player::Velocity() const { return m_Body ? m_Body->Velocity() : engine::Vec2{}; }

// Goes through the body, so without one nothing moves; x is kept as it is.
void Player::SetPositionY(float y)
{
    if (m_Body) m_Body->SetPosition({Position().x, y});
}

int Player::UniqueState() const { return m_Anim ? m_Anim->GetCurrentUniqueState() : DEFAULT; }

std::string_view Player::AnimationName() const
{
    // The returned view points into this member. It is good until the next call on the same hero,
    // so a caller who needs the name longer must copy it.
    m_AnimationNameCache = GetCurrentAnimation();
    return m_AnimationNameCache;
}

IHeroLink::HorDirection Player::HorizontalInput() const
{
    // A plain cast, so the two direction enums must keep the same numbers for the same directions.
    return m_Input ? static_cast<HorDirection>(m_Input->GetHorDirection()) : HorDirection::NONE;
}

void Player::ClearHorizontalInput()
{
    if (!m_Input) return;
    // The direction of the last step is cleared too, so no trace of the old one is left to compare
    // with.
    m_Input->HorDirection = PlayerInput::HOR_DIRECTION::NONE;
    m_Input->m_HorDirection_last = PlayerInput::HOR_DIRECTION::NONE;
}

engine::SpriteRenderer* Player::SpriteRenderer() const
{
    return m_SpriteObject ? m_SpriteObject->GetComponent<engine::SpriteRenderer>() : nullptr;
}

PlayerSortingLink* Player::Sorting() const { return m_Sorting; }
