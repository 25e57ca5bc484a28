/*
 * Moves a boss limb between slots in a room's surfaces and decides which slots are usable. A slot
 * group joins its room, reads the room's markers on its first step and tests the tiles in front of
 * its slots on its second. A part is then sent to a slot and passes through Move, Appear, Idle,
 * Disappear and Hidden, raising events that other components act on. Part and slot share the
 * occupied flag, and a slot that turns inactive sends an appearing or idle part away.
 */
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SortingGroup.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace Enemies::Genie_Boss {

namespace {
// The grid test's lattice in front of a slot: 4 x 4 samples 8 apart, from 4 out and 12 across.
constexpr int kLatticeSide = 4;
constexpr float kLatticeSpacing = 8.0f;
constexpr float kLatticeFirstOut = 4.0f;
constexpr float kLatticeFirstAcross = -12.0f;
// A marker sits at its editor tile's top; its tile's middle is half a tile lower.
constexpr float kPartMarkerToTileMiddleY = -8.0f;
constexpr float kPartVerticalEntry = 0.5f;
constexpr float kPartRadToDeg = 57.29578f;
} // namespace

// --- Slots ---

engine::Vec2 GenieBossPartSlot::Direction()
{
    if (!m_NormalizedDirection) {
        m_NormalizedDirection = true;
        if (direction.SqrLength() > 0.0f) direction = direction.Normalized();
    }
    return direction;
}

// Sets the blocked flag but never clears it, and a room without a front grid counts as blocked.
// With a facing of (0, 1) the samples lie 4, 12, 20 and 28 above the slot and -12, -4, 4 and 12
// across. A zero facing puts all sixteen on the slot's own position.
void GenieBossPartSlot::CheckBlockedOnGrid(const Level& room)
{
    const TileGrid* grid = room.FrontGrid();
    if (!grid) {
        isBlockedOnGrid = true;
        return;
    }
    const engine::Vec2 d = Direction();
    engine::Vec2 p{d.y, -d.x};
    if (p.SqrLength() > 0.0f) p = p.Normalized();
    const engine::Vec3 origin = room.GetObject().Position();
    for (int i = 0; i < kLatticeSide; ++i) {
        for (int j = 0; j < kLatticeSide; ++j) {
            const float across = kLatticeFirstAcross + kLatticeSpacing * static_cast<float>(i);
            const float out = kLatticeFirstOut + kLatticeSpacing * static_cast<float>(j);
            // The grid is addressed relative to the room, with x growing rightward and y falling
            // below zero downward.
            const engine::Vec2 sample{position.x + d.x * out + p.x * across - origin.x,
                                      position.y + d.y * out + p.y * across - origin.y};
            const Int2 cell = TileGrid::GridPositionFromPosition(sample);
            // Truncation toward zero folds the half tile beyond the top and left edges onto the grid.
            const bool outside = sample.x < 0.0f || sample.y > 0.0f || !grid->IsInside(cell.x, cell.y);
            // The outside test comes first so that the cell lookups are skipped for positions off
            // the grid.
            if (outside || grid->GetPropertiesWithinLevel(cell.x, cell.y, BlockedProperties) ||
                grid->GetAutoTileWithinLevel(cell.x, cell.y) || grid->GetGenericTile(cell.x, cell.y)) {
                isBlockedOnGrid = true;
                return;
            }
        }
    }
}

// --- Slot groups ---

GenieBossPartSlotGroup::GenieBossPartSlotGroup() = default;
GenieBossPartSlotGroup::~GenieBossPartSlotGroup() = default;

// A group left without a room keeps a null level, which turns both SetUp and the grid check into
// no-ops.
void GenieBossPartSlotGroup::OnInit(const ObjectImporter::INIT_DATA& data)
{
    if (!data.level) {
        engine::Log::Error("genie part slot group '" + GetObject().Name() + "': initialised without a room; left inert");
        return;
    }
    JoinLevel(*data.level);
}

void GenieBossPartSlotGroup::JoinLevel(Level& room)
{
    // A second join would list the group twice in the room.
    if (hasInit) return;
    hasInit = true;
    level = &room;
    if (partSlots.empty()) {
        engine::Log::Error("genie part slot group '" + GetObject().Name() + "' in " + room.m_LevelName +
                           " has no slot; left inert");
    }
    room.m_GenieBossPartSlotGroups.emplace_back(this);
    const int id = static_cast<int>(GetObject().InstanceId());
    // MoveToSlot compares these ids to tell a trip within one group from a trip between groups.
    for (GenieBossPartSlot& slot : partSlots) slot.groupID = id;
}

// Entries whose handle yields no slot group are left out, so the result can be shorter than the
// room's list.
std::vector<GenieBossPartSlotGroup*> GenieBossPartSlotGroup::InLevel(const Level* room)
{
    std::vector<GenieBossPartSlotGroup*> out;
    if (!room) return out;
    for (const engine::Handle<engine::Component>& h : room->m_GenieBossPartSlotGroups) {
        if (auto* g = dynamic_cast<GenieBossPartSlotGroup*>(h.Get())) out.push_back(g);
    }
    return out;
}

void GenieBossPartSlotGroup::SetUp()
{
    // The flag is not set while the room is unknown, so the first steps after a late join can
    // still read the markers.
    if (m_HasSetUp || !level) return;
    m_HasSetUp = true;
    PlaceSlots();
    for (const Level::WayPoint& w : level->m_GenieBossArmWayPoints) {
        if (!ContainsMarkerPos(w.position)) continue;
        // Wraps any priority into 0 to 31 so the shift stays in range: 33 becomes 1 and -1 becomes
        // 31. Bits add up, so markers 0 and 2 together give a filter of 5.
        const int bit = ((w.priority % 32) + 32) % 32;
        for (GenieBossPartSlot& slot : partSlots) slot.partFilter |= 1 << bit;
    }
    // A sticker blocks by the sign of one component, so a diagonal facing of (0.7, 0.7) is blocked
    // by either a no-up or a no-right marker. A zero facing matches none of the four.
    const auto sticker = [&](const std::vector<engine::Vec3>& markers, auto forbids) {
        for (const engine::Vec3& m : markers) {
            if (!ContainsMarkerPos(m)) continue;
            for (GenieBossPartSlot& slot : partSlots) {
                if (forbids(slot.Direction())) slot.BlockFromSticker();
            }
        }
    };
    sticker(level->m_GenieBossArmNoUpPoints, [](engine::Vec2 d) { return d.y > 0.0f; });
    sticker(level->m_GenieBossArmNoDownPoints, [](engine::Vec2 d) { return d.y < 0.0f; });
    sticker(level->m_GenieBossArmNoLeftPoints, [](engine::Vec2 d) { return d.x < 0.0f; });
    sticker(level->m_GenieBossArmNoRightPoints, [](engine::Vec2 d) { return d.x > 0.0f; });
}

// Computes from the local points each time instead of shifting the world points, so it can be
// repeated after the group moves. Slots not placed on the group keep the world points they were
// given.
void GenieBossPartSlotGroup::PlaceSlots()
{
    const engine::Vec3 at = GetObject().Position();
    for (GenieBossPartSlot& slot : partSlots) {
        if (!slot.placedOnGroup) continue;
        slot.position = at + slot.localPosition;
        slot.enterPosition = at + slot.localEnterPosition;
    }
}

// Markers are relative to the room and the group stands in the world. With the room at (100, 0), a
// marker at (40, -24) lands on (140, -32) after the half-tile drop, so a group there contains it.
// The limit of 16 is inclusive, and one marker can belong to two groups.
bool GenieBossPartSlotGroup::ContainsMarkerPos(engine::Vec3 markerPos) const
{
    if (!level) return false;
    const engine::Vec3 origin = level->GetObject().Position();
    const engine::Vec3 at = GetObject().Position();
    const float dx = origin.x + markerPos.x - at.x;
    const float dy = origin.y + markerPos.y + kPartMarkerToTileMiddleY - at.y;
    return std::fabs(dx) <= kMarkerReach && std::fabs(dy) <= kMarkerReach;
}

// Parts appearing or idle in these slots notice on their next step and hide.
void GenieBossPartSlotGroup::BlockSlots()
{
    for (GenieBossPartSlot& slot : partSlots) slot.isActive = false;
}

// Lifts just this switch; a slot walled in by tiles or a sticker remains inactive.
void GenieBossPartSlotGroup::UnblockSlots()
{
    for (GenieBossPartSlot& slot : partSlots) slot.isActive = true;
}

void GenieBossPartSlotGroup::OnFixedUpdate()
{
    // Counts from 1, so SetUp has placed the slots one step before the grid check samples in front
    // of them. The equality below holds for a single step, so the group must have joined its room
    // by then.
    ++timerFrames;
    // The room's markers are all read once its build is done, before the group's first step.
    if (!m_HasSetUp) SetUp();
    // The room's tiles and cloud blocks are all in place by the group's second step.
    if (timerFrames == kGridCheckFrame && level) {
        for (GenieBossPartSlot& slot : partSlots) slot.CheckBlockedOnGrid(*level);
    }
}

// --- Part states ---

bool GenieBossPart::PartState::SlotWentInactive() const
{
    // Appear and Idle are the states that ask for this check. A part in Move travels on and meets
    // a blocked slot when it enters Appear. Having no slot does not count as inactive.
    return CheckCurrentSlotActive() && part->m_CurrentSlot && !part->m_CurrentSlot->IsActive();
}

void GenieBossPart::PartState::OnStateEnter()
{
    State::OnStateEnter();
    // Checked before the state's own entry, so a part arriving at a blocked slot never shows
    // itself or raises onStartAppear. Leaving the previous state has cleared isVisible, so Hide
    // goes straight to Hidden.
    if (SlotWentInactive()) {
        part->Hide(false);
        return;
    }
    OnPartStateEnter();
}

// Visibility drops on each exit, and Appear, Idle and Disappear raise it again on entry. The timer
// restarts here, so the next stay begins from 0.
void GenieBossPart::PartState::OnStateExit()
{
    stateTimerFrames = 0;
    part->isVisible = false;
    OnPartStateExit();
}

void GenieBossPart::PartState::CallFixedUpdateEvents(float dt)
{
    // Counted before the state's work, so the first step of a state sees 1.
    ++stateTimerFrames;
    if (SlotWentInactive()) {
        part->Hide(false);
        return;
    }
    OnPartStateFixedUpdate(dt);
}

void GenieBossPart::Hidden::OnPartStateEnter()
{
    if (part->animated) part->animated->PlayAnimation("hidden", true);
    part->SetDamaging(false);
    part->SetHittable(false);
    if (part->toggleObject) part->toggleObject->SetActive(false);
    // Kept until now because Disappear reads it to choose its delay.
    part->hasBeenHit = false;
    part->onStartHidden.Invoke();
}

void GenieBossPart::Hidden::OnPartStateExit()
{
    if (part->toggleObject) part->toggleObject->SetActive(true);
}

void GenieBossPart::Move::OnPartStateEnter()
{
    endDelayFrames = 0;
    isEnteringVertically = false;
    if (!part->m_CurrentSlot) return;
    const engine::Vec3 to = part->m_CurrentSlot->enterPosition - part->GetObject().Position();
    const engine::Vec2 flat{to.x, to.y};
    // Vertical means steeper than 30 degrees: a trip of (30, 40) has a unit y of 0.8 and counts,
    // while (40, 20) has about 0.45 and does not. A trip of zero length stays non-vertical.
    if (flat.SqrLength() > 0.0f) isEnteringVertically = std::fabs(flat.Normalized().y) > kPartVerticalEntry;
}

void GenieBossPart::Move::OnPartStateFixedUpdate(float dt)
{
    // The wait set on arrival runs down here, and its tenth step switches to Appear.
    if (endDelayFrames >= 1) {
        --endDelayFrames;
        if (endDelayFrames == 0) part->ChangePartState(Appear::Key);
        return;
    }
    GenieBossPartSlot* slot = part->m_CurrentSlot;
    if (!slot) return;
    engine::SceneObject& o = part->GetObject();
    const engine::Vec3 at = o.Position();
    const engine::Vec3 target{slot->enterPosition.x, slot->enterPosition.y, at.z};
    const engine::Vec3 to = target - at;
    const float step = kMoveSpeed * dt;
    // The last stretch snaps to the target, which prevents overshooting and avoids normalising a
    // zero vector. At 60 steps per second a step is about 13.3 units.
    const engine::Vec3 next = to.Length() <= step ? target : at + to.Normalized() * step;
    o.SetPosition(next);
    const engine::Vec3 left = target - next;
    // Arrival is accepted up to 16 units short of the entry point; Appear then sets the exact
    // position.
    if (left.x * left.x + left.y * left.y < kArrivedSqrDistance) {
        // Entry effects and smoke belong to trips between groups; a shift inside one group goes
        // without them.
        if (!part->isMovingWithinSameGroup) slot->OnGenieEnterEffects(isEnteringVertically);
        endDelayFrames = kArrivalWaitFrames;
    }
    if (!part->isMovingWithinSameGroup) GenieBoss::TeleportSmoke(stateTimerFrames, next);
}

void GenieBossPart::Move::OnPartStateExit() { part->isMovingWithinSameGroup = false; }

// Places and turns the part before raising onStartAppear, because handlers such as the attacking
// arm read their aim from where it now stands. The part can be hit from here on but does not hurt
// until Idle.
void GenieBossPart::Appear::OnPartStateEnter()
{
    GenieBossPartSlot* slot = part->m_CurrentSlot;
    engine::SceneObject& o = part->GetObject();
    if (slot) {
        o.SetPosition(engine::Vec3{slot->position.x, slot->position.y, o.Position().z});
        // A facing of (0, 1) gives rotation 0 and (1, 0) gives -90; a zero facing leaves the
        // rotation as it was.
        const engine::Vec2 d = slot->Direction();
        // The part's up axis along the slot's facing.
        if (d.SqrLength() > 0.0f) o.SetRotation(std::atan2(d.y, d.x) * kPartRadToDeg - 90.0f);
        if (part->sortingGroup) {
            part->sortingGroup->SetSortingLayerName(slot->sortingLayer);
            part->sortingGroup->SetSortingOrder(slot->sortingOrder - 1);   // just behind the surface
        }
    }
    if (part->animated) part->animated->PlayAnimation("appear", true);
    part->isVisible = true;
    part->SetHittable(true);
    part->onStartAppear.Invoke();
    GenieBoss::PartAppearSFX();
}

void GenieBossPart::Appear::OnPartStateFixedUpdate(float dt)
{
    // Without an animation there is nothing to wait for, so the part turns idle on its first step.
    if (!part->animated || part->animated->HasFinished()) part->ChangePartState(Idle::Key);
}

void GenieBossPart::Idle::OnPartStateEnter()
{
    part->SetHittable(true);
    if (part->animated && part->animated->HasAnimation("idle")) part->animated->PlayAnimation("idle", true);
    part->isVisible = true;
    part->onStartIdle.Invoke();
}

void GenieBossPart::Idle::OnPartStateFixedUpdate(float dt)
{
    // Must precede the event below: a handler may hide the part, and switching the triggers on
    // after that would undo the exit's switch-off.
    if (stateTimerFrames == kDamagingFromIdleFrame) part->SetDamaging(true);
    part->onUpdateIdle.Invoke();
}

void GenieBossPart::Idle::OnPartStateExit()
{
    part->SetDamaging(false);
    part->onStopIdle.Invoke();
}

// The longer delay needs a hit, the part's own option and a room with damage left to take;
// otherwise the part starts sinking on its first step.
void GenieBossPart::Disappear::OnPartStateEnter()
{
    part->isVisible = true;
    part->onStartDisappear.Invoke();
    const GenieBoss::GenieBossLevelData* room = part->m_Boss ? part->m_Boss->curLevelData : nullptr;
    const bool roomHoldsOut = room && room->DamageLeftToTake() > 0.0f;
    delay = part->hasBeenHit && part->delayDisappearWhenHitAndNotDefeated && roomHoldsOut
                ? kDisappearDelayWhenHitFrames
                : kDisappearDelayFrames;
}

// With a delay of 1 the clip starts on step 1, hits stop on step 9 and Hidden can follow from step
// 10; with a delay of 12 these are steps 12, 20 and 21. HasFinished is read after the clip has
// started, so an earlier finished clip cannot end the state too soon.
void GenieBossPart::Disappear::OnPartStateFixedUpdate(float dt)
{
    if (stateTimerFrames == delay) {
        if (part->animated) part->animated->PlayAnimation("disappear", false);
        part->onStartDisappearAnim.Invoke();
        GenieBoss::PartDisappearSFX();
    }
    if (stateTimerFrames == delay + kUnhittableAfterDelayFrames) part->SetHittable(false);
    if (stateTimerFrames > delay + kUnhittableAfterDelayFrames && (!part->animated || part->animated->HasFinished())) {
        part->ChangePartState(Hidden::Key);
    }
}

// --- The part ---

GenieBossPart::GenieBossPart() = default;
GenieBossPart::~GenieBossPart() = default;

// Runs once until CleanUp. The machine exists and m_Init is true before onInit is raised, so a
// handler can already call back into the part.
void GenieBossPart::Init(Enemy* bossEnemy, GenieBoss* boss)
{
    if (m_Init) return;
    m_Enemy = bossEnemy;
    m_Boss = boss;
    if (m_Enemy) {
        for (engine::SpriteRenderer* r : renderers) {
            if (r) m_Enemy->AddAdditionalSpriteRenderer(r);
        }
    }
    StateMachine::StateMap table;
    table.emplace_back(std::string(Move::Key), std::make_shared<Move>(*this));
    table.emplace_back(std::string(Appear::Key), std::make_shared<Appear>(*this));
    table.emplace_back(std::string(Idle::Key), std::make_shared<Idle>(*this));
    table.emplace_back(std::string(Disappear::Key), std::make_shared<Disappear>(*this));
    auto hidden = std::make_shared<Hidden>(*this);
    // Taken before the move below, which leaves the shared pointer empty.
    State* start = hidden.get();
    table.emplace_back(std::string(Hidden::Key), std::move(hidden));
    m_Machine = std::make_unique<StateMachine>(table, start);
    m_Init = true;
    if (animated) {
        animated->Initialise();
        if (!animated->HasAnimation("idle")) {
            // Out of its slot it would stand frozen in its appear pose, hurting and hittable.
            engine::Log::Error("genie part '" + id + "' has no \"idle\" animation; it stays hidden");
            m_Inert = true;
        }
    }
    onInit.Invoke(boss);
}

void GenieBossPart::OnFixedUpdate(float dt)
{
    if (PartState* s = CurrentPartState()) s->CallFixedUpdateEvents(dt);
}

// Handlers answer by writing into data, which the caller still holds.
void GenieBossPart::OnHit(PartTakeHitData& data)
{
    if (m_Init) onHurt.Invoke(data);
}

void GenieBossPart::OnDamageDealt()
{
    if (!m_Init) return;
    onDamageDealt.Invoke();
    // Set before the state change because Disappear picks its delay on entry. A part already
    // sinking keeps the delay it has.
    hasBeenHit = true;
    if (!IsInPartState(Disappear::Key)) ChangePartState(Disappear::Key);
}

// Does not test whether the slot is active, occupied or allowed by partFilter, so the caller must
// choose a suitable one. The part keeps a pointer into the group's partSlots, so that vector must
// not be resized while a part holds a slot.
void GenieBossPart::MoveToSlot(GenieBossPartSlot& slot)
{
    if (m_Inert) return;
    isMovingWithinSameGroup = m_CurrentSlot && m_CurrentSlot->groupID == slot.groupID;
    // Freed before the new slot is claimed, so a move to the slot already held still ends with it
    // occupied.
    if (m_CurrentSlot) m_CurrentSlot->occupied = false;
    m_CurrentSlot = &slot;
    slot.occupied = true;
    // Leaving Move clears the same-group flag; the new trip keeps its own.
    const bool sameGroup = isMovingWithinSameGroup;
    ChangePartState(Move::Key);
    isMovingWithinSameGroup = sameGroup;
}

// The slot is released even when the part is already leaving. A visible part sinks through
// Disappear, while one still travelling goes directly to Hidden.
void GenieBossPart::Hide(bool releaseCurrentSlot)
{
    if (releaseCurrentSlot) ReleaseCurrentSlot();
    if (!m_Init || IsInPartState(Disappear::Key) || IsInPartState(Hidden::Key)) return;
    ChangePartState(isVisible ? Disappear::Key : Hidden::Key);
}

// Leaves the state alone; with no slot, the inactive-slot check no longer applies.
void GenieBossPart::ReleaseCurrentSlot()
{
    if (m_CurrentSlot) m_CurrentSlot->occupied = false;
    m_CurrentSlot = nullptr;
}

// Solid colliders stay on from Appear until 8 steps after the sinking clip starts, longer than the
// attack triggers.
void GenieBossPart::SetHittable(bool on)
{
    for (engine::SceneObject* o : solidColliderObjects) {
        if (o) o->SetActive(on);
    }
}

// The triggers are on from the tenth idle step until Idle ends.
void GenieBossPart::SetDamaging(bool on)
{
    for (engine::SceneObject* o : attackTriggerObjects) {
        if (o) o->SetActive(on);
    }
}

// For a unit direction the limit of 0.95 means within about 18 degrees of the slot's facing. The
// argument is not normalised here, so a longer vector would pass at wider angles.
bool GenieBossPart::IsPointingInDirection(engine::Vec3 direction) const
{
    if (!m_CurrentSlot) return false;
    const engine::Vec2 d = m_CurrentSlot->Direction();
    return direction.x * d.x + direction.y * d.y > kPointingDot;
}

// Clearing m_Init lets Init run again. Handlers stay bound to the events, so binding them a second
// time would make each run twice.
void GenieBossPart::CleanUp()
{
    m_Enemy = nullptr;
    m_Boss = nullptr;
    m_CurrentSlot = nullptr;
    m_Machine.reset();
    m_Init = false;
    m_Inert = false;
}

bool GenieBossPart::IsInPartState(std::string_view key) const { return m_Machine && m_Machine->IsInState(key); }

// Null before Init and after CleanUp, which is why OnFixedUpdate tests it before stepping.
GenieBossPart::PartState* GenieBossPart::CurrentPartState() const
{
    return m_Machine ? dynamic_cast<PartState*>(m_Machine->GetCurrentState()) : nullptr;
}

void GenieBossPart::ChangePartState(std::string_view key)
{
    if (m_Machine) m_Machine->ChangeState(key);
}

} // namespace Enemies::Genie_Boss
