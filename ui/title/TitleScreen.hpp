#pragma once
// The title overlay of the hub: the logo animates in, a start press pans the camera down to the
// hero, the logo slides up out of view and control passes to the hero.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/Animated.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/title/TitleClipPlayer.hpp"

class OptionsMenu;
class ProfileSelectMenu;
class SimpleButton;

// The hub's progress marks the title's messages depend on (kept by the hub's events).
enum class TitleProgress { NORMAL_ENDING_PLAYED, TRUE_ENDING_PLAYED, NORMAL_ENDING_SHOWN, TRUE_ENDING_SHOWN, ZIROVEMARE_MODE_SHOWN };

// What the title needs of the camera, the hero and the language menu. Neutral until installed:
// a pan reaches its target at once, the hero's input is left as it is.
struct TitleServices {
    std::function<void()> cameraOnTitle;   // frame the top of the hub
    std::function<void()> disableHeroInput;
    std::function<void()> enableHeroInput;
    std::function<void(float maxSpeed)> panCameraToHero;
    std::function<bool()> cameraReachedTarget;
    std::function<void()> releaseCamera;   // the camera follows the hero again
    std::function<void(std::string_view code)> setLanguage;
    // Without them nothing was played and every message counts as shown, so none is queued.
    std::function<bool(TitleProgress)> hasProgress;
    std::function<void(TitleProgress)> markProgress;
    // The hero's height and the camera's bottom edge: the hero gets his input back as soon as he shows
    // during the pan. Without them he gets it when the pan ends.
    std::function<float()> heroHeight;
    std::function<float()> screenBottom;
    // Starts a quest of the quest catalogue by id; unset starts none.
    std::function<void(int questId)> startQuest;
    // The hub's intro cutscene was shown after the pan: the hub stages it and starts its timer.
    std::function<void()> introCutsceneStarted;
};

class TitleScreen : public engine::Component {
public:
    static constexpr std::string_view kLanguageKey = "LANGUAGE";
    static constexpr std::string_view kSeenIntroKey = "has seen intro cutscene";
    static constexpr float kLogoSeconds = 2.0f;   // the logo animation's length
    static constexpr float kInteractFrom = 0.25f;
    static constexpr float kQueueFrom = 0.7f;
    static constexpr float kSkipBefore = 0.9f;
    static constexpr float kMaxLogoSpeed = 6.0f;
    static constexpr int kEnchantressQuest = 501;   // started by a start after the normal ending
    // A first start lets the menu texts leave and the camera go a little after the start press; a
    // start after the intro was seen goes at once.
    static constexpr float kExitAnimsDelaySeconds = 0.6f;
    static constexpr float kPanDelaySeconds = 1.2f;
    static constexpr float kStartSoundDelaySeconds = 0.5f;
    static constexpr float kHandBackAboveBottom = 64.0f;
    // The title menu's rows.
    static constexpr int kStartRow = 0;
    static constexpr int kProfileRow = 1;
    static constexpr int kSettingsRow = 2;
    // The players' clips and the shovel cursor's animations and frames.
    static constexpr std::string_view kTextIdle = "titlescreen_text_idle";
    static constexpr std::string_view kTextSelect = "titlescreen_text_select";
    static constexpr std::string_view kTextExit = "titlescreen_text_exit";
    static constexpr std::string_view kLegalLineIdle = "titlescreen_legalline_idle";
    static constexpr std::string_view kLegalLineExit = "titlescreen_legalline_exit";
    static constexpr std::string_view kGamerTagClose = "Close";
    static constexpr std::string_view kCursorSelect = "select";
    static constexpr std::string_view kCursorIdle = "idle";
    static constexpr std::string_view kJingle = "title screen jingle";
    static constexpr int kCursorHitFrame = 30;    // the shovel strikes the start text
    static constexpr int kCursorLeaveFrame = 94;  // the shovel is done: the title leaves

    static TitleServices& Services() { return s_Services; }
    // Makes the title (inactive) under the canvas root: the logo and the start prompt.
    static TitleScreen& Build(engine::SceneObject& canvasRoot);

    engine::Handle<engine::SceneObject> m_Logo;
    engine::Handle<engine::SceneObject> m_PressStar;
    // The title's list menu (start, profile, settings) on the start prompt; its input is locked while
    // a sub-screen is open.
    engine::Handle<OptionsMenu> m_Menu;
    engine::Handle<ProfileSelectMenu> m_ProfileSelect;
    // The settings screen; its row shows only once there is one.
    engine::Handle<engine::SceneObject> m_Settings;
    engine::Handle<SimpleButton> m_ProfileButton;   // phones
    engine::Handle<engine::SceneObject> m_LegalLine;
    engine::Handle<TitleClipPlayer> m_LegalLineAnim;
    // The menu texts' players, in row order.
    std::vector<engine::Handle<TitleClipPlayer>> m_TextAnim;
    // The shovel cursor: "idle" at rest, "select" digs into the start row.
    engine::Handle<Animated> m_VazoviIndicator;
    // The signed-in user's tag, where the platform shows one.
    engine::Handle<TitleClipPlayer> gamerTag;
    // The hub's intro cutscene when it will play (the hub sets it): the pan hands over to it, and the
    // hero's input waits for its end.
    engine::Handle<engine::SceneObject> m_CutScene;

    bool m_Panning = false;
    float m_LogoSpeed = 0.0f;
    bool m_PlayerSeenIntroCutscene = false;
    bool m_ShowingPopups = false;
    bool m_MenuLocked = true;
    bool m_Started = false;
    bool m_EnabledPlayerInputEarly = false;
    bool m_PlayedTitleJingle = false;
    bool m_HasStartedPopupQueue = false;
    std::deque<GenericMessagePopup::QueuedPopup> m_PopupsToQueue;

    // The logo animation's normalised time (0 to 1).
    float LogoTime() const { return m_LogoTime; }
    void SetLogoTime(float t) { m_LogoTime = t; }
    bool CanInteract() const;
    bool ShouldSkipStartAnim() const;

    void PressStart();
    void SkipStartAnim();
    // Plays the title's jingle, once per showing of the title.
    void TitleScreenJingle();
    void PanCameraToGame();
    // The menu text of that row plays its select clip.
    void TextHitAnim(int index);
    // The texts, the legal line and the gamer tag leave; the cursor's callbacks are dropped.
    void ExitAnims();
    // Leaves the title for the hub at once, without the start press's cursor animation.
    void LaunchActivity();
    void OnEscOrOptionsButtonDown();
    void PressProfileSelect();
    void ProfileSelect();
    void PressSettings();
    void Settings();
    // Back to the idle look after a sub-screen closes: the menu may move again.
    void ResetTitlescreen();
    // The end of the logo animation: the menu moves and takes input.
    void FinishedAnim();
    bool IsProfileSelectOpen() const;
    bool IsSettingsOpen() const;
    // Closes the profile screen and gives the title its menu back (the screen's back list).
    void CloseProfileSelect();
    static void OnCameraPannedToPlayer();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void QueueTitleMessages();
    // The cursor's last frame after a start press: the texts leave, then the camera goes.
    void LeaveAfterStart();

    float m_LogoTime = 0.0f;
    static inline TitleServices s_Services;
};
