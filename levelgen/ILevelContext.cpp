#include "levelgen/ILevelContext.hpp"

#include <array>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/core/World.hpp"
#include "levelgen/FillingQuads.hpp"
#include "terrain/hazards/SpikeDressing.hpp"

namespace {
constexpr int kWallSetsPerTheme = 5;
constexpr int kDirtSetsPerTheme = 3;
// Sets 2 and 4 are not front layers, so BuildMergedTileGroup draws them without giving them a
// collider.
constexpr int kBackWallSet = 2;    // back walls and the decision room's extra side walls
constexpr int kSideWallSet = 4;
constexpr std::string_view kSporePoolName = "spore";
} // namespace

// Bare wall and dirt sets for every theme, held by value in fixed arrays. Pointers handed out to
// them stay good as long as the context that owns this object lives.
struct DefaultLevelContext::Sets {
    Sets()
    {
        for (int t = 0; t < kThemeCount; ++t) {
            for (int i = 0; i < kWallSetsPerTheme; ++i) {
                AutoTilingSet& set = walls[t][i];
                set.m_Name = "theme " + std::to_string(t) + " walls " + std::to_string(i);
                // Ids run through all themes without overlap: theme 2, wall 3 gives 2 * 5 + 3 =
                // 13.
                set.m_Id = t * kWallSetsPerTheme + i;
                set.m_FrontLayer = i != kBackWallSet && i != kSideWallSet;
            }
            for (int i = 0; i < kDirtSetsPerTheme; ++i) {
                dirt[t][i].m_Name = "theme " + std::to_string(t) + " dirt " + std::to_string(i);
            }
        }
        // Castle back decoration walls draw behind the room.
        walls[static_cast<int>(ThemeId::DK_CASTLE)][3].m_FrontLayer = false;
    }

    std::array<std::array<AutoTilingSet, kWallSetsPerTheme>, kThemeCount> walls;
    std::array<std::array<DiggableTileSet, kDirtSetsPerTheme>, kThemeCount> dirt;
};

DefaultLevelContext::DefaultLevelContext() = default;

// Defined here because the unique_ptr needs the complete Sets type to delete it, and the header
// only declares that type.
DefaultLevelContext::~DefaultLevelContext() = default;

// Made when first asked for: every stage makes a context, and most never need a stand-in.
DefaultLevelContext::Sets& DefaultLevelContext::StandIns()
{
    if (!m_Sets) m_Sets = std::make_unique<Sets>();
    return *m_Sets;
}

// The authored set when data/tilesets/ has it (logged once when not); otherwise a bare stand-in
// so the cells still count in the grid, drawing nothing.
const AutoTilingSet* DefaultLevelContext::GetThemeWallSet(ThemeId theme, int index)
{
    const int t = static_cast<int>(theme);
    if (t < 0 || t >= kThemeCount || index < 0 || index >= kWallSetsPerTheme) return nullptr;
    if (const AutoTilingSet* set = TileSetLibrary::ThemeWall(theme, index)) return set;
    return &StandIns().walls[t][index];
}

const DiggableTileSet* DefaultLevelContext::GetThemeDirtSet(ThemeId theme, int index)
{
    const int t = static_cast<int>(theme);
    // Dirt has fewer entries than walls, so index 3 is valid for a wall set but gives nullptr
    // here.
    if (t < 0 || t >= kThemeCount || index < 0 || index >= kDirtSetsPerTheme) return nullptr;
    if (const DiggableTileSet* set = TileSetLibrary::ThemeDirt(theme, index)) return set;
    return &StandIns().dirt[t][index];
}

const AutoTilingSet* DefaultLevelContext::GetGenieBossWallSet()
{
    return TileSetLibrary::Wall(TileSetLibrary::kGenieBossWallSet);
}

std::filesystem::path DefaultLevelContext::LocalTestFolder() const
{
    const std::filesystem::path levels = LocalLevelsFolder();
    // A room type outside 0 to 3 falls back to the levels root.
    switch (EditorRoomType()) {
    case 0: return levels / "vertical_test";
    case 1: return levels / "horizontal_test";
    case 2: return levels / "boss_test";
    case 3: return levels / "genie_levels" / "boss_alt";
    default: return levels;
    }
}

std::filesystem::path DefaultLevelContext::LocalLevelsFolder() const
{
    return engine::Paths::DataPath() / "levels";
}

const ThemeTileSet* ILevelContext::GetThemeTileSet(ThemeId theme) const
{
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    const int t = static_cast<int>(theme);
    if (!catalogue || t < 0 || t >= kThemeCount) return nullptr;
    const ThemeTileSet& set = catalogue->m_ThemeTileSets[t];
    // A record not marked as filled counts as missing, so callers get nullptr rather than a blank
    // one.
    return set.filled ? &set : nullptr;
}

std::vector<std::string> ILevelContext::GemTemplates() const
{
    std::vector<std::string> out;
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance()) {
        for (const std::string& gem : catalogue->m_Gems_prefabs) {
            // Blank catalogue entries are dropped, so positions in the result can differ from
            // those in the catalogue.
            if (!gem.empty()) out.push_back(gem);
        }
    }
    return out;
}

std::optional<std::string> ILevelContext::FindObjectTemplate(std::string_view name) const
{
    // Only what the theme's catalogues hold: a template that is registered but not catalogued
    // belongs to no theme and is not placed.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        const std::string& entry = catalogue->GetObject(name);
        // The catalogue may name a template that is not registered; that too gives nullopt, so a
        // returned name was registered when it was checked.
        if (engine::Templates::Has(entry)) return entry;
    }
    return std::nullopt;
}

int ILevelContext::EnemySpawnValue(std::string_view enemyTemplate) const
{
    if (!engine::Templates::Has(enemyTemplate)) return 1;
    // The value is passed on as authored; 1 is only the default, and nothing here clamps it to a
    // range.
    return engine::Templates::Values(enemyTemplate)["m_SpawnValue"].AsInt(1);
}

void ILevelContext::CreateSpore(Level& level, int variant)
{
    ObjectPool* pool = ObjectPool::Instance();
    // Pools are built per variant ("spore0"...); the entry itself is known by its name.
    if (!pool || pool->objTotals.find(kSporePoolName) == pool->objTotals.end()) return;
    pool->Create(kSporePoolName, variant, {}, &level.GetObject());
}

// Converts the group from grid cells to world units, draws it, and makes it solid only when the
// set is a front layer.
void DefaultLevelContext::BuildMergedTileGroup(Level& level, const engine::Rect& rect, const AutoTilingSet& tileSet)
{
    constexpr float kCell = 8.0f;
    const engine::Vec2 origin = level.GetObject().Position2D();
    // Grid rows count downwards while world y grows upwards, hence the minus. With the room at (0,
    // 0), a rect at cell (2, 3) sized 4 by 1 starts at x 16, y -24 and measures 32 by 8.
    const FillingQuads::TopLeftRect r{origin.x + rect.x * kCell, origin.y - rect.y * kCell, rect.width * kCell,
                                      rect.height * kCell};
    // The quad may come back null; the collider below is made regardless.
    if (engine::SceneObject* quad = FillingQuads::CreateFillingQuad(level, r, tileSet, true)) {
        quad->SetParent(&level.GetObject(), true);
    }
    if (!tileSet.m_FrontLayer) return;
    engine::SceneObject& solid = level.GetObject().CreateChild("merged walls");
    // The collider is centred on its object, so the object goes to the middle of the rectangle:
    // (32, -28) for the example above.
    solid.SetPosition(engine::Vec3{r.x + r.width / 2.0f, r.y - r.height / 2.0f, 0.0f});
    solid.SetTag("Untagged");
    solid.AddComponent<engine::BoxCollider>().SetSize({r.width, r.height});
    // A collider must reach the physics world before anything can switch it off again.
    if (engine::World* world = engine::World::Current()) engine::Physics::Of(*world).SyncTransforms();
}

bool ILevelContext::SideExitCandidatePasses(Level& level, int candidateIndex)
{
    return LevelImporter::SideExitCandidatePasses(level, candidateIndex);
}

void ILevelContext::ChangeSpikeDamage(Level& level) { SpikeDressing::ChangeSpikeDamage(level.GetObject()); }

void ILevelContext::ReadConveyorDirtPatterns(Level& level) { level.ReadConveyorDirtPatterns(IsEditorMode(), LocalLevelsFolder()); }

// Clears the room's children, then reads the new text into the same Level object, keeping its
// flip. It only reads; building the tiles is the job of BuildLevelAtOnce.
void ILevelContext::RecreateLevel(Level& level, const std::string& textAsset)
{
    engine::SceneObject& object = level.GetObject();
    for (const auto& child : object.Children()) engine::Destroy(child.get());
    LevelImporter* importer = object.GetComponent<LevelImporter>();
    // An importer already on the object is reused, so repeated rebuilds do not pile up components.
    if (!importer) importer = &object.AddComponent<LevelImporter>();
    // The source name wins; the level name serves only when no source name was recorded.
    const std::string name = level.m_SourceName.empty() ? level.m_LevelName : level.m_SourceName;
    importer->ReadLevelXml(textAsset, level, level.m_FlippedX, name);
    // Stored so that the level's kept text matches what it was last read from.
    level.m_TextAsset = textAsset;
}

void ILevelContext::BuildLevelAtOnce(Level& level)
{
    // The work happens in the condition: each call runs one step, and the loop ends when a step
    // returns true.
    while (!level.BuildNextStep(true)) {
    }
}
