#pragma once
// The queue of short notices in the top-left corner of the display (an item seen for the first
// time, a feat, a quest, a high score, a guild seal). Any system sends one; they wait in one list
// that outlives scenes and show one at a time, each played by a clip whose end event ends it. A
// notice fades while the hero stands under it and vanishes under a dialogue box at the top.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class World;
class CanvasGroup;
class TextLabel;
class UiImage;
class RectTransform;
} // namespace engine

class GearMenu;
class SimpleButton;
class TextContainerResize;

// What the notices ask of the dialogue box (the story builds it): none is open until then.
namespace NotificationLinks {
struct Hooks {
    Hook<bool()> dialogueBoxAtTopOfScreen{"NotificationLinks.dialogueBoxAtTopOfScreen", LinkOwner::kStory};
};
Hooks& Get();
} // namespace NotificationLinks

class NotificationSystem : public engine::Component {
public:
    enum class SIZE : int32_t { LARGE = 0, STANDARD = 1, MINI = 2 };
    enum class VARIATION : int32_t { DEFAULT = 0, QUEST = 1, GUILD = 2, HIGHSCORE = 3 };

    struct Notification {
        std::string m_Text;
        std::string m_Sprite;   // empty for none
        SIZE m_Size = SIZE::STANDARD;
        bool m_ShowPauseButton = false;
        engine::Vec2 m_IconSize{16.0f, 16.0f};
        std::optional<UpgradeItem> m_Item;
        std::string m_SFXName;
        int m_OpacityRangeX = 0;
        int m_OpacityRangeY = 0;
        VARIATION m_Variation = VARIATION::DEFAULT;
        int m_FadeOutMusicDurationFrames = 0;
    };

    static constexpr std::string_view kMiniClip = "notification_mini_anim";
    static constexpr std::string_view kStandardClip = "notification_anim";
    static constexpr std::string_view kLargeClip = "notification_large_anim";
    static constexpr std::string_view kLargeLongClip = "notification_large_long_anim";
    static constexpr std::string_view kEndEvent = "OnAnimationEnd";
    static constexpr std::string_view kLandJingle = "player_land_jingle";
    static constexpr std::string_view kMoveBadgeSound = "ui_icon_appear";
    static constexpr std::string_view kGuildSealStart = "start";
    // Visible characters past which a large notice takes the wide box and the wider hero zone.
    static constexpr int kLongTextLength = 36;
    static constexpr float kLongZoneFactor = 1.7f;
    static constexpr float kLargeBoxWide = 300.0f;
    static constexpr float kLargeBoxNarrow = 180.0f;
    static constexpr float kHiddenFadeRate = 7.0f;
    static constexpr int kTransparencyChangeFrames = 7;   // a change holds on the frame after these

    // The notices waiting; the first is the one on screen while one shows. Kept for the program run.
    static std::vector<Notification>& Notifications();
    // Makes the three layouts (hidden) under the canvas.
    static NotificationSystem& Build(engine::SceneObject& parent);
    // A dialogue box occupies the top of the screen.
    static bool IsDialogueBoxOpenAtTopOfScreen();
    // The text as shown, colour and other tags left out.
    static std::string RemoveColorTags(std::string_view text);
    static int VisibleLength(std::string_view text);

    // Appends a notice; it shows when its turn comes, never at once.
    void SendNotification(const std::string& text, std::string_view sprite, const UpgradeItem* item, SIZE size,
                          float iconSize = 16.0f, std::string_view sfxName = {}, VARIATION variation = VARIATION::DEFAULT,
                          int fadeOutMusicDurationFrames = 0);
    // An item's translated name with its sprite (first pickups, tombola info, blueprints).
    void SendItemNotification(const std::string& itemId, SIZE size);
    void PauseNotifications() { m_PauseNotifications = true; }
    void UnpauseNotifications() { m_PauseNotifications = false; }
    // The game paused: a buff's notice on screen makes the gear page open on the last buff.
    void PausedGame();
    // The end event of every notice clip.
    void OnAnimationEnd();
    bool IsBusy() const { return m_Busy; }
    bool IsHeld() const { return m_PauseNotifications; }
    const std::string& CurrentClip() const { return m_Clip; }
    // The opacity of all notices and the transparency decision in force.
    float Opacity() const;
    bool TransparentInForce() const { return m_NotifTransparentLast; }
    void UpdateOpacity(bool atOnce);

    // Standard layout.
    engine::Handle<engine::SceneObject> m_NotificationContainer;
    engine::Handle<engine::TextLabel> m_NotificationText;
    engine::Handle<engine::UiImage> m_NotificationIcon;
    engine::Handle<SimpleButton> m_PauseButton;
    // Large layout.
    engine::Handle<engine::SceneObject> m_LargeContainer;
    engine::Handle<engine::TextLabel> m_LargeNotificationText;
    engine::Handle<engine::UiImage> m_LargeNotificationIcon;
    engine::Handle<engine::SceneObject> m_LargeSMMIcon;
    engine::Handle<engine::SceneObject> m_LargeBuffIcon;
    engine::Handle<engine::SceneObject> m_LargeRelicIcon;
    engine::Handle<engine::RectTransform> m_RectLarge;
    // Mini layout.
    engine::Handle<engine::SceneObject> m_MiniContainer;
    engine::Handle<engine::TextLabel> m_MiniNotificationText;
    engine::Handle<engine::UiImage> m_MiniNotificationIcon;
    engine::Handle<SimpleButton> m_MiniPauseButton;
    engine::Handle<engine::SceneObject> guildSealAnim;   // carries the seal's Animated ("start")
    // The boxes that fit their text: the mini one is switched off for a guild seal's wider box.
    engine::Handle<TextContainerResize> m_MiniResize;
    engine::Handle<TextContainerResize> m_NotificationResize;

    engine::Handle<engine::CanvasGroup> canvasGroup;
    // The gear page the pause opens on (its last buff after a buff's notice).
    engine::Handle<GearMenu> m_GearMenu;
    std::string m_HighscoreSprite = "notification highscore";
    bool m_Busy = false;
    std::optional<UpgradeItem> currentItem;

    float canvasGroupOpacity = 0.4f;
    int opacityMiniX = 222;
    int opacityStandardX = 222;
    int opacityLargeX = 187;
    int opacityMiniY = -47;
    int opacityStandardY = -66;
    int opacityLargeY = -68;
    float canvasGroupFadeOutSpeed = 20.0f;
    float canvasGroupFadeInSpeed = 8.0f;
    bool currentNotificationShouldBeHiddenUntilEnd = false;
    int m_TransparentChangeTimer = 0;
    bool m_NotifTransparentLast = false;
    bool m_PauseNotifications = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void StartFirstNotification();
    void StepClip(double seconds);
    void HideLayouts();

    std::string m_Clip;
    double m_ClipElapsed = 0.0;
    size_t m_ClipNext = 0;
    bool m_ClipRunning = false;
    engine::EventToken m_SceneLoadedToken = 0;
    engine::World* m_World = nullptr;
};
