#pragma once
// The animated explanation of the swipe controls: hands swipe left and right, a swipe up makes the
// hero jump, a tap makes him dig, over and over until OK is pressed. Shown, it freezes the game
// under "tutorial" (interface only), so its cycle steps on real time at the fixed-step rate.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class UiImage;
}
class SimpleButton;

class SwipeControlsPopup : public engine::Component {
public:
    static constexpr std::string_view kFreezeId = "tutorial";
    static constexpr std::string_view kLoopAnimation = "loop";
    // Demo steps one playing of a hand's "loop" lasts.
    static constexpr int kHandLoopSteps = 20;

    static SwipeControlsPopup& Build(engine::SceneObject& parent);

    void Show();
    void Close();
    bool IsShown() const { return GetObject().ActiveSelf(); }
    // One step of the demonstration cycle (fifty a second).
    void StepDemo();

    engine::Handle<engine::SceneObject> m_SwipeLeft;
    engine::Handle<engine::SceneObject> m_SwipeRight;
    engine::Handle<engine::SceneObject> m_SwipeUp;
    engine::Handle<engine::SceneObject> m_DelvarJump;
    engine::Handle<engine::SceneObject> m_DelvarDig;
    engine::Handle<engine::SceneObject> m_Tap;
    std::string m_SpriteJump1 = "swipe popup hero jump 1";
    std::string m_SpriteJump2 = "swipe popup hero jump 2";
    std::string m_SpriteDig1 = "swipe popup hero dig 1";
    std::string m_SpriteDig2 = "swipe popup hero dig 2";
    SimpleButton* m_OkButton = nullptr;
    bool m_FreezeGame = true;
    int m_JumpTimer = 1;
    int m_TapTimer = 0;

    // The hand's "loop" is playing (steps left; 0 when stopped).
    int LoopStepsLeft(const engine::SceneObject* hand) const;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void PlayLoop(engine::SceneObject* hand);
    void StepHand(engine::SceneObject* hand, int& stepsLeft);
    void OnLoopEnded(engine::SceneObject* hand);
    static void SetImageShown(engine::SceneObject* o, bool shown);
    static void SetSprite(engine::SceneObject* o, std::string_view sprite);

    int m_SwipeLeftLoop = 0;
    int m_SwipeRightLoop = 0;
    int m_SwipeUpLoop = 0;
    int m_TapLoop = 0;
    bool m_Frozen = false;
    double m_StepSeconds = 0.0;
};
