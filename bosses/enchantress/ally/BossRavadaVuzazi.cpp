/*
 * Runs the ally through the fight as a state machine stepped in OnFixedUpdate. Between events it
 * travels along planned nodes. A scheduled block goes from StartScheduledBlock through waiting and
 * blocking to End_Block, while an arm that meets the ally on the way can start a block directly. A
 * bop platform is offered while the enchantress is static and recoils, and crystals are parried by
 * freezing movement for one clip. Blocks and bops end by settling on a platform and planning new
 * nodes. Detection, collision and the kinematic flag follow these changes, so state is set through
 * SetCurState and parry freezes through PauseMovement.
 */
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/RavadaVuzaziBlockSparks.hpp"
#include "bosses/enchantress/ally/RavadaVuzaziDetect.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// The timers counted in steps below use this length: 100 steps of parry cooldown are two seconds.
constexpr float kAllyStepSeconds = 0.02f;

// Blocks.
constexpr float kBlockPlatformMinWidth = 80.0f;
constexpr float kBlockPlatformMinDistX = 32.0f;
constexpr float kBlockPlatformBelowTop = 48.0f;
constexpr float kBelowVines = 32.0f;
// Compared with a greater-than after counting up, so the ally is ready on the 41st waiting step.
constexpr int kReadyForBlockSteps = 40;
constexpr int kWaitBeforeHopBackSteps = 39;
constexpr float kArmHeightAboveFeet = 24.0f;
constexpr float kArmHeightRange = 40.0f;
constexpr float kArmBeyondAlly = 50.0f;
constexpr float kIncidentalStopAboveTop = 128.0f;
constexpr float kAfterBlockSameHeight = 16.0f;
constexpr float kAfterBlockBelowAlly = 80.0f;
constexpr float kAfterBlockMinDistX = 32.0f;
constexpr float kDustAnchorRadius = 0.1f;
constexpr float kDustJitter = 4.0f;

// Parry.
constexpr int kParryCooldownSteps = 100;
constexpr float kParryScreenMargin = 8.0f;
constexpr int kParryGroundFrame = 7;
constexpr int kParryAirFrame = 5;

// Bop.
constexpr float kPreBopSideOffset = 160.0f;
constexpr float kPreBopMinDistX = 32.0f;
constexpr float kHeroNearBopY = 180.0f;
constexpr int kBopWaitSteps = 299;
// Also compared with a greater-than: the third bop ends the wait.
constexpr int kMaxBops = 2;
constexpr float kBopDrift = 2.0f;
constexpr float kBopSink = 0.5f;
constexpr float kBopNudgeDecay = 0.2f;
constexpr float kBopDip = -150.0f;
constexpr float kBelowScreenAfterBop = 64.0f;

// Food.
constexpr float kFoodHealthFraction = 0.7f;
constexpr int kFoodCheckEvery = 5;

const engine::Vec3 kZero{};
// The body's overlap test is this much smaller than the body: touching the ground is clear.
constexpr float kClearShrink = 1.0f;

} // namespace

// Kept inside the function so the hooks exist from the first call on, whichever code asks first.
// They start empty, so callers test each one before using it.
BossRavadaVuzazi::OwlHooks& BossRavadaVuzazi::Owl()
{
    static OwlHooks hooks;
    return hooks;
}

// An end point at the enchantress's height or above always passes the first test; a lower one
// needs the node's own permission. Either way it must not lie below the screen.
bool TravelNode::AbleToGoToEndPoint() const
{
    return (BossRavadaVuzazi::IsAboveEnchantress(End.y) || AbleToTravelBelowEnchantress) && BossRavadaVuzazi::IsOnscreen(End.y);
}

bool BossRavadaVuzazi::IsAboveEnchantress(float y)
{
    const Enchantress* body = Enchantress::Instance();
    // Five units of slack: with her head top at 300, a height of 295 still counts as above.
    // Without her, every height does.
    return !body || y >= body->HeadTop().y - 5.0f;
}

// Only the bottom edge counts. A point over the top of the screen passes, and so does any point
// when there is no camera.
bool BossRavadaVuzazi::IsOnscreen(float y)
{
    const CameraController* camera = CameraController::Instance();
    return !camera || y >= camera->GetScreenBottom();
}

std::string_view BossRavadaVuzazi::StateName(State state)
{
    switch (state) {
    case State::Travel_With_Delvar: return "Travel_With_Delvar";
    case State::Free_Moving_To_Opposite_Side: return "Free_Moving_To_Opposite_Side";
    case State::Moving_To_Block_Platform: return "Moving_To_Block_Platform";
    case State::Waiting_For_Block: return "Waiting_For_Block";
    case State::Blocking_Attack: return "Blocking_Attack";
    case State::End_Block: return "End_Block";
    case State::Move_To_Pre_Bop_Pos: return "Move_To_Pre_Bop_Pos";
    case State::Move_To_Bop_Pos: return "Move_To_Bop_Pos";
    case State::Wait_For_Bop: return "Wait_For_Bop";
    case State::End_Bop: return "End_Bop";
    }
    return "?";
}

// The detect trigger depends on the state, so a state written directly to the field would leave
// the trigger on during a block or off after it.
void BossRavadaVuzazi::SetCurState(State state)
{
    if (state != m_CurState) engine::Log::Info("ally: state " + std::string(StateName(state)));
    m_CurState = state;
    UpdateDetectTrigger();
}

engine::Vec3 BossRavadaVuzazi::CurPos() const { return GetObject().Position(); }

// The object and its physics body are moved together, so that the two don't disagree about where
// the ally is.
void BossRavadaVuzazi::SetCurPos(engine::Vec3 position)
{
    GetObject().SetPosition(position);
    if (engine::Rigidbody* body = m_Body.Get()) body->SetPosition(position.XY());
}

engine::Vec2 BossRavadaVuzazi::Velocity() const
{
    const engine::Rigidbody* body = m_Body.Get();
    return body ? body->Velocity() : engine::Vec2{};
}

void BossRavadaVuzazi::SetVelocity(engine::Vec2 velocity)
{
    if (engine::Rigidbody* body = m_Body.Get()) body->SetVelocity(velocity);
}

float BossRavadaVuzazi::Facing() const { return GetObject().LocalScale().x; }

// Facing is the sign of the root's x scale, so everything attached to the ally turns with it.
void BossRavadaVuzazi::SetFacing(float facing) { GetObject().SetLocalScale(engine::Vec3{facing, 1.0f, 1.0f}); }

void BossRavadaVuzazi::FaceCameraCentre()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    SetFacing(CurPos().x > camera->GetFloatPosition().x ? -1.0f : 1.0f);
}

// Without a camera the limits lie a billion away, so comparisons with the screen's edges pass for
// ordinary heights.
float BossRavadaVuzazi::ScreenTop() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetScreenTop() : 1.0e9f;
}

float BossRavadaVuzazi::ScreenBottom() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetScreenBottom() : -1.0e9f;
}

Level* BossRavadaVuzazi::TrackedLevel() const
{
    const TrackCurrentLevel* tracker = m_LevelTracker.Get();
    // The tracker's answer is used even when it is nullptr; m_Level stands in only when there is
    // no tracker at all.
    return tracker ? tracker->m_CurrentLevel : m_Level;
}

// ---- Life ----

void BossRavadaVuzazi::OnAwake()
{
    // Registered twice: here as the concrete class for the owl and the travel nodes, and below as
    // the interface the enchantress's fight uses.
    s_Instance = this;
    SetInstance(this);
    // The hub's character component: the ally is one of the room's characters while it fights.
    if (AllyCharacterLink::addCharacter && !m_NPC) m_NPC = AllyCharacterLink::addCharacter(GetObject());
    if (engine::SceneObject* trail = m_DEBUG_TrailRenderer.Get()) trail->SetActive(DEBUG_JUMP);
}

void BossRavadaVuzazi::OnEnable()
{
    // Placement and clip events are set up on the first enable only. Enabling the ally again
    // leaves it where it stands.
    if (m_PlacedOutOfView) return;
    m_PlacedOutOfView = true;
    // Placed on the first step: the room's platforms measure their runs as they start, which may
    // come after the fight that makes the ally.
    m_PlaceOutOfViewPending = true;
    engine::Log::Info("ally: state " + std::string(StateName(m_CurState)));
    if (Animated* anim = m_Animator.Get()) {
        // The blow lands in mid-clip, at frame 7 on the ground and 5 in the air, so the crystal is
        // hit when the swing reaches it and not when the parry starts.
        anim->SetAnimFrameDelegate("parry ground", kParryGroundFrame, [this] { OnParryHit(); });
        anim->SetAnimFrameDelegate("parry air", kParryAirFrame, [this] { OnParryHit(); });
        anim->SetEndOfAnimDelegate("parry ground", [this] { OnParryEnd(); });
        anim->SetEndOfAnimDelegate("parry air", [this] { OnParryEnd(); });
    }
}

void BossRavadaVuzazi::OnDestroy()
{
    // Cleared only if still pointing here, so that an ally made before this one is destroyed keeps
    // its registration.
    if (s_Instance == this) s_Instance = nullptr;
    if (IEnchantressAlly::Instance() == this) SetInstance(nullptr);
}

// Out of view at the top of the room: the right end of its highest right side platform.
void BossRavadaVuzazi::PlaceOutOfView()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return;   // placed by whoever made it (tests, the room's own position)
    Level::TOD_PLATFORM best;
    bool found = false;
    for (const Level::TOD_PLATFORM& p : level->m_TOD_Platforms) {
        if (!Extensions::IsRightSidePlatform(p)) continue;
        if (!found || p.y > best.y) best = p, found = true;
    }
    if (!found) {
        // Not at the zero record's (0, 0), far from the tower: it waits where it was made.
        engine::Log::Warning("ally: the stage's current level has no right side platform; the ally waits where it is");
        return;
    }
    const float x = OpenRightEnd(*level, best) - DistToStandFromEdge;
    SetCurPos(engine::Vec3{x, best.y, CurPos().z});
}

// A right run reaches the room's border through its wall: the run's end counted from the last open
// cell just over it, so that the ally stands beside the wall and not half inside it. A run with less
// than a stand's length out of the wall keeps its own end.
float BossRavadaVuzazi::OpenRightEnd(const Level& level, const Level::TOD_PLATFORM& run)
{
    const float runEnd = run.x + run.width;
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return runEnd;
    const engine::Vec3 origin = level.GetObject().Position();
    const float cell = static_cast<float>(TileGrid::kCellSize);
    // The row just over the run, where the ally's feet and the wall's cells are.
    const int feetRow = TileGrid::GridPositionFromPosition({0.0f, run.y - origin.y}).y - 1;
    for (float end = runEnd; end - cell >= run.x; end -= cell) {
        // Samples the middle of the last cell before the end, so rounding at a cell's border can't
        // pick the neighbour. A column outside the grid counts as open.
        const int column = TileGrid::GridPositionFromPosition({end - 0.5f * cell - origin.x, 0.0f}).x;
        if (!grid->IsInside(column, feetRow) || !grid->GetAutoTileWithinLevel(column, feetRow)) {
            // The first open cell from the right decides. Too little room left of it means the
            // run's own end is used, since the stand position would otherwise fall before the
            // run's start.
            return end - run.x >= DistToStandFromEdge ? end : runEnd;
        }
    }
    return runEnd;
}

// The order matters. Placement, level tracking and food run even while a parry freezes the ally.
// The freeze then stops the timers, contacts and states together. Contacts are read before the
// state update, so an arm met in this step is already handled as a block by the switch below.
void BossRavadaVuzazi::OnFixedUpdate()
{
    if (m_PlaceOutOfViewPending) {
        m_PlaceOutOfViewPending = false;
        PlaceOutOfView();
    }
    Level* tracked = TrackedLevel();
    if (AllyCharacterLink::setLevel) AllyCharacterLink::setLevel(GetObject(), tracked);
    // Named once a room as the ally goes deeper: on a room's top row it is tracked in either room.
    if (tracked) {
        const float top = tracked->GetObject().Position().y;
        if (m_FollowedRoomTop && top < *m_FollowedRoomTop) engine::Log::Info("ally: follows into " + RoomName(tracked));
        // Keeps the lowest room top seen so far, so going back up and down again logs nothing.
        if (!m_FollowedRoomTop || top < *m_FollowedRoomTop) m_FollowedRoomTop = top;
    }
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_Timer % kFoodCheckEvery == 0) TryStartDropFood();
    if (m_PauseMovement) return;
    if (m_JumpTimer > 0.0f) m_JumpTimer = std::max(0.0f, m_JumpTimer - kAllyStepSeconds);
    // With the jump mode on, the state machine stands still after the intro, whether or not a jump
    // is under way. A finished jump snaps onto the clicked point and is held there.
    if (DEBUG_JUMP && m_HasDoneIntro) {
        if (m_JumpTimer <= 0.0f && IS_DEBUG_JUMPING) {
            SetVelocity({});
            if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(true);
            SetCurPos(m_FreeMovePos);
            IS_DEBUG_JUMPING = false;
        }
        return;
    }
    // Not reached while movement is paused, so the cooldown starts to run only after the parry is
    // over.
    if (m_TimeSinceLastParry > 0) --m_TimeSinceLastParry;
    UpdateContacts();
    switch (m_CurState) {
    case State::Travel_With_Delvar:
        // The bop is asked for first; once it starts, the travel nodes must not move the ally in
        // the same step.
        if (!CheckForStartBop()) UpdateTravelWithDelvar();
        break;
    case State::Free_Moving_To_Opposite_Side: UpdateFreeMoveToOppositeSide(); break;
    case State::Moving_To_Block_Platform: UpdateMovingToBlockPlatform(); break;
    case State::Waiting_For_Block: UpdateWaitingForBlock(); break;
    case State::Blocking_Attack: UpdateBlockingAttack(); break;
    case State::End_Block: UpdateEndBlock(); break;
    case State::Move_To_Pre_Bop_Pos: UpdateMoveToPreBopPos(); break;
    case State::Move_To_Bop_Pos: UpdateMoveToBopPos(); break;
    case State::Wait_For_Bop: UpdateWaitForBop(); break;
    case State::End_Bop: UpdateEndBop(); break;
    }
}

// The developer's jump mode: a click sends the ally hopping to the pointer.
void BossRavadaVuzazi::OnUpdate()
{
    if (!DEBUG_JUMP || !m_HasDoneIntro) return;
    const engine::InputSystem* input = engine::InputSystem::Current();
    const engine::Camera* camera = engine::Camera::Main();
    // A click during a jump is ignored, so the target can't change in mid-air.
    if (input && camera && input->GetMouseButtonDown(0) && !IS_DEBUG_JUMPING) {
        const engine::Vec2 at = camera->ScreenToWorldPoint(input->MousePosition());
        m_FreeMovePos = engine::Vec3{at.x, at.y, CurPos().z};
        m_JumpCount = 0;
        m_MaxJumps = 1;
        FreeMoveTowardsPos();
        IS_DEBUG_JUMPING = true;
    }
    UpdateAnimation(ANIM_JUMP);
}

// ---- Contacts ----

// Box2D reports only the start and end of a contact: the overlaps are read every step, an arm
// inside counts each step (the trigger goes off while blocking, so one contact blocks once) and a
// crystal counts when it comes in.
void BossRavadaVuzazi::UpdateContacts()
{
    engine::Collider* trigger = m_DetectTrigger.Get();
    // With the trigger off the list is emptied, so a crystal still inside when it comes back on
    // counts as entering anew.
    if (!trigger || !trigger->IsActiveAndEnabled() || !trigger->IsInWorld()) {
        m_CrystalsInTrigger.clear();
        return;
    }
    std::vector<uint64_t> crystalsNow;
    for (engine::Collider* other : trigger->Overlap(engine::QueryFilter{})) {
        if (!other || !other->IsTrigger()) continue;
        RavadaVuzaziDetect* detect = other->GetObject().GetComponent<RavadaVuzaziDetect>();
        // A crystal's own trigger counts too: crystals are made without a marker.
        FloatingCrystal* unmarked = detect ? nullptr : other->GetObject().GetComponentInParent<FloatingCrystal>();
        if (!detect && !unmarked) continue;
        if (detect && detect->Type() == RavadaVuzaziDetect::TYPE::ENCHANTRESS_ARM) {
            if (EnchantressArm* arm = detect->GetArm()) OnArmHitVerava(*arm);
        } else if (FloatingCrystal* crystal = detect ? detect->GetCrystal() : unmarked) {
            const uint64_t id = crystal->InstanceId();
            crystalsNow.push_back(id);
            // Compared with the previous step's list, so a crystal that stays inside gets one
            // chance to be parried and not one each step.
            if (std::find(m_CrystalsInTrigger.begin(), m_CrystalsInTrigger.end(), id) == m_CrystalsInTrigger.end())
                OnCrystalEnterTrigger(*crystal);
        }
        // The remaining overlaps were read while the trigger was on. Handling them could start a
        // parry in the middle of a block, or the reverse.
        if (m_CurState == State::Blocking_Attack || m_PauseMovement) break;   // the trigger just went off
    }
    m_CrystalsInTrigger = std::move(crystalsNow);
}

void BossRavadaVuzazi::UpdateDetectTrigger()
{
    if (engine::Collider* trigger = m_DetectTrigger.Get())
        trigger->SetEnabled(m_CurState != State::Blocking_Attack && !m_PauseMovement);
}

// The box and the circles are always switched together; one left on would still catch on the
// ground while the ally is carried or slid.
void BossRavadaVuzazi::ToggleCollision(bool enabled)
{
    if (engine::BoxCollider* box = m_Collider.Get()) box->SetEnabled(enabled);
    for (auto& circle : m_CircleColliders)
        if (engine::CircleCollider* c = circle.Get()) c->SetEnabled(enabled);
}

// Tests where the box would be even while it is switched off, since SettleOnRow asks before
// turning collision back on.
bool BossRavadaVuzazi::IsBodyClearOfGround() const
{
    const engine::BoxCollider* box = m_Collider.Get();
    if (!box) return true;
    // The row's deck is what the body stands on, and touching the ground under the feet is no overlap.
    const int platform = engine::Layers::NameToLayer("Platform");
    // If no layer is called Platform, the whole ground mask is used.
    const engine::LayerMask ground = platform >= 0 ? m_GroundLayer & ~engine::LayerMask::Of(platform) : m_GroundLayer;
    const engine::Vec2 centre = CurPos().XY() + box->Offset();
    const engine::Vec2 size{std::max(box->Size().x - kClearShrink, 0.0f), std::max(box->Size().y - kClearShrink, 0.0f)};
    for (engine::Collider* other : engine::Physics::Get().OverlapBoxAll(centre, size, 0.0f, engine::QueryFilter::Solid(ground))) {
        // The ally's own colliders and those of its children lie inside the box and don't count.
        if (other && &other->GetObject() != &GetObject() && !other->GetObject().IsChildOf(&GetObject())) return false;
    }
    return true;
}

// Used where the body would overlap the ground: with collision on, the physics would push the ally
// off its place. Kinematic and without colliders it stays put.
void BossRavadaVuzazi::HoldOnRow()
{
    m_HeldOnRow = true;
    SetVelocity({});
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(true);
    ToggleCollision(false);
}

// The common end of blocks and bops. It gives the body back to physics only if it fits where it
// stands, else holds it there.
void BossRavadaVuzazi::SettleOnRow()
{
    if (!IsBodyClearOfGround()) {
        HoldOnRow();
        return;
    }
    ReleaseHold();
    ToggleCollision(true);
}

void BossRavadaVuzazi::ReleaseHold()
{
    m_HeldOnRow = false;
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(false);
}

// ---- Gates ----

bool BossRavadaVuzazi::IsGrounded() const
{
    Generic::RaycastCollider* ray = m_RayCollider.Get();
    if (!ray) return true;   // no ground test: the planner snaps it onto its platforms
    ray->UpdateCollisions(engine::Vec2{0.0f, -1.0f}, m_GroundLayer);
    return ray->collisions.below;
}

bool BossRavadaVuzazi::IsCurrentNodeInterruptable(INCIDENTAL_ACTION_TYPE type) const
{
    // Without a current node there is nothing to interrupt.
    if (m_TravelNodes.empty() || !m_HasCurrentNode) return true;
    const TravelNode& current = m_TravelNodes.front();
    // A fall that has begun can't be broken off by anything, not even a block.
    if (current.Type == TravelNode::PathType::Fall && current.Started) return false;
    if (type == INCIDENTAL_ACTION_TYPE::BLOCK) return true;
    // Looks at the whole queue and not just the current node, so an owl flight still to come also
    // refuses everything but a block.
    return std::none_of(m_TravelNodes.begin(), m_TravelNodes.end(), [](const TravelNode& n) { return n.Type == TravelNode::PathType::Fly; });
}

bool BossRavadaVuzazi::CanDoIncidentalAction(INCIDENTAL_ACTION_TYPE type) const
{
    if (type == INCIDENTAL_ACTION_TYPE::PARRY) {
        const bool state = m_CurState == State::Travel_With_Delvar || m_CurState == State::Free_Moving_To_Opposite_Side ||
                           m_CurState == State::Moving_To_Block_Platform;
        const float y = CurPos().y;
        // The height window is moved down by 8 at both edges: with the screen from 0 to 200, a
        // parry needs a height from -8 to 192. A crystal already being parried refuses a second
        // one.
        if (!state || m_CrystalToParry || y < ScreenBottom() - kParryScreenMargin || y > ScreenTop() - kParryScreenMargin) return false;
    } else if (type == INCIDENTAL_ACTION_TYPE::BLOCK) {
        if (m_CurState != State::Travel_With_Delvar && m_CurState != State::Free_Moving_To_Opposite_Side) return false;
    }
    // The last test holds for both kinds, so neither a block nor another parry can cut into a
    // parry clip.
    return IsCurrentNodeInterruptable(type) && m_CurAnim.find("parry") == std::string::npos;
}

// ---- Scheduled block ----

std::vector<Level::TOD_PLATFORM> BossRavadaVuzazi::GetPlatformForBlock()
{
    std::vector<Level::TOD_PLATFORM> result;
    const Enchantress* body = Enchantress::Instance();
    // Without the enchantress the lower limit drops out of reach and only the screen's bottom
    // counts.
    const float headTop = body ? body->HeadTop().y : -1.0e9f;
    const float allyX = CurPos().x;
    const float top = ScreenTop() - kBlockPlatformBelowTop;
    const float bottom = ScreenBottom();
    const bool vines = static_cast<bool>(AllyCharacterLink::vinesY);
    const float vinesY = vines ? AllyCharacterLink::vinesY() : 0.0f;
    for (const Level::TOD_PLATFORM& p : GetCurrentPlatforms()) {
        if (p.width <= kBlockPlatformMinWidth || !Extensions::IsSidePlatform(p)) continue;
        // Platforms whose block position is within 32 sideways of the ally are left out, so it has
        // to move across for the block.
        if (std::fabs(Extensions::GetBlockPosition(p).x - allyX) <= kBlockPlatformMinDistX) continue;
        // All limits are strict. With the screen's top at 600, a platform must lie below 552,
        // above both her head top and the screen's bottom.
        if (p.y <= headTop || p.y >= top || p.y <= bottom) continue;
        if (vines && p.y >= vinesY - kBelowVines) continue;
        result.push_back(p);
    }
    return result;
}

// The offer comes back empty before the intro is done, in the air, in a fall, or while an owl
// flight is planned. The caller picks one of the platforms and passes it to StartScheduledBlock.
IEnchantressAlly::BlockOffer BossRavadaVuzazi::CanStartScheduledBlock()
{
    BlockOffer offer;
    if (!IsCurrentNodeInterruptable(INCIDENTAL_ACTION_TYPE::NONE) || !IsGrounded() || !m_HasDoneIntro) return offer;
    offer.platforms = GetPlatformForBlock();
    offer.ok = !offer.platforms.empty();
    return offer;
}

void BossRavadaVuzazi::StartScheduledBlock(const Level::TOD_PLATFORM& platform)
{
    Reset();
    SetCurState(State::Moving_To_Block_Platform);
    m_HasBlockPlatform = true;
    m_BlockPlatform = platform;
    m_FreeMovePos = Extensions::GetBlockPosition(platform);
    const CameraController* camera = CameraController::Instance();
    const float cameraX = camera ? camera->GetFloatPosition().x : CurPos().x;
    // Fixes which arm is expected. OnArmHitVerava ignores the other one while the ally waits, and
    // UpdateWaitingForBlock turns the ally towards this side.
    m_BlockSide = Extensions::WouldAttackWithRightArm(platform, cameraX) ? EnchantressArm::Side::RIGHT : EnchantressArm::Side::LEFT;
    m_ReadyForBlock = false;
    m_JumpCount = 0;
    m_MaxJumps = 2;
    FreeMoveTowardsPos();
    StartleCarryingOwl();
}

void BossRavadaVuzazi::StartleCarryingOwl()
{
    const OwlHooks& owl = Owl();
    // Either owl flies off: a food owl in the way of a block is startled as a carrying one is.
    const bool any = (owl.carryingExists && owl.carryingExists()) || (owl.foodDropExists && owl.foodDropExists());
    if (any && owl.onBlockStart) owl.onBlockStart();
}

void BossRavadaVuzazi::UpdateMovingToBlockPlatform()
{
    // The move reports true on arrival; until then the state stays and the wait has not begun.
    if (!UpdateMoveToTargetPos(true)) return;
    m_WaitForBlockTimer = 0;
    SetCurState(State::Waiting_For_Block);
}

void BossRavadaVuzazi::UpdateWaitingForBlock()
{
    UpdateAnimation(ANIM_BRACE);
    SetFacing(m_BlockSide == EnchantressArm::Side::RIGHT ? 1.0f : -1.0f);
    // Readiness is only a flag for the enchantress's fight. The ally keeps bracing until an arm
    // hits it or EndBlock is called.
    if (++m_WaitForBlockTimer > kReadyForBlockSteps) m_ReadyForBlock = true;
}

void BossRavadaVuzazi::UpdateBlockingAttack()
{
    // The arm pushes the ally by SetBlockSlidePos, so gravity and forces must not move the body as
    // well.
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(true);
    UpdateAnimation(ANIM_BLOCK);
}

void BossRavadaVuzazi::SetBlockSlidePos(engine::Vec3 position)
{
    // Ignored outside a block, so a late push from the arm can't drag the ally once it has moved
    // on.
    if (m_CurState == State::Blocking_Attack) SetCurPos(position);
}

bool BossRavadaVuzazi::ShouldStopBlockEarly() const
{
    // With the screen's top at 600, a scheduled block stops above 600 and an incidental one above
    // 728.
    return CurPos().y > ScreenTop() + (m_IsIncidentalBlock ? kIncidentalStopAboveTop : 0.0f);
}

void BossRavadaVuzazi::SpawnSlideBackParticle()
{
    if (m_CurState != State::Blocking_Attack) return;
    for (const auto& anchor : m_SlideBackParticleAnchors) {
        const engine::SceneObject* a = anchor.Get();
        if (!a) continue;
        const engine::Vec2 at = a->Position2D();
        const engine::Physics& physics = engine::Physics::Get();
        // Dust rises only at an anchor that touches the slide layer, so an ally pushed through the
        // air leaves none.
        if (physics.OverlapCircle(at, kDustAnchorRadius, engine::QueryFilter::Solid(m_SlideParticleLayer)) == nullptr) continue;
        const float angle = Utilities::srand(0.0f, 6.2831853f);
        // The square root spreads the points evenly over the disc. A draw of 0.25 gives a radius
        // of 2, half the full 4, and that inner disc is a quarter of the area.
        const float r = kDustJitter * std::sqrt(Utilities::srand(0.0f, 1.0f));
        const engine::Vec3 p{at.x + r * std::cos(angle), at.y + r * std::sin(angle), a->Position().z};
        ObjectPool::CreateIfPooled(SLIDE_BACK_PARTICLE, 0, p, nullptr, false);
    }
}

// ---- Contact with an arm ----

void BossRavadaVuzazi::OnArmHitVerava(EnchantressArm& arm)
{
    if (!arm.m_Blockable) return;
    Enchantress* body = Enchantress::Instance();
    // The expected block: the arm's side is all that is checked, since the ally is already
    // standing at its block position.
    if (m_CurState == State::Waiting_For_Block) {
        if (arm.m_Side != m_BlockSide) return;
        m_IsIncidentalBlock = false;
    } else {
        if (!body || !body->CanAttackRavadaVuzazi()) return;
        const engine::Vec3 me = CurPos();
        const float armX = arm.GetObject().Position().x;
        const float armY = arm.GetObject().Position().y;
        const float mid = me.y + kArmHeightAboveFeet;
        // With the ally's feet at 100 the middle is 124, so the arm must be between 84 and 164.
        const bool heightFits = armY >= mid - kArmHeightRange && armY <= mid + kArmHeightRange;
        // The arm must still be more than 50 outside the ally: to its right for the right arm, to
        // its left for the left one.
        const bool beyond = arm.m_Side == EnchantressArm::Side::RIGHT ? me.x < armX - kArmBeyondAlly : me.x > armX + kArmBeyondAlly;
        if (!heightFits || !beyond || !CanDoIncidentalAction(INCIDENTAL_ACTION_TYPE::BLOCK)) return;
        m_IsIncidentalBlock = true;
        // No platform belongs to this block. EndBlock's update therefore skips the pause on the
        // platform, and the landing is chosen by height alone.
        m_HasBlockPlatform = false;
        Reset();
        SetVelocity({});
        body->StartAttackingVerava();
        StartleCarryingOwl();
    }
    SetFacing(arm.GetObject().Position().x < CurPos().x ? -1.0f : 1.0f);
    // Set before the arm is told. It switches the trigger off, so this contact counts once, and it
    // lets SetBlockSlidePos accept the arm's pushes.
    SetCurState(State::Blocking_Attack);
    ToggleCollision(false);
    arm.OnArmHitVerava(*this);
    if (body) body->OnArmHitVerava();
    if (RavadaVuzaziBlockSparks* sparks = m_BlockSparks.Get()) sparks->GetObject().SetActive(true);
    if (body) body->SetBlockArmLoopCount(body->BlockArmLoopCount() + 1);
}

// ---- End of a block ----

void BossRavadaVuzazi::EndBlock()
{
    // A block called off on the way there forgets its platform, so no pause follows. In states
    // outside the block the call does nothing, so it may come late or twice.
    if (m_CurState == State::Moving_To_Block_Platform) {
        m_HasBlockPlatform = false;
    } else if (m_CurState != State::Waiting_For_Block && m_CurState != State::Blocking_Attack) {
        return;
    }
    if (RavadaVuzaziBlockSparks* sparks = m_BlockSparks.Get()) sparks->GetObject().SetActive(false);
    m_ReadyForBlock = false;
    SetCurState(State::End_Block);
    m_EndBlockTimer = 0;
}

bool BossRavadaVuzazi::LooksLikeShouldBeStandingOnPlatform() const
{
    const float x = CurPos().x;
    // Compares only the horizontal position with the platform's run, both ends included; height is
    // not checked.
    return m_BlockPlatform.x <= x && x <= m_BlockPlatform.x + m_BlockPlatform.width;
}

void BossRavadaVuzazi::UpdateEndBlock()
{
    // Step 0 decides whether the ally rests first. On its platform it idles and hops at step 39;
    // otherwise the hop starts at once, within this same step.
    const int t = m_EndBlockTimer++;
    if (t == 0) {
        m_WaitBeforeEndingBlock = false;
        if (m_HasBlockPlatform && LooksLikeShouldBeStandingOnPlatform()) {
            UpdateAnimation(ANIM_IDLE);
            m_WaitBeforeEndingBlock = true;
            // Made solid again for the rest, so the ally stands on the platform instead of hanging
            // where the arm left it.
            if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(false);
            ToggleCollision(true);
        }
    }
    const int hopAt = m_WaitBeforeEndingBlock ? kWaitBeforeHopBackSteps : 0;
    if (t < hopAt) return;
    if (t == hopAt) {
        // Turned before the landing is chosen, because that choice takes the side the ally faces.
        // The platform is forgotten only afterwards, since the choice also uses its height.
        SetFacing(-Facing());
        m_FreeMovePos = GetSidePlatformPositionAfterBlock();
        m_HasBlockPlatform = false;
        m_JumpCount = 0;
        m_MaxJumps = 1;
        FreeMoveTowardsPos();
    }
    if (!UpdateMoveToTargetPos(true)) return;
    // Settled before planning, so the new nodes start from a body that is either standing or held
    // on its row.
    SettleOnRow();
    PlanNextTravelNodes();
}

engine::Vec3 BossRavadaVuzazi::GetSidePlatformPositionAfterBlock()
{
    const float facing = Facing() >= 0.0f ? 1.0f : -1.0f;
    const auto onSide = [facing](const Level::TOD_PLATFORM& p) {
        return facing > 0.0f ? Extensions::IsRightSidePlatform(p) : Extensions::IsLeftSidePlatform(p);
    };
    const std::vector<Level::TOD_PLATFORM>& platforms = GetCurrentPlatforms();
    const engine::Vec3 me = CurPos();
    Level::TOD_PLATFORM target;
    bool found = false;
    if (m_HasBlockPlatform) {
        std::vector<const Level::TOD_PLATFORM*> across;
        // For a scheduled block, any platform on the faced side within 16 of the block's height
        // will do, and one is drawn at random.
        for (const Level::TOD_PLATFORM& p : platforms)
            if (std::fabs(p.y - m_BlockPlatform.y) < kAfterBlockSameHeight && onSide(p)) across.push_back(&p);
        if (!across.empty()) {
            target = *across[static_cast<size_t>(Utilities::RandomRangeInclusive(0, static_cast<int>(across.size()) - 1))];
            found = true;
        }
        // With nothing across at that height, the rule for a block without a platform stands in.
    }
    if (!found) {
        // The highest platform on the faced side that is less than 80 above the ally.
        for (const Level::TOD_PLATFORM& p : platforms)
            if (p.y < me.y + kAfterBlockBelowAlly && onSide(p) && (!found || p.y > target.y)) target = p, found = true;
    }
    if (!found) {
        engine::Log::Warning("ally: no side platform to return to after the block; it hops where it stands");
        return me;
    }
    // Lands near the inner end: the left end of a right side platform, the right end of a left
    // side one.
    engine::Vec3 pos = Extensions::IsRightSidePlatform(target) ? engine::Vec3{target.x + DistToStandFromEdge, target.y, 0.0f}
                                                               : engine::Vec3{target.x + target.width - DistToStandFromEdge, target.y, 0.0f};
    // A landing less than 32 away sideways is moved on in the facing direction: from 400 facing
    // right, 410 becomes 442.
    if (std::fabs(pos.x - me.x) < kAfterBlockMinDistX) pos.x += kAfterBlockMinDistX * facing;
    return pos;
}

// ---- Parry ----

void BossRavadaVuzazi::OnCrystalEnterTrigger(FloatingCrystal& crystal)
{
    if (!CanDoIncidentalAction(INCIDENTAL_ACTION_TYPE::PARRY) || !crystal.CanBeHitByVerava()) return;
    // The cooldown holds back only crystals that neither the hero has hit nor are in the SHOOT
    // state; those two kinds are parried regardless.
    if (!crystal.m_HitByProtagonist && crystal.State() != FloatingCrystal::STATE::SHOOT && m_TimeSinceLastParry >= 1) return;
    m_CrystalToParry = engine::Handle<FloatingCrystal>(&crystal);
    m_TimeSinceLastParry = kParryCooldownSteps;
    // Paused before the clip changes, since the pause stores the current clip to return to.
    PauseMovement();
    UpdateAnimation(ANIM_PARRY);
}

void BossRavadaVuzazi::OnParryHit()
{
    // Several frames pass between the start of the parry and the blow, so the crystal may be gone
    // or no longer hittable. The handle is cleared either way, or CanDoIncidentalAction would
    // refuse every later parry.
    if (FloatingCrystal* crystal = m_CrystalToParry.Get(); crystal && crystal->CanBeHitByVerava()) crystal->OnHitByVerava(GetObject());
    m_CrystalToParry = nullptr;
}

// Everything is stored before anything is changed; reading the velocity after the stop would bring
// the ally back at rest. A parry in mid-jump thus goes on along the same path.
void BossRavadaVuzazi::PauseMovement()
{
    m_PauseAnimStore = m_CurAnim;
    engine::Rigidbody* body = m_Body.Get();
    m_PauseKinematicStore = body && body->IsKinematic();
    const engine::BoxCollider* box = m_Collider.Get();
    m_PauseCollisionStore = !box || box->IsEnabled();
    m_PauseVelocityStore = Velocity();
    m_PauseMovement = true;
    if (body) body->SetKinematic(true);
    ToggleCollision(false);
    SetVelocity({});
    UpdateDetectTrigger();
}

// The body's kinematic flag comes back before its velocity, so the speed is given to a body in its
// earlier mode.
void BossRavadaVuzazi::UnpauseMovement()
{
    m_PauseMovement = false;
    m_ParryPlaying = false;
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(m_PauseKinematicStore);
    ToggleCollision(m_PauseCollisionStore);
    SetVelocity(m_PauseVelocityStore);
    // Written directly and not through UpdateAnimation, which could turn the stored clip into
    // another one.
    m_CurAnim = m_PauseAnimStore;
    if (Animated* anim = m_Animator.Get(); anim && !m_CurAnim.empty()) anim->PlayAnimation(m_CurAnim, true);
    UpdateDetectTrigger();
}

// ---- Bop platform ----

bool BossRavadaVuzazi::CheckForStartBop()
{
    const Enchantress* body = Enchantress::Instance();
    if (!body || body->CurMovementState() != Enchantress::VER_MOVE_STATE::STATIC) return false;
    // Only a recoil marked as waiting for a bop opens the platform, and only while the enchantress
    // is not moving.
    if (!body->CurRecoilInfo || !body->CurRecoilInfo->m_WaitForBop) return false;
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return false;
    const auto wp = std::find_if(level->m_WayPoints.begin(), level->m_WayPoints.end(), [](const Level::WayPoint& w) { return w.priority == 2; });
    if (wp == level->m_WayPoints.end()) return false;
    if (!IsCurrentNodeInterruptable(INCIDENTAL_ACTION_TYPE::NONE) || !IsGrounded()) return false;
    // The room is kept with the waypoint: the waypoint is relative to it, and the stage's current
    // level may change before the bop.
    levelWithWayPoint = level;
    wayPoint = *wp;
    const engine::Vec3 w = level->GetObject().Position() + wayPoint.position;
    const float me = CurPos().x;
    // Waits to the side the ally faces. With the waypoint at 264 facing right, that is 424; an
    // ally at 410 would be only 14 away, so 32 more makes it 456.
    float x = w.x + kPreBopSideOffset * Facing();
    if (std::fabs(x - me) < kPreBopMinDistX) x += x >= me ? kPreBopMinDistX : -kPreBopMinDistX;
    Reset();
    const CameraController* camera = CameraController::Instance();
    // One camera height under the waypoint, from where the ally comes up once the hero is near.
    m_FreeMovePos = engine::Vec3{x, w.y - (camera ? camera->HEIGHT : 0.0f), w.z};
    SetCurState(State::Move_To_Pre_Bop_Pos);
    m_JumpCount = 0;
    m_MaxJumps = -1;
    FreeMoveTowardsPos();
    StartleCarryingOwl();
    return true;
}

bool BossRavadaVuzazi::CancelBopIfEnchantressMoves()
{
    const Enchantress* body = Enchantress::Instance();
    // A missing enchantress ends the bop just as a moving one does.
    if (body && body->CurMovementState() == Enchantress::VER_MOVE_STATE::STATIC) return false;
    EndBop();
    return true;
}

void BossRavadaVuzazi::UpdateMoveToPreBopPos()
{
    if (CancelBopIfEnchantressMoves()) return;
    // Having arrived, the ally hangs there without collision. The hero's height is checked below
    // in any case, so a hero who is near early sends it on before it arrives.
    if (UpdateMoveToTargetPos(true)) {
        if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(true);
        ToggleCollision(false);
    }
    const Player* hero = StageController::CurrentHero();
    if (!levelWithWayPoint || !hero) return;
    const engine::Vec3 w = levelWithWayPoint->GetObject().Position() + wayPoint.position;
    // With the waypoint at 1000, the hero must be above 820 and below 1180.
    if (std::fabs(w.y - hero->GetObject().Position().y) >= kHeroNearBopY) return;
    auto& points = levelWithWayPoint->m_WayPoints;
    // The stored waypoint is a copy, so its original is found again by priority and position.
    const auto it = std::find_if(points.begin(), points.end(), [this](const Level::WayPoint& p) {
        return p.priority == wayPoint.priority && p.position.x == wayPoint.position.x && p.position.y == wayPoint.position.y;
    });
    if (it != points.end()) points.erase(it);   // a bop waypoint serves once
    Reset();
    m_FreeMovePos = w;
    SetCurState(State::Move_To_Bop_Pos);
    m_JumpCount = 0;
    m_MaxJumps = 1;
    FreeMoveTowardsPos();
}

void BossRavadaVuzazi::UpdateMoveToBopPos()
{
    if (CancelBopIfEnchantressMoves()) return;
    if (!UpdateMoveToTargetPos(false)) return;
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(true);
    ToggleCollision(false);
    if (engine::SceneObject* bop = m_BopTrigger.Get()) bop->SetActive(true);
    m_WaitForBopTimer = 0;
    // The vertical speed stops, but the horizontal one is kept: its sign decides which way the
    // platform drifts.
    SetVelocity(engine::Vec2{Velocity().x, 0.0f});
    SetCurState(State::Wait_For_Bop);
    m_VazoviNudge = 0.0f;
    m_VeravaBopCount = 0;
}

void BossRavadaVuzazi::UpdateWaitForBop()
{
    if (CancelBopIfEnchantressMoves()) return;
    ++m_WaitForBopTimer;
    const float n = m_VazoviNudge;
    const float side = Velocity().x < 0.0f ? -1.0f : 1.0f;
    // A bop sets the nudge to -150, so the next steps sink at 150.5, 30.5 and 6.5 per second: a
    // short dip that fades into the slow sinking.
    SetVelocity(engine::Vec2{kBopDrift * side, n - kBopSink});
    m_VazoviNudge = n * kBopNudgeDecay;
    // Ends on the 300th step, six seconds in, or earlier on the third bop.
    if (m_WaitForBopTimer > kBopWaitSteps || m_VeravaBopCount > kMaxBops) EndBop();
}

void BossRavadaVuzazi::OnBop(const Destructible::HitData& hitData)
{
    // Hits that are not bops, and bops outside the wait, neither dip the platform nor use it up.
    if (!hitData.bopped || m_CurState != State::Wait_For_Bop) return;
    m_VazoviNudge = kBopDip;
    ++m_VeravaBopCount;
    if (Shake* shake = m_Shake.Get()) shake->StartShake(3.0f, 0.0f, false, 1.3f, 0.87f);
}

void BossRavadaVuzazi::EndBop()
{
    if (engine::SceneObject* bop = m_BopTrigger.Get()) bop->SetActive(false);
    // Collision stays off for the fall, so the ally drops through the platforms below until
    // UpdateEndBop places it.
    ToggleCollision(false);
    if (engine::Rigidbody* body = m_Body.Get()) body->SetKinematic(false);
    SetCurState(State::End_Bop);
    UpdateAnimation(ANIM_BOP_FALL);
}

void BossRavadaVuzazi::UpdateEndBop()
{
    const float limit = ScreenBottom() - kBelowScreenAfterBop;
    const engine::Vec3 me = CurPos();
    // Nothing happens until the ally is 64 below the screen, so its jump to a platform is not
    // seen.
    if (me.y >= limit) return;
    Level::TOD_PLATFORM best;
    bool found = false;
    for (const Level::TOD_PLATFORM& p : GetCurrentPlatforms()) {
        // The platform must also lie under that limit, so the ally doesn't reappear in view; the
        // nearest in height is taken.
        if (!Extensions::IsSidePlatform(p) || p.y >= limit) continue;
        if (!found || std::fabs(p.y - me.y) < std::fabs(best.y - me.y)) best = p, found = true;
    }
    if (!found) return;   // keeps falling until the next level's platforms come into the cache
    SetCurPos(Extensions::GetVeravaStandPos(best));
    SettleOnRow();
    PlanNextTravelNodes();
}

// ---- Food ----

bool BossRavadaVuzazi::IsFoodWanted(int maxHealth, int health, int stepCount, int nextDropTime)
{
    // With a maximum of 10, health 6 gets food as soon as the drop time has passed. Health 8 must
    // wait the additional time as well, and full health gets none.
    return (static_cast<float>(maxHealth) * kFoodHealthFraction > static_cast<float>(health) && nextDropTime < stepCount) ||
           (health < maxHealth && nextDropTime + m_MaxAdditionalTimeBetweenOwlFood < stepCount);
}

int BossRavadaVuzazi::NextFoodTime(int stepCount)
{
    // The inclusive upper end is one less than the range: a range of 3 shifts the time by -3 to 2
    // steps.
    return stepCount + m_OwlDropFoodFreq + Utilities::RandomRangeInclusive(-m_OwlDropFoodRange, m_OwlDropFoodRange - 1);
}

void BossRavadaVuzazi::TryStartDropFood()
{
    const StageController* stage = StageController::Instance();
    IHealthBarLink* link = HealthBarLink::Current();
    const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    if (!stage || !bar) return;
    const int max = bar->GetMaxHealth();
    const int h = StageController::Health();
    const int t = stage->m_Timer;
    if (!IsFoodWanted(max, h, t, m_NextOwlDropFoodTime)) return;
    const OwlHooks& owl = Owl();
    if ((owl.carryingExists && owl.carryingExists()) || (owl.foodDropExists && owl.foodDropExists())) return;
    if (!owl.tryStartDropFood || !owl.tryStartDropFood()) return;
    // Moved on only after an owl has really set off. A failed try leaves the time in the past, so
    // it is repeated at the next food check.
    m_NextOwlDropFoodTime = NextFoodTime(t);
}

// ---- Animation ----

void BossRavadaVuzazi::UpdateAnimation(std::string_view anim)
{
    // During a parry the states may still ask for their own clips; only parry requests get through
    // until UnpauseMovement clears the flag.
    if (m_ParryPlaying && anim.find("parry") == std::string_view::npos) return;
    std::string chosen(anim);
    if (anim == ANIM_JUMP) {
        // Asked for on every step of a jump. Once the ally no longer rises, the falling clip is
        // started a single time, and the guard keeps later requests from restarting it.
        if (Velocity().y <= 0.0f) {
            if (m_CurAnim == "fall" || m_CurAnim == "fall into") return;
            chosen = "fall into";
        }
    } else if (anim == ANIM_BOP_FALL) {
        if (m_CurAnim == "bop fall" || m_CurAnim == "bop fall into") return;
        chosen = "bop fall into";
    } else if (anim == ANIM_BRACE) {
        if (m_CurAnim == "brace" || m_CurAnim == "brace into") return;
    } else if (anim == ANIM_BLOCK) {
        // The first request plays the plain clip. Later ones choose again each time, so the clip
        // changes when the arm pushes the ally off its platform's run.
        if (m_CurAnim == "block ground" || m_CurAnim == "block air" || m_CurAnim == ANIM_BLOCK)
            chosen = m_HasBlockPlatform && LooksLikeShouldBeStandingOnPlatform() ? "block ground" : "block air";
    } else if (anim == ANIM_PARRY) {
        // Air or ground is read from the clip in play, so this needs m_CurAnim as it was before
        // the parry.
        const bool air = m_CurAnim == "fall into" || m_CurAnim == "fall" || m_CurAnim == ANIM_JUMP;
        chosen = air ? "parry air" : "parry ground";
        m_ParryPlaying = true;
    }
    const OwlHooks& owl = Owl();
    // Comes before the return for an unchanged clip, so an owl that appears while the fly clip is
    // already playing is hidden too.
    if (owl.carryingExists && owl.carryingExists() && owl.setCarryingSpriteHidden) owl.setCarryingSpriteHidden(chosen == ANIM_FLY);
    if (chosen == m_CurAnim) return;
    // Recorded even if the animator lacks the clip, since the guards above and the parry test go
    // by this name.
    m_CurAnim = chosen;
    if (Animated* animator = m_Animator.Get(); animator && animator->HasAnimation(chosen)) animator->PlayAnimation(chosen, false);
}
