/*
 * Types a line by raising the label's visible-character limit from a routine. DisplayText sets the
 * text hidden, has TextEffects strip its tags, then starts DoDisplayText, which raises the limit
 * step by step under a looping sound. m_Typing and DoDisplayTextCoroutine record the running
 * routine and are cleared together, by StopTyping or at the routine's own end.
 */
#include "foundation/text/TypeWriterText.hpp"

#include "engine/text/RichText.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextEffects.hpp"

namespace {
constexpr float kTypingVolume = 0.35f;
constexpr int kTypingMinimumGap = 8;
constexpr int kTypingPriority = 128;

void TypeWriterStopSound()
{
    SoundManager::Stop(TypeWriterText::kTypingSound);
}

// Without a stage nothing counts as paused, so text still types.
bool TypeWriterPaused()
{
    const IStageLink* stage = StageLink::Current();
    return stage && stage->IsPaused();
}
} // namespace

void TypeWriterText::OnAwake()
{
    if (!m_TxtObj) m_TxtObj = engine::Handle<engine::TextLabel>(GetObject().GetComponent<engine::TextLabel>());
}

engine::TextLabel* TypeWriterText::Label()
{
    if (!m_TxtObj) m_TxtObj = engine::Handle<engine::TextLabel>(GetObject().GetComponent<engine::TextLabel>());
    return m_TxtObj.Get();
}

TextEffects* TypeWriterText::Effects() const { return GetObject().GetComponent<TextEffects>(); }

int TypeWriterText::RealTextLength(engine::TextLabel& label) { return label.CharacterCount(); }

void TypeWriterText::StopTyping()
{
    if (m_Typing) StopRoutine(DoDisplayTextCoroutine);
    DoDisplayTextCoroutine = {};
    m_Typing = false;
    TypeWriterStopSound();
}

bool TypeWriterText::DisplayText(std::string_view text)
{
    engine::TextLabel* label = Label();
    if (!label || label->GetText() == text || !GetObject().ActiveInHierarchy()) return false;
    if (m_Typing) {
        if (m_WaitUntilLineHasCompleted) return false;
        StopTyping();
    }
    TextEffects* effects = Effects();
    if (effects) effects->StopEffects();
    label->SetText(std::string(text));
    // Set before the parse: ParseText saves this limit and restores it, so the new text stays
    // hidden until the routine raises it.
    label->SetMaxVisibleCharacters(0);
    label->ForceMeshUpdate();
    if (effects) effects->ParseText(false);
    // Read after ParseText, so the length is that of the text without its effect tags.
    const int length = label->CharacterCount();
    m_Typing = true;
    DoDisplayTextCoroutine = StartRoutine(DoDisplayText(length));
    return true;
}

engine::Routine TypeWriterText::DoDisplayText(int lengthToReach)
{
    co_await engine::EndOfFrame{};
    if (TextEffects* effects = Effects()) effects->StartEffects();
    if (!FastForward) {
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySound(kTypingSound, kTypingVolume, true, kTypingMinimumGap, false, 1.0f, kTypingPriority);
        }
    }
    int current = 0;
    for (;;) {
        engine::TextLabel* label = Label();
        if (!label) break;
        // With length 3 the limit goes 0, 1, 2, 3 and the step at 4 ends the line; fast-forwarding
        // through 120 characters goes 0, 50, 100, then 150 is cut to 120.
        if (current > lengthToReach) {
            label->SetMaxVisibleCharacters(lengthToReach);
            TypeWriterStopSound();
            break;
        }
        label->SetMaxVisibleCharacters(current);
        // A pause holds current while the loop goes on waiting, so typing resumes where it stood.
        if (!TypeWriterPaused()) current += FastForward ? kFastForwardCharacters : 1;
        if (FastForward) {
            if (SoundManager* sound = SoundManager::Instance(); sound && sound->IsSoundPlaying(kTypingSound)) {
                sound->StopSound(kTypingSound);
            }
        }
        co_await engine::WaitRealSeconds(kSecondsPerStep);
    }
    m_Typing = false;
    DoDisplayTextCoroutine = {};
}

void TypeWriterText::DisplayTextAtonce(std::string_view text)
{
    if (m_Typing && m_WaitUntilLineHasCompleted) return;
    TextEffects* effects = Effects();
    if (effects) effects->StopEffects();
    engine::TextLabel* label = Label();
    if (!label) return;
    // The whole text shows, however long it is.
    label->SetMaxVisibleCharacters(static_cast<int>(engine::DecodeUtf8(text).size()) + 1000);
    label->SetText(std::string(text));
    label->ForceMeshUpdate();
    // A routine left running would lower the limit again on its next step.
    if (m_Typing) StopTyping();
    if (effects) effects->ParseAndStartEffects();
}

void TypeWriterText::SkipToEnd()
{
    // The UTF-8 byte count is never below the character count, so the whole text shows.
    if (engine::TextLabel* label = Label()) label->SetMaxVisibleCharacters(static_cast<int>(label->GetText().size()));
    StopTyping();
}

void TypeWriterText::Reset()
{
    if (engine::TextLabel* label = Label()) label->SetMaxVisibleCharacters(0);
    StopTyping();
}

// Emptying the label also lets the same line be typed after re-enabling, as DisplayText refuses a
// text the label already holds.
void TypeWriterText::OnDisable()
{
    if (engine::TextLabel* label = Label()) label->SetText({});
    TypeWriterStopSound();
    // The routine ends with the object, but it stays recorded: the dialogue box resets an unfinished line.
}
