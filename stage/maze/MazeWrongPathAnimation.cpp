/*
 * Plays a dead-end room's skull scene on a fixed-step timer and hands over to the maze dialogue.
 * OnEnterRoom arms the timer and OnFixedUpdate counts it and wakes the skull. Two clip callbacks
 * bound in OnStart carry the picture on: the end of the wake shows the eyes, and the eyes' spark
 * frame lights the wall and the side pieces. The laugh and the dialogue hang on the timer alone,
 * so they come even if the skull has not woken.
 */
#include "stage/maze/MazeWrongPathAnimation.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"

namespace {

constexpr std::string_view kWake = "tomb_skull_wake";
constexpr std::string_view kEyesSpark = "tomb_skull_eyes_spark";

constexpr std::string_view kWallLightSprite = "tomb_skull_wall_light";
// The torches burn either side of the skull; the light glows behind all of it.
constexpr float kTorchOffset = 36.0f;
constexpr int kWallLightOrder = -1;

// The template keeps the result as a raw pointer, so the child must live as long as the skull
// component.
Animated& AnimatedChild(engine::SceneObject& root, const std::string& name, std::string_view clip, bool loop,
                        float x = 0.0f)
{
    engine::SceneObject& child = root.CreateChild(name);
    child.SetLocalPosition(engine::Vec3{x, 0.0f, 0.0f});
    child.AddComponent<engine::SpriteRenderer>();
    Animated& anim = child.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(clip).loop = loop;
    return anim;
}

void PlaySound(std::string_view name, float volume)
{
    MazeLinks& links = MazeLinksAccess::Links();
    if (links.playSound) links.playSound(name, volume);
}

} // namespace

void MazeWrongPathAnimation::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        MazeWrongPathAnimation& skull = root.AddComponent<MazeWrongPathAnimation>();
        skull.m_CentralSkullAnim = &AnimatedChild(root, "Skull", kWake, false);
        skull.m_CentralSkullEyesAnim = &AnimatedChild(root, "Eyes", kEyesSpark, false);
        skull.m_SideAnimations.push_back(&AnimatedChild(root, "Side left", "tomb_skull_side", true, -kTorchOffset));
        skull.m_SideAnimations.push_back(&AnimatedChild(root, "Side right", "tomb_skull_side", true, kTorchOffset));
        engine::SceneObject& light = root.CreateChild("Wall light");
        engine::PlaceholderDesc glow;
        glow.width = 64;
        glow.height = 48;
        auto& lightRenderer = light.AddComponent<engine::SpriteRenderer>();
        lightRenderer.SetSprite(engine::SpriteLibrary::Get(kWallLightSprite, glow));
        lightRenderer.SetSortingOrder(kWallLightOrder);
        lightRenderer.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
        skull.m_WallLight = &light;
        // Hidden from the start: a placed skull shows nothing until the timer and the callbacks
        // bring its pieces in.
        for (Animated* anim : {skull.m_CentralSkullAnim, skull.m_CentralSkullEyesAnim}) anim->GetObject().SetActive(false);
        for (Animated* anim : skull.m_SideAnimations) anim->GetObject().SetActive(false);
        light.SetActive(false);
    });
}

void MazeWrongPathAnimation::Show(Animated* anim, bool shown)
{
    if (anim) anim->GetObject().SetActive(shown);
}

void MazeWrongPathAnimation::OnStart()
{
    if (m_CallbacksBound) return;
    m_CallbacksBound = true;
    if (m_CentralSkullAnim) m_CentralSkullAnim->SetEndOfAnimDelegate(kWake, [this] { OnSkullWoken(); });
    if (m_CentralSkullEyesAnim) {
        m_CentralSkullEyesAnim->SetAnimFrameDelegate(kEyesSpark, kEyesSparkFrame, [this] { OnEyesSparked(); });
    }
}

void MazeWrongPathAnimation::OnEnterRoom()
{
    // Timer 1 arms OnFixedUpdate, which does nothing at 0.
    m_Timer = 1;
    m_WallLightOpacity = 0.0f;
    m_Started = false;
    Show(m_CentralSkullEyesAnim, false);
    if (engine::SceneObject* light = m_WallLight.Get()) light->SetActive(false);
    for (size_t i = 0; i < std::min<size_t>(2, m_SideAnimations.size()); ++i) Show(m_SideAnimations[i], false);
}

void MazeWrongPathAnimation::OnFixedUpdate()
{
    if (m_Timer < 1) return;
    // Counts before it compares: the first step after entry makes 2, so the wake can come at 70,
    // on the 69th step, or later if the hero is in the air.
    ++m_Timer;
    MazeLinks& links = MazeLinksAccess::Links();
    // With no heroGrounded link the hero counts as grounded, so the skull still wakes.
    const bool grounded = !links.heroGrounded || links.heroGrounded();
    if (m_Timer > kWakeAfterStep && !m_Started && grounded) {
        Show(m_CentralSkullAnim, true);
        if (m_CentralSkullAnim) m_CentralSkullAnim->PlayAnimation(kWake, true);
        m_Started = true;
        PlaySound("qv_tiltra_banner_flyin", 0.7f);
    }
    if (engine::SceneObject* light = m_WallLight.Get(); light && light->ActiveSelf()) {
        // Adds 0.07 a step, so full light takes 15 steps: 14 give 0.98, and min cuts the next 1.05
        // to 1.
        m_WallLightOpacity = std::min(1.0f, m_WallLightOpacity + kWallLightStep);
        if (auto* renderer = light->GetComponent<engine::SpriteRenderer>()) {
            renderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, m_WallLightOpacity});
        }
    }
    // Equality plays it once per entry, as the timer counts on.
    if (m_Timer == kLaughStep) PlaySound("crypt laugh", 1.0f);
    if (m_Timer == kDialogueStep && MazeManager::Instance) MazeManager::Instance->StartWrongPathDialogue();
}

void MazeWrongPathAnimation::OnSkullWoken()
{
    Show(m_CentralSkullEyesAnim, true);
    if (m_CentralSkullEyesAnim) m_CentralSkullEyesAnim->PlayAnimation(kEyesSpark, true);
    Show(m_CentralSkullAnim, false);
}

void MazeWrongPathAnimation::OnEyesSparked()
{
    // Being active is what lets OnFixedUpdate raise the light's opacity, here from 0.
    if (engine::SceneObject* light = m_WallLight.Get()) {
        light->SetActive(true);
        if (auto* renderer = light->GetComponent<engine::SpriteRenderer>()) {
            renderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
    }
    for (size_t i = 0; i < std::min<size_t>(2, m_SideAnimations.size()); ++i) Show(m_SideAnimations[i], true);
}
