/*
 * Builds a small hub around one campfire: a pit, a left room and a guild, with the saves,
 * character catalogue and templates that the set-up draws on. The constructor prepares all this,
 * and the tests then ask for a campfire at a given number of runs. Placing it and setting it up
 * are separate, so a test can change its groups in between and must call InitCampfire itself.
 */
#pragma once
// The hub's three surface rooms and its guild with the shipped campfire in the left room.
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/Files.hpp"
#include "hub/HubInstall.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "save/SaveManager.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"

class CampfireRoomsTest : public SessionTest {
protected:
    using ID = CharacterCatalogue::CHARACTER_ID;
    static constexpr engine::Vec3 kCampfireAt{-688.0f, -240.0f, 0.0f};

    CampfireRoomsTest()
    {
        SaveManager::Initialize();
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        StageController::Stage = 0;
        StageController::inTitleScreen = false;
        HubInstall::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        pit = &Room("lvl_overworld_pit", {0.0f, 0.0f});
        left = &Room("lvl_overworld_left", {-1040.0f, 0.0f});
        guild = &Room("lvl_overworld_guild", {860.0f, -350.0f});
        stage->levels = {pit, left, guild};
        stage->m_CurrentLevel = pit;
    }
    // The flag is static and outlives the fixture, so it is put back to the title's state for
    // whatever runs next.
    ~CampfireRoomsTest() override { StageController::inTitleScreen = true; }

    Level& Room(const std::string& name, engine::Vec2 at)
    {
        Level& level = MakeLevel(at, name);
        level.m_LevelName = name;
        level.m_Width = 65;
        level.m_Height = 24;
        return level;
    }

    // The shipped campfire, placed but not set up.
    CampfireManager& Campfire(int totalRuns)
    {
        // Saved before the campfire exists, so that the set-up called later finds the right
        // progress.
        SaveManager::SetInt("total runs", totalRuns);
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(CampfireManager::kTemplateName), kCampfireAt, &left->GetObject());
        return *object.GetComponent<CampfireManager>();
    }

    // A character of the ID standing in the room.
    NPC& Stand(ID id, Level& level)
    {
        NPC* npc = NPCUtilities::CreateNPC(id, level, {level.GetObject().Position().x + 100.0f, -240.0f});
        EXPECT_NE(npc, nullptr);
        return *npc;
    }

    static CampfireGroup OneSeatGroup(const std::string& name, ID id, int weight, int seat = 0)
    {
        CampfireGroup group;
        group.name = name;
        group.weight = weight;
        // The other seats keep their defaults. A weight of 0 makes a group that is eligible but
        // not drawn.
        group.SeatAt(seat).npc = id;
        return group;
    }

    StageController* stage = nullptr;
    Level* pit = nullptr;
    Level* left = nullptr;
    Level* guild = nullptr;
};
