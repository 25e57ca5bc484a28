/*
 * Maps character IDs to templates, creates characters from them and searches rooms for those
 * already placed. CreateNPC serves the hub: it resolves the template name and an optional
 * behaviour from the registry, instantiates under the room, attaches the behaviour and then
 * initialises the character. CreateNPCInRun lets the run room make the object instead and takes no
 * behaviour. Behaviours must be registered by name before a character asks for them.
 */
#include "hub/characters/NPCUtilities.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "hub/characters/NPC.hpp"
#include "items/genie/Genie.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

struct TemplateRow {
    ID id;
    std::string_view name;
};
// The names are the keys passed to the template system, so their exact spelling matters. They
// cannot be derived from the ID: GRANDRADIDI uses "Grandmaster" and UNIQUE_PIXIE_5 uses
// "Bartender_VIP". An ID without a row gets no character.
constexpr TemplateRow kTemplates[] = {
    {ID::RAVADA_VUZAZI, "RavadaVuzazi"},     {ID::MINER_SMILEY, "Miner_Smiley"},   {ID::MINER_GREEN, "Miner_Green"},
    {ID::MINER_BEARD, "Miner_Beard"},        {ID::MINER_MOLE, "Miner_Mole"},       {ID::MINER_CANARY, "Miner_Canary"},
    {ID::BIG_BAG_GUY, "Big_Bag_Guy"},        {ID::NAVY_HORSE, "Navy_Horse"},       {ID::ADVENTURER_SWORD, "Adventurer_Sword"},
    {ID::MAGICIAN, "Magician"},              {ID::ADVENTURER_HAT, "Adventurer_Hat"}, {ID::GEMBORE_FAN, "Gembore_Fan"},
    {ID::OWL, "Owl"},                        {ID::FETCHER, "Fetcher"},             {ID::DOVOVI, "Dovovi"},
    {ID::PIXIE_MINIGAME_NPC, "Pixie_Minigame_NPC"}, {ID::GENIE, "Genie"},   {ID::HOOP_KID, "Hoop_kid"},
    {ID::BARTENDER, "Bartender"},            {ID::CONCIERGE, "Concierge"},         {ID::CLEANING_PIXIE, "Cleaning_pixie"},
    {ID::GRANDRADIDI, "Grandmaster"},        {ID::MOLE_THIEF, "Mole_thief"},
    {ID::VUREZUVAR, "Vurezuvar"},            {ID::UNIQUE_PIXIE_5, "Bartender_VIP"},
};

// Built on first use, so registering from another file's static initialiser works whatever the
// order. The transparent comparator allows lookup by string_view without building a string.
std::map<std::string, NPCUtilities::BehaviourFactory, std::less<>>& Behaviours()
{
    static std::map<std::string, NPCUtilities::BehaviourFactory, std::less<>> behaviours;
    return behaviours;
}
} // namespace

std::string_view NPCUtilities::GetTemplateNameFromID(CHARACTER_ID characterID)
{
    for (const TemplateRow& row : kTemplates) {
        if (row.id == characterID) return row.name;
    }
    return {};
}

bool NPCUtilities::IsTemplateForCharacterID(CHARACTER_ID id, std::string& templateName)
{
    // Overwritten on failure too: an ID without a row leaves the caller's string empty.
    templateName = std::string(GetTemplateNameFromID(id));
    return !templateName.empty();
}

bool NPCUtilities::IsSurfaceLevel(std::string_view levelName)
{
    for (std::string_view surface : kSurfaceLevels) {
        if (surface == levelName) return true;
    }
    return false;
}

NPC* NPCUtilities::IsNPCInLevel(CHARACTER_ID id, const Level& level)
{
    for (const auto& entry : level.m_NPCsInLevel) {
        NPC* npc = NPC::FromEntry(entry);
        if (npc && npc->ID() == id) return npc;
    }
    return nullptr;
}

NPC* NPCUtilities::IsNPCInOverworld(CHARACTER_ID id, bool allowSurfaceDuplicates, bool allowGuildDuplicates)
{
    // Only logs: outside stage 0 the search still goes ahead over the rooms the stage has.
    if (StageController::Stage != 0) engine::Log::Error(kNotInOverworldError);
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (!level) continue;
        const bool surface = IsSurfaceLevel(level->LevelName());
        // The flag for the room's side decides whether it is skipped, so passing true for both
        // always gives null.
        if (surface ? allowSurfaceDuplicates : allowGuildDuplicates) continue;
        if (NPC* npc = IsNPCInLevel(id, *level)) return npc;
    }
    return nullptr;
}

NPC* NPCUtilities::CreateNPC(CHARACTER_ID characterID, Level& level, engine::Vec2 position, std::string_view behaviour)
{
    const std::string_view name = GetTemplateNameFromID(characterID);
    const std::string idName(CharacterCatalogue::CharacterIdName(characterID));
    if (name.empty()) {
        engine::Log::Error("characters: " + idName + " has no template of its own; no character made");
        return nullptr;
    }
    // Template name and behaviour are both resolved before anything is instantiated, so these
    // failures leave no object to clean up.
    const BehaviourFactory* factory = nullptr;
    if (!behaviour.empty()) {
        auto it = Behaviours().find(behaviour);
        if (it == Behaviours().end()) {
            engine::Log::Error("characters: no behaviour \"" + std::string(behaviour) + "\" for " + idName +
                               "; no character made");
            return nullptr;
        }
        // The pointer stays valid if other behaviours are registered meanwhile, because std::map
        // does not move its elements; clearing the registry would invalidate it.
        factory = &it->second;
    }
    const engine::Vec3 at{position.x, position.y, 0.0f};
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, at, &level.GetObject());
    if (!object) return nullptr;
    NPC* npc = object->GetComponent<NPC>();
    // The genie's template is the run's wish genie, whose lamp gives it its character: placed as a
    // character (the guild's scene), it is given one here.
    if (!npc && characterID == CHARACTER_ID::GENIE && object->GetComponent<Genie>()) {
        npc = &object->AddComponent<NPC>();
        npc->SetID(CHARACTER_ID::GENIE);
    }
    if (!npc) {
        engine::Log::Error("characters: template \"" + std::string(name) + "\" has no character; removed");
        // The object already hangs under the room, so it is destroyed here instead of being left
        // there without a character.
        engine::Destroy(object);
        return nullptr;
    }
    object->SetPosition(at);
    // Attached before Init, so the behaviour is already in place while the character is being
    // initialised.
    if (factory) npc->SetSceneBehaviour(&(*factory)(*object));
    npc->Init(&level);
    return npc;
}

NPC* NPCUtilities::CreateNPCInRun(CHARACTER_ID characterID, Level& level, engine::Vec2 position)
{
    // An unknown ID, a room that makes nothing and an object without a character all give null,
    // with no message logged here.
    const std::string name(GetTemplateNameFromID(characterID));
    engine::SceneObject* object = name.empty() ? nullptr : level.CreateObject("a", name, 0, 0, 0, false);
    NPC* npc = object ? object->GetComponent<NPC>() : nullptr;
    if (!npc) return nullptr;
    // Set up before the move, so InitInRun still finds the object where the room made it, and the
    // requested position is applied last.
    npc->InitInRun(&level);
    object->SetPosition(engine::Vec3{position.x, position.y, 0.0f});
    return npc;
}

void NPCUtilities::RegisterBehaviour(std::string_view name, BehaviourFactory factory)
{
    // Registering a name again replaces its factory; characters already made keep the behaviour
    // they have.
    Behaviours()[std::string(name)] = std::move(factory);
}

bool NPCUtilities::IsBehaviourRegistered(std::string_view name) { return Behaviours().count(name) > 0; }
void NPCUtilities::ClearBehavioursForTests() { Behaviours().clear(); }
