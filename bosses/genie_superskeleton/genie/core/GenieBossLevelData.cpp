/*
 * Builds and runs the battle record of one genie room. The constructor turns the level's room type
 * into table values, then derives the damage pool, the perimeter, the waypoints and the
 * environment machine from them. Emptying the pool through SetDamageLeftToTake finishes the room,
 * which arms the storm and tells the listeners; UpdateEnvironment then moves the machine to the
 * state that fits. The position queries work on the stored perimeter, the part slots and the tile
 * grid. The cage room changes its type in place, so OnCageOpen has to run before
 * SetPlatformsInCageRoomForPhaseTwo. The boss bar methods share the genie's phase, totals and
 * shown flag across the rooms.
 */
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossDoor.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/UICanvas.hpp"

namespace Enemies::Genie_Boss {

namespace {

// The room's cloud blocks, as imported.
std::vector<GenieBossCloudPlatform*> CloudsOf(Level& level)
{
    std::vector<GenieBossCloudPlatform*> clouds;
    // A handle whose cloud is gone, or that holds another component type, fails the cast and is
    // left out, so callers get no null pointers.
    for (const engine::Handle<engine::Component>& h : level.m_GenieBossCloudPlatforms) {
        if (auto* c = dynamic_cast<GenieBossCloudPlatform*>(h.Get())) clouds.push_back(c);
    }
    return clouds;
}

using Data = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

constexpr float kRoomTileUnits = 16.0f;
// Perimeter insets from the room's edges, and the cage room's inner ring.
constexpr float kPerimeterInsetX = 68.0f;
constexpr float kPerimeterInsetY = 56.0f;
// The inner ring lies 32 units inside the perimeter at the left and right (100 - 68) and 28 at the
// top and bottom (84 - 56).
constexpr float kCageRingInsetX = 100.0f;
constexpr float kCageRingInsetY = 84.0f;
// Where a safely placed cage key may land, inside the room's walls.
constexpr float kSafeKeyInsetX = 86.0f;
constexpr float kSafeKeyInsetBottom = 75.0f;
constexpr float kSafeKeyInsetTop = 71.0f;
// Waypoint markers sit on the tile's top edge; the genie hovers half a tile lower.
constexpr float kWaypointDrop = -8.0f;
constexpr float kSlotHeightTolerance = 34.0f;
// Compared with a squared length, so two directions count as the same when they differ by less
// than 0.00001.
constexpr float kSameDirectionSqr = 1e-10f;
constexpr int kMaxLampBlocks = 2;
constexpr std::string_view kKeyTwinkle = "big twinkle";
constexpr std::string_view kPlatformPuff = "genie_boss_cloud_platform_puff";

std::string EnvKey(std::string_view key) { return std::string(key); }

struct Box {
    float x, y, w, h;   // top-left corner and size in units
};

// World y grows upwards and the room's position is its top-left corner, so the bottom edge is y -
// h. A room of 20 by 15 tiles is 320 by 240 units.
Box RoomBox(const Level& level)
{
    const engine::Vec3 at = level.GetObject().Position();
    return {at.x, at.y, kRoomTileUnits * static_cast<float>(level.m_Width), kRoomTileUnits * static_cast<float>(level.m_Height)};
}

// Fills the four corners of a rectangle set in from the box, with the sides that join them. Each
// corner also carries the two directions that lead along its sides to its neighbours, the vertical
// one first.
void BuildRing(const Box& b, float insetX, float insetY, std::array<Data::Corner, 4>& corners,
               std::vector<LineSegment>& sides)
{
    const engine::Vec2 up{0.0f, 1.0f}, down{0.0f, -1.0f}, left{-1.0f, 0.0f}, right{1.0f, 0.0f};
    // For a 320 by 240 room at (0, 0) with insets 68 and 56 the corners are (68, -56), (252, -56),
    // (252, -184) and (68, -184).
    corners[Data::PERIMETER_INDEX_TL] = {{b.x + insetX, b.y - insetY}, down, right};
    corners[Data::PERIMETER_INDEX_TR] = {{b.x + b.w - insetX, b.y - insetY}, down, left};
    corners[Data::PERIMETER_INDEX_BR] = {{b.x + b.w - insetX, b.y - b.h + insetY}, up, left};
    corners[Data::PERIMETER_INDEX_BL] = {{b.x + insetX, b.y - b.h + insetY}, up, right};
    sides.clear();
    // Side i runs from corner i to the next, and the last side closes the ring, so the corner
    // indices have to follow the ring's order. The normals in CreatePerimeter rely on that
    // direction.
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 a = corners[i].position;
        const engine::Vec2 c = corners[(i + 1) % 4].position;
        sides.emplace_back(engine::Vec3{a.x, a.y, 0.0f}, engine::Vec3{c.x, c.y, 0.0f});
    }
}

float SqrPlanar(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Drops from the list every candidate the test matches, but never the last one left.
template <class Pred>
void FilterKeepingOne(std::vector<GenieBossPartSlot*>& candidates, Pred matches)
{
    // The loop walks a copy because it erases from the list itself. If A, B and C all match, A and
    // B go and C stays; if any candidate fails the test, all the matching ones go.
    const std::vector<GenieBossPartSlot*> copy = candidates;
    for (GenieBossPartSlot* slot : copy) {
        if (candidates.size() <= 1) return;
        if (matches(*slot)) candidates.erase(std::find(candidates.begin(), candidates.end(), slot));
    }
}

bool IsFreeCell(const TileGrid& grid, Int2 c)
{
    // The bounds test comes first, so the tile lookups only see cells inside the grid. A cell
    // outside counts as not free.
    if (!grid.IsInside(c.x, c.y)) return false;
    return !grid.GetAutoTile(c.x, c.y) && !grid.GetGenericTile(c.x, c.y) &&
           !grid.GetProperties(c.x, c.y, TileGrid::DESTROYS_WATER);
}

} // namespace

// The table of room types. Each row gives the damage pool, the extra health for the BOSS_HP
// difficulty setting, the genie's start state, then the inactive, normal and storm environments.
// Types without a row give nullopt; cage_unlocked is one of them, since a room reaches it only
// through OnCageOpen.
std::optional<Data::RoomTypeValues> Data::ValuesFor(ROOM_TYPE type)
{
    const std::string envDefault = EnvKey(EnvironmentDefault::Key);
    const std::string envElec = EnvKey(EnvironmentElectricity::Key);
    const std::string envStorm = EnvKey(EnvironmentStorm::Key);
    const std::string envSpout = EnvKey(EnvironmentSpout::Key);
    RoomTypeValues v;
    switch (type) {
    case RT::two_arms:
        v = {6.0f, 2.0f, FullStateName("SeparateArmsStart"), envDefault, envElec, envStorm, true, CAGE_KEY_SPAWN_MODE::FROM_ARM};
        break;
    case RT::elec_pair:
        v = {6.0f, 2.0f, FullStateName("ElectricPairsStart"), envDefault, envElec, envStorm, true, CAGE_KEY_SPAWN_MODE::FROM_GENIE};
        break;
    case RT::lamp_start:
        // With no damage to take this room is not a battle room, and naming the default
        // environment three times keeps its surroundings the same even when the storm is armed.
        v = {0.0f, 0.0f, FullStateName("LampStart"), envDefault, envDefault, envDefault};
        v.appearInRoom = false;
        break;
    case RT::lamp_handle:
        v = {6.0f, 2.0f, FullStateName("HandleStart"), envDefault, envDefault, envDefault};
        v.appearOffset = {8.0f, -344.0f, 0.0f};
        break;
    // The spout environment is both the normal and the storm one, so finishing the room brings no
    // change of state.
    case RT::lamp_spout: v = {12.0f, 4.0f, FullStateName("SpoutStart"), envDefault, envSpout, envSpout}; break;
    case RT::cage_locked:
        v = {16.0f, 4.0f, FullStateName("CageLockedStart"), envDefault, envDefault, envStorm};
        v.appearInRoom = false;
        v.stormStrikeFrequency = 350;
        break;
    default: return std::nullopt;
    }
    return v;
}

// Reads the last digit in the name, wherever it stands, and lowers digits above 4 by one: a name
// ending in 3 gives 3, one ending in 7 gives 6. Just one digit counts, so "12" gives 2, and a name
// without digits gives 0.
int Data::CageKeyNumberFromName(std::string_view levelName)
{
    for (auto it = levelName.rbegin(); it != levelName.rend(); ++it) {
        if (std::isdigit(static_cast<unsigned char>(*it))) {
            const int d = *it - '0';
            return d <= 4 ? d : d - 1;
        }
    }
    return 0;
}

Data::GenieBossLevelData(Level& level, int roomIndex, std::vector<std::shared_ptr<GenieBossLevelData>>* list,
                         GenieBoss* boss)
    : genie(boss), m_LevelObject(&level.GetObject())
{
    // Environment states, keyed by their full names.
    std::vector<std::pair<std::string, std::shared_ptr<State>>> envStates = {
        {EnvKey(EnvironmentDefault::Key), std::make_shared<EnvironmentDefault>(*this)},
        {EnvKey(EnvironmentElectricity::Key), std::make_shared<EnvironmentElectricity>(*this)},
        {EnvKey(EnvironmentStorm::Key), std::make_shared<EnvironmentStorm>(*this)},
        {EnvKey(EnvironmentSpout::Key), std::make_shared<EnvironmentSpout>(*this)},
    };
    data = list;
    index = roomIndex;
    levelName = level.m_LevelName;

    // The level stores a plain number. A value that matches no row takes the error path below, and
    // the record then keeps its members' default type, names and flags.
    const ROOM_TYPE type = static_cast<ROOM_TYPE>(level.m_GenieBossRoomType);
    float damage = 0.0f;
    float addition = 0.0f;
    if (const std::optional<RoomTypeValues> v = ValuesFor(type)) {
        damage = v->damage;
        addition = v->bossHpAddition;
        roomType = type;
        genieStartStateName = v->startState;
        inactiveEnvironmentStateName = v->inactiveEnvironment;
        normalEnvironmentStateName = v->normalEnvironment;
        stormEnvironmentStateName = v->stormEnvironment;
        rewardsCageKey = v->rewardsCageKey;
        CageKeySpawnMode = v->keySpawnMode;
        appearInRoom = v->appearInRoom;
        appearOffset = v->appearOffset;
        stormStrikeFrequency = v->stormStrikeFrequency;
    } else {
        engine::Log::Error(levelName + ": creating GenieBossLevelData for a room without a room type");
    }

    const Box b = RoomBox(level);
    // Doors are placed from the room's box, so left and right keep 33 units from their walls
    // whatever the room's width. This has to follow the assignment of roomType above.
    if (roomType == RT::cage_locked) {
        struct Door {
            std::string_view name;
            engine::Vec3 at;
            GenieBossDoor::TYPE type;
        };
        const float z = level.GetObject().Position().z;
        const Door doors[] = {
            {kDoorVertical, {b.x + 33.0f, b.y - 208.0f, z}, GenieBossDoor::TYPE::LEFT},
            {kDoorVertical, {b.x + b.w - 33.0f, b.y - 208.0f, z}, GenieBossDoor::TYPE::RIGHT},
            {kDoorHorizontal, {b.x + 224.0f, b.y - 64.0f, z}, GenieBossDoor::TYPE::TOP},
            {kDoorHorizontal, {b.x + 224.0f, b.y + 40.0f - b.h, z}, GenieBossDoor::TYPE::BOTTOM},
        };
        for (const Door& d : doors) {
            // A missing door template is logged and passed over, so cageDoors can hold fewer than
            // four entries.
            if (!engine::Templates::Has(d.name)) {
                level.LogSkippedTemplate(std::string(d.name));
                continue;
            }
            engine::SceneObject& door = engine::Templates::Instantiate(d.name, d.at, &level.GetObject());
            door.SetPosition(d.at);
            if (GenieBossDoor* gd = door.GetComponent<GenieBossDoor>()) gd->Init(&level, d.type);
            cageDoors.emplace_back(&door);
        }
    }

    // The box a key may land in, with y growing upwards, so the minimum is measured from the
    // floor. SpawnCageKey passes these to std::clamp, which needs each minimum to be no greater
    // than its maximum: the room must be at least 172 units wide and 146 high.
    safeKeyPositionMinX = b.x + kSafeKeyInsetX;
    safeKeyPositionMaxX = b.x + b.w - kSafeKeyInsetX;
    safeKeyPositionMinY = b.y - b.h + kSafeKeyInsetBottom;
    safeKeyPositionMaxY = b.y - kSafeKeyInsetTop;
    if (rewardsCageKey) cageKeyGenieRoomID = CageKeyNumberFromName(levelName);

    // Needs roomType to be set already, because the cage room gets its second ring there.
    CreatePerimeter(level);

    // Decided from the base damage, before the difficulty addition. A two_arms room has 6 to take,
    // or 8 with BOSS_HP on, while initialHealthWithoutZirovemare stays 6 in both cases.
    isBattleLevel = damage > 0.0f;
    initialHealthWithoutZirovemare = damage;
    if (isBattleLevel && DifficultySettings::IsOn(DifficultySettings::ID::BOSS_HP)) damage += addition;
    initialHealth = damage;
    damageLeftToTake = damage;

    // Waypoints are stored in world space and grouped by priority, so several with the same
    // priority share one list, in the level's order.
    for (const Level::WayPoint& w : level.m_WayPoints) {
        waypoints[w.priority].push_back(
            {w.priority, level.GetObject().Position() + w.position + engine::Vec3{0.0f, kWaypointDrop, 0.0f}});
    }

    // The states were made at the top with a reference to a record that was still empty. They are
    // initialised only here, once the type, perimeter, health and waypoints are filled in.
    for (auto& [key, state] : envStates) state->OnInitialise();
    State* start = nullptr;   // a typeless room's machine has no state
    for (auto& [key, state] : envStates) {
        if (key == inactiveEnvironmentStateName) start = state.get();
    }
    // The level is handed the same machine, so a change of state made from either side is seen by
    // both.
    environmentStateMachine = std::make_shared<StateMachine>(envStates, start);
    level.SetGenieBossLevelStateMachine(environmentStateMachine);

    if (roomType == RT::cage_locked) {
        // The corner clouds come only with the second phase.
        for (GenieBossCloudPlatform* cloud : CloudsOf(level)) {
            if (cloud->IsAtLevelCorner()) cloud->Disable(false);
        }
        IsStormProjectileAllowed = false;
        engine::SceneObject& room = level.GetObject();
        // Takes the first matching children, up to kMaxLampBlocks, and keeps handles to them so
        // that phase two can puff and hide them.
        for (int i = 0; i < room.ChildCount() && static_cast<int>(cageLockedLampBlocks.size()) < kMaxLampBlocks; ++i) {
            engine::SceneObject* child = room.Child(i);
            if (child && child->Name().starts_with(kLampBlockPrefix)) cageLockedLampBlocks.emplace_back(child);
        }
    }
}

Data::~GenieBossLevelData() = default;

// Looks the level up on each call: first by index in the stage's list, then through the room
// object's handle if there is no stage or the index is out of range. Gives null when the object is
// gone too, so callers check.
Level* Data::GetLevel() const
{
    if (StageController* stage = StageController::Instance()) {
        if (index >= 0 && index < static_cast<int>(stage->levels.size())) return stage->levels[index];
    }
    engine::SceneObject* o = m_LevelObject.Get();
    return o ? o->GetComponent<Level>() : nullptr;
}

// The value is stored as given, even below zero. Reaching zero finishes the room, but a later
// positive value does not reopen it.
void Data::SetDamageLeftToTake(float value)
{
    damageLeftToTake = value;
    if (value <= 0.0f) SetFinishedAction(true);
}

void Data::SetFinishedAction(bool value)
{
    // Only the step from unfinished to finished raises the event, so setting true twice tells the
    // listeners once.
    const bool raise = value && !finishedAction;
    finishedAction = value;
    if (raise) {
        // Set before the event, so a listener that calls UpdateEnvironment already gets the storm
        // state. This method does not change the environment itself, and setting false leaves the
        // storm armed.
        isStormActivated = true;
        OnDefeatedInRoomEvent.Invoke(index);
    }
}

void Data::SetEnvironmentActive(bool active)
{
    isEnvironmentActive = active;
    UpdateEnvironment();
}

void Data::UpdateEnvironment()
{
    if (!environmentStateMachine) return;
    // Being inactive outranks the storm. An elec_pair room uses the default state while inactive,
    // electricity while active, and the storm once it is active and finished.
    const std::string& wanted =
        !isEnvironmentActive ? inactiveEnvironmentStateName : (isStormActivated ? stormEnvironmentStateName : normalEnvironmentStateName);
    // A typeless room has no state names, and a state that is already running is left alone so
    // that it is not entered again.
    if (wanted.empty() || environmentStateMachine->IsInState(wanted)) return;
    environmentStateMachine->ChangeState(wanted);
}

void Data::TurnOnStormBackground()
{
    // The lamp_start room never turns the sky stormy.
    if (roomType == RT::lamp_start) return;
    if (GenieBossLampManager* sky = GenieBossLampManager::Instance()) sky->TurnStormy(true);
}

void Data::CreatePerimeter(Level& level)
{
    const Box b = RoomBox(level);
    BuildRing(b, kPerimeterInsetX, kPerimeterInsetY, perimeterCorners, perimeterSides);
    const engine::Vec2 tl = perimeterCorners[PERIMETER_INDEX_TL].position;
    const engine::Vec2 br = perimeterCorners[PERIMETER_INDEX_BR].position;
    // The midpoint of two opposite corners is the centre, as the insets are the same on facing
    // sides.
    perimeterCentre = {(tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 d = perimeterSides[i].Directon();
        // A side running right, (1, 0), gives (0, -1): downwards, which for the top side is into
        // the room.
        perimeterNormalsFacingInterior[i] = {d.y, -d.x, 0.0f};   // turned by -90 degrees
    }
    if (roomType == RT::cage_locked) BuildRing(b, kCageRingInsetX, kCageRingInsetY, cageCloudCorners, cageCloudSides);
}

// Picks the corner diagonally opposite the hero's quarter of the room: a hero at the upper left
// gives the bottom right. A hero exactly on a centre line counts as right or below. Without a hero
// the centre stands in, which gives the top left.
engine::Vec3 Data::GetPerimeterPointFurthestFromPlayer() const
{
    Player* hero = StageController::CurrentHero();
    const engine::Vec3 p = hero ? hero->GetObject().Position() : perimeterCentre;
    const bool above = p.y > perimeterCentre.y;
    int corner = 0;
    if (p.x < perimeterCentre.x) {
        corner = above ? PERIMETER_INDEX_BR : PERIMETER_INDEX_TR;
    } else {
        corner = above ? PERIMETER_INDEX_BL : PERIMETER_INDEX_TL;
    }
    const engine::Vec2 c = perimeterCorners[corner].position;
    return {c.x, c.y, 0.0f};
}

// Scores each perimeter corner from 0 to 2, one point for every given distance it is at least away
// from its reference, and picks at random among the best. A distance should come with its
// position, since a missing position is taken as the world origin.
Data::ScoredCorner Data::GetCornerWithBestScore(Optional<engine::Vec3> genieRefPos, Optional<float> idealDistFromGenie,
                                                Optional<engine::Vec3> playerRefPos,
                                                Optional<float> idealDistFromPlayer) const
{
    const engine::Vec3 genieAt = genieRefPos.Enabled() ? genieRefPos.Value() : engine::Vec3{};
    const engine::Vec3 heroAt = playerRefPos.Enabled() ? playerRefPos.Value() : engine::Vec3{};
    std::vector<ScoredCorner> scored;
    for (const Corner& c : perimeterCorners) {
        const engine::Vec3 at{c.position.x, c.position.y, 0.0f};
        // Squared lengths are compared, which avoids the square root. A distance that is not given
        // adds no point, so with neither given all corners tie and the pick is purely random.
        int score = 0;
        if (idealDistFromGenie.Enabled() &&
            SqrPlanar(genieAt, at) >= idealDistFromGenie.Value() * idealDistFromGenie.Value()) {
            ++score;
        }
        if (idealDistFromPlayer.Enabled() &&
            SqrPlanar(heroAt, at) >= idealDistFromPlayer.Value() * idealDistFromPlayer.Value()) {
            ++score;
        }
        scored.push_back({c, score});
    }
    int best = 0;
    for (const ScoredCorner& s : scored) best = std::max(best, s.score);
    // With scores 2, 1, 2 and 0 the two corners scoring 2 remain. At least one corner always
    // reaches the best score, so the random pick never gets an empty list.
    std::vector<ScoredCorner> top;
    for (const ScoredCorner& s : scored) {
        if (s.score == best) top.push_back(s);
    }
    return Extensions::GetRandomElement(top);
}

const std::vector<Data::GenieWaypoint>& Data::GetWaypoints(int priority) const
{
    // The function returns a reference, so the empty answer has to outlive the call; one static
    // list serves every miss.
    static const std::vector<GenieWaypoint> kNone;
    const auto it = waypoints.find(priority);
    if (it != waypoints.end()) return it->second;
    engine::Log::Error(levelName + ": no genie waypoints of priority " + std::to_string(priority) + "; none used");
    return kNone;
}

// Finds a part slot in two passes. The force conditions exclude a slot outright and can leave
// none, which returns false. The ideal conditions only narrow the choice and never remove the last
// candidate. The result points at the group's own slot, and its occupied flag is only read here,
// so marking it is up to the caller.
bool Data::TryGetSlot(const SlotRequest& request, GenieBossPartSlot*& slot) const
{
    slot = nullptr;
    std::vector<GenieBossPartSlot*> candidates;
    const auto contains = [](const auto& list, const auto& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    for (GenieBossPartSlotGroup* group : GenieBossPartSlotGroup::InLevel(GetLevel())) {
        for (GenieBossPartSlot& s : group->GetSlots()) {
            if (!s.IsActive()) continue;
            if (request.forceIgnoreOccupied && s.occupied) continue;
            if (request.forceIgnoreDown && s.direction.y < 0.0f) continue;
            // The request names a bit position: 2 needs the bit of value 4 in the slot's filter.
            // Numbers outside 0 to 31 reject every slot, and testing them first keeps the shift
            // within the width of an int.
            if (request.forcePartFilter < 0 || request.forcePartFilter > 31 || !(s.partFilter & (1 << request.forcePartFilter))) continue;
            if (contains(request.forceGroupIDsToIgnore, s.groupID)) continue;
            candidates.push_back(&s);
        }
    }
    // Shuffled before the filters, which keep the order. That makes both the final front pick and
    // the one survivor of a filter that matches everything random.
    Extensions::ShuffleList(candidates);

    Player* hero = StageController::CurrentHero();
    // The order of these filters is their priority, since each sees only what the earlier ones
    // left. If this one leaves two slots and both are too near the hero, one of them is still
    // kept.
    FilterKeepingOne(candidates, [&](const GenieBossPartSlot& s) { return contains(request.idealSlotsToIgnore, &s); });
    FilterKeepingOne(candidates, [&](const GenieBossPartSlot& s) { return contains(request.idealGroupIDsToIgnore, s.groupID); });
    FilterKeepingOne(candidates, [&](const GenieBossPartSlot& s) {
        // Without a hero the test is false for every slot, so none is dropped for distance.
        return hero && SqrPlanar(s.position, hero->GetObject().Position()) < request.idealSqrDistanceFromPlayer;
    });
    FilterKeepingOne(candidates, [&](const GenieBossPartSlot& s) {
        for (float h : request.idealHeightsToIgnore) {
            if (std::fabs(s.position.y - h) <= kSlotHeightTolerance) return true;
        }
        return false;
    });
    FilterKeepingOne(candidates, [&](const GenieBossPartSlot& s) {
        for (engine::Vec2 d : request.idealDirectionsToIgnore) {
            const float dx = s.direction.x - d.x, dy = s.direction.y - d.y;
            if (dx * dx + dy * dy < kSameDirectionSqr) return true;
        }
        return false;
    });
    if (candidates.empty()) return false;
    slot = candidates.front();
    return true;
}

// Searches outwards from the position's cell for a free one, square ring by square ring. The
// answer is a point in the cell found, at the grid's own depth, so even a position that was
// already free is moved onto the cell's raster.
engine::Vec3 Data::GetClosestPositionNotInSolid(engine::Vec3 position, const TileGrid& grid)
{
    const engine::Vec3 origin = grid.GetObject().Position();
    // Cells are counted from the grid's own origin, so the world position is made relative first
    // and the origin is added back to the result.
    const Int2 c = TileGrid::GridPositionFromPosition({position.x - origin.x, position.y - origin.y});
    std::set<std::pair<int, int>> examined;
    for (int r = 0; r < kFreeCellRings; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                const Int2 cell{c.x + dx, c.y + dy};
                // Each pass covers the whole square, and this skips the cells that smaller squares
                // tested. At r = 1 nine cells are visited and eight are new.
                if (!examined.insert({cell.x, cell.y}).second) continue;
                // The first free cell in scan order wins, leftmost column first, so within a ring
                // it need not be the one closest in a straight line.
                if (IsFreeCell(grid, cell)) {
                    const engine::Vec2 tl = TileGrid::TopLeftAtGridPosition(cell);
                    return origin + engine::Vec3{tl.x + 4.0f, tl.y - 4.0f, 0.0f};
                }
            }
        }
    }
    // With no free cell within the rings the hero's position is used, or the given position if
    // there is no hero.
    Player* hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position() : position;
}

void Data::SpawnCageKey(engine::Vec3 position, bool ensureSafePosition)
{
    if (!rewardsCageKey || rewardedCageKey) return;
    // Set before the key is made, so a room gives its key at most once, and a failed spawn is not
    // tried again.
    rewardedCageKey = true;
    if (ensureSafePosition) {
        // Clamping first starts the search for a free cell inside the room's walls.
        position.x = std::clamp(position.x, safeKeyPositionMinX, safeKeyPositionMaxX);
        position.y = std::clamp(position.y, safeKeyPositionMinY, safeKeyPositionMaxY);
        Level* level = GetLevel();
        if (level && level->m_TileGrid) position = GetClosestPositionNotInSolid(position, *level->m_TileGrid);
    }
    engine::SceneObject* key = Inventory::SpawnKey(kCageKeyTemplate, position, true);
    // The key carries the number derived from the room's name, which ties it to this room.
    if (ItemFollow* follow = key ? key->GetComponent<ItemFollow>() : nullptr) follow->GenieRoomID = cageKeyGenieRoomID;
    if (key) {
        engine::Log::Info("genie cage key spawned: " + std::to_string(cageKeyGenieRoomID));
    } else {
        engine::Log::Error(levelName + ": the genie cage key " + std::to_string(cageKeyGenieRoomID) + " could not be made");
    }
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->CreateRandom(kKeyTwinkle, position);
}

void Data::OnCageOpen()
{
    // The type changes below, so a second call does nothing. The damage pool and the storm flag
    // are left as they stand.
    if (roomType != RT::cage_locked) return;
    finishedAction = false;   // directly: no event
    roomType = RT::cage_unlocked;
    isBattleLevel = true;
    genieStartStateName = FullStateName("CageUnlockedStart");
    appearInRoom = true;
}

void Data::SetPlatformsInCageRoomForPhaseTwo()
{
    // Does nothing until OnCageOpen has changed the type.
    if (roomType != RT::cage_unlocked) return;
    if (Level* level = GetLevel()) {
        // The corners come in; the floor over the way down and its sides go.
        for (GenieBossCloudPlatform* cloud : CloudsOf(*level)) {
            if (cloud->IsAtLevelCorner()) {
                cloud->Enable();
            } else if (cloud->IsAtLevelBottomExit() || cloud->IsAtLevelBottomExitSides()) {
                cloud->Disable(true);
            }
        }
    }
    for (const engine::Handle<engine::SceneObject>& handle : cageLockedLampBlocks) {
        engine::SceneObject* block = handle.Get();
        if (!block) continue;
        for (int i = 0; i < 3; ++i) {
            // Cosmetic: the system generator.
            const float sx = Utilities::srand(0, 2) == 0 ? -1.0f : 1.0f;
            // Each axis gets its own random sign and a distance from 1.6 to 6.4, so the puffs land
            // diagonally around the block and never on its centre.
            const float sy = Utilities::srand(0, 2) == 0 ? -1.0f : 1.0f;
            const engine::Vec3 at = block->Position() + engine::Vec3{sx * Utilities::srand(1.6f, 6.4f),
                                                                     sy * Utilities::srand(1.6f, 6.4f), 0.0f};
            ObjectPool::CreateIfPooled(kPlatformPuff, 0, at, nullptr, Utilities::srand(0, 2) == 0);
        }
        block->SetActive(false);
    }
}

// std::nearbyint follows the current rounding mode, by default to the nearest whole with halves
// going to the even one: 2.5 gives 2 and 3.5 gives 4.
int Data::RoundHalfToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

Data::BarSlots Data::BarSlotsFor(float total, float totalWithoutAddition)
{
    // One slot stands for two points of health: a total of 20 against 16 without the addition
    // gives 10 and 8 slots.
    return {RoundHalfToEven(total * 0.5f), RoundHalfToEven(totalWithoutAddition * 0.5f)};
}

int Data::BarValue(float health, int phase, float totalHealthPhase2)
{
    // The Enemy's health spans both phases, so phase 1 takes off the part that belongs to phase 2:
    // 46 left with a phase 2 total of 20 shows 26. The cast drops fractions.
    return static_cast<int>(phase == 1 ? health - totalHealthPhase2 : health);
}

void Data::ShowHealthBar()
{
    if (!genie || genie->isShowingGlobalHealthBar) return;
    // Set before the bar is filled, because UpdateBossHealthBar returns early while the flag is
    // off. It also stops a second room from setting the bar up again.
    genie->isShowingGlobalHealthBar = true;
    const bool first = genie->phase == 1;
    const float total = first ? genie->totalHealthPhase1 : genie->totalHealthPhase2;
    const float without = first ? genie->totalHealthPhase1WithoutZirovemare : genie->totalHealthPhase2WithoutZirovemare;
    if (UICanvas* ui = UICanvas::UI()) {
        const BarSlots slots = BarSlotsFor(total, without);
        ui->ShowBossHealthBar();
        ui->UpdateBossHealthTotalSlots(slots.total, 0, slots.totalWithoutAddition);
    }
    UpdateBossHealthBar();
}

void Data::UpdateBossHealthBar()
{
    // Does nothing while the bar is hidden, so callers need not check first.
    if (!genie || !genie->isShowingGlobalHealthBar || !genie->enemy) return;
    const int value = BarValue(genie->enemy->m_Health, genie->phase, genie->totalHealthPhase2);
    if (UICanvas* ui = UICanvas::UI()) ui->UpdateBossHealthBar(value);
}

void Data::HideHealthBar()
{
    if (!genie || !genie->isShowingGlobalHealthBar) return;
    // Cleared on the first call, so the closing flash plays once for each time the bar was shown.
    genie->isShowingGlobalHealthBar = false;
    if (UICanvas* ui = UICanvas::UI()) ui->FlashAndHideBossHealthBar();
}

void Data::CheckForHidePhase1HealthBar()
{
    if (!data) return;
    for (const std::shared_ptr<GenieBossLevelData>& r : *data) {
        // The lamp_start room has no damage to take and would hold the bar open, so it is not
        // waited for; phase 2 rooms are left out as well. One unfinished room among the rest keeps
        // the bar.
        if (!r || r->roomType == RT::lamp_start || r->IsPhase2Room()) continue;
        if (!r->finishedAction) return;
    }
    HideHealthBar();
}

void Data::CleanUp()
{
    // The level clears its side first, while the machine still exists. Afterwards the null genie,
    // list and machine turn the bar and environment methods into no-ops.
    if (Level* level = GetLevel()) level->CleanUpForGenieBoss();
    environmentStateMachine.reset();
    OnDefeatedInRoomEvent.Clear();
    genie = nullptr;
    data = nullptr;
    cageLockedLampBlocks.clear();
}

} // namespace Enemies::Genie_Boss
