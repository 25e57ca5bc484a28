/*
 * Runs scene changes behind a covering image. FadeIn starts a fade or slide, whose end raises the
 * callbacks, tells the session, loads the scene and picks the way out: a fade, or an iris drawn
 * with the game canvas's own image. The phase field is the gate: FadeIn is refused until the way
 * out has set it back to NONE. On stage 0 the way out waits for the session's object-creation
 * callback, with a frame-counting watchdog as the fallback.
 */
#include "foundation/camera/TransitionController.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/ScaleScreenBorders.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"

using engine::Color;

namespace {
// Fades, per rendered frame
constexpr float kFadeInSpeed = 0.1f;
constexpr float kQuickFadeSpeed = 0.3f;
constexpr float kFadeOutStartAlpha = 2.0f;   // above 1 shows opaque: the first half stays covered
constexpr float kQuickFadeOutStartAlpha = 1.0f;
constexpr float kHubWhiteFadeOutSpeed = 0.04f;
// Slide
constexpr float kSlideStartY = 260.0f;
constexpr float kSlideStep = 10.0f;
// Iris
constexpr int kIrisBlackFrames = 6;
constexpr float kIrisEdgeStart = 20.0f;
constexpr float kIrisEdgeShrinkPerSecond = 24.0f;
// The iris material's space has its origin 265 units left of and below the view centre.
constexpr float kIrisOrigin = 265.0f;
constexpr float kIrisNudgeX = 4.0f;
constexpr float kIrisNudgeY = 5.0f;
constexpr float kDefaultHalfWidth = 232.0f;
constexpr int kCanvasSortingOrder = 100;   // above the in-game canvas

constexpr std::string_view kSizeParam = "_Size";
constexpr std::string_view kSize2Param = "_Size2";
constexpr std::string_view kCenterXParam = "_CenterX";
constexpr std::string_view kCenterYParam = "_CenterY";

// Stage 0 does not get the quick speeds, whatever the session answers.
bool QuickLoad() { return StageLink::StageNumber() >= 1 && SessionLink::RidurFlybyQuickLoad(); }

bool IsWhite(Color c)
{
    // Squared distance with a tolerance of about 0.00001; alpha counts too, so a half-transparent
    // white is not white.
    float dr = c.r - 1.0f, dg = c.g - 1.0f, db = c.b - 1.0f, da = c.a - 1.0f;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

engine::MaterialPtr IrisMaterial(engine::UiImage& image)
{
    // Created on first use and then kept on the image, so the reset, the centre and the size all
    // write to one material.
    if (!image.GetMaterial()) image.SetMaterial(engine::Material::Create(engine::Shaders::kIris, "iris out"));
    return image.GetMaterial();
}
} // namespace

// ---------------------------------------------------------------- creation

void TransitionController::OnAwake()
{
    // A second copy removes its whole canvas and returns before it starts a fade or takes over the
    // instance.
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject().Root());
        return;
    }
    s_Instance = this;
    SetImageActive(true);
    engine::SceneObject& root = GetObject().Root();
    // The routines go on after LoadScene, so the canvas has to survive the change of scene.
    if (!root.Parent()) engine::World::Get().DontDestroyOnLoad(root);
    FadeOut(Color::Black());
    SetSize();
}

void TransitionController::OnDestroy()
{
    // A duplicate being destroyed must not clear the pointer to the surviving controller.
    if (s_Instance == this) s_Instance = nullptr;
}

// ---------------------------------------------------------------- callbacks

TransitionController::CallbackToken TransitionController::AddOnTransitionComplete(OnTransitionComplete callback)
{
    // Tokens start at 1, which leaves 0 free to mean no registration.
    CallbackToken token = ++s_NextToken;
    s_Callbacks.emplace_back(token, std::move(callback));
    return token;
}

void TransitionController::RemoveOnTransitionComplete(CallbackToken token)
{
    std::erase_if(s_Callbacks, [token](const auto& c) { return c.first == token; });
}

void TransitionController::RaiseCallbacks()
{
    // A copy: a callback may add or remove others.
    auto callbacks = s_Callbacks;
    // Going through the copy means a callback removed during this round still runs in it, and one
    // added during it does not.
    for (auto& [token, fn] : callbacks) {
        if (fn) fn();
    }
}

// ---------------------------------------------------------------- public operations

bool TransitionController::FadeIn(SCENE scene, OnTransitionComplete transitionCompleteEvent, bool slideFromTop,
                                  TRANSITION_COLOR color, bool irisOut)
{
    const std::string& name = sceneNames[static_cast<size_t>(scene)];
    if (phase != PHASE::NONE) {
        engine::Log::Warning("transition to '" + name + "' refused: another transition is under way");
        return false;
    }
    if (slideFromTop) {
        m_InRoutine = StartRoutine(SlideInRoutine(scene));
    } else {
        m_InRoutine = StartRoutine(FadeInRoutine(scene, color == TRANSITION_COLOR::WHITE ? Color::White() : Color::Black(), irisOut));
    }
    engine::SceneObject& root = GetObject().Root();
    if (auto* scaler = root.GetComponent<engine::CanvasScaler>()) {
        if (IGameCanvas* canvas = CanvasLink::Current()) scaler->SetReferenceResolution(canvas->ReferenceResolution());
    }
    CameraController* cam = CameraController::Instance();
    // The image's rect is 1 x 1, so its scale is its size: the full view, twice the camera's half
    // extents.
    if (cam) GetObject().SetLocalScale(engine::Vec3{2.0f * cam->WIDTH, 2.0f * cam->HEIGHT, 1.0f});
    // Adding the callback after the routine's start is in time, because both ways in wait at least
    // two frames before raising the callbacks.
    AddOnTransitionComplete(std::move(transitionCompleteEvent));
    return true;
}

// Changes scene without covering the screen and leaves phase alone, so IsFading does not report
// it. The scene argument is ignored; DataCollectRoutine loads GAME.
void TransitionController::TransitionForDataCollect(SCENE /*scene*/, OnTransitionComplete transitionCompleteEvent)
{
    StartRoutine(DataCollectRoutine());
    AddOnTransitionComplete(std::move(transitionCompleteEvent));
}

void TransitionController::FadeOut(Color color)
{
    // Two ways out at once would both write the image's colour and the phase.
    if (m_OutRoutine) StopRoutine(m_OutRoutine);
    m_OutRoutine = StartRoutine(FadeOutRoutine(color));
}

void TransitionController::IrisOut()
{
    if (m_OutRoutine) StopRoutine(m_OutRoutine);
    m_OutRoutine = StartRoutine(IrisOutRoutine());
}

void TransitionController::FadeOutInstant()
{
    // A way out left running would show the image again on its next frame.
    if (m_OutRoutine) StopRoutine(m_OutRoutine);
    m_OutRoutine = {};
    ShowImage(Color::Clear(), 0.0f);
    phase = PHASE::NONE;
    SetImageActive(false);
}

void TransitionController::SetSize()
{
    engine::SceneObject& root = GetObject().Root();
    CameraController* cam = CameraController::Instance();
    if (cam) {
        // The scaler applies its factor on every refresh, so it carries the ratio too.
        if (auto* scaler = root.GetComponent<engine::CanvasScaler>()) scaler->SetScaleFactor(cam->m_PixelRatio);
        if (auto* canvas = root.GetComponent<engine::Canvas>()) canvas->SetScaleFactor(cam->m_PixelRatio);
    }
    // Finds the borders by position, so the order in which RegisterTemplate creates the children
    // matters.
    if (engine::SceneObject* borders = root.Child(kBordersChildIndex)) {
        if (auto* b = borders->GetComponent<ScaleScreenBorders>()) b->UpdateBorders();
    }
}

void TransitionController::ResetTransparentCircleMaterial(engine::UiImage& image)
{
    engine::MaterialPtr m = IrisMaterial(image);
    m->SetFloat(kSizeParam, 0.0f);
    m->SetFloat(kSize2Param, 0.0f);
    m->SetFloat(kCenterXParam, 0.0f);
    m->SetFloat(kCenterYParam, 0.0f);
}

void TransitionController::LayoutIrisImage(engine::SceneObject& image)
{
    engine::RectTransform& rect = engine::RectOf(image);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    // Half of this size, 530 / 2 = 265, is kIrisOrigin; the two have to change together or the
    // circle's centre moves off the hero.
    rect.SetSizeDelta({kIrisImageSize, kIrisImageSize});
}

void TransitionController::SetIrisSize(float dif)
{
    engine::UiImage* iris = IrisImage();
    if (!iris) return;
    engine::MaterialPtr m = IrisMaterial(*iris);
    m->SetFloat(kSizeParam, m_IrisOutCircleSize);
    // The second size leads the first by dif: a circle of 100 with dif 8 writes 100 and 108. The
    // two meet when dif reaches 0.
    m->SetFloat(kSize2Param, m_IrisOutCircleSize + dif);
}

// ---------------------------------------------------------------- routines

engine::Routine TransitionController::FadeInRoutine(SCENE scene, Color color, bool irisOut)
{
    // Tests phase again when the body runs; leaving here keeps the state of the transition under
    // way.
    if (phase != PHASE::NONE) co_return;
    phase = PHASE::FADE_IN;
    // Kept in a member because OnFadeInComplete is not given the scene.
    m_NextScene = scene;
    SetImageActive(true);
    const float speed = QuickLoad() ? kQuickFadeSpeed : kFadeInSpeed;
    float alpha = 0.0f;
    ShowImage(color, alpha);
    while (true) {
        co_await engine::NextFrame{};
        alpha += speed;
        if (alpha > 1.0f) break;
        ShowImage(color, alpha);
    }
    // The loop leaves without drawing the step past 1, so full cover is set here. The wait after
    // it gives the covered screen a frame before the scene load.
    ShowImage(color, 1.0f);
    co_await engine::NextFrame{};
    OnFadeInComplete(color, irisOut);
}

engine::Routine TransitionController::SlideInRoutine(SCENE scene)
{
    if (phase != PHASE::NONE) co_return;
    phase = PHASE::FADE_IN;
    m_NextScene = scene;
    SetImageActive(true);
    ShowImage(Color::Black(), 1.0f);
    engine::RectTransform& rect = engine::RectOf(GetObject());
    // From 260 in steps of 10 the image reaches 0 on the 26th frame, where the loop ends and the
    // exact rest position is written.
    rect.SetAnchoredPosition({0.0f, kSlideStartY});
    while (true) {
        co_await engine::NextFrame{};
        engine::Vec2 p = rect.AnchoredPosition();
        p.y -= kSlideStep;
        if (p.y <= 0.0f) break;
        rect.SetAnchoredPosition(p);
    }
    rect.SetAnchoredPosition({0.0f, 0.0f});
    co_await engine::NextFrame{};
    OnFadeInComplete(Color::Black(), false);
}

void TransitionController::OnFadeInComplete(Color color, bool irisOut)
{
    // The order counts: callbacks and session clean-up come before the load call, and the way out
    // is chosen after it.
    RaiseCallbacks();
    SessionLink::OnTransitionComplete();
    engine::World::Get().LoadScene(sceneNames[static_cast<size_t>(m_NextScene)]);
    if (StageLink::StageNumber() != 0) {
        StartWayOut(color, irisOut);
    } else {
        // The overworld opens once its objects exist.
        const uint64_t generation = ++m_WayOutGeneration;
        // The callback and the watchdog both test this flag and the generation, so whichever comes
        // first opens the screen and the other does nothing. A callback left from generation 3 is
        // ignored once generation 4 is queued.
        m_WayOutPending = true;
        // The session keeps the callback for an unknown time, so it holds a handle and checks it
        // instead of trusting a raw pointer.
        engine::Handle<TransitionController> self(this);
        SessionLink::AddCreateObjectsCallback([self, generation, color, irisOut] {
            TransitionController* t = self.Get();
            if (t && t->m_WayOutPending && t->m_WayOutGeneration == generation) t->StartWayOut(color, irisOut);
        });
        StartRoutine(OverworldWatchdog(generation));
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->StopAllLoops();
    // The list is shared by all transitions; without this the next one would call the old
    // callbacks again.
    s_Callbacks.clear();
}

void TransitionController::StartWayOut(Color color, bool irisOut)
{
    // Cleared first, so a watchdog still counting finds nothing left to open.
    m_WayOutPending = false;
    if (m_OutRoutine) StopRoutine(m_OutRoutine);
    m_OutRoutine = StartRoutine(irisOut ? IrisOutRoutine() : FadeOutRoutine(color));
}

engine::Routine TransitionController::OverworldWatchdog(uint64_t generation)
{
    for (int i = 0; i < kOverworldWayOutFrames; ++i) co_await engine::NextFrame{};
    // Either the way out has started or a newer transition has its own watchdog.
    if (!m_WayOutPending || m_WayOutGeneration != generation) co_return;
    engine::Log::Error("transition: the overworld's objects were not created within " +
                       std::to_string(kOverworldWayOutFrames) + " frames; opening the screen anyway");
    // Not from inside this routine's own stop: the way out is its own routine.
    m_WayOutPending = false;
    // The fallback is a plain black fade, even if white or an iris was asked for.
    m_OutRoutine = StartRoutine(FadeOutRoutine(Color::Black()));
}

engine::Routine TransitionController::FadeOutRoutine(Color color)
{
    // Holding a phase other than NONE makes FadeIn refuse new transitions until the image is gone.
    phase = PHASE::FADE_OUT;
    SetImageActive(true);
    float speed = kFadeInSpeed;
    // From 2.0 at 0.1 a frame, about ten frames stay opaque and ten more fade. The quick fade
    // shows 1.0, 0.7, 0.4 and 0.1, then ends.
    float alpha = kFadeOutStartAlpha;
    if (QuickLoad()) {
        speed = kQuickFadeSpeed;
        alpha = kQuickFadeOutStartAlpha;
    }
    // White on stage 0 keeps the start alpha of 2.0 but takes about 50 frames, half of them
    // opaque.
    if (StageLink::StageNumber() == 0 && IsWhite(color)) speed = kHubWhiteFadeOutSpeed;
    ShowImage(color, alpha);
    while (true) {
        co_await engine::NextFrame{};
        alpha -= speed;
        if (alpha < 0.0f) break;
        ShowImage(color, alpha);
    }
    phase = PHASE::NONE;
    SetImageActive(false);
}

engine::Routine TransitionController::IrisOutRoutine()
{
    phase = PHASE::IRIS_OUT;
    SetImageActive(true);
    ShowImage(Color::Black(), 1.0f);
    // Five waits here and one below make the six black frames.
    for (int frame = 1; frame < kIrisBlackFrames; ++frame) co_await engine::NextFrame{};
    co_await engine::NextFrame{};

    // Looked up after the black frames, so it comes from the canvas that is current then.
    engine::UiImage* iris = IrisImage();
    if (!iris) {
        engine::Log::Warning("transition: the in-game canvas has no iris image; the screen opens at once");
        phase = PHASE::NONE;
        SetImageActive(false);
        co_return;
    }
    // The canvas may go away while the circle grows, so the end of the routine asks the handle
    // again.
    engine::Handle<engine::UiImage> irisHandle(iris);
    // Clears the sizes of an earlier run before the image is shown.
    ResetTransparentCircleMaterial(*iris);
    // The black cover goes and the iris image comes with no wait between them, so no frame shows
    // the bare scene.
    SetImageActive(false);
    iris->GetObject().SetActive(true);
    m_IrisOutCircleSize = 0.0f;
    float edge = kIrisEdgeStart;

    CameraController* cam = CameraController::Instance();
    const engine::Vec2 camPos = cam ? cam->GetObject().Position2D() : engine::Vec2{};
    engine::Vec2 hero = camPos;
    IStageLink* stage = StageLink::Current();
    if (IHeroLink* h = stage ? stage->Hero(0) : nullptr) {
        hero = h->Position();
    } else {
        engine::Log::Warning("transition: no hero for the iris; it opens at the screen centre");
    }
    engine::MaterialPtr m = IrisMaterial(*iris);
    // With the hero 30 units right of and above the camera, the centre is 30 + 265 - 4 = 291
    // across and 30 + 265 - 5 = 290 up. It is set once and does not follow later movement.
    m->SetFloat(kCenterXParam, hero.x + kIrisOrigin - camPos.x - kIrisNudgeX);
    m->SetFloat(kCenterYParam, hero.y + kIrisOrigin - camPos.y - kIrisNudgeY);
    // WIDTH is half the view, so 232 gives a final size of 464.
    const float endSize = 2.0f * (cam ? cam->WIDTH : kDefaultHalfWidth);

    float t = 0.0f;
    while (true) {
        const float dt = static_cast<float>(engine::Time::DeltaTime());
        t += dt;
        m_IrisOutCircleSize = Extensions::EvaluateNormalized(m_IrisOutCurve, t / kIrisSeconds) * endSize;
        // 20 units at 24 per second are gone after about 0.83 seconds, before the circle finishes
        // at 1.25.
        edge = engine::math::MoveTowards(edge, 0.0f, kIrisEdgeShrinkPerSecond * dt);
        SetIrisSize(edge);
        co_await engine::NextFrame{};
        // Tested after the wait, so the last size also gets its frame.
        if (t >= kIrisSeconds) break;
    }
    phase = PHASE::NONE;
    if (engine::UiImage* still = irisHandle.Get()) {
        still->GetObject().SetActive(false);
        ResetTransparentCircleMaterial(*still);
    }
}

engine::Routine TransitionController::DataCollectRoutine()
{
    // TransitionForDataCollect adds its callback after starting this routine; the wait makes sure
    // it is in the list.
    co_await engine::NextFrame{};
    RaiseCallbacks();
    SessionLink::OnTransitionComplete();
    if (IStageLink* stage = StageLink::Current()) {
        if (IHeroLink* hero = stage->Hero(0)) hero->SetObjectActive(false);
    }
    engine::World::Get().LoadScene(sceneNames[static_cast<size_t>(SCENE::GAME)]);
    s_Callbacks.clear();
}

// ---------------------------------------------------------------- image

void TransitionController::ShowImage(Color color, float alpha)
{
    // Caps alpha above 1, so the fade-out's 1.4 shows as 1.
    if (engine::UiImage* img = TransitionImg.Get()) img->SetColor({color.r, color.g, color.b, std::min(alpha, 1.0f)});
}

void TransitionController::SetImageActive(bool active)
{
    // Switches the image component and not its object, which also carries this controller.
    if (engine::UiImage* img = TransitionImg.Get()) img->SetEnabled(active);
}

engine::UiImage* TransitionController::IrisImage()
{
    IGameCanvas* canvas = CanvasLink::Current();
    return canvas ? canvas->IrisOutImage() : nullptr;
}

// ---------------------------------------------------------------- template

void TransitionController::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(kCanvasSortingOrder);
        root.AddComponent<engine::CanvasScaler>();
        engine::RectOf(root);

        engine::SceneObject& image = root.CreateChild("Transition image");
        engine::RectTransform& rect = engine::RectOf(image);
        rect.SetSizeDelta({1.0f, 1.0f});
        auto& img = image.AddComponent<engine::UiImage>();
        img.SetColor(Color::Black());
        img.SetRaycastTarget(false);

        // Takes child index 1, which puts the borders at kBordersChildIndex.
        root.CreateChild("Data collect");

        engine::SceneObject& bordersObject = root.CreateChild("Screen borders");
        engine::RectOf(bordersObject).Stretch();
        auto& borders = bordersObject.AddComponent<ScaleScreenBorders>();
        borders.m_Canvas = &canvas;
        // The pivot lies on the edge that faces the view, so a piece grows outwards: Left has its
        // pivot at x = 1 and widens to the left, Top at y = 0 and grows upwards.
        auto piece = [&](const char* name, engine::Vec2 pivot) {
            engine::SceneObject& p = bordersObject.CreateChild(name);
            engine::RectTransform& r = engine::RectOf(p);
            r.SetPivot(pivot);
            auto& pi = p.AddComponent<engine::UiImage>();
            pi.SetColor(Color::Black());
            pi.SetRaycastTarget(false);
            return engine::Handle<engine::SceneObject>(&p);
        };
        borders.m_Left = piece("Left", {1.0f, 0.5f});
        borders.m_Right = piece("Right", {0.0f, 0.5f});
        borders.m_Top = piece("Top", {0.5f, 0.0f});
        borders.m_Bottom = piece("Bottom", {0.5f, 1.0f});

        // Last: its wake-up fades in from black and sizes the borders, which must exist by then.
        image.AddComponent<TransitionController>().TransitionImg = &img;
    });
}
