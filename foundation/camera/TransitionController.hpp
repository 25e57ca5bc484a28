#pragma once
// Covers the screen while the game changes scene and uncovers it afterwards: a fade or a slide in,
// then the callbacks, the session's clean-up and the scene load, then a fade or an iris out. One
// controller (on the transition image of "Canvas transition") lives for the program run. Every
// routine here steps once per rendered frame.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/anim/AnimationCurve.hpp"

namespace engine {
class UiImage;
}

class TransitionController : public engine::Component {
public:
    enum class PHASE : int32_t { NONE = 0, FADE_OUT = 1, FADE_IN = 2, IRIS_OUT = 3 };
    enum class SCENE : int32_t { GAME = 0, LEADERBOARD = 1 };
    enum class TRANSITION_COLOR : int32_t { BLACK = 0, WHITE = 1 };
    using OnTransitionComplete = std::function<void()>;
    using CallbackToken = uint64_t;

    static constexpr std::string_view kTemplateName = "Canvas transition";
    static constexpr int kBordersChildIndex = 2;
    static constexpr float kIrisSeconds = 1.25f;
    // An overworld whose scene creator never calls back still opens after this many frames.
    static constexpr int kOverworldWayOutFrames = 60;

    // Registers "Canvas transition": the canvas, the transition image with this controller, and the
    // screen borders at child index 2.
    static void RegisterTemplate();
    static TransitionController* Instance() { return s_Instance; }

    // The completion callbacks of the transition under way, called in the order added.
    static CallbackToken AddOnTransitionComplete(OnTransitionComplete callback);
    static void RemoveOnTransitionComplete(CallbackToken token);
    static size_t PendingCallbackCount() { return s_Callbacks.size(); }

    // Refused while a transition runs: the callback is dropped, a warning names the scene, and the
    // answer is false so a caller waiting on it can go its own way.
    bool FadeIn(SCENE scene, OnTransitionComplete transitionCompleteEvent, bool slideFromTop = false,
                TRANSITION_COLOR color = TRANSITION_COLOR::BLACK, bool irisOut = false);
    void TransitionForDataCollect(SCENE scene, OnTransitionComplete transitionCompleteEvent);
    void FadeOut(engine::Color color);
    void IrisOut();
    void FadeOutInstant();

    bool IsFading() const { return phase != PHASE::NONE; }
    bool IsIrisingOut() const { return phase == PHASE::IRIS_OUT; }
    PHASE Phase() const { return phase; }
    SCENE NextScene() const { return m_NextScene; }
    float IrisOutCircleSize() const { return m_IrisOutCircleSize; }

    // Canvas scale factor = the camera's pixel ratio; the borders child refits.
    void SetSize();
    static void ResetTransparentCircleMaterial(engine::UiImage& image);
    // The iris image is a square of kIrisImageSize canvas units centred on the canvas: its material
    // counts from the square's bottom-left, so the view's centre sits at (265, 265), the space the
    // centre offsets of the iris and the death circle are written for. It covers every view shape.
    static constexpr float kIrisImageSize = 530.0f;
    static void LayoutIrisImage(engine::SceneObject& image);
    void SetIrisSize(float dif);

    engine::Handle<engine::UiImage> TransitionImg;
    AnimationCurve m_IrisOutCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    std::array<std::string, 2> sceneNames{"game", "leaderboard"};

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    engine::Routine FadeInRoutine(SCENE scene, engine::Color color, bool irisOut);
    engine::Routine SlideInRoutine(SCENE scene);
    engine::Routine FadeOutRoutine(engine::Color color);
    engine::Routine IrisOutRoutine();
    engine::Routine DataCollectRoutine();
    engine::Routine OverworldWatchdog(uint64_t generation);
    void OnFadeInComplete(engine::Color color, bool irisOut);
    void StartWayOut(engine::Color color, bool irisOut);
    void RaiseCallbacks();
    void ShowImage(engine::Color color, float alpha);
    void SetImageActive(bool active);
    engine::UiImage* IrisImage();

    PHASE phase = PHASE::NONE;
    SCENE m_NextScene = SCENE::GAME;
    float m_IrisOutCircleSize = 0.0f;
    engine::RoutineHandle m_InRoutine;
    engine::RoutineHandle m_OutRoutine;
    uint64_t m_WayOutGeneration = 0;   // a way out queued for the overworld, started once
    bool m_WayOutPending = false;

    static inline TransitionController* s_Instance = nullptr;
    static inline std::vector<std::pair<CallbackToken, OnTransitionComplete>> s_Callbacks;
    static inline CallbackToken s_NextToken = 0;
};
