/*
 * Holds the boss's entrance, her idle decision step and the claw attacks. The entrance works
 * through its waiting flags and hands over to Think. Think waits out a delay, then tries in order
 * an ally block, a queued claw chain, the crystal attack and a free claw attack. E_ClawAttack
 * points or telegraphs, starts a punch that the arm carries on by itself, and returns to Think at
 * once. Think passes its choice through fields set before ChangeState, since the next state reads
 * them on entry.
 */
#include "bosses/enchantress/states/EnchantressStates.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "bosses/enchantress/states/E_CrystalAttack.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/vines/EnchantressFilter.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/util/Utilities.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kEntranceCameraYOffset = -32.0f;
constexpr float kEntrancePanMaxSpeed = 4.0f;
constexpr float kPanArrivedSquared = 1.0f;
constexpr float kPlatformRowTolerance = 16.0f;
constexpr int kNearestPlatformPercent = 50;

float CameraX()
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetObject().Position().x : 0.0f;
}

// A speed an attack needs to reach its targets: at zero the arm would stand still half way for ever.
bool UsableSpeed(float speed, std::string_view name, std::string_view attacks)
{
    if (speed > 0.0f) return true;
    static std::vector<std::string> s_Logged;
    const std::string key(name);
    // The refusal holds on each call, but the error is logged once per setting name: Think asks
    // CanDoClawAttack again step after step, which would fill the log.
    if (std::find(s_Logged.begin(), s_Logged.end(), key) == s_Logged.end()) {
        s_Logged.push_back(key);
        std::ostringstream line;
        line << "enchantress: move setting " << key << " is " << speed << "; " << attacks << " are not chosen";
        engine::Log::Error(line.str());
    }
    return false;
}

// Each call stands to the left of ok, so all five settings are checked and logged; with ok first,
// && would skip the calls after the first bad one. UpSpeedsUsable is built the same way.
bool SideSpeedsUsable(const EnchantressMoveSettings& s)
{
    constexpr std::string_view what = "side attacks";
    bool ok = UsableSpeed(s.m_TeleSpeed, "m_TeleSpeed", what);
    ok = UsableSpeed(s.m_SidePunchSpeed, "m_SidePunchSpeed", what) && ok;
    ok = UsableSpeed(s.m_SidePunchRetractSpeed, "m_SidePunchRetractSpeed", what) && ok;
    ok = UsableSpeed(s.m_SidePunchResetSpeed, "m_SidePunchResetSpeed", what) && ok;
    ok = UsableSpeed(s.m_MoveToDefaultSpeed, "m_MoveToDefaultSpeed", what) && ok;
    return ok;
}

bool UpSpeedsUsable(const EnchantressMoveSettings& s)
{
    constexpr std::string_view what = "up attacks";
    bool ok = UsableSpeed(s.m_TeleSpeed, "m_TeleSpeed", what);
    ok = UsableSpeed(s.m_VerticalPunchSpeed, "m_VerticalPunchSpeed", what) && ok;
    ok = UsableSpeed(s.m_VerticalPunchRetractLerpSpeed, "m_VerticalPunchRetractLerpSpeed", what) && ok;
    ok = UsableSpeed(s.m_RotateToDefaultSpeed, "m_RotateToDefaultSpeed", what) && ok;
    ok = UsableSpeed(s.m_MoveToDefaultSpeed, "m_MoveToDefaultSpeed", what) && ok;
    return ok;
}
} // namespace

void EnchantressState::OnStateEnter()
{
    State::OnStateEnter();
    engine::Log::Info("enchantress: state " + std::string(Key()));
}

// Enter

std::string_view E_Enter::Key() const { return Enchantress::kEnter; }

// m_HasPlayerEntered is cleared here, so it has to be set after this state was entered; a value
// set earlier is lost and the entrance keeps waiting.
void E_Enter::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    m_IsWaitingForPlayerEnter = true;
    m_IsWaitingForPlayerGrounded = false;
    m_IsWaitingForCameraPan = false;
    m_HasPlayerEntered = false;
}

// Goes through three waits in turn: the player entering, the hero touching ground, the camera pan.
// Each phase returns after clearing its own flag, so the next one begins a step later, and the
// step that finds all flags clear starts the fight.
void E_Enter::OnFixedUpdate()
{
    Player* hero = StageController::CurrentHero();
    CameraController* camera = CameraController::Instance();
    if (m_IsWaitingForPlayerEnter) {
        if (!m_HasPlayerEntered) return;
        m_IsWaitingForPlayerEnter = false;
        m_IsWaitingForPlayerGrounded = true;
        return;
    }
    if (m_IsWaitingForPlayerGrounded) {
        // Without a hero or a camera there is nobody to show the entrance to.
        if (hero && !hero->IsGrounded()) return;
        m_IsWaitingForPlayerGrounded = false;
        if (!hero || !camera) return;
        // Input taken here is given back where the pan ends, so each way out of the pan has to
        // pass ReEnablePlayerInput.
        hero->DisablePlayerInput();
        if (StageController* stage = StageController::Instance(); stage && stage->m_CurrentLevel) stage->m_CurrentLevel->m_CameraStopsDown = false;
        camera->SetYOffset(kEntranceCameraYOffset, false);
        const engine::Vec3 at = camera->GetObject().Position();
        // The target keeps the camera's own x, so the pan is purely vertical. Its y includes the
        // camera's offset, which is why SetYOffset comes first.
        camera->SetCameraOnManualTarget({at.x, hero->GetObject().Position().y + camera->GetYOffset(), at.z}, false, 5.0f,
                                        kEntrancePanMaxSpeed, 10.0f, false);
        EnchantressFilter::SwitchOn(*camera);
        m_IsWaitingForCameraPan = true;
        return;
    }
    if (m_IsWaitingForCameraPan) {
        if (camera && camera->HasManualTarget()) {
            const engine::Vec3 at = camera->GetObject().Position();
            const float dx = at.x - camera->m_ManualTarget.x;
            const float dy = at.y - camera->m_ManualTarget.y;
            // A target the room's limits keep the camera from reaching ends the pan where it stops,
            // or the hero would wait without input for ever.
            const bool stopped = m_LastCameraPosition && m_LastCameraPosition->x == at.x && m_LastCameraPosition->y == at.y;
            m_LastCameraPosition = at;
            // Distances of 0.6 and 0.7 give 0.36 + 0.49 = 0.85, below 1, and end the pan. With no
            // stored position stopped is false, so a standstill takes two steps to show.
            if (dx * dx + dy * dy >= kPanArrivedSquared && !stopped) return;
        }
        m_LastCameraPosition.reset();
        if (camera) camera->StopCameraOnManualTarget();
        if (hero) hero->ReEnablePlayerInput();
        m_IsWaitingForCameraPan = false;
        return;
    }
    m_Body.InitialiseAfterEnter();
    m_Body.ChangeState(Enchantress::kThink);
}

// Think

std::string_view E_Think::Key() const { return Enchantress::kThink; }

// Clears the wait counter alone: a claw chain, its index and the count of attacks since the last
// crystal carry over from one visit to the next.
void E_Think::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    Timer_SinceEntry = 0;
}

void E_Think::DoClawAttackChain(ClawAttackChain attackChain)
{
    m_CurClawAttackChain = std::move(attackChain);
    m_NextClawAttackIndex = 0;
}

void E_Think::OnFixedUpdate()
{
    using ATTACK = E_ClawAttack::ATTACK;
    // The start delay counts fixed steps. This return and the two below come before the counter is
    // raised, so time spent in them does not use up the move delay.
    if (m_StartDelay >= 1) {
        --m_StartDelay;
        return;
    }
    if (const IEnchantressAlly* ally = IEnchantressAlly::Instance(); ally && ally->IsInDebugJumpMode()) return;
    if (m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA) return;
    ++Timer_SinceEntry;
    // A chain lasts while she recoils or is off screen. Back on screen without recoil, or in the
    // bop stage, it is dropped below before it can pick another attack.
    const bool recoiling = m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::RECOIL;
    const bool bopStage = m_Body.IsInBopStage();

    // Chain upkeep
    if (m_CurClawAttackChain && ((!recoiling && m_Body.IsOnscreen(0.0f)) || bopStage)) m_CurClawAttackChain.reset();
    // Unlike the returns above, this one comes after the counter was raised, so a recoil in the
    // bop stage can use up the delay.
    if (bopStage && recoiling) return;

    const EnchantressMoveSettings& settings = Enchantress::Settings();
    float delay = m_CurClawAttackChain ? settings.m_General.m_ChainedMoveDelay : settings.m_General.m_MoveDelay;
    if (bopStage && m_Body.IsWholeBodyOffscreen()) delay = 0.0f;
    // Strictly more than the delay is needed: 30 lets the 31st counted step act, and 0 the first
    // one. Once it is passed, the choices below are tried again in each step until one changes the
    // state.
    if (static_cast<float>(Timer_SinceEntry) <= delay) return;

    if (TryAttackVerava()) return;

    auto* claw = dynamic_cast<E_ClawAttack*>(GetStateMachine() ? GetStateMachine()->GetState(Enchantress::kClawAttack) : nullptr);
    if (m_CurClawAttackChain && claw) {
        // A reference into the chain. The reset further down ends its life, so attack is copied
        // out first and attacks must not be read after the reset.
        const std::vector<ATTACK>& attacks = m_CurClawAttackChain->clawAttacks;
        if (attacks.empty()) {
            m_CurClawAttackChain.reset();
            return;
        }
        const ATTACK attack = attacks[static_cast<size_t>(m_NextClawAttackIndex) % attacks.size()];
        if (!E_ClawAttack::CanDoClawAttack(attack)) return;   // tried again next step
        // The index moves on once the attack may start, so a refused attack keeps its place. Past
        // the last entry a looping chain wraps to 0 and any other is discarded.
        if (++m_NextClawAttackIndex >= static_cast<int>(attacks.size())) {
            m_NextClawAttackIndex = 0;
            if (!m_CurClawAttackChain->loops) m_CurClawAttackChain.reset();
        }
        // Has to be set before ChangeState, because the claw state's entry reads and clears it. A
        // None entry in the chain leaves the claw state to choose for itself.
        claw->m_ForcedAttack = attack;
        m_Body.ChangeState(Enchantress::kClawAttack);
        return;
    }

    // Crystal or claw
    const bool wantCrystal = Utilities::GetRandomPercent(kCrystalChancePercent) || m_AttacksSinceLastCrystalAttack > 1;
    // The count of claw attacks decides along with chance: at 0, right after a crystal attack,
    // another is barred; at 1 it comes by kCrystalChancePercent; from 2 on it is wanted for
    // certain. The bop stage needs neither the count nor the chance.
    const bool mayCrystal = !settings.m_DEBUG_DontCrystalAttack &&
                            (bopStage || m_AttacksSinceLastCrystalAttack >= 1 || settings.m_DEBUG_AllowRepeatedAttacks);
    const bool anyArmAble = m_Body.AnyArmAbleToAttack();
    const bool blocked = !anyArmAble || (!bopStage && m_Body.IsOffscreen(0.0f));
    const bool hasCrystalAttack = GetStateMachine() && GetStateMachine()->GetState(Enchantress::kCrystalAttack);
    if (hasCrystalAttack && mayCrystal && !blocked && (bopStage || wantCrystal)) {
        m_AttacksSinceLastCrystalAttack = 0;
        E_CrystalAttack::m_IsDoingBopStage = bopStage;
        m_Body.ChangeState(Enchantress::kCrystalAttack);
        return;
    }
    bool anyClaw = false;
    for (ATTACK a : {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE, ATTACK::LEFT_UP, ATTACK::RIGHT_UP, ATTACK::DOUBLE_SIDE}) {
        anyClaw = anyClaw || E_ClawAttack::CanDoClawAttack(a);
    }
    // anyArmAble is asked separately because CanDoClawAttack accepts DOUBLE_SIDE with busy arms.
    // If nothing fits, the state stays here and tries again next step.
    if (claw && anyClaw && !settings.m_DEBUG_DontClawAttack && anyArmAble) {
        // Chained attacks and attacks on a block do not reach this line, so they do not bring the
        // next crystal attack nearer.
        ++m_AttacksSinceLastCrystalAttack;
        m_Body.ChangeState(Enchantress::kClawAttack);
    }
}

bool E_Think::TryAttackVerava()
{
    using ATTACK = E_ClawAttack::ATTACK;
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    const int frames = static_cast<int>(engine::Time::FrameCount());
    const int last = m_Body.LastAttackVeravaTime;
    // With last 1000, a minimum of 300 and a maximum of 900, nothing happens before frame 1300,
    // chance decides from 1300 to 1900, and from 1901 the roll is certain. Chance is drawn in each
    // step that gets here, so the odds add up over the window.
    const bool roll = frames > last + settings.m_MaxFramesBetweenVeravaAttack || Utilities::GetRandomPercent(settings.m_AttackRavadaVuzaziChance);
    const bool eligible = m_Body.CanAttackRavadaVuzazi() && !settings.m_DEBUG_DontAttackVerava &&
                          frames >= last + settings.m_MinFramesBetweenVeravaAttack && !m_CurClawAttackChain && roll;
    IEnchantressAlly* ally = IEnchantressAlly::Instance();
    if (!eligible || !ally) return false;
    const IEnchantressAlly::BlockOffer offer = ally->CanStartScheduledBlock();
    if (!offer.ok) return false;
    const float cameraX = CameraX();
    std::vector<const Level::TOD_PLATFORM*> kept;
    for (const Level::TOD_PLATFORM& p : offer.platforms) {
        const bool right = Extensions::WouldAttackWithRightArm(p, cameraX);
        const EnchantressArm* arm = m_Body.Arm(right);
        if (arm && arm->IsAbleToDoAttack(right ? ATTACK::RIGHT_SIDE : ATTACK::LEFT_SIDE)) kept.push_back(&p);
    }
    if (kept.empty()) return false;
    // All false returns lie above this line. Think does nothing while the movement state is
    // ATTACKING_VERAVA, so from here on the function has to end in the claw attack.
    m_Body.StartAttackingVerava();
    const Level::TOD_PLATFORM* lowest = kept.front();
    for (const Level::TOD_PLATFORM* p : kept) {
        if (p->y < lowest->y) lowest = p;
    }
    std::vector<const Level::TOD_PLATFORM*> candidates;
    for (const Level::TOD_PLATFORM* p : kept) {
        // Keeps the bottom row: with y values 100, 110 and 130 the lowest is 100 and the first two
        // remain. The lowest passes its own test, so candidates is not empty and front() is valid.
        if (std::fabs(p->y - lowest->y) <= kPlatformRowTolerance) candidates.push_back(p);
    }
    const Level::TOD_PLATFORM* chosen = candidates.front();
    if (Utilities::GetRandomPercent(kNearestPlatformPercent)) {
        if (const Player* hero = StageController::CurrentHero()) {
            const engine::Vec3 at = hero->GetObject().Position();
            float best = -1.0f;
            for (const Level::TOD_PLATFORM* p : candidates) {
                const engine::Vec3 d = Extensions::GetBlockPosition(*p) - at;
                const float sq = d.x * d.x + d.y * d.y;
                if (best < 0.0f || sq < best) {
                    best = sq;
                    chosen = p;
                }
            }
        }
    } else {
        chosen = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    }
    const Level::TOD_PLATFORM platform = *chosen;
    ally->StartScheduledBlock(platform);
    // Stored before ChangeState, as the claw state's entry picks the arm from this platform.
    E_ClawAttack::ATTACK_VERAVA_PLATFORM = platform;
    m_Body.ChangeState(Enchantress::kClawAttack);
    return true;
}

// ClawAttack

std::string_view E_ClawAttack::Key() const { return Enchantress::kClawAttack; }

// Tells whether an attack may be chosen now; Think and the claw state's entry both filter by it.
// The speed checks stand last in each condition, so a bad setting is logged when nothing else
// forbids the attack.
bool E_ClawAttack::CanDoClawAttack(ATTACK attack)
{
    const Enchantress* body = Enchantress::Instance();
    if (!body) return false;
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    switch (attack) {
    case ATTACK::LEFT_SIDE:
    case ATTACK::RIGHT_SIDE:
        if (const EnchantressArm* arm = body->Arm(attack == ATTACK::RIGHT_SIDE)) {
            return !settings.m_DEBUG_DontSingleSideClawAttack && arm->IsAbleToDoAttack(attack) && SideSpeedsUsable(settings);
        }
        return false;
    case ATTACK::LEFT_UP:
    case ATTACK::RIGHT_UP: {
        const EnchantressArm* arm = body->Arm(attack == ATTACK::RIGHT_UP);
        return !settings.m_DEBUG_DontVerticalClawAttack && arm && arm->IsAbleToDoAttack(attack) && !body->IsOffscreen(0.0f) &&
               body->CurMovementState() != Enchantress::VER_MOVE_STATE::RECOIL && UpSpeedsUsable(settings);
    }
    case ATTACK::DOUBLE_SIDE: {
        // Both arms must exist, with their side diggers, for it ever to start.
        const EnchantressArm* left = body->Arm(false);
        const EnchantressArm* right = body->Arm(true);
        // Busy arms do not rule the double attack out: StartAttack waits for them once the state
        // is entered.
        return !settings.m_DEBUG_DontDoubleSideClawAttack && left && right && left->HasDiggersFor(attack) &&
               right->HasDiggersFor(attack) && SideSpeedsUsable(settings);
    }
    case ATTACK::None: return true;
    }
    return false;
}

// Draws one allowed attack at random, leaving out the last one so that a free pick does not repeat
// it, then may mirror it to the hero's side. None comes back if nothing remains, also when the
// last attack is the single one allowed.
E_ClawAttack::ATTACK E_ClawAttack::PickAttack(const std::vector<ATTACK>& allowed, ATTACK last, float heroXFromCamera)
{
    std::vector<ATTACK> candidates;
    for (ATTACK a : allowed) {
        if (a != last && a != ATTACK::None) candidates.push_back(a);
    }
    if (candidates.empty()) return ATTACK::None;
    ATTACK pick = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    auto turn = [&](ATTACK from, ATTACK to, bool toward) {
        // Mirrors to an attack that is itself a candidate: with LEFT_SIDE drawn, the hero far to
        // the right and RIGHT_SIDE used last, LEFT_SIDE stays. DOUBLE_SIDE is not touched by any
        // turn.
        if (pick == from && toward && std::find(candidates.begin(), candidates.end(), to) != candidates.end()) pick = to;
    };
    const ATTACK drawn = pick;
    turn(ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE, heroXFromCamera > kSideSwitchDistance);
    if (pick == drawn) turn(ATTACK::RIGHT_SIDE, ATTACK::LEFT_SIDE, heroXFromCamera < -kSideSwitchDistance);
    if (pick == drawn) turn(ATTACK::LEFT_UP, ATTACK::RIGHT_UP, heroXFromCamera > kUpSwitchDistance);
    if (pick == drawn) turn(ATTACK::RIGHT_UP, ATTACK::LEFT_UP, heroXFromCamera < -kUpSwitchDistance);
    return pick;
}

// Clears the previous run, then settles the attack in this order: a forced one from a chain, the
// attack on a block, a free pick. The first two return before the pick, which would overwrite
// m_CurAttack.
void E_ClawAttack::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    m_TelegraphTimer = 0.0f;
    m_FollowFromSideTimer = 0.0f;
    m_HasStarted = false;
    m_CurState = STATE::NONE;
    m_TelegraphDone[0] = m_TelegraphDone[1] = false;
    m_TargetIsBlockTarget = false;
    Target = {};
    {
        const engine::Vec3 at = m_Body.GetObject().Position();
        const StageController* stage = StageController::Instance();
        const Player* hero = stage ? stage->GetNearestPlayer(at.x, at.y) : nullptr;
        if (!hero) hero = StageController::CurrentHero();
        if (hero) Target = &const_cast<Player*>(hero)->GetObject();
    }
    if (m_ForcedAttack != ATTACK::None) {
        m_CurAttack = m_LastAttack = m_ForcedAttack;
        m_ForcedAttack = ATTACK::None;
        return;
    }
    if (m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA) {
        // m_LastAttack is left alone here, so an attack on a block does not affect the next free
        // pick.
        m_CurAttack = Extensions::WouldAttackWithRightArm(ATTACK_VERAVA_PLATFORM, CameraX()) ? ATTACK::RIGHT_SIDE : ATTACK::LEFT_SIDE;
        IEnchantressAlly* ally = IEnchantressAlly::Instance();
        Target = ally ? ally->BlockTarget() : nullptr;
        m_TargetIsBlockTarget = true;
        return;
    }
    std::vector<ATTACK> allowed;
    for (ATTACK a : {ATTACK::LEFT_UP, ATTACK::RIGHT_UP, ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE, ATTACK::DOUBLE_SIDE}) {
        if (CanDoClawAttack(a)) allowed.push_back(a);
    }
    const CameraController* camera = CameraController::Instance();
    const Player* hero = StageController::CurrentHero();
    const float heroX = hero && camera ? hero->GetObject().Position().x - camera->GetObject().Position().x : 0.0f;
    const ATTACK pick = PickAttack(allowed, m_LastAttack, heroX);
    if (pick == ATTACK::None) {
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    m_CurAttack = m_LastAttack = pick;
}

// Keeps the aim within kUpAimHalfWidth of the camera's x and no lower than kUpAimBelowArm under
// the arm, so a hero far aside or far below does not turn the arm past these bounds.
engine::Vec2 E_ClawAttack::UpAimPoint(engine::Vec2 hero, engine::Vec2 arm, float cameraX)
{
    return {engine::math::Clamp(hero.x, cameraX - kUpAimHalfWidth, cameraX + kUpAimHalfWidth),
            std::max(hero.y, arm.y - kUpAimBelowArm)};
}

void E_ClawAttack::OnStateExit()
{
    Target = {};
    m_TargetIsBlockTarget = false;
}

void E_ClawAttack::StartArm(EnchantressArm& arm, float windUp)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    arm.RemoveAllUpdates(false);
    arm.SetTopArm();
    // Pulled back along its own axis.
    const float speed = m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA ? settings.m_AttackVeravaTeleSpeed
                                                                                                 : settings.m_TeleSpeed;
    arm.MoveToPosition(EnchantressArm::MOVE::localMove, arm.GetObject().LocalPosition() + arm.m_ArmDirectionReversed() * windUp, speed);
    arm.UpdateShake(true, 0.0f, 5.0f);
    arm.ShowHand(EnchantressArm::kHandIdleDrill);
}

// False means that nothing was started; OnFixedUpdate then retries a double attack in the next
// step and gives up any other. Up attacks begin by turning toward the hero, the others go straight
// to TELEGRAPHING.
bool E_ClawAttack::StartAttack()
{
    EnchantressArm* left = m_Body.Arm(false);
    EnchantressArm* right = m_Body.Arm(true);
    switch (m_CurAttack) {
    case ATTACK::LEFT_SIDE:
    case ATTACK::RIGHT_SIDE:
    case ATTACK::LEFT_UP:
    case ATTACK::RIGHT_UP: {
        const bool side = m_CurAttack == ATTACK::LEFT_SIDE || m_CurAttack == ATTACK::RIGHT_SIDE;
        EnchantressArm* arm = m_CurAttack == ATTACK::RIGHT_SIDE || m_CurAttack == ATTACK::RIGHT_UP ? right : left;
        if (!arm) return false;
        m_CurState = side ? STATE::TELEGRAPHING : STATE::ROTATE_TO;
        StartArm(*arm, side ? kSideWindUp : kUpWindUp);
        return true;
    }
    case ATTACK::DOUBLE_SIDE:
        // Both arms must be free and home; until then the attack waits here.
        if (!left || !right || !left->IsAbleToDoAttack() || !right->IsAbleToDoAttack()) return false;
        m_CurState = STATE::TELEGRAPHING;
        StartArm(*left, kSideWindUp);
        StartArm(*right, kSideWindUp);
        return true;
    case ATTACK::None: break;
    }
    return false;
}

// The aim is taken when the arm is not rotating and is not corrected during the turn, so the hero
// can move out of it. Off screen, or with no hero or camera, pointing is skipped and the telegraph
// starts with the arm as it is.
void E_ClawAttack::UpdatePointAtPlayer(EnchantressArm& arm)
{
    if (m_Body.IsWholeBodyOffscreen()) {
        arm.StopRotating();
        arm.StopMoving();
        m_CurState = STATE::TELEGRAPHING;
        return;
    }
    if (!arm.IsRotating()) {
        const engine::Vec3 at = arm.GetObject().Position();
        const Player* hero = nullptr;
        if (const StageController* stage = StageController::Instance()) hero = stage->GetNearestPlayer(at.x, at.y);
        if (!hero) hero = StageController::CurrentHero();
        const CameraController* camera = CameraController::Instance();
        if (!hero || !camera) {
            m_CurState = STATE::TELEGRAPHING;
            return;
        }
        const engine::Vec2 aim = UpAimPoint(hero->GetObject().Position().XY(), at.XY(), camera->GetObject().Position().x);
        const float angle = std::atan2(aim.y - at.y, aim.x - at.x) * engine::math::kRad2Deg;
        // The arm turns in its parent's frame.
        const float parent = arm.GetObject().Rotation() - arm.GetObject().LocalRotation();
        // An aim 100 to the right and 100 up is 45 degrees in the world; with the parent turned by
        // 10 the arm's target is 35.
        arm.RotateTo(EnchantressArm::RotateType::linear, angle - parent, kPointSpeed);
        arm.StopMoving();
        return;
    }
    if (arm.IsAtRotTarget(1.0f)) {
        arm.StopRotating();
        m_CurState = STATE::TELEGRAPHING;
    }
}

// True once the arm has finished its telegraph. The first step that gets past both waits also does
// the one-time work: it ends the shake and, for side attacks, makes the arm follow the target's
// height.
bool E_ClawAttack::UpdateTelegraph(EnchantressArm& arm)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    // Done once per arm: a double attack asks the right arm again while the left one is not ready.
    bool& done = m_TelegraphDone[arm.m_Side == EnchantressArm::Side::RIGHT ? 1 : 0];
    if (done) return true;
    const bool side = m_CurAttack == ATTACK::LEFT_SIDE || m_CurAttack == ATTACK::RIGHT_SIDE;
    const float delay = m_CurAttack == ATTACK::DOUBLE_SIDE ? settings.m_DoubleSidePunchWindUpDelay
                        : side                             ? settings.m_SidePunchWindUpDelay
                                                           : settings.m_VerticalPunchWindUpDelay;
    // The wind-up delay holds the arm only while she is on screen; otherwise this wait is skipped.
    if (m_Body.IsOnscreen(0.0f) && m_TelegraphTimer < delay) return false;
    const bool sideOrDouble = side || m_CurAttack == ATTACK::DOUBLE_SIDE;
    if (sideOrDouble && !arm.IsAtMoveTarget(1.0f) && !m_Body.IsWholeBodyOffscreen()) return false;
    done = true;
    arm.SnapToTarget();
    arm.UpdateShake(false, 0.0f, 0.0f);
    if (!sideOrDouble) return true;
    const bool single = m_CurAttack != ATTACK::DOUBLE_SIDE;
    m_Body.OnRidurInTellStart(m_CurAttack);
    arm.StopMoving();
    const float offsetY = m_TargetIsBlockTarget ? 0.0f : single ? settings.m_SidePunchFollowOffsetY : settings.m_DoubleSidePunchFollowOffsetY;
    const float speed = m_TargetIsBlockTarget ? settings.m_SidePunchFollowVeravaSpeed : settings.m_SidePunchFollowSpeed;
    arm.FollowYPosition(Target.Get(), engine::Vec3{0.0f, offsetY, 0.0f}, speed, single);
    arm.SnapRotationAndMoveToCameraSide();
    arm.SnapToTarget();
    // In a double attack the caller changes the state after both arms are done; doing it here
    // would end the telegraph with the left arm not yet prepared.
    if (single) m_CurState = STATE::FOLLOW;
    return true;
}

bool E_ClawAttack::UpdateFollowTargetFromSide(EnchantressArm& arm)
{
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    const float t = m_FollowFromSideTimer;
    if (t > settings.m_ShoulderDoubleArmInRaiseTime) arm.TellShoulder(EnchantressArm::kShoulderStretchUp);
    const bool single = m_CurAttack != ATTACK::DOUBLE_SIDE;
    if (single ? t >= settings.m_FGTentacleInDelay : t > settings.m_FGTentacleInDelay) arm.TellTentacle(EnchantressArm::kTentacleIn);
    if (!single) return t >= settings.m_DoubleSidePunchDelay;
    const bool verava = m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA;
    if (t < (verava ? settings.m_AttackVeravaSidePunchDelay : settings.m_SidePunchDelay)) return false;
    // Against a block the delay alone is not enough: the ally has to be ready and the arm within 1
    // unit of its move target.
    if (verava) {
        const IEnchantressAlly* ally = IEnchantressAlly::Instance();
        if (!ally || !ally->ReadyForBlock() || !arm.IsAtMoveTarget(1.0f)) return false;
    }
    return true;
}

void E_ClawAttack::OnFixedUpdate()
{
    if (!m_HasStarted) {
        m_HasStarted = StartAttack();
        if (!m_HasStarted) {
            // A single attack whose arm is gone cannot start ever; the double one waits for both arms.
            if (m_CurAttack != ATTACK::DOUBLE_SIDE) m_Body.ChangeState(Enchantress::kThink);
            return;
        }
    }
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    EnchantressArm* left = m_Body.Arm(false);
    EnchantressArm* right = m_Body.Arm(true);
    switch (m_CurAttack) {
    case ATTACK::LEFT_UP:
    case ATTACK::RIGHT_UP: {
        EnchantressArm* arm = m_CurAttack == ATTACK::RIGHT_UP ? right : left;
        if (!arm) break;
        if (m_CurState == STATE::ROTATE_TO) {
            UpdatePointAtPlayer(*arm);
            return;
        }
        // Counts from the end of the rotation, so turning does not use up the wind-up delay.
        m_TelegraphTimer += dt;
        if (!UpdateTelegraph(*arm)) return;
        // The punch goes on in the arm after this state has ended. Later attacks ask
        // IsAbleToDoAttack before they use an arm again.
        arm->AsyncVerticalPunch(m_CurAttack);
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    case ATTACK::LEFT_SIDE:
    case ATTACK::RIGHT_SIDE: {
        EnchantressArm* arm = m_CurAttack == ATTACK::RIGHT_SIDE ? right : left;
        if (!arm) break;
        if (m_CurState == STATE::TELEGRAPHING) {
            m_TelegraphTimer += dt;
            UpdateTelegraph(*arm);
            return;
        }
        m_FollowFromSideTimer += dt;
        if (!UpdateFollowTargetFromSide(*arm)) return;
        arm->AsyncSidePunch(true, m_CurAttack);
        m_Body.OnRidurInTellEnd(m_CurAttack == ATTACK::RIGHT_SIDE ? EnchantressArm::Side::RIGHT : EnchantressArm::Side::LEFT);
        m_Body.ChangeState(Enchantress::kThink);
        return;
    }
    case ATTACK::DOUBLE_SIDE:
        if (!left || !right) break;
        // The left arm is asked only in a step where the right one is done.
        if (m_CurState == STATE::TELEGRAPHING) {
            m_TelegraphTimer += dt;
            if (UpdateTelegraph(*right) && UpdateTelegraph(*left)) m_CurState = STATE::FOLLOW;
            return;
        }
        m_FollowFromSideTimer += dt;
        if (!UpdateFollowTargetFromSide(*right) || !UpdateFollowTargetFromSide(*left)) return;
        m_Body.OnRidurInTellEnd(EnchantressArm::Side::BOTH);
        left->AsyncSidePunch(false, ATTACK::DOUBLE_SIDE);
        right->AsyncSidePunch(false, ATTACK::DOUBLE_SIDE);
        m_Body.ChangeState(Enchantress::kThink);
        return;
    case ATTACK::None: break;
    }
    // Reached when an arm the attack needs has gone or no attack is set; without it the state
    // would wait here for good.
    m_Body.ChangeState(Enchantress::kThink);
}
