#pragma once
// The hub's busy moments as the hub benchmarks build them: the campfire's company with a full cast of
// walk-ons in the left part, and two guild scenes at once. Each builds into the stage it is given, so
// one world can hold both, as the hub does.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bosses/molethief/MoleThief.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/HubInstall.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/scenes/GuildScenesInstall.hpp"
#include "hub/scenes/TTOH30Behaviour.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace HubSceneSetups {

// A hub room of the given width at its top-left corner, named as its chunk.
inline Level& HubRoom(engine::World& world, const char* name, engine::Vec2 at, int width)
{
    engine::SceneObject& object = world.CreateObject(name);
    object.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    Level& level = object.AddComponent<Level>();
    level.m_LevelName = name;
    level.m_Width = width;
    level.m_Height = 24;
    return level;
}

// The shipped campfire in the left part, past a dozen runs, with a seated group and a cast of eight
// walk-ons (the shipped candidates twice over, so eight stay clear of the fire), the left part current.
// The caller steps the world on.
inline CampfireManager& CampfireWithEightWalkOns(engine::World& world, StageController& stage)
{
    SaveManager::Initialize();
    SaveManager::SetInt("total runs", 12);
    StageController::Stage = 0;
    StageController::inTitleScreen = false;
    HubInstall::RegisterTemplates();
    auto room = [&world](const char* name, engine::Vec2 at) -> Level& { return HubRoom(world, name, at, 65); };
    Level& pit = room("lvl_overworld_pit", {0.0f, 0.0f});
    Level& left = room("lvl_overworld_left", {-1040.0f, 0.0f});
    stage.levels.push_back(&pit);
    stage.levels.push_back(&left);
    stage.m_CurrentLevel = &left;
    CampfireManager& campfire = *engine::Templates::Instantiate(std::string(CampfireManager::kTemplateName),
                                                                engine::Vec3{-688.0f, -240.0f, 0.0f}, &left.GetObject())
                                     .GetComponent<CampfireManager>();
    campfire.InitCampfire();
    // Candidates enough for a full cast whichever group sits: each shipped walk-on twice.
    const std::vector<CampfireManager::WalkOnTemplate> shipped = campfire.walkOns;
    campfire.walkOns.insert(campfire.walkOns.end(), shipped.begin(), shipped.end());
    // Eight of them not at the fire (the seated are no candidates), all cast.
    std::erase_if(campfire.walkOns, [&campfire](const CampfireManager::WalkOnTemplate& t) {
        for (const auto& h : campfire.curCampfireNPCs()) {
            if (h.Get() && h.Get()->ID() == t.character) return true;
        }
        return false;
    });
    campfire.walkOns.resize(std::min<size_t>(campfire.walkOns.size(), 8));
    CampfireManager::AlwaysSpawnMaxWalkOns = true;
    campfire.InitWalkons();
    CampfireManager::AlwaysSpawnMaxWalkOns = false;
    campfire.OnDeactivate();
    campfire.OnReactivate();
    return campfire;
}

inline int Walking(CampfireManager& campfire)
{
    int walking = 0;
    for (WalkOn* w : campfire.CurWalkOns()) walking += w->IsWalking() ? 1 : 0;
    return walking;
}

// The guild with the mole thief's reveal among its patrons and the three panicking cleaning pixies
// flying their paths. Plain stand-ins play the patrons and pixies (the scenes' own work is what is
// measured); a campfire set up after this registers the hub's own characters again for its company.
struct GuildScenes {
    Level* room = nullptr;
    engine::Handle<TTOH30MoleBehaviour> mole;
    int reveals = 0;

    void StartReveal()
    {
        using ID = CharacterCatalogue::CHARACTER_ID;
        NPC* thief = NPCUtilities::CreateNPC(ID::MOLE_THIEF, *room, {1060.0f, -520.0f}, "TTOH30MoleBehaviour");
        TTOH30Behaviour::OnSceneStartEvent().Invoke();
        TTOH30Behaviour::OnSceneFirstDialogueCloseEvent().Invoke();
        mole = engine::Handle<TTOH30MoleBehaviour>(thief ? thief->GetObject().GetComponent<TTOH30MoleBehaviour>() : nullptr);
        ++reveals;
    }
    // Whether the reveal has run its course (the caller starts it again off the clock).
    bool RevealOver() const
    {
        const TTOH30MoleBehaviour* m = mole.Get();
        return !m || m->State() == TTOH30MoleBehaviour::STATE::SECOND_DIALOGUE;
    }
    void StopReveal()
    {
        if (TTOH30MoleBehaviour* m = mole.Get()) m->StopScene();
        Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF).SetStage(10);
        StageController::totalGold = 5000;
    }
};

inline GuildScenes TwoGuildScenes(engine::World& world, StageController& stage)
{
    using ID = CharacterCatalogue::CHARACTER_ID;
    SaveManager::Initialize();
    StageController::Stage = 0;
    GuildScenesInstall::RegisterTemplates();
    for (auto [name, id] : {std::pair{"Adventurer_Sword", ID::ADVENTURER_SWORD}, std::pair{"Miner_Canary", ID::MINER_CANARY},
                            std::pair{"Miner_Beard", ID::MINER_BEARD}, std::pair{"Miner_Green", ID::MINER_GREEN},
                            std::pair{"Miner_Smiley", ID::MINER_SMILEY}}) {
        const ID character = id;
        engine::Templates::Register(name, [character](engine::SceneObject& root, const engine::Value&) {
            NPC& npc = root.AddComponent<NPC>();
            npc.SetID(character);
            npc.m_Animated = &root.AddComponent<Animated>();
            npc.m_SpriteRenderer = &root.AddComponent<engine::SpriteRenderer>();
        });
    }
    Enemies::Mole_Thief::RegisterMoleThiefTemplates();
    Level& room = world.CreateObject("lvl_overworld_guild").AddComponent<Level>();
    room.m_LevelName = "lvl_overworld_guild";
    stage.levels.push_back(&room);
    AdventurersGuilde& guild = world.CreateObject("guild").AddComponent<AdventurersGuilde>();
    guild.Init();
    auto point = [&world](float x, float y) {
        engine::SceneObject& o = world.CreateObject("scene point");
        o.SetPosition({x, y, 0.0f});
        return engine::Handle<engine::SceneObject>(&o);
    };
    guild.m_TTOH30MoleThiefHooverOrigins = {point(1010.0f, -500.0f), point(1100.0f, -500.0f)};
    guild.m_TTOH40CleaningPixiePathA = {point(200.0f, -480.0f), point(320.0f, -440.0f), point(420.0f, -470.0f)};
    guild.m_TTOH40CleaningPixiePathB = {point(500.0f, -470.0f), point(640.0f, -430.0f)};
    guild.m_TTOH40CleaningPixiePathC = {point(700.0f, -460.0f), point(820.0f, -440.0f)};
    guild.m_TTOH60VurezuvarStartTripPoint = point(1400.0f, -520.0f);
    for (auto [id, behaviour, x] : {std::tuple{ID::ADVENTURER_SWORD, "TTOH30BarNPCBehaviour", 980.0f},
                                    std::tuple{ID::MINER_CANARY, "TTOH30BarNPCBehaviour", 1140.0f},
                                    std::tuple{ID::MINER_BEARD, "TTOH40CleaningPixieA", 200.0f},
                                    std::tuple{ID::MINER_GREEN, "TTOH40CleaningPixieB", 500.0f},
                                    std::tuple{ID::MINER_SMILEY, "TTOH40CleaningPixieC", 700.0f}}) {
        NPCUtilities::CreateNPC(id, room, {x, -520.0f}, behaviour);
    }
    StageController::totalGold = 5000;
    GuildScenes scenes;
    scenes.room = &room;
    scenes.StartReveal();
    return scenes;
}

} // namespace HubSceneSetups
