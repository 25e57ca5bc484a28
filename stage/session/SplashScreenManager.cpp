/*
 * Takes the program from a black screen to the activated game scene through a chain of routines.
 * OnStart starts SplashScreensCor; when that ends, or ListenForSkipCor stops it, LoadingCor
 * follows, and isSplashScreensRunning keeps it to one start. LoadingCor takes each load from
 * IBootLoads in turn and adds its polled progress to curLoadProgress. UpdateLoadingBar draws that
 * value and copies it to visibleProgress, which LoadingCor waits on before it fades out and lets
 * the scene activate. The fades share the alpha of one overlay image, and each starts from the
 * alpha it finds.
 */
#include "stage/session/SplashScreenManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/VideoPlayer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "foundation/text/TextEffects.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr int kLogoStartFrames = 3;
constexpr float kBetweenClipsSeconds = 0.5f;
constexpr float kFadeOutLeadSeconds = 0.25f;       // the fade out ends with the clip
constexpr std::string_view kQuietClipMark = "orv";
constexpr float kQuietClipVolume = 0.63f;
constexpr float kSkipAfterSeconds = 1.5f;
constexpr float kLoadingStartSeconds = 0.15f;
constexpr float kAfterFullBarSeconds = 0.1f;
constexpr int kActivationDelayFrames = 3;
constexpr float kVideoSoundFadeSeconds = 0.5f;
constexpr int kLoadingFrameOne = 1;
// The stretch is 1 / (1 - start), here 1 / 0.25 = 4, so the two values must change together or a
// finished load no longer maps to 1.
constexpr float kSharedRawStart = 0.75f;
constexpr float kSharedStretch = 4.0f;

using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
constexpr ASSET_ID kSharedCatalogues[] = {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED, ASSET_ID::BUNDLE_DLC_2_SHARED};

// Unscaled time, so fades and waits run at the same speed whatever the game's time scale is.
float FrameSeconds() { return static_cast<float>(engine::Time::UnscaledDeltaTime()); }

bool AllDone(const std::vector<IBootLoads::Poll>& polls)
{
    // A poll without an isDone callback counts as done, and so does an empty list, so neither can
    // hold up the loading screen.
    return std::all_of(polls.begin(), polls.end(), [](const IBootLoads::Poll& p) { return !p.isDone || p.isDone(); });
}

bool DefaultSkipPressed()
{
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return false;
    // A key that is merely held counts as well, so one pressed before listening began skips as
    // soon as it does.
    if (input->AnyKey() || input->AnyKeyDown()) return true;
    for (int i = 0; i < input->TouchCount(); ++i) {
        // Only a touch that begins this frame counts; a finger already resting on the screen does
        // not skip.
        if (input->GetTouch(i).phase == engine::TouchPhase::BEGAN) return true;
    }
    return false;
}

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
} // namespace

// Engine loads

struct EngineBootLoads::State {
    std::vector<std::shared_ptr<TemporaryAssetLoader::LoadHandle>> catalogues;
    // Kept from LoadGameScene so that AllowSceneActivation can release the same load later.
    std::shared_ptr<engine::SceneLoad> scene;
};

IBootLoads::Poll EngineBootLoads::RequestSpriteAtlas(const std::string& address)
{
    auto handle = std::make_shared<engine::AssetHandle<engine::TextAsset>>(engine::Assets::LoadTextAsync(address));
    // The flag is shared by every copy of the callback, so a failed load is logged once however
    // often it is polled.
    auto logged = std::make_shared<bool>(false);
    return Poll{[handle, logged, address] {
                    if (!handle->IsDone()) return false;
                    if (!handle->Succeeded() && !*logged) {
                        *logged = true;
                        engine::Log::Error("boot: sprite atlas '" + address + "' failed to load; counted as loaded");
                    }
                    return true;
                },
                [handle] { return handle->Progress(); }};
}

std::vector<IBootLoads::Poll> EngineBootLoads::RequestSharedCatalogues()
{
    if (!m_State) m_State = std::make_shared<State>();
    std::vector<Poll> polls;
    // Never unloaded: every theme's catalogue merges the shared ones for the program run.
    for (ASSET_ID id : kSharedCatalogues) {
        std::shared_ptr<TemporaryAssetLoader::LoadHandle> handle = TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(id);
        if (!handle) {
            engine::Log::Error("boot: shared catalogue " + std::string(TemporaryAssetLoader::AssetIdName(id)) +
                               " could not be requested; counted as loaded");
            // The catalogue gets no poll, so the caller averages over the remaining ones: with two
            // left, each makes up half of the progress.
            continue;
        }
        // The state holds the handle as well, because the polls are local to the loading routine
        // and go away with it.
        m_State->catalogues.push_back(handle);
        auto logged = std::make_shared<bool>(false);
        polls.push_back(Poll{[handle, logged, id] {
                                 if (!handle->IsDone()) return false;
                                 if (!handle->Succeeded() && !*logged) {
                                     *logged = true;
                                     engine::Log::Error("boot: shared catalogue " +
                                                        std::string(TemporaryAssetLoader::AssetIdName(id)) +
                                                        " failed to load; counted as loaded");
                                 }
                                 return true;
                             },
                             [handle] { return handle->PercentComplete(); }});
    }
    return polls;
}

void EngineBootLoads::StartSession() { GameSessionController::InitSession(); }

bool EngineBootLoads::SessionLoading() const { return GameSessionController::LoadAssetCatalogueCoroutine; }

IBootLoads::Poll EngineBootLoads::LoadGameScene()
{
    if (!m_State) m_State = std::make_shared<State>();
    m_State->scene = engine::World::Get().LoadSceneAsync(std::string(SplashScreenManager::kGameSceneName),
                                                         engine::LoadSceneMode::SINGLE);
    // Activation is held straight after the request, before any frame passes, so the scene cannot
    // take over while the bar is still filling.
    m_State->scene->SetAllowSceneActivation(false);
    std::shared_ptr<engine::SceneLoad> scene = m_State->scene;
    return Poll{[scene] { return scene->IsDone(); }, [scene] { return scene->Progress(); }};
}

void EngineBootLoads::AllowSceneActivation()
{
    if (m_State && m_State->scene) m_State->scene->SetAllowSceneActivation(true);
}

// Loader properties

void SplashScreenManager::SetSharedCatalogueLoadPercentComplete(float value)
{
    // Raw values up to 0.75 give 0. Above that, 0.8 gives (0.8 - 0.75) * 4 = 0.2, 0.9 gives 0.6
    // and 1 gives 1.
    s_SharedCatalogueLoadPercentComplete = (std::max(std::clamp(value, 0.0f, 1.0f), kSharedRawStart) - kSharedRawStart) * kSharedStretch;
}

void SplashScreenManager::SetAssetCatalogueLoadPercentComplete(float value)
{
    s_AssetCatalogueLoadPercentComplete = std::clamp(value, 0.0f, 1.0f);
}

void SplashScreenManager::SetLoads(std::unique_ptr<IBootLoads> loads) { m_Loads = std::move(loads); }

// Creation and first frame

void SplashScreenManager::OnAwake()
{
    SetFadeAlpha(1.0f);
    SetShown(loadingBackground, false);
    SetShown(loadingBar, false);
    isVideoClipFinished = false;
    if (engine::VideoPlayer* player = developerFullSplashVideoPlayer.Get()) {
        // The callbacks hold a handle instead of this, so an event that arrives after the
        // component is gone finds nothing and does nothing.
        const engine::Handle<SplashScreenManager> self(this);
        // An error ends the clip as its end does.
        player->LoopPointReached.Add([self](engine::VideoPlayer&) {
            if (SplashScreenManager* s = self.Get()) s->isVideoClipFinished = true;
        });
        player->ErrorReceived.Add([self](engine::VideoPlayer&, const std::string&) {
            if (SplashScreenManager* s = self.Get()) s->isVideoClipFinished = true;
        });
        player->GetObject().SetActive(false);
    }
}

void SplashScreenManager::OnStart()
{
    // Must come before the saved logo flag is read further down and before the loading text asks
    // for the saved language.
    SaveManager::Initialize();
    // Loads passed to SetLoads before this point are kept; later routines use m_Loads without a
    // check and rely on it being set here.
    if (!m_Loads) m_Loads = std::make_unique<EngineBootLoads>();
    if (!skipPressed) skipPressed = DefaultSkipPressed;
    const float size = CameraController::GetWidthHeight(CameraController::GetScreenRatio()).second;
    if (engine::Camera* camera = mainCamera.Get()) {
        camera->SetOrthographicSize(size);
        camera->SetTargetTexture(renderTextureForVideo);
    }
    if (engine::CanvasScaler* scaler = canvasScaler.Get(); scaler && size > 0.0f) {
        scaler->SetMode(engine::CanvasScaler::Mode::CONSTANT_PIXEL_SIZE);
        // The orthographic size is half the view height, so this makes one canvas unit as large as
        // one world unit. A target 1080 pixels high with a size of 90 gives 1080 / 180 = 6.
        scaler->SetScaleFactor(static_cast<float>(engine::Camera::TargetScreenSize().y) / (2.0f * size));
    }
    if (engine::RawImage* image = imageForVideo.Get()) {
        image->GetObject().SetActive(true);
        image->SetTexture(renderTextureForVideo);
    }
    isSplashScreensRunning = true;
    m_SplashScreensCor = StartRoutine(SplashScreensCor());
    // LoadingCor sets this flag, so on the first run the logos cannot be skipped, and a run that
    // is closed before the loading screen does not count.
    if (SaveManager::GetInt(HAS_SEEN_LOGOS_ONCE) == 1) StartRoutine(ListenForSkipCor());
}

void SplashScreenManager::OnUpdate()
{
    if (m_RedrawEveryFrame) UpdateLoadingBar();
}

// Logos

engine::Routine SplashScreenManager::SplashScreensCor()
{
    for (int i = 0; i < kLogoStartFrames; ++i) co_await engine::NextFrame{};
    for (const std::string& clip : developerFullSplashVideoClips) {
        engine::VideoPlayer* player = developerFullSplashVideoPlayer.Get();
        // Without a player the remaining clips are dropped, but loading still starts below.
        if (!player) break;
        const float volume = clip.find(kQuietClipMark) != std::string::npos ? kQuietClipVolume : 1.0f;
        // Three routines advanced together, once per frame, until every one has finished.
        engine::Routine fadeIn = FadeIn();
        engine::Routine play = PlayVideoCor(*player, clip, volume);
        engine::Routine fadeOut = ClipFadeOut(*player);
        while (true) {
            bool running = false;
            // The order matters: play has to start the clip before fadeOut reads its length. Only
            // this loop advances the three, so stopping this routine for a skip halts the clip's
            // fades with it.
            for (engine::Routine* r : {&fadeIn, &play, &fadeOut}) {
                // MoveNext stands on the left of the || so that it is called even when an earlier
                // routine has already set running; swapped, the later ones would stall.
                if (!r->IsDone()) running = r->MoveNext() || running;
            }
            if (!running) break;
            co_await engine::NextFrame{};
        }
        co_await engine::WaitRealSeconds(kBetweenClipsSeconds);
    }
    isSplashScreensRunning = false;
    m_SplashScreensCor = {};
    StartRoutine(LoadingCor());
}

engine::Routine SplashScreenManager::ClipFadeOut(const engine::VideoPlayer& player)
{
    // Advanced after the clip's own routine started it, so the length read is this clip's.
    co_await DelayedFadeOut(std::max(0.0f, static_cast<float>(player.Length()) - kFadeOutLeadSeconds));
}

engine::Routine SplashScreenManager::PlayVideoCor(engine::VideoPlayer& player, std::string clip, float volume)
{
    // Cleared before Play, as the previous clip left it true and the wait below would end at once.
    isVideoClipFinished = false;
    // The object is inactive from OnAwake or from the end of the previous clip, so it is switched
    // on before the clip is set and played.
    player.GetObject().SetActive(true);
    player.SetClip(std::move(clip));
    player.SetTime(0.0);
    player.Play();
    player.SetDirectAudioVolume(0, volume);
    while (!isVideoClipFinished) co_await engine::NextFrame{};
    player.GetObject().SetActive(false);
}

engine::Routine SplashScreenManager::ListenForSkipCor()
{
    co_await engine::WaitRealSeconds(kSkipAfterSeconds);
    while (!(skipPressed && skipPressed())) co_await engine::EndOfFrame{};
    // The logos ended by themselves while this routine was waiting, so loading has already been
    // started and must not start twice.
    if (!isSplashScreensRunning) co_return;
    // Stopped before the fade below, otherwise the clip's own fades would keep writing the same
    // alpha.
    StopRoutine(m_SplashScreensCor);
    m_SplashScreensCor = {};
    isSplashScreensRunning = false;
    engine::Routine fadeOut = FadeOut();
    // The picture takes up to 0.25 seconds to go black and the sound 0.5 seconds to fall silent;
    // loading starts when both have finished.
    engine::Routine sounds = FadeOutVideoSoundsCor();
    while (true) {
        bool running = false;
        for (engine::Routine* r : {&fadeOut, &sounds}) {
            if (!r->IsDone()) running = r->MoveNext() || running;
        }
        if (!running) break;
        co_await engine::NextFrame{};
    }
    StartRoutine(LoadingCor());
}

engine::Routine SplashScreenManager::FadeOutVideoSoundsCor()
{
    float volume = 1.0f;
    while (volume > 0.0f) {
        volume -= FrameSeconds() / kVideoSoundFadeSeconds;
        if (engine::VideoPlayer* player = developerFullSplashVideoPlayer.Get()) {
            // The ramp starts at 1 and may only lower the volume. A clip playing at 0.63 therefore
            // stays there for about 0.19 seconds, until the ramp falls below it, instead of
            // jumping up to full volume.
            if (player->GetDirectAudioVolume(0) > volume) player->SetDirectAudioVolume(0, volume);
        }
        co_await engine::NextFrame{};
    }
}

// Fades

void SplashScreenManager::SetFadeAlpha(float alpha)
{
    if (engine::Graphic* image = fade.Get()) image->SetAlpha(alpha);
}

float SplashScreenManager::FadeAlpha() const
{
    const engine::Graphic* image = fade.Get();
    // Without an image the screen counts as black: FadeIn then runs its full duration, while
    // FadeOut ends on its first step.
    return image ? image->GetColor().a : 1.0f;
}

float SplashScreenManager::UpdateFade(float t, float from, float to, float duration, const AnimationCurve& curve)
{
    // A duration of zero or less goes straight to the end of the fade and avoids the division.
    const float x = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    // The curve's value is clamped, so a curve that overshoots cannot push the alpha beyond from
    // or to.
    SetFadeAlpha(from + (to - from) * std::clamp(Extensions::EvaluateNormalized(curve, x), 0.0f, 1.0f));
    return t;
}

engine::Routine SplashScreenManager::FadeIn()
{
    // A half-faded screen continues from where it is.
    float t = fadeInDuration * (1.0f - FadeAlpha());
    while (true) {
        t += FrameSeconds();
        UpdateFade(t, 1.0f, 0.0f, fadeInDuration, developerFadeInCurve);
        // Tested after the update, so the last step has already written the final alpha.
        if (t >= fadeInDuration) break;
        co_await engine::NextFrame{};
    }
}

engine::Routine SplashScreenManager::FadeOut()
{
    // The mirror of FadeIn: an alpha of 0.4 starts at 0.1 of the 0.25 seconds, and a black screen
    // is finished after one step.
    float t = FadeAlpha() * fadeOutDuration;
    while (true) {
        t += FrameSeconds();
        UpdateFade(t, 0.0f, 1.0f, fadeOutDuration, developerFadeOutCurve);
        if (t >= fadeOutDuration) break;
        co_await engine::NextFrame{};
    }
}

engine::Routine SplashScreenManager::DelayedFadeOut(float delaySeconds)
{
    float waited = 0.0f;
    // A delay of zero, as for a clip shorter than the fade, begins the fade without waiting a
    // frame.
    while (waited < delaySeconds) {
        co_await engine::NextFrame{};
        waited += FrameSeconds();
    }
    co_await FadeOut();
}

// Loading

void SplashScreenManager::IncrementLoadProgress(float delta) { curLoadProgress = std::clamp(curLoadProgress + delta, 0.0f, 1.0f); }

bool SplashScreenManager::LoadingAnimationHasFrameOne() const
{
    const Animated* anim = loadingQZ.Get();
    if (!anim) return false;
    for (const Animated::AnimationPtr& record : anim->Animations()) {
        // Frame 1 exists only when the animation has at least two frames; the first record with
        // the name decides.
        if (record && record->name == kLoadingAnimation) return record->FrameCount() > kLoadingFrameOne;
    }
    return false;
}

void SplashScreenManager::ShowLoadingBar()
{
    SetShown(loadingBar, true);
    // Without this fallback nothing would draw the bar after its first showing, visibleProgress
    // would never reach 1 and LoadingCor would wait for ever at its end.
    m_RedrawEveryFrame = !LoadingAnimationHasFrameOne();
    if (m_RedrawEveryFrame) {
        engine::Log::Warning("boot: the animation \"" + std::string(kLoadingAnimation) +
                             "\" has no frame 1; the loading bar is redrawn every frame");
    } else {
        const engine::Handle<SplashScreenManager> self(this);
        // loadingQZ needs no check here, since LoadingAnimationHasFrameOne returns true only when
        // it is present.
        loadingQZ->SetAnimFrameDelegate(kLoadingAnimation, kLoadingFrameOne, [self] {
            if (SplashScreenManager* s = self.Get()) s->OnLoadingFrameOne();
        });
    }
    curLoadProgress = 0.0f;
    // Drawn at once so that the bar appears empty instead of showing its scene layout until the
    // animation reaches frame 1.
    UpdateLoadingBar();
    // No language is set yet: the word is looked up in the saved one. The term table reads itself on first use.
    if (engine::TextLabel* text = loadingText.Get()) {
        const std::string language = LanguageMenu::GetLanguageFromLanguageCode(LanguageMenu::GetSavedLanguageCode());
        std::string word = engine::Localization::Translate(kLoadingTerm, language);
        // With effects beside it the word bobs letter by letter, a step each time the hero's animation passes frame 1.
        if (TextEffects* effects = text->GetObject().GetComponent<TextEffects>()) {
            text->SetText("<l>" + word + "</l>");
            effects->ParseAndStartEffects();
        } else {
            text->SetText(std::move(word));
        }
    }
}

void SplashScreenManager::OnLoadingFrameOne()
{
    UpdateLoadingBar();
    if (engine::TextLabel* text = loadingText.Get())
        if (TextEffects* effects = text->GetObject().GetComponent<TextEffects>()) effects->StepLoading();
}

void SplashScreenManager::UpdateLoadingBar()
{
    if (engine::RectTransform* mask = loadingMask.Get()) {
        // The mask's width is the part still to load, rounded down to whole units: progress 0
        // gives 126, 0.36 gives floor(80.64) = 80 and 1 gives 0.
        mask->SetSizeDelta({std::floor((1.0f - curLoadProgress) * kLoadingBarWidth), mask->SizeDelta().y});
    }
    // Recorded even without a mask, because LoadingCor's last wait depends on it.
    visibleProgress = curLoadProgress;
}

engine::Routine SplashScreenManager::LoadingCor()
{
    isLoading = true;
    IBootLoads& loads = *m_Loads;
    SetShown(loadingBackground, true);
    SetFadeAlpha(1.0f);
    co_await engine::NextFrame{};
    co_await engine::WaitRealSeconds(kLoadingStartSeconds);

    ShowLoadingBar();
    if (SaveManager::GetInt(HAS_SEEN_LOGOS_ONCE) == 0) SaveManager::SetInt(HAS_SEEN_LOGOS_ONCE, 1);
    // Both ways into this routine have finished with the player by now; later lookups through the
    // handle are checked for null.
    if (engine::VideoPlayer* player = developerFullSplashVideoPlayer.Get()) {
        player->SetClip({});
        engine::Destroy(&player->GetObject());
    }
    IncrementLoadProgress(unloadUnusedAssetsWeight);
    co_await engine::NextFrame{};

    // Started on its own instead of awaited, so the loads proceed while the screen is still fading
    // in.
    StartRoutine(FadeIn());

    // Sprite atlases
    if (!spriteAtlasAddresses.empty()) {
        // The atlases split their 0.3 evenly, so four of them add 0.075 each. An empty list adds
        // nothing here, and the jump to 1 before the final wait makes up for it.
        const float share = atlasesWeight / static_cast<float>(spriteAtlasAddresses.size());
        for (const std::string& address : spriteAtlasAddresses) {
            // One atlas at a time: the next is requested only once this one is done.
            const IBootLoads::Poll poll = loads.RequestSpriteAtlas(address);
            while (poll.isDone && !poll.isDone()) co_await engine::NextFrame{};
            IncrementLoadProgress(share);
        }
    }

    // Shared catalogues
    const std::vector<IBootLoads::Poll> shared = loads.RequestSharedCatalogues();
    SetSharedCatalogueLoadPercentComplete(0.0f);
    float last = 0.0f;
    while (!AllDone(shared)) {
        float sum = 0.0f;
        for (const IBootLoads::Poll& p : shared) sum += p.progress ? p.progress() : 1.0f;
        SetSharedCatalogueLoadPercentComplete(shared.empty() ? 1.0f : sum / static_cast<float>(shared.size()));
        // Only the gain since the last frame is added. Going from 0.2 to 0.6 moves the bar by 0.4
        // * 0.6 = 0.24.
        IncrementLoadProgress((SharedCatalogueLoadPercentComplete() - last) * sharedCatalogueWeight);
        last = SharedCatalogueLoadPercentComplete();
        co_await engine::NextFrame{};
    }
    SetSharedCatalogueLoadPercentComplete(1.0f);
    // Adds whatever the loop did not see, so this step contributes its whole 0.6 even when the
    // loads finish between two polls, fail part way or give no polls at all.
    IncrementLoadProgress((1.0f - last) * sharedCatalogueWeight);

    // Game session (its asset catalogue moves nothing). Each load measures from its own start,
    // so a later one never takes back what an earlier one added.
    loads.StartSession();
    last = 0.0f;
    while (loads.SessionLoading()) {
        IncrementLoadProgress((AssetCatalogueLoadPercentComplete() - last) * assetCatalogueWeight);
        last = AssetCatalogueLoadPercentComplete();
        co_await engine::NextFrame{};
    }

    // The scene "game", held back
    const IBootLoads::Poll scene = loads.LoadGameScene();
    last = 0.0f;
    // The wait is on progress and not on isDone, because a scene whose activation is held stays at
    // 0.9 and would never report done.
    while (scene.progress && scene.progress() < 0.9f) {
        const float p = scene.progress();
        IncrementLoadProgress((p - last) * gameSceneWeight);
        last = p;
        co_await engine::NextFrame{};
    }
    // The scene's share stops short of its full 0.1 at that point, so the bar is set to the end
    // directly.
    curLoadProgress = 1.0f;

    // The bar must show the end and the hero come back to frame 1.
    while (true) {
        const Animated* anim = loadingQZ.Get();
        // When the bar is redrawn every frame there is no frame 1 to wait for, and the drawn
        // progress alone decides.
        const bool atFrameOne = m_RedrawEveryFrame || (anim && anim->GetCurrentFrame() == kLoadingFrameOne);
        if (visibleProgress >= 1.0f && atFrameOne) break;
        co_await engine::NextFrame{};
    }
    if (Animated* anim = loadingQZ.Get()) anim->StopCurrentAnimation();
    co_await engine::WaitRealSeconds(kAfterFullBarSeconds);
    co_await FadeOut();
    // The screen is already black here, and these frames pass before the switch, so the change of
    // scene stays hidden behind the fade.
    for (int i = 0; i < kActivationDelayFrames; ++i) co_await engine::NextFrame{};
    loads.AllowSceneActivation();
}
