#pragma once
// What the genie asks of folders built after items: its vendor, the dialogue box, quests and
// facts, the characters of the hub (the ravada vuzazi and its owl), the genie boss's arena and the
// screen swipe. Unfilled (a bare stage, tests): the vendor logs its list and offers nothing further,
// the dialogue runs each line's event in order one a second, no quest is under way, no owl, no arena.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class Genie;
class Level;
namespace engine {
class SceneObject;
}

namespace GenieLinks {

// One line of a character's dialogue: its text (a term, or text already translated) and the
// event run when the box reaches it.
struct DialogueLine {
    std::string text;
    bool hideName = false;
    bool showAllAtOnce = false;
    bool alreadyTranslated = false;
    std::function<void()> event;
};

struct Hooks {
    // Opens the genie's vendor with its items (one free pick); true when a shop screen opened.
    Hook<bool(Genie& genie, const std::vector<std::string>& items)> openShop{"GenieLinks.openShop", LinkOwner::kShops};
    // Plays the lines in the dialogue box, each line's event run as the player reads past it, and
    // closed once the box closes; true when the box took them.
    Hook<bool(Genie& genie, const std::vector<DialogueLine>& lines, std::function<void()> closed)> playDialogue{
        "GenieLinks.playDialogue", LinkOwner::kStory};
    // The box playing the genie's lines waits (and shrinks away) while the wish trail flies; unpaused,
    // it shows again and goes on from the line after the first.
    Hook<void(bool paused)> pauseDialogue{"GenieLinks.pauseDialogue", LinkOwner::kStory};
    // A quest's stage (-1: unknown or not started) and whether it is complete.
    Hook<int(const std::string& quest)> questStage{"GenieLinks.questStage", LinkOwner::kStory,
                                                  [](const std::string&) { return -1; }};
    Hook<bool(const std::string& quest)> questComplete{"GenieLinks.questComplete", LinkOwner::kStory};
    Hook<bool(const std::string& quest, const std::string& fact)> fact{"GenieLinks.fact", LinkOwner::kStory};
    Hook<void(const std::string& quest, const std::string& fact)> setFact{"GenieLinks.setFact", LinkOwner::kStory};
    // The genie set up as a character of the level its lamp was placed in.
    Hook<void(Genie& genie, Level* level)> initCharacter{"GenieLinks.initCharacter", LinkOwner::kHub};
    // The genie starts talking as a character does (the hub's scenes).
    Hook<void(Genie& genie)> startTalking{"GenieLinks.startTalking", LinkOwner::kHub};
    // After the hub's genie scene the guild fills up again.
    Hook<void()> repopulateGuild{"GenieLinks.repopulateGuild", LinkOwner::kHub};
    // The level's ravada vuzazi and its owl, for the lead into the genie boss.
    Hook<bool(Level& level)> hasRavadaVuzazi{"GenieLinks.hasRavadaVuzazi", LinkOwner::kHub};
    // The ravada vuzazi looks shocked and turns to the lamp; answers where the owl was heading.
    Hook<engine::Vec3(Level& level, engine::Vec3 lamp)> ravadaShocked{"GenieLinks.ravadaShocked", LinkOwner::kHub};
    // The owl flies up to the point over the hero and calls back on arrival.
    Hook<void(Level& level, engine::Vec3 target, std::function<void()> arrived)> owlToHero{"GenieLinks.owlToHero",
                                                                                          LinkOwner::kHub};
    Hook<engine::Vec3(Level& level)> owlPosition{"GenieLinks.owlPosition", LinkOwner::kHub};
    // The owl's sprite: its green flash ("_Intensity") and alpha; whether it is out.
    Hook<void(Level& level, float flash, float alpha)> owlLook{"GenieLinks.owlLook", LinkOwner::kHub};
    Hook<void(Level& level, bool active)> setOwlActive{"GenieLinks.setOwlActive", LinkOwner::kHub};
    // The owl back at where it was heading, beside the ravada vuzazi, who goes back to "idle".
    Hook<void(Level& level, engine::Vec3 start)> resetOwl{"GenieLinks.resetOwl", LinkOwner::kHub};
    // Back in the lamp room after the genie boss: the confession scene of the genie, the companion
    // and its owl; false when the room lacks one of them.
    Hook<bool(Level& lampRoom)> buildConfessionScene{"GenieLinks.buildConfessionScene", LinkOwner::kHub};
    // Builds the genie boss's arena and takes the hero in.
    Hook<bool()> teleportToLamp{"GenieLinks.teleportToLamp", LinkOwner::kBosses};
    // The screen swipes up and calls back halfway.
    Hook<void(std::function<void()> callback, bool movingUp, float speed, float pause)> swipeScreen{
        "GenieLinks.swipeScreen", LinkOwner::kUi};
    // The lamp's strike prompt as an info bubble on the object, raising use when the hero presses
    // action at it; false when none was made (the lamp keeps a plain picture).
    Hook<bool(engine::SceneObject& at, std::function<void()> use)> buildPromptBubble{"GenieLinks.buildPromptBubble",
                                                                                   LinkOwner::kUi};
    // Switches the prompt bubble made above on or off.
    Hook<void(engine::SceneObject& at, bool on)> setPromptBubbleEnabled{"GenieLinks.setPromptBubbleEnabled",
                                                                       LinkOwner::kUi};
};
Hooks& Get();
void Reset();

// The position of the genie's shop in the current level, when a genie is there.
std::optional<engine::Vec3> ShopPosition();

} // namespace GenieLinks
