// The developer settings panel: its switches over save keys and session flags, the pages and
// tabs, the guarded clear-data button, the session's restore, and the pause menu's debug button,
// which only a developer run shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "devtools/panel/GeneralSettingsPanel.hpp"
#include "devtools/components/DebugDrawCollider.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/LineRenderer.hpp"
#include "player/hero/Player.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/IDebugSettingsRestore.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
using Session = GameSessionController;
using DevPanel = GeneralSettingsPanel;

void ClickPanelButton(SimpleButton& button)
{
    button.OnPointerDown({});
    button.OnPointerClick({});
    button.StepFrame(false);
}

class DevPanelTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        Session::DeveloperMode = true;
        PauseMenu::Services() = {};
        DebugSettingsRestore::PanelLink() = {};
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Panel = DevPanel::OnCanvas();
    }
    void TearDown() override
    {
        PauseMenu::Services() = {};
        DebugSettingsRestore::PanelLink() = {};
        Session::DeveloperMode = false;
        Session::EditorMode = false;
        Session::DEBUG_NO_DAMAGE = Session::DEBUG_HIT_BOX = Session::DEBUG_FREE_ITEMS = false;
        Session::DEBUG_INSTANT_KILL = false;
        Session::DEBUG_START_THEME = 0;
        DevPanel::UpToJump = false;
        engine::Time::SetTimeScale(1.0);
        SaveManager::ResetForTests();
    }
    UICanvas* m_Canvas = nullptr;
    DevPanel* m_Panel = nullptr;
};

// Each switch writes its key (1 on, 0 off) and, where it has one, its session flag.
TEST_F(DevPanelTest, SwitchesWriteTheirKeysAndFlags)
{
    struct Case {
        const char* key;
        engine::Handle<engine::Toggle> DevPanel::*toggle;
        bool* flag;
    };
    const std::vector<Case> cases = {
        {"debug invincible", &DevPanel::m_InvincibleMode, &Session::DEBUG_NO_DAMAGE},
        {"debug free items", &DevPanel::m_FreeItems, &Session::DEBUG_FREE_ITEMS},
        {"debug hit box", &DevPanel::m_HitBoxMode, &Session::DEBUG_HIT_BOX},
        {"instant kill", &DevPanel::m_InstantKill, &Session::DEBUG_INSTANT_KILL},
        {"editor mode", &DevPanel::m_EditorMode, &Session::EditorMode},
        {"up to jump", &DevPanel::m_UpToJumpToggle, &PlayerInput::UpToJump},
        {"show fps", &DevPanel::m_FpsCounter, nullptr},
        {"editor shuffle", &DevPanel::m_EditorShuffle, nullptr},
        {"persistent chase", &DevPanel::m_PersistentChaseToggle, nullptr},
        {"side drill", &DevPanel::m_SideRidurToggle, nullptr},
        {"lava well", &DevPanel::m_LavaWellToggle, nullptr},
        {"continuous threat 1", &DevPanel::m_ContinuousThreatToggle_1, nullptr},
        {"continuous threat 2", &DevPanel::m_ContinuousThreatToggle_2, nullptr},
        {"lance well", &DevPanel::m_LancesToggle, nullptr},
        {"queen bee test", &DevPanel::m_QueenBeeTestToggle, nullptr},
        {"DEBUG_HIDE_HUD", &DevPanel::m_HideHUD, nullptr},
        {"DEBUG_IOS_UI", &DevPanel::m_IOSUI, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Toggle* toggle = (m_Panel->*c.toggle).Get();
        ASSERT_NE(toggle, nullptr);
        toggle->SetIsOn(true);
        EXPECT_EQ(SaveManager::GetInt(c.key), 1);
        if (c.flag) {
            EXPECT_TRUE(*c.flag);
        }
        toggle->SetIsOn(false);
        EXPECT_EQ(SaveManager::GetInt(c.key), 0);
        EXPECT_TRUE(SaveManager::HasKey(c.key));
        if (c.flag) {
            EXPECT_FALSE(*c.flag);
        }
    }
}

// The room types and start themes are radio groups: only switching one on writes.
TEST_F(DevPanelTest, RadioGroupsWriteOnlyWhenSwitchedOn)
{
    m_Panel->m_EditorBoss->SetIsOn(true);
    EXPECT_EQ(SaveManager::GetInt("editor room type"), 2);
    m_Panel->m_EditorBoss->SetIsOn(false);
    EXPECT_EQ(SaveManager::GetInt("editor room type"), 2) << "off keeps the last choice";
    m_Panel->m_EditorGenieBoss->SetIsOn(true);
    EXPECT_EQ(SaveManager::GetInt("editor room type"), 3);
    m_Panel->m_EditorHorizontal->SetIsOn(true);
    EXPECT_EQ(SaveManager::GetInt("editor room type"), 1);
    m_Panel->m_EditorVertical->SetIsOn(true);
    EXPECT_EQ(SaveManager::GetInt("editor room type"), 0);

    m_Panel->m_EditorThemes[4]->SetIsOn(true);
    EXPECT_EQ(Session::DEBUG_START_THEME, 4);
    EXPECT_EQ(SaveManager::GetInt("debug start theme"), 4);
    m_Panel->m_EditorThemes[4]->SetIsOnWithoutNotify(false);
    m_Panel->SetEditorTheme(true);   // none of themes 2 to 7 on: the first theme
    EXPECT_EQ(Session::DEBUG_START_THEME, 0);
    EXPECT_EQ(SaveManager::GetInt("debug start theme"), 0);
}

TEST_F(DevPanelTest, ShowingStopsTimeOpensTheSavedPageAndReadsTheDisplayKeys)
{
    struct Case {
        int settingsMode;
        int openPage;
    };
    for (const Case c : std::vector<Case>{{4, 4}, {2, 2}, {0, 0}}) {
        SCOPED_TRACE(c.settingsMode);
        SaveManager::SetInt("settings mode", c.settingsMode);
        SaveManager::SetInt("DEBUG_HIDE_HUD", 1);
        engine::Time::SetTimeScale(1.0);
        m_Panel->Show();
        EXPECT_EQ(engine::Time::TimeScale(), 0.0);
        EXPECT_EQ(m_Panel->OpenPageIndex(), c.openPage);
        EXPECT_TRUE(m_Panel->m_HideHUD->IsOn());
        for (int i = 0; i < DevPanel::kPageCount; ++i)
            EXPECT_FLOAT_EQ(m_Panel->m_TabTexts[i]->GetColor().a, i == c.openPage ? 1.0f : 0.4f) << i;
        m_Panel->Hide();
    }
    // An unknown page opens none and leaves the pages and the key as they were.
    SaveManager::SetInt("settings mode", 7);
    m_Panel->Show();
    EXPECT_EQ(m_Panel->OpenPageIndex(), 0);
    EXPECT_EQ(SaveManager::GetInt("settings mode"), 7);
}

// Two tabs in one frame: Controls opens first and a later tab still wins; among the other four only
// the first in order opens.
TEST_F(DevPanelTest, TwoTabsInOneFrame)
{
    struct Case {
        int first, second, open;
    };
    const std::vector<Case> cases = {
        {DevPanel::CONTROLS, DevPanel::EDITOR, DevPanel::EDITOR},
        {DevPanel::CONTROLS, DevPanel::BUFFS, DevPanel::BUFFS},
        {DevPanel::GAMEPLAY, DevPanel::BUFFS, DevPanel::GAMEPLAY},
        {DevPanel::DEBUG, DevPanel::EDITOR, DevPanel::DEBUG},
        {DevPanel::EDITOR, DevPanel::BUFFS, DevPanel::EDITOR},
    };
    m_Panel->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.second));
        m_Panel->OpenPage(DevPanel::DEBUG == c.open ? DevPanel::GAMEPLAY : DevPanel::DEBUG);
        ClickPanelButton(*m_Panel->m_Tabs[c.first]);
        ClickPanelButton(*m_Panel->m_Tabs[c.second]);
        m_Panel->StepFrame();
        EXPECT_EQ(m_Panel->OpenPageIndex(), c.open);
        EXPECT_EQ(SaveManager::GetInt("settings mode"), c.open);
        m_Panel->StepFrame();   // the presses are used up
        EXPECT_EQ(m_Panel->OpenPageIndex(), c.open);
    }
}

// Clearing every slot waits for the pop-up's yes; no leaves the save alone.
TEST_F(DevPanelTest, ClearDataAsksFirst)
{
    m_Panel->Show();
    SaveManager::SetInt("total gold", 900);
    StageController::totalGold = 900;
    ClickPanelButton(*m_Panel->m_ClearDataButton);
    m_Panel->StepFrame();
    EXPECT_TRUE(m_Panel->IsClearDataConfirmShown());
    EXPECT_EQ(SaveManager::GetInt("total gold"), 900) << "nothing cleared before the answer";

    ClickPanelButton(*m_Panel->m_ClearDataNo);
    m_Panel->StepFrame();
    EXPECT_FALSE(m_Panel->IsClearDataConfirmShown());
    EXPECT_EQ(SaveManager::GetInt("total gold"), 900);
    EXPECT_EQ(StageController::totalGold, 900);

    ClickPanelButton(*m_Panel->m_ClearDataButton);
    m_Panel->StepFrame();
    ClickPanelButton(*m_Panel->m_ClearDataYes);
    m_Panel->StepFrame();
    EXPECT_FALSE(m_Panel->IsClearDataConfirmShown());
    EXPECT_FALSE(SaveManager::HasKey("total gold"));
    EXPECT_EQ(StageController::totalGold, 0);
}

// The session's start-up read through the panel: notified switches set their flags again, quiet ones
// only show the key, "show level name" always starts off.
TEST_F(DevPanelTest, SessionRestoresThePanelInItsOrder)
{
    GeneralSettingsPanel::Install();
    struct Key {
        const char* key;
        int value;
    };
    const std::vector<Key> keys = {
        {"editor mode", 0},        {"editor room type", 2}, {"editor shuffle", 1}, {"debug start theme", 5},
        {"debug invincible", 1},   {"debug hit box", 1},    {"debug free items", 0}, {"instant kill", 1},
        {"up to jump", 1},         {"show level name", 1},  {"lava well", 1},      {"queen bee test", 1},
        {"persistent chase", 0},
    };
    for (const Key& k : keys) SaveManager::SetInt(k.key, k.value);
    Session::DEBUG_FREE_ITEMS = true;   // a stale flag the key turns off again
    Session::ReadDebugSettingsPanel();

    EXPECT_FALSE(Session::EditorMode);
    EXPECT_TRUE(m_Panel->m_EditorBoss->IsOn());
    EXPECT_FALSE(m_Panel->m_EditorVertical->IsOn());
    EXPECT_TRUE(m_Panel->m_EditorShuffle->IsOn());
    EXPECT_EQ(Session::DEBUG_START_THEME, 5);
    for (int t = 0; t < 7; ++t) EXPECT_EQ(m_Panel->m_EditorThemes[t]->IsOn(), t == 5) << t;
    EXPECT_TRUE(Session::DEBUG_NO_DAMAGE);
    EXPECT_TRUE(Session::DEBUG_HIT_BOX);
    EXPECT_FALSE(Session::DEBUG_FREE_ITEMS);
    EXPECT_TRUE(Session::DEBUG_INSTANT_KILL);
    EXPECT_TRUE(DevPanel::UpToJump);
    EXPECT_FALSE(m_Panel->m_ShowLevelName->IsOn());
    EXPECT_EQ(SaveManager::GetInt("show level name"), 0);
    EXPECT_TRUE(m_Panel->m_LavaWellToggle->IsOn());
    EXPECT_TRUE(m_Panel->m_QueenBeeTestToggle->IsOn());
    EXPECT_FALSE(m_Panel->m_PersistentChaseToggle->IsOn());
    EXPECT_EQ(SaveManager::GetInt("music enabled"), 1);
    EXPECT_FALSE(m_Panel->IsShown()) << "the panel is hidden at the end";
}

// The level-name switch shows the canvas's read-outs; in a stage they name the level and the seed,
// and a level change refills them.
TEST_F(DevPanelTest, LevelNameSwitchShowsTheReadouts)
{
    ASSERT_TRUE(m_Canvas->m_DebugChunkName);
    engine::SceneObject& line = m_Canvas->m_DebugChunkName->GetObject();
    EXPECT_FALSE(line.ActiveSelf());
    m_Panel->SetShowLevelName(true);   // outside a stage: only shown
    EXPECT_TRUE(line.ActiveSelf());
    EXPECT_EQ(SaveManager::GetInt("show level name"), 1);

    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("Level").AddComponent<Level>();
    level.m_LevelName = "CAVE_start";
    LevelGenerator generator;
    stage.m_LevelGenerator = &generator;
    stage.m_CurrentLevel = &level;
    m_Panel->SetShowLevelName(true);
    EXPECT_EQ(m_Canvas->m_DebugChunkName->GetText().substr(0, 10), "CAVE_start");
    EXPECT_EQ(m_Canvas->m_DebugSeed->GetText(), m_Canvas->GetDebugSeedInfo());
    level.m_LevelName = "CAVE_next";
    StageFlowLinks::LevelHooks().refreshDebugReadouts();
    EXPECT_EQ(m_Canvas->m_DebugChunkName->GetText().substr(0, 9), "CAVE_next");
    m_Panel->SetShowLevelName(false);
    EXPECT_FALSE(line.ActiveSelf());
    stage.m_CurrentLevel = nullptr;
    stage.m_LevelGenerator = nullptr;
}

// A release run neither shows the debug button nor reads the developer keys.
TEST_F(DevPanelTest, OnlyADeveloperRunShowsTheDebugButtonAndReadsTheKeys)
{
    struct Case {
        bool developer;
        bool buttonShown;
        bool invincible;
    };
    for (const Case c : std::vector<Case>{{true, true, true}, {false, false, false}}) {
        SCOPED_TRACE(c.developer ? "developer run" : "release run");
        PauseMenu::Services() = {};
        DebugSettingsRestore::PanelLink() = {};
        Session::DeveloperMode = c.developer;
        Session::DEBUG_NO_DAMAGE = false;
        GeneralSettingsPanel::Install();
        SaveManager::SetInt("debug invincible", 1);
        Session::ReadDebugSettingsPanel();
        EXPECT_EQ(Session::DEBUG_NO_DAMAGE, c.invincible);

        PauseMenu* menu = m_Canvas->m_PauseMenuMenu.Get();
        menu->GetObject().SetActive(true);
        EXPECT_EQ(menu->m_DebugButton->GetObject().ActiveSelf(), c.buttonShown);
        if (c.buttonShown) {
            ClickPanelButton(*menu->m_DebugButton);
            RunFrame(1.0 / 60.0);
            EXPECT_TRUE(m_Panel->IsShown()) << "the debug button opens the panel";
            m_Panel->Hide();
        }
        menu->GetObject().SetActive(false);
    }
}

TEST_F(DevPanelTest, HitBoxSwitchRaisesItsEvent)
{
    int raised = 0;
    const engine::EventToken token = DevPanel::OnupdateHitBoxStateEvent().Add([&] { ++raised; });
    m_Panel->m_HitBoxMode->SetIsOn(true);
    m_Panel->m_HitBoxMode->SetIsOn(false);
    EXPECT_EQ(raised, 2);
    DevPanel::OnupdateHitBoxStateEvent().Remove(token);
    m_Panel->m_HitBoxMode->SetIsOn(true);
    EXPECT_EQ(raised, 2);
}

// With hit boxes on, every hero built from then on is outlined round its body: the next stage's
// hero as well as the one there at the switch, and one built after the session restored the key.
// Switched off, the outlines hide and a new hero gets none.
TEST_F(DevPanelTest, HeroesBuiltWhileHitBoxesAreOnAreOutlinedRoundTheirBody)
{
    GeneralSettingsPanel::Install();
    if (!engine::Templates::Has(Player::kTemplateName)) Player::RegisterTemplate();
    auto build = [] { return engine::Templates::Instantiate(Player::kTemplateName, engine::Vec3{0.0f, 0.0f, 0.0f}).GetComponent<Player>(); };
    auto outline = [](Player* hero) { return hero ? hero->GetObject().GetComponent<DebugDrawCollider>() : nullptr; };
    auto lineShown = [](Player* hero) {
        const engine::LineRenderer* line = hero ? hero->GetObject().GetComponent<engine::LineRenderer>() : nullptr;
        return line && line->IsEnabled();
    };

    m_Panel->m_HitBoxMode->SetIsOn(true);
    Player* first = build();
    Player* next = build();
    for (Player* hero : {first, next}) {
        DebugDrawCollider* d = outline(hero);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(lineShown(hero));
        const std::vector<engine::Vec3> box = d->Outline();
        ASSERT_EQ(box.size(), 4u);
        // Round the hero's body, not the start corners a box-less outline keeps.
        EXPECT_LT(box[0].x, box[1].x);
        EXPECT_GT(box[0].y, box[2].y);
        for (const engine::Vec3& p : box) {
            EXPECT_LT(std::abs(p.x), 32.0f);
            EXPECT_LT(std::abs(p.y), 48.0f);
        }
    }

    m_Panel->m_HitBoxMode->SetIsOn(false);
    EXPECT_FALSE(lineShown(first));
    EXPECT_EQ(outline(build()), nullptr) << "no outline while hit boxes are off";

    // The session's restore of the key, then a hero built.
    SaveManager::SetInt(std::string(DevPanel::kHitBoxKey), 1);
    Session::ReadDebugSettingsPanel();
    EXPECT_TRUE(lineShown(first));
    Player* restored = build();
    EXPECT_NE(outline(restored), nullptr);
    EXPECT_TRUE(lineShown(restored));
}

} // namespace
