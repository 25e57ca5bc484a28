/*
 * Builds a panel for typing a message, then opens a mailto link that carries the message with
 * details of the device and the run. Activating the panel reaches OnEnable, which opens it for
 * typing. Input arrives from the field's submit event, through SelectSubmit, or from OnUpdate,
 * which gathers a FrameInput for StepFrame. Sending and closing both end in Close, which resets
 * the field and runs the close listeners; m_Open lets it act once per opening. The feedback mode
 * in GameplaySettings is switched along with the field's focus.
 */
#include "platform/feedback/EmailUsMenu.hpp"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>

#include "engine/app/UrlOpener.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "levelgen/Level.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr int kMessageCharacters = 1000;
constexpr float kFeedbackTextSize = 10.0f;

std::string OperatingSystem()
{
    utsname name{};
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

engine::SceneObject& Part(engine::SceneObject& parent, std::string name, engine::Vec2 position, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

SimpleButton& Button(engine::SceneObject& parent, std::string name, engine::Vec2 position, engine::Vec2 size)
{
    engine::SceneObject& o = Part(parent, std::move(name), position, size);
    o.AddComponent<engine::UiImage>();
    return o.AddComponent<SimpleButton>();
}
} // namespace

// Trims white space from both ends of the file's text, such as a closing line break. A file that
// cannot be read and one holding only white space both give "PC".
std::string EmailUsMenu::DeviceModel(const std::filesystem::path& productNameFile)
{
    std::string model = engine::Files::ReadText(productNameFile).value_or("");
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back()))) model.pop_back();
    size_t start = 0;
    while (start < model.size() && std::isspace(static_cast<unsigned char>(model[start]))) ++start;
    model.erase(0, start);
    return model.empty() ? std::string("PC") : model;
}

EmailUsMenu::Details EmailUsMenu::CurrentDetails()
{
    Details d;
    d.model = DeviceModel(std::string(kProductNameFile));
    d.os = OperatingSystem();
    d.seed = GameSessionController::Seed;
    d.version = OptionsMenu::s_VersionText;
    const StageController* stage = StageController::Instance();
    // The cast also gives null when the current level is null or is not a Level; the level name is
    // then left empty.
    const Level* level = stage ? dynamic_cast<const Level*>(stage->CurrentLevel()) : nullptr;
    d.level = level ? level->m_LevelName : std::string();
    d.gems = StageController::TotalGemsCollectedInRun;
    return d;
}

std::string EmailUsMenu::Body(const std::string& message, const Details& d)
{
    return message + "\n\n________\n\nPlease do not modify this\n\nModel: " + d.model + "\nOS: " + d.os +
           "\nseed: " + std::to_string(d.seed) + "\nversion number: " + d.version + "\ncurrent level: " + d.level +
           "\ntotal gems in run: " + std::to_string(d.gems) + "\n________";
}

// Works byte by byte, so a UTF-8 character becomes several escapes: é turns into %C3%A9, while a
// line break is %0A and an ampersand %26.
std::string EmailUsMenu::MyEscapeURL(std::string_view url)
{
    std::string out;
    out.reserve(url.size() * 3);
    for (const char ch : url) {
        // Unsigned, because a negative char is not a valid argument to isalnum and would print as
        // more than two hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";   // form escaping's "+", written as the mail programs read it
        } else {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string EmailUsMenu::MailLink(std::string_view address, const std::string& message, const Details& details)
{
    // The subject and body are escaped so that an ampersand in them cannot begin another field of
    // the link; the address goes in as given.
    return "mailto:" + std::string(address) + "?subject=" + MyEscapeURL(kSubject) + "&body=" + MyEscapeURL(Body(message, details));
}

EmailUsMenu& EmailUsMenu::Build(engine::SceneObject& page, GameplaySettings& settings)
{
    engine::SceneObject& panel = Part(page, "Email us panel", {0.0f, 0.0f}, {320.0f, 180.0f});
    // Made inactive before the menu component is added, so the panel begins closed and the links
    // below are set before it is shown.
    panel.SetActive(false);
    auto& menu = panel.AddComponent<EmailUsMenu>();
    menu.m_GameplaySettings = &settings;
    menu.m_BackgroundCloseButton = &Button(panel, "Background", {0.0f, 0.0f}, {640.0f, 360.0f});
    if (auto* image = menu.m_BackgroundCloseButton->GetObject().GetComponent<engine::UiImage>())
        image->SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.6f});

    engine::SceneObject& fieldObject = Part(panel, "Message field", {0.0f, 16.0f}, {260.0f, 100.0f});
    fieldObject.AddComponent<engine::UiImage>();
    engine::SceneObject& area = Part(fieldObject, "Text Area", {}, {250.0f, 92.0f});
    engine::TextLabel& text = Part(area, "Text", {}, {250.0f, 92.0f}).AddComponent<engine::TextLabel>();
    text.SetWordWrap(true);
    text.SetFontSize(kFeedbackTextSize);
    text.SetColor(engine::Color{0.1f, 0.1f, 0.1f, 1.0f});
    engine::TextLabel& placeholder = Part(area, "Placeholder", {}, {250.0f, 92.0f}).AddComponent<engine::TextLabel>();
    placeholder.SetFontSize(kFeedbackTextSize);
    placeholder.SetColor(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    placeholder.SetText("...");
    auto& field = fieldObject.AddComponent<engine::InputField>();
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    field.SetTextArea(&engine::RectOf(area));
    field.SetCharacterLimit(kMessageCharacters);
    menu.m_InputField = &field;
    // Captured as a handle and checked on each call, so a listener does nothing once the menu is
    // gone.
    const engine::Handle<EmailUsMenu> self(&menu);
    field.OnSubmitText().Add([self](const std::string&) {
        if (EmailUsMenu* m = self.Get()) m->SelectSubmit();
    });

    SimpleButton& submit = Button(panel, "Submit", {0.0f, -60.0f}, {90.0f, 20.0f});
    // Its first child is the highlight a first confirm shows.
    engine::SceneObject& highlight = Part(submit.GetObject(), "Highlight", {}, {94.0f, 24.0f});
    highlight.AddComponent<engine::UiImage>().SetColor(engine::Color{1.0f, 0.9f, 0.5f, 0.5f});
    highlight.SetActive(false);
    // Added after the highlight, which must stay the first child: HighlightShown and SetHighlight
    // find it by that position.
    engine::TextLabel& send = Part(submit.GetObject(), "Label", {}, {90.0f, 20.0f}).AddComponent<engine::TextLabel>();
    send.SetFontSize(kFeedbackTextSize);
    send.SetColor(engine::Color{0.1f, 0.1f, 0.1f, 1.0f});
    send.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    send.SetText(engine::Localization::Translate("UI_EMAIL_US"));
    menu.m_SubmitButton = &submit;
    menu.m_CloseButton = &Button(panel, "Close", {150.0f, 80.0f}, {16.0f, 16.0f});
    // Hiding the panel brings OnDisable and so Close again, which returns at once because m_Open
    // is already false.
    menu.m_CloseEvent.push_back([self] {
        if (EmailUsMenu* m = self.Get()) m->GetObject().SetActive(false);
    });
    return menu;
}

// The highlight's active flag is itself the record that a first confirm was given; no separate
// member holds it.
bool EmailUsMenu::HighlightShown() const
{
    const SimpleButton* submit = m_SubmitButton.Get();
    if (!submit || submit->GetObject().Children().empty()) return false;
    return submit->GetObject().Children().front()->ActiveSelf();
}

void EmailUsMenu::SetHighlight(bool shown)
{
    SimpleButton* submit = m_SubmitButton.Get();
    if (submit && !submit->GetObject().Children().empty()) submit->GetObject().Children().front()->SetActive(shown);
}

void EmailUsMenu::OnEnable()
{
    m_Open = true;
    SetHighlight(false);
    GameplaySettings::SetWritingFeedbackMode(true);
    if (engine::InputField* field = m_InputField.Get()) field->ActivateInputField();
}

// Covers a panel that is hidden without Close, so that the text is cleared and the feedback mode
// ends there too.
void EmailUsMenu::OnDisable() { Close(); }

// With the field focused, a confirm only ends the typing and shows the highlight; the next one
// finds the highlight and sends. With neither, a confirm does nothing.
void EmailUsMenu::SelectSubmit()
{
    engine::InputField* field = m_InputField.Get();
    if (field && field->IsFocused()) {
        // The first confirm ends the typing; the second sends.
        field->DeactivateInputField();
        GameplaySettings::SetWritingFeedbackMode(false);
        SetHighlight(true);
    } else if (HighlightShown()) {
        SendEmail();
    }
}

void EmailUsMenu::SendEmail()
{
    const engine::InputField* field = m_InputField.Get();
    // Read before Close, which empties the field.
    const std::string message = field ? field->GetText() : std::string();
    engine::UrlOpener::Open(MailLink(kFeedbackAddress, message, CurrentDetails()));
    Close();
}

void EmailUsMenu::Close()
{
    if (!m_Open) return;
    // Cleared before the listeners run, as one of them hides the panel and so comes back here
    // through OnDisable.
    m_Open = false;
    engine::Log::Info("Close");
    if (engine::InputField* field = m_InputField.Get()) {
        field->DeactivateInputField();
        field->SetText("");
    }
    GameplaySettings::SetWritingFeedbackMode(false);
    // A copy is walked, so a listener may change m_CloseEvent without upsetting the loop.
    const std::vector<std::function<void()>> listeners = m_CloseEvent;
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
}

// Acts on at most one input a frame, in order of rank: the submit button, then closing, then the
// keys. The submit button sends at once, with no need of the highlight, and Escape closes even
// while typing.
void EmailUsMenu::StepFrame(const FrameInput& input)
{
    if (!m_Open) return;
    if (input.submitPressed) {
        SendEmail();
        return;
    }
    if (input.closePressed || input.escape) {
        Close();
        return;
    }
    // While the player types, Return and select are left alone here.
    if (GameplaySettings::WritingFeedbackMode) return;
    // Return goes back to typing and drops the highlight, so sending by confirm takes two steps
    // again.
    if (input.returnKey) {
        GameplaySettings::SetWritingFeedbackMode(true);
        SetHighlight(false);
        if (engine::InputField* field = m_InputField.Get()) field->ActivateInputField();
    } else if (input.select) {
        Close();
    }
}

void EmailUsMenu::OnUpdate()
{
    FrameInput input;
    SimpleButton* submit = m_SubmitButton.Get();
    SimpleButton* close = m_CloseButton.Get();
    SimpleButton* background = m_BackgroundCloseButton.Get();
    // A missing button or input system reads as not pressed, so StepFrame needs no checks for
    // them.
    input.submitPressed = submit && submit->isDown();
    input.closePressed = (close && close->isDown()) || (background && background->isDown());
    if (const engine::InputSystem* keys = engine::InputSystem::Current()) {
        input.escape = keys->GetKeyDown(engine::KeyCode::ESCAPE);
        input.returnKey = keys->GetKeyDown(engine::KeyCode::RETURN);
    }
    input.select = PlayerInput::instance && PlayerInput::instance->GetSelectButtonDown();
    StepFrame(input);
}
