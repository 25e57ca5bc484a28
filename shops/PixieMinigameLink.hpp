#pragma once
// What the shop building asks of the pixie-catching game: to hear when a game starts and when it shuts
// down (its chandelier turns into the game's while one runs). Until the game answers, nothing is heard.
#include <functional>

#include "foundation/links/Hook.hpp"

namespace PixieMinigameLink {

struct Events {
    // Calls the listener with true at each start and false at each shut-down; answers a token for
    // `unsubscribe` (0: nothing subscribed).
    Hook<int(std::function<void(bool started)> listener)> subscribe{"PixieMinigameLink.subscribe", LinkOwner::kMinigames};
    Hook<void(int token)> unsubscribe{"PixieMinigameLink.unsubscribe", LinkOwner::kMinigames};
};
Events& Get();

} // namespace PixieMinigameLink
