#include "story/cutscenes/CutsceneInstall.hpp"

#include "items/armour/ArmourLinks.hpp"
#include "player/health/HealthBarLink.hpp"
#include "story/StoryWiring.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace CutsceneInstall {
namespace {

bool CutscenePlaying()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->IsPlaying();
}

} // namespace

void InstallLinks()
{
    ArmourLinks::Get().inGameCutscenePlaying = [] { return CutscenePlaying(); };
    // The snow-globe half joins when the sequence player is built.
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [] { return CutscenePlaying(); };
    static const bool s_HoldAdded = [] {
        StoryWiring::AddGemDecayHold([] { return CutscenePlaying(); });
        return true;
    }();
    (void)s_HoldAdded;
}

} // namespace CutsceneInstall
