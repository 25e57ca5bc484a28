/*
 * Puts a LevelGenerator into a test world and answers its questions from plain members that a test
 * can set. The constructor resets the static state, hands the fake session and context to the save
 * and level code and connects the story links; the destructor takes the pointers back. A case then
 * usually sets story, context and links, calls Enter for theme and stage, and asks NewGenerator
 * for the generator. Theme, stage number, section count and links are static, so they stay as set
 * until something resets them.
 */
#pragma once
// A stage generator on its own with fakes for the story, the items and the stage around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace sideroom_test {

// What the stage controller would answer.
class FakeStageContext : public DefaultLevelContext {
public:
    int NumberOfLocksLeftToForce() const override { return locks; }
    int NumberOfNestsLeftToForce() const override { return nests; }
    int StageCountInRun() const override { return stageCount; }
    bool TunnelLoopIsPresent() const override { return tunnel; }
    int GoldInRun() const override { return gold; }
    float ChestReplacedByClochePercentage(bool) const override { return cloche; }
    std::filesystem::path LocalTestFolder() const override { return testFolder; }

    int locks = 0;
    int nests = 0;
    int stageCount = 1;
    bool tunnel = false;
    int gold = 0;
    // A percentage from 0 to 100, not a fraction; at 0 no chest turns into a cloche.
    float cloche = 0.0f;
    std::filesystem::path testFolder;
};

// Difficulty features answer only inside a run stage of the zirovemare mode.
class ZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

// The story's answers, set per case.
struct FakeStory {
    // The std::less<> comparator lets the links look up a string_view without building a
    // std::string first. A quest at stage 0 counts as started; one that is not started has no
    // entry.
    std::map<std::string, int, std::less<>> questStages;   // started quests at their stage
    std::set<std::string, std::less<>> completeQuests;
    std::set<std::string, std::less<>> facts;              // "QUEST/FACT"
    std::set<std::string, std::less<>> activeSubquests;
    std::set<std::string, std::less<>> completeSubquests;
    bool genieUnlocked = false;
};

class SideRoomTest : public engine::test::WorldTest {
protected:
    SideRoomTest()
    {
        Clear();
        SaveContext::SetSession(&m_Session);
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // A developer run, so the developer keys of the save act.
        context.m_DeveloperRun = true;
        Level::SetContext(&context);
        StageLink::Theme() = ThemeId::MUSHROOM;
        StageLink::StageNumber() = 1;
        InstallStory();
    }
    // The context and the session are members of this fixture, so the static pointers to them must
    // be cleared before they are destroyed.
    ~SideRoomTest() override
    {
        Clear();
        Level::SetContext(nullptr);
        SaveManager::ResetForTests();
        SaveContext::SetSession(nullptr);
        StageLink::Theme() = ThemeId::MUSHROOM;
        StageLink::StageNumber() = 0;
    }
    // Resets static state but leaves story and context alone. Tests that call it midway call
    // InstallStory again, since the generator links are reset here too, and empty story
    // themselves.
    static void Clear()
    {
        DifficultySettings::ResetForTests();
        LevelGenerator::ResetStatics();
        GeneratorLinks::Reset();
        engine::Random::ResetToDefault();
    }

    // The links read the fake story, so cases only change `story`.
    void InstallStory()
    {
        SideRoomLinks::Story& links = SideRoomLinks::StoryLink();
        // The lambdas hold this and look into story on each call, so even assigning story = {}
        // needs no new links. A missing quest gives nullopt, which differs from stage 0.
        links.questStage = [this](std::string_view quest) -> std::optional<int> {
            auto it = story.questStages.find(quest);
            return it == story.questStages.end() ? std::nullopt : std::optional<int>(it->second);
        };
        links.questHasFact = [this](std::string_view quest, std::string_view fact) {
            return story.facts.count(std::string(quest) + "/" + std::string(fact)) > 0;
        };
        links.isSubquestComplete = [this](std::string_view s) { return story.completeSubquests.count(s) > 0; };
        GeneratorLinks::Story& general = GeneratorLinks::StoryLink();
        general.isEnchantressSubquestActive = [this](std::string_view s) { return story.activeSubquests.count(s) > 0; };
        general.isQuestComplete = [this](std::string_view q) { return story.completeQuests.count(q) > 0; };
        general.isGenieUnlocked = [this] { return story.genieUnlocked; };
    }

    // A fresh generator of a stage with `sections` sections.
    LevelGenerator& NewGenerator(int sections = 6)
    {
        // The previous generator is given up here, so a reference from an earlier call must not be
        // used afterwards.
        if (m_Generator) engine::Destroy(&m_Generator->GetObject());
        m_Generator = &world.CreateObject("generator").AddComponent<LevelGenerator>();
        // A static count that includes section 0, which takes no side room: with 8 sections, rooms
        // can go into 1 to 7.
        LevelGenerator::TOTAL_SECTIONS = sections;
        return *m_Generator;
    }

    // Changes static values, so the stage holds for later generators as well, until the next call.
    static void Enter(ThemeId theme, int stage)
    {
        StageLink::Theme() = theme;
        StageLink::StageNumber() = stage;
    }

    FakeStageContext context;
    FakeStory story;

private:
    ZirovemareStage m_Session;
    LevelGenerator* m_Generator = nullptr;
};

} // namespace sideroom_test
