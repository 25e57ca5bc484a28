#pragma once
// The wall skull of a dead-end maze room: it wakes once the hero stands on the ground after step
// 69, laughs at step 110 and hands over to the maze manager's dialogue at step 150.
#include <vector>

#include "engine/core/Object.hpp"

class Animated;

class MazeWrongPathAnimation : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Maze_wrong_path_skull";
    static constexpr int kWakeAfterStep = 69;
    static constexpr int kLaughStep = 110;
    static constexpr int kDialogueStep = 150;
    static constexpr int kEyesSparkFrame = 5;
    static constexpr float kWallLightStep = 0.07f;

    static void RegisterTemplates();

    void OnEnterRoom();

    Animated* m_CentralSkullAnim = nullptr;
    Animated* m_CentralSkullEyesAnim = nullptr;
    std::vector<Animated*> m_SideAnimations;
    engine::Handle<engine::SceneObject> m_WallLight;
    int m_Timer = 0;
    float m_WallLightOpacity = 0.0f;
    bool m_Started = false;

    // The ends of the skull's wake and the eyes' spark frame.
    void OnSkullWoken();
    void OnEyesSparked();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    static void Show(Animated* anim, bool shown);
    bool m_CallbacksBound = false;
};
