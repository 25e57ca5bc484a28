/*
 * Shows what the grid holds under the mouse pointer, as text on a debug label and as a tinted
 * square over the cell. Toggle puts the component on the main camera's object or flips its enabled
 * state; while it is on, each update turns the mouse position into a world point, finds the level
 * there and converts the point to a grid cell. That cell's data becomes the label text, which is
 * also logged when it changes. Camera, input, canvas, world and level may each be absent, and the
 * step that needs one then does nothing or yields empty text.
 */
#include "devtools/TileInfoFinder.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/TextLabel.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/water/WaterTile.hpp"
#include "ui/UICanvas.hpp"

namespace {

// Names are printed in this table's order. The array size must follow the rows: too many rows do
// not compile, while too few leave zero bits at the end, which match no value and so print
// nothing.
constexpr std::array<std::pair<uint32_t, std::string_view>, 21> kPropertyNames = {{
    {TileGrid::BLOCKS_WATER, "BLOCKS_WATER"},
    {TileGrid::DESTROYS_WATER, "DESTROYS_WATER"},
    {TileGrid::SNAKE_BODY, "SNAKE_BODY"},
    {TileGrid::STOP_SCREW_PLATFORM, "STOP_SCREW_PLATFORM"},
    {TileGrid::BACKGROUND_DECO, "BACKGROUND_DECO"},
    {TileGrid::REED_ON_TOP, "REED_ON_TOP"},
    {TileGrid::TINKERPLATFORM, "TINKERPLATFORM"},
    {TileGrid::PORTAL, "PORTAL"},
    {TileGrid::BEHIND_PORTAL, "BEHIND_PORTAL"},
    {TileGrid::PORTAL_WALL, "PORTAL_WALL"},
    {TileGrid::NO_DECORATION, "NO_DECORATION"},
    {TileGrid::DIRT_DESTRUCTOR, "DIRT_DESTRUCTOR"},
    {TileGrid::GRUB, "GRUB"},
    {TileGrid::TOD_PLATFORM, "TOD_PLATFORM"},
    {TileGrid::STOP_BADGER, "STOP_BADGER"},
    {TileGrid::STOP_TRASHGOON_SPAWNING, "STOP_TRASHGOON_SPAWNING"},
    {TileGrid::STOP_GHOST_CAST, "STOP_GHOST_CAST"},
    {TileGrid::TILEABLE_SPIKE, "TILEABLE_SPIKE"},
    {TileGrid::PORTAL_END, "PORTAL_END"},
    {TileGrid::BLOCKS_MOLE_THIEF, "BLOCKS_MOLE_THIEF"},
    {TileGrid::GENIE_BOSS_CLOUD_PLATFORM, "GENIE_BOSS_CLOUD_PLATFORM"},
}};

// A null set gives "?", and an id without a case falls out of the switch and is printed as its
// number.
std::string DiggableSetName(const DiggableTileSet* set)
{
    if (!set) return "?";
    switch (set->m_Id) {
    case DiggableTileSet::NORMAL: return "NORMAL";
    case DiggableTileSet::MUSHDOOM: return "MUSHDOOM";
    case DiggableTileSet::COAL: return "COAL";
    case DiggableTileSet::ASH: return "ASH";
    case DiggableTileSet::SPIKY: return "SPIKY";
    case DiggableTileSet::CELLS: return "CELLS";
    case DiggableTileSet::MAGIC: return "MAGIC";
    case DiggableTileSet::MOVING_SET_1: return "MOVING_SET_1";
    case DiggableTileSet::MOVING_SET_2: return "MOVING_SET_2";
    }
    return std::to_string(static_cast<int>(set->m_Id));
}

UICanvas* Canvas() { return UICanvas::UI(); }
// Looked up again at each use and not cached, so the callers test for null every time.
engine::TextLabel* DebugText()
{
    UICanvas* canvas = Canvas();
    return canvas ? canvas->m_DebugTileInfo.Get() : nullptr;
}

} // namespace

// Grid rows count downwards while world y grows upwards, hence the negated y. The result is not
// clamped to the grid's size.
Int2 TileInfoFinder::CellAt(engine::Vec2 world, engine::Vec2 levelPosition, int size)
{
    Int2 cell{static_cast<int>((world.x - levelPosition.x) / static_cast<float>(TileGrid::kCellSize)),
              -static_cast<int>((world.y - levelPosition.y) / static_cast<float>(TileGrid::kCellSize))};
    // Cells pair up into 2 x 2 blocks, and an odd coordinate steps back to the block's top-left
    // cell: (5, 3) becomes (4, 2), while (4, 2) stays.
    if (size == 16) {
        if (cell.x > 0 && cell.x % 2 == 1) --cell.x;
        if (cell.y > 0 && cell.y % 2 == 1) --cell.y;
    }
    return cell;
}

// Bits missing from the table are skipped, so a value made only of such bits also reads "none";
// the number Describe prints on the next line still shows them.
std::string TileInfoFinder::PropertyNames(uint32_t properties)
{
    std::string out;
    for (const auto& [bit, name] : kPropertyNames) {
        if (!(properties & bit)) continue;
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out.empty() ? "none" : out;
}

std::string TileInfoFinder::Describe(const TileGrid& grid, int x, int y)
{
    const TileGrid::TILE cell = grid.GetTile(x, y);
    std::string text = "COORDINATES: (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    text += "\nPROPERTIES: " + PropertyNames(cell.m_Properties);
    text += "\nPROPERTIES VALUE: " + std::to_string(cell.m_Properties);
    text += "\nPATHFINDING VALUE: " + std::to_string(cell.m_DirtPathValue);
    // The auto, diggable and water parts are independent, so one cell can show several of them. An
    // auto tile without a set prints -1 as its set id.
    if (const AutoTile* autoTile = cell.m_AutoTile) {
        text += "\nAUTO " + std::to_string(autoTile->m_AutoTileSet ? autoTile->m_AutoTileSet->m_Id : -1) + ", " +
                std::to_string(autoTile->m_BitTileValue);
        if (!autoTile->GetExtras().m_SecretsInside.empty()) text += ", HAS SECRET INSIDE";
    }
    if (const DiggableTile* dirt = grid.GetDiggableTile(x, y, false)) {
        text += "\nDIGGABLE " + DiggableSetName(dirt->m_DiggableTileSet) + ", " + std::to_string(dirt->xT) + ", " +
                std::to_string(dirt->yT);
        if (dirt->m_CollectibleInside) text += ", HAS COLLECTIBLE";
        if (dirt->m_ProjectileInside) text += ", HAS PROJECTILE";
        if (dirt->m_MovingDiggableTileGroup) text += ", has m_MovingDiggableTileGroup";
        if (dirt->m_Indestructible) text += ", m_Indestructible";
    }
    // This part depends on the tile pointer alone; the cell's own water flag is printed beside it,
    // so a disagreement between the two shows up as "False" next to a tile's name.
    if (const WaterTile* water = cell.m_WaterTile) {
        text += std::string("\nWATER: ") + (cell.m_HasWaterTile ? "True" : "False") + ", null: " + water->GetObject().Name();
    }
    return text;
}

// Text stays empty when there is no level at the point or the level has no front grid. The label
// is then blanked, while the log gets a readable phrase instead.
void TileInfoFinder::InspectAt(engine::Vec2 world)
{
    engine::TextLabel* label = DebugText();
    if (!label) return;
    Level* level = TrackCurrentLevel::GetLevelAtPosition(world);
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    std::string text;
    if (grid) {
        const engine::Vec2 origin = level->LevelPosition();
        const Int2 cell = CellAt(world, origin, currentSize);
        text = Describe(*grid, cell.x, cell.y);
        // Reverses CellAt with the highlight's top-left pivot: for a level at (0, 0), cell (4, 2)
        // puts the square's corner at (32, -16).
        if (tileHighlight_8) {
            tileHighlight_8->SetPosition(engine::Vec3{origin.x + 8.0f * static_cast<float>(cell.x),
                                                      origin.y - 8.0f * static_cast<float>(cell.y), 0.0f});
            tileHighlight_8->SetActive(true);
        }
    }
    if (text != m_LastText) {   // also the first look
        // Logged on change only: a developer run's log then tells which cells were looked at.
        engine::Log::Debug("tile inspector: " + (text.empty() ? std::string("no level under the pointer") : text));
        m_LastText = text;
    }
    label->SetText(text);
}

// Runs on every enable, so it creates only the highlights that are missing. Without a current
// world both stay as they are and the next enable tries again, which is why users of the handles
// test them first.
void TileInfoFinder::MakeHighlights()
{
    if (tileHighlight_8 && tileHighlight_16) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    auto make = [&](const char* name, int size) {
        engine::PlaceholderDesc look;
        look.width = size;
        look.height = size;
        look.pivot = {0.0f, 1.0f};   // placed at the cell's top-left corner
        look.hasColor = true;
        look.color = {1.0f, 0.2f, 0.9f, 0.45f};
        engine::SceneObject& highlight = world->CreateObject(name);
        engine::SpriteRenderer& renderer = highlight.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(name, look));
        renderer.SetSortingOrder(1000);
        // Starts hidden, since it has no cell to mark until InspectAt positions it.
        highlight.SetActive(false);
        return &highlight;
    };
    if (!tileHighlight_8) tileHighlight_8 = make("tile highlight 8", 8);
    if (!tileHighlight_16) tileHighlight_16 = make("tile highlight 16", 16);
}

void TileInfoFinder::ShowHighlights(bool shown)
{
    if (tileHighlight_8) tileHighlight_8->SetActive(shown);
    if (tileHighlight_16) tileHighlight_16->SetActive(shown);
}

// The highlights must exist before they can be hidden. Hiding them here keeps a square from
// showing at its old place until the next successful look.
void TileInfoFinder::OnEnable()
{
    MakeHighlights();
    if (engine::TextLabel* label = DebugText()) label->GetObject().SetActive(true);
    ShowHighlights(false);
}

void TileInfoFinder::OnDisable()
{
    if (engine::TextLabel* label = DebugText()) label->GetObject().SetActive(false);
    ShowHighlights(false);
}

// The highlights are created as objects of the world, not as parts of this component, so they are
// destroyed here explicitly.
void TileInfoFinder::OnDestroy()
{
    if (tileHighlight_8) engine::Destroy(tileHighlight_8.Get());
    if (tileHighlight_16) engine::Destroy(tileHighlight_16.Get());
}

void TileInfoFinder::OnUpdate()
{
    engine::Camera* camera = engine::Camera::Main();
    engine::InputSystem* input = engine::InputSystem::Current();
    // Without a label there is nowhere to show the result, so the pointer is not even converted.
    if (!camera || !input || !DebugText()) return;
    InspectAt(camera->ScreenToWorldPoint(input->MousePosition()));
}

// Returns whether the inspector is on after the call; without a main camera nothing changes and
// the answer is false. Repeated calls alternate on and off whatever size they pass, and the size
// is stored even by a call that switches off.
bool TileInfoFinder::Toggle(int size)
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    engine::SceneObject& object = camera->GetObject();
    TileInfoFinder* finder = object.GetComponent<TileInfoFinder>();
    if (!finder) {
        // Off until now: adding it is the switch on.
        finder = &object.AddComponent<TileInfoFinder>();
        // Set after the component is added, which works because OnEnable does not read the size;
        // InspectAt is what uses it.
        finder->currentSize = size;
        return true;
    }
    finder->currentSize = size;
    finder->SetEnabled(!finder->IsEnabled());
    return finder->IsEnabled();
}
