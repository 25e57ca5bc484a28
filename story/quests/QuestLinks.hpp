#pragma once
// What the quests ask of folders built after the story: the hub's mementos and the minigames'
// high scores. Until those fill them, the mementos' answers keep their bits in the save themselves
// ("mementos unlocked N", bit id mod 32 of word id / 32), so nothing unlocked is lost; a minigame
// shows no high score.
#include <string>
#include <string_view>

#include "foundation/links/Hook.hpp"

namespace QuestLinks {

inline constexpr std::string_view kMementosUnlockedKey = "mementos unlocked";

// The neutral answers: the save's own bits.
void UnlockMementoInSave(int mementoId, bool save, bool updateActivity);
bool IsMementoUnlockedInSave(int mementoId);
// The gems straight to the run (in a run) or to the bank (in the hub), without a throw.
void GiveGemsDirectly(int gems, bool throwRight);

struct Hooks {
    // Memento::UnlockMemento: sets the memento's bit when locked, saves when asked.
    Hook<void(int mementoId, bool save, bool updateActivity)> unlockMemento{"QuestLinks.unlockMemento", LinkOwner::kHub,
                                                                            UnlockMementoInSave};
    Hook<bool(int mementoId)> isMementoUnlocked{"QuestLinks.isMementoUnlocked", LinkOwner::kHub, IsMementoUnlockedInSave};
    // The hub's black zirove forgets where it pointed; the mementos earned before they existed.
    Hook<void()> clearBlackZirovePointed{"QuestLinks.clearBlackZirovePointed", LinkOwner::kHub};
    Hook<void()> checkForRetroactiveMementos{"QuestLinks.checkForRetroactiveMementos", LinkOwner::kHub};

    // Minigame::GetFormattedHighscore and ResetHighscore, by Minigame::ID.
    Hook<std::string(int minigame, bool includeBest)> formattedHighscore{"QuestLinks.formattedHighscore",
                                                                          LinkOwner::kMinigames};
    Hook<void(int minigame)> resetHighscore{"QuestLinks.resetHighscore", LinkOwner::kMinigames};

    // A reward's gems thrown to the hero as the side-room characters' gem gift, toward throwRight.
    Hook<void(int gems, bool throwRight)> throwGemGift{"QuestLinks.throwGemGift", LinkOwner::kHub, GiveGemsDirectly};
};
Hooks& Get();

} // namespace QuestLinks
