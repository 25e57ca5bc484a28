#pragma once
// The tutorial prompt of the first levels: when the hero stands where a level teaches digging or
// jumping and has not done it for a while, a panel slides in and shows how, with the current
// controls; it slides out once the spot no longer asks for it, and goes away with the tutorial.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "player/TutorialPromptObject.hpp"

namespace engine {
class UiImage;
}

class MobileTutorialPrompt : public engine::Component {
public:
    using TYPE = TutorialPromptObject::TYPE;
    static constexpr int kIdleSteps = 150;
    static constexpr int kShowConditionSteps = 60;
    static constexpr float kPanelY = -30.0f;
    static constexpr float kTargetX = 0.0f;
    static constexpr float kSlideStep = 12.0f;
    static constexpr float kHiddenX = -185.0f;
    static constexpr float kBoxWidth = 55.0f;
    static constexpr float kSymbolGap = 4.0f;

    // What the current level teaches, if anything: its type and whether the hero should do it now.
    struct Tutorial {
        TYPE type = TYPE::DIG;
        bool activate = false;
    };

    // Makes the prompt (inactive) under the canvas root.
    static MobileTutorialPrompt& Build(engine::SceneObject& parent);

    engine::Handle<engine::SceneObject> m_Background;
    engine::Handle<engine::SceneObject> m_Content;
    engine::Handle<engine::SceneObject> m_QZ_Jump;
    engine::Handle<engine::SceneObject> m_QZ_Dig;
    engine::Handle<engine::SceneObject> m_SwipeUp;
    engine::Handle<engine::SceneObject> m_Tap;
    engine::Handle<engine::SceneObject> m_ButtonBox;
    engine::Handle<engine::UiImage> m_ActionSymbol;
    engine::Handle<engine::UiImage> m_DirectionSymbol;
    engine::Handle<engine::SceneObject> m_TouchScreenBox;
    engine::RoutineHandle m_SlideInCor;
    engine::RoutineHandle m_SlideOutCor;
    int m_NotDoingActionTimer = 0;
    int m_SlideOutConditionTimer = 0;
    TYPE m_CurrentType = TYPE::RUN;
    // The current level's tutorial; unset: the stage's current level's tutorial object.
    std::function<std::optional<Tutorial>()> m_TutorialSource;

    void OnAction() { m_NotDoingActionTimer = 0; }
    void SlideIn(engine::SceneObject* animationObject);
    void SlideOut();
    void UpdateTutorial(TYPE type);
    void GetSymbolForAction(const std::string& action);
    void GetSymbolForDirection(const std::string& action);
    bool SlidingIn() const { return m_SlideInCor && IsRunning(m_SlideInCor); }
    bool SlidingOut() const { return m_SlideOutCor && IsRunning(m_SlideOutCor); }

protected:
    void OnFixedUpdate() override;

private:
    std::optional<Tutorial> CurrentTutorial() const;
    bool BackgroundShown() const;
    void SetBackgroundX(float x);
    float BackgroundX() const;
    engine::Routine SlideInCor(engine::Handle<engine::SceneObject> animationObject);
    engine::Routine SlideOutCor();
};
