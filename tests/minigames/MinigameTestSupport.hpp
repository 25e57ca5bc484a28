/*
 * Stands in for the game behind IMinigameWorld. Constructing the recorder installs it through
 * MinigameWorldLink; calls arriving there become strings, counters or stored copies for a test to
 * read. In the other direction, the query methods answer from plain fields that the test sets
 * beforehand.
 */
#pragma once
// A recording stand-in for the game around the minigame frame, installed for a test's scope.
#include <functional>
#include <string>
#include <vector>

#include "minigames/MinigameWorld.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

struct RecordingMinigameWorld : IMinigameWorld {
    // One list for several kinds of call, so their relative order can be checked; texts, follower
    // calls and replaced close actions are not logged here.
    std::vector<std::string> events;
    std::vector<std::string> floatingTexts;
    std::vector<std::string> countdownTexts;   // gold, staying put
    std::vector<CharacterDialogue> dialogues;
    std::function<void()> lastClose;
    bool locked = false;
    int lockChanges = 0;
    int hides = 0;
    int shows = 0;
    bool panning = false;
    bool hasHero = false;
    bool heroGoingRight = true;
    std::vector<bool> putGoingRight;   // the facing of each placement

    RecordingMinigameWorld() { MinigameWorldLink::Install(this); }
    // Installs null whichever world is current, so a second recorder going away would also unhook
    // the first.
    ~RecordingMinigameWorld() override { MinigameWorldLink::Install(nullptr); }

    void SetInputLock(std::string_view name, bool lock) override
    {
        // Just the "minigame" lock drives locked and lockChanges, while a lock of another name
        // still adds an event.
        if (name == "minigame") {
            locked = lock;
            ++lockChanges;
        }
        events.push_back(lock ? "lock" : "unlock");
    }
    void ChooseMusic() override { events.push_back("music"); }
    void HoldMusicFadedOut(int steps) override { events.push_back("hold music " + std::to_string(steps)); }
    void SlideHud(bool inside) override { events.push_back(inside ? "hud in" : "hud out"); }
    void OpenDialogue(const CharacterDialogue& dialogue, bool top, std::function<void()> close) override
    {
        dialogues.push_back(dialogue);
        lastClose = std::move(close);
        events.push_back(top ? "dialogue top" : "dialogue");
    }
    void ReplaceDialogueCloseEvents(std::function<void()> action) override { lastClose = std::move(action); }
    void ShowNewHighscoreNotification() override { events.push_back("new highscore"); }
    void FloatingText(std::string_view text, engine::Vec2) override { floatingTexts.emplace_back(text); }
    void CountdownText(std::string_view text, engine::Vec2) override { countdownTexts.emplace_back(text); }
    void HideFollowers() override { ++hides; }
    void ShowFollowers() override { ++shows; }
    void PutHero(engine::Vec2, bool goingRight) override
    {
        events.push_back("put hero");
        putGoingRight.push_back(goingRight);
    }
    bool HeroGoingRight() const override { return heroGoingRight; }
    bool HasHero() const override { return hasHero; }
    bool CameraPanning() const override { return panning; }

    // Closes the open dialogue as the box would.
    void CloseDialogue()
    {
        // The callback is taken out and the field cleared before it runs, because it may open
        // another dialogue that stores a new lastClose. A second call without a new dialogue does
        // nothing.
        std::function<void()> close = std::move(lastClose);
        lastClose = nullptr;
        if (close) close();
    }
};
