#pragma once
// One scrolling column of the end credits: the credit blocks with the legal line under them, or
// the thank-you panel that rises to the middle, holds, and closes behind a shrinking mask. Counts
// rendered frames and moves by the frame's duration; holding the action button, the mouse button
// or a finger speeds the roll (and the digging log after it) up.
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"
#include "story/credits/CreditsBlock.hpp"

namespace engine {
class RectTransform;
class TextLabel;
} // namespace engine

class Credits : public engine::Component {
public:
    static constexpr float kStartSpeed = 50.0f;
    static constexpr float kSlowSpeed = 20.0f;
    static constexpr float kFastSpeed = 200.0f;
    static constexpr float kFastSmoothing = 0.1f;
    static constexpr float kEaseSmoothing = 0.5f;
    static constexpr int kThankYouHoldFrames = 100;
    static constexpr int kEndHoldFrames = 25;
    static constexpr float kMaskShrinkPerFrame = 1.5f;
    static constexpr float kTopMargin = 32.0f;
    static constexpr float kColourShiftMax = 108.0f;
    static constexpr float kColourShiftPerSecond = 125.0f;
    static constexpr int kColourHoldFrames = 15;

    engine::Handle<engine::RectTransform> rectTransform;
    float spacing = 50.0f;
    std::vector<engine::Handle<CreditsBlock>> scrollingCreditsBlocks;
    std::vector<engine::Handle<CreditsBlock>> PortingscrollingCreditsBlocks;
    engine::Handle<engine::SceneObject> portingCredits;
    engine::Handle<engine::RectTransform> legalLine;
    engine::Handle<engine::TextLabel> legalLineText;
    bool isThankYou = false;
    engine::Handle<engine::RectTransform> thankYou;
    engine::Handle<engine::TextLabel> thankYouText;
    engine::Handle<engine::RectTransform> mask;
    engine::Handle<engine::TextLabel> productionCreditText;
    engine::Handle<engine::SceneObject> producedByApple;
    engine::Handle<engine::TextLabel> producedByAppleText;
    engine::Handle<engine::RectTransform> parentRectTransform;
    float colShift = 0.0f;
    static float CurrentScrollSpeed;
    int m_ThankYouHoldTimer = 0;
    bool m_ShrinkMask = false;
    int m_EndHoldTimer = 0;
    int dir = 1;
    int holdTimer = 0;

    // Whether the player holds the roll's speed-up (action, primary mouse button, a touch); reads
    // the hero's input and the devices by default.
    static std::function<bool()> s_SpeedUpHeld;
    static std::function<bool()> s_IsApplePlatform;

    bool IsScrolling() const { return m_IsScrolling; }
    void StartScroll();
    static float GetScrollSpeed(bool slowSpeed);
    bool IsOffScreenTop() const;
    void Stop();
    void UpdateCredits();
    void UpdateColorCycle(float deltaSeconds);
    // One rendered frame.
    void StepFrame(float deltaSeconds);

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    bool m_IsScrolling = false;
};
