#pragma once
// Creating characters from their templates and finding those already placed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"

class Level;
class NPC;
class NPCBehaviour;
namespace engine {
class SceneObject;
}

class NPCUtilities {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
    using BehaviourFactory = std::function<NPCBehaviour&(engine::SceneObject&)>;

    // The hub's surface rooms; every other hub room is the guild side.
    static constexpr std::string_view kSurfaceLevels[] = {"lvl_overworld_pit", "lvl_overworld_left", "lvl_shop"};
    static constexpr std::string_view kNotInOverworldError = "You are not in the overworld!!";

    // "" for an ID without a template of its own.
    static std::string_view GetTemplateNameFromID(CHARACTER_ID characterID);
    static bool IsTemplateForCharacterID(CHARACTER_ID id, std::string& templateName);
    static bool IsSurfaceLevel(std::string_view levelName);

    static NPC* IsNPCInLevel(CHARACTER_ID id, const Level& level);
    // The first character with the ID in the stage's rooms, skipping the surface or the guild side when
    // duplicates are allowed there.
    static NPC* IsNPCInOverworld(CHARACTER_ID id, bool allowSurfaceDuplicates, bool allowGuildDuplicates);

    // The ID's template made under the room at position, with the named behaviour added, initialised
    // in the room. None (logged) for an ID without a template, a template that is not registered, one
    // without a character, or a behaviour name that is not registered.
    static NPC* CreateNPC(CHARACTER_ID characterID, Level& level, engine::Vec2 position, std::string_view behaviour = {});

    // The ID's template made by the run room at its tile (0, 0), set up as a run character, then moved to
    // position. None when the room declines to make it.
    static NPC* CreateNPCInRun(CHARACTER_ID characterID, Level& level, engine::Vec2 position);

    // The closed set of behaviours a character can be given by name.
    static void RegisterBehaviour(std::string_view name, BehaviourFactory factory);
    static bool IsBehaviourRegistered(std::string_view name);
    static void ClearBehavioursForTests();
};
