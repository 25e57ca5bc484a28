/*
 * Checks level rooms without playing them: each chunk is built in a temporary world, reduced to a
 * grid of cells and tested for reachable exits, ground under the hero, enemies in walls and enough
 * dirt. CheckRoomsCommand calls CheckRooms, which runs CheckRoom and thereby CheckRoomText on each
 * file, and CheckBuilt applies the rules for a single room. The CheckedRoom records gathered on
 * the way then go to CheckSharing and CheckSpecialExits, which compare rooms of a folder. Markers
 * are placed in editor tiles and the grid in cells, two cells to a tile each way, with y growing
 * downwards.
 */
#include "devtools/RoomCheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Xml.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace devtools {
namespace {

// The held jump as the hero flies it: the take-off speed kept for the first fixed steps, cut once,
// then gravity alone. The template gives the speed; the hold mirrors Player::ApplyVariableJump.
constexpr int kRoomCheckHoldSteps = 8;
// Applied once, on the step after the hold: with the default speed, 333.6 / 1.545 leaves about
// 215.9.
constexpr float kRoomCheckEndDivisor = 1.545f;
constexpr float kRoomCheckStep = 0.02f;
constexpr float kRoomCheckCellUnits = 8.0f;
// Used when the hero's template is missing, is not readable, or has no jump speed of its own.
constexpr float kRoomCheckDefaultJumpVel = 333.6f;
// The hero's height in cells for the walk search: one editor tile (his small form fits it too).
constexpr int kRoomCheckHeroCells = 2;

// One cell as the checks see it.
enum class Cell : char { Open = '.', Wall = '#', Breakable = '%', Dirt = 'd', Hard = 'x', Object = 'o', Water = 'w' };

// The order of the tests decides cells that hold several things: terrain wins over a placed
// object, and an object over water. An object in front of a wall therefore still counts as the
// wall.
Cell Classify(const TileGrid::TILE& tile)
{
    if (tile.m_AutoTile) return tile.m_AutoTile->m_Breakable ? Cell::Breakable : Cell::Wall;
    if (tile.m_DiggableTile) return tile.m_DiggableTile->m_Indestructible ? Cell::Hard : Cell::Dirt;
    if (tile.m_Go) return Cell::Object;
    if (tile.m_HasWaterTile || tile.m_WaterTile) return Cell::Water;
    return Cell::Open;
}

// Three overlapping groups: what the hero can dig through, what stops him, and what carries him.
// Dirt and breakable walls can be both entered and stood on; water and open cells are in none of
// them.
bool Diggable(Cell c) { return c == Cell::Dirt || c == Cell::Breakable; }
bool Blocked(Cell c) { return c == Cell::Wall || c == Cell::Hard || c == Cell::Object; }
bool Solid(Cell c) { return Blocked(c) || Diggable(c); }

// A named object of the chunk, positioned in editor tiles. Its upper left cell is (2 * xT, 2 *
// yT).
struct RoomCheckMarker {
    std::string layer;
    std::string name;
    int xT = 0;
    int yT = 0;
};

// Receives the importer's stored objects and keeps name, layer and position, so that the rules can
// look for entrances, exits, the hero and enemies after the build.
class RoomCheckCells final : public IStoredLevel {
public:
    void AddStoredObject(std::string_view layer, const std::string& name, int xT, int yT, int, bool) override
    {
        markers.push_back({std::string(layer), name, xT, yT});
    }
    std::vector<RoomCheckMarker> markers;
};

// Row-major copy of the front grid. At does no range check, so callers ask Inside first.
struct RoomCheckGrid {
    int w = 0;
    int h = 0;
    std::vector<Cell> cells;
    Cell At(int x, int y) const { return cells[static_cast<size_t>(y * w + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    // Where the hero's feet may be: his cells are not blocked (dirt is dug as he goes); his head may
    // stick out above the room.
    bool Fits(int x, int y) const
    {
        if (!Inside(x, y)) return false;
        for (int i = 0; i < kRoomCheckHeroCells; ++i) {
            // Feet on row 0 put the head at -1, which counts as free.
            if (y - i < 0) break;
            if (Blocked(At(x, y - i))) return false;
        }
        return true;
    }
    // Row y + 1 lies below the feet. On the bottom row nothing is inside the grid there, so the
    // hero counts as falling, not as standing.
    bool Grounded(int x, int y) const { return Inside(x, y + 1) && Solid(At(x, y + 1)); }
};

std::string CellText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Every feet cell the hero reaches from start: walking, falling, jumping up to jump cells and digging.
// Carried by the owl (flies) every flap lifts him anew, so no rise runs out; walls still stop him.
std::vector<char> Reach(const RoomCheckGrid& g, const std::vector<std::pair<int, int>>& starts, int jump, bool flies)
{
    // A state is a cell plus the rise still left, 0 to jump, hence jump + 1 layers; jump must not
    // be negative. One cell may be visited with several remainders, because arriving with more
    // rise left can lead further.
    const int layers = jump + 1;
    std::vector<char> seen(static_cast<size_t>(g.w * g.h * layers), 0);
    std::vector<char> reached(static_cast<size_t>(g.w * g.h), 0);
    std::deque<std::array<int, 3>> open;
    auto push = [&](int x, int y, int j) {
        if (!g.Fits(x, y)) return;
        // Set before the lookup, so a grounded cell has one state, with the full jump restored,
        // whatever way it was entered.
        if (flies || g.Grounded(x, y)) j = jump;
        // With w = 40 and jump = 5, cell (3, 2) with 4 left is (2 * 40 + 3) * 6 + 4 = 502. Each
        // state enters the queue once, which is what ends the search.
        const size_t key = static_cast<size_t>((y * g.w + x) * layers + j);
        if (seen[key]) return;
        seen[key] = 1;
        reached[static_cast<size_t>(y * g.w + x)] = 1;
        open.push_back({x, y, j});
    };
    // A start in the air gets no rise, so the hero has to fall to ground before his first jump,
    // unless he flies.
    for (auto [x, y] : starts) push(x, y, g.Grounded(x, y) ? jump : 0);
    while (!open.empty()) {
        const auto [x, y, j] = open.front();
        open.pop_front();
        const bool grounded = g.Grounded(x, y);
        if (grounded) {
            push(x - 1, y, jump);
            push(x + 1, y, jump);
            // The cell below is entered with no rise left; push restores it if that cell is
            // grounded in turn, so he can dig a whole shaft this way.
            if (Diggable(g.Inside(x, y + 1) ? g.At(x, y + 1) : Cell::Wall)) push(x, y + 1, 0);   // digs down
        }
        // Each step costs one, sideways ones too. A jump of 5 can thus be 5 up, or 3 up and 2
        // across, but not 5 up and then more across without falling.
        if (j > 0) {   // rising: straight up, up and across, or across at the top of the jump
            push(x, y - 1, j - 1);
            push(x - 1, y - 1, j - 1);
            push(x + 1, y - 1, j - 1);
            push(x - 1, y, j - 1);
            push(x + 1, y, j - 1);
        }
        // Open to states with rise left as well, so a jump can be cut short at any height. Falling
        // drops the rest to 0 and drifts at most one column per row.
        if (!grounded) {   // falling
            push(x, y + 1, 0);
            push(x - 1, y + 1, 0);
            push(x + 1, y + 1, 0);
        }
    }
    return reached;
}

// The feet cells of a marker's editor tile the hero can stand in (the whole tile when none fits).
std::vector<std::pair<int, int>> TileCells(const RoomCheckGrid& g, int xT, int yT, bool fittingOnly)
{
    std::vector<std::pair<int, int>> out;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int x = 2 * xT + dx;
            const int y = 2 * yT + dy;
            // Tile (3, 5) covers cells (6, 10), (7, 10), (6, 11) and (7, 11); those outside the
            // grid are left out, so the result can be empty.
            if (g.Inside(x, y) && (!fittingOnly || g.Fits(x, y))) out.emplace_back(x, y);
        }
    }
    return out;
}

// Accepts the marker's tile and a ring of one cell around it, because an exit may sit at the edge
// or in a cell the feet cannot enter. For tile (3, 5) that is x 5 to 8 and y 9 to 12.
bool ReachedNear(const RoomCheckGrid& g, const std::vector<char>& reached, int xT, int yT)
{
    for (int y = 2 * yT - 1; y <= 2 * yT + 2; ++y) {
        for (int x = 2 * xT - 1; x <= 2 * xT + 2; ++x) {
            if (g.Inside(x, y) && reached[static_cast<size_t>(y * g.w + x)]) return true;
        }
    }
    return false;
}

// Read from the catalogues once, on first use, and kept for the rest of the run, since the rule
// asks for every marker of every room.
const std::set<std::string>& EnemySet()
{
    static const std::set<std::string> names = [] {
        const std::vector<std::string> list = CatalogueEnemyNames();
        return std::set<std::string>(list.begin(), list.end());
    }();
    return names;
}

// Applies the rules for one room and appends a finding for each breach. A rule whose markers are
// absent is skipped without a finding. Position -1, -1 stands for the room as a whole.
std::vector<RoomFinding> CheckBuilt(const RoomCheckGrid& g, const std::vector<RoomCheckMarker>& markers,
                                    const std::string& room, const std::string& folder, const RoomCheckOptions& options,
                                    bool owlFlies)
{
    std::vector<RoomFinding> out;
    auto add = [&](std::string_view rule, std::string detail, int x, int y) {
        out.push_back({room, std::string(rule), std::move(detail), x, y});
    };
    const RoomCheckMarker* entrance = nullptr;
    const RoomCheckMarker* hero = nullptr;
    std::vector<const RoomCheckMarker*> exits;
    for (const RoomCheckMarker& m : markers) {
        // The first entrance and the first "Player" in stored order win, while every exit is kept.
        if (m.name.starts_with("entrance_") && !entrance) entrance = &m;
        if (m.name.starts_with("exit_")) exits.push_back(&m);
        if (m.name == "Player" && !hero) hero = &m;
    }

    // The entrance reaches every exit.
    const RoomCheckMarker* start = entrance ? entrance : hero;
    if (start && !exits.empty()) {
        std::vector<std::pair<int, int>> starts = TileCells(g, start->xT, start->yT, true);
        // When no cell of the start tile fits, for instance because it is drawn into a wall, the
        // whole tile is used.
        if (starts.empty()) starts = TileCells(g, start->xT, start->yT, false);
        const int jump = options.jumpCells >= 0 ? options.jumpCells : HeroJumpCells();
        // Changed in a copy, so the other rules still see the room as built. Opening the full tile
        // gives its lower cells the upper ones as headroom, which lets push accept them.
        RoomCheckGrid open = g;
        for (auto [x, y] : starts) open.cells[static_cast<size_t>(y * g.w + x)] = Cell::Open;
        const std::vector<char> reached = Reach(open, starts, jump, owlFlies);
        for (const RoomCheckMarker* exit : exits) {
            if (!ReachedNear(open, reached, exit->xT, exit->yT)) {
                add(kRuleReach, "\"" + exit->name + "\" at cell " + CellText(2 * exit->xT, 2 * exit->yT) +
                                    " cannot be reached from \"" + start->name + "\" at cell " +
                                    CellText(2 * start->xT, 2 * start->yT),
                    2 * exit->xT, 2 * exit->yT);
            }
        }
    }

    // The hero stands on ground.
    if (hero) {
        // The row directly under the hero's two-cell tile. One solid cell out of its two is
        // enough, and dirt or an object serves as well as a wall. A hero on the lowest tile row
        // has no such row and is reported.
        const int below = 2 * hero->yT + 2;
        bool ground = false;
        for (int x = 2 * hero->xT; x < 2 * hero->xT + 2; ++x) {
            if (g.Inside(x, below) && Solid(g.At(x, below))) ground = true;
        }
        if (!ground) {
            add(kRuleHeroGround, "\"Player\" at cell " + CellText(2 * hero->xT, 2 * hero->yT) + " has no ground below",
                2 * hero->xT, 2 * hero->yT);
        }
    }

    // No enemy inside a wall: every cell of its tile an unbreakable wall (breakable walls hide some on purpose).
    for (const RoomCheckMarker& m : markers) {
        // A predicate in the options replaces the catalogue names altogether, so the catalogues
        // need not be read then.
        const bool enemy = options.isEnemy ? options.isEnemy(m.name) : EnemySet().contains(m.name);
        if (!enemy) continue;
        const std::vector<std::pair<int, int>> cells = TileCells(g, m.xT, m.yT, false);
        // The empty test matters: all_of over no cells is true, and an enemy outside the grid
        // would be reported as walled in.
        const bool walled = !cells.empty() && std::all_of(cells.begin(), cells.end(), [&](const auto& c) {
            return g.At(c.first, c.second) == Cell::Wall;
        });
        if (walled) {
            add(kRuleEnemyInWall, "\"" + m.name + "\" at cell " + CellText(2 * m.xT, 2 * m.yT) + " is inside a wall",
                2 * m.xT, 2 * m.yT);
        }
    }

    // Dirt fills enough of a normal room's open area.
    if (IsNormalRoomFolder(folder)) {
        int openCells = 0;
        int dirt = 0;
        for (Cell c : g.cells) {
            // Only unbreakable walls are taken off the total; water, objects and breakable walls
            // count as open area. Indestructible diggable tiles count as dirt below.
            if (c == Cell::Wall) continue;
            ++openCells;
            if (c == Cell::Dirt || c == Cell::Hard) ++dirt;
        }
        // Compared by multiplication, so nothing is rounded in the decision. The printed share is
        // rounded down: 7 of 60 cells reads 11 %. Testing openCells first also keeps that division
        // from dividing by zero.
        if (openCells > 0 && 100 * dirt < kMinDirtPercent * openCells) {
            add(kRuleDirt, "dirt fills " + std::to_string(100 * dirt / openCells) + " % of " +
                               std::to_string(openCells) + " open cells (at least " +
                               std::to_string(kMinDirtPercent) + " % wanted)",
                -1, -1);
        }
    }
    return out;
}

} // namespace

// Simulates one fully held jump and gives the highest point in whole cells. Reads the template on
// every call, so CheckRooms resolves it once for all its rooms.
int HeroJumpCells()
{
    float speed = kRoomCheckDefaultJumpVel;
    const std::filesystem::path file = engine::Paths::DataPath() / "templates" / "Player.json";
    if (const std::optional<std::string> text = engine::Files::ReadText(file)) {
        if (const std::optional<engine::Value> v = engine::Value::Parse(*text)) {
            // A template without this entry leaves the default speed in place.
            speed = (*v)["variableJumpVel"].AsFloat(speed);
        } else {
            engine::Log::Error("room check: '" + file.string() + "' is not readable JSON; jump speed " +
                               std::to_string(speed) + " kept");
        }
    }
    // The sign is turned so that a downward pull becomes a positive number, to be subtracted from
    // the speed.
    const float gravity = -engine::PhysicsConfig{}.gravity.y * Player::NORMAL_GRAVITY_SCALE;
    float v = speed;
    float y = 0.0f;
    float top = 0.0f;
    for (int t = 0; t < 1000; ++t) {
        // t runs from 0 to 8 here, nine steps. Gravity is still taken off after each reset, so a
        // held step moves at the speed less one step of gravity, not at the full speed.
        if (t <= kRoomCheckHoldSteps) v = speed;
        if (t == kRoomCheckHoldSteps + 1) v = speed / kRoomCheckEndDivisor;
        v -= gravity * kRoomCheckStep;   // as the physics steps: speed first, then position
        y += v * kRoomCheckStep;
        top = std::max(top, y);
        // The peak is passed once the speed is negative. The limit of 1000 steps ends the loop if
        // gravity does not pull down.
        if (v < 0.0f) break;
    }
    // Rounded down, since a part of a cell lifts the hero onto nothing: a top of 47 units is 5.875
    // cells and gives 5.
    return static_cast<int>(std::floor(top / kRoomCheckCellUnits));
}

// Collects the assets of each "Enemies" category. The set removes names shared between bundles and
// returns them sorted. A folder that cannot be opened gives an empty list, and a catalogue that
// fails to load is passed over.
std::vector<std::string> CatalogueEnemyNames()
{
    std::set<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder = engine::Paths::DataPath() / "catalogues";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The bundles' catalogues; the asset catalogue beside them is of another kind.
        const std::string name = entry.path().filename().string();
        if (name.starts_with("bundle_") && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::shared_ptr<ThemeCatalogue> catalogue = ThemeCatalogue::LoadAsset(file);
        if (!catalogue) continue;
        for (const AssetDataCategory& category : catalogue->Categories()) {
            if (category.m_CategoryID == "Enemies") names.insert(category.m_Assets.begin(), category.m_Assets.end());
        }
    }
    return {names.begin(), names.end()};
}

// Goes by the end of the folder name, so the part in front of the category does not matter; a name
// ending in "_locked_secrets" also ends in "_secrets" and counts as normal.
bool IsNormalRoomFolder(std::string_view folder)
{
    if (folder.ends_with("_secrets_special")) return false;
    for (std::string_view category : {"_vertical", "_horizontal", "_top_connection", "_bottom_connection",
                                      "_downthrust", "_secrets"}) {
        if (folder.ends_with(category)) return true;
    }
    return false;
}

bool ComparedForSharing(std::string_view folder)
{
    // The tests' rooms, the special rooms and the named rooms at the root are each one of a kind.
    return folder != "test_rooms" && folder != "special" && folder != "levels";
}

// Builds the chunk as the game does and checks the result. An unreadable text sets
// checked->refused and ends here; a chunk refused later, by the importer, gives a finding and
// leaves checked->front empty, which keeps the room out of the comparisons.
std::vector<RoomFinding> CheckRoomText(std::string_view text, const std::string& room, const std::string& folder,
                                       const RoomCheckOptions& options, CheckedRoom* checked)
{
    if (!LevelImporter::IsReadableChunk(text, room)) {
        if (checked) checked->refused = true;
        return {{room, std::string(kRuleImport), "not a readable level chunk", -1, -1}};
    }
    engine::XmlDocument document;
    document.Parse(text);
    TerrainTemplates::RegisterAll();
    // Remembered because building needs a world of its own. The inner block destroys that world
    // before the previous one is made current again.
    engine::World* previous = engine::World::Current();
    std::vector<RoomFinding> out;
    {
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room check");
        world.SetActiveScene(scene);
        LevelImporter& importer = scene.CreateObject("Level importer").AddComponent<LevelImporter>();
        RoomCheckCells cells;
        // First pass: hands the placed objects to cells. The second, ReadLevelXml, fills the level
        // that the grid is built from, and both must succeed.
        const bool stored = importer.ProcessXmlDocument(document, text, nullptr, false, &cells, room);
        Level& level = scene.CreateObject("Level room check(0)").AddComponent<Level>();
        if (!stored || !importer.ReadLevelXml(text, level, false, room) || !level.FrontGrid()) {
            out.push_back({room, std::string(kRuleImport), "the importer refused the chunk", -1, -1});
        } else {
            // The build is split into steps, and the grid is read once the last step reports that
            // it is done.
            while (!level.BuildNextStep(true)) {
            }
            const TileGrid& front = *level.FrontGrid();
            RoomCheckGrid g;
            g.w = front.Width();
            g.h = front.Height();
            g.cells.reserve(static_cast<size_t>(g.w * g.h));
            for (int y = 0; y < g.h; ++y) {
                for (int x = 0; x < g.w; ++x) g.cells.push_back(Classify(front.GetTile(x, y)));
            }
            // A room that declares a genie arena room type is one of the arena's: the owl carries the
            // hero there, up through its ceiling exits too.
            out = CheckBuilt(g, cells.markers, room, folder, options, level.m_GenieBossRoomType != 0);
            if (checked) {
                checked->room = room;
                checked->folder = folder;
                checked->width = g.w;
                checked->height = g.h;
                checked->front.assign(g.cells.size(), '.');
                // The enum's values are the characters themselves, so the copy is a plain cast and
                // can be compared byte by byte in CheckSharing.
                for (size_t i = 0; i < g.cells.size(); ++i) checked->front[i] = static_cast<char>(g.cells[i]);
            }
        }
    }
    if (previous) previous->MakeCurrent();
    return out;
}

// Reads the side exits straight from the chunk text, without building the room. Text that does not
// parse or lacks a usable size gives the empty result. Coordinates here are those of the cell
// lists, before the doubling into grid cells.
SideExitKinds ReadSideExitKinds(std::string_view text, const std::string& room)
{
    SideExitKinds kinds;
    engine::XmlDocument document;
    if (!document.Parse(text)) return kinds;
    const engine::XmlNode root = document.Root();
    const std::optional<int> w = ChunkFormat::ParseRoomSide(root.AttributeOr("w", ""));
    const std::optional<int> h = ChunkFormat::ParseRoomSide(root.AttributeOr("h", ""));
    if (!w || !h) return kinds;
    struct Exit {
        int x, y;
    };
    // Exits and cracks are gathered first and matched afterwards, because the layers may come in
    // any order.
    std::vector<Exit> exits;
    std::set<std::pair<int, int>> cracks;
    for (const engine::XmlNode& layer : root.Children()) {
        if (!ChunkFormat::IsLayerName(layer.Name())) continue;
        const bool front = layer.Name() == "f";
        ChunkFormat::ReadCellList(layer.Text(), *w, *h, room, layer.Name(), [&](int x, int y, const ChunkCell& cell) {
            if (cell.name == "Wall_crack") cracks.insert({x, y});
            if (cell.name == "WarpDoor") kinds.warpDoor = true;
            // Exits count on the "f" layer alone, while cracks and warp doors are taken from every
            // layer.
            if (front && (cell.name == "exit_side_5_random" || cell.name == "exit_side_5_bombable")) {
                exits.push_back({x, y});
                kinds.bombable = kinds.bombable || cell.name == "exit_side_5_bombable";
            }
        });
    }
    // The cracks in front of an exit: on its side of the room, over the opening's rows.
    constexpr int kOpeningRows = 4;
    auto simpleColumn = [](int gridX) {
        return gridX == LevelImporter::kSimpleCrackLeftColumn || gridX == LevelImporter::kSimpleCrackRightColumn;
    };
    for (const Exit& e : exits) {
        std::vector<int> columns;
        for (const auto& [cx, cy] : cracks) {
            // With w = 20, an exit at x 0 and y 6 takes the cracks at x 0 to 9 in rows 6 to 9.
            if (cy >= e.y && cy < e.y + kOpeningRows && (cx < *w / 2) == (e.x < *w / 2)) columns.push_back(cx);
        }
        // Needed before the tests below, as all_of would call an exit without cracks a simple one.
        if (columns.empty()) continue;
        kinds.cracked = true;
        kinds.simpleCrack = kinds.simpleCrack ||
                            std::all_of(columns.begin(), columns.end(), [&](int cx) { return simpleColumn(2 * cx); });
        // Asks the same of the room flipped left to right: with w = 20, column 2 becomes 17, and
        // so grid column 34 instead of 4. The flags are joined over the exits, so different exits
        // can supply the two forms.
        kinds.simpleCrackMirrored =
            kinds.simpleCrackMirrored ||
            std::all_of(columns.begin(), columns.end(), [&](int cx) { return simpleColumn(2 * (*w - 1 - cx)); });
    }
    return kinds;
}

// Pools the exits of all rooms in a folder, so one room of each kind is enough for the whole
// folder. The findings name the folder, not a room, and the map keeps them in folder order.
std::vector<RoomFinding> CheckSpecialExits(const std::vector<CheckedRoom>& rooms)
{
    static constexpr std::array<std::string_view, 10> kSections = {
        "_vertical", "_downthrust", "_bonus_stage", "_top_connection", "_side_drills",
        "_lava_well", "_lance_well", "_queen_bee_well", "_special_section", "_stage_1_vertical"};
    struct Folder {
        std::string path;
        bool sections = false;
        bool secrets = false;
        SideExitKinds any;
    };
    std::map<std::string, Folder> folders;
    for (const CheckedRoom& r : rooms) {
        // Section folders and secret folders follow different rules; a folder that is neither is
        // ignored.
        const bool sections = std::any_of(kSections.begin(), kSections.end(), [&](std::string_view c) {
            return r.folder.ends_with(c);
        });
        const bool secrets = r.folder.ends_with("_secrets") || r.folder.ends_with("_locked_secrets");
        if (!sections && !secrets) continue;
        Folder& f = folders[r.folder];
        f.path = std::filesystem::path(r.room).parent_path().string();
        f.sections = sections;
        f.secrets = secrets;
        f.any.cracked |= r.exits.cracked;
        f.any.simpleCrack |= r.exits.simpleCrack;
        f.any.simpleCrackMirrored |= r.exits.simpleCrackMirrored;
        f.any.bombable |= r.exits.bombable;
        f.any.warpDoor |= r.exits.warpDoor;
    }
    std::vector<RoomFinding> out;
    auto missing = [&](const Folder& f, const char* what) {
        out.push_back({f.path, std::string(kRuleSpecialExits), std::string("no room ") + what, -1, -1});
    };
    for (const auto& [name, f] : folders) {
        // A section folder owes the other kinds only once one of its rooms has a cracked side
        // exit.
        if (f.sections && f.any.cracked) {
            if (!f.any.simpleCrack) missing(f, "with a simple crack side exit as drawn");
            if (!f.any.simpleCrackMirrored) missing(f, "with a simple crack side exit when mirrored");
            if (!f.any.bombable) missing(f, "with a bombable side exit");
            if (!f.any.warpDoor && !name.ends_with("_top_connection")) missing(f, "with a warp door");
        }
        if (f.secrets && !f.any.warpDoor) missing(f, "with a warp door for a warp exit's side room");
    }
    return out;
}

std::vector<RoomFinding> CheckRoom(const std::filesystem::path& file, const RoomCheckOptions& options,
                                   CheckedRoom* checked)
{
    const std::string room = file.string();
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) return {{room, std::string(kRuleImport), "the file cannot be read", -1, -1}};
    // The name of the directory holding the file decides which rules apply, so the same chunk can
    // give other findings elsewhere.
    std::vector<RoomFinding> found = CheckRoomText(*text, room, file.parent_path().filename().string(), options, checked);
    // Filled in here, not in CheckRoomText, so callers that pass text directly must call
    // ReadSideExitKinds themselves if they want the exits.
    if (checked && !checked->refused) checked->exits = ReadSideExitKinds(*text, room);
    return found;
}

// Compares each pair within a folder once and charges the later room, so the order of the input
// decides which of two lookalikes is named. The work grows with the square of the folder's size.
std::vector<RoomFinding> CheckSharing(const std::vector<CheckedRoom>& rooms)
{
    std::vector<RoomFinding> out;
    std::map<std::string, std::vector<const CheckedRoom*>> byFolder;
    for (const CheckedRoom& r : rooms) {
        if (!r.front.empty() && ComparedForSharing(r.folder)) byFolder[r.folder].push_back(&r);
    }
    for (const auto& [folder, list] : byFolder) {
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t k = i + 1; k < list.size(); ++k) {
                const CheckedRoom& a = *list[i];
                const CheckedRoom& b = *list[k];
                // Rooms of different size are not compared; equal sizes also make both strings
                // equally long, which the loop below relies on.
                if (a.width != b.width || a.height != b.height) continue;
                size_t same = 0;
                for (size_t c = 0; c < a.front.size(); ++c) same += a.front[c] == b.front[c];
                const size_t cells = a.front.size();
                // Strictly more than the limit is needed, and the test is done without rounding. A
                // printed share can therefore equal the limit, as 100 * same / cells is cut to a
                // whole number.
                if (100 * same > static_cast<size_t>(kMaxSharedPercent) * cells) {
                    out.push_back({b.room, std::string(kRuleSharing),
                                   std::to_string(100 * same / cells) + " % of its cells equal those of " + a.room +
                                       " (at most " + std::to_string(kMaxSharedPercent) + " % allowed)",
                                   -1, -1});
                }
            }
        }
    }
    return out;
}

// Accepts one file or a directory, which is searched with its subfolders for ".xml" files. A path
// that is not a directory is taken as a file whatever its extension.
RoomCheckReport CheckRooms(const std::filesystem::path& path, const RoomCheckOptions& options)
{
    RoomCheckReport report;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".xml") files.push_back(it->path());
        }
        // Directory iteration has no fixed order, so sorting makes reports repeatable and settles
        // which room CheckSharing names.
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    RoomCheckOptions resolved = options;
    // Resolved once, so that the hero's template is not read again for each room.
    if (resolved.jumpCells < 0) resolved.jumpCells = HeroJumpCells();
    std::vector<CheckedRoom> rooms;
    for (const std::filesystem::path& file : files) {
        CheckedRoom checked;
        std::vector<RoomFinding> found = CheckRoom(file, resolved, &checked);
        ++report.roomsChecked;
        if (checked.refused) {
            ++report.roomsRefused;
            // A refused room adds to the counts, but its finding is left out of the report.
            continue;
        }
        report.findings.insert(report.findings.end(), found.begin(), found.end());
        // Moved only after its findings were taken over. Rooms without a built grid do not take
        // part in the comparisons.
        if (!checked.front.empty()) rooms.push_back(std::move(checked));
    }
    std::vector<RoomFinding> shared = CheckSharing(rooms);
    report.findings.insert(report.findings.end(), shared.begin(), shared.end());
    std::vector<RoomFinding> special = CheckSpecialExits(rooms);
    report.findings.insert(report.findings.end(), special.begin(), special.end());
    return report;
}

// Prints the findings and a summary, and answers with an exit status: 0 for no findings, 1 for
// findings, 2 when the path does not exist or a chunk was refused. A refusal outranks findings.
int CheckRoomsCommand(const std::filesystem::path& path, std::ostream& out)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::Error("--check-rooms: '" + path.string() + "' does not exist");
        return 2;
    }
    const RoomCheckReport report = CheckRooms(path, {});
    // One chunk the reader refuses: its line alone, as the other room views give it.
    if (report.roomsRefused > 0 && report.roomsChecked == 1) return 2;
    for (const RoomFinding& f : report.findings) out << f.room << ": " << f.rule << ": " << f.detail << "\n";
    out << "rooms checked: " << report.roomsChecked << ", findings: " << report.findings.size();
    if (report.roomsRefused > 0) out << ", refused: " << report.roomsRefused;
    out << "\n";
    if (report.roomsRefused > 0) return 2;
    return report.findings.empty() ? 0 : 1;
}

} // namespace devtools
