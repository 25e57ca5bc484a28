#pragma once
// The new-item box: the hero holds a newly obtained item up while its icon rises out of a ring of
// light with beams and sparkles, and the item's description box explains it; or a plain message in
// the same box. The hero has no input while it is open and, when asked, the world is frozen.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class RectTransform;
class UiImage;
} // namespace engine

class ItemDescriptionBox;
class SimpleButton;

class NewItem : public engine::Component {
public:
    enum class OPEN_CONDITION : int32_t { NONE = 0, WAIT_FOR_PLAYER_GROUNDED = 1, PLAYER_CANT_PLAY_ANIM = 2 };
    static constexpr std::string_view kFreezeName = "default";
    static constexpr std::string_view kStartClip = "new_item_start";
    static constexpr std::string_view kEndClip = "new_item_end";
    static constexpr std::string_view kRingSpawnClip = "new_item_ring_spawn";
    static constexpr std::string_view kRingDespawnClip = "new_item_ring_despawn";
    static constexpr std::string_view kJingle = "player_land_jingle";
    static constexpr std::string_view kCloseSound = "ui_menu_back";
    static constexpr int kMaxGroundedWait = 30;
    static constexpr int kClosableFromFrame = 31;
    static constexpr int kSparkles = 100;
    static constexpr float kSparkleGapSeconds = 0.15f;
    static constexpr float kSparkleSpread = 90.0f;
    static constexpr float kBeamDelaySeconds = 0.2f;
    static constexpr float kBeamGapSeconds = 0.1f;
    static constexpr engine::Vec2 kPoseOffset{-23.0f, 47.0f};
    static constexpr engine::Vec2 kNoPoseOffset{0.0f, 55.0f};
    static constexpr float kRingSpawnSize = 78.0f;
    static constexpr float kRingRestSize = 68.0f;
    static constexpr float kEdgeMargin = 33.0f;

    // Makes the box (inactive) under the canvas.
    static NewItem& Build(engine::SceneObject& parent);
    // Raised whenever the box closes.
    static engine::Event<>& OnCloseUIEvent();

    engine::Handle<engine::SceneObject> m_UIShopItem;   // the slot; its first child is the icon
    engine::Handle<engine::UiImage> m_SlotIcon;
    engine::Handle<ItemDescriptionBox> m_ItemDescriptionBox;
    engine::Handle<engine::SceneObject> m_NavInfo;
    engine::Handle<SimpleButton> m_OKButton;
    engine::Handle<engine::SceneObject> m_LightCircle;
    // The ring's two layers (its children 2 and 3).
    engine::Handle<engine::RectTransform> m_RingLayer1;
    engine::Handle<engine::RectTransform> m_RingLayer2;
    std::string m_SparklePrefab = "new item sparkle";
    std::string m_LightBeamsVertical = "new item beam vertical";
    std::string m_LightBeamsDiagonal = "new item beam diagonal";

    OPEN_CONDITION m_OpenCondition = OPEN_CONDITION::NONE;
    bool m_ShouldFreezeGame = true;
    int m_Timer = 0;
    int m_WaitForGroundedTimer = 0;
    bool m_Closing = false;
    bool m_TopScreen = false;
    bool playSoundOnOpen = false;
    bool m_HasItem = false;
    UpgradeItem m_Item;
    std::function<void()> oneTimeOnNewItemBoxClose;

    void Open(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound, bool topScreen,
              bool showTypeInfo = false, bool inOverworld = false, bool showTypeAsUnlock = false);
    void OpenWithText(std::string_view text, bool willFreezeGame);
    void Close();
    float GetTopPosY() const;
    float GetBottomPosY() const;
    bool IsOpen() const;
    // Sparkles and beams made so far (they are the ring's children).
    int SparklesMade() const { return m_SparklesMade; }
    int BeamsMade() const { return m_BeamsMade; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    struct ClipRun {
        std::string clip;
        double elapsed = 0.0;
        size_t next = 0;
        bool running = false;
    };
    void LayoutPrompts();
    void ShowItem();
    void FinishClose();
    void StartClip(ClipRun& run, std::string_view clip, std::vector<std::string> fallbackEvents);
    void StepClip(ClipRun& run, double seconds);
    void OnClipEvent(std::string_view event);
    engine::Routine SpawnSparkle();
    engine::Routine SpawnLightBeam();
    engine::SceneObject& MakeRingPiece(std::string_view sprite, engine::Vec2 at, engine::Vec2 size);

    ClipRun m_SlotClip;
    ClipRun m_RingClip;
    engine::RoutineHandle m_SparkleCor;
    engine::RoutineHandle m_BeamCor;
    int m_SparklesMade = 0;
    int m_BeamsMade = 0;
    bool m_PlayerInputTaken = false;
    bool m_PosePlayed = false;
};
