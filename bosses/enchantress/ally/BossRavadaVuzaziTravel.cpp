// The ally's way down the tower: the platform cache and queries, the planner that writes the next
// few travel nodes, the node handlers, the hop mover with its landing-spot search, and the
// ballistic jump solver.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// The seconds UpdateWaitNode adds to its timer on each call, so the travel handlers count on being
// run once per 0.02 s step. The speeds kept per step below rest on the same pace.
constexpr float kTravelStepSeconds = 0.02f;
// Two platforms whose tops differ by no more than this count as one row. Y grows upward
// throughout, so "below" means a smaller y.
constexpr float kSameRowY = 16.0f;
// How far in from a platform's edge a run stops or a jump lands, so the ally's origin is over the
// platform and not on its very end.
constexpr float kStandIn = 16.0f;
constexpr float kJumpBelowTop = 80.0f;
constexpr float kOwlBelowTop = 64.0f;
constexpr float kMoveDownAboveBottom = 80.0f;
// The columns the ally runs to before it drops from a left or right side platform. They are fixed
// x positions, not offsets from the platform.
constexpr float kFallLeftX = 64.0f;
constexpr float kFallRightX = 464.0f;
constexpr float kOwlJumpOut = 136.0f;
constexpr float kOwlStartSpeed = 260.0f;
constexpr float kOwlBackStep = 32.0f;
// Bounds the search for an off-screen start: 30 steps of 32 add at most 960 units to the owl's
// distance.
constexpr int kOwlMaxBackSteps = 30;
constexpr float kAcrossWait = 2.0f;
constexpr float kShortWait = 0.5f;
constexpr float kWaitEndsEarly = 0.05f;
// Distance per call, not per second: 5.2 every 0.02 s is 260 units a second, the same pace as
// kOwlStartSpeed.
constexpr float kFlySpeed = 5.2f;
constexpr float kFlyArrive = 2.0f;
// Bound on the jump-across chain: a room has at most a handful of rows to cross.
constexpr int kMaxAcrossHops = 16;

// Hop mover.
constexpr float kHopStraightX = 80.0f;
// Keeps intermediate landing spots this far inside the span between start and target. It has to
// stay below half of kHopStraightX, or the range in FreeMoveTowardsPos could turn inside out.
constexpr float kHopInset = 32.0f;
constexpr float kHopSpotNearTargetY = 128.0f;
constexpr float kHopSpotBelowTop = 32.0f;
constexpr int kHopRowsAround = 6;
// Compared with a squared length: 9216 is 96 * 96, so a hop has to cover more than 96 units.
constexpr float kHopMinDistSq = 9216.0f;
constexpr float kHopMinDy = 15.0f;
constexpr float kHopIdealJitter = 64.0f;
const engine::Vec2 kHopSpotOffset{4.0f, -16.0f};

// Jump solver.
constexpr float kMinJumpDx = 1.0f;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Zero counts as positive here, so a direction of 0 gives +1 and callers are never handed a zero
// speed or facing factor.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// A goal above zero means the right side of the room, anything else the left, matching how
// PlanNextTravelNodes sets it.
bool IsGoalSide(const Level::TOD_PLATFORM& p, float goal)
{
    return goal > 0.0f ? Extensions::IsRightSidePlatform(p) : Extensions::IsLeftSidePlatform(p);
}

} // namespace

// ---- Jump solver ----

std::pair<engine::Vec3, float> BossRavadaVuzazi::GetJump(engine::Vec3 start, engine::Vec3 end, const engine::Rigidbody* body)
{
    // A purely vertical jump would make the flight time 0 / 0, so the end is moved to 1 unit away,
    // to the right when both x are equal. The error is taken back by the callers that place the
    // body on the exact end when the time is up.
    if (std::fabs(end.x - start.x) < kMinJumpDx) end.x = end.x < start.x ? start.x - kMinJumpDx : start.x + kMinJumpDx;
    // Without a body the live instance's is used, so a caller without one still gets a jump solved
    // for the pull the ally falls under. With neither, the gravity scale is 1.
    if (!body && s_Instance) body = s_Instance->m_Body.Get();
    const float g = engine::Physics::Get().Gravity().y * (body ? body->GravityScale() : 1.0f);
    // The root further down needs g below zero. The fallback returns the whole displacement as a
    // velocity with a time of one second, which reaches the end exactly when nothing pulls the
    // body down.
    if (g >= 0.0f) {
        engine::Log::Error("ally: no downward gravity to jump under; the jump goes straight at its end");
        return {engine::Vec3{end.x - start.x, end.y - start.y, 0.0f}, 1.0f};
    }
    const float dx = end.x - start.x;
    const float X = std::fabs(dx);
    const float dy = end.y - start.y;
    // The solver works on the absolute distance X and puts the sign back at the end, so left and
    // right jumps share one formula. Here a is the angle of the straight line to the end: 0 for
    // level, negative for a drop.
    const float a = std::atan2(dy, X);
    const float halfPi = std::numbers::pi_v<float> / 2.0f;
    // The launch angle has to be steeper than the line to the end. The margin is 20 degrees up to
    // a slope of 45 degrees and shrinks toward the vertical: a = 60 gives c = 0.67, a lift of 13.3
    // and theta = 73.3. A level or downward jump ends up at the 45 degree minimum.
    const float c = std::fabs(halfPi - a) / (std::numbers::pi_v<float> / 4.0f);
    const float lift = c < 0.01f ? 0.2f * kDeg : std::min(c, 1.0f) * 20.0f * kDeg;
    float theta = std::max(a + lift, 45.0f * kDeg);
    // Past the vertical the tangent turns negative and the root fails. Such an angle is put a
    // tenth of the remaining gap short of vertical instead: a = 89.9 plus 0.2 gives 90.1, which
    // becomes 89.99, still steeper than a.
    if (theta > halfPi) theta = halfPi + (a - halfPi) * 0.1f;
    const float cosT = std::cos(theta);
    // The speed at which a throw at theta passes through (X, dy). X * tan(theta) - dy is how far
    // the straight launch line runs above the end, and it is positive because theta is larger than
    // a. For a level jump at 45 degrees it reduces to sqrt(X * -g).
    const float v = std::sqrt(X * X * -g / (2.0f * cosT * cosT * (X * std::tan(theta) - dy)));
    const float s = dx >= 0.0f ? 1.0f : -1.0f;
    // Horizontal speed is constant in flight, so the time is distance over that speed. Callers
    // keep it as m_JumpTimer and treat its end as the landing.
    return {engine::Vec3{v * cosT * s, v * std::sin(theta), 0.0f}, X / (v * cosT)};
}

// ---- Platforms ----

const std::vector<Level::TOD_PLATFORM>& BossRavadaVuzazi::GetCurrentPlatforms()
{
    // The cache is keyed on the level pointer alone. While no key is kept, each call rebuilds the
    // list, which also means a returned reference changes its contents on a later call.
    Level* level = TrackedLevel();
    if (level && level == lastLevelForCurrentPlatforms) return currentPlatformsStore;
    currentPlatformsStore.clear();
    lastLevelForCurrentPlatforms = nullptr;
    if (!level) return currentPlatformsStore;
    // The tracked level's platforms come first, then those of the level under it, so the planner
    // can lead the ally across the border between two rooms.
    currentPlatformsStore = level->m_TOD_Platforms;
    const TileGrid* grid = level->FrontGrid();
    const Level* below = grid && grid->m_NextVerticalGrid ? grid->m_NextVerticalGrid->GetLevel() : nullptr;
    if (below) currentPlatformsStore.insert(currentPlatformsStore.end(), below->m_TOD_Platforms.begin(), below->m_TOD_Platforms.end());
    // Kept only once both levels gave platforms: the level below may not be built yet.
    if (below && !level->m_TOD_Platforms.empty() && !below->m_TOD_Platforms.empty()) lastLevelForCurrentPlatforms = level;
    return currentPlatformsStore;
}

// Picks the platform with the nearest end point: distance is measured to the left and right ends
// of the top edge, not to the nearest point along it. An empty list yields a default record, which
// is why the planner deals with that case first.
Level::TOD_PLATFORM BossRavadaVuzazi::GetPlatformAmOn(const std::vector<Level::TOD_PLATFORM>& platforms) const
{
    const engine::Vec2 me = CurPos().XY();
    Level::TOD_PLATFORM best;
    float bestD = 0.0f;
    bool found = false;
    for (const Level::TOD_PLATFORM& p : platforms) {
        const engine::Vec2 l{p.x, p.y};
        const engine::Vec2 r{p.x + p.width, p.y};
        const float d = std::min((l - me).SqrLength(), (r - me).SqrLength());
        if (!found || d < bestD) best = p, bestD = d, found = true;
    }
    return best;
}

// Finds the nearest platform in the same row whose left edge lies on the wanted side of this
// one's: 1 or more looks right, anything else left. With none it returns the default record, and
// the planner reads a width above zero as "found".
Level::TOD_PLATFORM BossRavadaVuzazi::GetPlatformDirectlyAcross(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                                const Level::TOD_PLATFORM& platform, int directionX)
{
    Level::TOD_PLATFORM best;
    float bestD = 0.0f;
    bool found = false;
    for (const Level::TOD_PLATFORM& p : platforms) {
        if (std::fabs(p.y - platform.y) > kSameRowY || Extensions::IsSameAs(p, platform)) continue;
        if (directionX >= 1 ? p.x <= platform.x : p.x >= platform.x) continue;
        const float d = (p.x - platform.x) * (p.x - platform.x) + (p.y - platform.y) * (p.y - platform.y);
        if (!found || d < bestD) best = p, bestD = d, found = true;
    }
    return best;
}

// A platform that is on neither side matches nothing, not even another such platform.
bool BossRavadaVuzazi::IsOnSameSide(const Level::TOD_PLATFORM& a, const Level::TOD_PLATFORM& b)
{
    return (Extensions::IsLeftSidePlatform(a) && Extensions::IsLeftSidePlatform(b)) ||
           (Extensions::IsRightSidePlatform(a) && Extensions::IsRightSidePlatform(b));
}

// Of the platforms on the same side with a lower top, the highest wins, so a fall goes down one
// row at a time. The result means something only when found is true.
Level::TOD_PLATFORM BossRavadaVuzazi::GetSidePlatformBelow(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                           const Level::TOD_PLATFORM& above, bool& found)
{
    Level::TOD_PLATFORM best;
    found = false;
    for (const Level::TOD_PLATFORM& p : platforms) {
        if (!IsOnSameSide(p, above) || p.y >= above.y) continue;
        if (!found || above.y - p.y < above.y - best.y) best = p, found = true;
    }
    return best;
}

// Looks for the highest platform on the opposite side that is more than one row tolerance below
// and still above the enchantress. A current platform that is not on the right side, a middle one
// included, looks to the right.
std::pair<bool, Level::TOD_PLATFORM> BossRavadaVuzazi::GetSidePlatformBelowOnOtherSide(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                                                       const Level::TOD_PLATFORM& current)
{
    const bool wantLeft = Extensions::IsRightSidePlatform(current);
    Level::TOD_PLATFORM best;
    bool found = false;
    for (const Level::TOD_PLATFORM& p : platforms) {
        if (wantLeft ? !Extensions::IsLeftSidePlatform(p) : !Extensions::IsRightSidePlatform(p)) continue;
        if (p.y >= current.y - kSameRowY || !IsAboveEnchantress(p.y)) continue;
        if (!found || p.y > best.y) best = p, found = true;
    }
    if (found) return {true, best};
    Level::TOD_PLATFORM none;
    none.x = -1000.0f;
    none.y = -1000.0f;
    none.width = -1.0f;
    return {false, none};
}

// True while the ally stands more than 80 units above the bottom of the screen. It stops jumps
// across and cuts waits short, so the ally keeps up with a descending camera. Without a camera
// there is no hurry.
bool BossRavadaVuzazi::ShouldMoveDown() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && CurPos().y > camera->GetScreenBottom() + kMoveDownAboveBottom;
}

std::string BossRavadaVuzazi::RoomName(const Level* level)
{
    if (!level) return "'(none)'";
    return "'" + level->DisplayName() + "'";
}

// The set is keyed by the room's quoted name, so rooms that share a display name share one
// warning.
void BossRavadaVuzazi::WarnOnceIfNoWaypoints(const Level* level)
{
    // Without waypoints the ally has no bop spot and the owl no food drop there; say so once a room.
    if (!level || !level->m_WayPoints.empty()) return;
    const std::string name = RoomName(level);
    if (!m_NoWaypointsLogged.insert(name).second) return;
    engine::Log::Warning("ally: the room " + name + " has no waypoints; no bop or food drop there");
}

// Drops the plan without touching velocity, collision or a hold on the row; those belong to the
// node handlers. The cleared flag makes UpdateFallNode plan afresh if it is entered without a
// current node.
void BossRavadaVuzazi::Reset()
{
    m_TravelNodes.clear();
    m_HasCurrentNode = false;
}

// ---- Planner ----

void BossRavadaVuzazi::PlanNextTravelNodes()
{
    // The state is set first because the plan can still replace it: the hop branch below switches
    // to free movement and returns with no nodes queued.
    SetCurState(State::Travel_With_Delvar);
    Reset();
    WarnOnceIfNoWaypoints(TrackedLevel());
    // A copy, so the loops and the lowest pointer below don't depend on the shared store, which a
    // later GetCurrentPlatforms call may clear and refill.
    const std::vector<Level::TOD_PLATFORM> platforms = GetCurrentPlatforms();
    const engine::Vec3 me = CurPos();
    if (platforms.empty()) {
        // A room without platforms: stand and look again shortly (logged once a room).
        TravelNode wait;
        wait.Type = TravelNode::PathType::Wait;
        wait.Start = wait.End = engine::Vec3{me.x, me.y, 0.0f};
        wait.WaitTime = kShortWait;
        // Skips the test for a reachable end point, as there is no platform here to test against.
        wait.AlwaysStart = true;
        m_TravelNodes.push_back(wait);
        // Held in place rather than dropping through a room with nothing to land on.
        HoldOnRow();
        m_HeldForNoPlatforms = true;
        if (TrackedLevel() != m_NoPlatformsLogged) engine::Log::Warning("ally: the room " + RoomName(TrackedLevel()) + " has no tower platforms; the ally waits");
        m_NoPlatformsLogged = TrackedLevel();
        return;
    }
    // Platforms have turned up since the hold was taken, so the body is settled before a new plan
    // starts from its position.
    if (m_HeldForNoPlatforms) {
        m_HeldForNoPlatforms = false;
        SettleOnRow();
    }
    Level::TOD_PLATFORM current = GetPlatformAmOn(platforms);
    engine::Vec3 last{me.x, me.y, 0.0f};
    // The ally crosses toward the side it is not on. A platform on neither side sends it left.
    const float goal = Extensions::IsLeftSidePlatform(current) ? 1.0f : -1.0f;
    const int goalDir = goal > 0.0f ? 1 : -1;
    Level::TOD_PLATFORM across = GetPlatformDirectlyAcross(platforms, current, goalDir);
    float waitTime = kShortWait;

    // The empty stretch between facing edges, not between centres: a platform from 0 to 64 and one
    // starting at 200 are 136 apart, within a limit of 160. For a missing platform the value means
    // nothing, so the width is tested first.
    const float gap = across.x <= current.x ? current.x - (across.x + across.width) : across.x - (current.x + current.width);
    const bool jumpAcross = across.width > 0.0f && gap <= m_MaxJumpDistance && me.y < ScreenTop() - kJumpBelowTop && !ShouldMoveDown() &&
                            m_HasDoneIntro;
    if (jumpAcross) {
        m_NumConsecutiveFalls = 0;
        // Every row is meant to have a platform across until the goal side; the chain ends where
        // one does not, and is bounded in any case.
        for (int hop = 0; hop < kMaxAcrossHops && across.width > 0.0f; ++hop) {
            // Each hop is a run to the near edge and a jump from there, with last carrying the end
            // of one node into the start of the next. For a platform from 0 to 96 and one starting
            // at 192, the run ends at 80 and the jump lands at 208.
            const float d = Sign(across.x - last.x);
            TravelNode run;
            run.Type = TravelNode::PathType::Run;
            run.Start = last;
            run.End = engine::Vec3{d > 0.0f ? current.x + current.width - kStandIn : current.x + kStandIn, current.y, 0.0f};
            run.StartPlatform = run.EndPlatform = current;
            m_TravelNodes.push_back(run);
            last = run.End;
            if (IsGoalSide(current, goal)) break;
            TravelNode jump;
            jump.Type = TravelNode::PathType::Jump;
            jump.Start = last;
            jump.End = engine::Vec3{d > 0.0f ? across.x + kStandIn : across.x + across.width - kStandIn, across.y, 0.0f};
            jump.StartPlatform = current;
            jump.EndPlatform = across;
            m_TravelNodes.push_back(jump);
            last = jump.End;
            current = across;
            if (IsGoalSide(current, goal)) break;
            across = GetPlatformDirectlyAcross(platforms, current, goalDir);
        }
        waitTime = kAcrossWait;
    } else if (PlanOwlFlight(platforms, current, last)) {
        waitTime = kShortWait;
    } else {
        // Until the intro is done both branches above are closed, so plans end up here. The second
        // one in a row marks the intro as done, which opens jumps across and owl flights to later
        // plans.
        const int n = ++m_NumConsecutiveFalls;
        if (!m_HasDoneIntro && n >= 2) m_HasDoneIntro = true;
        // After two falls in a row the third plan tries a free hop to another side platform,
        // provided the ally is far enough below the top of the screen.
        if (n >= 3 && me.y < ScreenTop() - kOwlBelowTop) {
            std::vector<Level::TOD_PLATFORM> sameHeight;
            const Level::TOD_PLATFORM* lowest = nullptr;
            for (const Level::TOD_PLATFORM& p : platforms) {
                // One pass collects two things: side platforms in the current row, which have to
                // exist for the hop to happen, and the lowest visible side platform further down
                // that is still above the enchantress. The lower one is preferred; a random one
                // from the row is the substitute.
                if (!Extensions::IsSidePlatform(p) || Extensions::IsSameAs(p, current)) continue;
                if (std::fabs(p.y - current.y) < kSameRowY) sameHeight.push_back(p);
                if (p.y < current.y - kSameRowY && IsAboveEnchantress(p.y) && p.y >= ScreenBottom() && (!lowest || p.y < lowest->y)) lowest = &p;
            }
            if (!sameHeight.empty()) {
                const Level::TOD_PLATFORM target =
                    lowest ? *lowest : sameHeight[static_cast<size_t>(Utilities::RandomRangeInclusive(0, static_cast<int>(sameHeight.size()) - 1))];
                // State, target and counters have to be in place before FreeMoveTowardsPos: it
                // compares the jump count with the limit, and StartHop picks its animation from
                // the state. A limit of 2 allows one landing on the way and then the target.
                SetCurState(State::Free_Moving_To_Opposite_Side);
                m_FreeMovePos = Extensions::GetVeravaStandPos(target);
                m_JumpCount = 0;
                m_MaxJumps = 2;
                FreeMoveTowardsPos();
                m_NumConsecutiveFalls = 0;
                return;
            }
        }
        bool found = false;
        const Level::TOD_PLATFORM below = GetSidePlatformBelow(platforms, current, found);
        if (found) {
            const float fallX = Extensions::IsLeftSidePlatform(current) ? kFallLeftX : Extensions::IsRightSidePlatform(current) ? kFallRightX : me.x;
            // No run is queued when the ally already stands in its drop column, so the fall can
            // start at once.
            if (fallX != me.x) {
                TravelNode run;
                run.Type = TravelNode::PathType::Run;
                run.Start = last;
                run.End = engine::Vec3{fallX, current.y, 0.0f};
                run.StartPlatform = run.EndPlatform = current;
                // The run waits until every queued node can reach its end, so the ally does not
                // walk to the drop column and then stand there because the platform below is out
                // of reach.
                run.CheckAllNodesToStart = true;
                m_TravelNodes.push_back(run);
                last = run.End;
            }
            TravelNode fall;
            fall.Type = TravelNode::PathType::Fall;
            fall.Start = last;
            fall.End = engine::Vec3{last.x, below.y, 0.0f};
            fall.StartPlatform = current;
            fall.EndPlatform = below;
            m_TravelNodes.push_back(fall);
            last = fall.End;
            current = below;
        }
        // With no side platform below (the room's bottom), the ally waits and plans again rather
        // than falling toward the zero record.
    }
    // Each plan that gets here closes with a wait, which gives the pause between moves. Once it
    // has run out the queue is empty and UpdateTravelWithDelvar plans again.
    TravelNode wait;
    wait.Type = TravelNode::PathType::Wait;
    wait.Start = wait.End = last;
    wait.StartPlatform = wait.EndPlatform = current;
    wait.WaitTime = waitTime;
    m_TravelNodes.push_back(wait);
    std::string plan;
    for (const TravelNode& node : m_TravelNodes) plan += " " + std::string(TravelNode::PathTypeName(node.Type));
    engine::Log::Debug("ally: plans" + plan + " from (" + std::to_string(static_cast<int>(me.x)) + ", " + std::to_string(static_cast<int>(me.y)) +
                       ") to (" + std::to_string(static_cast<int>(last.x)) + ", " + std::to_string(static_cast<int>(last.y)) + ")");
}

// Plans a run to the inner edge, a jump into the open and a flight to the other side. Every
// refusal comes before the first change to the queue or the arguments, so a false leaves the
// caller's plan as it was. The missing-owl warning comes last of the tests, so it is logged when a
// flight would otherwise have happened.
bool BossRavadaVuzazi::PlanOwlFlight(const std::vector<Level::TOD_PLATFORM>& platforms, Level::TOD_PLATFORM& current, engine::Vec3& last)
{
    const auto [found, below] = GetSidePlatformBelowOnOtherSide(platforms, current);
    const OwlHooks& owl = Owl();
    // Hooks may be unset: a missing existence hook counts as "no such owl or food", so it does not
    // block the flight.
    if (!found || (owl.carryingExists && owl.carryingExists()) || (owl.foodDropExists && owl.foodDropExists())) return false;
    const EnchantressMoveSettings& settings = Enchantress::Settings();
    if (!Utilities::GetRandomPercent(settings.m_VeravaFlyDownAcrossChance)) return false;
    if (!m_HasDoneIntro || CurPos().y >= ScreenTop() - kOwlBelowTop) return false;
    if (!owl.spawnCarryingOwl || (owl.canSpawnCarryingOwl && !owl.canSpawnCarryingOwl())) {
        if (!m_LoggedNoOwl) engine::Log::Warning("ally: no boss owl template \"" + m_OwlTemplate + "\"; the ally falls instead of flying");
        m_LoggedNoOwl = true;
        return false;
    }
    m_NumConsecutiveFalls = 0;
    const bool left = Extensions::IsLeftSidePlatform(current);
    TravelNode run;
    run.Type = TravelNode::PathType::Run;
    run.Start = last;
    run.End = engine::Vec3{left ? current.x + current.width - kStandIn : current.x + kStandIn, current.y, 0.0f};
    run.StartPlatform = run.EndPlatform = current;
    // The owl is spawned during planning but sets off when this run starts. The meeting time below
    // is counted from that moment, so a delay before the run does not upset it.
    run.StartOwl = true;
    run.CheckAllNodesToStart = true;
    m_TravelNodes.push_back(run);
    last = run.End;
    TravelNode jump;
    jump.Type = TravelNode::PathType::Jump;
    jump.Start = last;
    // The jump ends in mid-air, level with the platform and 136 units out, where the owl picks the
    // ally up. That is why it makes no dust and why it and the flight skip the start test: once
    // off the edge the ally cannot stop.
    jump.End = engine::Vec3{last.x + (left ? kOwlJumpOut : -kOwlJumpOut), last.y, 0.0f};
    jump.StartPlatform = current;
    jump.PlayDustParticlesAtEnd = false;
    jump.AlwaysStart = true;
    m_TravelNodes.push_back(jump);
    last = jump.End;
    const auto [v, jumpTime] = GetJump(jump.Start, jump.End, m_Body.Get());
    TravelNode fly;
    fly.Type = TravelNode::PathType::Fly;
    fly.Start = last;
    fly.End = engine::Vec3{Extensions::IsRightSidePlatform(below) ? below.x + kStandIn : below.x + below.width - kStandIn, below.y, 0.0f};
    fly.StartPlatform = current;
    fly.EndPlatform = below;
    fly.AlwaysStart = true;
    m_TravelNodes.push_back(fly);
    // The owl starts far enough back along its line to be off screen, and flies so as to meet the
    // ally at the end of its jump.
    engine::Vec3 pivot = m_OwlPivot ? m_OwlPivot->LocalPosition() : engine::Vec3{};
    // The pivot is a local offset, so its x is mirrored for a jump to the left.
    if (v.x < 0.0f) pivot.x = -pivot.x;
    const engine::Vec3 meet = jump.End + pivot;
    // Guards the division below against a run speed of zero.
    const float runSpeed = std::fabs(m_RunSpeed) > 0.0f ? std::fabs(m_RunSpeed) : 1.0f;
    // Time until the pick-up: the run at constant speed plus the jump's distance over its
    // horizontal speed. A 70 unit run at 140 takes 0.5 s.
    const float T = std::fabs(run.End.x - run.Start.x) / runSpeed + kOwlJumpOut / std::max(std::fabs(v.x), 0.001f);
    const engine::Vec3 f = (fly.End - fly.Start).Normalized();
    float D = kOwlStartSpeed * T;
    // Moves the start back along the flight line until it is off screen. Speed is then distance
    // over T, so the arrival time stays the same: with T = 1 s, 260 units need a speed of 260, and
    // four steps back make it 388 units at 388.
    for (int i = 0; i < kOwlMaxBackSteps && owl.isOnScreen && owl.isOnScreen(meet - f * D); ++i) D += kOwlBackStep;
    owl.spawnCarryingOwl(meet - f * D, meet, T > 0.0f ? D / T : kOwlStartSpeed);
    current = below;
    return true;
}

// ---- Travel state ----

void BossRavadaVuzazi::UpdateTravelWithDelvar()
{
    // Planning takes up this call; the first node is handled on the next one.
    if (m_TravelNodes.empty()) {
        UpdateAnimation(ANIM_IDLE);
        FaceCameraCentre();
        PlanNextTravelNodes();
        return;
    }
    m_HasCurrentNode = true;
    const TravelNode& node = m_TravelNodes.front();
    // The gate applies before a node starts. A started node runs to its end even if its end point
    // stops being reachable, so the ally is not frozen halfway through a jump.
    if (!node.AlwaysStart && !node.Started) {
        const bool able = node.CheckAllNodesToStart
                              ? std::all_of(m_TravelNodes.begin(), m_TravelNodes.end(), [](const TravelNode& n) { return n.AbleToGoToEndPoint(); })
                              : node.AbleToGoToEndPoint();
        if (!able) {
            UpdateAnimation(ANIM_IDLE);
            FaceCameraCentre();
            return;
        }
    }
    switch (node.Type) {
    case TravelNode::PathType::Run: UpdateRunNode(); break;
    case TravelNode::PathType::Jump: UpdateJumpNode(); break;
    case TravelNode::PathType::Fall: UpdateFallNode(); break;
    case TravelNode::PathType::Fly: UpdateFlyNode(); break;
    case TravelNode::PathType::Wait: UpdateWaitNode(); break;
    case TravelNode::PathType::Fly_RubberBand: break;
    }
}

void BossRavadaVuzazi::UpdateFreeMoveToOppositeSide()
{
    // True comes with the final landing, not with a stop on the way. The new plan also puts the
    // state back to travelling.
    if (UpdateMoveToTargetPos(true)) PlanNextTravelNodes();
}

// Erasing the front node invalidates the reference the handlers hold to it, so they read all they
// need from the node before calling this.
void BossRavadaVuzazi::FinishNode()
{
    if (!m_TravelNodes.empty()) m_TravelNodes.erase(m_TravelNodes.begin());
}

void BossRavadaVuzazi::UpdateRunNode()
{
    TravelNode& node = m_TravelNodes.front();
    UpdateAnimation(ANIM_RUN);
    if (!node.Started) {
        node.Started = true;
        if (node.StartOwl && Owl().startCarryingFlight) Owl().startCarryingFlight();
        // Already on the spot: there would be no direction to run in, and the passing test needs
        // one.
        if (CurPos().x == node.End.x) {
            FinishNode();
            return;
        }
        m_CurRunDir = (node.End - CurPos()).Normalized();
        // A side run lies on its wall's top cells: the run goes along the row, not into the wall.
        HoldOnRow();
    }
    // Only the sign of the direction is used, so a height difference to the end doesn't slow the
    // run.
    const float vx = m_RunSpeed * Sign(m_CurRunDir.x);
    SetVelocity(engine::Vec2{vx, Velocity().y});
    SetFacing(Sign(vx));
    const float x = CurPos().x;
    // A step can carry the body past the end, so the test is for crossing it and not for equality.
    // At speed 140 a 0.02 s step is 2.8 units: from 79 toward 80 the body reaches 81.8 and is then
    // set back to 80.
    const bool passed = (m_CurRunDir.x > 0.0f && node.End.x < x) || (m_CurRunDir.x < 0.0f && x < node.End.x);
    if (!passed) return;
    m_CurRunDir = {};
    SetCurPos(engine::Vec3{node.End.x, node.End.y, CurPos().z});
    SetVelocity({});
    SettleOnRow();
    FinishNode();
}

// Launches on the first call and afterwards waits for the solved flight time. With collision off
// nothing can report a landing, so the timer decides it, and placing the body on the end removes
// the drift of the stepped flight.
void BossRavadaVuzazi::UpdateJumpNode()
{
    TravelNode& node = m_TravelNodes.front();
    UpdateAnimation(ANIM_JUMP);
    if (!node.Started) {
        node.Started = true;
        ReleaseHold();
        ToggleCollision(false);
        // Solved from where the body is now, not from node.Start, so a small offset left from
        // planning doesn't shift the landing.
        const auto [v, t] = GetJump(CurPos(), node.End, m_Body.Get());
        SetVelocity(v.XY());
        m_JumpTimer = t;
        SetFacing(Sign(v.x));
        return;
    }
    if (m_JumpTimer > 0.0f) return;
    SetCurPos(engine::Vec3{node.End.x, node.End.y, CurPos().z});
    if (node.PlayDustParticlesAtEnd) SpawnDustPuffsAtFeet();
    SetVelocity({});
    SettleOnRow();
    FinishNode();
}

// Switches off the platform underfoot, lets gravity do the drop, and restores the platform once
// the body has come down to the next row. No velocity is set at the start.
void BossRavadaVuzazi::UpdateFallNode()
{
    UpdateAnimation(ANIM_JUMP);
    FaceCameraCentre();
    if (!m_HasCurrentNode) {
        Reset();
        PlanNextTravelNodes();
        return;
    }
    TravelNode& node = m_TravelNodes.front();
    const auto setColliders = [&node](bool on) {
        // The platform list mixes two levels, so the owner is found by walking up from one of the
        // platform's own objects instead of asking for the tracked level. A platform without
        // objects is left alone.
        const engine::SceneObject* first = node.StartPlatform.objects.empty() ? nullptr : node.StartPlatform.objects.front().Get();
        const engine::SceneObject* parent = first ? first->Parent() : nullptr;
        Level* level = parent ? parent->GetComponentInParent<Level>() : nullptr;
        if (level) level->SetTODPlatformCollidersEnabled(static_cast<int>(node.StartPlatform.x), static_cast<int>(node.StartPlatform.y), on);
    };
    if (!node.Started) {
        setColliders(false);
        // The tower's rows lie over its side walls, so the drop passes through the wall under the
        // platform as well as the platform itself: the body meets nothing until it is placed below.
        ReleaseHold();
        ToggleCollision(false);
        node.Started = true;
        return;
    }
    // The last unit counts as arrived. With collision off the body may also be below the row by
    // now; placing it on the end covers both cases.
    if (CurPos().y >= node.End.y + 1.0f) return;
    // Has to match the switch-off at the start, or the platform above would stay without
    // colliders.
    setColliders(true);
    SetCurPos(engine::Vec3{node.End.x, node.End.y, CurPos().z});
    if (node.PlayDustParticlesAtEnd) SpawnDustPuffsAtFeet();
    SetVelocity({});
    // The row below lies on its wall too: held there unless the body is clear of the ground.
    SettleOnRow();
    FinishNode();
}

// The first call stops the body, makes it kinematic so that gravity cannot pull it down, and hands
// the pivot to the owl. Movement begins once the owl reports that it is holding.
void BossRavadaVuzazi::UpdateFlyNode()
{
    TravelNode& node = m_TravelNodes.front();
    UpdateAnimation(ANIM_FLY);
    const OwlHooks& owl = Owl();
    engine::Rigidbody* body = m_Body.Get();
    if (!node.Started) {
        node.Started = true;
        SetVelocity({});
        if (body) body->SetKinematic(true);
        if (owl.hold) owl.hold(m_OwlPivot.Get());
        ToggleCollision(false);
        return;
    }
    if (!owl.isHolding || !owl.isHolding()) return;
    SetVelocity({});
    if (body) body->SetKinematic(true);
    SetFacing(Sign(node.End.x - node.Start.x));
    const engine::Vec3 me = CurPos();
    const engine::Vec3 to{node.End.x - me.x, node.End.y - me.y, 0.0f};
    const float d = to.Length();
    if (d > kFlyArrive) {
        // Straight steps of at most 5.2, and what is left over within 2 units is closed in the
        // same call: at distance 7 the step leaves 1.8 and the ally lands now, at 10 it leaves 4.8
        // and goes on. The outer test also keeps d from being zero in the division.
        const float stepLen = std::min(d, kFlySpeed);
        SetCurPos(engine::Vec3{me.x + to.x / d * stepLen, me.y + to.y / d * stepLen, me.z});
        if (d - stepLen > kFlyArrive) return;
    }
    SetCurPos(engine::Vec3{node.End.x, node.End.y, me.z});
    SettleOnRow();
    FinishNode();
    m_HasCurrentNode = false;
    // Released after the ally has been placed and settled on the platform, so it is not let go in
    // mid-air.
    if (owl.release) owl.release();
}

void BossRavadaVuzazi::UpdateWaitNode()
{
    TravelNode& node = m_TravelNodes.front();
    UpdateAnimation(ANIM_IDLE);
    FaceCameraCentre();
    m_WaitTimer += kTravelStepSeconds;
    // A 0.5 s wait takes about 25 calls. If the camera has moved on, the wait ends after three
    // calls, the first time the sum is above 0.05.
    if (m_WaitTimer >= node.WaitTime || (m_WaitTimer > kWaitEndsEarly && ShouldMoveDown())) {
        m_WaitTimer = 0.0f;
        FinishNode();
    }
}

// ---- Hop mover ----

void BossRavadaVuzazi::FreeMoveTowardsPos()
{
    const engine::Vec3 me = CurPos();
    const engine::Vec3 target = m_FreeMovePos;
    // A limit of 0 means no limit. With a limit of 2, the first call sees a count of 0 and may
    // look for a stop; the second sees 1 and goes straight to the target.
    const bool lastHop = m_MaxJumps > 0 && m_MaxJumps == m_JumpCount + 1;
    Level* level = TrackedLevel();
    if (lastHop || std::fabs(target.x - me.x) < kHopStraightX || !level) {
        StartHop(target);
        return;
    }
    // The target is at least 80 away in x here, so after both insets the range is still 16 or
    // wider and the clamp below gets its bounds in order. From 100 to 400 it is 132 to 368.
    const float minX = std::min(me.x, target.x) + kHopInset;
    const float maxX = std::max(me.x, target.x) - kHopInset;
    const float bottom = ScreenBottom();
    const float top = ScreenTop() - kHopSpotBelowTop;
    std::vector<engine::Vec3> spots;
    for (const Level::TOD_PLATFORM& p : GetCurrentPlatforms()) {
        if (std::fabs(p.y - target.y) > kHopSpotNearTargetY || p.y < bottom || p.y > top) continue;
        const float r = p.x + p.width;
        // A platform qualifies when one of its ends lies within the range. The random point on it
        // is then clamped, as the platform may stick out of the range.
        if (!((p.x >= minX && p.x <= maxX) || (r >= minX && r <= maxX))) continue;
        const float x = std::clamp(engine::Random::Range(p.x, r), minX, maxX);
        spots.push_back(engine::Vec3{x, p.y, 0.0f});
    }
    if (const TileGrid* grid = level->FrontGrid()) {
        const engine::Vec2 origin = level->GetObject().Position2D();
        // Grid cells are counted from the level's own origin, so it is subtracted here and added
        // back when a cell becomes a spot.
        const Int2 a = TileGrid::GridPositionFromPosition(me.XY() - origin);
        const Int2 b = TileGrid::GridPositionFromPosition(target.XY() - origin);
        const auto dirt = [grid](int x, int y) { return grid->GetDiggableTile(x, y, false) != nullptr; };
        const auto solid = [grid](int x, int y) { return grid->GetGenericTile(x, y) != nullptr; };
        const auto todCell = [grid](int x, int y) { return grid->GetProperty(x, y, TileGrid::TOD_PLATFORM); };
        for (int c = std::min(a.x, b.x); c <= std::max(a.x, b.x); ++c) {
            // Terrain is sampled at every second column and row. The remainder of a negative odd
            // number is -1, so comparing with zero works for negative indices too.
            if (c % 2 != 0) continue;
            for (int r = std::min(a.y, b.y) - kHopRowsAround; r <= std::max(a.y, b.y) + kHopRowsAround; ++r) {
                if (r % 2 != 0) continue;
                // A standing spot needs free space at the cell, no dirt one row on either, and no
                // platform mark there or two rows before it, as platforms were gathered above. Two
                // rows on there has to be dirt or a generic tile to stand on.
                if (dirt(c, r) || dirt(c, r + 1) || grid->GetAutoTile(c, r) || solid(c, r) || todCell(c, r) || todCell(c, r - 2)) continue;
                if (!dirt(c, r + 2) && !solid(c, r + 2)) continue;
                const engine::Vec2 spot = TileGrid::TopLeftAtGridPosition(Int2{c, r}) + origin + kHopSpotOffset;
                if (spot.y < bottom || spot.y > top) continue;
                spots.push_back(engine::Vec3{spot.x, spot.y, 0.0f});
            }
        }
    }
    // Drops spots that would make a poor hop: 96 units away or less, or at nearly the same height.
    // A spot 60 across and 70 up has a squared distance of 8500 and goes; one 100 across and 20 up
    // has 10400 and stays.
    std::erase_if(spots, [&me](const engine::Vec3& s) {
        const float dx = s.x - me.x, dy = s.y - me.y;
        return dx * dx + dy * dy <= kHopMinDistSq || std::fabs(dy) <= kHopMinDy;
    });
    if (spots.empty()) {
        StartHop(target);
        return;
    }
    // The spot nearest to the middle of the way wins, but the middle is shifted by up to 64 units
    // at random, so repeated hops between the same places vary.
    const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * kHopIdealJitter;
    const engine::Vec2 ideal{(me.x + target.x) * 0.5f + jitter.x, (me.y + target.y) * 0.5f + jitter.y};
    const engine::Vec3* best = nullptr;
    float bestD = 0.0f;
    for (const engine::Vec3& s : spots) {
        const float d = (s.XY() - ideal).SqrLength();
        if (!best || d < bestD) best = &s, bestD = d;
    }
    StartHop(*best);
}

// Counts the hop, frees the body and launches it through the terrain. The chosen target is stored
// so that UpdateMoveToTargetPos can place the body there and tell a stop from the end.
void BossRavadaVuzazi::StartHop(engine::Vec3 target)
{
    ++m_JumpCount;
    ReleaseHold();
    ToggleCollision(false);
    const auto [v, t] = GetJump(CurPos(), target, m_Body.Get());
    SetVelocity(v.XY());
    m_JumpTimer = t;
    m_FreeMoveJumpTarget = target;
    UpdateAnimation(m_CurState == State::Move_To_Bop_Pos ? ANIM_BOP_RISE : ANIM_JUMP);
    SetFacing(Sign(v.x));
}

// Returns false while in flight or after a stop on the way, and true once the final target is
// reached. With snapAtEnd the body is placed there at rest; without it, it keeps its position and
// velocity and gets its collision back.
bool BossRavadaVuzazi::UpdateMoveToTargetPos(bool snapAtEnd)
{
    UpdateAnimation(m_CurState == State::Move_To_Bop_Pos ? ANIM_BOP_RISE : ANIM_JUMP);
    if (m_JumpTimer > 0.0f) return false;
    const engine::Vec3 hop = m_FreeMoveJumpTarget;
    // Exact comparison works because the last hop is started with an unchanged copy of
    // m_FreeMovePos. If that position is changed during a hop, the comparison fails and the ally
    // hops on toward the new one.
    if (hop.x == m_FreeMovePos.x && hop.y == m_FreeMovePos.y) {
        if (snapAtEnd) {
            SetCurPos(engine::Vec3{m_FreeMovePos.x, m_FreeMovePos.y, CurPos().z});
            SetVelocity({});
            SettleOnRow();
        } else {
            ToggleCollision(true);
        }
        if (m_CurState != State::Move_To_Bop_Pos) SpawnDustPuffsAtFeet();
        return true;
    }
    // A stop on the way: the body is set exactly on the spot, so the next jump is solved from
    // there and not from a drifted position, and that hop starts in the same call.
    SetCurPos(engine::Vec3{hop.x, hop.y, CurPos().z});
    SpawnDustPuffsAtFeet();
    SetVelocity({});
    FreeMoveTowardsPos();
    return false;
}

void BossRavadaVuzazi::SpawnDustPuffsAtFeet()
{
    const engine::Vec3 me = CurPos();
    // Utilities::srand draws a random value from a range, unlike the C function of that name,
    // which seeds a generator. The puffs are scattered up to 12 units sideways and 3 up or down
    // around the origin, which is at the feet.
    const int count = Utilities::srand(3, 5);
    for (int i = 0; i < count; ++i) {
        const engine::Vec3 at{me.x + Utilities::srand(-12.0f, 12.0f), me.y + Utilities::srand(-3.0f, 3.0f), me.z};
        ObjectPool::CreateIfPooled(SLIDE_BACK_PARTICLE, 0, at, nullptr, Utilities::srand(0, 2) == 0);
    }
}
