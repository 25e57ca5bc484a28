/*
 * Tests the assist settings in two layers: the static values with their saved keys, and the menu
 * page that changes them. Fakes stand in for the running session, the progress record and the
 * page's view, so a test sets the situation, acts, and reads what was stored or shown. Values in
 * use and values in the save can differ on purpose, during a leaderboard run or when a setter is
 * told not to save. The page reads its values when it is opened, so tests that change a setting
 * directly open it again.
 */
#include <gtest/gtest.h>

#include <map>

#include "SaveTestSupport.hpp"
#include "save/AccessibilityMenu.hpp"

namespace {
using Row = IAccessibilityMenuView::Row;

class AccessibilityTest : public savetest::SaveTest {
protected:
    AccessibilityTest()
    {
        // Both fakes are registered before the save is initialised and the settings are loaded,
        // since loading may already ask for the session.
        SaveContext::SetSession(&session);
        SaveContext::SetProgress(&progress);
        InitializeCurrent();
        Accessibility::LoadSettings();
    }

    savetest::FakeSession session;
    savetest::FakeProgress progress;
};

// Records what the page would show.
class FakeMenuView : public IAccessibilityMenuView {
public:
    std::map<Row, std::string> texts;
    std::map<std::pair<Row, int>, bool> greyArrows;
    // Real arrows use -1 and +1, so a direction of 0 matches none of them and means that nothing
    // is pressed.
    std::pair<Row, int> pressed{Row::EXTRA_PIPS, 0};
    bool allGrey = false;
    bool toggle = false;
    bool warningShown = false;
    int warningAppears = 0;
    std::vector<std::string> sounds;

    bool IsArrowPressed(Row row, int direction) override { return pressed == std::pair{row, direction}; }
    void SetValueText(Row row, const std::string& text) override { texts[row] = text; }
    void SetArrowGrey(Row row, int direction, bool grey) override { greyArrows[{row, direction}] = grey; }
    void SetAllGrey(bool grey) override { allGrey = grey; }
    void SetScreenshakeToggle(bool on) override { toggle = on; }
    bool HasWarning() const override { return true; }
    bool IsWarningShown() const override { return warningShown; }
    void SetWarningShown(bool shown) override { warningShown = shown; }
    // Reporting that no animation is running leaves the page free to start one, and the counter
    // then shows how often it did.
    bool IsWarningAppearing() const override { return false; }
    void StartWarningAppearScaling() override { ++warningAppears; }
    void PlaySound(std::string_view key, float volume, bool noGap, int minGap, float pitch, int priority) override
    {
        sounds.emplace_back(key);
    }
    // Looking up an arrow that was never set creates an entry with false, so it counts as not
    // grey.
    bool Grey(Row row, int direction) { return greyArrows[{row, direction}]; }
};

class AccessibilityMenuTest : public AccessibilityTest {
protected:
    AccessibilityMenuTest()
    {
        session.hasHealthBar = true;
        session.permPips = 3;
        // A pip holds two health, so 6 is full for three pips.
        session.health = 6;
        menu = &world.CreateObject("Accessibility page").AddComponent<AccessibilityMenu>();
        menu->SetView(&view);
        // Opening comes last because the page needs its view and the session's values at that
        // moment.
        menu->OnMenuOpened();
    }

    // Presses one arrow for one frame.
    void Press(Row row, int direction)
    {
        view.pressed = {row, direction};
        RunFrame(1.0 / 60.0);
        view.pressed = {Row::EXTRA_PIPS, 0};
    }

    FakeMenuView view;
    AccessibilityMenu* menu = nullptr;
};
} // namespace

TEST_F(AccessibilityTest, FreshSlotHasNoAssists)
{
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100);
    EXPECT_EQ(Accessibility::GetExtraDamage(), 0);
    EXPECT_EQ(Accessibility::GetExtraPips(), 0);
    EXPECT_EQ(Accessibility::GetGemMultiplierPercent(), 100);
    EXPECT_EQ(Accessibility::GetFoodMultiplierPercent(), 100);
    EXPECT_TRUE(Accessibility::screenShakeActive);
    EXPECT_FALSE(Accessibility::IsAnyCheatActivated());
}

TEST_F(AccessibilityTest, CheatThresholds)
{
    struct Case {
        const char* key;
        int value;
        bool cheat;
    };
    // One percent off the default is tolerated: 99 and 101 pass, 98 and 102 count. Only changes in
    // the player's favour matter, so a gem multiplier of 50 is no cheat, and neither is switching
    // off the screenshake.
    const Case cases[] = {
        {"access speed", 99, false},           {"access speed", 98, true},          {"access speed", 50, true},
        {"access gem multiplier", 101, false}, {"access gem multiplier", 102, true}, {"access food multiplier", 101, false},
        {"access food multiplier", 125, true}, {"access extra damage", 1, true},    {"access extra pips", 1, true},
        {"access gem multiplier", 50, false},  {"screenshake", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // The other keys are removed before each case, so that an assist saved by an earlier case
        // cannot raise the flag.
        for (auto key : {"access speed", "access gem multiplier", "access food multiplier", "access extra damage",
                         "access extra pips", "screenshake"}) {
            SaveManager::DeleteKey(key);
        }
        SaveManager::SetInt(c.key, c.value);
        Accessibility::LoadSettings();
        EXPECT_EQ(Accessibility::IsAnyCheatActivated(), c.cheat);
    }
    SaveManager::SetInt("access gem multiplier", 125);
    Accessibility::LoadSettings();
    EXPECT_FLOAT_EQ(Accessibility::gemMultiplier, 1.25f);
    EXPECT_EQ(Accessibility::GetGemMultiplierPercent(), 125);
    // Nothing is set here for the screenshake: the last case of the loop left a 0 stored, and the
    // reload picked it up.
    EXPECT_FALSE(Accessibility::screenShakeActive);
}

TEST_F(AccessibilityTest, GameSpeedDrivesTheTimeScaleUnlessPaused)
{
    Accessibility::SetGameSpeed(70, true);
    // The speed is held as a float, so the expected value goes through 0.7f too. The double 0.7
    // differs from it by far more than this comparison allows.
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), static_cast<double>(0.7f));
    EXPECT_EQ(SaveManager::GetInt("access speed"), 70);
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 70);
    session.hasStage = true;
    session.paused = true;
    engine::Time::SetTimeScale(0.0);
    // During a pause the time scale must stay at 0, or changing the speed would set the game
    // running. The second argument is false, so the saved 70 is left alone as well.
    Accessibility::SetGameSpeed(90, false);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    EXPECT_EQ(SaveManager::GetInt("access speed"), 70);
}

TEST_F(AccessibilityTest, FeatsReloadWhenTheLastAssistGoesOff)
{
    progress.hasFeats = true;
    Accessibility::SetGameSpeed(90, true);
    EXPECT_EQ(progress.featReloads, 0);
    Accessibility::SetExtraDamage(1);
    // Speed is back to normal but the extra damage still counts, so nothing reloads yet. Only the
    // change from some assist to none triggers it, once.
    Accessibility::SetGameSpeed(100, true);
    EXPECT_EQ(progress.featReloads, 0);
    Accessibility::SetExtraDamage(0);
    EXPECT_EQ(progress.featReloads, 1);
}

TEST_F(AccessibilityTest, LeaderboardRunKeepsAssistsOffAcrossTransitions)
{
    SaveManager::SetInt("access speed", 70);
    SaveManager::SetInt("access gem multiplier", 150);
    SaveManager::SetInt("access extra damage", 2);
    Accessibility::LoadSettings();
    ASSERT_TRUE(Accessibility::IsAnyCheatActivated());

    session.leaderboard = true;
    Accessibility::TurnOffForLeaderboardRun();
    EXPECT_FALSE(Accessibility::IsAnyCheatActivated());
    // Only the values in use are switched off. The saved 70 has to survive the run, as it is the
    // source from which the player's choice is restored later.
    EXPECT_EQ(SaveManager::GetInt("access speed"), 70);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 1.0);

    // The end of a screen transition reads the settings again: they must stay off.
    Accessibility::LoadSettings();
    EXPECT_FALSE(Accessibility::IsAnyCheatActivated());
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 1.0);
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100);

    // After the run the player's choices return.
    session.leaderboard = false;
    Accessibility::LoadSettings();
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 70);
    EXPECT_EQ(Accessibility::GetExtraDamage(), 2);
    EXPECT_TRUE(Accessibility::IsAnyCheatActivated());
}

TEST_F(AccessibilityTest, ExtraPipsFollowTheHealthRule)
{
    session.hasHealthBar = true;
    session.permPips = 3;
    session.health = 6;   // full
    // The permanent pips change by the difference between the new and the old extra count: 3 plus
    // 2 gives 5, and going from 2 to 3 later adds just one more.
    Accessibility::SetExtraPips(2, true);
    EXPECT_EQ(session.permPips, 5);
    EXPECT_EQ(session.health, 10);   // full in the hub stays full
    EXPECT_EQ(SaveManager::GetInt("access extra pips"), 2);

    session.stage = 1;
    Accessibility::SetExtraPips(3, true);
    EXPECT_EQ(session.permPips, 6);
    EXPECT_EQ(session.health, 10);   // in a stage health stays where it was
    // Taking three away leaves 3 pips, which hold 6, so the health of 10 is cut. With false as
    // second argument the stored 3 remains while the value in use is 0.
    Accessibility::SetExtraPips(0, false);
    EXPECT_EQ(session.permPips, 3);
    EXPECT_EQ(session.health, 6);    // cut to the new maximum
    EXPECT_EQ(SaveManager::GetInt("access extra pips"), 3);

    // Never below one permanent pip.
    session.permPips = 1;
    Accessibility::extraPips = 1;
    Accessibility::SetExtraPips(0, true);
    EXPECT_EQ(session.permPips, 1);
    EXPECT_EQ(Accessibility::GetExtraPips(), 1);
}

TEST_F(AccessibilityTest, ResetToDefaultClearsEverything)
{
    Accessibility::SetGameSpeed(60, true);
    Accessibility::SetFoodMultiplier(200);
    Accessibility::SetScreenShakeActive(false);
    Accessibility::ResetToDefault();
    EXPECT_FALSE(Accessibility::IsAnyCheatActivated());
    EXPECT_EQ(SaveManager::GetInt("access speed"), 100);
    EXPECT_EQ(SaveManager::GetInt("access food multiplier"), 100);
    // The reset goes through the save as well as the values in use, so the assists do not return
    // on the next load.
    EXPECT_TRUE(Accessibility::GetScreenShakeActive());
}

TEST_F(AccessibilityMenuTest, FoodAtTheTopRefusesAndStepsDown)
{
    Accessibility::SetFoodMultiplier(200);
    // The page is opened again because the setting was changed behind its back; this is what
    // updates the grey arrows and shows the warning.
    menu->OnMenuOpened();
    EXPECT_TRUE(view.Grey(Row::FOOD, +1));
    EXPECT_FALSE(view.Grey(Row::FOOD, -1));
    EXPECT_TRUE(view.warningShown);
    // A grey arrow still reacts, with the error sound, and leaves the value alone. The step is 25,
    // so the next press down gives 175 and frees the upper arrow again.
    Press(Row::FOOD, +1);
    EXPECT_EQ(view.sounds.back(), "ui_menu_error");
    EXPECT_EQ(view.texts[Row::FOOD], "200%");
    Press(Row::FOOD, -1);
    EXPECT_EQ(view.sounds.back(), "ui_menu_cursor_move");
    EXPECT_EQ(view.texts[Row::FOOD], "175%");
    EXPECT_EQ(SaveManager::GetInt("access food multiplier"), 175);
    EXPECT_FALSE(view.Grey(Row::FOOD, +1));
}

TEST_F(AccessibilityMenuTest, SpeedAtTheBottomStays)
{
    Accessibility::SetGameSpeed(50, true);
    menu->OnMenuOpened();
    Press(Row::SPEED, -1);
    EXPECT_EQ(view.texts[Row::SPEED], "50%");
    EXPECT_EQ(view.sounds.back(), "ui_menu_error");
    EXPECT_TRUE(view.Grey(Row::SPEED, -1));
}

TEST_F(AccessibilityMenuTest, PipsNeverLeaveTheHeroWithoutAPermanentPip)
{
    session.permPips = 1;
    menu->OnMenuOpened();
    // There is no extra pip to take away and just one permanent one, so the left arrow is closed
    // from the start.
    EXPECT_TRUE(menu->ShouldGreyOutHealthArrowLeft());
    Press(Row::EXTRA_PIPS, +1);
    EXPECT_EQ(view.texts[Row::EXTRA_PIPS], "1");
    EXPECT_EQ(session.permPips, 2);
    EXPECT_TRUE(view.warningShown);
    // The warning scales in once, when the first assist goes on. Going back to 0 hides it, since
    // no other assist is active.
    EXPECT_EQ(view.warningAppears, 1);
    Press(Row::EXTRA_PIPS, -1);
    EXPECT_EQ(view.texts[Row::EXTRA_PIPS], "0");
    EXPECT_FALSE(view.warningShown);
}

TEST_F(AccessibilityMenuTest, LeaderboardRunGreysEverythingAndChangesNothing)
{
    session.leaderboard = true;
    menu->OnMenuOpened();
    EXPECT_TRUE(view.allGrey);
    for (Row row : {Row::EXTRA_PIPS, Row::FOOD, Row::GEMS, Row::DAMAGE, Row::SPEED}) {
        EXPECT_TRUE(view.Grey(row, -1));
        EXPECT_TRUE(view.Grey(row, +1));
    }
    Press(Row::GEMS, +1);
    EXPECT_EQ(Accessibility::GetGemMultiplierPercent(), 100);
    // Unlike an arrow at its limit, an arrow during a leaderboard run does not even give the error
    // sound: the press is not handled at all.
    EXPECT_TRUE(view.sounds.empty());
}

TEST_F(AccessibilityMenuTest, ResetCheatsRestoresThePageDefaults)
{
    Press(Row::DAMAGE, +1);
    Press(Row::GEMS, +1);
    menu->SetScreenshake(false);
    EXPECT_FALSE(Accessibility::screenShakeActive);
    EXPECT_EQ(view.texts[Row::GEMS], "125%");
    menu->ResetCheats();
    EXPECT_EQ(view.texts[Row::GEMS], "100%");
    EXPECT_EQ(view.texts[Row::DAMAGE], "0");
    // The toggle is checked in the view and in the setting, because the reset has to bring both
    // back; changing just one would leave the page showing a wrong state.
    EXPECT_TRUE(view.toggle);
    EXPECT_TRUE(Accessibility::screenShakeActive);
    EXPECT_FALSE(view.warningShown);
}
