/*
 * Works out the boss's decisions from plain arguments: no scene access, no random draws and no
 * state kept between calls. Chance comes in as a draw and terrain as a callback, so equal inputs
 * give equal results. The ground wave is the one involved part: WavePath runs a short-lived
 * WaveScan that alternates forward, up and down scans and collects a record per block.
 */
#include "bosses/mushroom/MushroomBossRules.hpp"

#include <cmath>

namespace MushroomBossRules {

namespace {
float Distance(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

bool LowHealthTable(float health, float startingHealth, bool sporeRain)
{
    return health <= startingHealth * 0.5f && !sporeRain;
}

// Draws split 50/15/20/15 between spore jump, wave, hat throw and follow at low health, and
// 40/40/20 between wave, throw and follow otherwise. On dirt the wave's share falls through to the
// hat throw. A repeat is swapped for a different move, so no move comes twice running: a draw of
// 0.3 at normal health after a wave gives the hat throw.
int ChooseMove(float v, bool lowHealth, bool onDirt, int lastDecision)
{
    const auto unless = [lastDecision](int move, int instead) { return lastDecision == move ? instead : move; };
    if (lowHealth) {
        if (v < 0.5f) return unless(SPECIAL_ATTACK_3, SPECIAL_ATTACK_2);
        if (v < 0.65f && !onDirt) return unless(SPECIAL_ATTACK_1, SPECIAL_ATTACK_2);
        if (v < 0.85f) return unless(SPECIAL_ATTACK_2, onDirt ? SPECIAL_ATTACK_3 : SPECIAL_ATTACK_1);
        return unless(FOLLOW, SPECIAL_ATTACK_3);
    }
    if (v < 0.4f && !onDirt) return unless(SPECIAL_ATTACK_1, SPECIAL_ATTACK_2);
    if (v < 0.8f) return unless(SPECIAL_ATTACK_2, onDirt ? FOLLOW : SPECIAL_ATTACK_1);
    return unless(FOLLOW, SPECIAL_ATTACK_2);
}

int RandomWaypoint(const std::vector<engine::Vec3>& points, engine::Vec3 boss, int previous, float minDist, float uniform)
{
    const int n = static_cast<int>(points.size());
    if (n == 0) return -1;
    int candidate = static_cast<int>(std::floor(uniform * static_cast<float>(n)));
    if (candidate >= n || candidate < 0) candidate = 0;   // a draw of exactly 1
    // Walks the list once from the drawn index, wrapping at the end. With four points and a draw
    // of 0.5 it tries 2, 3, 0, 1; if all fail, candidate is back at 2 and is returned although it
    // broke a condition.
    for (int tries = 0; tries < n; ++tries) {
        if (candidate != previous && Distance(points[candidate], boss) > minDist) return candidate;
        candidate = (candidate + 1) % n;
    }
    return candidate;
}

std::optional<int> FurthestWaypoint(const std::vector<engine::Vec3>& points, engine::Vec3 boss, int previous, float minDist)
{
    std::optional<int> best;
    float bestDist = 0.0f;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const float d = Distance(points[i], boss);
        // The distance must be strictly greater than minDist.
        if (i == previous || !(d > minDist)) continue;
        // On a tie the earlier index stays.
        if (!best || d > bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

std::optional<int> SurfaceRow(int column, int startRow, int gridHeight, const std::function<bool(int x, int y)>& ground)
{
    for (int row = startRow; row < gridHeight; ++row) {
        // For column 0 this asks about column -1, so the callback must accept cells outside the
        // grid.
        if (ground(column, row) || ground(column - 1, row)) return row;
    }
    return std::nullopt;
}

namespace {

// Holds the caller's callback by reference, so a scan must not outlive the function it was given.
class WaveScan {
public:
    WaveScan(int facing, int width, int height, int maxRecords, const std::function<bool(int, int)>& solid)
        : m_F(facing), m_W(width), m_H(height), m_Max(maxRecords), m_Solid(solid)
    {
    }

    std::vector<WaveData> Run(Int2 start)
    {
        // The order matters: 0 is forward, 1 up, 2 down. Scan returns one of these to jump to, or
        // -1 to try the next; running past 2 ends the wave.
        const Int2 dirs[3] = {{m_F, 0}, {0, -1}, {0, 1}};
        int index;
        if (m_Solid(start.x, start.y + 1) || m_Solid(start.x - 1, start.y + 1)) {
            m_Records.push_back({start, dirs[0], 0});
            index = 0;
        } else {
            // A boss above open ground starts the wave with a drop.
            m_Records.push_back({start, dirs[2], 0});
            index = 2;
        }
        // Every scan either adds a record or moves the index on, except a down scan that lands and
        // hands back to the floor; a round without progress cannot repeat forever.
        int guard = 8 * (m_Max + 4);
        while (!m_Complete && guard-- > 0) {
            const int next = Scan(m_Records.back().coords, dirs[index]);
            index = next < 0 ? index + 1 : next;
            if (index > 2) m_Complete = true;
        }
        return m_Records;
    }

private:
    bool Add(WaveData data)
    {
        m_Records.push_back(data);
        if (static_cast<int>(m_Records.size()) >= m_Max) m_Complete = true;
        return m_Complete;
    }

    // Walks from the last record until the direction has to change. Facing right from (5,10) on a
    // floor that ends after x 7, it records (6,10), (7,10) and the ledge cell (8,11), then hands
    // over to the down scan. Cells just outside the grid are asked about too, since the neighbour
    // checks look one further.
    int Scan(Int2 s, Int2 d)
    {
        if (m_Solid(s.x, s.y)) return -1;
        const bool up = d.y < 0, down = d.y > 0;
        int x = s.x, y = s.y;
        for (;;) {
            if (m_Complete) return -1;
            x += d.x;
            y += d.y;
            if (x < 0 || y < 0 || x > m_W || y > m_H) {
                m_Complete = true;
                return -1;
            }
            // Blocked going up means a ceiling, which ends the wave. Going down it is a landing,
            // so the floor scan resumes; going forward it is a wall, and -1 leads on to the up
            // scan.
            if (m_Solid(x, y)) {
                if (up) {
                    m_Complete = true;
                    return -1;
                }
                return down ? 0 : -1;
            }
            int rot = 0;
            if (up) {
                // The wall has ended here: the cell ahead is open with solid below it. The record
                // goes on top of the wall, upright, and the wave moves forward again.
                if (!m_Solid(x + m_F, y) && m_Solid(x + m_F, y + 1)) {
                    Add({{x + m_F, y}, d, 0});
                    return 0;
                }
                rot = m_F > 0 ? 90 : -90;
            } else if (down) {
                rot = m_F > 0 ? -90 : 90;
            } else {
                if (!m_Solid(x, y + 1) && m_Solid(x - d.x, y + 1)) {
                    Add({{x, y + 1}, d, m_F > 0 ? -90 : 90});
                    return 2;
                }
                // The lowest cell of a descent was recorded as clinging to the wall. Once the wave
                // moves on along the floor, that cell stands on the ground, so its turn is taken
                // back.
                if (m_Records.size() >= 3 && std::abs(m_Records.back().rot) == 90) m_Records.back().rot = 0;
            }
            Add({{x, y}, d, rot});
        }
    }

    int m_F, m_W, m_H, m_Max;
    const std::function<bool(int, int)>& m_Solid;
    std::vector<WaveData> m_Records;
    bool m_Complete = false;
};

} // namespace

std::vector<WaveData> WavePath(Int2 start, int facing, int widthBlocks, int heightBlocks, int maxRecords,
                               const std::function<bool(int bx, int by)>& solid)
{
    return WaveScan(facing, widthBlocks, heightBlocks, maxRecords, solid).Run(start);
}

bool BouncesOnHat(const BounceFacts& f)
{
    if (f.heroDead || f.heroGrounded || f.airSteps < kBounceMinAirSteps || !f.hatOn) return false;
    if (f.heightAbove < kBounceMinAbove) return false;
    // The distance is signed, so both sides count alike; exactly 25 is already a miss.
    return std::fabs(f.across) < kBounceMaxAcross;
}

} // namespace MushroomBossRules
