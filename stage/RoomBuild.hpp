#pragma once
// Developer views of one built room: a level chunk read and built as a stage builds its levels
// (the first level of a run stage, at once), optionally dug; as text (--dump-room --built) or as
// the scene shown in the window (--room).
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"

class Level;
class StageController;
namespace engine {
class Scene;
}

struct RoomBuildOptions {
    std::filesystem::path file;
    bool mirror = false;
    ThemeId theme = ThemeId::MUSHROOM;
    // The run stage the room is played as: 1-3, or from 4 on that stage of the run, in a later world
    // (stage 4 is the second world's first).
    int stage = 1;
    static constexpr int kStagesInWorld = 3;
    static constexpr int kHighestRunStage = 12;
    bool dig = false;
    int digX = 0;   // cell
    int digY = 0;
    float digRadius = 0.0f;   // world units
    // The room's special type (--special); none keeps the chunk's own (a maze's, or none).
    std::optional<SpecialRoomType> special;
    // --side-room: the room is a side room of that key element (what the room's own objects read).
    std::optional<KeyElement> sideRoom;
    // --boss-room: the room is a BOSS level over a POST_BOSS level read from `below` (empty: the
    // theme's first boss cooldown chunk).
    bool bossRoom = false;
    std::filesystem::path below;
};

// The theme's first boss cooldown chunk, or empty when the theme has none.
std::filesystem::path DefaultBossCooldownChunk(ThemeId theme);
// The POST_BOSS level a boss room is played over: `below`, or the theme's first boss cooldown chunk.
std::filesystem::path BossRoomBelowFile(const RoomBuildOptions& options);
// Its text; nullopt with one logged line when the file cannot be read or the reader refuses it (the
// reader's own line).
std::optional<std::string> ReadBossRoomBelow(const RoomBuildOptions& options);

// "X,Y,R" into the dig fields; false when it does not read as three whole numbers with R >= 1.
bool ParseDigOption(std::string_view text, RoomBuildOptions& options);
// True when there is no dig, or (X, Y) is a cell of a room of that many editor tiles and R lies from 1
// to the room's diagonal in cells; otherwise logs one line naming the bound and answers false.
bool DigFitsRoom(const RoomBuildOptions& options, int widthTiles, int heightTiles);
// As DigFitsRoom for the room of a chunk's text, before anything is built (true when the text is no
// readable chunk: the importer refuses it with its own line).
bool DigFitsChunk(const RoomBuildOptions& options, std::string_view text);

// Reads and builds the room into the scene under a stage controller made there; nullptr (logged)
// when the file is missing or unreadable. Frames must run for the activation to finish.
Level* BuildRoom(engine::Scene& scene, const RoomBuildOptions& options);
// As BuildRoom, from the file's text already read (options.file names it); the terrain templates and
// sorting layers must be registered.
Level* BuildRoomFromText(engine::Scene& scene, const RoomBuildOptions& options, std::string text);
// Digs as the options say (nothing without a dig).
void DigRoom(Level& level, const RoomBuildOptions& options);

// Dirt border pieces per cell (with mirroring), wall masks and pieces, and the grids.
std::string DumpBuiltRoom(const Level& level);
// Runs in a world of its own; answers the process exit code.
int DumpBuiltRoomCommand(const RoomBuildOptions& options, std::ostream& out);
// As DumpBuiltRoomCommand, from the file's text already read, with the templates registered.
int DumpBuiltRoomText(const RoomBuildOptions& options, std::string text, std::ostream& out);
// Digs the shown room as the options say once the activation has shown its blocks (nothing without a dig).
void DigRoomOnceShown(Level& level, const RoomBuildOptions& options);
