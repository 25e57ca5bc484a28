#pragma once
// The stage as its levels see it: theme and stage from the run state, the theme's tile sets as the
// default context answers them, the editor switch from the save store, dirt border objects into the
// stage's pool, and what the generator and the stage's levels know.
#include "stage/session/SessionLevelContext.hpp"

class StageController;

class StageLevelContext : public SessionLevelContext {
public:
    explicit StageLevelContext(StageController& stage) : m_Stage(stage) {}

    ThemeId Theme() const override;
    int Stage() const override;
    bool IsEditorMode() const override;
    int EditorRoomType() const override;
    float ChestReplacedByClochePercentage(bool sideRoom) const override;
    bool LevelsFromLocalFolder() const override { return !m_LevelsFolder.empty(); }
    std::filesystem::path LocalLevelsFolder() const override;
    const Level* FindParentLevel(const Level& sideRoom) const override;
    int CurrentLocationId() const override;
    bool IsCurrentLevel(const Level& level) const override;
    const std::vector<std::string>* ThemeFilter() const override;
    std::vector<std::string> Walkers() const override;
    std::vector<std::string> Flyers() const override;
    int NumberOfLocksLeftToForce() const override;
    int NumberOfNestsLeftToForce() const override;
    int StageCountInRun() const override;
    bool TunnelLoopIsPresent() const override;
    int GoldInRun() const override;
    bool IsRelicsWell() const override;
    // Asked of the bosses through their link (they come after the stage).
    bool EnchantressExists() const override;
    void AddDirtBorderObjects(Level& level, int count) override;
    // The threats that live in the levels' own objects (the hive's spitter holes).
    void InitHiveSpitterThreat(Level& level) override;
    // A door trigger and an enemy of the room that works in ambushes.
    bool RoomKeepsAmbush(Level& level) override;
    // The room's pinned parallax elements, from the stage's generator.
    void PopulateBackground(Level& level) override;
    // The theme's catalogue first; a room viewed alone has none loaded, so a cell may also name a
    // registered template directly.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override;
    // A rebuild goes through the stage's own level creation and build routine.
    void RecreateLevel(Level& level, const std::string& textAsset) override;
    void BuildLevelAtOnce(Level& level) override;
    void RelinkVerticalGrids() override;
    // The maze rooms' back walls and backgrounds.
    void AddMazeBackWall(Level& level) override;
    void SpawnOwlPipe(Level& level) override;
    std::string CharacterTemplateName(CharacterCatalogue::CHARACTER_ID character) const override;
    // The stage's lava tide is past its first wait.
    bool IsLavaActive() const override;
    void AddDiscardedObject(AutoTile& tile, Level& level, ThemeId theme) override;

    // Chunk names are read from this folder instead of the game's levels (tools and tests).
    std::filesystem::path m_LevelsFolder;

private:
    StageController& m_Stage;
};
