// Player: the road from an attack press to dirt removed: the swing choice, the press buffer, the
// swing timeline and the dig with the moves it carries the hero along.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/hero/sensing/PlayerInCellDirt.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {
// Swing choice
constexpr int kDigDownEndFrames = 5;   // "prepare dig down" held this long digs down to the end
constexpr int kBufferStaleFrames = 9;  // a press this old is dropped after a swing that dug nothing
// The counter starts at 1 and is raised before the test, so a press that cannot launch is dropped
// on its 13th pass through ProcessDigBuffer.
constexpr int kBufferMaxFrames = 14;
// From this animation frame of "dig down end" on, a buffered press no longer waits for the swing's
// minimum frames.
constexpr int kDigDownEndFastFrames = 2;

// Shovel points (x forward, y up) for the normal and the small hero.
constexpr engine::Vec2 kPointSide{23.0f, -3.5f}, kPointSideSmall{18.0f, -6.0f};
constexpr engine::Vec2 kPointAir{23.0f, -3.5f}, kPointAirSmall{18.0f, -10.0f};
constexpr engine::Vec2 kPointDown{0.0f, -15.0f}, kPointDownSmall{0.0f, -19.0f};

// Boxes (width, height)
constexpr engine::Vec2 kBoxDown{24.0f, 36.0f}, kBoxSide{36.0f, 24.0f}, kBoxWhip{66.0f, 24.0f};
// The armadillo roll's own probe: a small box at a point close to the ball.
constexpr engine::Vec2 kPointRollSide{6.0f, -3.5f}, kPointRollDown{0.0f, -13.0f}, kBoxRoll{24.0f, 24.0f};
constexpr engine::Vec2 kBoxAirSpin{44.0f, 36.0f}, kBoxAir{36.0f, 24.0f};
constexpr engine::Vec2 kBoxSmallAir{18.0f, 12.0f}, kBoxSmallDig{18.0f, 16.0f};
constexpr engine::Vec2 kBoxNudge{24.0f, 12.0f};
// Pushes the wider whip box out so its near edge stays put. The plain side box is centred 23 ahead
// and covers 5 to 41; the whip box is centred at 38 and covers 5 to 71.
constexpr float kWhipForward = 15.0f;
// With these shifts the spin box, 44 by 36, is centred 19 ahead and 2.5 above the hero. It covers
// 3 behind him to 41 ahead, and 15.5 below to 20.5 above.
constexpr float kAirSpinBack = 4.0f, kAirSpinUp = 6.0f;
constexpr float k180SlashBehind = 23.0f;

// Moves
constexpr float kDownDigMove = -28.0f;
constexpr float kDownDigVelocity = -40.0f;
constexpr float kSideDigMove = 32.0f;
constexpr float kWhipDigMove = 60.0f;
constexpr float kStepProbe = 30.0f;
constexpr float kSideDigBoost = 200.0f;
constexpr float kAirSnap = 16.0f;
constexpr float kAirLiftReach = 11.5f;
constexpr float kAirLiftSlack = 4.0f;
constexpr float kAirLiftAbove = 2.0f;
// Steps without a dig after which DigAndAttackStep ends the streak.
constexpr int kConsecutiveDigFrames = 50;
// The power dig: a box below the hero each step, slower while it digs.
constexpr float kSlamDigDrop = 15.0f;
constexpr engine::Vec2 kSlamDigSize{26.0f, 16.0f};
constexpr float kSlamDigSpeed = -250.0f;
constexpr float kSuperSlamDigSpeed = -350.0f;
constexpr float kSlamFallSpeed = -400.0f;
constexpr float kSuperSlamFallSpeed = -560.0f;
// Steps after the last dig in which the slam still moves at digging speed, so a short gap between
// two digs does not make it jump to falling speed.
constexpr int kSlamRecentDigFrames = 4;
constexpr float kSlamDigShakeY = 8.0f;
constexpr float kSlamEndShakeY = 14.0f;
constexpr float kSlamGroundProbe = 1.0f;
constexpr std::string_view kSlamDigSound = "dig_dirt";
constexpr std::string_view kSlamLandSound = "player_land_slam";
constexpr std::string_view kSlamSound = "slam";


// Ledge slide, step-up and ceiling nudge
constexpr float kSlideStep = 2.0f;
constexpr int kSlideMoves = 7;
// Heights relative to ground point 2. A step counts as climbable when something solid is at 5 and
// nothing is at 21; seven raises of 3 add up to that same 21.
constexpr float kStepTop = 21.0f, kStepFoot = 5.0f, kStepRaiseProbe = 3.0f, kStepRaise = 3.0f;
constexpr int kStepRaises = 7;
constexpr float kNudgeTop = -21.0f, kNudgeProbe = -3.0f;
constexpr int kNudgeMoves = 7;
constexpr float kPortalStop = 10.0f;

// Effects
constexpr float kDigSoundVolume = 0.3f;
constexpr float kDigShakeY = 3.0f;
constexpr float kDigEffectBelow = 12.0f;


// Pitch is this low end plus a random share of the spread, so it runs from 0.9 to 1.1.
constexpr float kDigPitchLow = 0.9f;
constexpr float kDigPitchSpread = 0.2f;
constexpr engine::Color kGenieGemColour{0.0f, 1.0f, 0.3608f, 1.0f};
constexpr float kGenieSparkSpread = 12.0f;
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

engine::Physics* CurrentPhysics()
{
    engine::World* world = engine::World::Current();
    return world ? &engine::Physics::Of(*world) : nullptr;
}

// Also returns null when there is no world, so callers then see empty space rather than failing.
engine::Collider* OverlapAt(engine::Vec2 point, float radius, engine::LayerMask layers)
{
    engine::Physics* physics = CurrentPhysics();
    return physics ? physics->OverlapCircle(point, radius, engine::QueryFilter::Solid(layers)) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- starting a swing

void Player::LaunchDig(bool forced, bool secondSpinAttack)
{
    // Taken before anything below can change the animation. The "hurt" test further down therefore
    // judges the pose at the moment of the press, not the one after a jump out of the bubble frog.
    const std::string anim = GetCurrentAnimation();
    m_AttackFromBubbleFrog = anim == "bubble frog";
    if (m_AttackFromBubbleFrog) JumpOutOfBubbleFrog(false, false, true);
    m_HitHardDirtInThisAttack = false;
    // An unforced press must pass the swing's minimum frames, or it is stored for
    // ProcessDigBuffer. With a minimum of 10, timer value 10 still buffers and 11 launches.
    // Outside DIG the window is open.
    if (!forced) {
        const int t = IsState(DIG) ? StateTimer(DIG) : -1;
        const bool windowOpen = t < 0 || t > m_CurrentAttack.minAttackFrames;
        if (!windowOpen || (IsState(PUSHED) && !m_CanAttackWhenPushed)) {
            // A press that is already waiting keeps its age, so hammering the button does not make
            // the buffered press look fresh.
            if (m_DigBufferTimer == 0) m_DigBufferTimer = 1;
            return;
        }
    }
    if (!IsState(INSIDE_CELL)) SetState(BOP, true);
    if (anim == "hurt" || IsState(SPECIAL_SLAM)) return;

    // Must be read here: m_DigginInLastMove is cleared and DIG is entered anew further down. It
    // keeps the whip from following a swing that has just dug.
    const bool previousDug = IsState(DIG) && m_DigginInLastMove;
    DeactivateAttack(false, false);
    // Counted after the early exits, so a buffered press adds one swing when it launches and none
    // while it waits.
    if (StageController* stage = StageController::Instance()) ++stage->TotalVazoviSwings;
    const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    // With no direction held neither line applies and the hero keeps facing as he was.
    if (dir == PlayerInput::HOR_DIRECTION::LEFT) m_GoingRight = false;
    if (dir == PlayerInput::HOR_DIRECTION::RIGHT) m_GoingRight = true;
    m_AutoStepping = false;

    // The swing.
    std::string swing;
    // At the very start of AIR a hero who still moves upward counts as grounded, unless
    // m_HasJumpedBeforeAir says he really jumped. This keeps a small bump from turning a ground
    // swing into an air attack.
    const bool inAir = (IsState(AIR) && (StateTimer(AIR) > 1 || Velocity().y <= 0.0f)) || m_HasJumpedBeforeAir;
    const bool downHeld = m_Input && m_Input->m_HoldingDown;
    const bool horizontal = dir != PlayerInput::HOR_DIRECTION::NONE;
    // The order decides: air first, then down, then the side swings from whip to slash to plain.
    // With nothing held on the ground, m_DownToDigDown gives a side swing, because digging down
    // then needs the down input; without that option the same press digs down.
    if (inAir) {
        const bool spin = SPECIAL_MOVE_AIR_SPIN_ATTACK && !m_IsSmall && !m_AttackCharged;
        swing = spin ? (secondSpinAttack ? "air attack full 2" : "air attack full") : "air attack side";
    } else if (m_DownToDigDown ? downHeld : !horizontal) {
        swing = m_DownToDigDown && m_PrepareDigDownTimer >= kDigDownEndFrames ? "dig down end" : "dig down";
    } else if (SPECIAL_MOVE_ATTACK_WHIP && !m_IsSmall && !m_AttackCharged && !previousDug) {
        swing = "dig side whip";
    } else if (SPECIAL_MOVE_ATTACK_180_SLASH && !m_AttackCharged && !(m_DownToDigDown && m_IsSmall)) {
        swing = "dig side 180 slash";
    } else {
        swing = "dig side";
    }
    // Replaces m_CurrentAttack as a whole, so marks that belong to this swing, such as the
    // gauntlet charge below, have to be set after it.
    SetCurrentAttack(swing, true);
    if (!inAir && swing.starts_with("dig side") && BUFF_DROP_SPARK && StageController::Health() >= MaxHealth() &&
        IsGrounded()) {
        m_PendingDropSparks.push_back({kDropSparkDelaySeconds, swing == "dig side 180 slash"});
    }

    // Re-entering DIG is what puts the swing on the timeline that ProcessAttackState reads from
    // the state timer.
    SetState(DIG, false);
    // A new swing digs once. A swing launched late in a step (the charge's release) never shows its
    // state timer at 0, so the last swing's mark is cleared here too.
    m_HasCalledDigInThisAttack = false;
    if (m_Input) m_Input->SetHorDirection(dir);
    m_SideWayDiggingInThisMove = false;
    m_SideWayAttackInThisMove = false;
    m_DigginInLastMove = false;
    m_SidewayDigBoost = false;
    if (IsState(DYNAMO_GAUNTLETS_CHARGE)) {
        m_CurrentAttack.m_DynamoGauntletCharged = true;
        StopState(DYNAMO_GAUNTLETS_CHARGE);
    }
    const bool chargeMove = SPECIAL_MOVE_ATTACK_CHARGE || SPECIAL_MOVE_ATTACK_CHARGE_BOOMERANG ||
                            SPECIAL_MOVE_ATTACK_CHARGE_FLARE_RAZER || CurrentArmourType == ArmourType::ARMOUR_BLACK_ZIROVE;
    // A value of 1 starts the charge count for heroes who own a charge move; the small hero is
    // left out.
    if (chargeMove && !m_IsSmall) m_AttackChargingTimer = 1;
}

// Plays the animation first and looks up the record by the name that was really played, since
// PlayAnimation may pick a variant. The table decides hit time, duration and minimum frames of the
// swing.
void Player::SetCurrentAttack(std::string_view animName, bool allowChargeAirBoost)
{
    std::string played = PlayAnimation(animName, true);
    if (played.empty()) played = std::string(animName);
    // Drops the five leading characters of the small hero's names, so "tiny dig side" finds the
    // record "dig side" and both sizes share one table.
    if (Contains(played, "tiny")) played = played.size() > 5 ? played.substr(5) : std::string();
    auto it = m_AttackDictionary.find(played);
    if (it == m_AttackDictionary.end()) {
        engine::Log::Error("Player: the swing \"" + played + "\" has no record in the attack table; it digs nothing");
        // The old attack is overwritten even on failure, so no timing or flag of the previous
        // swing carries over. The name is kept because the timeline and the box choice read it.
        m_CurrentAttack = ATTACK{};
        m_CurrentAttack.animName = played;
        m_CurrentAttack.hitTime = kNoRecordHitTime;
        return;
    }
    // A copy: the flags that Dig and the lines below set last for this swing and leave the table's
    // record as it was.
    m_CurrentAttack = it->second;
    if (m_AttackCharged) m_CurrentAttack.isChargeAttack = true;
    if (allowChargeAirBoost && Contains(played, "charge") && m_Body) {
        const float forward = m_GoingRight ? 1.0f : -1.0f;
        // The launch speed is written to the body and to m_CurrentSidewayVelocity alike, so the
        // two agree on the sideways speed. The hover ends, as it would hold the hero in place
        // against the leap.
        m_Body->SetVelocity({240.0f * forward, 140.0f});
        m_CurrentSidewayVelocity = 240.0f * forward;
        m_BouncedTimer = 20;
        m_HoverDig = false;
    }
}

// ---------------------------------------------------------------- buffer and timeline

void Player::ProcessDigBuffer()
{
    // Zero means no press is waiting; 1 is a press stored by LaunchDig, and higher values are its
    // age in steps.
    if (m_DigBufferTimer < 1) return;
    const std::string anim = GetCurrentAnimation();
    // A downward swing that has lost the ground drops the waiting press, so the hero does not
    // chain another swing while falling out of his own hole.
    if ((!InputLive() || anim.starts_with("dig down")) && !IsGrounded()) {
        m_DigBufferTimer = 0;
        return;
    }
    if (!InputLive()) {
        m_DigBufferTimer = 0;
        return;
    }
    ++m_DigBufferTimer;
    int threshold = m_CurrentAttack.minAttackFrames;
    if (anim == "dig down end" && m_Anim && m_Anim->GetCurrentFrame() >= kDigDownEndFastFrames) threshold = 0;
    // Outside DIG the value is -1, which a threshold of 0 or more holds back, so the press waits
    // there until it gets too old.
    const int t = IsState(DIG) ? StateTimer(DIG) : -1;
    if (t > threshold) {
        const int age = m_DigBufferTimer;
        // Emptied before the launch, because an unforced LaunchDig may refuse and store the press
        // again as a new one with age 1.
        m_DigBufferTimer = 0;
        if (!m_DigginInLastMove && age >= kBufferStaleFrames) return;
        // Ground swings are forced, as the window was checked just above. After an air attack the
        // launch is unforced, so LaunchDig still applies its test for a hero who is being pushed.
        LaunchDig(!anim.starts_with("air attack"), false);
        return;
    }
    if (m_DigBufferTimer >= kBufferMaxFrames) m_DigBufferTimer = 0;
}

void Player::ProcessAttackState()
{
    // The swing's timeline, driven by exact matches on the DIG timer, so it has to run once per
    // step. With a hit time of 4 and a duration of 3, the sound plays at 2, the attack opens at 4,
    // the dig comes at 5 and the attack closes at 7.
    const int t = StateTimer(DIG);
    const int h = m_CurrentAttack.hitTime;
    if (t == 0) m_HasCalledDigInThisAttack = false;
    if (t == 2) SlashSFX(m_CurrentAttack.animName, BUFF_VAZOVI_SWING && !Contains(m_CurrentAttack.animName, "down") &&
                                                       !IsState(INSIDE_CELL));
    if (t == h) {
        // Both lists are emptied before the attack opens, so what they hold afterwards belongs to
        // this swing.
        m_EnemiesBeingHit.clear();
        m_DestructiblesBeingHit.clear();
        ActivateAttack();
    }
    if (t == h + m_CurrentAttack.hitDuration) DeactivateAttack(false, false);
    if (t == h + PlayerInCellDirt::kEnterAfterHitFrames) {
        if (PlayerInCellDirt* inCell = GetObject().GetComponent<PlayerInCellDirt>()) inCell->CheckForCellToEnter(t, h);
    }
    if (t == h + 1) {
        // The dig comes one step after the attack opens, because DigMove and the burst test below
        // read the hit lists. The flag keeps a swing to one dig even if this timer value is met
        // again.
        if (!m_HasCalledDigInThisAttack) {
            Dig(false, false, false, false, false);
            m_HasCalledDigInThisAttack = true;
        }
        // The small forward burst is for a grounded side swing that met neither dirt, enemy nor
        // destructible. It must follow Dig, which sets m_SideWayDiggingInThisMove.
        if (IsGrounded() && GetCurrentAnimation().starts_with("dig side") && !m_SideWayDiggingInThisMove &&
            m_EnemiesBeingHit.empty() && m_DestructiblesBeingHit.empty() && !m_CurrentAttack.m_HasBeenInTheAir) {
            m_AttackBurstMoveTimer = 1;
        }
        if (m_DownToDigDown && m_Input && m_Input->GetHorDirection() == PlayerInput::HOR_DIRECTION::NONE) {
            m_AttackBurstMoveTimer = 0;
        }
    }
}

// ---------------------------------------------------------------- the dig

void Player::PositionVazovi()
{
    // Stores the swing's reach point for the current pose. Later tests override earlier ones, so
    // the roll wins over the animation. At x 100, facing left with a side swing, the point lies at
    // 77. It goes stale when the hero moves, so Dig calls this again after each shift it makes
    // before digging.
    const std::string anim = GetCurrentAnimation();
    engine::Vec2 offset = m_IsSmall ? kPointSideSmall : kPointSide;
    if (anim.starts_with("air attack")) offset = m_IsSmall ? kPointAirSmall : kPointAir;
    if (anim.starts_with("dig down")) offset = m_IsSmall ? kPointDownSmall : kPointDown;
    if (IsState(ARMADILLO)) offset = RollsDown() ? kPointRollDown : kPointRollSide;
    if (!m_GoingRight) offset.x = -offset.x;
    const engine::Vec2 p = Position();
    m_VazoviDigPos = engine::Vec3{p.x + offset.x, p.y + offset.y, GetObject().Position().z};
}

bool Player::RollsDown() const { return HeroGearLink::Current().ArmadilloRollsDown(*this); }

// An empty size means the pose digs nothing, and Dig stops on it. The small hero is settled first
// and thus gets no roll, spin or whip box.
engine::Vec2 Player::DigBoxSize() const
{
    const std::string anim = GetCurrentAnimation();
    if (m_IsSmall) {
        if (anim.starts_with("air attack")) return kBoxSmallAir;
        if (anim.starts_with("dig down") || anim.starts_with("dig side")) return kBoxSmallDig;
        return {};
    }
    if (IsState(ARMADILLO)) return kBoxRoll;
    if (anim.starts_with("air attack")) return SPECIAL_MOVE_AIR_SPIN_ATTACK ? kBoxAirSpin : kBoxAir;
    if (anim.starts_with("dig down")) return kBoxDown;
    // Tested before the plain side swing, whose prefix test would also match the whip and give it
    // the short box.
    if (m_CurrentAttack.animName == "dig side whip") return kBoxWhip;
    if (anim.starts_with("dig side")) return kBoxSide;
    return {};
}

// Prefers the stage's current level, then the level found last time, then a search through the
// world. Null means the hero stands in no level.
ITerrainLevel* Player::DigLevel()
{
    if (StageController* stage = StageController::Instance(); stage && stage->m_CurrentLevel) {
        return &stage->m_CurrentLevel->TerrainLink();
    }
    const engine::Vec2 p = Position();
    auto contains = [&](Level& level) {
        // A level's origin is its top left corner, with tiles of 16 units running right and down.
        // One of 40 by 20 tiles at (0, 0) covers x from 0 to 640 and y from 0 to -320.
        const engine::Vec2 o = level.GetObject().Position2D();
        const float w = 16.0f * static_cast<float>(level.LevelWidth());
        const float h = 16.0f * static_cast<float>(level.LevelHeight());
        return p.x >= o.x && p.x <= o.x + w && p.y <= o.y && p.y >= o.y - h;
    };
    // The remembered level is checked against the hero's position each time, since he may have
    // walked out of it.
    if (Level* cached = m_DigLevelObject ? m_DigLevelObject->GetComponent<Level>() : nullptr; cached && contains(*cached)) {
        return &cached->TerrainLink();
    }
    // Cleared before the search, so a search that finds nothing leaves no old level behind.
    m_DigLevelObject.Reset();
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    Level* found = nullptr;
    for (Level* level : world->FindComponents<Level>()) {
        if (!contains(*level)) continue;
        found = level;
        break;
    }
    if (!found) return nullptr;
    m_DigLevelObject = &found->GetObject();
    return &found->TerrainLink();
}

// Digs the swing's box, then rewards, moves and hovers the hero according to what was hit. If the
// move leaves him at an edge, a step or a low ceiling, he is shifted and Dig runs once more with
// secondPass set. Each such call sits behind a test for the first pass, so it nests one level
// deep. The first pass returns false once it has handed over.
bool Player::Dig(bool secondPass, bool secondPassForceMoveDown, bool secondPassWithMagicDirt, bool secondPassDigCeilingNudge,
                 bool detectOnly)
{
    // Inside cell dirt a swing only pushes the hero on through the cells; it counts as digging, so
    // the next press is kept.
    if (IsState(INSIDE_CELL)) {
        m_DigginInLastMove = true;
        return false;
    }
    const std::string anim = GetCurrentAnimation();
    const float forward = m_GoingRight ? 1.0f : -1.0f;
    const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const bool horizontal = dir != PlayerInput::HOR_DIRECTION::NONE;
    const bool facingHeld = IsFacingDirection(dir);
    const bool downHeld = m_Input && m_Input->m_HoldingDown;
    // The leap out of the bubble frog happens at the first real dig after it, and the flag is then
    // used up. A probe leaves it for the swing itself.
    if (m_AttackFromBubbleFrog && !detectOnly) {
        if (horizontal && m_Body) {
            const float x = dir == PlayerInput::HOR_DIRECTION::RIGHT ? 190.0f : -190.0f;
            m_Body->SetVelocity({x, 100.0f});
            m_CurrentSidewayVelocity = x;
            m_BouncedTimer = 24;
            m_HoverDig = false;
        }
        m_AttackFromBubbleFrog = false;
    }
    // These swings throw instead of digging, so they end here before any box is placed.
    if (m_CurrentAttack.animName == "dig side boomerang" || m_CurrentAttack.animName == "air attack side boomerang") {
        if (!detectOnly) {
            m_NoVazovi = true;
            ThrowBoomerang();
        }
        return false;
    }

    Vazovi* service = Vazovi::Instance();
    ITerrainLevel* level = DigLevel();
    if (!service) return false;
    if (!level) {
        // Logged once per hero, as the same message would otherwise come with every swing.
        if (!m_NoLevelLogged) engine::Log::Error("Player: no level to dig in; the swing digs nothing");
        m_NoLevelLogged = true;
        return false;
    }
    // Everything below builds its boxes on this point, so it has to match the hero's present
    // position first.
    PositionVazovi();
    // A second pass or a probe is the same swing: one fireball, one effect.
    if (CurrentArmourType == ArmourType::ARMOUR_BLACK_ZIROVE && m_CurrentAttack.isChargeAttack && !secondPass && !detectOnly) {
        SpawnBKFireball(false);
    }
    if (BUFF_VAZOVI_SWING && !IsState(INSIDE_CELL) && !IsState(ARMADILLO) && !secondPass && !detectOnly) TriggerForVazoviSwingPlusEffect();
    auto heroDig = [&](engine::Vec3 at, engine::Vec2 size, bool probe) {
        return service->Dig(at, level, size, probe, Vazovi::kHeroDigMask, kHeroDigMinDustPuffs, this, &GetObject());
    };

    // The slash also digs a box behind the hero. At x 100 facing right, it covers 59 to 95. What
    // it hits is not looked at: rewards, moves and the return value follow the main box.
    if (m_CurrentAttack.animName == "dig side 180 slash") {
        const engine::Vec2 p = Position();
        heroDig({p.x - forward * k180SlashBehind, p.y + kPointSide.y, m_VazoviDigPos.z}, kBoxSide, detectOnly);
    }

    // The main box.
    const engine::Vec2 size = DigBoxSize();
    if (size.x <= 0.0f) return false;
    // Reads the dig point on each call, so after PositionVazovi the same call gives the box for
    // the hero's new place.
    auto boxCentre = [&] {
        engine::Vec3 at = m_VazoviDigPos;
        if (anim.starts_with("air attack") && SPECIAL_MOVE_AIR_SPIN_ATTACK && !m_IsSmall) {
            at.x -= forward * kAirSpinBack;
            at.y += kAirSpinUp;
        }
        if (m_CurrentAttack.animName == "dig side whip" && !m_IsSmall) at.x += forward * kWhipForward;
        return at;
    };
    // True for the normal-sized hero's air swing without the spin move. The snap and the lift
    // below are tied to it, because the spin box is taller and the small hero has a box of his
    // own.
    const bool plainAir = anim.starts_with("air attack") && !(SPECIAL_MOVE_AIR_SPIN_ATTACK && !m_IsSmall) && !m_IsSmall;
    if (plainAir && StateTimer(AIR) > 2 && !detectOnly && m_Body) {
        // Asks with a probe first, so the hero is not moved when there is no dirt to dig. He is
        // then lowered to a multiple of 16: y 37 becomes 32. This lines the box up with the tile
        // rows before the real dig.
        if (heroDig(boxCentre(), size, true).digging) {
            const engine::Vec2 p = Position();
            MoveHeroTo({p.x, std::floor(p.y / kAirSnap) * kAirSnap});
            PositionVazovi();
        }
    }
    const Vazovi::DigData data = heroDig(boxCentre(), size, detectOnly);
    // A probe only tells whether the swing would dig: no sound, count, move or effect.
    if (detectOnly) return data.digging;
    bool lifted = false;
    // The dirt lies high against the hero, so he is raised to it and digs again from there. With
    // the lowest tile at 100 this holds for a dig point up to 92.5, a hero at 96 or lower, and he
    // moves to 102.
    if (plainAir && data.digging && data.hitDirtTile && m_VazoviDigPos.y + kAirLiftReach <= data.lowestTilePosY + kAirLiftSlack &&
        m_Body) {
        MoveHeroTo({Position().x, data.lowestTilePosY + kAirLiftAbove});
        PositionVazovi();
        // This extra dig widens the hole for the raised hero; its result is not used, so the
        // counts and effects below still follow the first dig.
        heroDig(boxCentre(), size, detectOnly);
        // Remembered so the ceiling nudge further down does not push the hero back out of the
        // height he has just gained.
        lifted = true;
    }

    if (data.hitIndestructible) m_HitHardDirtInThisAttack = true;
    // Magic dirt is one bit among the kinds that were hit. A second pass may also be told about
    // it, as its own box need not touch the magic dirt again.
    const bool magic = secondPassWithMagicDirt || (data.dirtIDs & DiggableTileSet::MAGIC) != 0;
    bool result = false;
    if (data.digging) {
        DigSFX();
        ++ConsecutiveDigs;
        ConsecutiveDigTimer = kConsecutiveDigFrames;
        if (DigResults* stats = DigResults::Instance()) stats->OnDirtDug(1);
        HeroGearLink::Current().ComboDirtDig(*this, false);
        // Tied to the first pass, so a swing that digs again after a step or slide still pays one
        // gem.
        if (!secondPass && DifficultySettings::IsOn(DifficultySettings::ID::EVERY_DIG_ADDS_ONE_GEM)) {
            StageController::UpdateGoldInRun(1);
            HeroGearLink::Current().FlashGemCounter(kGenieGemColour, 15, 25, 5);
            // Three run draws: the variant (1 or 2), then x and y, whether or not the pool has it.
            const int variant = engine::Random::Range(1, 3);
            const float dx = engine::Random::Range(-kGenieSparkSpread, kGenieSparkSpread);
            const float dy = engine::Random::Range(-kGenieSparkSpread, kGenieSparkSpread);
            SpawnPooled("genie spark generic", variant, {m_VazoviDigPos.x + dx, m_VazoviDigPos.y + dy}, 0.0f);
        }
        result = true;
    }
    // Read by the next press: a swing that dug keeps an older buffered press alive in
    // ProcessDigBuffer and rules out the whip in LaunchDig.
    m_DigginInLastMove = result || IsState(INSIDE_CELL);

    const bool rolling = IsState(ARMADILLO);
    const bool down = anim.starts_with("dig down") || (rolling && RollsDown());
    const bool side = anim.starts_with("dig side") || (rolling && !RollsDown());
    // Dirt carried downward takes the ground from under a hover.
    const bool groupMovesDown =
        data.movingTileGroupInDig && data.movingTileGroupInDig->m_Direction == MovingDiggableTileGroup::DIRECTION::DOWN;
    // The two force flags let a second pass move the hero on even when its own box found nothing;
    // otherwise a slide off an edge could end with him standing still.
    if (result || magic || secondPassForceMoveDown || secondPassDigCeilingNudge) {
        m_CurrentAttack.m_HasDug = true;
        if (m_Effects.shake) m_Effects.shake(0.0f, kDigShakeY);
        if (down && data.keepDiggerOnTop) {
            // What he dug stays solid under his feet: no drop through it, no slide off its edge.
            OnDigEvent.Invoke();
            DigEffects(DIRECTION::DOWN, false, magic);
        } else if (down) {
            OnDigEvent.Invoke();
            // Sideways speed is kept while the fall is set outright, so digging down feels the
            // same whatever vertical speed the hero had.
            if (m_Body) m_Body->SetVelocity({m_Body->Velocity().x, kDownDigVelocity});
            DigMove({0.0f, kDownDigMove, 0.0f});
            DigEffects(DIRECTION::DOWN, false, magic);
            if (!secondPass && !detectOnly && m_GroundDetection) {
                // Off a wall edge: slide along the edge and dig again where the hero now stands.
                const engine::LayerMask ground = m_GroundDetection->m_GroundLayer;
                auto solidNotDirt = [&](engine::Vec2 at) {
                    engine::Collider* c = OverlapAt(at, 1.0f, ground);
                    return c && !c->GetObject().CompareTag(Vazovi::DIRT_TAG);
                };
                // Shifts the hero up to seven times by 2, so 14 units at most, and stops once the
                // probe under that foot finds no ground. The dig that follows is forced downward,
                // because the shifted box may be empty.
                auto slide = [&](float step, size_t probePoint, float probeDx) {
                    for (int i = 0; i < kSlideMoves; ++i) {
                        MoveHeroTo(Position() + engine::Vec2{step, 0.0f});
                        if (!OverlapAt(m_GroundDetection->GroundPoint(probePoint) + engine::Vec2{probeDx, 0.0f}, 1.0f, ground)) break;
                    }
                    Dig(true, true, magic, false, false);
                };
                const engine::Vec2 g0 = m_GroundDetection->GroundPoint(0);
                const engine::Vec2 g1 = m_GroundDetection->GroundPoint(1);
                // Hard ground under foot 0, with nothing beyond foot 1, means the hero hangs on an
                // edge and must slide towards positive x to drop into his hole. Magic dirt waives
                // the test 12 units further along. The block below is the mirror case.
                if (solidNotDirt(g0) && (magic || !OverlapAt(g0 + engine::Vec2{12.0f, 0.0f}, 0.5f, ground)) &&
                    !OverlapAt(g1 + engine::Vec2{2.0f, 0.0f}, 0.5f, ground)) {
                    slide(kSlideStep, 0, -1.0f);
                    return false;
                }
                if (solidNotDirt(g1) && (magic || !OverlapAt(g1 + engine::Vec2{-12.0f, 0.0f}, 0.5f, ground)) &&
                    !OverlapAt(g0 + engine::Vec2{-2.0f, 0.0f}, 0.5f, ground)) {
                    slide(-kSlideStep, 1, 1.0f);
                    return false;
                }
            }
        } else if (anim.starts_with("air attack")) {
            // Spawned before the move, so the effect appears where the swing struck and not where
            // the hero ends up.
            DigEffects(m_GoingRight ? DIRECTION::RIGHT : DIRECTION::LEFT, true, magic);
            if (horizontal && !m_HitHardDirtInThisAttack) {
                // DigMove may refuse, so the distance really covered decides whether a ceiling
                // could now be in the way.
                const float before = Position().x;
                DigMove({kSideDigMove * forward, 0.0f, 0.0f});
                if (!secondPass && std::fabs(Position().x - before) > 1.0f && !lifted && !m_IsSmall && !detectOnly &&
                    DigCeilingNudge(kStepProbe * forward)) {
                    // The last flag but one keeps the second pass in the moving branch even if it
                    // digs nothing after the nudge.
                    Dig(true, false, false, true, false);
                    return false;
                }
            }
            // Ground close below ends the hover, unless it is something to bop.
            const bool groundBelow = m_GroundDetection && m_GroundDetection->CheckForGrounded(12.0f, false, false, false) &&
                                     !m_GroundDetection->m_BoppableObject.Get();
            if (magic || groundBelow || m_HitHardDirtInThisAttack || groupMovesDown) {
                m_HoverDig = false;
            } else {
                // The height is taken when the hover begins, so further digs in the same hover do
                // not shift it.
                if (!m_HoverDig) m_HoverDigPos = engine::Vec3{Position().x, Position().y, 0.0f};
                // With m_DownToDigDown an air dig without a direction does not hover, and the hero
                // goes on falling.
                m_HoverDig = !(m_DownToDigDown && !horizontal);
            }
        } else {
            // A side swing hovers while a direction is held; the roll needs no input for it.
            if ((side && horizontal && !groupMovesDown) || (rolling && side)) {
                if (!m_HoverDig) m_HoverDigPos = engine::Vec3{Position().x, Position().y, 0.0f};
                m_HoverDig = true;
            } else {
                m_HoverDig = false;
            }
        }
        if (side) {
            // The ball always moves on with its dig.
            if (rolling || !(m_DownToDigDown && !facingHeld && !downHeld)) {
                // The whip's longer move could carry the hero through a portal, so it is shortened
                // there; the plain move is used as it is. Both are lengths, and the facing sign is
                // applied in the call below.
                const float move = m_CurrentAttack.animName == "dig side whip"
                                       ? ClampXMoveIntoPortal(kWhipDigMove, {forward, 0.0f})
                                       : kSideDigMove;
                DigMove({move * forward, 0.0f, 0.0f});
            }
            m_SideWayDiggingInThisMove = true;
            DigEffects(m_GoingRight ? DIRECTION::RIGHT : DIRECTION::LEFT, false, magic);
            // The hero may now face an obstacle he cannot dig. Climbing a step is tried before
            // ducking under a ceiling, and whichever works digs again from the new place and ends
            // this pass.
            if (!secondPass && !detectOnly && facingHeld) {
                if (DigAutoStep(kStepProbe * forward)) {
                    // The step changed the hero's height, so the hover has to hold the new one or
                    // it would pull him back down.
                    m_HoverDigPos = engine::Vec3{Position().x, Position().y, 0.0f};
                    Dig(true, false, false, false, false);
                    return false;
                }
                if (!m_IsSmall && DigCeilingNudge(kStepProbe * forward)) {
                    const engine::Vec2 p = Position();
                    // Clears a low strip for the ducked hero, from 14 to 2 units below his centre.
                    // Its result is not used.
                    service->Dig({p.x, p.y - 8.0f, m_VazoviDigPos.z}, level, kBoxNudge, false, 0, kHeroDigMinDustPuffs);
                    m_HoverDigPos = engine::Vec3{Position().x, Position().y, 0.0f};
                    Dig(true, false, false, false, false);
                    return false;
                }
            }
        } else {
            m_SideWayDiggingInThisMove = false;
        }
    } else {
        // A swing that dug nothing ends the hover, so the hero cannot stay in the air by swinging
        // at nothing.
        m_HoverDig = false;
        m_SideWayDiggingInThisMove = false;
        if (IsGrounded() && down && !IsState(INSIDE_CELL)) DigEffects(DIRECTION::DOWN, false, false);
    }

    m_SidewayDigBoost = false;
    // The forward boost asks for a held direction, real dirt tiles and no sideways attack already
    // under way. Without all of these the sideways speed stays as it was.
    if (horizontal && side && m_SideWayDiggingInThisMove && data.hitDirtTile && result && !m_SideWayAttackInThisMove) {
        m_CurrentSidewayVelocity = kSideDigBoost * forward;
        m_SidewayDigBoost = true;
    }
    // A first pass that handed over has already returned, so one swing reaches this line at most
    // once and starts at most one phasing.
    if (magic && !IsState(ARMADILLO)) StartPhasing(anim.starts_with("dig down"));
    m_NoDigTimer = 0;
    return result;
}

// Shifts the hero along with his dig, or returns a zero vector and leaves him where he is. He
// stays put while frozen, or if any struck enemy forbids the move, so he is not carried into an
// enemy that holds its ground.
engine::Vec3 Player::DigMove(engine::Vec3 digMove)
{
    if (Frozen()) return {};
    for (const engine::Handle<engine::SceneObject>& e : m_EnemiesBeingHit) {
        const engine::SceneObject* obj = e.Get();
        // The listed object is the struck hurtbox; the enemy sits on it or above it.
        const IDigEnemy* enemy = obj ? obj->GetComponentInParent<IDigEnemy>(true) : nullptr;
        if (enemy && !enemy->AllowPlayerDigMoveWhenBeingHit()) return {};
    }
    MoveHeroTo(Position() + engine::Vec2{digMove.x, digMove.y});
    m_MovingWithDigging = digMove.x != 0.0f || digMove.y != 0.0f;
    // The swing moves the hero itself: the ground under him must not carry him as well.
    if (m_GroundDetection) m_GroundDetection->SetDisableMovingWithGround(true);
    if (m_PushDetection) m_PushDetection->SetDisableMovingWithGround(true);
    return digMove;
}

// Returns a length without sign. In the theme tested here a portal on the way stops the hero 10
// units before it: from x 100 with a portal hit at 140 the result is 30, and to the left with a
// hit at 60 it is 30 as well.
float Player::ClampXMoveIntoPortal(float xMove, engine::Vec2 dir) const
{
    if (StageLink::Theme() != ThemeId::MAGIC_LANDFILL) return xMove;
    engine::Physics* physics = CurrentPhysics();
    if (!physics) return xMove;
    const engine::Vec2 p = Position();
    for (const engine::RayHit& hit : physics->RayCastAll(p, dir, xMove)) {
        if (!hit.object || !hit.object->CompareTag(StageController::PORTAL)) continue;
        const float candidate = std::fabs(dir.x * kPortalStop + p.x - hit.point.x);
        if (candidate < xMove) return candidate;
    }
    return xMove;
}

// Lifts the hero onto a low solid step at xOffset, whose sign gives the side. Returns false
// without moving him when there is no such step; a true result means his height may have changed.
bool Player::DigAutoStep(float xOffset)
{
    if (!m_GroundDetection || m_GroundDetection->m_GroundPoints.size() < 3) return false;
    engine::Physics* physics = CurrentPhysics();
    if (!physics) return false;
    // The hero's own step filter, as the walking step-up uses.
    auto overlap = [&](engine::Vec2 at, float radius) { return physics->OverlapCircle(at, radius, autoStepFilter); };
    const engine::Vec2 f = m_GroundDetection->GroundPoint(2);
    if (overlap(f + engine::Vec2{xOffset, kStepTop}, 0.5f)) return false;
    engine::Collider* foot = overlap(f + engine::Vec2{xOffset, kStepFoot}, 1.0f);
    // Dirt is dug, not climbed; a bone block is a maze wall.
    if (!foot || foot->GetObject().CompareTag(Vazovi::DIRT_TAG) || foot->GetObject().GetComponentInParent<BoneBlock>(true)) {
        return false;
    }
    // The ground point is read again on each round because the hero has moved. The loop ends when
    // the spot in front of the foot is free, or after 21 units.
    for (int i = 0; i < kStepRaises; ++i) {
        const engine::Vec2 point = m_GroundDetection->GroundPoint(2) + engine::Vec2{xOffset, kStepRaiseProbe};
        if (!overlap(point, 0.5f)) break;
        MoveHeroTo(Position() + engine::Vec2{0.0f, kStepRaise});
    }
    return true;
}

// Ducks the hero under a hard ceiling edge that blocks his head at xOffset. Returns true if he was
// lowered, and otherwise leaves him at his old position.
bool Player::DigCeilingNudge(float xOffset)
{
    engine::SceneObject* heads = GetObject().FindChild("head points");
    engine::SceneObject* head = heads ? heads->FindChild("head point 0") : nullptr;
    if (!head || !m_GroundDetection) return false;
    const engine::LayerMask layers = m_GroundDetection->m_GroundLayer;
    auto headPoint = [&] { return head->Position2D() + engine::Vec2{xOffset, 0.0f}; };
    // Something solid 21 units below the head point means there is no gap to duck into.
    if (OverlapAt(headPoint() + engine::Vec2{0.0f, kNudgeTop}, 0.5f, layers)) return false;
    engine::Collider* ceiling = OverlapAt(headPoint() + engine::Vec2{0.0f, kNudgeProbe}, 0.5f, layers);
    if (!ceiling || ceiling->GetObject().CompareTag(Vazovi::DIRT_TAG) ||
        ceiling->GetObject().CompareTag(Vazovi::DESTRUCTIBLE_TAG)) {
        return false;
    }
    const engine::Vec2 saved = Position();
    auto moveBy = [&](float dy) { MoveHeroTo(Position() + engine::Vec2{0.0f, dy}); };
    // Goes down in steps of 3 until the probe is free, then up by 1 until it touches, then down by
    // 1. If 7 units are needed, he goes down 9, up 3 to a touch at 6, and ends at 7, close under
    // the edge.
    for (int i = 0; i < kNudgeMoves && OverlapAt(headPoint() + engine::Vec2{0.0f, kNudgeProbe}, 0.5f, layers); ++i) moveBy(-3.0f);
    for (int i = 0; i < kNudgeMoves && !OverlapAt(headPoint() + engine::Vec2{0.0f, kNudgeProbe}, 0.5f, layers); ++i) moveBy(1.0f);
    moveBy(-1.0f);
    // Ducking must not press the hero into the floor; if the ground test answers here, the whole
    // move is undone.
    if (m_GroundDetection->CheckForGrounded(-3.0f, false, false, false)) {
        MoveHeroTo(saved);
        return false;
    }
    return true;
}

// Places the burst at the hero's current position, so it matters whether a caller moves him before
// or after. A sideways dig on the ground shows one just with the gilded armour.
void Player::DigEffects(DIRECTION dir, bool air, bool hitMagicDirt)
{
    if (hitMagicDirt && IsState(ARMADILLO)) return;
    const bool gilded = CurrentArmourType == ArmourType::ARMOUR_GILDED_MAIL;
    const int variant = gilded ? 1 : 0;
    const engine::Vec2 p = Position();
    if (dir == DIRECTION::DOWN) {
        SpawnPooled("dig effect", variant, {p.x, p.y - kDigEffectBelow}, 0.0f);
        return;
    }
    const float forward = dir == DIRECTION::RIGHT ? 1.0f : -1.0f;
    const float angle = dir == DIRECTION::RIGHT ? 90.0f : -90.0f;
    if (air) {
        SpawnPooled("dig effect", variant, {p.x + 16.0f * forward, p.y}, angle);
    } else if (gilded) {
        SpawnPooled("dig effect", variant, {p.x + 24.0f * forward, p.y}, angle);
    }
}

void Player::StartPhasing(bool down)
{
    // The form is the hero's lower half: its centre sits above the feet.
    const engine::Vec2 p = Position();
    const engine::Vec3 at{p.x, p.y + PhasingDelvar::kHeroBelowBody, 0.0f};
    // Without the template, or without the component on it, nothing is started and the swing goes
    // on as normal.
    engine::SceneObject* form = engine::Templates::TryInstantiate(PhasingDelvar::kTemplateName, at, GetObject().Parent());
    PhasingDelvar* body = form ? form->GetComponent<PhasingDelvar>() : nullptr;
    if (body) body->Init(*this, down, m_GoingRight);
}

void Player::DigSFX()
{
    // One run draw: the pitch.
    PlaySoundPitched(kDigSound, kDigSoundVolume, kDigPitchLow + engine::Random::Range(0.0f, kDigPitchSpread));
}

// Goes through the physics body when there is one, so body and object do not disagree about the
// position.
void Player::MoveHeroTo(engine::Vec2 position)
{
    if (m_Body) {
        m_Body->SetPosition(position);
    } else {
        GetObject().SetPosition(position);
    }
}

void Player::ResetDigFlags()
{
    // The roll digs without being in DIG, and this runs on each step outside DIG, so clearing the
    // hover here would break it off.
    if (!IsState(ARMADILLO)) m_HoverDig = false;
    m_SideWayDiggingInThisMove = false;
    m_SideWayAttackInThisMove = false;
    m_HasSnappedToCeiling = false;
    m_EnemiesBeingHit.clear();
    m_DestructiblesBeingHit.clear();
}

// ---------------------------------------------------------------- the power dig's fall

void Player::SlamStep()
{
    // One step of the power dig. Precondition: the hero has a body. It digs below him, sets the
    // fall speed and then looks for ground that ends the slam.
    engine::Rigidbody& body = *m_Body;
    const engine::Vec2 p = Position();
    m_VazoviDigPos = {p.x, p.y - kSlamDigDrop, GetObject().Position().z};
    m_CurrentSidewayVelocity = 0.0f;
    // During the wind-up he hangs still and neither digs nor looks for ground.
    if (GetCurrentAnimation() == "slam prepare") {
        body.SetVelocity({0.0f, 0.0f});
        return;
    }
    bool dug = false;
    Vazovi* service = Vazovi::Instance();
    if (ITerrainLevel* level = service ? DigLevel() : nullptr) {
        const Vazovi::DigData dig =
            service->Dig(m_VazoviDigPos, level, kSlamDigSize, false, Vazovi::kHeroDigMask, kHeroDigMinDustPuffs, this, &GetObject());
        if (dig.digging) {
            dug = true;
            HeroGearLink::Current().ComboDirtDig(*this, true);
        } else if (dig.hitDirtTile) {
            EndSlam();   // dirt too hard for it
        }
    }
    // A dig in the last few steps counts as still digging, which keeps the slower speed and the
    // shake steady from one tile row to the next.
    if (dug || m_NoDigTimer < kSlamRecentDigFrames) {
        if (StateTimer(SPECIAL_SLAM) % 4 == 2 && m_Effects.shake) {
            m_Effects.shake(engine::Random::Range(0, 2) == 0 ? -1.0f : 0.0f, kSlamDigShakeY);   // one run draw
        }
        body.SetVelocity({0.0f, SPECIAL_MOVE_SUPER_DOWNTHRUST ? kSuperSlamDigSpeed : kSlamDigSpeed});
        if (dug) {
            m_NoDigTimer = 0;
            // One run draw after the shake's: the pitch.
            PlaySoundPitched(kSlamDigSound, 0.4f, kDigPitchLow + engine::Random::Range(0.0f, kDigPitchSpread));
        }
    } else {
        body.SetVelocity({0.0f, SPECIAL_MOVE_SUPER_DOWNTHRUST ? kSuperSlamFallSpeed : kSlamFallSpeed});
    }
    // EndSlam may have run above for hard dirt. Leaving here keeps the landing shake and sound
    // from coming twice.
    if (!IsState(SPECIAL_SLAM) || !m_GroundDetection) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    const engine::Physics& physics = engine::Physics::Of(*world);
    // Ground under a foot that is neither dirt nor a dirt-like object stops the slam.
    const auto diggable = [](const engine::Collider* c) {
        return c->GetObject().CompareTag(Vazovi::DIRT_TAG) || c->GetObject().CompareTag(Vazovi::DESTRUCTIBLE_TAG);
    };
    for (size_t i = 0; i < m_GroundDetection->m_GroundPoints.size(); ++i) {
        const std::vector<engine::Collider*> under =
            physics.OverlapCircleAll(m_GroundDetection->GroundPoint(i), kSlamGroundProbe, autoStepFilter);
        // One hard foot is enough to stop. A foot over nothing passes, and so does a foot that
        // touches at least one diggable object, since the next step can dig that away.
        if (!under.empty() && std::none_of(under.begin(), under.end(), diggable)) {
            EndSlam();
            return;
        }
    }
}

// Leaves the slam state first, which is what SlamStep checks to know it is over, then cuts the
// falling sound and plays the landing.
void Player::EndSlam()
{
    SetState(DEFAULT, false);
    if (m_Effects.shake) m_Effects.shake(0.0f, kSlamEndShakeY);
    SoundManager::Stop(kSlamSound);
    if (m_Effects.playSound) m_Effects.playSound(kSlamLandSound, 0.7f);
}
