#pragma once
// One per maze stage, from the hero's first entry into the start room until the hero climbs back
// out of the maze rooms: the fog clouds, the bone arrows at the narrow exits, the dead-end sequence
// and its white-out respawn into the rebuilt start room, and the super skeleton's reveal.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Level;
namespace engine {
class UiImage;
}

class MazeManager : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Maze manager";
    static constexpr std::string_view kRespawnLock = "maze respawn";
    static constexpr std::string_view kQuest = "PATH_OF_THE_DEAD";
    static constexpr int TOTAL_CLOUDS_ON_SCREEN = 4;
    static constexpr int kInitialClouds = 5;
    static constexpr int kRecycleFromFogStep = 50;
    static constexpr int kCloudTries = 4;
    static constexpr engine::Vec2 kLeftArrowPosition{64.0f, -176.0f};
    static constexpr engine::Vec2 kRightArrowPosition{464.0f, -176.0f};
    static constexpr engine::Vec2 kDownArrowPosition{264.0f, -288.0f};

    enum class CLOUD_SPAWN_POSITION_SETTING : int {
        ANYWHERE_ONSCREEN = 0,
        LEFT_OFFSCREEN = 1,
        RIGHT_OFFSCREEN = 2,
        UP_OFFSCREEN = 3,
        DOWN_OFFSCREEN = 4,
    };
    struct CLOUD {
        engine::Handle<engine::SceneObject> go;
        engine::Vec2 target{};
        bool movingToCenter = false;
    };

    // The manager, the cloud and arrow templates (placeholder art until authored).
    static void RegisterTemplates();

    static void OnMoveToNextLevel(Level& nextLevel, Level& previousLevel);
    static void OnMoveToPreviousLevel(Level& exitedLevel, Level& newLevel);
    static void SpawnArrowsInLevel(Level& level);
    // Makes the manager from its template (as a scene root) and makes it Instance.
    static MazeManager* Create();

    void SpawnInitialClouds();
    void SpawnCloud(CLOUD_SPAWN_POSITION_SETTING posSetting, bool moveToCenter);
    void DestroyClouds();
    void Respawn(bool isAmbush);
    void StartWrongPathSequence();
    void DisableInputForRespawn();
    void StartWrongPathDialogue();
    void OnCloseWrongDialogue();
    void RevealSuperSkeleton();
    void DestroyAllBoneBlocks();
    void CreateFilter();

    bool RespawnSequenceIsActive() const { return m_RespawnSequenceIsActive; }
    bool HasDestroyedBlocksInStartRoom() const { return m_HasDestroyedBlocksInStartRoom; }
    static engine::Event<>& OnRevealSuperSkeletonEvent();
    // The white-out's filter shown or hidden and its alpha, each time the manager sets it.
    static engine::Event<bool, float>& OnFilterChangedEvent();

    static inline MazeManager* Instance = nullptr;
    static inline int randomisedCloudIndex = 0;

    std::vector<std::string> m_Cloud_prefabs;
    std::string m_ArrowLeft_prefab;
    std::string m_ArrowRight_prefab;
    std::string m_ArrowDown_prefab;
    std::vector<CLOUD> m_Clouds;
    engine::RoutineHandle m_RespawnSequenceCor;
    Level* m_MazeStartLevel = nullptr;
    int m_FogTimer = 0;
    float opacity = 0.0f;
    engine::Handle<engine::SceneObject> swipeObject;
    engine::Handle<engine::UiImage> m_White;   // the white-out image under the filter
    bool m_FilterShown = false;
    float m_FilterAlpha = 0.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine RespawnSequence(bool isAmbush);
    void SetFilter(bool shown, float alpha);
    bool DialogueShown() const;
    // The live cloud templates, each missing one logged once and left out.
    const std::vector<std::string>& CloudTemplates();
    engine::Vec2 HalfSize(const engine::SceneObject& cloud) const;
    static engine::Vec2 CameraPosition();
    static engine::Vec2 CameraHalfSize();

    bool m_RespawnSequenceIsActive = false;
    bool m_HasDestroyedBlocksInStartRoom = false;
    // The stand-in dialogue's close action, run on the step after it opened.
    std::function<void()> m_PendingDialogueClose;
    int m_PendingDialogueSteps = 0;
    std::vector<std::string> m_CheckedCloudTemplates;
    bool m_CloudTemplatesChecked = false;
};
