// Level: decorations the chunk does not place cell by cell (goo, windows, magic landfill wall
// objects), the signs and lantern fields beside open side exits, tower platform colliders and
// the genie's gems.
#include "levelgen/dressing/LevelDressing.hpp"

#include <array>
#include <cmath>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/MagicLandfillWallObject.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/SpikeDressing.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using Feature = DifficultySettings::ID;

// The hive's goo: a 32-cell world raster, eight spots per square.
constexpr int kGloopRaster = 32;
// Spots in a row are 16 cells apart, and each next row of spots, 8 cells down, is shifted by 8,
// which gives a staggered pattern.
constexpr std::array<Int2, 8> kGloopOffsets = {{{0, 0}, {16, 0}, {8, 8}, {24, 8}, {0, 16}, {16, 16}, {8, 24}, {24, 24}}};
constexpr std::string_view kLargeGloop = "back_layer_cell_goop_";
constexpr std::string_view kSingleGloop = "back_layer_cell_goop_single_";
constexpr int kGloopVariants = 4;
constexpr float kGloopDepth = 2.0f;
constexpr float kSingleGloopLeftShift = 28.0f;
constexpr float kSingleGloopRightShift = 14.0f;

// The castle's windows.
constexpr std::string_view kWindow = "dk_castle_window";
constexpr int kWindowFirstRow = 8;
constexpr int kWindowRowStep = 16;
constexpr int kWindowWallInset = 4;
constexpr int kWindowColumnStep = 8;
constexpr int kLaterWindowOdds = 10000;   // a later window fails one time in this many
constexpr float kWindowOffset = 8.0f;

// Magic landfill wall objects.
constexpr int kWallObjectTries = 30;
constexpr int kLeftWallEdge = 214;
constexpr int kRightWallEdge = 107;
constexpr int kEndOfStageLastRow = 33;
constexpr std::string_view kBlueprintDecoration = "decoration_14_blueprint";

// Side exit signs and lantern fields.
constexpr float kSignSideOffset = 73.0f;
constexpr std::string_view kCursedSign = "sign_genie_cursed";
constexpr float kSignDepth = 10.0f;
constexpr float kSignDigDrop = 28.0f;
constexpr engine::Vec2 kSignDigHalfSize{28.0f, 30.0f};
constexpr float kSignRoundDigRight = -8.0f;
constexpr float kSignRoundDigLeft = 24.0f;
constexpr float kSignRoundDigRadius = 35.0f;
constexpr float kFieldSideOffset = 48.0f;
constexpr float kFieldDrop = 32.0f;

constexpr std::string_view kGenieGem = "Gem_big_genie";
constexpr std::string_view kKeptBigGem = "Gem_big_2";

// A wall object's allowances, read from its template's component.
struct WallObjectRules {
    // Plain copies of the component's values, because the template copy they are read from is
    // destroyed straight after.
    bool allowVertical = false;
    // Cells below the anchor that must hold wall too: 2 means rows y + 1 and y + 2 are tested, and
    // later marked as taken.
    int extraTilesDown = 0;
    bool oneTileEdge = false;
    bool allowExtraTilesOnBreakableTiles = false;
    bool isOneTileRope = false;
    bool forceFlipBasedOnWallEdge = false;
    bool randomFlip = false;
    bool stopTrashgoonSpawning = false;
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Finds the template for a name and places an instance in the level's local space. Returns null
// when the name has no template, which is logged as skipped, or when the instance can't be made,
// so callers test the result before touching it.
engine::SceneObject* AddDressing(Level& level, std::string_view name, engine::Vec3 local)
{
    const std::optional<std::string> templateName = Level::Context().FindObjectTemplate(name);
    if (!templateName) {
        level.LogSkippedTemplate(std::string(name));
        return nullptr;
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(*templateName, {}, &level.GetObject());
    if (object) object->SetLocalPosition(local);
    return object;
}

// Sets the direction instead of toggling it: a width of 1.5 with sign -1 becomes -1.5, and stays
// -1.5 on a second call.
void FlipX(engine::SceneObject& object, float sign)
{
    const engine::Vec3 scale = object.LocalScale();
    object.SetLocalScale(engine::Vec3{sign * std::abs(scale.x), scale.y, scale.z});
}

// Every cell of the box around (x, y) holds a wall tile of the level that is not breakable.
bool SolidWall(const TileGrid& grid, int x, int y, int i0, int i1, int j0, int j1)
{
    // Both bounds are inclusive, so -8..7 by -4..4 covers 16 by 9 cells. A box that leaves the
    // grid fails, which keeps dressing away from the room's border.
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            if (!grid.IsInside(x + i, y + j)) return false;
            const AutoTile* tile = grid.GetAutoTileWithinLevel(x + i, y + j);
            if (!tile || tile->m_Breakable) return false;
        }
    }
    return true;
}

} // namespace

LevelDressingLinks& LevelDressingLinks::Get()
{
    static LevelDressingLinks s_Links;
    return s_Links;
}

namespace {
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (LevelDressingLinks::Get(), true);
} // namespace

std::vector<Int2> LevelDressing::GloopCandidates(int gridWidth, int gridHeight, engine::Vec2 levelWorldPosition)
{
    // Aligned with the world, so neighbouring rooms continue one pattern.
    const int ax = -static_cast<int>(std::trunc(std::fmod(levelWorldPosition.x / 8.0f, static_cast<float>(kGloopRaster))));
    // World y grows upwards and rows grow downwards, hence the minus sign. On the x axis, a room
    // at 80 starts at world cell 10, so the shift is -10; the spot at offset 16 lands on local
    // cell 6, which is world cell 16 again.
    const int ay = -static_cast<int>(std::trunc(std::fmod(-levelWorldPosition.y / 8.0f, static_cast<float>(kGloopRaster))));
    std::vector<Int2> out;
    for (int col = 0; col < gridWidth; col += kGloopRaster) {
        for (int row = 0; row < gridHeight; row += kGloopRaster) {
            for (const Int2 offset : kGloopOffsets) {
                const int f = col + ax + offset.x;
                const int g = row + ay + offset.y;
                // A spot exactly on the width or height passes here; the wall test in
                // AddGloopOnTexture then refuses it, as its box leaves the grid.
                if (f < 0 || f > gridWidth || g < 0 || g > gridHeight) continue;
                out.push_back({f, g});
            }
        }
    }
    return out;
}

void Level::AddGloopOnTexture()
{
    const TileGrid* grid = m_TileGrid_back;
    if (!grid) return;
    const int width = grid->Width();
    for (const Int2 cell : LevelDressing::GloopCandidates(width, grid->Height(), GetObject().Position2D())) {
        // The large piece needs 16 by 9 solid cells. Failing that, the single piece makes do with
        // the left 10 columns of the same box.
        const bool large = SolidWall(*grid, cell.x, cell.y, -8, 7, -4, 4);
        if (!large && !SolidWall(*grid, cell.x, cell.y, -8, 1, -4, 4)) continue;
        float x = 8.0f * static_cast<float>(cell.x);
        // The single piece moves left by an amount that depends on the half of the room it is in.
        // With a width of 80, cell 20 gives 160 - 28 = 132 and cell 60 gives 480 - 14 = 466.
        if (!large) x -= 2 * cell.x < width ? kSingleGloopLeftShift : kSingleGloopRightShift;
        // The upper bound is exclusive, so the name ends in 1 to 4.
        const int variant = engine::Random::Range(1, kGloopVariants + 1);
        const std::string name = std::string(large ? kLargeGloop : kSingleGloop) + std::to_string(variant);
        engine::SceneObject* goo = AddDressing(*this, name, engine::Vec3{x, -8.0f * static_cast<float>(cell.y), 0.0f});
        // Drawn before the null test, so a missing template uses up as many random numbers as a
        // present one and the later spots keep their rolls.
        const bool flipped = engine::Random::Range(0, 2) == 0;
        if (!goo) continue;
        const engine::Vec3 world = goo->Position();
        // The depth is set in world space, so it doesn't depend on the room's own z.
        goo->SetPosition(engine::Vec3{world.x, world.y, kGloopDepth});
        FlipX(*goo, flipped ? -1.0f : 1.0f);
    }
}

void Level::AddWindowsOnWalls()
{
    if (m_SpecialType == ::SpecialRoomType::DECISION_ROOM || !m_TileGrid) return;
    const TileGrid& grid = *m_TileGrid;
    const int width = grid.Width();
    // Shifts the first row so that windows keep one world pattern across rooms. A room at y = -80
    // starts at 8 - 10 = -2; that row is off the grid and gets nothing, and the next, 14, is world
    // row 24, which is 8 + 16.
    const int firstRow =
        kWindowFirstRow + static_cast<int>(std::trunc(std::fmod(GetObject().Position().y / 8.0f, static_cast<float>(kGloopRaster))));
    auto place = [&](int c, int row, bool first, float offset) {
        // The first window of a wall comes one time in two, each later one nearly always.
        const int r = first ? engine::Random::Range(0, 2) : engine::Random::Range(0, kLaterWindowOdds);
        // The first window sits 4 cells from the side, so its box reaches exactly 4 cells outwards
        // to column 0; the wider box of later windows would leave the grid there. The random
        // number is drawn before this test, so unsuitable spots use one up as well.
        const bool suitable = first ? SolidWall(grid, c, row, -4, 2, -4, 4) : SolidWall(grid, c, row, -6, 4, -4, 4);
        if (!suitable || r == 0) return false;
        AddDressing(*this, kWindow, engine::Vec3{8.0f * static_cast<float>(c) + offset, -8.0f * static_cast<float>(row), 0.0f});
        return true;
    };
    // Each row is walked inwards from both sides. A walk ends at its first refusal, so a gap in
    // the wall or an unlucky roll leaves the rest of that walk bare.
    for (int row = firstRow; row < grid.Height(); row += kWindowRowStep) {
        for (int c = kWindowWallInset; c < width; c += kWindowColumnStep) {
            if (!place(c, row, c == kWindowWallInset, kWindowOffset)) break;
        }
        // Mirrors the left walk: with a width of 80 the columns are 76, 68, 60 and so on, and the
        // offset is negative.
        for (int c = width - kWindowWallInset; c >= 1; c -= kWindowColumnStep) {
            if (!place(c, row, c == width - kWindowWallInset, -kWindowOffset)) break;
        }
    }
}

void Level::AddMagicLandfillObjectsOnWalls()
{
    if (m_MLWallObjectsAdded) return;
    // Raised before the checks below, so a call that finds no patches or no grid also uses up the
    // level's one pass.
    m_MLWallObjectsAdded = true;
    if (m_PatchList.empty() || !m_TileGrid) return;
    TileGrid& grid = *m_TileGrid;
    ILevelContext& context = Context();
    const ThemeTileSet* set = context.GetThemeTileSet(context.Theme());
    // Gives the reference below something to bind to when the theme has no tile set. The names are
    // then empty, and a try can place something just when the discarded object's tile steps in.
    const std::vector<std::string> none;
    const std::vector<std::string>& objects = set ? set->m_MagicLandfillWallObjects : none;
    // What each template allows, read once from an unplaced copy.
    std::map<std::string, std::optional<WallObjectRules>> rules;
    // Failures are cached too: a name without a usable template is logged once, not on each of its
    // tries. References into a std::map stay valid as it grows, so the returned one can be held
    // while others are added.
    auto rulesOf = [&](const std::string& name) -> const std::optional<WallObjectRules>& {
        auto it = rules.find(name);
        if (it != rules.end()) return it->second;
        std::optional<WallObjectRules> read;
        const std::optional<std::string> templateName = context.FindObjectTemplate(name);
        // The copy is made inactive because it serves for reading the component and is destroyed
        // below.
        if (engine::SceneObject* copy = templateName ? engine::Templates::TryInstantiateInactive(*templateName) : nullptr) {
            if (const MagicLandfillWallObject* rule = copy->GetComponentInChildren<MagicLandfillWallObject>(true)) {
                read = WallObjectRules{rule->m_AllowVertical,
                                       rule->m_ExtraTilesDown,
                                       rule->m_OneTileEdge,
                                       rule->m_AllowExtraTilesOnBreakableTiles,
                                       rule->m_IsOneTileRope,
                                       rule->m_ForceFlipBasedOnWallEdge,
                                       rule->m_RandomFlip,
                                       rule->m_StopTrashgoonSpawning};
            }
            engine::Destroy(copy);
        }
        if (!read) {
            engine::Log::Error("level '" + m_LevelName + "': wall object \"" + name +
                               "\" has no magic landfill wall object component (or no template); skipped");
        }
        return rules.emplace(name, std::move(read)).first->second;
    };

    // These are thirty tries, not thirty objects: a refused tile or name isn't drawn again, so
    // crowded or unsuitable walls end up with fewer.
    for (int i = 0; i < kWallObjectTries; ++i) {
        AutoTile* tile = m_PatchList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_PatchList.size())))];
        std::string name = objects.empty() ? std::string() : objects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objects.size())))];
        // The first try may be taken over by the tile of a discarded object, with the blueprint as
        // its decoration. The two draws above have been made by then, so the random sequence is
        // the same either way. The blueprint still has to pass the tests below.
        if (i == 0 && LevelDressingLinks::Get().discardedObjectTile) {
            if (AutoTile* discarded = LevelDressingLinks::Get().discardedObjectTile(*this)) {
                tile = discarded;
                name = std::string(kBlueprintDecoration);
            }
        }
        if (!tile || name.empty()) continue;
        const int x = tile->xT;
        const int y = tile->yT;
        // REED_ON_TOP is also the mark this loop leaves on cells it has used, so a tile drawn
        // twice is refused the second time.
        if (grid.GetProperty(x, y, TileGrid::REED_ON_TOP) || grid.GetProperty(x, y, TileGrid::NO_DECORATION)) continue;
        if (Contains(m_LevelName, "end_of_stage") && y > kEndOfStageLastRow) continue;
        const std::optional<WallObjectRules>& rule = rulesOf(name);
        if (!rule) continue;
        if (!rule->allowVertical && (tile->m_BitTileValue == kLeftWallEdge || tile->m_BitTileValue == kRightWallEdge)) continue;
        if (rule->oneTileEdge && tile->m_HasExtraLayerTile) continue;
        bool roomBelow = true;
        // Walks down until a cell fails. With two extra tiles, a solid y + 1 and an empty y + 2
        // refuse the spot; breakable tiles count as support just when the rule allows them.
        for (int k = 1; k <= rule->extraTilesDown && roomBelow; ++k) {
            const AutoTile* below = grid.IsInside(x, y + k) ? grid.GetAutoTileWithinLevel(x, y + k) : nullptr;
            roomBelow = below && (!below->m_Breakable || rule->allowExtraTilesOnBreakableTiles) &&
                        !grid.GetProperty(x, y + k, TileGrid::REED_ON_TOP);
        }
        if (!roomBelow) continue;
        // A rope isn't hung under a breakable tile. An empty cell above, or the top edge of the
        // grid, is accepted.
        if (rule->isOneTileRope && grid.IsInside(x, y - 1)) {
            const AutoTile* above = grid.GetAutoTileWithinLevel(x, y - 1);
            if (above && above->m_Breakable) continue;
        }
        engine::SceneObject* object =
            AddDressing(*this, name, engine::Vec3{8.0f * static_cast<float>(x), -8.0f * static_cast<float>(y), 0.0f});
        if (object) {
            const MagicLandfillWallObject* placed = object->GetComponentInChildren<MagicLandfillWallObject>(true);
            // The component may name a part to flip; without one the whole object is flipped.
            engine::SceneObject* flippable = placed && placed->m_FlippableObject ? placed->m_FlippableObject.Get() : object;
            if (rule->forceFlipBasedOnWallEdge) {
                const bool wallLeft = grid.IsInside(x - 1, y) && grid.GetAutoTileWithinLevel(x - 1, y);
                // This replaces the whole scale with 1 or -1 and 1s, whereas the random flip below
                // keeps the object's size.
                flippable->SetLocalScale(engine::Vec3{wallLeft ? 1.0f : -1.0f, 1.0f, 1.0f});
            } else if (rule->randomFlip) {
                FlipX(*flippable, engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f);
            }
        }
        const uint32_t marks = TileGrid::REED_ON_TOP | (rule->stopTrashgoonSpawning ? TileGrid::STOP_TRASHGOON_SPAWNING : 0u);
        grid.SetProperties(x, y, marks);
        // The supporting cells get the same marks, so a later try can't anchor on them or hang its
        // own extra tiles over them.
        for (int k = 1; k <= rule->extraTilesDown; ++k) {
            if (grid.IsInside(x, y + k) && grid.GetAutoTileWithinLevel(x, y + k)) grid.SetProperties(x, y + k, marks);
        }
    }
}

void Level::AddSideExitSigns()
{
    if (m_SideRoomInfo.exitType != SideExitType::OPEN) return;
    for (const std::shared_ptr<RoomExit>& exit : m_Exits) {
        if (exit && exit->m_ExitType == RoomExit::EXIT_TYPE::SIDE_ROOM) {
            AddSideExitSign(*exit, m_SideRoomInfo.element);
            // One sign per level: the first side room exit ends the search, even if
            // AddSideExitSign declines it.
            return;
        }
    }
}

void Level::AddSideExitSign(RoomExit& exit, KeyElement keyElement)
{
    if (m_IsSacrificeRoom) return;
    const bool right = exit.m_Geometry == Geometry::RIGHT_NARROW;
    // Signs exist for the narrow left and right openings; other shapes get neither sign, field nor
    // dig.
    if (!right && exit.m_Geometry != Geometry::LEFT_NARROW) return;
    std::string_view name = "sign_generic";
    // The order decides: the super skeleton keeps its own sign even with cursed lanterns on, while
    // the cursed sign replaces all the others.
    if (keyElement == KeyElement::SUPER_SKELETON) {
        name = "sign_super_skeleton";
    } else if (DifficultySettings::IsOn(Feature::CURSED_LANTERNS)) {
        name = kCursedSign;
    } else {
        switch (keyElement) {
        case KeyElement::DIDAROD: name = "sign_didarod"; break;
        case KeyElement::FOOD_SHOP: name = "sign_zedivedazazi"; break;
        case KeyElement::SENSEI_SHOP: name = "sign_varuzuvevoru"; break;
        case KeyElement::TOMBOLA: name = "sign_tombola"; break;
        case KeyElement::DOVOVI: name = "sign_dovovi"; break;
        case KeyElement::GENIE: name = "sign_genie"; break;
        // Elements without a sign of their own keep the generic one.
        default: break;
        }
    }
    // Exit positions count 16-unit cells with y downwards, hence the minus sign for the local
    // height.
    const float px = 16.0f * exit.m_Position.x;
    const float py = -16.0f * exit.m_Position.y;
    // The sign stands 73 units into the room: a right exit at cell 30 gives 480 - 73 = 407, a left
    // one at cell 0 gives 73.
    const engine::Vec3 local{right ? px - kSignSideOffset : px + kSignSideOffset, py, kSignDepth};
    engine::SceneObject* sign = AddDressing(*this, name, local);
    // The artwork is used unflipped at right exits and mirrored at left ones.
    if (sign && !right) FlipX(*sign, -1.0f);
    if (sign && name == kCursedSign) LevelDressingLinks::Get().armCursedSign(*sign);
    if (DifficultySettings::IsOn(Feature::LANTERN_HEALTH_TOLL) && !exit.IsTiny()) AddLanternElectricField(exit);

    // Room to read it: a box dug where the sign stands, then a round dig towards the opening.
    const engine::Vec3 world = GetObject().Position() + local;
    // Digging works in world units, so the room's position has been added first. The point is then
    // cut to a multiple of 16 towards zero: x 407 becomes 400, and y -100 becomes -96, then -124
    // after the drop.
    float x = 16.0f * std::trunc(world.x / 16.0f);
    const float y = 16.0f * std::trunc(world.y / 16.0f) - kSignDigDrop;
    TerrainDig::Dig(TerrainLink(), DigShape::Box({x, y}, kSignDigHalfSize));
    x += right ? kSignRoundDigRight : kSignRoundDigLeft;
    TerrainDig::Dig(TerrainLink(), DigShape::Circle({x, y}, kSignRoundDigRadius));
}

void Level::AddLanternElectricFields()
{
    if (m_IsSideRoom) return;
    if (const IStageLink* stage = StageLink::Current()) {
        // The level the current one was entered from gets no field. Without a stage, or with a
        // current level of another type, this test is passed over.
        if (const Level* current = dynamic_cast<const Level*>(stage->CurrentLevel()); current && current->m_PreviousLevel == this) {
            return;
        }
    }
    if (m_SideRoomInfo.exitType != SideExitType::OPEN) return;
    for (const std::shared_ptr<RoomExit>& exit : m_Exits) {
        if (!exit || exit->m_ExitType != RoomExit::EXIT_TYPE::SIDE_ROOM || exit->IsTiny()) continue;
        // The same two shapes AddLanternElectricField can place; other exits are passed over so
        // the search goes on to the next.
        if (exit->m_Geometry != Geometry::RIGHT_NARROW && exit->m_Geometry != Geometry::LEFT_NARROW) continue;
        AddLanternElectricField(*exit);
        return;
    }
}

void Level::AddLanternElectricField(RoomExit& exit)
{
    // Both the sign and AddLanternElectricFields lead here, so the flag on the exit prevents a
    // second field on top of the first.
    if (exit.LanternTollHasBeenAdded) return;
    const float px = 16.0f * exit.m_Position.x;
    const float py = -16.0f * exit.m_Position.y - kFieldDrop;
    if (exit.m_Geometry == Geometry::RIGHT_NARROW) {
        AddDressing(*this, LevelDressing::kLanternField, engine::Vec3{px - kFieldSideOffset, py, kSignDepth});
    } else if (exit.m_Geometry == Geometry::LEFT_NARROW) {
        if (engine::SceneObject* field = AddDressing(*this, LevelDressing::kLanternField, engine::Vec3{px + kFieldSideOffset, py, kSignDepth})) {
            FlipX(*field, -1.0f);
        }
    }
    // Raised even when the template was missing, so a failed placement isn't repeated.
    exit.LanternTollHasBeenAdded = true;
}

// Switches the colliders of the platforms at a cell. Platform coordinates are cut to whole numbers
// before comparing, so 3.7 matches 3, and the search goes on after a match because several entries
// may share a cell. Objects that are gone or have no box collider are passed over.
void Level::SetTODPlatformCollidersEnabled(int x, int y, bool platformEnabled)
{
    for (TOD_PLATFORM& platform : m_TOD_Platforms) {
        if (static_cast<int>(platform.x) != x || static_cast<int>(platform.y) != y) continue;
        for (const engine::Handle<engine::SceneObject>& object : platform.objects) {
            if (!object) continue;
            if (engine::BoxCollider* box = object->GetComponent<engine::BoxCollider>()) box->SetEnabled(platformEnabled);
        }
    }
}

void Level::ChangeSpikeDamage()
{
    // Set before the call, so the context already finds the level marked as changed.
    m_HasChangedSpikeDamage = true;
    Context().ChangeSpikeDamage(*this);
}

void Level::TurnSpikesIntoFlowers()
{
    SpikeDressing::TurnSpikesIntoFlowers(GetObject(), Context().IsCurrentLevel(*this));
}

// Replaces the big gems in the level's whole object tree. The tree is first copied into a flat
// list, because creating and destroying objects while walking the children would change the very
// lists being read. Without the hook that recognises gems, nothing is touched.
void Level::TurnBigGemsIntoGenieGems()
{
    const auto& gemOf = LevelDressingLinks::Get().gemOf;
    if (!gemOf) return;
    std::vector<engine::SceneObject*> all;
    std::vector<engine::SceneObject*> open{&GetObject()};
    // A stack of objects still to visit takes the place of recursion; a destroyed child is left
    // out together with what hangs below it.
    while (!open.empty()) {
        engine::SceneObject* object = open.back();
        open.pop_back();
        for (const auto& child : object->Children()) {
            if (child->IsDestroyed()) continue;
            all.push_back(child.get());
            open.push_back(child.get());
        }
    }
    // From last to first: the new gems join the level's children as the old ones go.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        engine::SceneObject* object = *it;
        const std::optional<LevelDressingLinks::GEM> gem = gemOf(*object);
        // The name test is a prefix match, so any object whose name begins with the kept gem's
        // name stays as it is, along with small gems and those worth nothing.
        if (!gem || gem->value == 0 || !gem->isBigGem || object->Name().starts_with(kKeptBigGem)) continue;
        // Gem cells are half the size of the cells CreateObject is given, so they are halved and
        // rounded towards zero: cell 13 becomes 6.
        CreateObject("a", std::string(kGenieGem), gem->cell.x / 2, gem->cell.y / 2, 0, false);
        engine::Destroy(object);
    }
}
