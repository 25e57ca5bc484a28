/*
 * Runs debug command lines inside the game. Typed text is filtered into m_PromptText; OnEnter
 * echoes it, hands it to CheckLine and clears it. CheckLine answers help itself, passes key lines
 * to CheckKeyLine and turns the rest into parameter pairs for the keyword's event. Commands bound
 * to keys are saved and run later through the same CheckLine. Output goes through AddLine, whose
 * line counter places both the new label and the scrolled content. SetDictionary has to supply the
 * keywords before their commands are known.
 */
#include "devtools/DebugConsole.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/ScaleScreenBorders.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace DebugConsole {

namespace {
// Output lines.
constexpr float kContentX = 12.0f;
constexpr float kFirstLineOffset = 74.0f;   // the first line sits this far below the content's top
constexpr float kHelpScrollOffset = 58.0f;  // "help" jumps the view back to its first line
constexpr engine::Color kTypedColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kPrintedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
// Usage lines.
constexpr size_t kUsageWrapColumns = 50;
// Info text: a line breaks at the first space from this column on.
constexpr size_t kInfoWrapColumn = 60;
// Takes the place of a written \n while the text is cut, so an @ in the text itself breaks the
// line too.
constexpr char kInfoBreak = '@';
// Layout.
constexpr float kLogHeight = 101.0f;
constexpr float kPromptAboveBottom = 40.0f;
// The key line's command part starts after "key", a space, the key and a space.
constexpr size_t kKeyCommandStart = 6;
// Frames the on-screen keyboard stays up after a submit.
constexpr int kHideKeyboardFrames = 5;
constexpr std::string_view kEnglish = "English";

// Spaces aren't merged: "a  b" gives "a", "" and "b", so joining with single spaces restores the
// text exactly. An empty line gives one empty word, which is why CheckLine can read words[0]
// without a check.
std::vector<std::string> SplitAtSpaces(std::string_view line)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            words.emplace_back(line.substr(start));
            return words;
        }
        words.emplace_back(line.substr(start, space - start));
        start = space + 1;
    }
}

// The whole text must be a number that fits an int: "-5" is read, while "5a", "+5" and
// "3000000000" are refused. On false, out must not be used, as "5a" has already written 5.
bool ReadInt32(std::string_view text, int& out)
{
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}
} // namespace

Console::~Console()
{
    if (Instance == this) Instance = nullptr;
}

void Console::SetContentPosition(engine::Vec2 position)
{
    m_ContentPosition = position;
    if (engine::RectTransform* content = m_Content.Get()) content->SetAnchoredPosition(position);
}

// The content moves up one line height per line while each new label sits one lower, so the two
// cancel out: at index 3 they are +3 and -3 line heights, and the newest line stays 74 down.
void Console::AddLine(std::string_view text, bool saveLine, float /*height*/)
{
    if (engine::RectTransform* content = m_Content.Get()) content->SetSizeDelta({kContentWidth, m_CurrentLinePos});
    SetContentPosition({kContentX, static_cast<float>(m_IndexLine) * kLineHeight});
    OutputLine line{saveLine ? "> " + std::string(text) : std::string(text), saveLine ? kTypedColor : kPrintedColor};
    if (engine::RectTransform* content = m_Content.Get(); content && m_Line_prefab) {
        if (engine::TextLabel* label = m_Line_prefab(content->GetObject())) {
            engine::RectTransform& rect = label->GetRect();
            rect.SetAnchoredPosition({0.0f, -kLineHeight * static_cast<float>(m_IndexLine) - kFirstLineOffset});
            label->SetText(line.text);
            label->SetColor(line.color);
        }
    }
    engine::Log::Info("console: " + std::string(text));
    m_Lines.push_back(std::move(line));
    if (saveLine) {
        m_SavedLines.emplace_back(text);
        // One past the newest entry, so the first HistoryUp shows the line just entered.
        m_IndexSavedLine = static_cast<int>(m_SavedLines.size());
    }
    ++m_IndexLine;
    m_CurrentLinePos += kLineHeight;
}

// The first non-empty list wins and later calls change nothing. The sorted copy serves the help
// list, where rows with equal keywords keep their given order.
void Console::SetDictionary(const std::vector<KEYWORD_INFO>& keywords)
{
    if (!m_KeywordDictionary.empty()) return;
    m_Sortedlist = keywords;
    std::stable_sort(m_Sortedlist.begin(), m_Sortedlist.end(),
                     [](const KEYWORD_INFO& a, const KEYWORD_INFO& b) { return a.keyword < b.keyword; });
    for (const KEYWORD_INFO& info : keywords) m_KeywordDictionary.emplace(info.keyword, info);
}

// True means the line was handled, not that its parameters made sense: words matching no row are
// skipped, and the event still gets the pairs found. A lone help and any key line are taken before
// the dictionary is asked.
bool Console::CheckLine(std::string_view lineText, bool checkSyntaxOnly)
{
    const std::vector<std::string> words = SplitAtSpaces(lineText);
    if (words.size() == 1 && words[0] == "help") {
        const int helpStart = m_IndexLine;
        GenerateHelp();
        // AddLine has scrolled to the end of the help; this goes back to its start. The first help
        // line then sits at -74 + 58, which is 16 down.
        SetContentPosition({kContentX, static_cast<float>(helpStart) * kLineHeight + kHelpScrollOffset});
        return true;
    }
    if (words[0] == "key") return CheckKeyLine(lineText, words);
    if (m_KeywordDictionary.find(words[0]) == m_KeywordDictionary.end()) return false;
    // The rows are the single console's (the same as this one's when there is one console).
    const Console& owner = Instance ? *Instance : *this;
    const auto found = owner.m_KeywordDictionary.find(words[0]);
    if (found == owner.m_KeywordDictionary.end()) return false;
    const KEYWORD_INFO& info = found->second;
    if (words.size() == 2 && words[1] == "help") {
        PrintUsage(info);
        return true;
    }

    std::vector<PARAMETER_PAIR> pairs;
    std::vector<std::string> w = words;
    // Each word is tried against each row, and a value comes from the word after it. With numeric
    // rows "" and "world", "simulation 5 world 2" gives ("", 5) from word 0 and ("world", 2) from
    // word 2; the numbers match no row and are passed over.
    for (size_t i = 0; i < w.size(); ++i) {
        for (const ConsoleDebugImplementation::PARAMETER_INFO& p : info.parameters) {
            if (i >= w.size()) break;   // a joined rest may have shortened the words
            const bool matches = w[i] == p.param || (i == 0 && p.param.empty()) || w[i] == "off";
            if (!matches) continue;
            // All words after the keyword become one: "say hello big world" turns into "say" and
            // "hello big world". A match beyond word 1 then lies past the end, so the search
            // stops.
            if (p.canHaveSpace) {
                std::string rest;
                for (size_t k = 1; k < w.size(); ++k) rest += (k > 1 ? " " : "") + w[k];
                w = {w[0], rest};
                if (i >= w.size()) break;
            }
            if (w[i] == "off") {
                if (!pairs.empty()) pairs.back().isOff = true;   // an "off" before any pair marks nothing
                continue;
            }
            if (w[i] == "on") continue;
            PARAMETER_PAIR pair;
            pair.keyword = p.param;
            const bool hasNext = i + 1 < w.size();
            // A missing or unfitting value still yields a pair, with hasParameter false: a number
            // row refuses a name, and a name row refuses a number.
            if (p.hasParameter && p.parameterIsNumber) {
                int value = 0;
                if (hasNext && ReadInt32(w[i + 1], value)) {
                    pair.hasParameter = true;
                    pair.parameterIsInt = true;
                    pair.intParameter = value;
                }
            } else if (p.hasParameter) {
                int value = 0;
                if (hasNext && !ReadInt32(w[i + 1], value)) {
                    pair.hasParameter = true;
                    pair.stringParameter = w[i + 1];
                }
            }
            pairs.push_back(std::move(pair));
        }
    }
    for (const PARAMETER_PAIR& pair : pairs) {
        std::string text = pair.keyword + " ";
        if (pair.hasParameter) text += std::to_string(pair.intParameter) + " " + pair.stringParameter;
        engine::Log::Debug(text);
    }
    // Key assignment asks for the check alone, to learn whether the keyword is known without
    // running the command.
    if (!checkSyntaxOnly) info.keywordEvent.Invoke(pairs);
    return true;
}

// The key must be one character because the command is cut at column 6: "key 1 god on" leaves "god
// on". A bad key answers false, which OnEnter reports as an invalid keyword; a refused command
// prints its own message and answers true.
bool Console::CheckKeyLine(std::string_view lineText, const std::vector<std::string>& words)
{
    if (!m_HasDeserializedKeys) DeserializeKeys();
    if (words.size() < 2 || words[1].size() != 1) return false;
    const std::string key = words[1];
    const std::string saveKey = std::string(kKeySaveKey) + key;
    const std::string command = lineText.size() >= kKeyCommandStart ? std::string(lineText.substr(kKeyCommandStart)) : std::string();
    if (command.empty()) {
        if (const auto it = m_keyCommands.find(key); it != m_keyCommands.end()) AddLine("Key " + key + " assigned to '" + it->second + "'");
        else AddLine("No command assigned to key " + key);
        return true;
    }
    if (words.size() == 3 && words[2] == "reset") {
        m_keyCommands.erase(key);
        SaveManager::DeleteKey(saveKey);
        AddLine("Removed command for key " + key);
        return true;
    }
    if (!CheckLine(command, true)) {
        AddLine("Key " + key + " couldn't assign command: Invalid Command");
        return true;
    }
    m_keyCommands[key] = command;
    SaveManager::SetString(saveKey, command);
    SaveManager::Save();
    AddLine("Key " + key + " assigned to '" + command + "' saved");
    return true;
}

// The flag is set even when nothing was saved, so the save is read once. Callers load before using
// m_keyCommands, or a key bound in an earlier session would seem unassigned.
void Console::DeserializeKeys()
{
    for (std::string_view digit : ConsoleKeys) {
        const std::string saveKey = std::string(kKeySaveKey) + std::string(digit);
        if (SaveManager::HasKey(saveKey)) m_keyCommands[std::string(digit)] = SaveManager::GetString(saveKey);
    }
    m_HasDeserializedKeys = true;
}

void Console::DoKeyCommandLine(std::string_view key)
{
    if (!m_HasDeserializedKeys) DeserializeKeys();
    const auto it = m_keyCommands.find(std::string(key));
    if (it == m_keyCommands.end()) return;
    const std::string line = it->second;   // the run may rebind the key
    CheckLine(line, false);
}

// A new line starts once the current one is over 50 characters, so lines can run past 50 and the
// last may be empty. Numeric rows "", "world" and "stage" under "simulation" read "simulation [#]
// / world [#] / stage [#]".
std::vector<std::string> Console::GenerateHelpForCommand(const KEYWORD_INFO& info)
{
    std::vector<std::string> lines{info.keyword};
    for (size_t i = 0; i < info.parameters.size(); ++i) {
        const ConsoleDebugImplementation::PARAMETER_INFO& p = info.parameters[i];
        std::string piece;
        if (!p.param.empty()) piece = (i == 0 ? " " : " / ") + p.param;   // the first parameter's separator is a space
        if (p.canBeOff) piece += " [on/off]";
        if (p.canBeToggled) piece += " (toggle)";
        else if (p.hasParameter) piece += p.parameterIsNumber ? " [#]" : " [name]";
        lines.back() += piece;
        if (lines.back().size() > kUsageWrapColumns) lines.emplace_back();
    }
    return lines;
}

void Console::PrintUsage(const KEYWORD_INFO& info)
{
    AddLine("Usage:");
    for (const std::string& line : GenerateHelpForCommand(info)) AddLine(line);
    const std::string term = std::string(kInfoTermPrefix) + info.keyword;
    if (!engine::Localization::TermExists(term)) return;
    // The text is asked for in English, whatever language the game is in.
    const std::vector<std::string> infoLines = CutInfoText(engine::Localization::Translate(term, kEnglish));
    if (infoLines.empty()) return;
    AddLine("Info:");
    for (const std::string& line : infoLines) AddLine(line);
}

// A line ends at a break mark or, with more than 60 characters left, at the first space from
// column 60, whichever comes first; that character is dropped. With its only space at 63, a text
// of 70 gives lines of 63 and 6. Two breaks in a row leave an empty line, one at the end leaves
// none.
std::vector<std::string> Console::CutInfoText(std::string text)
{
    ReplaceAll(text, "\\n", std::string(1, kInfoBreak));
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t at = rest.find(kInfoBreak);
        const size_t space = rest.size() > kInfoWrapColumn ? rest.find(' ', kInfoWrapColumn) : std::string_view::npos;
        const size_t cut = std::min(at, space);
        if (cut == std::string_view::npos) {
            lines.emplace_back(rest);
            break;
        }
        lines.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    return lines;
}

void Console::GenerateHelp()
{
    AddLine(kHelpHeader);
    for (const KEYWORD_INFO& info : m_Sortedlist) {
        // The flag just hides a row from this list; CheckLine doesn't look at it.
        if (info.disabled) continue;
        for (const std::string& line : GenerateHelpForCommand(info)) AddLine(line);
    }
    for (std::string_view line : {"", "ASSIGN KEY COMMANDS:", "key [#]", "key [#] [command]", "key [#] reset"}) AddLine(line);
}

void Console::SetPromptText(std::string text)
{
    m_PromptText = std::move(text);
    // Written without notifying, or the change would come back through OnValueChanged.
    if (engine::InputField* field = m_InputField.Get(); field && field->GetText() != m_PromptText) field->SetTextWithoutNotify(m_PromptText);
}

// The text is copied because the command may change the prompt. Clearing comes after the run, so
// text a command puts there doesn't stay.
void Console::OnEnter()
{
    const std::string text = m_PromptText;
    AddLine(text, true);
    const bool isCommand = CheckLine(text, false);
    SetPromptText({});
    if (!isCommand) AddLine(kInvalidKeyword);
}

void Console::TypeLine(std::string_view text)
{
    OnValueChanged(std::string(text));
    OnEnter();
}

void Console::OnTextBoxSubmit(const std::string& /*text*/)
{
    // Off phones OnUpdate sees the Enter key itself, so entering here as well could run the line
    // twice.
    if (GameSessionController::MobilePlatform) OnEnter();
    m_WillHideKeyboardTimer = kHideKeyboardFrames;
}

// The µ is two bytes in UTF-8 and goes as a pair; the rest is lowered byte by byte, so "God~"
// becomes "god".
std::string Console::FilterInput(std::string_view text)
{
    std::string out(text);
    ReplaceAll(out, "`", "");
    ReplaceAll(out, "~", "");
    ReplaceAll(out, "\xC2\xB5", "");   // µ
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::erase(out, '\x1B');
    return out;
}

void Console::OnValueChanged(const std::string& text) { SetPromptText(FilterInput(text)); }

// With three saved lines the index rests at 3; Up goes to 2, 1 and 0 and stays there. With none,
// the prompt is left as it is.
void Console::HistoryUp()
{
    m_IndexSavedLine = std::max(0, m_IndexSavedLine - 1);
    if (!m_SavedLines.empty()) SetPromptText(m_SavedLines[static_cast<size_t>(std::min(m_IndexSavedLine, static_cast<int>(m_SavedLines.size()) - 1))]);
}

// Going past the newest line clears the prompt and parks the index at the count, so repeated
// presses don't carry it further and the next Up shows the newest line.
void Console::HistoryDown()
{
    ++m_IndexSavedLine;
    if (m_IndexSavedLine >= static_cast<int>(m_SavedLines.size())) {
        SetPromptText({});
        m_IndexSavedLine = static_cast<int>(m_SavedLines.size());
    } else {
        SetPromptText(m_SavedLines[static_cast<size_t>(m_IndexSavedLine)]);
    }
}

// WIDTH and HEIGHT serve as half extents: the field is 2 * WIDTH wide and the prompt sits 40 above
// -HEIGHT. The x undoes both scales: a border of 10 with scales 2 and 2 gives (10 - 2) / 2 / 2 =
// 2. A scale of 0 counts as 1 to avoid dividing by zero, and without a camera the layout stays.
void Console::SetSizeOfElements()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    float border = 0.0f;
    if (const TransitionController* transition = TransitionController::Instance()) {
        const engine::SceneObject* parent = transition->GetObject().Parent();
        const engine::SceneObject* borders = parent && parent->ChildCount() > TransitionController::kBordersChildIndex
                                                 ? parent->Child(TransitionController::kBordersChildIndex)
                                                 : nullptr;
        if (const ScaleScreenBorders* scaler = borders ? borders->GetComponent<ScaleScreenBorders>() : nullptr) border = scaler->BorderWidth();
    }
    if (engine::InputField* field = m_InputField.Get()) {
        engine::RectTransform& rect = engine::RectOf(field->GetObject());
        rect.SetSizeDelta({2.0f * camera->WIDTH, rect.SizeDelta().y});
    }
    const float scaleX = camera->m_ViewportScaleX != 0.0f ? camera->m_ViewportScaleX : 1.0f;
    const float scale = CameraController::viewportScale != 0.0f ? CameraController::viewportScale : 1.0f;
    engine::RectOf(GetObject()).SetAnchoredPosition({(border - 2.0f) / scaleX / scale, -camera->HEIGHT + kPromptAboveBottom});
    if (engine::RectTransform* view = m_ScrollView.Get()) view->SetSizeDelta({2.0f * camera->WIDTH, kLogHeight});
}

bool Console::IsShown() { return Instance && Instance->GetObject().ActiveInHierarchy(); }

// The flag becomes true only if a console exists, so a call without one can't mark it as open.
void Console::SetShown(bool shown)
{
    if (Instance) Instance->GetObject().SetActive(shown);
    GameSessionController::DebugConsoleOpen = shown && Instance;
}

void Console::OnStart()
{
    const bool phone = GameSessionController::MobilePlatform;
    if (SimpleButton* close = m_CloseButton.Get()) close->GetObject().SetActive(phone);
    if (SimpleButton* keyboard = m_VirtualKeyboardButton.Get(); keyboard && !phone) keyboard->GetObject().SetActive(false);
    AddLine(kWelcome);
    if (engine::InputField* field = m_InputField.Get()) {
        field->OnSubmitText().Add([this](std::string text) { OnTextBoxSubmit(text); });
        field->OnValueChanged().Add([this](std::string text) { OnValueChanged(text); });
    }
}

// OnDisable must use the same lock name, or input would stay locked after the console is hidden.
void Console::OnEnable()
{
    if (PlayerInput* input = PlayerInput::instance) input->DisableInput(std::string(kInputLock), false, false);
}

void Console::OnDisable()
{
    if (PlayerInput* input = PlayerInput::instance) input->EnableInput(kInputLock);
    if (engine::InputField* field = m_InputField.Get()) field->DeactivateInputField();
}

// The field is activated again whenever it has lost focus, so typing can go on after a submit.
// Closing goes through SetShown to keep DebugConsoleOpen in step.
void Console::OnUpdate()
{
    if (engine::InputField* field = m_InputField.Get(); field && !field->IsFocused()) field->ActivateInputField();
    if (const engine::InputSystem* in = engine::InputSystem::Current()) {
        if (in->GetKeyDown(engine::KeyCode::RETURN) || in->GetKeyDown(engine::KeyCode::KEYPAD_ENTER)) OnEnter();
        if (in->GetKeyDown(engine::KeyCode::UP_ARROW)) HistoryUp();
        if (in->GetKeyDown(engine::KeyCode::DOWN_ARROW)) HistoryDown();
    }
    if (SimpleButton* close = m_CloseButton.Get(); close && close->isPressed()) SetShown(false);
    if (m_WillHideKeyboardTimer > 0) --m_WillHideKeyboardTimer;
}

} // namespace DebugConsole
