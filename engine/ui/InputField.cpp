/*
 * Keeps the field's text in one string and passes each change through Set, which clips it,
 * collapses the selection to the end, updates the child objects and then tells listeners. A click
 * or ActivateInputField claims the event system's selection and selects the whole text; submit,
 * loss of focus and disabling all end in DeactivateInputField. Selection indices count code
 * points, not bytes, so edits decode the UTF-8 first. Refresh also runs on each update, which is
 * what makes the caret blink.
 */
#include "engine/ui/InputField.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {

namespace {
constexpr double kCaretBlinkSeconds = 0.53;   // half a blink period
constexpr float kCaretWidth = 2.0f;
constexpr std::string_view kTextChild = "Text";
constexpr std::string_view kPlaceholderChild = "Placeholder";
constexpr std::string_view kCaretChild = "Caret";

// Cuts by code points, so a multi-byte character is not split: "héllo" with limit 2 gives "hé". A
// limit of zero or less returns the text whole.
std::string Clip(const std::string& text, int limit)
{
    if (limit <= 0) return text;
    std::u32string cps = DecodeUtf8(text);
    if (static_cast<int>(cps.size()) <= limit) return text;
    cps.resize(static_cast<size_t>(limit));
    return EncodeUtf8(cps);
}
} // namespace

void InputField::OnAwake()
{
    RectOf(GetObject());
    // References set beforehand are kept; the lookup by child name only fills empty ones.
    if (!m_TextLabel) {
        if (SceneObject* t = GetObject().FindInDescendants(kTextChild)) m_TextLabel = t->GetComponent<TextLabel>();
    }
    if (!m_Placeholder) {
        if (SceneObject* p = GetObject().FindInDescendants(kPlaceholderChild)) m_Placeholder = p->GetComponent<Graphic>();
    }
    Refresh();
}

int InputField::Length() const { return static_cast<int>(DecodeUtf8(m_Text).size()); }

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify)
{
    text = Clip(text, m_CharacterLimit);
    // Compared after clipping, so typing into a full field that leaves the text as it was raises
    // no change event.
    const bool changed = text != m_Text;
    m_Text = std::move(text);
    m_SelectionStart = m_SelectionEnd = Length();
    Refresh();
    // Raised last, when text, selection and children already agree, so a listener reads the new
    // state.
    if (changed && notify) m_OnValueChanged.Invoke(m_Text);
}

void InputField::SetCharacterLimit(int limit)
{
    m_CharacterLimit = limit < 0 ? 0 : limit;
    // Sends the present text through Set again, so a lower limit cuts it at once and reports the
    // change.
    Set(m_Text, true);
}

void InputField::ActivateInputField()
{
    if (m_ReadOnly) return;
    if (World* world = World::Current()) EventSystem::For(*world).SetSelected(&GetObject());
    // When already focused, the selection and blink phase stay as they are and OnSelect is not
    // raised again.
    if (m_Focused) return;
    m_Focused = true;
    m_SelectionStart = 0;
    m_SelectionEnd = Length();
    m_BlinkStartSeconds = Time::UnscaledTime();
    EnsureCaret();
    m_OnSelect.Invoke(m_Text);
    Refresh();
}

void InputField::DeactivateInputField()
{
    if (!m_Focused) return;
    // Cleared before the event system is touched: if dropping the selection calls OnFocusLost, the
    // nested call returns at once and the end events are raised a single time.
    m_Focused = false;
    m_SelectionStart = m_SelectionEnd = Length();
    if (World* world = World::Current()) {
        // GetSystem rather than For, so ending an edit does not add an event system. The selection
        // is cleared only while it is still this field, not one that has just taken over.
        if (auto* es = world->GetSystem<EventSystem>(); es && es->Selected() == &GetObject()) es->SetSelected(nullptr);
    }
    Refresh();
    m_OnEndEdit.Invoke(m_Text);
    m_OnDeselect.Invoke(m_Text);
}

void InputField::OnFocusLost() { DeactivateInputField(); }

void InputField::OnPointerClick(const PointerEventData&)
{
    m_OnTextSelection.Invoke(m_Text, 0, Length());
    ActivateInputField();
}

void InputField::OnTextInput(const std::string& utf8)
{
    if (!m_Focused || m_ReadOnly) return;
    std::u32string cps = DecodeUtf8(m_Text);
    // Typing replaces the selection.
    if (m_SelectionEnd > m_SelectionStart) cps.erase(static_cast<size_t>(m_SelectionStart), static_cast<size_t>(m_SelectionEnd - m_SelectionStart));
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c < 0x20 || c == 0x7F) continue;   // no control characters in a one-line field
        // Counted after the selected text was removed: with limit 5 and all 5 characters selected,
        // typing "ab" leaves "ab".
        if (m_CharacterLimit > 0 && static_cast<int>(cps.size()) >= m_CharacterLimit) break;
        cps.push_back(c);
    }
    Set(EncodeUtf8(cps), true);
    m_BlinkStartSeconds = Time::UnscaledTime();
}

void InputField::OnBackspace()
{
    if (!m_Focused || m_ReadOnly) return;
    std::u32string cps = DecodeUtf8(m_Text);
    if (m_SelectionEnd > m_SelectionStart) {
        cps.erase(static_cast<size_t>(m_SelectionStart), static_cast<size_t>(m_SelectionEnd - m_SelectionStart));
    } else if (!cps.empty()) {
        cps.pop_back();
    }
    Set(EncodeUtf8(cps), true);
}

void InputField::OnSubmit()
{
    if (!m_Focused) return;
    // Raised while the field still has focus; DeactivateInputField then raises the end-edit and
    // deselect events.
    m_OnSubmit.Invoke(m_Text);
    DeactivateInputField();
}

void InputField::EnsureCaret()
{
    if (m_Caret) return;
    SceneObject* parent = m_TextArea ? &m_TextArea->GetObject() : (m_TextLabel ? &m_TextLabel->GetObject() : &GetObject());
    SceneObject* caret = parent->FindChild(kCaretChild);
    if (!caret) {
        caret = &parent->CreateChild(std::string(kCaretChild));
        UiImage& img = caret->AddComponent<UiImage>();
        img.SetRaycastTarget(false);
    }
    m_Caret = caret;
}

void InputField::Refresh()
{
    if (TextLabel* label = m_TextLabel.Get()) label->SetText(m_Text);
    if (Graphic* ph = m_Placeholder.Get()) ph->SetEnabled(m_Text.empty());
    SceneObject* caret = m_Caret.Get();
    if (!caret) return;
    auto* img = caret->GetComponent<UiImage>();
    // On for the first 0.53 s of each 1.06 s: the caret shows 0.3 s after the start, is hidden at
    // 0.7 s and shows again at 1.2 s.
    const bool blinkOn = std::fmod(Time::UnscaledTime() - m_BlinkStartSeconds, 2.0 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (img) img->SetEnabled(m_Focused && blinkOn);
    // Stand at the end of the text, as tall as a line.
    RectTransform& rt = RectOf(*caret);
    if (TextLabel* label = m_TextLabel.Get(); label && caret->Parent() == &label->GetObject()) {
        const TextInfo& info = label->GetTextInfo();
        const Vec2 pivot = RectOf(label->GetObject()).Pivot();
        float x = label->GetObject().GetComponent<RectTransform>()->LocalRect().x;
        float y = 0.0f;
        if (!info.characters.empty()) {
            const TextCharacterInfo& last = info.characters.back();
            x = last.originX + last.advance;
            y = (last.bottomLeft.y + last.topRight.y) * 0.5f;
        }
        // With both anchors on the label's pivot, the anchored position is a point in the label's
        // local space, and the size delta is the caret's full size.
        rt.SetAnchors(pivot, pivot);
        rt.SetSizeDelta({kCaretWidth, label->FontSize()});
        rt.SetAnchoredPosition({x, y});
    }
}

void InputField::OnUpdate() { Refresh(); }

void InputField::OnDisable() { DeactivateInputField(); }

} // namespace engine
