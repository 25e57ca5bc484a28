// The feedback mail: the link it hands the system, the escaping, the model name, and the panel's
// confirm, close and discard rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/UrlOpener.hpp"
#include "engine/core/Files.hpp"
#include "engine/ui/InputField.hpp"
#include "platform/feedback/EmailUsMenu.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/settings/GameplaySettings.hpp"

namespace {

TEST(EmailUsMenuTest, EscapingKeepsSpacesAsPercentTwentyAndTypedPlusSigns)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Spaces become %20 because many mail programs show a plus sign literally, and a typed plus
    // becomes %2B so that it cannot be read as a space. Escaping works byte by byte, so one
    // accented letter gives %C3%A9. Hyphen, underscore, dot and star pass unchanged.
    const Case cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"BURROWMERE FEEDBACK", "BURROWMERE%20FEEDBACK"},
        {"line\nbreak", "line%0Abreak"},
        {"50% & ?=#", "50%25%20%26%20%3F%3D%23"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"", ""},
        {"keep-_.*", "keep-_.*"},
    };
    for (const Case& c : cases) EXPECT_EQ(EmailUsMenu::MyEscapeURL(c.text), c.escaped) << c.text;
}

TEST(EmailUsMenuTest, TheLinkIsExact)
{
    EmailUsMenu::Details d{"ThinkPad X1", "Linux 6.1", 1234, "1.0", "mushroom_01", 57};
    // The block is written out in escaped form, so a change in the order, labels or line breaks
    // fails here. Each %0A is one line break, and the six values follow the order of the fields in
    // d.
    const std::string details = "%0A%0A________%0A%0APlease%20do%20not%20modify%20this%0A%0AModel%3A%20ThinkPad%20X1"
                                "%0AOS%3A%20Linux%206.1%0Aseed%3A%201234%0Aversion%20number%3A%201.0"
                                "%0Acurrent%20level%3A%20mushroom_01%0Atotal%20gems%20in%20run%3A%2057%0A________";
    struct Case {
        const char* message;
        std::string body;
    };
    const Case cases[] = {
        {"a b+c", "a%20b%2Bc" + details},
        {"", details},   // an empty message still sends the details block
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EmailUsMenu::MailLink("feedback@example.org", c.message, d),
                  "mailto:feedback@example.org?subject=BURROWMERE%20FEEDBACK&body=" + c.body)
            << c.message;
    }
    // Whatever is typed, the link goes to the fixed address only.
    const std::string sneaky = EmailUsMenu::MailLink(EmailUsMenu::kFeedbackAddress, "x&to=other@example.org?cc=a", d);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // link begins with this text.
    EXPECT_EQ(sneaky.rfind("mailto:" + std::string(EmailUsMenu::kFeedbackAddress) + "?subject=", 0), 0u);
    // The typed & and ? arrive as %26 and %3F, so they stay part of the body and cannot begin
    // another field of the link.
    EXPECT_EQ(sneaky.find("&to="), std::string::npos);
    EXPECT_EQ(sneaky.find("?cc="), std::string::npos);
}

// Builds the real panel on a bare page and catches the links it would hand to the system, so no
// mail program is started.
class EmailUsPanelTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        // The opener captures this fixture, which is why TearDown takes it out again. Returning
        // true reports the link as opened.
        engine::UrlOpener::SetOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        page = &world.ActiveScene().CreateObject("Gameplay page");
        settings = &page->AddComponent<GameplaySettings>();
        menu = &EmailUsMenu::Build(*page, *settings);
    }
    void TearDown() override
    {
        engine::UrlOpener::SetOpener(nullptr);
        // The writing mode is a static flag and would carry over into later tests if one ended
        // with the panel still open.
        GameplaySettings::SetWritingFeedbackMode(false);
    }
    // Shows the panel first and types afterwards, the order a player follows. The panel is then in
    // typing mode with the field focused, which is where each test that uses it begins.
    void OpenPanel(const std::string& text)
    {
        menu->GetObject().SetActive(true);
        menu->m_InputField->SetText(text);
    }

    engine::SceneObject* page = nullptr;
    GameplaySettings* settings = nullptr;
    EmailUsMenu* menu = nullptr;
    std::vector<std::string> opened;
};

TEST_F(EmailUsPanelTest, ConfirmEndsTypingThenSends)
{
    OpenPanel("the drill got stuck");
    EXPECT_TRUE(GameplaySettings::WritingFeedbackMode) << "the canvas leaves Escape to the panel";
    EXPECT_TRUE(menu->m_InputField->IsFocused());
    // The same call means two things: with the field focused it ends typing and shows the
    // highlight, and without focus it sends. A confirm meant to finish the text therefore cannot
    // send it by accident.
    menu->SelectSubmit();
    EXPECT_TRUE(opened.empty()) << "the first confirm only ends typing";
    EXPECT_TRUE(menu->HighlightShown());
    EXPECT_FALSE(menu->m_InputField->IsFocused());
    menu->SelectSubmit();
    ASSERT_EQ(opened.size(), 1u);
    // Compares the start of the link up to the first rule; the details after it depend on the
    // machine and the run.
    EXPECT_EQ(opened[0].rfind("mailto:" + std::string(EmailUsMenu::kFeedbackAddress) + "?subject=BURROWMERE%20FEEDBACK&body=the%20drill%20got%20stuck%0A%0A________", 0), 0u)
        << opened[0];
    EXPECT_FALSE(menu->GetObject().ActiveSelf()) << "sending closes the panel";
    EXPECT_FALSE(GameplaySettings::WritingFeedbackMode);
}

TEST_F(EmailUsPanelTest, EscapeAndTheCloseButtonsDiscardTheText)
{
    struct Case {
        const char* label;
        EmailUsMenu::FrameInput input;
    };
    EmailUsMenu::FrameInput escape, close;
    escape.escape = true;
    close.closePressed = true;
    for (const Case& c : {Case{"escape", escape}, Case{"close button", close}}) {
        int closeEvents = 0;
        // Captures a counter local to this round, so the handler is popped again before the
        // counter goes out of scope.
        menu->m_CloseEvent.push_back([&closeEvents] { ++closeEvents; });
        OpenPanel("half a sentence");
        // The panel is still in typing mode here, so both inputs work without a confirm to end
        // typing first.
        menu->StepFrame(c.input);
        EXPECT_TRUE(opened.empty()) << c.label;
        EXPECT_EQ(menu->m_InputField->GetText(), "") << c.label;
        EXPECT_FALSE(menu->GetObject().ActiveSelf()) << c.label;
        EXPECT_FALSE(GameplaySettings::WritingFeedbackMode) << c.label;
        EXPECT_EQ(closeEvents, 1) << c.label << ": closing and the disable it causes raise it once";
        menu->m_CloseEvent.pop_back();
    }
}

// Walks the panel between its two modes: return goes back to typing, and select closes it when the
// field has no focus but is ignored while it has.
TEST_F(EmailUsPanelTest, OutOfTypingReturnTypesAgainAndSelectCloses)
{
    OpenPanel("text");
    menu->SelectSubmit();   // typing ends
    EmailUsMenu::FrameInput ret;
    ret.returnKey = true;
    menu->StepFrame(ret);
    EXPECT_TRUE(GameplaySettings::WritingFeedbackMode);
    EXPECT_TRUE(menu->m_InputField->IsFocused());
    EmailUsMenu::FrameInput select;
    select.select = true;
    menu->StepFrame(select);
    EXPECT_TRUE(menu->IsOpen()) << "while typing, select is a letter key's business";
    menu->SelectSubmit();
    menu->StepFrame(select);
    // Closing by select sends nothing, although the text was left in the field.
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(opened.empty());
    EmailUsMenu::FrameInput submit;
    submit.submitPressed = true;
    // Opened again in typing mode with no text: the button press skips the step that ends typing,
    // and an empty message is accepted.
    OpenPanel("");
    menu->StepFrame(submit);
    EXPECT_EQ(opened.size(), 1u) << "the submit button sends at once";
}

TEST_F(EmailUsPanelTest, TheModelComesFromTheProductNameElsePC)
{
    const std::filesystem::path file = engine::Paths::PersistentDataPath() / "product_name";
    struct Case {
        const char* content;   // nullptr: no file
        const char* model;
    };
    // The line break at the end of the file is trimmed from the name. A name with nothing but
    // white space left counts as missing, and so does an absent file.
    const Case cases[] = {{"ThinkPad X1 Carbon\n", "ThinkPad X1 Carbon"}, {"  \n", "PC"}, {nullptr, "PC"}};
    for (const Case& c : cases) {
        // Without this the file from the previous case would still be there for the case that
        // needs none.
        std::filesystem::remove(file);
        if (c.content) {
            engine::Files::EnsureDirectory(file.parent_path());
            ASSERT_TRUE(engine::Files::WriteAtomic(file, std::string(c.content)));
        }
        EXPECT_EQ(EmailUsMenu::DeviceModel(file), c.model) << (c.content ? c.content : "(none)");
    }
}

} // namespace

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/FakeDisplay.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "engine/loc/Localization.hpp"
#include "platform/services/ServicesInstall.hpp"
#include "save/VideoSettings.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {

// Opens the feedback panel through the whole pause menu rather than on a page of its own, to check
// that the row, the page and the panel are wired together.
class FeedbackRowTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        // These service tables are static, so they are put back to their defaults in case an
        // earlier test filled them.
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
        engine::Localization::SetCurrentLanguage("English");
        // The list of sizes is filled before the video settings are initialised on the next line.
        display.resolutions = {{1280, 720, 60}, {1920, 1080, 60}};
        world.CreateObject("Game Session").AddComponent<VideoSettings>().Init();
        engine::UrlOpener::SetOpener([](std::string_view) { return true; });
    }
    void TearDown() override
    {
        engine::UrlOpener::SetOpener(nullptr);
        GameplaySettings::SetWritingFeedbackMode(false);
    }
    engine::test::FakeDisplay display;
};

// With the platform's panel the gameplay page shows its feedback row second, the rows below move one
// down, and the row opens the panel, which keeps the canvas off Escape while typing.
TEST_F(FeedbackRowTest, TheGameplayPagesSecondRowOpensThePanel)
{
    // Has to come before the canvas is built, as it links in the part that makes the feedback
    // panel.
    ServicesInstall::InstallLinks();
    // Drawing needs a GL context, which a machine without graphics may not give; the checks on
    // rows and panel run either way, and just the picture is left out.
    const bool pictures = engine::test::EnsureUiGlContext();
    if (pictures) {
        ASSERT_TRUE(engine::RenderSystem::For(world).AttachGl());
        world.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor({0.3f, 0.5f, 0.3f, 1.0f});
    }
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    canvas.GetObject().AddComponent<engine::CanvasScaler>().SetScaleFactor(2.0f);
    PauseMenu* menu = canvas.m_PauseMenuMenu.Get();
    menu->GetObject().SetActive(true);
    menu->OpenOptions();
    RunFrame(1.0 / 60.0);
    GameplaySettings* page = menu->m_GameplayPage.Get();
    ASSERT_NE(page, nullptr);
    menu->OpenSettingsPage(&page->GetObject());
    RunFrame(1.0 / 60.0);
    engine::SceneObject* panel = page->m_EmailUsPanel.Get();
    ASSERT_NE(panel, nullptr) << "the platform builds the panel";
    EXPECT_FALSE(panel->ActiveSelf());
    OptionsMenu& list = *page->GetObject().GetComponent<OptionsMenu>();
    // Asserted, not expected, because the loop below reads up to index 3.
    ASSERT_GE(list.options.size(), 4u);
    OptionsMenu::OptionsMenuOption& row = list.options[1];
    EXPECT_TRUE(row.active);
    EXPECT_TRUE(row.rect->ActiveSelf());
    // The vertical coordinate grows upward, so a lower row has the smaller y and the distance
    // comes out positive.
    const float pitch = engine::RectOf(*list.options[0].rect).AnchoredPosition().y - engine::RectOf(*row.rect).AnchoredPosition().y;
    EXPECT_GT(pitch, 0.0f);
    // Rows three and four must lie at two and three times the pitch below the first. A row left in
    // its old place would overlap the inserted one and break the multiple.
    for (size_t i = 2; i < 4; ++i) {
        const float y = engine::RectOf(*list.options[i].rect).AnchoredPosition().y;
        EXPECT_FLOAT_EQ(engine::RectOf(*list.options[0].rect).AnchoredPosition().y - y, pitch * static_cast<float>(i)) << i;
    }
    // Calls the row's own handler directly, without moving the selection to it.
    row.activateEvent();
    RunFrame(1.0 / 60.0);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(GameplaySettings::WritingFeedbackMode);
    EmailUsMenu* mail = panel->GetComponent<EmailUsMenu>();
    ASSERT_NE(mail, nullptr);
    mail->m_InputField->SetText("The drill is stuck in the wall of the second room.");
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    if (pictures) {
        // The picture is for looking at and is compared with nothing; the test just requires that
        // it can be written to the working directory.
        const engine::Image shot = engine::RenderSystem::For(world).RenderOffscreen(960, 540);
        std::string error;
        EXPECT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / "feedback_panel.png", shot, &error)) << error;
    }
    EmailUsMenu::FrameInput escape;
    escape.escape = true;
    mail->StepFrame(escape);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(GameplaySettings::WritingFeedbackMode);
}

} // namespace
