/*
 * Builds the boot, game and leaderboard scenes in code and registers the templates and callbacks
 * they rely on. The Register functions only hand over builders; a builder runs when its scene is
 * loaded or its template is instantiated. Objects that outlast a scene are guarded by instance
 * checks, so loading the boot scene again does not duplicate them. Where a component needs
 * settings before it wakes, its object is switched off, wired up and then switched on.
 */
#include "app/GameScenes.hpp"

#include "app/SessionAnswers.hpp"
#include "app/TitleWiring.hpp"

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "story/dialogue/DialogueInstall.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/VideoPlayer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/GCCaller.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/text/TextEffects.hpp"
#include "items/Inventory.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/Player.hpp"
#include "platform/services/GameServices.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "ui/screens/LeaderBoardController.hpp"
#include "stage/session/SessionServices.hpp"
#include "stage/session/SplashScreenManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GoldText.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

namespace {
constexpr int kVideoTextureWidth = 640;
constexpr int kVideoTextureHeight = 360;
constexpr float kBarHeight = 6.0f;
constexpr float kBarY = -40.0f;
constexpr float kHeroY = -10.0f;
constexpr float kTextY = -58.0f;
constexpr float kTextSize = 9.0f;
constexpr int kLoadingWordLift = 1;   // units the bobbing letters of the loading word rise
const engine::Color kLoadingBackground = engine::Color::FromBytes(18, 14, 22);
const engine::Color kBarColour = engine::Color::FromBytes(232, 188, 76);
const engine::Color kBarBackColour = engine::Color::FromBytes(48, 40, 56);

// Adds a plain coloured rectangle as a child, with size and position in the parent's canvas units.
// It ignores the pointer, so decorations such as the full-screen fade do not take clicks from what
// lies beneath. The returned reference belongs to the scene.
engine::UiImage& AddImage(engine::SceneObject& parent, const char* name, engine::Color colour, engine::Vec2 size,
                          engine::Vec2 position)
{
    engine::SceneObject& object = parent.CreateChild(name);
    engine::RectTransform& rect = engine::RectOf(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    auto& image = object.AddComponent<engine::UiImage>();
    image.SetColor(colour);
    image.SetRaycastTarget(false);
    return image;
}

void BuildBootScene(engine::Scene& scene)
{
    engine::World& world = engine::World::Get();
    // The session lives on for the program run and is started by the loading screen.
    if (!GameSessionController::Instance) {
        engine::SceneObject& session = scene.CreateObject("Game Session");
        // Switched off first, so the controller cannot wake before automatic initialisation is
        // turned off on the next line. Switching it on comes last, when it is already marked to
        // survive scene loads.
        session.SetActive(false);
        session.AddComponent<GameSessionController>().m_InitialiseAutomatically = false;
        world.DontDestroyOnLoad(session);
        session.SetActive(true);
    }
    // A loader left from an earlier boot is reused instead of adding a second one.
    if (!TemporaryAssetLoader::Instance()) {
        scene.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
    }
    // The memory watch keeps itself across scene loads; a later boot finds it.
    if (!GCCaller::Instance()) scene.CreateObject("GC Caller").AddComponent<GCCaller>();
    // The platform's services sign the local user in once per program run.
    GameServices::Ensure(scene);

    engine::SceneObject& cameraObject = scene.CreateObject("Boot Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(engine::Color::Black());
    cameraObject.SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});

    engine::SceneObject& root = scene.CreateObject("Splash Screen Manager");
    // Stays off until the manager at the end has all its references; otherwise components would
    // wake in a half-built hierarchy.
    root.SetActive(false);
    root.AddComponent<engine::Canvas>();
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    engine::RectOf(root);

    // The children are created from back to front: video, loading background, hero, bar and
    // finally the fade, which has to cover all of them.
    engine::SceneObject& videoObject = root.CreateChild("Video image");
    engine::RectOf(videoObject).Stretch();
    auto& videoImage = videoObject.AddComponent<engine::RawImage>();
    videoImage.SetRaycastTarget(false);

    engine::SceneObject& logoPlayer = root.CreateChild("Logo player");
    auto& player = logoPlayer.AddComponent<engine::VideoPlayer>();

    engine::SceneObject& background = root.CreateChild("Loading background");
    engine::RectOf(background).Stretch();
    background.AddComponent<engine::UiImage>().SetColor(kLoadingBackground);

    engine::SceneObject& heroObject = root.CreateChild("Loading hero");
    engine::RectTransform& heroRect = engine::RectOf(heroObject);
    heroRect.SetSizeDelta({16.0f, 24.0f});
    heroRect.SetAnchoredPosition({0.0f, kHeroY});
    heroObject.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    Animated& hero = heroObject.AddComponent<Animated>();
    // The loading figure keeps moving at its own pace even when the game speed is changed or zero.
    hero.SetIgnoreGameSpeed(true);
    hero.AddAnimationFromLibrary(SplashScreenManager::kLoadingAnimation);

    // An empty parent for the parts of the bar, whose positions are relative to it. Moving kBarY
    // therefore moves back, fill and mask together.
    engine::SceneObject& bar = root.CreateChild("Loading bar");
    engine::RectOf(bar).SetAnchoredPosition({0.0f, kBarY});
    // 4 units larger than the fill in both directions, which leaves a border of 2 units on each
    // side.
    AddImage(bar, "Bar back", kBarBackColour, {SplashScreenManager::kLoadingBarWidth + 4.0f, kBarHeight + 4.0f}, {});
    AddImage(bar, "Bar fill", kBarColour, {SplashScreenManager::kLoadingBarWidth, kBarHeight}, {});
    // The mask covers the unfilled part from the right.
    engine::UiImage& mask = AddImage(bar, "Bar mask", kBarBackColour, {SplashScreenManager::kLoadingBarWidth, kBarHeight},
                                     {SplashScreenManager::kLoadingBarWidth * 0.5f, 0.0f});
    // With the pivot on its right edge and its position half a bar width to the right, the mask
    // starts by covering the whole fill. Narrowing it moves only the left edge: at half the width
    // it covers the right half and the left half of the fill shows.
    engine::RectOf(mask.GetObject()).SetPivot({1.0f, 0.5f});
    engine::SceneObject& textObject = bar.CreateChild("Loading text");
    engine::RectTransform& textRect = engine::RectOf(textObject);
    textRect.SetSizeDelta({160.0f, 14.0f});
    // kTextY is given in the root's space, but the text is a child of the bar, so the bar's offset
    // is taken out: -58 - (-40) = -18.
    textRect.SetAnchoredPosition({0.0f, kTextY - kBarY});
    auto& text = textObject.AddComponent<engine::TextLabel>();
    text.SetFontSize(kTextSize);
    text.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);

    // The 1 by 1 size is only a starting value; stretching it on the next line makes it fill the
    // canvas.
    engine::UiImage& fade = AddImage(root, "Fade", engine::Color::Black(), {1.0f, 1.0f}, {});
    engine::RectOf(fade.GetObject()).Stretch();

    // Added after the parts it controls, since it receives them as plain pointers. They all live
    // under this root or in the same scene.
    auto& manager = root.AddComponent<SplashScreenManager>();
    manager.mainCamera = &camera;
    manager.canvasScaler = &scaler;
    // The target is created here, but the player, the target and the image are not connected to
    // each other; the manager gets all three.
    manager.renderTextureForVideo = engine::Texture::CreateRenderTarget(kVideoTextureWidth, kVideoTextureHeight, "video");
    manager.imageForVideo = &videoImage;
    manager.fade = &fade;
    manager.developerFullSplashVideoPlayer = &player;
    manager.loadingBackground = &background;
    manager.loadingBar = &bar;
    manager.loadingMask = &engine::RectOf(mask.GetObject());
    manager.loadingQZ = &hero;
    manager.loadingText = &text;
    // The amplitude is set while the root is still off, so the effect wakes with it in place.
    text.GetObject().AddComponent<TextEffects>().loadingAmplitude = kLoadingWordLift;
    // Wakes the whole loading screen at once, now that every reference is set.
    root.SetActive(true);
}

void BuildGameScene(engine::Scene& scene)
{
    // Starts the session when the game is entered without the boot scene; removes itself when one exists.
    scene.CreateObject("Game Session").AddComponent<GameSessionController>();
    // The object carries the creator's template name.
    scene.CreateObject(std::string(SceneObjectCreator::kTemplateName)).AddComponent<SceneObjectCreator>();
}
// A canvas of its own at sorting order 20, above canvases with a lower order. The canvas parts
// have to be in place before the controller builds its content into the root.
void BuildLeaderboardScene(engine::Scene& scene)
{
    engine::SceneObject& root = scene.CreateObject("Leaderboard canvas");
    root.AddComponent<engine::Canvas>().SetSortingOrder(20);
    root.AddComponent<engine::CanvasScaler>();
    engine::RectOf(root);
    LeaderBoardController::Build(root);
}
} // namespace

// Supplies what the scene builders and the session look up by name, so it has to run before a
// scene that uses these templates is loaded.
void RegisterGameServices()
{
    InstallTitleServices();
    InstallSessionAnswers();
    Player::RegisterTemplate();
    GoldText::RegisterTemplate();
    SceneObjectCreator::RegisterTemplates();
    // The queries look at the static instance each time they are called, so they stay right when
    // the object is created or destroyed later.
    SceneObjectCreator::SetExistsQuery(PlayerInput::kTemplateName, [] { return PlayerInput::instance != nullptr; });
    SceneObjectCreator::SetExistsQuery(Inventory::kTemplateName, [] { return Inventory::Player1Inventory != nullptr; });
    // Runs for a newly created input object. Only in the game scene is it marked as in game; in
    // other scenes the flag keeps its value.
    SceneObjectCreator::SetCreatedHook(PlayerInput::kTemplateName, [](engine::SceneObject& object) {
        PlayerInput* input = object.GetComponent<PlayerInput>();
        if (input && engine::World::Get().ActiveScene().Name() == kGameSceneName) input->m_InGame = true;
    });
    // One root carries the whole session canvas: the main UI is built first, then dialogue and
    // credits add their parts to it. Instantiating the template also makes it survive scene loads,
    // so the caller need not do so.
    engine::Templates::Register(std::string(GameSessionController::kCanvasTemplate), [](engine::SceneObject& root, const engine::Value&) {
        UICanvas::Build(root);
        DialogueInstall::BuildCanvasParts(root);
        CreditsInstall::BuildCanvasParts(root);
        engine::World::Get().DontDestroyOnLoad(root);
        GameSessionController::ReadDebugSettingsPanel();
    });
}

// Only stores the builder under the scene's name; nothing is created until that scene is loaded.
void RegisterBootScene() { engine::World::RegisterScene(std::string(kBootSceneName), BuildBootScene); }

// Brings the leaderboard scene along, so a caller that registers the game scene needs no second
// call.
void RegisterGameScene()
{
    engine::World::RegisterScene(std::string(kGameSceneName), BuildGameScene);
    RegisterLeaderboardScene();
}

// Kept callable by itself, for a run that needs the leaderboard without the game scene.
void RegisterLeaderboardScene() { engine::World::RegisterScene(std::string(kLeaderboardSceneName), BuildLeaderboardScene); }
