#pragma once
// What the minigame frame asks of the game around it: the hero's input lock and place, the stage's
// music, the heads-up display, the dialogue box, the notices and floating texts, the hub's
// companions and loose follow items, the swipe cover and the in-game canvas the widgets sit under.
// The neutral answers do nothing, so the frame steps headless; the install fills the real ones.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class CharacterDialogue;

class IMinigameWorld {
public:
    virtual ~IMinigameWorld() = default;

    // Named lock on the hero's input, released on restart and on stage change.
    virtual void SetInputLock(std::string_view /*name*/, bool /*locked*/) {}
    virtual void ChooseMusic() {}
    // A run stage's music held faded out for that many steps after a game.
    virtual void HoldMusicFadedOut(int /*steps*/) {}
    virtual void SlideHud(bool /*inside*/) {}
    // Shows the dialogue in the box; closeAction (may be empty) runs when it closes.
    virtual void OpenDialogue(const CharacterDialogue& /*dialogue*/, bool /*topScreen*/, std::function<void()> /*closeAction*/) {}
    // The open box's close actions become this one.
    virtual void ReplaceDialogueCloseEvents(std::function<void()> /*action*/) {}
    virtual void ShowNewHighscoreNotification() {}
    // A red floating text at the world position (the pooled "gold text").
    virtual void FloatingText(std::string_view /*text*/, engine::Vec2 /*position*/) {}
    // A gold floating number that stays where it is shown and blinks before it goes (the pooled
    // "gold text"): the pixie game's count of those still to catch.
    virtual void CountdownText(std::string_view /*text*/, engine::Vec2 /*position*/) {}
    virtual void PlaySound(std::string_view /*key*/, float /*volume*/) {}
    // The hub's companions and follow items, hidden and shown again around a game.
    virtual void HideFollowers() {}
    virtual void ShowFollowers() {}
    virtual bool HasHero() const { return false; }
    virtual engine::Vec2 HeroPosition() const { return {}; }
    // Moves the hero (keeping his depth), turns him and snaps the camera onto the level there.
    virtual bool HeroGoingRight() const { return true; }
    virtual void PutHero(engine::Vec2 /*position*/, bool /*goingRight*/) {}
    virtual void TurnHero(bool /*goingRight*/) {}
    // The swipe cover over the whole view: its horizontal offset from the centre (view widths).
    virtual void PlaceSwipeCover(float /*offsetViews*/, bool /*visible*/) {}
    virtual void RemoveSwipeCover() {}
    // The parent of the widgets (the in-game canvas), or none (the scene's root).
    virtual engine::SceneObject* WidgetParent() const { return nullptr; }
    virtual bool CameraPanning() const { return false; }
    // No stage controller, or the game is paused: widgets stand still.
    virtual bool WidgetsFrozen() const { return false; }
};

namespace MinigameWorldLink {
IMinigameWorld& Current();
// Null puts the neutral answers back.
void Install(IMinigameWorld* world);
bool IsInstalled();
} // namespace MinigameWorldLink
