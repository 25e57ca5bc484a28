/*
 * Scans level grids for a spot to surface, as a coroutine that gives control back after each small
 * test. The constructor only creates the routine; OnFixedUpdate resumes it until Run stores a
 * result in SpotFound, and the destructor frees it. Run collects candidates with the static cell
 * tests, ranks them through Spot::CompareTo and draws one of the best at random. Grid coordinates
 * count 8-unit cells with y growing downwards, and a block is two cells wide and high, which is
 * why the loops go in twos.
 */
#include "bosses/molethief/SpotFinder.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace Enemies::Mole_Thief {

// The extents come in as lengths and are stored as world x limits: a spot at x 100 with 16 to the
// left and 48 to the right keeps 84 and 148.
Spot::Spot(engine::Vec3 p, float extentLeft, float extentRight, float burrow, Level* l, bool atLeastIdeal, float amount,
           bool ideal)
    : position(p), burrowDistance(burrow), minX(p.x - extentLeft), maxX(p.x + extentRight), level(l),
      isAtLeastIdealDistanceAway(atLeastIdeal), amountFromIdealSqrDistance(amount), isIdealLevel(ideal)
{
}

// Zero means a tie, not the same spot. Distance is ignored between two far enough spots whose
// levels both lack a top entrance, and this breaks transitivity. With closer set, take far enough
// spots with amounts 10 and 50 in such levels and 30 in a level with a top entrance: 10 beats 30
// and 30 beats 50, yet 10 ties with 50.
int Spot::CompareTo(const Spot& other, bool closer) const
{
    if (isIdealLevel != other.isIdealLevel) return isIdealLevel ? -1 : 1;
    if (isAtLeastIdealDistanceAway != other.isAtLeastIdealDistanceAway) return isAtLeastIdealDistanceAway ? -1 : 1;
    const bool noTop = (!level || !level->HasTopEntrance()) && (!other.level || !other.level->HasTopEntrance());
    if (!closer || (noTop && isAtLeastIdealDistanceAway && other.isAtLeastIdealDistanceAway)) return 0;
    if (amountFromIdealSqrDistance == other.amountFromIdealSqrDistance) return 0;
    return amountFromIdealSqrDistance < other.amountFromIdealSqrDistance ? -1 : 1;
}

// The facts are functions, not values, because the search lasts many fixed steps and the hero
// moves meanwhile. isChainEnd stays empty, which Run takes as "no level is one".
SpotFinder::Facts SpotFinder::StageFacts()
{
    Facts facts;
    facts.currentProgression = [] {
        StageController* stage = StageController::Instance();
        return stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->m_ProgressionValue : 0;
    };
    facts.heroY = []() -> std::optional<float> {
        Player* hero = StageController::CurrentHero();
        if (!hero) return std::nullopt;
        return hero->GetObject().Position().y;
    };
    return facts;
}

// Run does not execute any of its body here: it starts suspended, so every member is ready before
// the first resume. Its frame keeps this object's address, so the finder must not be copied or
// moved.
SpotFinder::SpotFinder(std::vector<Level*> searched, SpotRequest request, Facts facts)
    : spotRequest(request), levels(std::move(searched)), m_Facts(std::move(facts)), m_Routine(Run())
{
}

SpotFinder::~SpotFinder()
{
    // The routine also suspends at its end, so its frame never frees itself, and Search does not
    // free it either.
    if (m_Routine.handle) m_Routine.handle.destroy();
}

void SpotFinder::OnFixedUpdate()
{
    for (int i = 0; i < kStepsPerFixedStep && !HasFoundSpot(); ++i) {
        // Resuming a finished coroutine is undefined behaviour, hence the test before each resume.
        if (!m_Routine.handle || m_Routine.handle.done()) return;
        m_Routine.handle.resume();
        ++m_Steps;
    }
}

bool SpotFinder::LevelCanBeProcessed(const Level& level, int currentProgression)
{
    // The grid pointer is tested first because the next test reads through it. Levels behind the
    // hero's progression are refused.
    return level.m_TileGrid && level.m_TileGrid->m_FirstActivationIsComplete && level.m_ProgressionValue >= currentProgression;
}

bool SpotFinder::IsSolid16(const TileGrid& grid, int x, int y)
{
    // A breakable wall does not count as ground, but a generic tile in the same place still does.
    const AutoTile* wall = grid.GetAutoTile(x, y);
    return (wall && !wall->m_Breakable) || grid.GetGenericTile(x, y);
}

bool SpotFinder::IsDirt8(const TileGrid& grid, int x, int y)
{
    const DiggableTile* dirt = grid.GetDiggableTile(x, y, false);
    return dirt && !dirt->m_IsTriangle;
}

bool SpotFinder::IsProperty8(const TileGrid& grid, int x, int y, uint32_t flags)
{
    return grid.GetPropertiesWithinLevel(x, y, flags);
}

bool SpotFinder::IsObstacle16(const TileGrid& grid, int x, int y)
{
    if (grid.IsSolidTile(x, y)) return true;
    // The first test asks for the block as a whole; this one visits its four 8-unit cells, since
    // dirt and properties can fill just one of them.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            if (IsProperty8(grid, x + dx, y + dy, SolidProperties) || IsDirt8(grid, x + dx, y + dy)) return true;
        }
    }
    return false;
}

bool SpotFinder::IsWalkable16(const TileGrid& grid, int x, int y, int xMin, int xMax)
{
    if (x < xMin || x > xMax) return false;
    // The room above is the block at y - 2, which for rows 0 and 1 lies outside this grid. Without
    // a grid above there is nothing to look into, so the cell is refused.
    if (y <= 1 && !grid.m_PreviousVerticalGrid) return false;
    return IsSolid16(grid, x, y) && !IsObstacle16(grid, x, y - 2);
}

// Each co_yield ends one counted step. References to a level and its grid are held across these
// pauses, so the searched levels must stay alive while the search runs.
SpotFinder::Search SpotFinder::Run()
{
    co_yield 0;
    while (!HasFoundSpot()) {
        std::vector<Spot> candidates;
        bool idealProcessed = false;
        const int progression = m_Facts.currentProgression ? m_Facts.currentProgression() : 0;
        const bool withDistance = spotRequest.previousSpotPosition && spotRequest.minSqrDistanceFromPrevious;
        for (size_t l = 0; l < levels.size(); ++l) {
            Level* level = levels[l];
            const bool usable = level && LevelCanBeProcessed(*level, progression) &&
                                !(spotRequest.idealLevel && level->m_ProgressionValue < spotRequest.idealLevel->m_ProgressionValue);
            if (usable) {
                const TileGrid& grid = *level->m_TileGrid;
                // Ten columns are left out at either side: a grid 60 wide is searched from x 10 to
                // 49, and the last even column is 48.
                const int xMin = 10, xMax = grid.Width() - 11, yMin = 0, yMax = grid.Height() - 1;
                const engine::Vec3 origin = level->GetObject().Position();
                const bool chainEnd = m_Facts.isChainEnd && m_Facts.isChainEnd(*level);
                for (int x = xMin; x <= xMax; x += 2) {
                    for (int y = yMin; y <= yMax; y += 2) {
                        // The middle of the block's top edge: with the level at the origin, cell
                        // (10, 20) gives x 88 and y -160.
                        const engine::Vec3 at{origin.x + 8.0f * x + 8.0f, origin.y - 8.0f * y, origin.z};
                        co_yield 0;
                        // Read after the pause, since the hero may have moved or gone. Spots more
                        // than 32 units above the hero are dropped.
                        const std::optional<float> heroY = m_Facts.heroY ? m_Facts.heroY() : std::nullopt;
                        if (heroY && at.y > *heroY + 32.0f) continue;
                        if (!IsWalkable16(grid, x, y, xMin, xMax)) continue;
                        float sqr = 0.0f;
                        if (withDistance) {
                            const engine::Vec3 p = *spotRequest.previousSpotPosition;
                            const float dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
                            sqr = dx * dx + dy * dy + dz * dz;
                            // At a chain end a spot that is too near is kept, but it ranks below
                            // the far enough ones.
                            if (!chainEnd && sqr < *spotRequest.minSqrDistanceFromPrevious) continue;
                        }
                        float left = 0.0f, right = 0.0f;
                        // Counts walkable blocks up to the first gap, at most three a side, so
                        // each extent is between 0 and 48.
                        for (int i = 1; i <= 3; ++i) {
                            co_yield 0;
                            if (!IsWalkable16(grid, x - 2 * i, y, xMin, xMax)) break;
                            left += 16.0f;
                        }
                        for (int i = 1; i <= 3; ++i) {
                            co_yield 0;
                            if (!IsWalkable16(grid, x + 2 * i, y, xMin, xMax)) break;
                            right += 16.0f;
                        }
                        if (left == 0.0f && right == 0.0f) continue;
                        // The block itself gives 16, and up to four solid blocks below raise it to
                        // at most 80.
                        float burrow = 16.0f;
                        for (int i = 1; i <= 4; ++i) {
                            co_yield 0;
                            if (!IsSolid16(grid, x, y + 2 * i)) break;
                            burrow += 16.0f;
                        }
                        bool atLeast = true;
                        float amount = 0.0f;
                        if (withDistance) {
                            atLeast = *spotRequest.minSqrDistanceFromPrevious <= sqr;
                            amount = std::fabs(sqr - *spotRequest.minSqrDistanceFromPrevious);
                        }
                        const bool ideal = !spotRequest.idealLevel || spotRequest.idealLevel == level;
                        candidates.emplace_back(at, left, right, burrow, level, atLeast, amount, ideal);
                    }
                }
            }
            if (spotRequest.idealLevel == level) idealProcessed = true;
            const bool idealPending = spotRequest.idealLevel && !idealProcessed &&
                                      LevelCanBeProcessed(*spotRequest.idealLevel, progression);
            // The first three levels are visited in any case, if there are so many. After that the
            // pass goes on only while it has no candidate or a usable ideal level is still to
            // come.
            if (!(DEBUG_MODE || l <= 1 || candidates.empty() || idealPending)) break;
        }
        if (candidates.empty()) {
            // With no usable level the pass reaches no other co_yield, so without this one a
            // single resume would loop forever. The next pass reads the progression afresh.
            co_yield 0;
            continue;
        }
        // The best by the ranking (a scan: the ranking's "equal" is not transitive enough to sort by),
        // then one of those ranking equal to it.
        const bool closer = spotRequest.stayAsCloseToMinSqrDistanceFromPreviousAsPossible;
        const Spot* top = &candidates.front();
        for (const Spot& s : candidates) {
            if (s.CompareTo(*top, closer) < 0) top = &s;
        }
        std::vector<const Spot*> best;
        for (const Spot& s : candidates) {
            if (s.CompareTo(*top, closer) == 0) best.push_back(&s);
        }
        // Copied out, because the pointers lead into this pass's candidates. Setting it ends both
        // this loop and the stepping in OnFixedUpdate.
        SpotFound = *best[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(best.size())))];
    }
}

} // namespace Enemies::Mole_Thief
