#include "hub/HubInstall.hpp"

#include "gear/FamiliarLinks.hpp"
#include "hub/HubHeroLink.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

namespace HubInstall {

FamiliarLinks::LevelCharacters CurrentLevelCharacters()
{
    FamiliarLinks::LevelCharacters out;
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return out;
    for (const auto& entry : stage->m_CurrentLevel->m_NPCsInLevel) {
        if (NPC* npc = NPC::FromEntry(entry)) out.emplace_back(npc, npc->ID());
    }
    return out;
}

void InstallLinks()
{
    CharactersInstall::InstallLinks();
    HubSceneInstall::InstallLinks();
    // The gear's hero link, one level up: it also answers for the room's characters.
    static HubHeroLink heroLink;
    HeroGearLink::Install(&heroLink);
    SideRoomLinks::HubLink().hasUnlockedRavadaVuzazi = [] { return OverworldEvents::IsRavadaVuzaziUnlocked(); };
    // The familiars follow or pester the characters of the room the hero is in.
    FamiliarLinks::Characters().levelCharacters = CurrentLevelCharacters;
    // Characters that appear in run rooms by their templates' conditions.
    StageFlowLinks::LevelHooks().checkCharacters = [](Level& level, bool cutsceneStarted) {
        NPC::CheckForDynamicNPCInLevel(level, cutsceneStarted);
    };
    StageLinks::StageHooks().levelCharacters = [](StageController& stage) {
        // The hub places its marked characters once its rooms stand.
        if (StageController::Stage == 0) SubcribesToOverworldAndQuestEvents::OverworldPopulated().Invoke();
        for (Level* level : stage.levels) {
            if (level) NPC::CheckForDynamicNPCInLevel(*level, false);
        }
    };
}

} // namespace HubInstall
