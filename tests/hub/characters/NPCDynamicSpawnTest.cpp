// Characters created in run rooms by their templates' appear conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/HubInstall.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/SessionFixture.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// Checks which characters end up in run rooms, whether a condition check, a direct request or a
// cutscene hook puts them there. The fixture writes asset catalogues to disk, then registers for
// every name in this list a template that builds an NPC and a callback that supplies its appear
// condition. Those conditions read two fixture flags, so a test steers spawning by flipping a flag
// and running the check or stepping the world. The performed once-only conditions, the callbacks,
// the stage number and the cutscene hooks are shared state, so the tests set or clear them
// explicitly.
constexpr const char* kTemplates[] = {"RavadaVuzazi", "Owl", "Fetcher", "NPC_QuestSpelunker", "NPC_HarderVolleyball10Magician"};

// A theme's catalogue in the shape the loader reads.
std::string CatalogueJson(const std::string& name, bool themeSpecific, const std::vector<std::string>& objects)
{
    // Names are joined with commas and inserted unescaped, so they must not contain quotes or
    // backslashes. Owl and Fetcher give "Owl","Fetcher", and an empty vector leaves an empty
    // templates array.
    std::string list;
    for (const std::string& o : objects) list += (list.empty() ? "\"" : ",\"") + o + "\"";
    // The theme field is written only for a theme-specific catalogue, and is then MUSHROOM
    // whatever name was passed.
    return R"({"version":1,"name":")" + name + R"(","themeSpecific":)" + (themeSpecific ? "true" : "false") +
           (themeSpecific ? R"(,"theme":"MUSHROOM")" : "") + R"(,"categories":[{"id":"Objects","templates":[)" + list +
           R"(]},{"id":"Enemies","templates":[]}]})";
}

class NPCDynamicSpawnTest : public SessionTest {
protected:
    NPCDynamicSpawnTest()
    {
        SaveManager::Initialize();
        // The callbacks sit in a list shared through NPC, so leftovers from another test would add
        // characters to these rooms.
        NPC::ClearAppearingTemplatesForTests();
        // Rooms make what the theme's catalogues hold.
        using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
        TemporaryAssetLoader& loader = world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        // All five templates go into BUNDLE_SHARED; the other catalogues are valid but list
        // nothing.
        const std::pair<ASSET_ID, std::string> catalogues[] = {
            {ASSET_ID::BUNDLE_SHARED, CatalogueJson("BUNDLE_SHARED", false, {std::begin(kTemplates), std::end(kTemplates)})},
            {ASSET_ID::BUNDLE_DLC_1_SHARED, CatalogueJson("BUNDLE_DLC_1_SHARED", false, {})},
            {ASSET_ID::BUNDLE_DLC_2_SHARED, CatalogueJson("BUNDLE_DLC_2_SHARED", false, {})},
            {ASSET_ID::BUNDLE_MUSHROOM, CatalogueJson("BUNDLE_MUSHROOM", true, {})},
        };
        // Each file is written before the loader is given its path, and the catalogue is
        // initialised only once all four are registered.
        for (const auto& [id, json] : catalogues) {
            const std::filesystem::path file = env.UserDir() / (std::string(TemporaryAssetLoader::AssetIdName(id)) + ".json");
            engine::Files::WriteAtomic(file, std::string_view(json));
            loader.AddAsset(id, file);
        }
        std::make_shared<AssetCatalogue>()->Initialise();
        // Stage 1 counts as a run here; at stage 0 the check is expected to make nothing.
        StageController::Stage = 1;
        for (auto [name, id] : std::initializer_list<std::pair<const char*, ID>>{
                 {"RavadaVuzazi", ID::RAVADA_VUZAZI}, {"Owl", ID::OWL}, {"Fetcher", ID::FETCHER},
                 {"NPC_QuestSpelunker", ID::SPELUNKER}, {"NPC_HarderVolleyball10Magician", ID::MAGICIAN}}) {
            engine::Templates::Register(name, [id](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<NPC>().SetID(id);
            });
            // The callback captures the fixture itself, so it must not outlive the test; the
            // destructor clears the list for that reason.
            NPC::RegisterAppearingTemplate(name, [this, name](Level&) {
                std::vector<AppearInRunCondition> list;
                AppearInRunCondition once;
                once.onceOnly = true;
                // Each template gets its own condition name, such as "Owl once", which keeps the
                // five once-only conditions distinct.
                once.conditionName = std::string(name) + " once";
                // The flag is read when the condition is evaluated, not when it is registered, so
                // a test can change it midway.
                once.appearCondition = [this] { return appear; };
                once.disappearCondition = [this] { return disappear; };
                list.push_back(once);
                return list;
            });
        }
    }
    ~NPCDynamicSpawnTest() override { NPC::ClearAppearingTemplatesForTests(); }

    // Keeps the order of the room's list and skips entries that resolve to no NPC. Comparing the
    // result with a vector therefore checks order as well as membership.
    std::vector<ID> Present(const Level& level)
    {
        std::vector<ID> ids;
        for (const auto& entry : level.m_NPCsInLevel) {
            if (NPC* npc = NPC::FromEntry(entry)) ids.push_back(npc->ID());
        }
        return ids;
    }

    // With these defaults every condition holds at once and no character is asked to leave.
    bool appear = true;
    bool disappear = false;
};

TEST_F(NPCDynamicSpawnTest, WellsAndCutscenesKeepTheCompanionAndTheOwlAway)
{
    struct Case {
        const char* name;
        WellType well;
        bool cutscene;
        std::vector<ID> spawned;
    };
    const std::vector<ID> all = {ID::RAVADA_VUZAZI, ID::OWL, ID::FETCHER, ID::SPELUNKER, ID::MAGICIAN};
    const std::vector<ID> noCompanions = {ID::FETCHER, ID::SPELUNKER, ID::MAGICIAN};
    const Case cases[] = {
        {"normal well", WellType::NORMAL, false, all},
        {"room with a cutscene", WellType::NORMAL, true, noCompanions},
        {"relics well", WellType::RELICS, false, noCompanions},
        {"bonus well", WellType::BONUS, false, noCompanions},
    };
    LevelGenerator& generator = world.CreateObject("generator").AddComponent<LevelGenerator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case performs all five once-only conditions. Without this reset the later
        // cases would find them used up and their rooms would stay empty.
        NPC::OnceOnlyAppearConditionsPerformed().clear();
        generator.m_WellParameters->wellType = c.well;
        Level& level = MakeLevel({0.0f, 0.0f});
        NPC::CheckForDynamicNPCInLevel(level, c.cutscene);
        EXPECT_EQ(Present(level), c.spawned);
        for (const auto& entry : level.m_NPCsInLevel) EXPECT_TRUE(NPC::FromEntry(entry)->InRun());
    }
}

TEST_F(NPCDynamicSpawnTest, OnceOnlyConditionsSpawnOnceAndTheHubNever)
{
    Level& first = MakeLevel({0.0f, 0.0f});
    NPC::CheckForDynamicNPCInLevel(first, false);
    ASSERT_EQ(first.m_NPCsInLevel.size(), 5u);
    NPC::CheckForDynamicNPCInLevel(first, false);   // already there
    EXPECT_EQ(first.m_NPCsInLevel.size(), 5u);
    Level& later = MakeLevel({0.0f, -400.0f});
    NPC::CheckForDynamicNPCInLevel(later, false);   // performed: not again, though the condition holds
    EXPECT_TRUE(later.m_NPCsInLevel.empty());

    NPC::OnceOnlyAppearConditionsPerformed().clear();
    // The record was just cleared, so only the stage number can explain an empty room here.
    StageController::Stage = 0;
    NPC::CheckForDynamicNPCInLevel(later, false);
    EXPECT_TRUE(later.m_NPCsInLevel.empty());
    StageController::Stage = 1;
    // Back in a run with the record cleared, the failing appear condition is the one thing left to
    // prevent spawning.
    appear = false;
    NPC::CheckForDynamicNPCInLevel(later, false);
    EXPECT_TRUE(later.m_NPCsInLevel.empty());
}

TEST_F(NPCDynamicSpawnTest, ADisappearConditionRemovesTheCharacter)
{
    Level& level = MakeLevel({0.0f, 0.0f});
    NPC::CheckForDynamicNPCInLevel(level, false);
    ASSERT_EQ(level.m_NPCsInLevel.size(), 5u);
    // Stepping while the flag is still false shows that the passing of time alone removes nobody.
    StepFixed(2);
    EXPECT_EQ(level.m_NPCsInLevel.size(), 5u);
    disappear = true;
    StepFixed(2);
    EXPECT_TRUE(level.m_NPCsInLevel.empty());
}

TEST_F(NPCDynamicSpawnTest, ARunRoomMakesACharacterByIdAndMovesIt)
{
    Level& level = MakeLevel({0.0f, 0.0f});
    NPC* fetcher = NPCUtilities::CreateNPCInRun(ID::FETCHER, level, {120.0f, -64.0f});
    ASSERT_NE(fetcher, nullptr);
    EXPECT_TRUE(fetcher->InRun());
    EXPECT_EQ(fetcher->CurrentLevel(), &level);
    EXPECT_FLOAT_EQ(fetcher->GetObject().Position().x, 120.0f);
    EXPECT_FLOAT_EQ(fetcher->GetObject().Position().y, -64.0f);
    // This character was requested directly, not spawned by a condition, so it carries none.
    EXPECT_FALSE(fetcher->CurrentAppearInRunCondition().has_value());
    // No template of its own, or one the theme's catalogues lack: nothing made.
    EXPECT_EQ(NPCUtilities::CreateNPCInRun(ID::DELVAR, level, {0.0f, 0.0f}), nullptr);
    EXPECT_EQ(NPCUtilities::CreateNPCInRun(ID::GENIE, level, {0.0f, 0.0f}), nullptr);
    // Only the Fetcher is listed; the two failed requests left no entry behind.
    EXPECT_EQ(level.m_NPCsInLevel.size(), 1u);
}

// The second snow cutscene's ally is made in the room once, facing right, where she is asked to stand.
TEST_F(NPCDynamicSpawnTest, TheSnowCutscenesAllyIsPlacedInTheRoomOnce)
{
    HubInstall::InstallLinks();
    Level& room = MakeLevel({0.0f, 0.0f});
    const auto& place = CutsceneLinks::Get().placeRavadaVuzazi;
    ASSERT_TRUE(place.IsInstalled());
    EXPECT_TRUE(place(room, {214.0f, -272.0f}));
    // The repeat call also reports success but neither adds a second ally nor moves the first,
    // which stays at (214, -272).
    EXPECT_TRUE(place(room, {0.0f, 0.0f}));
    ASSERT_EQ(Present(room), std::vector<ID>{ID::RAVADA_VUZAZI});
    NPC* ally = NPC::FromEntry(room.m_NPCsInLevel.front());
    EXPECT_FLOAT_EQ(ally->GetObject().Position().x, 214.0f);
    EXPECT_FLOAT_EQ(ally->GetObject().Position().y, -272.0f);
    EXPECT_FLOAT_EQ(ally->GetObject().LocalScale().x, 1.0f) << "facing right";
    // The hooks are shared, so they are emptied for later tests. This comes last because place
    // refers into them.
    CutsceneLinks::Get() = CutsceneLinks::Hooks{};
}

} // namespace
