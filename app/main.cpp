// Wires the engine and the game together and reads the command line.
#include <algorithm>
#include <vector>
#include <charconv>
#include <optional>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <string>
#include <string_view>

#include "app/ArtSheet.hpp"
#include "app/demo/DemoScene.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/app/MainLoop.hpp"
#include "engine/app/UrlOpener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputBridge.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "platform/figures/FigureScanSimulator.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "gear/GearInstall.hpp"
#include "items/ItemsInstall.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "devtools/LevelScanningTool.hpp"
#include "devtools/RoomCheck.hpp"
#include "levelgen/RoomDump.hpp"
#include "levelgen/WallCrack.hpp"
#include "stage/StageCensus.hpp"
#include "stage/StageGenerate.hpp"
#include "save/Accessibility.hpp"
#include "save/SaveManager.hpp"
#include "app/DevCommands.hpp"
#include "app/GameWiring.hpp"
#include "app/GameScenes.hpp"
#include "app/GenerateStage.hpp"
#include "app/HeroRoom.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "app/SaveIntOption.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/input/InputScript.hpp"
#include "stage/objects/EndOfStageTrigger.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "stage/doors/DoorsInstall.hpp"
#include "stage/maze/MazeInstall.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {
// Rendered frames a second --frame-rate takes (below 10 the world would cut each frame short).
constexpr int kMinFrameRate = 10;
// With the lower limit this keeps one simulated frame between 1 and 100 milliseconds long.
constexpr int kMaxFrameRate = 1000;
// One line per option, as README.md's option table has them (docs_check compares the two).
constexpr const char* kUsage =
    "usage: burrowmere [options]\n"
    "  --headless          run without a window or audio device\n"
    "  --steps N           stop after N fixed steps (50 steps are one second)\n"
    "  --frames N          stop after N rendered frames (a frozen game runs no fixed steps, so scripted runs count frames)\n"
    "  --frame-rate N      simulate N rendered frames a second (10-1000), headless or in a window (default: one frame per fixed step)\n"
    "  --input FILE        scripted input: lines FRAME ACTION down|up (ACTION such as right, jump, pad:ELEMENT, key:NAME)\n"
    "  --seed N            the seed of every run (0, or none, draws one per run)\n"
    "  --demo              open the rendering demo instead of the game\n"
    "  --dev               developer run: the console, the developer settings and keys (F fly, K fatal hit, N new-item box, T tower room, F12 screenshots)\n"
    "  --console LINE      with --dev: type LINE into the developer console after the first frame (repeatable; \"@N LINE\" types it before rendered frame N)\n"
    "  --verbose           log debug lines too (stderr and the log file)\n"
    "  --data DIR          the game data folder (default: the checkout's data/)\n"
    "  --user-dir DIR      the folder for saves, preferences and the log\n"
    "  --save-int KEY=N    write the whole number N under KEY into the current slot of the save the boot reads (repeatable)\n"
    "  --figure-scan N     the stand-in figure reader answers N to every scan (a figure 0-4 or a code 1000-4000; default 1000, no reader)\n"
    "  --questline STEP    the program's first enchantress questline starts at STEP, the steps before it done (0, 1, 2a, 2b, 3a, 3b, 4)\n"
    "  --screenshot FILE   write a PNG after the last of --steps or --frames (default: one step) and exit\n"
    "  --porting FILE      read the porting library's runtime settings from FILE (it runs only where they list this platform)\n"
    "  --dump-room FILE    print a level chunk's grids, entrance and exits as text and exit\n"
    "  --built             with --dump-room: build the room as a stage does and print its slopes, dirt borders and wall masks\n"
    "  --mirror            with --dump-room or --room: read the chunk mirrored\n"
    "  --theme T           with --built, --room or --generate: the theme (MUSHROOM, SMELT_WORKS, WATER, HIVE, ...)\n"
    "  --dig X,Y,R         with --built or --room: dig a circle of R units at cell (X, Y)\n"
    "  --level-scan DIR    with --dev: check every chunk of the level tree at DIR (no file changed), write LevelScan_errors.txt to the user folder, exit\n"
    "  --check-rooms PATH  check a chunk, or every chunk under a folder: a line per finding; exit code 1 with findings, 2 if one is refused\n"
    "  --room FILE         play one level chunk as a stage's room; a headless run ends with the hero's state line\n"
    "  --stage S           with --room: played as run stage S (1-3; 4-12: a later world's); with --generate: the stage (0 is the hub)\n"
    "  --well ID           with --room or --generate: the well the stage is entered through (a well-table ID, bonus or relics)\n"
    "  --health N          with --room: the run's health at the start, in half pips (default 8)\n"
    "  --gold N            with --room: the run's gems at the start (default 0)\n"
    "  --boss-room FILE    as --room, the room played as a BOSS level over a POST_BOSS level (and MAGIC_LANDFILL's magic bag)\n"
    "  --below FILE        with --boss-room: the POST_BOSS level (default: the theme's first boss cooldown chunk)\n"
    "  --special TYPE      with --room or --boss-room (the castle vault: VAULT): the room's special type by name (BOSS, POST_BOSS, ...)\n"
    "  --side-room E       with --room: the room is a side room of key element E (PIPE_ROOM_NO_OWL, ...)\n"
    "  --mole-thief M      with --room: the mole thief robs the room (M: run or quest)\n"
    "  --boss-health N     with --room: the health the room's boss starts its fight with (1-1000)\n"
    "  --boss-advance F    with --room: the room's boss advances its phase at rendered frame F (the console's boss command; repeatable)\n"
    "  --genie-arena [N]   with --room: once the room starts the genie's arena is built, the hero in its room N (1-9; else the start room)\n"
    "  --boss-branch NAME  with --boss-room: the room's boss ends with that boss's defeat (SporeZirove ... Genie)\n"
    "  --relic ID          with --room: the hero holds that relic, full of magic\n"
    "  --armour ID         with --room: the hero wears that armour from the first step (not saved)\n"
    "  --give ID[,ID...]   with --room: items given to the hero before the first step\n"
    "  --familiar K[,K...] with --room: familiars of those kinds beside the hero (Grivane, Fruddle, Fairy, Glubb, ...)\n"
    "  --dialogue TERM     with --room: the dialogue box opens with the term run from TERM (such as NPC_TEST_LINE_1) at the first step, the hero's input locked\n"
    "  --minigame NAME     with --room: after the first frame the named minigame starts as its host starts it (dovovi-training, dovovi-hard,\n"
    "                      entry-map-boot, entry-map-water, volleyball-guild, volleyball-harder, volleyball-freeplay,\n"
    "                      pixies-normal, pixies-hard)\n"
    "  --cutscene ID       with --room: the cutscene ID (such as SCRAP_ZIROVE_INTRO) plays after the first frame\n"
    "  --snowglobe FORM    with --room: the room is a stage-3 decision room of a normal well and the next snow-globe form is FORM (short, long, next)\n"
    "  --landing           with --room: the hero comes in with the stage's start landing (the room readied as a stage's first level)\n"
    "  --generate          generate a stage headless (with --seed, --theme, --stage), print one line per level and exit\n"
    "  --levels DIR        with --generate: read the rooms from DIR instead of the data's levels\n"
    "  --framed            with --generate --screenshot: the first level under the game camera instead of the whole stage\n"
    "  --art-sheet FILE    write the first frame of every template, labelled, into one PNG and exit\n"
    "  --census            generate every theme's stages 1-3 and the hub and print how many each template and cell name placed, then exit\n"
    "  --seeds N           with --census: seeds 1 to N (1-100, default 1)\n"
    "  --help              print this list and exit\n";

// Everything the command line asks for that main acts on later. Parse fills it without booting
// anything; options that have no field here go straight to a setter while the arguments are read.
// Empty strings mean that the option was not given.
struct Options {
    engine::LoopOptions loop;
    bool hasSeed = false;
    int seed = 0;
    std::string dumpRoom;
    std::string checkRooms;
    std::string levelScan;
    bool mirror = false;
    bool built = false;
    RoomBuildOptions room;
    std::string showRoom;
    std::string artSheet;
    bool census = false;
    int censusSeeds = 1;
    std::string inputScript;
    std::string portingSettings;
    std::string dialogue;
    std::string minigame;
    std::string cutscene;
    bool demo = false;
    bool developer = false;
    std::vector<std::string> consoleLines;
    bool verbose = false;
    GenerateRequest generate;
    std::vector<SaveIntPair> saveInts;
};

// Accepts a text only if the number uses it up entirely: \"12\" and \"-3\" pass, while \"12x\",
// \"+5\", an empty text and a number too large for long long are refused. After a refusal out may
// still have been written, as \"12x\" leaves 12 in it, so callers must go by the answer.
bool ParseInt(std::string_view text, long long& out)
{
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Answers -1 to go on, or an exit code.
int Parse(int argc, char** argv, Options& o)
{
    // Arguments are taken from left to right, and a repeated option usually replaces its earlier
    // value; --console and --save-int add to a list instead.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Fetches the option's value by moving i on, so the loop does not read that argument again
        // as an option. The next argument is taken whatever it looks like: in \"--theme --mirror\"
        // the theme name is \"--mirror\", which the theme check then refuses.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "burrowmere: %.*s needs a value\n", static_cast<int>(a.size()), a.data());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            // Ends the run with 0 at once, so arguments after --help are not looked at. Refused
            // arguments end it with 2.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--headless") {
            o.loop.headless = true;
        } else if (a == "--steps") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < 0) {
                std::fprintf(stderr, "burrowmere: --steps wants a whole number >= 0, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Zero is a real limit here; a negative value is what main takes to mean that no limit
            // was given.
            o.loop.maxFixedSteps = n;
        } else if (a == "--frame-rate") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < kMinFrameRate || n > kMaxFrameRate) {
                std::fprintf(stderr, "burrowmere: --frame-rate wants rendered frames a second from %d to %d, not '%.*s'\n",
                             kMinFrameRate, kMaxFrameRate, static_cast<int>(v.size()), v.data());
                return 2;
            }
            // The loop wants the length of a frame, not the rate: 50 frames a second become 0.02
            // seconds. The lower limit checked above also rules out a division by zero.
            o.loop.frameSeconds = 1.0 / static_cast<double>(n);
        } else if (a == "--seed") {
            if (!value(v)) return 2;
            // The range is checked while the number is still 64 bits wide; after the cast below a
            // larger one could no longer be told apart from a valid seed.
            if (!ParseInt(v, n) || n < INT32_MIN || n > INT32_MAX) {
                std::fprintf(stderr, "burrowmere: --seed wants a 32-bit whole number, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Kept apart from the number because 0 is also the field's default, so the value alone
            // cannot tell whether --seed was given.
            o.hasSeed = true;
            o.seed = static_cast<int>(n);
        } else if (a == "--data") {
            if (!value(v)) return 2;
            // Takes effect during parsing, so the folder is already in place when main checks that
            // it can be read.
            engine::Paths::SetDataPath(std::string(v));
        } else if (a == "--user-dir") {
            if (!value(v)) return 2;
            engine::Paths::SetPersistentDataPath(std::string(v));
        } else if (a == "--save-int") {
            if (!value(v)) return 2;
            std::optional<SaveIntPair> pair = ParseSaveIntPair(v);
            if (!pair) {
                std::fprintf(stderr, "burrowmere: --save-int wants KEY=N with a whole number N, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Only collected here; the values are written by ApplySaveInts, which main calls after
            // RegisterGame.
            o.saveInts.push_back(std::move(*pair));
        } else if (a == "--figure-scan") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < INT32_MIN || n > INT32_MAX) {
                std::fprintf(stderr, "burrowmere: --figure-scan wants a whole number (a figure 0-4 or a reader code such as 3000), not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
            FigureScanSimulator::SetAnswer(static_cast<int>(n));
        } else if (a == "--questline") {
            if (!value(v)) return 2;
            // The step's name is turned into an ID first, and the setter's answer decides whether
            // the step is accepted, so this both checks and applies the option.
            if (!EnchantressQuest::SetStageOfNextQuestline(EnchantressQuest::GetSubquestIDFromConsoleParam(v))) {
                std::fprintf(stderr, "burrowmere: --questline wants a step such as 2b (0, 1, 2a, 2b, 3a, 3b, 4), not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (a == "--dump-room") {
            if (!value(v)) return 2;
            o.dumpRoom = std::string(v);
        } else if (a == "--level-scan") {
            if (!value(v)) return 2;
            o.levelScan = std::string(v);
        } else if (a == "--check-rooms") {
            if (!value(v)) return 2;
            o.checkRooms = std::string(v);
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--dev") {
            o.developer = true;
        } else if (a == "--console") {
            if (!value(v)) return 2;
            // Kept in the order given, one entry per --console. Whether --dev was given is tested
            // after parsing, so it may come later on the line.
            o.consoleLines.emplace_back(v);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--generate") {
            o.generate.active = true;
        } else if (a == "--stage") {
            if (!value(v)) return 2;
            // Stored as text because its meaning depends on the mode: with --room main turns it
            // into a number and checks the range, with --generate it goes on as it is.
            o.generate.stage = std::string(v);
        } else if (a == "--levels") {
            if (!value(v)) return 2;
            o.generate.levels = std::string(v);
        } else if (a == "--framed") {
            o.generate.framed = true;
        } else if (a == "--well") {
            if (!value(v)) return 2;
            o.generate.well = std::string(v);
        } else if (a == "--mirror") {
            o.mirror = true;
        } else if (a == "--built") {
            o.built = true;
        } else if (a == "--theme") {
            if (!value(v)) return 2;
            const std::optional<ThemeId> theme = ThemeIdFromName(v);
            if (!theme) {
                std::fprintf(stderr, "burrowmere: --theme wants a theme name such as MUSHROOM, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // One field serves several modes: room views read it from the room options, and main
            // copies it into the request for --generate.
            o.room.theme = *theme;
        } else if (a == "--dig") {
            if (!value(v)) return 2;
            // Writes the dig straight into the room options. Whether it fits the chunk can be told
            // only once the file is read, which main does before booting.
            if (!ParseDigOption(v, o.room)) {
                std::fprintf(stderr, "burrowmere: --dig wants X,Y,R (whole numbers, R >= 1), not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (a == "--room") {
            if (!value(v)) return 2;
            o.showRoom = std::string(v);
        } else if (a == "--frames") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < 0) {
                std::fprintf(stderr, "burrowmere: --frames wants a whole number >= 0, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            o.loop.maxFrames = n;
        } else if (a == "--boss-room") {
            if (!value(v)) return 2;
            // Shares its field with --room, so if both are given the later one names the file. The
            // flag beside it is what makes main look for the level below.
            o.showRoom = std::string(v);
            o.room.bossRoom = true;
        } else if (a == "--below") {
            if (!value(v)) return 2;
            if (v.empty()) {
                std::fprintf(stderr, "burrowmere: --below wants a level chunk file\n");
                return 2;
            }
            o.room.below = std::string(v);
        } else if (a == "--side-room") {
            if (!value(v)) return 2;
            // Compares the text with the name of each key element from 0 up to SUPER_SKELETON, so
            // an element numbered above that one would not be found until this bound is moved.
            for (int e = 0; e <= static_cast<int>(KeyElement::SUPER_SKELETON); ++e) {
                if (KeyElementName(static_cast<KeyElement>(e)) == v) o.room.sideRoom = static_cast<KeyElement>(e);
            }
            if (!o.room.sideRoom) {
                std::fprintf(stderr, "burrowmere: --side-room wants a key element such as PIPE_ROOM_NO_OWL or CHEST, not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (a == "--special") {
            if (!value(v)) return 2;
            // An unknown name gives an empty optional, which is refused below; the room is left
            // without a special type only when neither this option nor --snowglobe is used.
            o.room.special = SpecialRoomTypeFromName(v);
            if (!o.room.special) {
                std::fprintf(stderr, "burrowmere: --special wants a special room type such as BOSS or POST_BOSS, not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (a == "--boss-health") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < 1 || n > 1000) {
                std::fprintf(stderr, "burrowmere: --boss-health wants a health from 1 to 1000, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Room settings such as this one are handed to the hero room while the line is parsed,
            // long before its scene is registered and loaded.
            SetHeroRoomBossHealth(static_cast<int>(n));
        } else if (a == "--mole-thief") {
            if (!value(v)) return 2;
            // Two words are accepted, in exactly this spelling; the setter gets the text itself
            // rather than a number.
            if (v != "run" && v != "quest") {
                std::fprintf(stderr, "burrowmere: --mole-thief wants run or quest, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            SetHeroRoomMoleThief(std::string(v));
        } else if (a == "--boss-branch") {
            if (!value(v)) return 2;
            // Turns the name of a boss ending into its branch; the setter takes it as a plain int,
            // hence the cast below.
            const auto branch = BossDeathControl::BranchFromName(v);
            if (!branch) {
                std::fprintf(stderr, "burrowmere: --boss-branch wants a boss ending such as SporeZirove or Genie, not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
            SetHeroRoomBossBranch(static_cast<int>(*branch));
        } else if (a == "--genie-arena") {
            // The room number is optional, so n starts at 0, which stands for the start room.
            n = 0;
            // The next argument counts as the room number unless it starts with \"--\":
            // \"--genie-arena 4\" takes the 4, while \"--genie-arena --landing\" leaves --landing
            // to the next round of the loop. A text that is taken but is no number ends the run.
            if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
                v = argv[++i];
                if (!ParseInt(v, n)) {
                    std::fprintf(stderr, "burrowmere: --genie-arena wants a room number, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                    return 2;
                }
            }
            // Numbers below 0 or above 1000 fall back to 0, the start room, instead of being
            // refused.
            SetHeroRoomGenieArena(n < 0 || n > 1000 ? 0 : static_cast<int>(n));
        } else if (a == "--boss-advance") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < 1) {
                std::fprintf(stderr, "burrowmere: --boss-advance wants a rendered frame >= 1, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Passed on as the 64-bit number it was read as, since rendered frames are counted in
            // 64 bits.
            SetHeroRoomBossAdvance(n);
        } else if (a == "--health") {
            if (!value(v)) return 2;
            // Half pips, so 8 stands for four whole pips; 0 is accepted as well.
            if (!ParseInt(v, n) || n < 0 || n > 1000) {
                std::fprintf(stderr, "burrowmere: --health wants half pips from 0 to 1000, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            SetHeroRoomStartHealth(static_cast<int>(n));
        } else if (a == "--gold") {
            if (!value(v)) return 2;
            if (!ParseInt(v, n) || n < 0 || n > 9999999) {
                std::fprintf(stderr, "burrowmere: --gold wants gems from 0 to 9999999, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            SetHeroRoomStartGold(static_cast<int>(n));
        } else if (a == "--relic") {
            if (!value(v)) return 2;
            // The ID is stored unchecked. Main asks for unknown items once the game is registered,
            // and the same holds for --armour, --give and --familiar.
            SetHeroRoomRelic(std::string(v));
        } else if (a == "--armour") {
            if (!value(v)) return 2;
            SetHeroRoomArmour(std::string(v));
        } else if (a == "--give") {
            if (!value(v)) return 2;
            std::vector<std::string> ids;
            std::string list(v);
            // Splits at commas and skips empty pieces: \"a,,b\" gives a and b. The last piece has
            // no comma after it, so find answers npos and min brings that down to the list's size;
            // start then passes the size and the loop ends. An empty list runs the loop once and
            // adds nothing.
            for (size_t start = 0; start <= list.size();) {
                const size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start) ids.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            SetHeroRoomGifts(std::move(ids));
        } else if (a == "--familiar") {
            if (!value(v)) return 2;
            std::vector<std::string> kinds;
            std::string list(v);
            // The same splitting as for --give: empty pieces are dropped and the order is kept, so
            // a kind named twice is passed on twice.
            for (size_t start = 0; start <= list.size();) {
                const size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start) kinds.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            SetHeroRoomFamiliars(std::move(kinds));
        } else if (a == "--dialogue") {
            if (!value(v)) return 2;
            o.dialogue = std::string(v);
        } else if (a == "--minigame") {
            if (!value(v)) return 2;
            o.minigame = std::string(v);
        } else if (a == "--cutscene") {
            if (!value(v)) return 2;
            o.cutscene = std::string(v);
        } else if (a == "--snowglobe") {
            if (!value(v)) return 2;
            if (v != "short" && v != "long" && v != "next") {
                std::fprintf(stderr, "burrowmere: --snowglobe wants short, long or next, not '%.*s'\n", static_cast<int>(v.size()), v.data());
                return 2;
            }
            // Sets up the room this option needs as well: a decision room on stage 3. A --special
            // or --stage further along the line still replaces these, because arguments are
            // applied in order.
            o.room.special = SpecialRoomType::DECISION_ROOM;
            o.generate.stage = "3";
            SetHeroRoomSnowGlobe(std::string(v));
        } else if (a == "--landing") {
            SetHeroRoomStartLanding(true);
        } else if (a == "--census") {
            o.census = true;
        } else if (a == "--seeds") {
            if (!value(v)) return 2;
            // The upper limit is checked before the cast and also appears in the message, so
            // changing the constant changes both; the usage text spells out its own number.
            if (!ParseInt(v, n) || n < 1 || n > kMaxCensusSeeds) {
                std::fprintf(stderr, "burrowmere: --seeds wants 1 to %d, not '%.*s'\n", kMaxCensusSeeds, static_cast<int>(v.size()), v.data());
                return 2;
            }
            o.censusSeeds = static_cast<int>(n);
        } else if (a == "--art-sheet") {
            if (!value(v)) return 2;
            o.artSheet = std::string(v);
        } else if (a == "--input") {
            if (!value(v)) return 2;
            o.inputScript = std::string(v);
        } else if (a == "--porting") {
            if (!value(v)) return 2;
            o.portingSettings = std::string(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return 2;
            o.loop.screenshot = std::string(v);
        } else {
            // Reached when no branch above matched, which includes a stray value such as a second
            // file name after an option that takes one.
            std::fprintf(stderr, "burrowmere: unknown option '%.*s' (try --help)\n", static_cast<int>(a.size()), a.data());
            return 2;
        }
    }
    // Any code of 0 or more would make main return at once, so going on needs a negative answer.
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) return code;
    // Options that depend on each other are tested after parsing, so \"--console LINE --dev\"
    // works as well as the other order.
    if (!options.consoleLines.empty() && !options.developer) {
        std::fprintf(stderr, "burrowmere: --console needs --dev (the console lives in developer runs only)\n");
        return 2;
    }
    if (!options.levelScan.empty() && !options.developer) {
        std::fprintf(stderr, "burrowmere: --level-scan needs --dev (the level scanning tool is a developer tool)\n");
        return 2;
    }
    // Developer runs log debug lines even without --verbose. The calls to SetStderrLevel further
    // down look at --verbose alone.
    engine::Log::SetVerbose(options.verbose || options.developer);
    // A picture is taken after the last step or frame asked for; with neither, after the first step.
    if (!options.loop.screenshot.empty() && options.loop.maxFixedSteps < 0 && options.loop.maxFrames < 0 &&
        !options.generate.active) {
        // Without a limit the run would have no last step to take the picture after. A given limit
        // of 0 is not negative and stays, and --generate is left out because it returns below
        // without running this loop.
        options.loop.maxFixedSteps = 1;
    }

    std::error_code ec;
    // The overload with an error code is used so that a missing or unreadable folder gives false,
    // and with it the message, rather than an exception.
    if (!std::filesystem::is_directory(engine::Paths::DataPath(), ec)) {
        std::fprintf(stderr, "burrowmere: data folder '%s' is not readable\n", engine::Paths::DataPath().c_str());
        return 2;
    }
    options.room.mirror = options.mirror;
    if (!options.showRoom.empty()) {
        long long stage = 0;
        // Only room views need a stage from 1 upwards; the hub's stage 0 is meant for --generate.
        // The text has to be a number in full, so \"2b\" is refused too.
        if (!ParseInt(options.generate.stage, stage) || stage < 1 || stage > RoomBuildOptions::kHighestRunStage) {
            std::fprintf(stderr, "burrowmere: --stage with --room wants 1 to %d, not '%s'\n", RoomBuildOptions::kHighestRunStage,
                         options.generate.stage.c_str());
            return 2;
        }
        options.room.stage = static_cast<int>(stage);
    }
    // From here to the plain --dump-room, each one-shot command returns from main without reaching
    // the world set up below. If several are given, the first in this order runs and the others
    // are ignored.
    if (options.generate.active) {
        // The request takes its seed and theme from the shared options here, since Parse stores
        // those two outside it. Without --seed the seed passed on is 0.
        options.generate.seed = options.seed;
        options.generate.theme = options.room.theme;
        RegisterGame();
        // The stage reads the save as in play (the companion's unlock, the tutorial's pass).
        ApplySaveInts(options.saveInts);
        return RunGenerate(options.generate, options.loop);
    }
    if (!options.levelScan.empty()) {
        // The report goes to standard output; raising the stderr level keeps the log from burying
        // it unless --verbose asks for the lines.
        if (!options.verbose) engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        return devtools::LevelScanCommand(options.levelScan, std::cout);
    }
    if (!options.checkRooms.empty()) {
        // Only the terrain is built: the other templates' absence is expected, not worth a line each.
        if (!options.verbose) engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        return devtools::CheckRoomsCommand(options.checkRooms, std::cout);
    }
    // Has to come before the plain --dump-room further down, which tests the file alone and would
    // otherwise print the raw grids even with --built.
    if (!options.dumpRoom.empty() && options.built) {
        options.room.file = options.dumpRoom;
        return DumpBuiltRoomCommand(options.room, std::cout);
    }
    if (options.census) {
        // A census generates whole stages, so it needs the game registered and the save set up,
        // which the room checks above do without.
        RegisterGame();
        SaveManager::Initialize();
        // The counts, and the stages' warnings: the info lines (cells nothing builds yet) are left out.
        if (!options.verbose) engine::Log::SetStderrLevel(engine::LogLevel::WARNING);
        return StageCensusCommand(options.censusSeeds, std::cout);
    }
    if (!options.artSheet.empty()) {
        RegisterGame();
        // Covers the templates registered so far, so RegisterGame has to come first; the demo's
        // own are registered later in main and are not among them.
        return ArtSheetCommand(options.artSheet, std::cout);
    }
    // The mirror flag is passed by itself here, whereas the built view above finds it in the room
    // options.
    if (!options.dumpRoom.empty()) return DumpRoomCommand(options.dumpRoom, options.mirror, std::cout);
    // The script is read against the action table the input service starts with, before anything boots,
    // so a typo stops the run with its one line instead of playing another run.
    std::optional<std::vector<engine::ScriptedInput>> scriptLines;
    if (!options.inputScript.empty()) {
        const std::optional<std::string> text = engine::Files::ReadText(options.inputScript);
        // Holds the message for a file that could not be read at all, in which case the parser is
        // not called. For a script that was read, the parser gets the string to put its own
        // complaint in.
        std::string error = "cannot be read";
        scriptLines = text ? engine::ParseInputScript(*text, engine::DefaultInputActions(), error) : std::nullopt;
        if (!scriptLines) {
            std::fprintf(stderr, "burrowmere: input script '%s': %s\n", options.inputScript.c_str(), error.c_str());
            return 2;
        }
    }
    // A room the reader refuses (or a dig outside it) stops with its one line before anything boots, as
    // the other room views do.
    if (!options.showRoom.empty()) {
        options.room.file = options.showRoom;
        std::string error;
        // A refusal may leave the error empty; the run then still ends with 2, without a line from
        // here.
        if (!FindHeroStart(options.room.file, error)) {
            if (!error.empty()) std::fprintf(stderr, "burrowmere: %s\n", error.c_str());
            return 2;
        }
        // The chunk is read again as text to test the dig against its size. A dig outside it ends
        // the run here, before the world exists.
        if (const auto text = engine::Files::ReadText(options.room.file); text && !DigFitsChunk(options.room, *text)) {
            return 2;
        }
    }
    // The folder has to exist before the log file can be opened in it. Runs that were refused or
    // finished above have not touched this log.
    engine::Files::EnsureDirectory(engine::Paths::PersistentDataPath());
    engine::Log::OpenFile((engine::Paths::PersistentDataPath() / "burrowmere.log").string());

    // Lives on main's stack for the whole run. What is declared after it, such as the frame event
    // and the input script, is destroyed before it, so those may refer to the world's systems
    // until their end.
    engine::World world;
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
    engine::ConnectInput(engine::EventSystem::For(world), input);   // pointers and typing reach the UI
    engine::AudioConfig audio;
    // A headless run still gets an audio system, just without a device, so code that plays sounds
    // finds one. Because it and the input system are added here, AddDemoControls adds neither.
    audio.useDevice = !options.loop.headless;
    world.AddSystem<engine::AudioSystem>(audio);
    // A headless run opens no browser or mail program: the request is only logged.
    if (options.loop.headless) engine::UrlOpener::SetOpener([](std::string_view) { return true; });
    if (options.hasSeed) {
        // Set before the seeding at boot below, which is told through seedGiven that a seed was
        // asked for.
        GameSessionController::DebugSeed = options.seed;
        engine::Random::InitState(options.seed);   // room views build no stage that would seed it
    }
    // Describes how this run was started, for the seeding at boot. The clock is passed in as an
    // argument, so the choice of a seed depends on the values handed over here.
    GameSessionController::BootMode boot;
    boot.seedGiven = options.hasSeed;
    boot.headless = options.loop.headless;
    boot.inputScript = !options.inputScript.empty();
    boot.screenshot = !options.loop.screenshot.empty();
    boot.generate = options.generate.active;
    GameSessionController::SeedGeneratorAtBoot(boot, std::chrono::system_clock::now());
    GameSessionController::DeveloperMode = options.developer;
    // Registration comes first in this group: save values, scenes and the inventory below build on
    // a registered game, and templates are looked up by name.
    RegisterGame();
    // Done before any scene is loaded, so the boot already finds the values from --save-int in the
    // save.
    ApplySaveInts(options.saveInts);
    RegisterDemoScene();
    RegisterBootScene();
    // The one inventory of the program run; the creator of the "game" scene finds it and makes no other.
    engine::Templates::TryInstantiate(Inventory::kTemplateName);
    // With --generate the well travels inside the request and main has returned by now, so this
    // covers room views alone. The theme is passed along with the ID, and an unknown well ends the
    // run before a scene is loaded.
    if (!options.showRoom.empty() && !options.generate.well.empty()) {
        std::string error;
        const std::optional<WellParametersPtr> well = WellForId(options.generate.well, options.room.theme, 1, error);
        if (!well) {
            std::fprintf(stderr, "burrowmere: --well: %s\n", error.c_str());
            return 2;
        }
        SetHeroRoomWell(*well);
    }
    if (!options.dialogue.empty()) {
        // Stops on a mistyped term before the loop starts, instead of running a room whose
        // dialogue could not open.
        if (!IsDialogueTerm(options.dialogue)) {
            std::fprintf(stderr, "burrowmere: --dialogue wants a dialogue term such as NPC_TEST_LINE_1, not '%s'\n", options.dialogue.c_str());
            return 2;
        }
        SetHeroRoomDialogue(options.dialogue);
    }
    if (!options.minigame.empty()) {
        const std::vector<std::string>& names = HeroRoomMinigameNames();
        // The list of names is both the test and the source of the message, so a minigame added to
        // it is accepted and listed without a change here.
        if (std::find(names.begin(), names.end(), options.minigame) == names.end()) {
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            std::fprintf(stderr, "burrowmere: --minigame wants one of %s, not '%s'\n", list.c_str(), options.minigame.c_str());
            return 2;
        }
        SetHeroRoomMinigame(options.minigame);
    }
    if (!options.cutscene.empty()) {
        const std::optional<CutsceneObject::ID> id = CutsceneObject::IdFromName(options.cutscene);
        // NONE is a valid ID by name but stands for no cutscene, so asking for it is refused like
        // an unknown name.
        if (!id || *id == CutsceneObject::ID::NONE) {
            std::fprintf(stderr, "burrowmere: --cutscene wants a cutscene name such as SCRAP_ZIROVE_INTRO, not '%s'\n",
                         options.cutscene.c_str());
            return 2;
        }
        SetHeroRoomCutscene(options.cutscene);
    }
    // Parse stored the armour, familiars and items without checking them. These three tests catch
    // unknown names now that the game is registered, and they come before the first scene load so
    // that a typo costs one line and not a run.
    if (HeroRoomArmourIsUnknown()) {
        std::fprintf(stderr, "burrowmere: --armour: that is no armour of the item table\n");
        return 2;
    }
    // Answers the first name it does not know, or an empty string when there is nothing to
    // complain about; the item test below works the same way.
    if (const std::string unknown = UnknownHeroRoomFamiliar(); !unknown.empty()) {
        std::fprintf(stderr, "burrowmere: --familiar: no familiar kind '%s'\n", unknown.c_str());
        return 2;
    }
    if (const std::string unknown = UnknownHeroRoomItem(); !unknown.empty()) {
        std::fprintf(stderr, "burrowmere: --relic/--give: no item '%s' in the item table\n", unknown.c_str());
        return 2;
    }
    // Raised by the main loop before each rendered frame, with the frame's number. Scripted input,
    // developer commands and console lines all hang on it. The loop gets a pointer, so the event
    // must outlive RunMainLoop, which it does as a local of main.
    engine::Event<uint64_t> beforeFrame;
    options.loop.beforeFrame = &beforeFrame;
    engine::InputScript script(input, beforeFrame);
    if (options.developer) {
        // The commands are installed before the console lines that may use them. Both need the
        // event above, and neither is set up without --dev.
        InstallDevCommands(input, beforeFrame);
        InstallConsoleLines(options.consoleLines, beforeFrame);
    }
    options.loop.offscreenContext = options.developer;   // F12 draws its pictures headless too
    // Scripted runs and screenshots replay step for step in a window as headless.
    options.loop.fixedStepFrames = !options.inputScript.empty() || !options.loop.screenshot.empty();
    // Their loads finish on the same frame every time too.
    engine::Assets::SetLoadInline(options.loop.headless || options.loop.fixedStepFrames);
    // The lines were parsed and checked before the boot, so nothing here can refuse them; they are
    // now tied to this run's input system and frame event.
    if (scriptLines) engine::ScheduleInputScript(script, input, *scriptLines);
    // The engine's start-up moments, which libraries such as the porting layer join; the last one
    // comes once the first scene has loaded.
    if (!options.portingSettings.empty()) engine::Resources::SetOverride("PortingRuntimeSettings", options.portingSettings);
    // These two hooks must run before the first LoadScene below, and after the settings override
    // above, so that a library joining here reads the chosen file.
    engine::StartupHooks::RunBeforeSplashScreen();
    engine::StartupHooks::RunBeforeFirstSceneLoaded();
    // Holds the token of a listener that removes itself. It lives outside the lambda because Add
    // returns the token only after the lambda has been made.
    std::optional<engine::EventToken> firstLoad;
    // Added before the LoadScene calls below, or the first load could pass unnoticed. An empty
    // token makes the listener return at once. It is removed and the token cleared before the
    // hooks run, so a scene that a hook loads does not set them off a second time.
    firstLoad = world.SceneLoaded().Add([&](engine::Scene&, engine::LoadSceneMode) {
        if (!firstLoad) return;
        world.SceneLoaded().Remove(*firstLoad);
        firstLoad.reset();
        engine::StartupHooks::RunAfterFirstSceneLoaded();
    });
    // A room view wins over --demo if both are given, and the plain game is what remains. In each
    // case the scene has to be registered before it is loaded by name; the demo and boot scenes
    // were registered further up.
    if (!options.showRoom.empty()) {
        // The level below is read into the room options first, because RegisterHeroRoomScene takes
        // those options on the next line.
        if (options.room.bossRoom && !ReadBossRoomBelow(options.room)) return 2;
        RegisterHeroRoomScene(options.room);
        world.LoadScene(std::string(kHeroRoomSceneName));
    } else if (options.demo) {
        world.LoadScene(std::string(kDemoSceneName));
    } else {
        RegisterGameScene();
        world.LoadScene(std::string(kBootSceneName));
    }
    // The state line reads the run as the last frame left it, before quitting banks the run's gold.
    std::optional<std::string> stateLine;
    // Captures locals of main by reference, which works because they outlast the loop that raises
    // the event. The test for an empty stateLine keeps the first reading if quitting is announced
    // more than once.
    world.Quitting().Add([&] {
        if (options.loop.headless && !stateLine) stateLine = HeroStateLine();
    });
    // Blocks until the run is over. The limits, the frame event, the picture and the frame length
    // set up above all reach it through options.loop.
    int code = engine::RunMainLoop(world, options.loop);
    // Some refusals show up only while the room is being set up inside the loop. They turn the
    // exit code into 2, and the step count and state line are not printed.
    if (!options.showRoom.empty() && HeroRoomWasRefused()) return 2;
    std::printf("ran %llu fixed steps\n", static_cast<unsigned long long>(world.TimeNow().fixedStepCount));
    if (options.loop.headless) {
        // Covers a loop that ended without announcing that it quits; otherwise the line taken at
        // that moment is kept, since a reading made now could show the run after its gold was
        // banked.
        if (!stateLine) stateLine = HeroStateLine();
        // An empty state line means there is nothing to report, so no blank line is printed.
        if (!stateLine->empty()) std::printf("%s\n", stateLine->c_str());
    }
    return code;
}
