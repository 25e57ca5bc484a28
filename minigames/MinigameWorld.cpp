/*
 * Keeps the one installed world behind a pointer, with a do-nothing default that answers whenever
 * none is installed.
 */
#include "minigames/MinigameWorld.hpp"

namespace MinigameWorldLink {
namespace {
IMinigameWorld* s_Installed = nullptr;
} // namespace

IMinigameWorld& Current()
{
    static IMinigameWorld neutral;
    return s_Installed ? *s_Installed : neutral;
}

void Install(IMinigameWorld* world) { s_Installed = world; }
bool IsInstalled() { return s_Installed != nullptr; }

} // namespace MinigameWorldLink
