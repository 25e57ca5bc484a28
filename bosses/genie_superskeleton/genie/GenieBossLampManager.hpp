#pragma once
// The genie arena's lamp manager: the arena's sky, storm and lightning, and the parent of the cage
// and its chain, which go with it. Absent outside the arena; callers tolerate that. Built so far:
// the screen filter that darkens the view in a storm, the storm and calm fades and the green flash;
// the drifting clouds, the rain and the lightning are still to come.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Enemies::Genie_Boss {

class GenieBossLampManager : public engine::Component {
public:
    static constexpr engine::Color COLOR_SCREEN_FILTER_TELEGRAPH{0.0f, 5.0f / 255.0f, 92.0f / 255.0f, 1.0f};
    static constexpr engine::Color COLOR_GREEN_FLASH{42.0f / 255.0f, 201.0f / 255.0f, 30.0f / 255.0f, 1.0f};
    static constexpr float kFadeStep = 0.05f;           // 20 steps from calm to storm and back
    static constexpr float kFilterStormAlpha = 0.45f;
    static constexpr float kGreenFlashStep = 0.15f;
    static constexpr int kStormFadeWaitFrames = 12;
    static constexpr float kScreenFilterZ = 12.0f;
    static constexpr float kGreenFlashZ = 10.0f;
    static constexpr std::string_view kStartRoomName = "genie_boss_start";

    static GenieBossLampManager* Instance() { return s_Instance.Get(); }
    // The number of the next cage key the developer console hands out; a new arena starts again at 1.
    static inline int GenieKeyID = 1;
    static void RegisterTemplate();

    void Init(engine::SceneObject* cageObject, engine::SceneObject* chainObject)
    {
        cage = cageObject;
        chain = chainObject;
        GenieKeyID = 1;
    }
    engine::Handle<engine::SceneObject> cage;
    engine::Handle<engine::SceneObject> chain;

    // Stormy or calm weather, optionally after a green flash. The start room always stays calm.
    void TurnStormy(bool greenFlash);
    void TurnNormal(bool greenFlash);
    bool IsStormy() const { return m_IsStormy; }
    bool IsFading() const { return m_Fade != Fade::NONE; }
    // The screen filter's alpha; 0 while it is off or not made (no camera).
    float ScreenFilterAlpha() const;
    // The green flash's alpha while it shows, else -1.
    float GreenFlashAlpha() const;

protected:
    void OnEnable() override { s_Instance = this; }
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    enum class Fade { NONE, STORM, CALM };
    enum class Phase { WAIT, FLASH, BEGIN, RAMP };
    void StartFade(Fade fade, bool greenFlash);
    void StepFade();
    void StepGreenFlash();
    void StartGreenFlash();
    engine::SpriteRenderer* ScreenFilter();
    void SetFilterAlpha(float alpha);

    bool m_IsStormy = false;
    Fade m_Fade = Fade::NONE;
    Phase m_Phase = Phase::WAIT;
    bool m_FadeFlash = false;
    int m_WaitFrames = 0;
    float m_Opacity = 0.0f;
    engine::Handle<engine::SceneObject> m_ScreenFilter;
    engine::Handle<engine::SceneObject> m_GreenFlashFilter;
    float m_GreenFlashAlpha = 0.0f;
    bool m_GreenFlashRunning = false;
    bool m_GreenFlashStarted = false;   // made this step: shown at full strength until the next

    static inline engine::Handle<GenieBossLampManager> s_Instance;
};

} // namespace Enemies::Genie_Boss
