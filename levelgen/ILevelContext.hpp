#pragma once
// What a level needs of the stage around it while it is read and built: the theme and stage, the
// theme's tile sets, the developer switches and folders, and the drawing of merged wall groups.
// The stage controller fills this in; until it does, DefaultLevelContext stands in.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/assets/ThemeId.hpp"

class AutoTile;
class AutoTilingSet;
class DiggableTileSet;
class Level;
struct ThemeTileSet;

class ILevelContext {
public:
    virtual ~ILevelContext() = default;

    virtual ThemeId Theme() const = 0;
    virtual int Stage() const = 0;
    virtual bool IsEditorMode() const { return false; }
    // A developer run: only then do the developer switches kept in the save act.
    virtual bool IsDeveloperRun() const { return false; }
    virtual bool LevelsFromLocalFolder() const { return false; }

    // Entry `index` of the theme's wall or dirt sets; nullptr when the theme has no such entry.
    virtual const AutoTilingSet* GetThemeWallSet(ThemeId theme, int index) = 0;
    virtual const DiggableTileSet* GetThemeDirtSet(ThemeId theme, int index) = 0;
    // The genie boss room's own wall set, or nullptr.
    virtual const AutoTilingSet* GetGenieBossWallSet() { return nullptr; }

    // The theme's art record (arrow signs, pebbles and stones), or nullptr. By default the asset
    // catalogue's, once it exists.
    virtual const ThemeTileSet* GetThemeTileSet(ThemeId theme) const;
    // The gem templates, in the catalogue's order.
    virtual std::vector<std::string> GemTemplates() const;
    // The template an object name of the catalogue stands for: the asset catalogue's entry;
    // nullopt when the catalogue lacks the name (or there is no catalogue).
    virtual std::optional<std::string> FindObjectTemplate(std::string_view name) const;

    // Developer folders of chunk files; each is a fixed root under which room names are joined.
    virtual std::filesystem::path LocalTestFolder() const = 0;
    virtual std::filesystem::path LocalLevelsFolder() const = 0;

    // Whether the possible side exit at this index of the room's list may be the room's side exit
    // (simple-crack and bombable-wall rooms are choosy). By default LevelImporter's rule.
    virtual bool SideExitCandidatePasses(Level& level, int candidateIndex);

    // The room a side room hangs off: the latest level that is not a side room with a progression
    // value one less; nullptr when there is none.
    virtual const Level* FindParentLevel(const Level& sideRoom) const { return nullptr; }

    // The location id of the stage's current level (the default stage has one location, 0).
    virtual int CurrentLocationId() const { return 0; }
    // Threats that make lava sparks fall.
    virtual bool IsLavaActive() const { return false; }
    // The flame jump stage effect is active and not paused in this level.
    virtual bool IsFlameJumpActiveInLevel(const Level& level) const { return false; }
    // One fixed step of the genie boss room's environment, once its room is awake and built.
    virtual void StepGenieBossEnvironment(Level& level) {}
    // The room's P-dirt picks up (on) or stops (off) its creating or removing routine.
    virtual void UpdatePDirtOnLevelEnabled(Level& level) {}
    virtual void StopPDirtCoroutines(Level& level) {}

    // The stage generator's theme filter and its walker and flyer lists; none until the generator exists.
    virtual const std::vector<std::string>* ThemeFilter() const { return nullptr; }
    virtual std::vector<std::string> Walkers() const { return {}; }
    virtual std::vector<std::string> Flyers() const { return {}; }
    // The enemy's spawn value (1 to 6): how densely it fills placeholders. By default the
    // template's authored "m_SpawnValue", else 1.
    virtual int EnemySpawnValue(std::string_view enemyTemplate) const;
    // An enchantress boss already exists in the scene (a room builds no second one).
    virtual bool EnchantressExists() const { return false; }
    // Percent of chests a room turns into food cloches.
    virtual float ChestReplacedByClochePercentage(bool sideRoom) const { return 0.0f; }
    // Locked chests the stage still has to place.
    virtual int NumberOfLocksLeftToForce() const { return 0; }
    // Nests the stage still has to place (the hero's eggs at stage start).
    virtual int NumberOfNestsLeftToForce() const { return 0; }
    // The game session's stages entered in this run (1 on a run's first stage) and its tunnel.
    virtual int StageCountInRun() const { return 1; }
    virtual bool TunnelLoopIsPresent() const { return false; }
    // Gold gathered in this run.
    virtual int GoldInRun() const { return 0; }

    // The stage was chosen at a relics well.
    virtual bool IsRelicsWell() const { return false; }
    // The template of a character placed by an "Editor_npc_" cell; empty for a character without one
    // (the characters' templates come with the story folder; until then none has one).
    virtual std::string CharacterTemplateName(CharacterCatalogue::CHARACTER_ID character) const { return {}; }
    // The hero is created or moved to the room's start cell by the game session.
    virtual void AttemptToCreatePlayer(Level& level, int xT, int yT, bool flipped) {}

    // The room's first update, in this order; each waits for the system that fills it.
    virtual void PopulateBackground(Level& level) {}
    // Whether an ambush room keeps being one: an enemy that fights in ambushes and a door trigger.
    // No door exists yet, so no room is an ambush.
    virtual bool RoomKeepsAmbush(Level& level) { return false; }
    virtual void InitHiveSpitterThreat(Level& level) {}
    // By default the level reads them (the developer folder under LocalLevelsFolder in editor mode).
    virtual void ReadConveyorDirtPatterns(Level& level);
    virtual void SpawnOwlPipe(Level& level) {}
    virtual void AddMazeBackWall(Level& level) {}
    // A wall tile of the level whose crack was taken away, kept by the stage for the theme given.
    virtual void AddDiscardedObject(AutoTile& tile, Level& level, ThemeId theme) {}
    // Cursed spikes: by default the level's own spikes that carry the cursed effect.
    virtual void ChangeSpikeDamage(Level& level);
    // Whether the room is the one the hero is in (its changes show at once).
    virtual bool IsCurrentLevel(const Level& level) const { return false; }
    // The developer console's level data switch: rooms print their catalogue data at their first update.
    virtual bool ShowsLevelData() const { return false; }

    // Takes one spore of the variant (0 to 3) under the room; it finds its own place there.
    // By default from the shared object pool, when it holds spores.
    virtual void CreateSpore(Level& level, int variant);
    // Hands the room's share of dirt border objects to the stage's border pool.
    virtual void AddDirtBorderObjects(Level& level, int count) {}

    // A rebuild: reads the chunk text into the room's own object with the options it was created
    // with, then builds it at once. By default a plain read and a build of every stored tile.
    virtual void RecreateLevel(Level& level, const std::string& textAsset);
    virtual void BuildLevelAtOnce(Level& level);
    // Links every level's grids to its vertical neighbours' again (the stage's list).
    virtual void RelinkVerticalGrids() {}
    // Moves the hero to a world point, keeping its depth; nothing until the hero fills it.
    virtual void MoveHeroTo(Level& level, engine::Vec2 position) {}

    // Draws one merged wall group of a built room (rect in grid cells of the room).
    virtual void BuildMergedTileGroup(Level& level, const engine::Rect& rect, const AutoTilingSet& tileSet) {}
};

// Theme and stage as given, placeholder wall and dirt sets for every theme (no looks), and the
// developer folders under the game's data folder.
class DefaultLevelContext : public ILevelContext {
public:
    DefaultLevelContext();
    ~DefaultLevelContext() override;

    ThemeId Theme() const override { return m_Theme; }
    int Stage() const override { return m_Stage; }
    bool IsEditorMode() const override { return m_EditorMode; }
    bool IsDeveloperRun() const override { return m_DeveloperRun; }
    // Which developer test folder the editor's rooms come from (0 vertical, 1 horizontal, 2 boss, 3 genie arena).
    virtual int EditorRoomType() const { return m_EditorRoomType; }
    const AutoTilingSet* GetThemeWallSet(ThemeId theme, int index) override;
    const DiggableTileSet* GetThemeDirtSet(ThemeId theme, int index) override;
    const AutoTilingSet* GetGenieBossWallSet() override;
    // A filling quad over the rectangle and, for a front set, one static box collider.
    void BuildMergedTileGroup(Level& level, const engine::Rect& rect, const AutoTilingSet& tileSet) override;
    std::filesystem::path LocalTestFolder() const override;
    std::filesystem::path LocalLevelsFolder() const override;

    ThemeId m_Theme = ThemeId::MUSHROOM;
    int m_Stage = 1;
    bool m_EditorMode = false;
    bool m_DeveloperRun = false;
    int m_EditorRoomType = 0;   // the developer setting "editor room type": which test folder

private:
    struct Sets;
    Sets& StandIns();
    std::unique_ptr<Sets> m_Sets;
};
