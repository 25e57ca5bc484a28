/*
 * Carries a skip request from the input to the sequence it concerns. ProcessEscOptionsOrReturnKey
 * picks the first registered sequence that uses the skip input, OnEscOrOptionsKeyDown then either
 * shows the prompt or sets the sequence's flag, and the routine started by ListenForSkip finds
 * that flag, marks the skip and calls back. The slots and the canvas parts are shared by all these
 * functions; BuildCanvasParts fills the parts. Swipe and Fade cover the screen, by default with
 * the same image.
 */
#include "story/sequences/SkippableSequence.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/StageController.hpp"
#include "story/sequences/SkipButtonPositioning.hpp"
#include "story/sequences/SkipSequenceButton.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace SkippableSequence {
namespace {
constexpr float kDefaultSwipeSeconds = 0.5f;
constexpr engine::Vec2 kSkipButtonSize{40.0f, 20.0f};

// Plain pointers that own nothing; null means a free slot. A sequence has to unregister before it
// is destroyed, since the queries below call through them.
std::array<ISkippableSequence*, kSlotCount> s_Slots{};

void UpdateStageMusic()
{
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
}

SkipButtonPositioning& AddPositioning(engine::SceneObject& o, std::string_view sprite)
{
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kSkipButtonSize);
    // Both anchors sit on one corner, so SkipButtonPositioning's offsets count from there and
    // negative x leads inwards.
    r.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    engine::UiImage& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(true);
    // Without a sprite name the image is fully transparent but remains a raycast target, so it can
    // still be pressed.
    if (sprite.empty()) image.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    else image.SetSprite(engine::SpriteLibrary::Get(sprite));
    SkipButtonPositioning& positioning = o.AddComponent<SkipButtonPositioning>();
    positioning.button = &o.AddComponent<SimpleButton>();
    positioning.rect = &r;
    o.SetActive(false);
    return positioning;
}

// The sequences the service asks about, in slot order (empty slots left out).
template <class Fn>
bool AnySlot(std::initializer_list<Slot> slots, Fn&& test)
{
    for (Slot slot : slots) {
        if (ISkippableSequence* s = s_Slots[static_cast<size_t>(slot)]; s && test(*s)) return true;
    }
    return false;
}

// The order is the priority: when two sequences use the skip input, the one listed first gets the
// request.
constexpr std::initializer_list<Slot> kAllSlots = {Slot::CUTSCENE_PLAYER, Slot::HUB, Slot::BOSS_ROOM,
                                                   Slot::BOSS_DEFEAT, Slot::FETCHER, Slot::SHOP};
// Only these slots affect the sound effect fades; skipping in the boss room, fetcher or shop slot
// does not.
constexpr std::initializer_list<Slot> kSoundSlots = {Slot::CUTSCENE_PLAYER, Slot::HUB, Slot::BOSS_DEFEAT};

// Holds the sequence by reference across frames, so the sequence must live as long as the routine
// runs.
engine::Routine ListenRoutine(ISkippableSequence& skippable, std::function<void()> onSkipCallback)
{
    if (SkipSequenceButton* control = Canvas().m_SkipSequenceButton.Get()) control->Reset();
    while (true) {
        // Repeated on each pass because the control switches itself off when nothing listens, for
        // instance while the sequence cannot be skipped for a time.
        if (IsUsingSkipButton(skippable)) {
            if (SkipButtonPositioning* p = Canvas().m_SkipSequenceButtonPositioning.Get()) {
                p->GetObject().SetActive(true);
                p->UpdatePosition(false);
            }
        }
        // A request made before the sequence is skippable is not lost: the flag stays set and
        // takes effect on the first pass where IsSkippable is true.
        if (skippable.IsSkippable() && skippable.IsEscOrOptionsKeyDown()) {
            // Marked before the callback, so the callback already sees the sequence as being
            // skipped.
            OnSkippableSequenceStartSkip(skippable);
            if (onSkipCallback) onSkipCallback();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine SwipeRoutine(bool swipeIn, std::function<void()> callback, engine::Handle<engine::UiImage> img, float time,
                             bool unscaledTime)
{
    engine::UiImage* image = img.Get();
    if (!image) {
        // Callers may wait for the callback, so it runs even when there is nothing to move.
        if (callback) callback();
        co_return;
    }
    // Frozen or slowed time would stall the swipe.
    if (!unscaledTime && std::fabs(engine::Time::TimeScale() - 1.0) > std::numeric_limits<float>::denorm_min()) unscaledTime = true;
    const CameraController* camera = CameraController::Instance();
    const float width = camera ? camera->WIDTH : 0.0f;
    // With a width of 300, swiping in moves x from 600 to 0 and covers the view; swiping out moves
    // it from 0 to -600.
    const float start = swipeIn ? 2.0f * width : 0.0f;
    const float end = swipeIn ? 0.0f : -2.0f * width;
    const float duration = time > 0.0f ? time : kDefaultSwipeSeconds;
    image->SetColor(engine::Color::Black());
    image->GetObject().SetActive(true);
    engine::RectTransform& rect = engine::RectOf(image->GetObject());
    rect.SetAnchoredPosition({start, rect.AnchoredPosition().y});
    // Shows the start position for a frame before time is counted.
    co_await engine::NextFrame{};
    float t = 0.0f;
    while (t < duration) {
        t += static_cast<float>(unscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
        const float k = std::clamp(EaseOutQuart(t / duration), 0.0f, 1.0f);
        // The image can be destroyed while the routine waits. rect belongs to the same object, so
        // nothing may be touched then; the routine ends without the callback.
        if (!img.Get()) co_return;
        rect.SetAnchoredPosition({start + (end - start) * k, rect.AnchoredPosition().y});
        if (t >= duration) break;
        co_await engine::NextFrame{};
    }
    // Sets the exact end, whatever the last step's rounding gave.
    rect.SetAnchoredPosition({end, rect.AnchoredPosition().y});
    // After swiping in, the image stays active and keeps the screen covered until something else
    // removes it.
    if (!swipeIn) image->GetObject().SetActive(false);
    if (callback) callback();
}

engine::Routine FadeRoutine(engine::Color color, float from, float to, bool fixedTime, float duration, std::function<void()> callback)
{
    engine::Handle<engine::UiImage> img = Canvas().m_SkipSequenceFade;
    engine::UiImage* image = img.Get();
    if (!image) {
        if (callback) callback();
        co_return;
    }
    // The alpha of the given colour is ignored; from and to decide it.
    color.a = from;
    image->SetColor(color);
    image->GetObject().SetActive(true);
    engine::RectTransform& rect = engine::RectOf(image->GetObject());
    // A swipe out leaves this same image two widths to the left, so x is brought back before
    // fading.
    rect.SetAnchoredPosition({0.0f, rect.AnchoredPosition().y});
    float elapsed = 0.0f;
    // A duration of 0 skips the loop, and with it the division, and goes straight to the final
    // alpha.
    while (elapsed < duration) {
        if (fixedTime) co_await engine::NextFixedStep{};
        else co_await engine::NextFrame{};
        // Outside fixed steps real time is counted, so the fade also runs over a frozen game.
        elapsed += static_cast<float>(fixedTime ? engine::Time::FixedDeltaTime() : engine::Time::UnscaledDeltaTime());
        if (!img.Get()) co_return;
        color.a = from + std::clamp(elapsed / duration, 0.0f, 1.0f) * (to - from);
        image->SetColor(color);
    }
    color.a = to;
    image->SetColor(color);
    // Only a fade to exactly 0 switches the image off; at any other alpha it stays as a cover.
    if (to == 0.0f) image->GetObject().SetActive(false);
    if (callback) callback();
}
} // namespace

void Register(Slot slot, ISkippableSequence* sequence) { s_Slots[static_cast<size_t>(slot)] = sequence; }

void Unregister(Slot slot, ISkippableSequence* sequence)
{
    // Clears the slot only if it still holds this sequence, so a late call from an old one does
    // not remove its successor.
    if (s_Slots[static_cast<size_t>(slot)] == sequence) s_Slots[static_cast<size_t>(slot)] = nullptr;
}

ISkippableSequence* Registered(Slot slot) { return s_Slots[static_cast<size_t>(slot)]; }

CanvasParts& Canvas()
{
    static CanvasParts s_Parts;
    return s_Parts;
}

void BuildCanvasParts(engine::SceneObject& canvasRoot)
{
    CanvasParts& parts = Canvas();
    // The tap area first: it lies under the skip control.
    engine::SceneObject& tap = canvasRoot.CreateChild("Cutscene tap screen button");
    engine::RectOf(tap).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& tapImage = tap.AddComponent<engine::UiImage>();
    tapImage.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    tapImage.SetRaycastTarget(true);
    parts.m_CutsceneTapScreenButton = &tap.AddComponent<SimpleButton>();
    tap.SetActive(false);

    // The sequence's control is placed by the positioning on its own object, so switching the
    // control off takes its button away too.
    SkipSequenceButton& control = SkipSequenceButton::Build(canvasRoot);
    parts.m_SkipSequenceButtonPositioning = &AddPositioning(control.GetObject(), "");
    // The control polls the very button that the positioning made on its object.
    control.button = parts.m_SkipSequenceButtonPositioning->button;
    parts.m_SkipSequenceButton = &control;
    parts.m_SkipDialogueButton = &AddPositioning(canvasRoot.CreateChild("Skip dialogue button"), "ui touch skip");

    engine::SceneObject& fade = canvasRoot.CreateChild("Skip sequence fade");
    engine::RectOf(fade).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& fadeImage = fade.AddComponent<engine::UiImage>();
    fadeImage.SetColor(engine::Color::Black());
    // Purely visual: the cover must not catch taps meant for the controls.
    fadeImage.SetRaycastTarget(false);
    parts.m_SkipSequenceFade = &fadeImage;
    fade.SetActive(false);
}

bool IsSkipDialogueButtonPressed()
{
    SkipButtonPositioning* p = Canvas().m_SkipDialogueButton.Get();
    SimpleButton* b = p ? p->Button() : nullptr;
    // A press counts only while the button is really shown.
    return b && b->GetObject().ActiveInHierarchy() && b->isPressed();
}

void ListenForSkip(ISkippableSequence& skippable, engine::Component& runOn, std::function<void()> onSkipCallback)
{
    // Cleared before the routine starts; a request left from an earlier run would otherwise skip
    // this one at once.
    skippable.SetEscOrOptionsKeyDown(false);
    skippable.SetResumingGame(false);
    skippable.SetSkippingSequence(false);
    skippable.SetListenForSkipCor(runOn.StartRoutine(ListenRoutine(skippable, std::move(onSkipCallback))));
}

void OnSkippableSequenceStartSkip(ISkippableSequence& skippable)
{
    skippable.SetSkippingSequence(true);
    UpdateStageMusic();
}

void OnSkippableSequenceStop(ISkippableSequence& skippable)
{
    // A sequence that ended without a skip leaves the music and its flags alone.
    if (!skippable.IsSkippingSequence()) return;
    skippable.SetSkippingSequence(false);
    skippable.SetResumingGame(false);
    UpdateStageMusic();
}

void OnSkippableSequenceResumeGame(ISkippableSequence& skippable)
{
    if (SoundManager* sounds = SoundManager::Instance()) sounds->StopAllCutsceneSounds();
    // The skipping flag stays set here; OnSkippableSequenceStop clears both.
    skippable.SetResumingGame(true);
    UpdateStageMusic();
}

void OnEscOrOptionsKeyDown(ISkippableSequence& skippable)
{
    // Once accepted, a request stays until ListenForSkip clears it, so repeated presses change
    // nothing.
    if (skippable.IsEscOrOptionsKeyDown()) return;
    SkipSequenceButton* control = Canvas().m_SkipSequenceButton.Get();
    const SkipSequenceButton::TYPE type = SkipSequenceButton::GetCurrentType();
    // The touch layout accepts a request at once. With the key prompt the first press only shows
    // the control, and a press while it is visible skips.
    if (type == SkipSequenceButton::TYPE::BUTTON || (control && control->IsVisible())) {
        skippable.SetEscOrOptionsKeyDown(true);
    } else if (control) {
        control->Prompt();
    } else {
        // Without a control to show, a request skips.
        skippable.SetEscOrOptionsKeyDown(true);
    }
}

bool ProcessEscOptionsOrReturnKey()
{
    for (Slot slot : kAllSlots) {
        ISkippableSequence* s = s_Slots[static_cast<size_t>(slot)];
        if (s && s->IsUsingSkipInput()) {
            OnEscOrOptionsKeyDown(*s);
            // True also when the request merely showed the prompt: it tells that a sequence took
            // the input.
            return true;
        }
    }
    return false;
}

bool IsUsingSkipButton(const ISkippableSequence& skippable)
{
    // Turns false as soon as the skip begins, which lets the control fade away.
    return skippable.IsUsingSkipInput() && skippable.IsSkippable() && !skippable.IsSkippingSequence();
}

bool IsSomethingListening()
{
    return AnySlot(kAllSlots, [](const ISkippableSequence& s) { return IsUsingSkipButton(s); });
}

bool ShouldFadeOutSFX()
{
    return AnySlot(kSoundSlots, [](const ISkippableSequence& s) { return s.IsSkippingSequence(); });
}

bool ShouldFadeInSFX()
{
    return AnySlot(kSoundSlots, [](const ISkippableSequence& s) { return s.IsResumingGame(); });
}

engine::Routine Swipe(bool swipeIn, std::function<void()> callback, engine::UiImage* img, float time, bool unscaledTime)
{
    // Without an image of its own, the swipe moves the shared fade image.
    engine::Handle<engine::UiImage> image = img ? engine::Handle<engine::UiImage>(img) : Canvas().m_SkipSequenceFade;
    return SwipeRoutine(swipeIn, std::move(callback), image, time, unscaledTime);
}

engine::Routine Fade(engine::Color color, float from, float to, bool fixedTime, float duration, std::function<void()> callback)
{
    return FadeRoutine(color, from, to, fixedTime, duration, std::move(callback));
}

// The case of 1 is exact, where the formula would stop at 1 - 2^-10, about 0.999. At 0.5 it gives
// 1 - 2^-5 = 0.96875.
float EaseOutExpo(float x) { return x == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * x); }

// Fast at first, then slowing: at 0.5 it gives 1 - 0.0625 = 0.9375.
float EaseOutQuart(float x) { return 1.0f - std::pow(1.0f - x, 4.0f); }

} // namespace SkippableSequence
