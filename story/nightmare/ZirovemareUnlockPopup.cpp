/*
 * Times a stamp and the closing of the unlock message, and builds the objects for both when the
 * message's panel is decorated. One timer of unscaled seconds drives it: at 0.5 s the stamp is
 * switched on and its animation calls StampImpact at the impact frame, and from 1.4 s the input
 * functions are read and may close the popup. InstallLinks just stores the hook, so it affects
 * panels decorated after it has run.
 */
#include "story/nightmare/ZirovemareUnlockPopup.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/popups/GenericMessagePopup.hpp"

namespace {
constexpr float kImpactVolume = 0.5f;
constexpr float kFlameVolume = 1.0f;
constexpr float kPopupShakeX = 10.0f, kPopupShakeSpeed = 1.6f, kPopupShakeDecrease = 0.84f;
constexpr int kStampFrames = 10;
constexpr float kStampFps = 20.0f;
} // namespace

void ZirovemareUnlockPopup::OnEnable()
{
    // Each enabling starts over, so a message shown again gets its stamp and its waiting time
    // anew. The impact count is left alone and runs on across showings.
    m_Timer = 0.0;
    m_HasTriggeredStamp = false;
    if (engine::SceneObject* stamp = m_Stamp.Get()) stamp->SetActive(false);
}

void ZirovemareUnlockPopup::OnStart()
{
    Animated* anim = m_Stamp.Get() ? m_Stamp.Get()->GetComponent<Animated>() : nullptr;
    if (!anim) return;
    // The animation keeps this callback, so it holds a handle instead of a bare pointer: once the
    // component is gone the impact does nothing.
    const engine::Handle<ZirovemareUnlockPopup> self(this);
    anim->SetAnimFrameDelegate("stamp", kStampImpactFrame, [self] {
        if (ZirovemareUnlockPopup* popup = self.Get()) popup->StampImpact();
    });
}

void ZirovemareUnlockPopup::StampImpact()
{
    ++m_Impacts;
    SoundManager::Play("block_impact", kImpactVolume);
    SoundManager::Play("fire_glubb_flame", kFlameVolume);
    if (m_PopupShake) m_PopupShake->StartShake(kPopupShakeX, 0.0f, false, kPopupShakeSpeed, kPopupShakeDecrease);
}

void ZirovemareUnlockPopup::OnUpdate() { Frame(engine::Time::UnscaledDeltaTime()); }

void ZirovemareUnlockPopup::Frame(double unscaledSeconds)
{
    m_Timer += unscaledSeconds;
    if (!m_HasTriggeredStamp && m_Timer >= kStampSeconds) {
        // Set even when there is no stamp object, so this branch is entered once per enabling and
        // the closing time below still arrives.
        m_HasTriggeredStamp = true;
        if (engine::SceneObject* stamp = m_Stamp.Get()) {
            stamp->SetActive(true);
            if (auto* anim = stamp->GetComponent<Animated>()) anim->PlayAnimation("stamp", true);
        }
    }
    if (m_Timer < kCloseSeconds) return;
    const bool touch = touchControls ? touchControls() : false;
    // Chosen again on each frame after the wait, so a change of control type while the message is
    // open swaps the button and the key hints.
    if (engine::SceneObject* button = m_TouchButton.Get()) button->SetActive(touch);
    if (engine::SceneObject* nav = m_NavInfo.Get()) nav->SetActive(!touch);
    // An input function that is not set counts as not pressed.
    const bool select = selectPressed && selectPressed();
    const bool tapped = touch && touchButtonPressed && touchButtonPressed();
    if ((select || tapped) && m_Popup) m_Popup->Close();
}

namespace ZirovemareUnlockPopupInstall {

void InstallLinks()
{
    GenericMessagePopup::s_DecoratePanel = [](GenericMessagePopup& popup, engine::SceneObject& panel, GenericMessagePopup::TYPE type) {
        if (type != GenericMessagePopup::TYPE::ZIROVEMARE_MODE_UNLOCK) return;
        engine::SceneObject& stamp = panel.CreateChild("stamp");
        engine::PlaceholderDesc art;
        art.width = art.height = 48;
        auto& image = stamp.AddComponent<engine::UiImage>();
        image.SetSprite(engine::SpriteLibrary::Get("ui/zirovemare unlock stamp", art));
        // The stamp is a picture laid into the panel; as a raycast target it could take clicks
        // meant for what lies under it.
        image.SetRaycastTarget(false);
        Animated& anim = stamp.AddComponent<Animated>();
        Animated::ANIMATION clip;
        clip.name = "stamp";
        clip.loop = false;
        clip.fps = kStampFps;
        // Ten copies of one picture at 20 a second make half a second, which puts the impact frame
        // about a quarter of a second after the stamp appears.
        for (int f = 0; f < kStampFrames; ++f) clip.sprites.push_back(image.GetSprite());
        anim.AddAnimation(std::move(clip));
        stamp.SetActive(false);
        engine::SceneObject& button = panel.CreateChild("touch close button");
        button.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("ui/touch close button", art));
        button.SetActive(false);
        ZirovemareUnlockPopup& content = panel.AddComponent<ZirovemareUnlockPopup>();
        content.m_Stamp = engine::MakeHandle(&stamp);
        content.m_TouchButton = engine::MakeHandle(&button);
        if (engine::SceneObject* answers = panel.FindChild("Answers")) content.m_NavInfo = engine::MakeHandle(answers);
        content.m_Popup = &popup;
        // The shake sits on the popup's own object, so the whole message moves and not just the
        // panel. One that is already there is reused.
        content.m_PopupShake = popup.GetObject().GetComponent<Shake>();
        if (!content.m_PopupShake) content.m_PopupShake = &popup.GetObject().AddComponent<Shake>();
        content.touchControls = [] {
            const PlayerInput* in = PlayerInput::instance;
            // Any control type other than KEYS counts as touch; without a player input the answer
            // is no.
            return in && in->ControlType() != PlayerInput::CONTROL_TYPE::KEYS;
        };
        content.selectPressed = [] {
            const PlayerInput* in = PlayerInput::instance;
            return in && in->GetSelectButtonDown();
        };
    };
}

} // namespace ZirovemareUnlockPopupInstall
