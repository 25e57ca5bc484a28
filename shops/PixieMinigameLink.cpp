/*
 * Holds the one Events object that both sides share, built on first use.
 */
#include "shops/PixieMinigameLink.hpp"

namespace PixieMinigameLink {

Events& Get()
{
    static Events events;
    return events;
}

} // namespace PixieMinigameLink
