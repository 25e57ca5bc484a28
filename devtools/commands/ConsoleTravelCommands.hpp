#pragma once
// The console's travel commands: a stage built around one chunk file, the stage's side room, the
// end of the stage, replaying a chunk or a stage, and the shield room's wells.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "stage/session/GameSessionController.hpp"

class Level;
struct WellParameters;

namespace ConsoleTravelCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;

inline constexpr std::string_view kCannotReplayChunk = "Cannot replay this chunk";

// Where "chunk NAME" found its file: the text, the kind of chunk it stands in for and the theme.
struct ChunkHit {
    std::filesystem::path file;
    std::string text;
    GameSessionController::TEST_CHUNK_TYPE type = GameSessionController::TEST_CHUNK_TYPE::VERTICAL;
    ThemeId theme = ThemeId::MUSHROOM;
};
// Looks a chunk file up under levelsRoot: each theme folder's chunk groups in order, then the
// shared side-room folders; the first hit wins. ".xml" may be left off the name. The maze's chunks
// and the shared side rooms play in the "debug start theme" (the maze only in 1 or 2, else 1).
std::optional<ChunkHit> FindChunk(const std::filesystem::path& levelsRoot, std::string_view name, int debugStartTheme);
// The stage a test chunk is tried on: its boss stage for a boss chunk, the first otherwise.
int ChunkStage(GameSessionController::TEST_CHUNK_TYPE type);
void JumpToChunk(const Pairs& pairs);

// The first side room of the list, or the first level with a tunnel entrance; nullptr for none.
Level* FirstSideRoom(const std::vector<Level*>& levels);
Level* FirstLevelWithTunnelEntrance(const std::vector<Level*>& levels);

// The well the shield room offers for "verava NAME": "relicroom" gives a relics well, any other
// name the special well of that ID (none when the table has no such well).
std::shared_ptr<WellParameters> VeravaWell(std::string_view name, ThemeId theme, int stage);

void Register();

} // namespace ConsoleTravelCommands
