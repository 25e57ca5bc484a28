// The nightmare level panel: entries dressed by lock, active level and score; choosing an unlocked
// level makes it active, a locked one only shakes; its "default" freeze is counted with other
// holders; an entry lacking a child is logged and shown plain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/nightmare/NightmareUI.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {

// The fixture for the panel's tests. A test writes unlocks, the active level and scores first and
// calls Make afterwards, because the entries are dressed from those values while the list is being
// filled. A later change to the settings is followed by UpdateContent before the entries are read
// again.
class NightmareUITest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        NightmareUITemplates::RegisterTemplates();
    }
    NightmareUI& Make()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(NightmareUI::kTemplate);
        NightmareUI& panel = *o.GetComponent<NightmareUI>();
        panel.SetContentList();
        return panel;
    }
    static engine::SceneObject* Find(UIShopItem& entry, std::vector<std::string_view> path)
    {
        engine::SceneObject* o = &entry.GetObject();
        // Once a name is missing, o stays null and the remaining names are passed over, so a
        // broken path gives null at any depth.
        for (std::string_view name : path) o = o ? o->FindChild(name) : nullptr;
        return o;
    }
    static std::string Text(UIShopItem& entry, std::vector<std::string_view> path)
    {
        engine::SceneObject* o = Find(entry, std::move(path));
        const auto* label = o ? o->GetComponent<engine::TextLabel>() : nullptr;
        // The marker keeps a missing label apart from an empty one: a locked entry is expected to
        // have the description "", which a missing label must not satisfy.
        return label ? label->GetText() : "<none>";
    }
    static bool Shown(UIShopItem& entry, std::vector<std::string_view> path)
    {
        engine::SceneObject* o = Find(entry, std::move(path));
        return o && o->ActiveSelf();
    }
};

TEST_F(NightmareUITest, ElevenEntriesFromTheOffEntryUp)
{
    NightmareUI& panel = Make();
    ASSERT_EQ(panel.Entries().size(), 11u);
    for (int level = 0; level <= 10; ++level) {
        // An entry's index is its level, with the off entry at 0, and the tests below rely on this
        // when they index Entries() by level.
        EXPECT_EQ(NightmareUI::LevelOf(panel.Entries()[static_cast<size_t>(level)]), level);
        EXPECT_NE(panel.EntryFor(level), nullptr) << level;
    }
    EXPECT_EQ(panel.Entries()[3].m_ID, "LVL_03");
    EXPECT_EQ(panel.Entries()[10].m_ID, "LVL_10");
}

TEST_F(NightmareUITest, EachEntryIsDressedByItsLockTheActiveLevelAndItsScore)
{
    // Levels 1 to 3 are open and 4 to 10 locked. With 2 active and a score saved for level 1
    // alone, the link is expected on level 2 only and the gems on level 1 only.
    DifficultySettings::SetZirovemareLevelUnlocked(3);
    DifficultySettings::SetDifficultyLevel(2);
    SaveManager::SetInt("zirovemare score lvl 1", 120);
    NightmareUI& panel = Make();
    struct Case {
        int level;
        bool locked;
        bool link;
        bool gems;
    };
    const std::vector<Case> cases = {
        {1, false, false, true},    // reached, scored, the first has no link
        {2, false, true, false},    // the active level, not scored
        {3, false, false, false},   // unlocked above the active level
        {4, true, false, false},
        {10, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        UIShopItem& entry = *panel.EntryFor(c.level);
        // Comparing the match itself with c.locked checks both directions: a locked entry must
        // have the locked title and an open one must not.
        EXPECT_EQ(Text(entry, {"Text", "title"}) == NightmareUI::kLockedTitle, c.locked);
        if (c.locked) EXPECT_EQ(Text(entry, {"Text", "description"}), "");
        else EXPECT_EQ(Text(entry, {"Text", "title"}), DifficultySettings::GetLevelName(c.level));
        EXPECT_EQ(Shown(entry, {"link"}), c.link);
        EXPECT_EQ(Shown(entry, {"gem container"}), c.gems);
        // Only the level's own numeral shows.
        for (int n = 1; n <= 10; ++n) {
            engine::SceneObject* roman = Find(entry, {"roman numeral"});
            ASSERT_NE(roman, nullptr);
            // The numerals are found by position, not by name: level 1 is child 0 and level 10 is
            // child 9, so their order under the parent matters.
            EXPECT_EQ(roman->Children()[static_cast<size_t>(n - 1)]->ActiveSelf(), n == c.level);
        }
    }
    EXPECT_EQ(Text(*panel.EntryFor(1), {"gem container", "gems info", "value"}), "120");
}

TEST_F(NightmareUITest, ChoosingALevelMakesItActiveAndALockedOneOnlyShakes)
{
    DifficultySettings::SetZirovemareLevelUnlocked(2);
    NightmareUI& panel = Make();
    struct Case {
        const char* name;
        int choose;
        int activeAfter;
    };
    // The cases share one panel and run in this order. Level 2 becomes active first, so refusing
    // level 5 must leave 2 standing, and the off entry then has a running mode to switch off.
    const std::vector<Case> cases = {
        {"an unlocked level", 2, 2},
        {"a locked level changes nothing", 5, 2},
        {"the off entry switches the mode off", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.OnItemSelected(&panel.Entries()[static_cast<size_t>(c.choose)]);
        EXPECT_EQ(DifficultySettings::DifficultyLevel(), c.activeAfter);
        // The fallback of -1 is no level, so a key that was never written cannot pass for the
        // saved 0 of the off entry.
        EXPECT_EQ(SaveManager::GetInt(DifficultySettings::NIGHTMARE_ACTIVATED_LEVEL, -1), c.activeAfter);
    }
    const Shake* shake = panel.EntryFor(5)->GetObject().GetComponent<Shake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->IsShaking());
    // The off entry's words turn grey while a level is active.
    DifficultySettings::SetDifficultyLevel(1);
    // The level was set past the panel here, not chosen on it, so the entries are dressed again by
    // hand.
    panel.UpdateContent();
    const auto* off = Find(*panel.EntryFor(0), {"Text", "description"})->GetComponent<engine::TextLabel>();
    EXPECT_LT(off->GetColor().r, 0.5f);
}

TEST_F(NightmareUITest, ClosingThePanelKeepsAnotherHoldersFreeze)
{
    constexpr uint64_t kShopScreen = 424242;
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    // The other holder comes first, so a count of 2 after Make shows that the panel added a hold
    // of its own.
    SharedFreeze::Hold("default", kShopScreen, TimeScaleBypass::CATEGORY::ALL);
    NightmareUI& panel = Make();
    EXPECT_EQ(SharedFreeze::HolderCount("default"), 2);
    // Switching the panel off is enough to drop its hold; it need not be destroyed.
    panel.GetObject().SetActive(false);
    EXPECT_EQ(SharedFreeze::HolderCount("default"), 1);
    EXPECT_TRUE(SharedFreeze::IsHeldBy("default", kShopScreen));
    SharedFreeze::Release("default", kShopScreen);
}

TEST_F(NightmareUITest, AnEntryWithoutANamedChildIsLoggedAndShownPlain)
{
    NightmareUI& panel = Make();
    UIShopItem& entry = *panel.EntryFor(1);
    // The child is removed at once, so the very next UpdateContent already fails to find it.
    engine::DestroyImmediate(Find(entry, {"link"}));
    // Capturing starts only after the panel is built, so the message must come from the second
    // dressing.
    engine::LogCapture log;
    panel.UpdateContent();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has no child \"link\""));
    EXPECT_EQ(Text(entry, {"Text", "title"}), NightmareUI::kLockedTitle) << "the rest is still dressed";
}

} // namespace
