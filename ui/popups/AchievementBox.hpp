#pragma once
// The move master's panel at his grave: the challenges still locked, each with its move, what it
// asks and the best attempt, and the overall progress. The world is frozen while it is open; after
// 30 rendered frames select, back or a touch close button plays the closing clip, whose end closes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "ui/popups/MoveMasterLink.hpp"

namespace engine {
class TextLabel;
} // namespace engine
class AchievementBoxItem;
class CustomMenuScrollRect;
class NavigationInfo;
class OptionsMenu;
class SimpleButton;

class AchievementBox : public engine::Component {
public:
    static constexpr std::string_view kFreezeName = "default";
    static constexpr std::string_view kCloseClip = "smm_achievements_end";
    static constexpr std::string_view kInputLock = "ACHIEVEMENT_BOX";
    static constexpr int kCloseAfterFrames = 30;

    // Raised by Close; the grave listens while it is enabled.
    static inline engine::Event<> OnCloseUIEvent;

    // Makes the panel (inactive) under the canvas root and answers the canvas's routing for it.
    static AchievementBox& Build(engine::SceneObject& canvasRoot);
    static AchievementBox* Instance() { return s_Instance; }
    // A scene torn down deletes the panel without its destroy call: the instance must not outlive it.
    ~AchievementBox() override
    {
        if (s_Instance == this) s_Instance = nullptr;
    }

    std::vector<engine::Handle<SimpleButton>> m_TouchCloseButtons;
    engine::Handle<NavigationInfo> m_NavInfo;
    // The row template: makes one row under the parent. Unset, a plain row is built.
    std::function<AchievementBoxItem&(engine::SceneObject& parent)> m_AchievementItemPrefab;
    engine::Handle<engine::SceneObject> m_AchievementItemParent;
    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<CustomMenuScrollRect> m_ScrollRect;   // the rows' window
    engine::Handle<engine::TextLabel> m_ProgressText;
    engine::Color m_ProgressTextColor{0x8E / 255.0f, 0x63 / 255.0f, 0xCF / 255.0f, 1.0f};
    int m_Timer = 0;

    void Open();
    void CloseAnim();
    void Close();
    void UpdateContent();
    bool IsOpen() const;
    bool IsClosing() const { return m_Closing; }

    // The progress line: count "/" total " - <color=#…>(" percentage "%)</color>"; no challenge reads 0%.
    static std::string ProgressText(int unlocked, int total, engine::Color colour);
    // What the challenge asks, with its display value put in.
    static std::string ChallengeText(const MoveMasterChallenges::ACHIEVEMENT& record);
    static int DisplayValue(const MoveMasterChallenges::ACHIEVEMENT& record);

    // One rendered frame with the frame's presses (public for tests; OnUpdate reads the devices).
    void StepFrame(bool touchControls, bool closePressed);
    const std::vector<engine::Handle<AchievementBoxItem>>& Rows() const { return m_Rows; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    // Answers the canvas's Escape routing and the pause rule for this box.
    void InstallRouting();
    void BuildRows();
    void ClearRows();
    void Place();
    void RunClipEvent(std::string_view event);
    engine::Routine DoClip(std::vector<std::string> events, std::vector<float> times);
    AchievementBoxItem& MakeRow(engine::SceneObject& parent);

    std::vector<engine::Handle<AchievementBoxItem>> m_Rows;
    bool m_Closing = false;
    engine::RoutineHandle m_ClipCor;
    static inline AchievementBox* s_Instance = nullptr;
};
