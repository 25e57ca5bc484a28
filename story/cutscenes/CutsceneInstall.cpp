#include "story/cutscenes/CutsceneInstall.hpp"

#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"

#include "gear/relics/RelicLinks.hpp"
#include "items/armour/ArmourLinks.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "player/health/HealthBarLink.hpp"
#include "story/StoryWiring.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobeInstall.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/tower/FallingTowerOfDusk.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

namespace CutsceneInstall {
namespace {

bool CutscenePlaying()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->IsPlaying();
}

// The camera entered a level: its cutscene plays when one is due.
bool PlayDueCutscene()
{
    InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    CutsceneObject::ID id = CutsceneObject::ID::NONE;
    Level* level = nullptr;
    if (!player || !InGameCutscenePlayer::CheckForCutscene(id, level, true, nullptr)) return false;
    return player->PlayCutscene(id, level);
}

// A generated stage drops the last stage's cutscenes and preloads its own.
void StageCutscenes(StageController&)
{
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) {
        player->UnloadCutscenes(true, CutsceneObject::ID::NONE);
        player->LoadCutscenesForStage(StageController::Theme, StageController::Stage);
    }
    if (SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance()) {
        snowGlobe->Unload();
        snowGlobe->LoadSequenceForStage(StageController::Theme, StageController::Stage);
    }
    FallingTowerOfDusk::CreateForStage();
}

} // namespace

bool CutsceneKeepsHudOutside()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->IsPlaying() && player->ShouldSnapHUDOutside;
}

void InstallLinks()
{
    // Declared at boot, so the ledger lists what the cutscenes' events still wait on.
    CutsceneLinks::Get();
    StageFlowLinks::LevelHooks().playDueCutscene = [] { return PlayDueCutscene(); };
    StageLinks::StageHooks().stageCutscenes = [](StageController& stage) { StageCutscenes(stage); };
    HeroCutsceneLinks::Get().isHitFromVaultEntranceCutscene = [](const engine::SceneObject* source) {
        return InGameCutscenePlayer::IsHitFromVaultEntranceCutscene(source);
    };
    StageFlowLinks::LevelHooks().cutsceneFadesMusic = [] {
        const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        return player && player->ShouldFadeOutMusic();
    };
    StageFlowLinks::LevelHooks().cutsceneMusic = [](std::string& track, bool& loops) {
        const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        if (player && player->ShouldPlayCutsceneMusic(track, loops)) return true;
        // From the boss jewel that announces a snow globe to the sequence's end, the room is ominous.
        const SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance();
        if (!snowGlobe || !snowGlobe->ShouldPlayOminousRoomMusic()) return false;
        track = std::string(SnowGlobeSequencePlayer::kOminousMusic);
        loops = true;
        return true;
    };
    // The credits flyby's legs, and who plays next in the hub once a flyby has run out of legs.
    StageFlowLinks::LevelHooks().creditsFlybyEntries = [] { return CutsceneEnding::CreditFlybyLegs(); };
    StageFlowLinks::LevelHooks().flybyEndingFollows = [](bool preCredits) {
        InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        if (!player) return;
        player->willPlayPreCreditsCutscene = preCredits;
        player->willPlayPostCreditsCutscene = !preCredits;
    };
    // The flashes' white goes through the same fade as the steps' fades.
    CutsceneFlashes::screenFade = [](engine::Color color, float alpha, bool shown) {
        InGameCutscenePlayer::SetCutsceneScreenFade(color, alpha, shown);
    };
    UICanvas::Routing().cutsceneKeepsHudOutside = [] { return CutsceneKeepsHudOutside(); };
    // Declared here so the ledger lists the flames the enchantress's filter has still to answer.
    (void)EnchantressFilter::Get();
    // The victory tally of the post-credits cutscene hands back to it when the player leaves it.
    EndOfRunPanel::Services().onTallyHidden = [] {
        if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->OnTallyHidden();
    };
    // A pure query: the level is not marked as checked.
    RelicLinks::Get().levelHasCutscene = [](const Level& level) {
        CutsceneObject::ID id = CutsceneObject::ID::NONE;
        Level* at = nullptr;
        return InGameCutscenePlayer::CheckForCutscene(id, at, false, const_cast<Level*>(&level));
    };
    ArmourLinks::Get().inGameCutscenePlaying = [] { return CutscenePlaying(); };
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [] { return CutscenePlaying() || SnowGlobeInstall::SnowGlobePlaying(); };
    static const bool s_HoldAdded = [] {
        StoryWiring::AddGemDecayHold([] { return CutscenePlaying(); });
        return true;
    }();
    (void)s_HoldAdded;
}

} // namespace CutsceneInstall
