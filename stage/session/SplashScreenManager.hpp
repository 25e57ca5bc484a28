#pragma once
// The boot scene: a black screen, the logo clips (skippable once they have been seen through),
// then the loading screen with the hero's loading animation and a bar while it loads, in order,
// the sprite atlases, the three shared theme catalogues, the game session and the scene "game".
// The bar is a weighted sum of those loads and moves only when the animation shows frame 1.
// All timing here is real (frame) time and rendered frames.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/anim/AnimationCurve.hpp"

namespace engine {
class Camera;
class CanvasScaler;
class Graphic;
class RawImage;
class RectTransform;
class TextLabel;
class Texture;
class VideoPlayer;
}
class Animated;

// The loads the loading screen waits on. The boot scene uses the engine's; tests their own.
class IBootLoads {
public:
    // One load, polled once per frame.
    struct Poll {
        std::function<bool()> isDone;
        std::function<float()> progress;   // 0..1
    };
    virtual ~IBootLoads() = default;
    // A failed load is done (the loader logs it), so the bar never waits on it for ever.
    virtual Poll RequestSpriteAtlas(const std::string& address) = 0;
    virtual std::vector<Poll> RequestSharedCatalogues() = 0;
    virtual void StartSession() = 0;
    virtual bool SessionLoading() const = 0;
    // Loads the scene "game" with its activation held; its progress stops at 0.9 until allowed.
    virtual Poll LoadGameScene() = 0;
    virtual void AllowSceneActivation() = 0;
};

// The atlases through the engine's loader, the catalogues through the temporary asset loader,
// the game session and the world's scene load.
class EngineBootLoads : public IBootLoads {
public:
    Poll RequestSpriteAtlas(const std::string& address) override;
    std::vector<Poll> RequestSharedCatalogues() override;
    void StartSession() override;
    bool SessionLoading() const override;
    Poll LoadGameScene() override;
    void AllowSceneActivation() override;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

class SplashScreenManager : public engine::Component {
public:
    static constexpr float unloadUnusedAssetsWeight = 0.0f;
    static constexpr float atlasesWeight = 0.3f;
    static constexpr float sharedCatalogueWeight = 0.6f;
    static constexpr float assetCatalogueWeight = 0.0f;
    static constexpr float gameSceneWeight = 0.1f;
    static constexpr float fadeInDuration = 0.35f;
    static constexpr float fadeOutDuration = 0.25f;
    static constexpr std::string_view HAS_SEEN_LOGOS_ONCE = "has seen logos once";
    static constexpr std::string_view kLoadingAnimation = "loading";
    static constexpr std::string_view kLoadingTerm = "UI_LOADING";
    static constexpr std::string_view kGameSceneName = "game";
    static constexpr float kLoadingBarWidth = 126.0f;

    // Written by the loaders, 0..1. The shared catalogues' first three quarters show as 0 and the
    // last quarter is stretched over the whole range.
    static float SharedCatalogueLoadPercentComplete() { return s_SharedCatalogueLoadPercentComplete; }
    static void SetSharedCatalogueLoadPercentComplete(float value);
    static float AssetCatalogueLoadPercentComplete() { return s_AssetCatalogueLoadPercentComplete; }
    static void SetAssetCatalogueLoadPercentComplete(float value);

    // Links and editor data (the boot scene fills them).
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::CanvasScaler> canvasScaler;
    std::shared_ptr<engine::Texture> renderTextureForVideo;
    engine::Handle<engine::RawImage> imageForVideo;
    engine::Handle<engine::Graphic> fade;
    AnimationCurve developerFadeInCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve developerFadeOutCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Handle<engine::VideoPlayer> developerFullSplashVideoPlayer;
    std::vector<std::string> developerFullSplashVideoClips;
    std::vector<std::string> spriteAtlasAddresses;
    engine::Handle<engine::SceneObject> loadingBackground;
    engine::Handle<engine::SceneObject> loadingBar;
    engine::Handle<engine::RectTransform> loadingMask;
    engine::Handle<Animated> loadingQZ;
    engine::Handle<engine::TextLabel> loadingText;

    // The loads; the engine's unless replaced before the first frame.
    void SetLoads(std::unique_ptr<IBootLoads> loads);
    // A skip this frame: any key held, a touch begun or a button pressed. By default the input system's.
    std::function<bool()> skipPressed;

    // Runtime state.
    bool isVideoClipFinished = false;
    bool isSplashScreensRunning = false;
    bool isLoading = false;
    float curLoadProgress = 0.0f;
    float visibleProgress = 0.0f;

    void SetFadeAlpha(float alpha);
    float FadeAlpha() const;
    void IncrementLoadProgress(float delta);
    void ShowLoadingBar();
    void UpdateLoadingBar();
    float UpdateFade(float t, float from, float to, float duration, const AnimationCurve& curve);
    bool IsApplePlatform() const { return false; }

    engine::Routine SplashScreensCor();
    engine::Routine ListenForSkipCor();
    engine::Routine PlayVideoCor(engine::VideoPlayer& player, std::string clip, float volume);
    // The fade out that ends with the clip the player has just started.
    engine::Routine ClipFadeOut(const engine::VideoPlayer& player);
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    engine::Routine DelayedFadeOut(float delaySeconds);
    engine::Routine FadeOutVideoSoundsCor();
    engine::Routine LoadingCor();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    // The loading animation shows a frame 1 (else the bar is redrawn every frame).
    bool LoadingAnimationHasFrameOne() const;
    void OnLoadingFrameOne();

    static inline float s_SharedCatalogueLoadPercentComplete = 0.0f;
    static inline float s_AssetCatalogueLoadPercentComplete = 0.0f;

    std::unique_ptr<IBootLoads> m_Loads;
    engine::RoutineHandle m_SplashScreensCor;
    bool m_RedrawEveryFrame = false;
};
