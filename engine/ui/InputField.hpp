#pragma once
// A one-line text entry: a click (or ActivateInputField) starts typing into it; typed text goes to
// its "Text" label, a placeholder shows while it is empty, and a blinking "Caret" marks the end.
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Graphic;
class RectTransform;
class TextLabel;

class InputField : public Component, public IPointerClickHandler, public ITextInputTarget {
public:
    const std::string& GetText() const { return m_Text; }
    // Cut to the character limit.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // Characters allowed (0: no limit).
    int CharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);
    bool IsReadOnly() const { return m_ReadOnly; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }

    void SetTextComponent(TextLabel* label) { m_TextLabel = label; }
    TextLabel* TextComponent() const { return m_TextLabel.Get(); }
    void SetPlaceholder(Graphic* placeholder) { m_Placeholder = placeholder; }
    Graphic* Placeholder() const { return m_Placeholder.Get(); }
    // Where the caret lives (by default the text label's object).
    void SetTextArea(RectTransform* area) { m_TextArea = area; }
    SceneObject* Caret() const { return m_Caret.Get(); }

    // Start and stop typing into the field (read-only fields never take typing).
    void ActivateInputField();
    void DeactivateInputField();
    bool IsFocused() const { return m_Focused; }
    // Text currently selected (the whole text right after activation), as [start, end).
    int SelectionStart() const { return m_SelectionStart; }
    int SelectionEnd() const { return m_SelectionEnd; }

    EventListOf<std::string>& OnValueChanged() { return m_OnValueChanged; }
    EventListOf<std::string>& OnEndEdit() { return m_OnEndEdit; }
    EventListOf<std::string>& OnSubmitText() { return m_OnSubmit; }
    EventListOf<std::string>& OnSelect() { return m_OnSelect; }
    EventListOf<std::string>& OnDeselect() { return m_OnDeselect; }
    // A click or tap into the field: the text and the selected range.
    Event<const std::string&, int, int>& OnTextSelection() { return m_OnTextSelection; }

    void OnPointerClick(const PointerEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;
    void OnSubmit() override;
    void OnFocusLost() override;

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Set(std::string text, bool notify);
    void Refresh();
    void EnsureCaret();
    int Length() const;

    Handle<TextLabel> m_TextLabel;
    Handle<Graphic> m_Placeholder;
    Handle<RectTransform> m_TextArea;
    Handle<SceneObject> m_Caret;
    std::string m_Text;
    int m_CharacterLimit = 0;
    bool m_ReadOnly = false;
    bool m_Focused = false;
    int m_SelectionStart = 0;
    int m_SelectionEnd = 0;
    double m_BlinkStartSeconds = 0.0;
    EventListOf<std::string> m_OnValueChanged;
    EventListOf<std::string> m_OnEndEdit;
    EventListOf<std::string> m_OnSubmit;
    EventListOf<std::string> m_OnSelect;
    EventListOf<std::string> m_OnDeselect;
    Event<const std::string&, int, int> m_OnTextSelection;
};

} // namespace engine
