/*
 * Turns parsed console words into jumps around the game, with Register tying five handler names to
 * the functions here. Nothing is remembered between commands: the stage, level generator and hero
 * are looked up when a command runs. A chunk jump searches the level folders, leaves the file's
 * text and type in GameSessionController's static fields and then warps. The side-room and
 * end-of-stage jumps pick a level from the stage's list, move the hero into it and then make it
 * the current one. Replay rebuilds or restarts what is being played, and VeravaChoice swaps the
 * wells held by the generator.
 */
#include "devtools/commands/ConsoleTravelCommands.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SessionServices.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/StageName.hpp"

namespace ConsoleTravelCommands {

namespace {
using Pair = DebugConsole::Console::PARAMETER_PAIR;
using ChunkType = GameSessionController::TEST_CHUNK_TYPE;

constexpr std::string_view kDebugStartThemeKey = "debug start theme";
constexpr std::string_view kTunnelLock = "tunnel";
constexpr std::string_view kRelicKey = "key_relic";
// World units per tile; tile counts are multiplied by this before they are added to a level's
// position.
constexpr float kTile = 16.0f;
// Where the end-of-stage jump puts the hero in the tunnel level: its exit, above the floor.
constexpr float kTunnelEndX = 272.0f;
constexpr float kTunnelEndY = 368.0f;

// In the order they are searched; the maze's chunks have no theme of their own.
constexpr std::string_view kThemeFolders[] = {
    "mushroom_mines/mushroom_", "smeltworks/smeltworks_", "water/water_", "hive/hive_",
    "magic_landfill/magic_landfill_", "dk_castle/dk_castle_", "maze_levels/",
};

// Folder names that share one chunk type. Each is a suffix to a theme prefix, so "boss" under
// "water/water_" is the folder "water/water_boss".
struct ChunkGroup {
    std::vector<std::string_view> folders;
    ChunkType type;
};
const std::vector<ChunkGroup>& ChunkGroups()
{
    // Built on the first call and shared afterwards. The order matters: a name present in both a
    // vertical and a boss folder of one theme is reported as VERTICAL.
    static const std::vector<ChunkGroup> kGroups = {
        {{"vertical", "downthrust", "side_drills", "lava_well", "stage_1_vertical", "queen_bee_well", "lance_well"}, ChunkType::VERTICAL},
        {{"horizontal", "stage_1_horizontal", "normal_top_entrance", "normal_side_entrance"}, ChunkType::HORIZONTAL},
        {{"secrets", "locked_secrets", "secrets_special", "side_room_npc", "dovovi", "super_skeleton", "genie", "genie_lamp_final"},
         ChunkType::SIDE_ROOM},
        {{"boss"}, ChunkType::BOSS},
        {{"top_connection", "stage_1_top_connection"}, ChunkType::TOP_CONNECTOR},
        {{"bottom_connection", "stage_1_bottom_connection"}, ChunkType::BOTTOM_CONNECTOR},
    };
    return kGroups;
}
constexpr std::string_view kSharedSideRoomFolders[] = {"side_room_shared/", "side_room_special_shared/", "side_room_npc_shared/"};

// Tries the name as given, then with ".xml" added unless it already ends so: "a.v2" is tried as
// "a.v2" and "a.v2.xml". The result is empty when SafeJoin refuses the name or no candidate can be
// read, and *found is written only on success.
std::optional<std::string> ReadChunk(const std::filesystem::path& folder, std::string_view name, std::filesystem::path* found)
{
    const std::optional<std::filesystem::path> exact = engine::Paths::SafeJoin(folder, name);
    if (!exact) return std::nullopt;
    std::vector<std::filesystem::path> candidates = {*exact};
    if (exact->extension() != ".xml") candidates.push_back(exact->string() + ".xml");
    for (const std::filesystem::path& path : candidates) {
        // The error_code overload reports a file system error as "not a regular file" instead of
        // throwing out of the command.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // A file that exists but gives no text does not end the search; the next candidate still
        // gets its turn.
        if (std::optional<std::string> text = engine::Files::ReadText(path)) {
            *found = path;
            return text;
        }
    }
    return std::nullopt;
}

Player* Hero() { return StageController::CurrentHero(); }

// The offset counts from the level object's position. The hero keeps his own z, so his depth does
// not change with the jump; without a hero nothing happens.
void PlaceHeroInLevel(Level& level, engine::Vec2 offset)
{
    Player* hero = Hero();
    if (!hero) return;
    const engine::Vec3 origin = level.GetObject().Position();
    const engine::Vec3 at{origin.x + offset.x, origin.y + offset.y, hero->GetObject().Position().z};
    SessionServices::Hero().SetPosition(hero->GetObject(), at);
}

// Skips any camera travel between levels by setting the camera's target level directly. A missing
// camera is tolerated, and the level still becomes current and active.
void ShowLevelAtOnce(StageController& stage, Level& level)
{
    if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTargetLevel(&level);
    stage.m_CurrentLevel = &level;
    stage.ActivateLevel(level, true);
}

void HideStageName()
{
    if (UICanvas* ui = UICanvas::UI(); ui && ui->m_StageName) ui->m_StageName->HideName();
}

void JumpToSideRoom()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    Level* room = FirstSideRoom(stage->levels);
    if (!room) {
        ConsoleToolCommands::PrintToConsole("sideroom: this stage has no side room");
        return;
    }
    // Tile rows count downwards while world y grows upwards, hence the minus: tile (5, 3) becomes
    // the offset (80, -48).
    PlaceHeroInLevel(*room, {static_cast<float>(room->m_PlayerTilePos.x) * kTile, -static_cast<float>(room->m_PlayerTilePos.y) * kTile});
    ShowLevelAtOnce(*stage, *room);
}

// The hero is put at the tunnel's exit and the stage moves on as if he had walked down it.
void EndOfStage()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    Level* tunnel = FirstLevelWithTunnelEntrance(stage->levels);
    // Tested before the hero or the camera is touched, so a stage without a tunnel is left as it
    // was.
    if (!tunnel) {
        ConsoleToolCommands::PrintToConsole("endofstage: no level of this stage has a tunnel entrance");
        return;
    }
    // Subtracting the level's height makes kTunnelEndY a distance above the level's lower edge.
    // For 30 tiles the offset is 368 - 480 = -112 from the level's position.
    PlaceHeroInLevel(*tunnel, {kTunnelEndX, kTunnelEndY - static_cast<float>(tunnel->m_Height) * kTile});
    ShowLevelAtOnce(*stage, *tunnel);
    const auto at = std::find(stage->levels.begin(), stage->levels.end(), tunnel);
    // The level listed before the tunnel is made current ahead of the MoveToNextLevel call below.
    // A tunnel that comes first has no predecessor, and the test keeps at - 1 inside the list.
    if (at != stage->levels.begin()) stage->m_CurrentLevel = *(at - 1);
    Player* hero = Hero();
    if (hero) {
        stage->MoveToNextLevel(CameraPanningDirection::DOWN, *hero);
        hero->ResetStates(true, true, true, true, true, false, true, false, nullptr, true);
        if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(false);
        hero->m_WillPlayDropLandAnim = false;
        if (PlayerInput* input = hero->Input()) input->EnableInput(kTunnelLock);
    }
    // The tunnel loop is ended outside the hero block, so this happens even when there is no hero
    // to move.
    GameSessionController::DestroyTunnelLoop();
    GameSessionController::OnTunnelLoopDestroyed();
    if (CameraController* camera = CameraController::Instance()) camera->m_StageTransitionScrolling = false;
}

// Handles the pairs in order and ignores keywords other than "chunk" and "stage". A chunk replay
// rebuilds the current level from its stored text, while a stage replay goes through a fade to the
// game scene.
void Replay(const Pairs& pairs)
{
    StageController* stage = StageController::Instance();
    for (const Pair& pair : pairs) {
        if (pair.keyword == "chunk") {
            // No stage, no current level and a level without stored text all end in the same
            // message.
            Level* level = stage ? stage->m_CurrentLevel : nullptr;
            if (!level || level->m_TextAsset.empty()) {
                ConsoleToolCommands::PrintToConsole(std::string(kCannotReplayChunk));
                continue;
            }
            const std::string text = level->m_TextAsset;   // the rebuild replaces the level's own copy
            level->RebuildLevel(text, true);
        } else if (pair.keyword == "stage") {
            TransitionController* transition = TransitionController::Instance();
            // In editor mode the whole game is reset from its start; otherwise the same theme and
            // stage number are entered again.
            if (GameSessionController::EditorMode) {
                if (stage) stage->UnpauseGame();
                if (transition)
                    transition->FadeIn(TransitionController::SCENE::GAME,
                                       [] { StageController::ResetGameFromStart(true, true, true, false, false); });
            } else {
                HideStageName();
                // Theme and number are copied when the command runs, so the callback returns to
                // that stage even if the static values have changed by then. The controller is
                // fetched anew inside the callback rather than captured, as a captured pointer
                // could outlive it.
                if (transition)
                    transition->FadeIn(TransitionController::SCENE::GAME, [theme = StageController::Theme, number = StageController::Stage] {
                        if (StageController* current = StageController::Instance()) current->MoveToNextStage(theme, number, false, false, false);
                    });
            }
            // An integer given with "stage" becomes the seed; without one the current Seed is used
            // again. So "stage" with 1234 sets DebugSeed to 1234, and a bare "stage" keeps the
            // running seed.
            GameSessionController::DebugSeed = pair.hasParameter && pair.parameterIsInt ? pair.intParameter : GameSessionController::Seed;
        }
    }
}

// The last word without a keyword names the well. Both failure cases return before the generator
// is written, which is what their "nothing changed" messages promise.
void VeravaChoice(const Pairs& pairs)
{
    std::string name;
    for (const Pair& pair : pairs)
        if (pair.keyword.empty()) name = pair.stringParameter;
    LevelGenerator* generator = LevelGenerator::Current();
    if (!generator) {
        ConsoleToolCommands::PrintToConsole("verava: this scene has no level generator; nothing changed");
        return;
    }
    WellParametersPtr well = VeravaWell(name, StageController::Theme, StageController::Stage);
    if (!well) {
        ConsoleToolCommands::PrintToConsole("verava: no well '" + name + "'; nothing changed");
        return;
    }
    // The relics well comes with a relic key, spawned at the hero's position; other wells only
    // have their name logged.
    if (name == "relicroom") {
        if (Player* hero = Hero()) Inventory::SpawnKey(std::string(kRelicKey), hero->GetObject().Position(), true);
    } else {
        engine::Log::Info("id: " + name);
    }
    // Both entries point to the same object, so a change made through one is seen through the
    // other.
    generator->m_VeravaRoomWellParameters = {well, well};
}
} // namespace

std::optional<ChunkHit> FindChunk(const std::filesystem::path& levelsRoot, std::string_view name, int debugStartTheme)
{
    if (name.empty()) return std::nullopt;
    ChunkHit hit;
    for (size_t themeIndex = 0; themeIndex < std::size(kThemeFolders); ++themeIndex) {
        const std::string_view themeFolder = kThemeFolders[themeIndex];
        // Themes form the outer loop, so an earlier theme beats an earlier group: a mushroom boss
        // chunk is found before a smeltworks vertical one of the same name.
        for (const ChunkGroup& group : ChunkGroups()) {
            for (const std::string_view folder : group.folders) {
                // Joined as strings because the theme prefix ends in the middle of a folder name;
                // a path join would put a separator after "mushroom_".
                std::optional<std::string> text = ReadChunk(levelsRoot / (std::string(themeFolder) + std::string(folder)), name, &hit.file);
                if (!text) continue;
                hit.text = std::move(*text);
                hit.type = group.type;
                const bool maze = themeFolder.find("maze") != std::string_view::npos;
                // The index in kThemeFolders is used directly as the ThemeId value, so the table
                // must follow the enum's order. "water/water_" is entry 2 and gives theme 2; a
                // maze chunk with a start theme of 5 gives 1.
                const int theme = !maze ? static_cast<int>(themeIndex) : (debugStartTheme == 1 || debugStartTheme == 2) ? debugStartTheme : 1;
                hit.theme = static_cast<ThemeId>(theme);
                return hit;
            }
        }
    }
    for (const std::string_view shared : kSharedSideRoomFolders) {
        std::optional<std::string> text = ReadChunk(levelsRoot / shared, name, &hit.file);
        if (!text) continue;
        hit.text = std::move(*text);
        hit.type = ChunkType::SIDE_ROOM;
        // The saved setting can hold any integer, so it is range-checked before the cast; a value
        // outside 0 to kThemeCount - 1 falls back to MUSHROOM.
        hit.theme = debugStartTheme >= 0 && debugStartTheme < kThemeCount ? static_cast<ThemeId>(debugStartTheme) : ThemeId::MUSHROOM;
        return hit;
    }
    return std::nullopt;
}

int ChunkStage(GameSessionController::TEST_CHUNK_TYPE type) { return type == ChunkType::BOSS ? 3 : 1; }

// Does nothing when the warp would be refused because of a fade. Otherwise each plain word is
// looked up as a chunk name, and a miss is reported without stopping the words after it.
void JumpToChunk(const Pairs& pairs)
{
    if (ConsoleHeroCommands::RefusedDuringFade("chunk")) return;
    const LevelGenerator* generator = LevelGenerator::Current();
    // The generator's own folder is preferred; the data path serves scenes that have no generator.
    const std::filesystem::path root = generator ? generator->LevelsRoot() : engine::Paths::DataPath() / "levels";
    const int startTheme = SaveManager::GetInt(kDebugStartThemeKey, 0);
    for (const Pair& pair : pairs) {
        // Only bare text words count as names; pairs with a keyword, without a parameter or with
        // an integer are passed over.
        if (!pair.keyword.empty() || !pair.hasParameter || pair.parameterIsInt) continue;
        const std::optional<ChunkHit> hit = FindChunk(root, pair.stringParameter, startTheme);
        if (!hit) {
            ConsoleToolCommands::PrintToConsole("chunk: no chunk file '" + pair.stringParameter + "'");
            continue;
        }
        // Type and text must be in place before Warp is called, since Warp itself is handed only
        // the theme and the stage number.
        GameSessionController::TestChunkType = hit->type;
        GameSessionController::TestChunk = hit->text;
        if (hit->type == ChunkType::BOSS) StageController::DEBUG_BOSS = true;
        engine::Log::Info("chunk: " + hit->file.generic_string() + " on stage " + std::to_string(ChunkStage(hit->type)) + " of " +
                          std::string(ThemeIdName(hit->theme)));
        ConsoleHeroCommands::Warp(hit->theme, ChunkStage(hit->type), false);
    }
}

// Null entries in the list are skipped, here and in the tunnel search below.
Level* FirstSideRoom(const std::vector<Level*>& levels)
{
    for (Level* level : levels)
        if (level && level->IsSideRoom()) return level;
    return nullptr;
}

Level* FirstLevelWithTunnelEntrance(const std::vector<Level*>& levels)
{
    for (Level* level : levels)
        if (level && level->m_HasTunnelEntrance) return level;
    return nullptr;
}

std::shared_ptr<WellParameters> VeravaWell(std::string_view name, ThemeId theme, int stage)
{
    if (name == "relicroom") {
        // A fresh object with only its type set; the theme and stage arguments are not used for
        // this well.
        WellParametersPtr well = std::make_shared<WellParameters>();
        well->wellType = WellType::RELICS;
        return well;
    }
    // The lookup uses MUSHROOM and -1 whatever the caller's theme and stage; those are written
    // into the result afterwards.
    const WellParametersPtr found = LevelGenerator::GetWellParametersByID(name, ThemeId::MUSHROOM, -1);
    if (!found) return nullptr;
    // The changes below go into a clone, so the well that the lookup returned keeps its own
    // values.
    WellParametersPtr well = found->Clone();
    well->ID = std::string(name);
    // A prefix test: "elem_a" matches, "my_elem" does not.
    if (name.rfind("elem", 0) == 0) well->forcedElementExclusive = true;
    well->theme = theme;
    well->stage = stage;
    return well;
}

// Four of the five handlers live in the unnamed namespace, so other source files can reach them
// only through this registration. Handlers without arguments drop the pairs.
void Register()
{
    using ConsoleKeywordTable::RegisterHandler;
    RegisterHandler("JumpToChunk", [](const Pairs& pairs) { JumpToChunk(pairs); });
    RegisterHandler("JumpToSideRoom", [](const Pairs&) { JumpToSideRoom(); });
    RegisterHandler("EndOfStage", [](const Pairs&) { EndOfStage(); });
    RegisterHandler("Replay", [](const Pairs& pairs) { Replay(pairs); });
    RegisterHandler("VeravaChoice", [](const Pairs& pairs) { VeravaChoice(pairs); });
}

} // namespace ConsoleTravelCommands
