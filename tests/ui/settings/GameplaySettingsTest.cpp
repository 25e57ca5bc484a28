/*
 * Drives a gameplay options page, assembled by hand from a text field and two toggles, through
 * typing, confirming and clearing a run seed. Typed text goes from the field through the page into
 * GameSessionController::DebugSeed once the select callback reports a press, and comes back as the
 * field's text and color. The toggles write through Player and CutsceneRooms into SaveManager.
 * Seeds, stage and edit mode are static and outlive a test, so the fixture sets the seeds and the
 * stage before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "save/SettingsMenuLinks.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/settings/GameplaySettings.hpp"

namespace {
// Grey marks the run's own random seed and blue a custom one, so the text color alone tells which
// kind the field is showing.
constexpr engine::Color kGameplayGrey{190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f};
constexpr engine::Color kGameplayBlue{76.0f / 255.0f, 151.0f / 255.0f, 1.0f, 1.0f};

class GameplaySettingsTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        // A DebugSeed of 0 stands for no custom seed. The random seed gets a fixed value so that
        // the field's text can be predicted.
        GameSessionController::DebugSeed = 0;
        GameSessionController::RandomSeed = 424242;
        StageController::Stage = 0;
        // Reading the flag also clears it, so one press is seen by one query only and cannot
        // confirm again on a later frame.
        SettingsMenuLinks::Get().selectPressed = [this] { return std::exchange(select, false); };
        engine::SceneObject& root = world.CreateObject("Canvas");
        root.AddComponent<engine::Canvas>();
        page = &root.CreateChild("Gameplay page");
        // The page is kept inactive while its children and fields are wired, and Open wakes it
        // afterwards.
        page->SetActive(false);
        engine::SceneObject& fieldObject = page->CreateChild("Seed field");
        engine::SceneObject& area = fieldObject.CreateChild("Text Area");
        text = &area.CreateChild("Text").AddComponent<engine::TextLabel>();
        placeholder = &area.CreateChild("Placeholder").AddComponent<engine::TextLabel>();
        placeholder->SetText("Enter seed");
        field = &fieldObject.AddComponent<engine::InputField>();
        field->SetTextComponent(text);   // the page wakes before its children
        field->SetPlaceholder(placeholder);
        skip = &page->CreateChild("Skip").AddComponent<engine::Toggle>();
        downthrust = &page->CreateChild("Downthrust").AddComponent<engine::Toggle>();
        lock = &page->CreateChild("Lock");
        settings = &page->AddComponent<GameplaySettings>();
        settings->m_SeedInputField = field;
        settings->m_SkipSeenCutscenesToggle = skip;
        settings->m_AutoDownthrustToggle = downthrust;
        settings->m_SeedLock = lock;
        settings->m_TextArea = &engine::RectOf(area);
    }
    void TearDown() override
    {
        // The select callback captures the fixture, so it has to be dropped before the fixture is
        // gone.
        SettingsMenuLinks::Get() = {};
        GameSessionController::DebugSeed = GameSessionController::RandomSeed = 0;
        StageController::Stage = 0;
        GameplaySettings::WritingFeedbackMode = false;
        // The count is set far beyond the two frames for which a finished edit still reads as
        // editing, so the next test does not begin in edit mode.
        GameplaySettings::NonEditModeTimer = 20;
    }
    void Open()
    {
        page->SetActive(true);
        RunFrame(0.02);
    }
    // Starts editing, types the text and waits long enough for select to confirm it.
    void TypeAndConfirm(const std::string& typed)
    {
        settings->OnSelectSeedOption();
        RunFrame(0.02);   // the field empties on the frame after editing starts
        field->OnTextInput(typed);
        // The text must have been shown for more than four frames before select will take it as a
        // seed; six leaves a margin.
        for (int i = 0; i < 6; ++i) RunFrame(0.02);
        select = true;
        RunFrame(0.02);
    }

    engine::SceneObject* page = nullptr;
    engine::InputField* field = nullptr;
    engine::TextLabel* text = nullptr;
    engine::TextLabel* placeholder = nullptr;
    engine::Toggle* skip = nullptr;
    engine::Toggle* downthrust = nullptr;
    engine::SceneObject* lock = nullptr;
    GameplaySettings* settings = nullptr;
    bool select = false;
};
} // namespace

TEST_F(GameplaySettingsTest, OpeningShowsTheRunsSeedInGrey)
{
    Open();
    EXPECT_EQ(field->GetText(), "424242");
    EXPECT_EQ(text->GetColor(), kGameplayGrey);
    EXPECT_FALSE(lock->ActiveSelf());
    EXPECT_EQ(field->CharacterLimit(), GameplaySettings::kSeedCharacters);
    EXPECT_EQ(placeholder->GetText(), "");
    EXPECT_FALSE(GameplaySettings::SeedEditMode());
}

TEST_F(GameplaySettingsTest, ConfirmedSeeds)
{
    struct Case {
        const char* typed;
        int seed;
        bool editing;        // still editing afterwards
        bool refusalShown;   // the field is cleared and its placeholder says why
    };
    // Numbers that parse but are not allowed, 0 and 2147483647, end the editing, while text that
    // does not parse keeps the field open for another try. The largest 32-bit value is refused and
    // the one below it accepted, which fixes the upper limit.
    const Case cases[] = {
        {"12345", 12345, false, false},      {"424242", 0, false, false},   // the random seed unchanged: no custom seed
        {"0", 0, false, true},               {"2147483647", 0, false, true},
        {"2147483646", 2147483646, false, false}, {"abc", 0, true, true},
        {"9999999999", 0, true, true},       // past 32 bits: does not parse
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GameSessionController::DebugSeed = 0;
        // The message of an earlier refusal would otherwise still be there and count for this
        // case.
        placeholder->SetText({});
        // "abc" leaves edit mode on, so it is ended here before the next text is typed.
        if (GameplaySettings::m_SeedEditMode) settings->SetSeedFieldActive(false);
        TypeAndConfirm(c.typed);
        EXPECT_EQ(GameSessionController::DebugSeed, c.seed);
        EXPECT_EQ(GameplaySettings::m_SeedEditMode, c.editing);
        EXPECT_EQ(placeholder->GetText() == engine::Localization::Translate(GameplaySettings::INVALID_SEED), c.refusalShown);
        if (c.refusalShown) {
            EXPECT_EQ(field->GetText(), "");
        }
        if (c.seed > 0) {
            // The field takes up the confirmed seed, its color and the lock on the frame after the
            // confirm.
            RunFrame(0.02);
            EXPECT_EQ(field->GetText(), std::to_string(c.seed));
            EXPECT_EQ(text->GetColor(), kGameplayBlue);
            EXPECT_TRUE(lock->ActiveSelf());
        }
    }
}

// SeedEditMode() and m_SeedEditMode differ on purpose here: the flag drops at the confirm, while
// the function keeps reading true for a short while longer.
TEST_F(GameplaySettingsTest, EditModeOutlastsTheConfirmByTwoFrames)
{
    Open();
    TypeAndConfirm("777");
    EXPECT_EQ(GameSessionController::DebugSeed, 777);
    std::vector<bool> seen;
    for (int i = 0; i < 3; ++i) {
        RunFrame(0.02);
        seen.push_back(GameplaySettings::SeedEditMode());
    }
    // The confirming frame's count stands at 1; the next two frames still read as editing.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST_F(GameplaySettingsTest, EmptyingTheFieldDropsTheCustomSeedAtOnce)
{
    GameSessionController::DebugSeed = 555;
    Open();
    EXPECT_TRUE(lock->ActiveSelf());
    settings->OnSelectSeedOption();
    RunFrame(0.02);
    EXPECT_EQ(field->GetText(), "");
    // The old 555 is gone as soon as the field is emptied, with no confirm needed.
    EXPECT_EQ(GameSessionController::DebugSeed, 0);
    // Text shown for four frames or fewer is no seed yet, however long the field has been edited.
    for (int i = 0; i < 6; ++i) RunFrame(0.02);
    field->OnTextInput("31");
    RunFrame(0.02);
    select = true;
    // "31" has been up for only about two frames, so select ends the editing and leaves the seed
    // at 0.
    RunFrame(0.02);
    EXPECT_EQ(GameSessionController::DebugSeed, 0);
    EXPECT_FALSE(GameplaySettings::m_SeedEditMode);
}

TEST_F(GameplaySettingsTest, InARunTheFieldIsReadOnly)
{
    // A stage other than 0 means a run is under way, and its seed can no longer be changed.
    StageController::Stage = 2;
    Open();
    EXPECT_TRUE(field->IsReadOnly());
    settings->OnSelectTextField();
    settings->OnSelectSeedOption();
    EXPECT_FALSE(GameplaySettings::m_SeedEditMode);
    // Confirming is called directly, past the field, to show that the method itself refuses during
    // a run and does not rely on the field being read-only.
    settings->ConfirmSeedValue("12345");
    EXPECT_EQ(GameSessionController::DebugSeed, 0);
}

TEST_F(GameplaySettingsTest, TogglesStoreTheirChoicesWithoutRaisingOnOpen)
{
    // The toggle shows the opposite of the stored value: manual downthrust on means the automatic
    // toggle is off.
    Player::SetManualDownthrust(true);
    CutsceneRooms::SetSkippingSeenCutscenes(true);
    // Capturing starts before the page opens, so a handler raised while the toggles are being
    // filled in would be caught.
    engine::LogCapture log;
    Open();
    EXPECT_FALSE(downthrust->IsOn());
    EXPECT_TRUE(skip->IsOn());
    EXPECT_FALSE(log.Contains("SetAutoDownthrust"));
    downthrust->SetIsOn(true);
    EXPECT_TRUE(log.Contains("SetAutoDownthrust: True"));
    EXPECT_FALSE(Player::ManualDownthrust());
    EXPECT_EQ(SaveManager::GetInt(Player::kManualDownthrustKey), 0);
    skip->SetIsOn(false);
    EXPECT_TRUE(log.Contains("SetSkipSeenCutscenes: False"));
    // The default of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(SaveManager::GetInt(CutsceneRooms::kSkippingSeenCutscenesKey, -1), 0);
    page->SetActive(false);
    skip->SetIsOn(true);   // unsubscribed when the page closes
    EXPECT_EQ(SaveManager::GetInt(CutsceneRooms::kSkippingSeenCutscenesKey, -1), 0);
    // The setting is static, so it is turned back to manual for the tests that follow.
    Player::SetManualDownthrust(true);
}
