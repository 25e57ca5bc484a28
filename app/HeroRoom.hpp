#pragma once
// Developer harness: a built test room played as stage 1 with the input service and the hero,
// scripted input for headless runs, and the hero's state line at the end.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/RoomBuild.hpp"


constexpr std::string_view kHeroRoomSceneName = "game";

// The hero's start: the chunk's "Player" cell at x = 16 xT + 8, y = -16 yT. nullopt with the reason
// when the file cannot be read; a chunk the reader refuses logs the reader's one line and leaves the
// reason empty. A chunk without that cell starts the hero at its top middle.
std::optional<engine::Vec2> FindHeroStart(const std::filesystem::path& chunk, std::string& error);

// The room with the game session, the input service and the hero, made by the session from the
// room's "Player" cell (or at its top middle when it has none).
void RegisterHeroRoomScene(const RoomBuildOptions& options);
// True once the room could not be built (an unreadable chunk): the run then exits with code 2.
bool HeroRoomWasRefused();
// The run's health when the room starts (half pips); negative keeps the default.
void SetHeroRoomStartHealth(int halfPips);
// The run's gems when the room starts; negative keeps the default.
void SetHeroRoomStartGold(int gems);
// The health the room's boss starts the fight with, set once the room is built; 0 keeps its own.
void SetHeroRoomBossHealth(int health);
// The mole thief robs the room as a stage's first level ("run" or "quest" picks its appearance); empty: none.
void SetHeroRoomMoleThief(std::string mode);
// The defeat ending (a BossAnimation) the room's boss is given; -1 keeps its own.
void SetHeroRoomBossBranch(int branch);
// The boss's phase advances once at that rendered frame (the console's boss command); 0: never.
void SetHeroRoomBossAdvance(int64_t frame);
// Once the room starts, the genie's arena is built as the developer start path builds it, the hero in
// arena room `room` (1-9; any other number: the start room). -1: no arena.
void SetHeroRoomGenieArena(int room);
// The relic the hero holds in the room (full of magic), and the items given to him before the first
// step (each through the stage's buff switch and into his temporary items). Empty: none.
void SetHeroRoomRelic(std::string itemId);
void SetHeroRoomGifts(std::vector<std::string> itemIds);
// The armour the hero wears in the room from the first step (not saved); empty: the saved one.
void SetHeroRoomArmour(std::string itemId);
// True when the armour asked for is no armour of the item table.
bool HeroRoomArmourIsUnknown();
// The well the room is entered through (none: a plain well); its stage effect starts when the hero
// first stands on ground, as on a stage's landing platform.
void SetHeroRoomWell(WellParametersPtr well);
// The familiars added to the hero before the first step, by kind name ("Grivane", "Fairy", …), as the
// developer console adds them. The first name that is no kind, or empty.
void SetHeroRoomFamiliars(std::vector<std::string> kinds);
std::string UnknownHeroRoomFamiliar();
// The first ID of the relic and gifts the item catalogue does not know, or empty.
std::string UnknownHeroRoomItem();
// The dialogue box opens with the term run that starts at firstTerm at the room's first step, the
// hero's input locked until it closes. Empty: none.
void SetHeroRoomDialogue(std::string firstTerm);
// The minigame started after the room's first frame, as its host starts it (one of
// HeroRoomMinigameNames()); its stop and end are logged.
void SetHeroRoomMinigame(std::string name);
const std::vector<std::string>& HeroRoomMinigameNames();
// The cutscene (an ID name such as SCRAP_ZIROVE_INTRO) played after the room's first frame. Empty: none.
void SetHeroRoomCutscene(std::string name);
// The room hosts the snow-globe sequence as a stage 3's decision room, FORM ("short", "long" or "next"
// for the saved rotation) playing next. Empty: none.
void SetHeroRoomSnowGlobe(std::string form);
// The hero comes into the room with the stage's start landing, the room made ready as a stage's first
// level (where the check holds, the tower of dusk waits behind it and the landing brings it down).
void SetHeroRoomStartLanding(bool on);
// The term (with or without "Dialogues/") is a dialogue term of the term table.
bool IsDialogueTerm(std::string_view term);
// The end line's dialogue field: - (no box opened), open or closed.
std::string DialogueField();
// "hero x=… y=… unique=… additive=… health=… pips=… dirt=… death=… gold=… kills=… magic=… armour=…", or empty when no hero
// lives. dirt counts the dirt cells left (slopes not counted); death is -, pending, dead, or panel
// once the death sequence has handed over to the end-of-run panel; magic is the relic's magic left,
// - without a relic; armour is the worn armour's ID; familiars lists KIND:HEALTH per familiar, or -; dialogue is -, open or closed; boss is the room's
// boss fight: -, entered, dialogue, fight, defeatP<phase> or done.
std::string HeroStateLine();
