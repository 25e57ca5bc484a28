#pragma once
// The developer console: a one-line prompt under a log that only grows. A typed line is echoed, parsed
// against the keyword table and its pairs go to the row's handlers. "key N cmd" binds a line to a key,
// kept in the save as "key" + N. One console lives for the whole program run (`--dev` runs only).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class InputField;
class RectTransform;
class TextLabel;
} // namespace engine
class SimpleButton;

namespace DebugConsole {
// One parsed parameter of a line (known to handlers as `Console::PARAMETER_PAIR`).
struct ConsoleParameterPair {
    std::string keyword;   // the matched parameter's name; "" for the unnamed one
    bool isOff = false;
    bool hasParameter = false;
    bool parameterIsInt = false;
    std::string stringParameter;
    int intParameter = 0;
};
} // namespace DebugConsole

namespace ConsoleDebugImplementation {
struct PARAMETER_INFO {
    std::string param;   // "" is the unnamed parameter, matched by the command word itself
    bool canBeOff = false;
    bool canBeToggled = false;
    bool hasParameter = false;
    bool parameterIsNumber = false;
    bool canHaveSpace = false;
};

// The listeners a row's command runs, in the order they were added.
class KeywordEvent {
public:
    using Listener = std::function<void(const std::vector<DebugConsole::ConsoleParameterPair>&)>;
    void AddListener(Listener listener) { m_Listeners.push_back(std::move(listener)); }
    bool HasListeners() const { return !m_Listeners.empty(); }
    void Invoke(const std::vector<DebugConsole::ConsoleParameterPair>& pairs) const
    {
        for (const Listener& listener : m_Listeners) listener(pairs);
    }

private:
    std::vector<Listener> m_Listeners;
};

struct KEYWORD_INFO {
    std::string keyword;
    bool disabled = false;   // left out of the full help; still runs
    KeywordEvent keywordEvent;
    std::vector<PARAMETER_INFO> parameters;
    std::string handler;     // the handler the row names in the table
};
} // namespace ConsoleDebugImplementation

namespace DebugConsole {

class Console : public engine::Component {
public:
    using PARAMETER_PAIR = ConsoleParameterPair;
    using KEYWORD_INFO = ConsoleDebugImplementation::KEYWORD_INFO;

    static constexpr std::string_view kInputLock = "console";
    static constexpr std::string_view kWelcome = "Welcome to the Quillbrook console";
    static constexpr std::string_view kInvalidKeyword = "Invalid Keyword";
    static constexpr std::string_view kHelpHeader = "****** HELP: LIST OF COMMANDS AND USAGE *******";
    static constexpr std::string_view kKeySaveKey = "key";
    static constexpr std::string_view kInfoTermPrefix = "Console/";
    static constexpr float kLineHeight = 16.0f;
    static constexpr float kContentWidth = 410.0f;
    static constexpr float kFirstLinePos = 101.0f;
    // The keys whose bindings are read back from the save.
    static constexpr std::array<std::string_view, 10> ConsoleKeys = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static inline Console* Instance = nullptr;

    struct OutputLine {
        std::string text;   // as shown ("> " + the line for a typed one)
        engine::Color color;
    };

    ~Console() override;

    void AddLine(std::string_view text, bool saveLine = false, float height = kLineHeight);
    void SetDictionary(const std::vector<KEYWORD_INFO>& keywords);
    bool CheckLine(std::string_view lineText, bool checkSyntaxOnly);
    void OnEnter();
    void OnTextBoxSubmit(const std::string& text);
    void OnValueChanged(const std::string& text);
    void DeserializeKeys();
    void DoKeyCommandLine(std::string_view key);
    void GenerateHelp();
    static std::vector<std::string> GenerateHelpForCommand(const KEYWORD_INFO& info);
    void SetSizeOfElements();

    // The prompt's text (the input field's when there is one).
    const std::string& PromptText() const { return m_PromptText; }
    void SetPromptText(std::string text);
    // A line typed whole and entered, as the harness and tests type it.
    void TypeLine(std::string_view text);

    // The info text cut into lines (backslash-n and the 60-column rule); empty for an empty text.
    static std::vector<std::string> CutInfoText(std::string text);
    // The typed text without "`", "~", "µ" and escape, lower-cased.
    static std::string FilterInput(std::string_view text);

    // Whether the console instance's object is shown; false when there is none.
    static bool IsShown();
    // Shows or hides the console instance (the session's open flag follows).
    static void SetShown(bool shown);

    const std::vector<OutputLine>& Lines() const { return m_Lines; }
    const std::vector<std::string>& SavedLines() const { return m_SavedLines; }
    const std::vector<KEYWORD_INFO>& SortedList() const { return m_Sortedlist; }
    int IndexLine() const { return m_IndexLine; }
    int IndexSavedLine() const { return m_IndexSavedLine; }
    float CurrentLinePos() const { return m_CurrentLinePos; }
    engine::Vec2 ContentPosition() const { return m_ContentPosition; }
    const std::map<std::string, std::string>& KeyCommands() const { return m_keyCommands; }
    bool HasDeserializedKeys() const { return m_HasDeserializedKeys; }
    // The history walk of the Up and Down keys.
    void HistoryUp();
    void HistoryDown();

    // Links, set by the template.
    engine::Handle<engine::InputField> m_InputField;
    engine::Handle<engine::RectTransform> m_Content;
    engine::Handle<engine::RectTransform> m_ScrollView;
    engine::Handle<SimpleButton> m_CloseButton;
    engine::Handle<SimpleButton> m_VirtualKeyboardButton;
    // Makes one output line under the content (the line template); none in a bare console.
    std::function<engine::TextLabel*(engine::SceneObject& content)> m_Line_prefab;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void PrintUsage(const KEYWORD_INFO& info);
    bool CheckKeyLine(std::string_view lineText, const std::vector<std::string>& words);
    void SetContentPosition(engine::Vec2 position);

    std::vector<OutputLine> m_Lines;
    std::string m_PromptText;
    std::vector<std::string> m_SavedLines;
    int m_IndexLine = 0;
    int m_IndexSavedLine = 0;
    std::vector<KEYWORD_INFO> m_Sortedlist;
    std::map<std::string, KEYWORD_INFO, std::less<>> m_KeywordDictionary;
    int m_WillHideKeyboardTimer = 0;
    float m_CurrentLinePos = kFirstLinePos;
    engine::Vec2 m_ContentPosition{};
    std::map<std::string, std::string> m_keyCommands;
    bool m_HasDeserializedKeys = false;
};

} // namespace DebugConsole
