#include "hub/HubInstall.hpp"

#include "bosses/enchantress/ally/AllyCharacterLink.hpp"

#include "gear/FamiliarLinks.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "hub/HubHeroLink.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/campfire/CampfireInstall.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/mementos/MementoLinks.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/companion/RavadaVuzazi.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "engine/core/Log.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "levelgen/Level.hpp"
#include "terrain/objects/DirtGemRock.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "foundation/links/FireflyHubLink.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/questline/AltarLinks.hpp"
#include "story/movemaster/VaruzuVevoruGrave.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "ui/title/TitleScreen.hpp"

namespace HubInstall {
namespace {

// The enchantress's ally waits in the room, once, facing right.
bool PlaceRavadaVuzazi(Level& room, engine::Vec2 at)
{
    using ID = CharacterCatalogue::CHARACTER_ID;
    if (NPCUtilities::IsNPCInLevel(ID::RAVADA_VUZAZI, room)) return true;
    NPC* npc = NPCUtilities::CreateNPCInRun(ID::RAVADA_VUZAZI, room, at);
    if (!npc) {
        engine::Log::Warning("cutscene: no ravada vuzazi character could be made (template \"" +
                           std::string(NPCUtilities::GetTemplateNameFromID(ID::RAVADA_VUZAZI)) + "\")");
        return false;
    }
    npc->Flip(true, true);
    npc->PlayAnimation("idle");
    const engine::Vec3 p = npc->GetObject().Position();
    engine::Log::Info("cutscene: ravada vuzazi waits in '" + room.LevelName() + "' at (" + std::to_string(static_cast<int>(p.x)) + ", " +
                      std::to_string(static_cast<int>(p.y)) + ")");
    return true;
}

// The sacrifice altar's companion: the room's Ravada Vuzazi turns to the hero (right when it stands
// left of him) and talks through its own interaction.
void InstallAltarLinks()
{
    AltarLinks::Hooks& altar = AltarLinks::Get();
    altar.bindRavadaVuzazi = [](Level& room, engine::SceneObject& /*altar*/) -> engine::SceneObject* {
        for (const auto& entry : room.m_NPCsInLevel) {
            NPC* npc = NPC::FromEntry(entry);
            if (!npc || npc->ID() != CharacterCatalogue::CHARACTER_ID::RAVADA_VUZAZI) continue;
            if (const Player* hero = StageController::CurrentHero())
                npc->Flip(npc->GetObject().Position().x < hero->GetObject().Position().x, true);
            return &npc->GetObject();
        }
        return nullptr;
    };
    altar.startRavadaVuzaziInteraction = [](engine::SceneObject& companion) {
        if (NPC* npc = companion.GetComponent<NPC>()) npc->OnInteract();
    };
}

} // namespace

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
    // The memento board does not sparkle while a cutscene plays (the credits' one plays in the hub).
    MementoLinks::Get().cutscenePlaying = [] {
        const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        return player && player->IsPlaying();
    };
    InstallAltarLinks();
    OwlInstall::InstallLinks();
    RavadaVuzaziInstall::InstallLinks();
    HubSceneInstall::InstallLinks();
    CampfireInstall::InstallLinks();
    // The final fight's ally is the ravada vuzazi as a character; its character component follows
    // the level the ally stands in.
    AllyCharacterLink::addCharacter = [](engine::SceneObject& ally) -> engine::Component* {
        NPC* npc = ally.GetComponent<NPC>();
        if (!npc) {
            npc = &ally.AddComponent<NPC>();
            npc->SetID(NPC::CHARACTER_ID::RAVADA_VUZAZI);
        }
        return npc;
    };
    AllyCharacterLink::setLevel = [](engine::SceneObject& ally, Level* level) {
        NPC* npc = ally.GetComponent<NPC>();
        if (npc && npc->CurrentLevel() != level) npc->SetLevel(level);
    };
    // The boss owl of the final fight calls as the hub's owl does when it drops food.
    AllyCharacterLink::owlHappySFX = [] { Owl::HappySFX(); };
    // The genie is a character of its lamp's room; in the hub it talks once it has appeared.
    GenieLinks::Get().initCharacter = [](Genie& genie, Level* level) {
        NPC* npc = genie.GetObject().GetComponent<NPC>();
        if (!npc) {
            npc = &genie.GetObject().AddComponent<NPC>();
            npc->SetID(NPC::CHARACTER_ID::GENIE);
        }
        npc->Init(level);
    };
    GenieLinks::Get().startTalking = [](Genie& genie) {
        if (NPC* npc = genie.GetObject().GetComponent<NPC>()) {
            npc->OnInteract();
        } else {
            engine::Log::Error("genie: no character to talk as; its lamp set none up");
            if (PlayerInput::instance) PlayerInput::instance->EnableInput(NPC::DISABLE_INPUT_KEY);
        }
    };
    // The hub's music waits while the intro runs and a moment after it, through the guild's first-visit
    // jingle, and while the guild unveils its grandmaster.
    StageLinks::StageHooks().hubMusicHeld = [] {
        const Overworld* hub = Overworld::FromStage();
        return (hub && (hub->IsSkippable() || hub->NoMusicTimer() > 0)) || AdventurersGuilde::HoldsHubMusic();
    };
    StageLinks::StageHooks().newLeftSideMusic = [] { return OverworldEvents::ShouldPlayNewMusicLeftSide(); };
    EarthquakeManager::Hooks().wakeUpSequencePlaying = [] { return GameStartDelvar::IsSequencePlaying; };
    FireflyHubLink::Services().state = [] {
        FireflyHubState state;
        if (const Overworld* hub = Overworld::FromStage()) {
            state.firefliesShouldHide = hub->firefliesShouldHide;
            state.firefliesShouldHideWhenOffscreen = hub->firefliesShouldHideWhenOffscreen;
            state.firefliesShouldDisperse = hub->firefliesShouldDisperse;
            state.firefliesShouldReturn = hub->firefliesShouldReturn;
            state.m_Timer = hub->Timer();
        }
        return state;
    };
    // The pre-credits cutscene's end calls the hub's fireflies back to rest.
    CutsceneEnding::Stand().resetFireflies = [] {
        if (Overworld* hub = Overworld::FromStage()) {
            hub->firefliesShouldReturn = false;
            hub->firefliesShouldDisperse = false;
        }
    };
    // The credits cutscenes fly the hub's fireflies out and back, and the last one plays without them.
    CutsceneLinks::Hooks& cutscenes = CutsceneLinks::Get();
    cutscenes.setFireflyFlight = [](bool disperse, bool comeBack) {
        if (Overworld* hub = Overworld::FromStage()) {
            hub->firefliesShouldDisperse = disperse;
            hub->firefliesShouldReturn = comeBack;
        }
    };
    cutscenes.hideFireflies = [] {
        if (Overworld* hub = Overworld::FromStage()) hub->firefliesShouldHide = true;
    };
    cutscenes.placeRavadaVuzazi = [](Level& room, engine::Vec2 at) { return PlaceRavadaVuzazi(room, at); };
    // The credits cutscenes play in the hub without its owl.
    CutsceneEnding::Stand().overworldOwl = []() -> engine::SceneObject* {
        Owl* owl = Overworld::FindHubOwl();
        return owl ? &owl->GetObject() : nullptr;
    };
    // Away from the hub the link's own dots serve.
    FireflyHubLink::Services().getFireflyTrail = [] {
        Overworld* hub = Overworld::FromStage();
        return hub ? hub->GetFireflyTrail() : FireflyHubServices::MakeTrailDot();
    };
    // The title hands over to the hub's intro when it has one.
    TitleServices& title = TitleScreen::Services();
    title.introCutsceneStarted = [] {
        if (Overworld* hub = Overworld::FromStage()) {
            hub->ResetParentsIntoCutscene();
            hub->StartIntroTimer();
        }
    };
    title.hasProgress = [](TitleProgress progress) {
        switch (progress) {
        case TitleProgress::NORMAL_ENDING_PLAYED: return OverworldEvents::HasPlayerDoneNormalEnding();
        case TitleProgress::TRUE_ENDING_PLAYED: return OverworldEvents::HasPlayerDoneTrueEnding();
        case TitleProgress::NORMAL_ENDING_SHOWN: return OverworldEvents::HasShownNormalEndingCompletePopup();
        case TitleProgress::TRUE_ENDING_SHOWN: return OverworldEvents::HasShownTrueEndingCompletePopup();
        case TitleProgress::ZIROVEMARE_MODE_SHOWN: return OverworldEvents::HasShownZirovemareModePopup();
        }
        return true;
    };
    title.markProgress = [](TitleProgress progress) {
        switch (progress) {
        case TitleProgress::NORMAL_ENDING_SHOWN: OverworldEvents::SetShownNormalEndingCompletePopup(); break;
        case TitleProgress::TRUE_ENDING_SHOWN: OverworldEvents::SetShownTrueEndingCompletePopup(); break;
        case TitleProgress::ZIROVEMARE_MODE_SHOWN: OverworldEvents::SetShownZirovemareModePopup(); break;
        default: break;
        }
    };
    // The gear's hero link, one level up: it also answers for the room's characters.
    static HubHeroLink heroLink;
    HeroGearLink::Install(&heroLink);
    SideRoomLinks::HubLink().hasUnlockedRavadaVuzazi = [] { return OverworldEvents::IsRavadaVuzaziUnlocked(); };
    // The move master's grave: the hub saves its state, the hand's flag and the quest.
    VaruzuVevoruGraveLinks::Get().setVaruzuVevoruGrave = [](int state, bool save) { Overworld::SetVaruzuVevoruGrave(state, save); };
    // Gem rocks in the guild's secret room count their gems four times.
    DirtGemRock::s_IsSpecialGuildLevel = [] {
        const StageController* stage = StageController::Instance();
        return stage && stage->m_CurrentLevel && DirtPile::IsSpecialTypeForGuild(stage->m_CurrentLevel->LevelName());
    };
    // The familiars follow or pester the characters of the room the hero is in.
    FamiliarLinks::Characters().levelCharacters = CurrentLevelCharacters;
    // Characters that appear in run rooms by their templates' conditions.
    StageFlowLinks::LevelHooks().checkCharacters = [](Level& level, bool cutsceneStarted) {
        NPC::CheckForDynamicNPCInLevel(level, cutsceneStarted);
    };
    StageLinks::StageHooks().levelCharacters = [](StageController& stage) {
        // The hub's controller comes with its rooms; it raises the populate event on its first frame.
        if (StageController::Stage == 0 && !stage.m_Overworld.Get()) Overworld::Create(stage);
        for (Level* level : stage.levels) {
            if (level) NPC::CheckForDynamicNPCInLevel(*level, false);
        }
    };
}

} // namespace HubInstall
