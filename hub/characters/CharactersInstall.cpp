#include "hub/characters/CharactersInstall.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Files.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "engine/core/Templates.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "hub/characters/named/NPC_QuestSpelunker.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/quests/QuestLinks.hpp"

namespace {

// Callers elsewhere speak of mementos by number; an out-of-range one is theirs to get wrong, and logged.
bool KnownMementoId(int id)
{
    if (Memento::IsValid(id)) return true;
    engine::Log::Error("memento: no memento " + std::to_string(id) + "; ignored");
    return false;
}

std::optional<Memento::ID> MementoIdFromNumberText(const std::string& text)
{
    try {
        size_t used = 0;
        const int id = std::stoi(text, &used);
        if (used == text.size() && Memento::IsValid(id)) return static_cast<Memento::ID>(id);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

namespace CharactersInstall {

void InstallLinks()
{
    QuestLinks::Hooks& quest = QuestLinks::Get();
    quest.unlockMemento = [](int id, bool save, bool updateActivity) {
        if (KnownMementoId(id)) Memento::UnlockMemento(static_cast<Memento::ID>(id), save, updateActivity);
    };
    quest.isMementoUnlocked = [](int id) { return Memento::IsValid(id) && Memento::IsMementoUnlocked(static_cast<Memento::ID>(id)); };
    quest.checkForRetroactiveMementos = [] { Memento::CheckForRetroactiveMementos(); };
    quest.clearBlackZirovePointed = [] { NPC_BlackZirove::HasPointed = false; };
    // A room's "Editor_npc_" cell places the character of that ID when it has a template.
    StageFlowLinks::LevelHooks().characterTemplateName = [](int id) {
        const std::string name(NPCUtilities::GetTemplateNameFromID(static_cast<NPC::CHARACTER_ID>(id)));
        return engine::Templates::Has(name) ? name : std::string();
    };
    // A reward's gems are thrown as a character's gem gift, worth the reward's value.
    quest.throwGemGift = [](int gems, bool throwRight) {
        Player* hero = StageController::CurrentHero();
        if (!hero) {
            QuestLinks::GiveGemsDirectly(gems, throwRight);
            return;
        }
        hero->SetCollectTreasureNPCGemValue(gems);
        SideRoomNPCDialogue::GiveGiftFrom("quest reward", SideRoomNPCDialogue::GIFT::GEMS, throwRight);
    };
    // A capsule bet bought from the spelunker: he ties the stage's capsule up.
    BuffActionLinks::Current().capsuleBetTaken = [] {
        StageController* stage = StageController::Instance();
        if (!stage || !stage->m_CurrentLevel) return;
        for (const auto& entry : stage->m_CurrentLevel->m_NPCsInLevel) {
            NPC* npc = NPC::FromEntry(entry);
            if (NPC_QuestSpelunker* spelunker = npc ? npc->GetObject().GetComponent<NPC_QuestSpelunker>() : nullptr) {
                spelunker->TieupRidurDacsule();
                return;
            }
        }
    };

    // The progress percentage counts the compendium's mementos, named by their numbers.
    RunCompletion::Sources& sources = RunCompletion::Links();
    // Read from the compendium's file itself: the compendium's instance reads the save, not open yet.
    sources.mementos.clear();
    const UnlockingSystem::Records records = UnlockingSystem::LoadFile(engine::Paths::DataPath() / UnlockingSystem::kAssetPath);
    for (const UnlockingSystem::MementoModel& memento : records.mementoData) sources.mementos.push_back(std::to_string(memento.id));
    sources.mementoUnlocked = [](const std::string& id) {
        const std::optional<Memento::ID> memento = MementoIdFromNumberText(id);
        return memento && Memento::IsMementoUnlocked(*memento);
    };
    // A won run books its mementos by name and saves once itself.
    RunCompletion::EndLinks().unlockMemento = [](const std::string& name) {
        if (const std::optional<Memento::ID> memento = Memento::FromName(name)) {
            Memento::UnlockMemento(*memento, false, true);
        } else {
            engine::Log::Error("memento: no memento named \"" + name + "\"; nothing unlocked");
        }
    };
}

void RegisterTemplates()
{
    RegisterMementoTemplates();
    RegisterSideCharacterTemplates();
}

} // namespace CharactersInstall
