/*
 * Runs a cloud block as a small state machine counted in fixed steps. JoinLevel registers the
 * cloud with its room and settles it in IDLE; from then on OnFixedUpdate calls Step, which
 * advances one timer and moves on when the current state's time is up. Calls such as OnHit,
 * TelegraphElectrocute and TelegraphStorm can break in between. Apart from Enable, entries go
 * through SetState, whose Reset makes the cloud solid, open to parts and unelectrified, so an
 * entry method must apply its own differences afterwards. A DISABLED cloud refuses the ordinary
 * entries until Enable.
 */
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"

#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/GenieRoom.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
// Only the arena's 22-tile rooms have a bottom exit and corners where these boxes fall.
constexpr int kClassifiedRoomHeightTiles = 22;
constexpr int kClassifiedCloudWidth = 16;
// Positions are relative to the room's object and y falls downwards, so the bottom row is at or
// below -270 and the top row at or above -126.
constexpr float kBottomRowY = -270.0f;
constexpr float kTopRowY = -126.0f;
// The x bands below mirror each other about x = 264: the exit spans 226 to 302, and the left
// corner's 82 to 94 answers the right one's 434 to 446.
constexpr float kExitLeftX = 226.0f, kExitRightX = 302.0f;
constexpr float kExitSideLeftA = 210.0f, kExitSideLeftB = 222.0f;
constexpr float kExitSideRightA = 306.0f, kExitSideRightB = 318.0f;
constexpr float kCornerLeftA = 82.0f, kCornerLeftB = 94.0f;
constexpr float kCornerRightA = 434.0f, kCornerRightB = 446.0f;
// A marker sits at its editor tile's top; its tile's middle is half a tile lower.
constexpr float kMarkerToTileMiddleY = -8.0f;
// The wobble of a warning, and the throb of a boss part pushing through.
constexpr float kWarnShakeX = 1.0f;
constexpr float kWarnShakeSpeed = 1.3f;
constexpr float kWarnShakeDecrease = 0.87f;
constexpr float kThrobStrength = 0.42f;
constexpr float kThrobFrequency = 26.0f;
constexpr float kThrobDecrease = 0.82f;
constexpr int kIncreasedShakeFrame = 80;
// Counted back from the end of the warning: slots close at step 20 of a 40-step warning, or step
// 100 of a 120-step one.
constexpr int kBlockSlotsBeforeHiding = 20;
constexpr int kStormElectrocuteFrames = 50;
constexpr int kStormElectrocuteFramesCageUnlocked = 40;
// Puffs: fewer for a small cloud, scattered over its middle.
constexpr int kSmallCloudPuffs = 3;
constexpr int kBigCloudPuffs = 6;
// Exclusive limit: a 16-wide cloud gets three puffs, a 17-wide one already six.
constexpr int kSmallCloudMaxWidth = 17;
constexpr float kPuffNear = 0.1f, kPuffFar = 0.4f;

engine::SystemRandom& Looks()
{
    // How clouds puff and crackle is only looks: the system generator.
    static engine::SystemRandom s_Looks;
    return s_Looks;
}

bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }
} // namespace

GenieBossCloudPlatform::GenieBossCloudPlatform() = default;
GenieBossCloudPlatform::~GenieBossCloudPlatform() = default;

void GenieBossCloudPlatform::InstallLevelHook()
{
    // The room code reaches the clouds only through this function slot, so it must be filled
    // before a room asks for the longer warning.
    GenieRoomHooks::SetCrumbleTimeToBlocksAtBottom() = [](Level& level, bool increased) {
        SetCrumbleTimeToBlocksAtBottom(level, increased);
    };
}

// Entries whose handle no longer yields a cloud are skipped, so callers get usable pointers
// without checking each one. A null room gives an empty list.
std::vector<GenieBossCloudPlatform*> GenieBossCloudPlatform::InLevel(const Level* room)
{
    std::vector<GenieBossCloudPlatform*> out;
    if (!room) return out;
    for (const engine::Handle<engine::Component>& h : room->m_GenieBossCloudPlatforms) {
        if (auto* c = dynamic_cast<GenieBossCloudPlatform*>(h.Get())) out.push_back(c);
    }
    return out;
}

void GenieBossCloudPlatform::OnInit(const ObjectImporter::INIT_DATA& data)
{
    // Without a room m_HasInit stays false, and OnFixedUpdate then never steps the cloud.
    if (!data.level) {
        engine::Log::Error("genie cloud platform '" + GetObject().Name() + "': initialised without a room; left inert");
        return;
    }
    JoinLevel(*data.level);
}

void GenieBossCloudPlatform::JoinLevel(Level& room)
{
    // A second call does nothing, which keeps the cloud from being listed twice in its room.
    if (m_HasInit) return;
    // Checked before registering, so a cloud without collision is not found through InLevel
    // either.
    if (!solidCollision) {
        engine::Log::Error("genie cloud platform '" + GetObject().Name() + "' in " + room.m_LevelName +
                           " has no solidCollision; left inert");
        return;
    }
    m_HasInit = true;
    m_Level = &room;
    room.m_GenieBossCloudPlatforms.emplace_back(this);
    m_HasSlotGroup = slotGroup != nullptr;
    if (electricityOverlay) electricityOverlay->Initialise();
    // Needs m_Level, set just above, because the classification uses the position within the room.
    Classify();
    Idle();
}

// Sets the three place flags from the cloud's offset to its room. At (264, -280) it counts as over
// the bottom exit, at (216, -280) as beside it, and at (88, -280) or (88, -120) as a corner. Rooms
// of another height and clouds of another width keep all three false.
void GenieBossCloudPlatform::Classify()
{
    m_IsAtLevelBottomExit = m_IsAtLevelBottomExitSides = m_IsAtLevelCorner = false;
    if (!m_Level || m_Level->LevelHeight() != kClassifiedRoomHeightTiles || width != kClassifiedCloudWidth) return;
    const engine::Vec3 at = GetObject().Position() - m_Level->GetObject().Position();
    const float x = at.x, y = at.y;
    m_IsAtLevelBottomExit = y <= kBottomRowY && InRange(x, kExitLeftX, kExitRightX);
    m_IsAtLevelBottomExitSides =
        y <= kBottomRowY && (InRange(x, kExitSideLeftA, kExitSideLeftB) || InRange(x, kExitSideRightA, kExitSideRightB));
    m_IsAtLevelCorner = (y <= kBottomRowY || y >= kTopRowY) &&
                        (InRange(x, kCornerLeftA, kCornerLeftB) || InRange(x, kCornerRightA, kCornerRightB));
}

void GenieBossCloudPlatform::SetUpWaypointFilters()
{
    if (m_HasSetUpFilters || !m_Level) return;
    m_HasSetUpFilters = true;
    const engine::Vec3 origin = m_Level->GetObject().Position();
    const engine::Vec3 at = GetObject().Position();
    // Collects the markers lying inside the cloud's box into a bit set. For a 16 by 16 cloud, a
    // marker counts when its tile's middle is within 8 units of the cloud's centre on both axes,
    // edges included.
    const auto bits = [&](const std::vector<Level::WayPoint>& markers) {
        int filter = 0;
        for (const Level::WayPoint& w : markers) {
            const float dx = origin.x + w.position.x - at.x;
            const float dy = origin.y + w.position.y + kMarkerToTileMiddleY - at.y;
            if (std::fabs(dx) <= 0.5f * static_cast<float>(width) && std::fabs(dy) <= 0.5f * static_cast<float>(height)) {
                // The double modulo wraps a priority into bits 0 to 31, negatives included: 33
                // gives bit 1, and -3 gives bit 29. Priorities 32 apart therefore share a bit.
                filter |= 1 << (((w.priority % 32) + 32) % 32);
            }
        }
        return filter;
    };
    // Merged with OR, so bits set earlier through SetWaypointFilter survive.
    m_WaypointFilter |= bits(m_Level->m_WayPoints);
    m_AltWaypointFilter |= bits(m_Level->m_AltWayPoints);
}

// --- Entries ---

void GenieBossCloudPlatform::SetState(STATE s)
{
    // Re-entering the current state neither restarts the timer nor resets anything, so repeated
    // calls cannot prolong a state.
    if (s == m_State) return;
    m_StateTimerFrames = 0;
    Reset();
    m_State = s;
}

bool GenieBossCloudPlatform::Enter(STATE s)
{
    // True also when the cloud is already in the state, so the caller still plays its animation
    // and reapplies its settings.
    if (m_State == STATE::DISABLED) return false;
    SetState(s);
    return true;
}

// Restores the common ground of all states. It leaves the state, the timer and the animation
// alone.
void GenieBossCloudPlatform::Reset()
{
    if (slotGroup) slotGroup->UnblockSlots();
    SetSolid(true);
    SetElectrocuting(false);
    if (shake) shake->StopShake();
    ShowOverlay(false);
}

void GenieBossCloudPlatform::Idle()
{
    if (Enter(STATE::IDLE)) PlayAnim(ANIM_IDLE);
}

// The argument decides only whether the warning is animated. Its length comes from
// m_IncreasedTelegraphTime, which Step reads afresh on each step.
void GenieBossCloudPlatform::TelegraphHidden(bool increased)
{
    if (!Enter(STATE::TELEGRAPH_HIDDEN)) return;
    // The long warning gives no sign but its late shake.
    if (!increased) PlayAnim(ANIM_TEL_DISAPPEAR);
}

void GenieBossCloudPlatform::Hidden(bool usePuffs)
{
    if (!Enter(STATE::HIDDEN)) return;
    // Must follow Enter, whose Reset has just unblocked the slots and made the cloud solid.
    if (slotGroup) slotGroup->BlockSlots();
    SetSolid(false);
    if (usePuffs) Puffs();
    PlayAnim(ANIM_HIDDEN);
}

void GenieBossCloudPlatform::Appear()
{
    if (Enter(STATE::APPEAR)) PlayAnim(ANIM_APPEAR);
}

void GenieBossCloudPlatform::TelegraphElectrocute(int telDurationFrames, int durationFrames)
{
    if (m_State == STATE::DISABLED) return;
    // A cloud that is hidden has to come back first, or the warning would play on nothing. The
    // flicker below then picks the variant that suits the pose.
    const bool wasGone = AnimTag() == ANIMATED_STATE_HIDDEN;
    Enter(STATE::TELEGRAPH_ELECTROCUTE);
    m_CurTelegraphElectrocuteDurationFrames = telDurationFrames;
    m_CurElectrocuteDurationFrames = durationFrames;
    if (wasGone) PlayAnim(ANIM_APPEAR);
    DoElectricityFlicker(true);
    StartWarningShake();
}

void GenieBossCloudPlatform::Electrocute()
{
    if (!Enter(STATE::ELECTROCUTE)) return;
    PlayAnim(ANIM_ELECTROCUTE);
    SetElectrocuting(true);
    // The cloud stops carrying the hero while charged; the next entry's Reset makes it solid
    // again.
    SetSolid(false);
    ShowOverlay(true);
    if (electricityOverlay) {
        // A random start frame and random flips keep clouds charged on the same step from
        // crackling alike.
        electricityOverlay->SetCurrentFrame(ElectricityOverlayStartFrames[Looks().Next(5)]);
        if (engine::SpriteRenderer* r = electricityOverlay->GetSpriteRenderer()) {
            r->SetFlipX(Looks().Next(2) == 0);
            r->SetFlipY(Looks().Next(2) == 0);
        }
    }
}

void GenieBossCloudPlatform::TelegraphStorm(GenieBoss::ROOM_TYPE roomType)
{
    if (m_State == STATE::DISABLED) return;
    const bool cageRoom = roomType == GenieBoss::ROOM_TYPE::cage_locked || roomType == GenieBoss::ROOM_TYPE::cage_unlocked;
    // Clouds over the bottom exit sit out the storm, except in the two cage rooms.
    if (m_IsAtLevelBottomExit && !cageRoom) return;
    const bool wasGone = AnimTag() == ANIMATED_STATE_HIDDEN;
    Enter(STATE::TELEGRAPH_STORM);
    // Stored now but used only after the warning, when Step has called Electrocute: 40 steps in
    // the unlocked cage room, 50 elsewhere.
    m_CurElectrocuteDurationFrames =
        roomType == GenieBoss::ROOM_TYPE::cage_unlocked ? kStormElectrocuteFramesCageUnlocked : kStormElectrocuteFrames;
    if (wasGone) PlayAnim(ANIM_APPEAR);
}

void GenieBossCloudPlatform::Disable(bool withEffect)
{
    // Uses SetState rather than Enter, so it works from any state, and on a disabled cloud it
    // simply repeats the settings below.
    SetState(STATE::DISABLED);
    if (slotGroup) slotGroup->BlockSlots();
    SetSolid(false);
    PlayAnim(ANIM_HIDDEN);
    if (withEffect) Puffs();
}

void GenieBossCloudPlatform::Enable()
{
    if (m_State != STATE::DISABLED) return;
    // Enter would refuse a disabled cloud, so the timer, Reset and the state are handled here by
    // hand.
    m_StateTimerFrames = 0;
    Reset();
    m_State = STATE::APPEAR;
    PlayAnim(ANIM_APPEAR);
}

void GenieBossCloudPlatform::DoElectricityFlicker(bool on)
{
    if (m_State == STATE::DISABLED || !animated) return;
    if (AnimTag() == ANIMATED_STATE_APPEARING) {
        // Keep the cloud's coming-back pose where it was.
        const int frame = animated->GetCurrentFrame();
        PlayAnim(on ? ANIM_APPEAR_TEL_ELEC : ANIM_APPEAR);
        animated->SetCurrentFrame(frame);
    } else {
        PlayAnim(on ? ANIM_TEL_ELEC : ANIM_IDLE);
    }
}

// --- Hits and effects ---

void GenieBossCloudPlatform::OnHit(const Destructible::HitData& data)
{
    switch (m_State) {
    case STATE::HIDDEN:
    case STATE::DISABLED:
        return;
    // A charged cloud cannot be knocked away; the striking player is shocked instead. Hits without
    // a player do nothing.
    case STATE::ELECTROCUTE:
        if (data.player) GenieBoss::ElectrocutePlayer(&GetObject());
        return;
    default:
        break;
    }
    // With a boss part inside, a hit only starts the crumble warning, and one already running is
    // left to finish. An empty cloud vanishes at once, even in the middle of a storm warning.
    if (IsGenieInBlock()) {
        if (m_State != STATE::TELEGRAPH_HIDDEN) TelegraphHidden(false);
    } else {
        Hidden(true);
    }
}

bool GenieBossCloudPlatform::IsGenieInBlock() const
{
    if (!slotGroup) return false;
    for (const GenieBossPartSlot& slot : slotGroup->partSlots) {
        if (slot.occupied) return true;
    }
    return false;
}

void GenieBossCloudPlatform::OnGenieEnterEffects(bool vertically)
{
    if (m_State == STATE::DISABLED || !throb) return;
    throb->StartThrob(kThrobStrength, kThrobStrength, kThrobFrequency, kThrobDecrease, vertically);
}

void GenieBossCloudPlatform::OnBossDefeatFlash()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel->SpecialRoomType() == ILevelLink::kGenieBossRoom) {
        Disable(false);
    }
}

// Clouds already crumbling are affected too, since Step compares their timer with the new length.
// If the long warning ends while a cloud is at step 60, that is past the short 40, so it hides on
// its next step.
void GenieBossCloudPlatform::SetCrumbleTimeToBlocksAtBottom(Level& level, bool increased)
{
    if (level.LevelHeight() != kClassifiedRoomHeightTiles) return;
    for (GenieBossCloudPlatform* c : InLevel(&level)) {
        if (c->m_IsAtLevelBottomExit) c->m_IncreasedTelegraphTime = increased;
    }
}

void GenieBossCloudPlatform::Puffs()
{
    const int count = width < kSmallCloudMaxWidth ? kSmallCloudPuffs : kBigCloudPuffs;
    const engine::Vec3 c = GetObject().Position();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int i = 0; i < count; ++i) {
        const auto spread = [](float size) {
            // The offset is 10 to 40 percent of the size to either side, so a 32-wide cloud puffs
            // 3.2 to 12.8 units from its centre and never right on it.
            const float amount = size * (kPuffNear + static_cast<float>(Looks().NextDouble()) * (kPuffFar - kPuffNear));
            return Looks().Next(2) == 0 ? -amount : amount;
        };
        const float dx = spread(w), dy = spread(h);
        ObjectPool::CreateIfPooled(PARTICLE_CLOUD_PUFF, 0, c + engine::Vec3{dx, dy, 0.0f}, nullptr, Looks().Next(2) == 0);
    }
}

void GenieBossCloudPlatform::SetSolid(bool on)
{
    if (solidCollision) solidCollision->SetActive(on);
}

void GenieBossCloudPlatform::SetElectrocuting(bool on)
{
    if (electrocuteAttackTrigger) electrocuteAttackTrigger->SetActive(on);
}

void GenieBossCloudPlatform::ShowOverlay(bool on)
{
    if (!electricityOverlay) return;
    if (engine::SpriteRenderer* r = electricityOverlay->GetSpriteRenderer()) r->SetEnabled(on);
}

void GenieBossCloudPlatform::StartWarningShake()
{
    if (shake) shake->StartShake(kWarnShakeX, 0.0f, true, kWarnShakeSpeed, kWarnShakeDecrease);
}

void GenieBossCloudPlatform::PlayAnim(std::string_view name)
{
    if (animated) animated->PlayAnimation(name, true);
}

// Without an animation the tag reads as idle, so APPEAR ends on its next step instead of waiting
// forever.
int GenieBossCloudPlatform::AnimTag() const { return animated ? animated->GetCurrentUniqueState() : ANIMATED_STATE_IDLE; }

bool GenieBossCloudPlatform::RoomIsCurrent() const
{
    const StageController* stage = StageController::Instance();
    return stage && m_Level && stage->m_CurrentLevel == m_Level;
}

bool GenieBossCloudPlatform::IsHeroStandingOn() const
{
    const Player* hero = StageController::CurrentHero();
    if (!hero || !solidCollision || !hero->IsGrounded()) return false;
    // While the camera pans, the hero does not count as standing here, so a cloud will not start
    // to crumble under them.
    if (const CameraController* camera = CameraController::Instance(); camera && camera->Panning()) return false;
    const GroundDetection* ground = hero->Ground();
    if (!ground) return false;
    const auto& objects = ground->GroundObjects_experimental();
    // Bounded by both the reported count and the list's size, as the list may hold more entries
    // than are current.
    for (int i = 0; i < ground->TotalGroundObjects_experimental && i < static_cast<int>(objects.size()); ++i) {
        if (objects[static_cast<size_t>(i)] == solidCollision) return true;
    }
    return false;
}

// --- Step ---

void GenieBossCloudPlatform::OnEnable()
{
    // The listener captures this, so OnDisable has to remove it; the flag keeps repeated enabling
    // from adding a second one.
    if (!m_FlashSubscribed) {
        m_FlashToken = BossDeathControl::OnFlashEvent.AddListener([this] { OnBossDefeatFlash(); });
        m_FlashSubscribed = true;
    }
}

void GenieBossCloudPlatform::OnDisable()
{
    if (m_FlashSubscribed) BossDeathControl::OnFlashEvent.RemoveListener(m_FlashToken);
    m_FlashSubscribed = false;
}

void GenieBossCloudPlatform::OnFixedUpdate()
{
    if (!m_HasInit) return;
    // The room's markers are all read once its build is done, before the cloud's first step.
    if (!m_HasSetUpFilters) SetUpWaypointFilters();
    Step();
}

void GenieBossCloudPlatform::Step()
{
    const STATE s = m_State;
    // Counted before use, so the first step after an entry sees 1.
    const int t = ++m_StateTimerFrames;
    switch (s) {
    case STATE::IDLE:
        if (IsHeroStandingOn()) {
            engine::Log::Info("genie cloud: the hero stands on a cloud in " + m_Level->m_LevelName);
            TelegraphHidden(m_IncreasedTelegraphTime);
        }
        break;
    case STATE::TELEGRAPH_HIDDEN: {
        const int d = m_IncreasedTelegraphTime ? IncreasedTelegraphTimeFrames : TelegraphTimeFrames;
        if (m_IncreasedTelegraphTime && t == kIncreasedShakeFrame) StartWarningShake();
        // Closes the slots ahead of time so that no further part moves into a cloud about to
        // vanish.
        if (t == d - kBlockSlotsBeforeHiding) {
            if (slotGroup) slotGroup->BlockSlots();
        } else if (t >= d) {
            const bool increased = m_IncreasedTelegraphTime;
            Hidden(true);
            // The first bottom cloud to go ends the long warning for all of them.
            if (increased && m_Level) SetCrumbleTimeToBlocksAtBottom(*m_Level, false);
        }
        break;
    }
    case STATE::HIDDEN:
        if (t >= HiddenTimeFrames) Appear();
        break;
    case STATE::APPEAR:
        // Ends with the animation rather than after a fixed time.
        if (AnimTag() == ANIMATED_STATE_IDLE) Idle();
        break;
    case STATE::TELEGRAPH_ELECTROCUTE:
        if (t >= m_CurTelegraphElectrocuteDurationFrames) {
            // The sound is limited to the room being played; the charge itself happens in any
            // room.
            if (RoomIsCurrent()) GenieBoss::ElectrocuteSFX();
            Electrocute();
        }
        break;
    case STATE::ELECTROCUTE:
        if (t >= m_CurElectrocuteDurationFrames) Idle();
        break;
    case STATE::TELEGRAPH_STORM:
        // Three single flashes: on at steps 1, 45 and 65, off again at 6, 50 and 70.
        for (int flash : StormFlashTimesFrames) {
            if (t == flash) DoElectricityFlicker(true);
            if (t == flash + StormFlickerDurationFrames) DoElectricityFlicker(false);
        }
        // From step 90 the flicker switches every 3 steps: 90 / 3 = 30 is even and turns it on, 93
        // gives 31 and turns it off, until step 138 discharges.
        if (t >= StormStartFlickerTimeFrames && t % StormFlickerDurationFramesFast == 0) {
            DoElectricityFlicker((t / StormFlickerDurationFramesFast) % 2 == 0);
        }
        if (t == StormTelegraphDurationFrames) {
            if (RoomIsCurrent()) GenieBoss::ElectrocuteStormSFX();
            Electrocute();
        }
        break;
    case STATE::NONE:
    case STATE::DISABLED:
        break;
    }
}

} // namespace Enemies::Genie_Boss
