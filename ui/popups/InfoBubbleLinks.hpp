#pragma once
// What the info bubbles read of systems built after the interface: the hub's campfire, the story's
// snow globe, dialogue box and quests, the shop screen, the minigames and the tombola, and the mole
// thief. Each answers "no" (nothing open, nothing playing) until its owner fills it.
#include <optional>
#include <string_view>

#include "engine/core/Event.hpp"
#include "foundation/links/Hook.hpp"

namespace InfoBubbleLinks {
struct Hooks {
    // The campfire's tunnel centre in the hub, when a campfire manager exists.
    Hook<std::optional<float>()> campfireTunnelCentreX{"InfoBubbleLinks.campfireTunnelCentreX", LinkOwner::kHub};
    Hook<bool()> snowGlobePlaying{"InfoBubbleLinks.snowGlobePlaying", LinkOwner::kStory};
    Hook<bool()> dialogueBoxActive{"InfoBubbleLinks.dialogueBoxActive", LinkOwner::kStory};
    Hook<bool()> dialogueOpenScheduled{"InfoBubbleLinks.dialogueOpenScheduled", LinkOwner::kStory};
    // The quest (by its ID) has started: an available-quest bubble goes back to the default.
    Hook<bool(int questId)> questStarted{"InfoBubbleLinks.questStarted", LinkOwner::kStory};
    Hook<bool()> shopScreenActive{"InfoBubbleLinks.shopScreenActive", LinkOwner::kShops};
    Hook<bool()> minigameRunning{"InfoBubbleLinks.minigameRunning", LinkOwner::kMinigames};
    Hook<bool()> tombolaActive{"InfoBubbleLinks.tombolaActive", LinkOwner::kShops};
    // The mole thief keeps bubbles away and the current level ends its chain.
    Hook<bool()> moleThiefPreventsBubbles{"InfoBubbleLinks.moleThiefPreventsBubbles", LinkOwner::kBosses};
};
Hooks& Get();
// Raised by the quests whenever any quest changes state.
engine::Event<>& QuestStateChanged();
} // namespace InfoBubbleLinks
