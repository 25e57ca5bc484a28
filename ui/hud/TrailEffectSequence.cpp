/*
 * Sends a trail of small fading images from a start point to a target and runs a callback on
 * arrival. Create makes the object from a template, Launch sets its course, and OnUpdate feeds
 * unscaled time to Advance, which cuts it into fixed sub-steps. Each SubStep turns the direction
 * towards the target, moves the point and leaves a particle behind, until the point is close
 * enough. Particles belong to the trail's parent, so they can fade out after the trail itself is
 * destroyed.
 */
#include "ui/hud/TrailEffectSequence.hpp"

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kParticleJitter = 2.0f;
constexpr float kParticleSize = 3.0f;
constexpr engine::Color kParticleColor{1.0f, 0.95f, 0.6f, 1.0f};
constexpr engine::Color kGenieParticleColor{0.75f, 0.55f, 1.0f, 1.0f};

float Length(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void MakeParticleLook(engine::SceneObject& particle, engine::Color color)
{
    engine::RectOf(particle).SetSizeDelta({kParticleSize, kParticleSize});
    auto& image = particle.AddComponent<engine::UiImage>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    particle.AddComponent<TrailParticle>();
}
} // namespace

void TrailEffectSequence::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        engine::RectOf(root);
        root.AddComponent<TrailEffectSequence>();
    });
    engine::Templates::Register(std::string(kDefaultParticle), [](engine::SceneObject& root, const engine::Value&) {
        MakeParticleLook(root, kParticleColor);
    });
    engine::Templates::Register(std::string(kGenieParticle), [](engine::SceneObject& root, const engine::Value&) {
        MakeParticleLook(root, kGenieParticleColor);
    });
}

TrailEffectSequence& TrailEffectSequence::Create(engine::SceneObject& canvasRoot)
{
    // The particle templates are registered together with this one, so a single test covers all
    // three.
    if (!engine::Templates::Has(kTemplateName)) RegisterTemplate();
    engine::SceneObject& o = engine::Templates::Instantiate(kTemplateName, canvasRoot.Position(), &canvasRoot);
    o.SetName(std::string(kTemplateName));   // the canvas's trails are found by this name
    return *o.GetComponent<TrailEffectSequence>();
}

// For a target fixed in the world: from now on SubStep works out the target from this position,
// overriding the one given to Launch.
void TrailEffectSequence::RecalculateToWorldPosition(engine::Vec3 worldPos)
{
    m_RecalculateToWorldPos = true;
    m_RecalculateToWorldPosTarget = worldPos;
}

void TrailEffectSequence::Launch(std::string particle, engine::Vec3 startPos, engine::Vec3 targetPos, engine::Vec3 initialDirection,
                                 float speed, float smoothingValue, std::function<void()> callback)
{
    m_TrailCurrentPosition = startPos;
    m_TrailTarget = targetPos;
    const float len = Length(initialDirection);
    // Scaled to length one; a direction of nearly zero length becomes zero instead of being
    // divided by it.
    m_TrailDirection = len <= 1e-5f ? engine::Vec3{} : initialDirection * (1.0f / len);
    m_Speed = speed;
    m_SmoothingValue = smoothingValue;
    m_Trail_pref = std::move(particle);
    m_TrailCallback = std::move(callback);
    m_MoveTimer = 1;
    // Settled once per launch, so a panel that opens later does not change where this trail's
    // particles go.
    m_SiblingIndex = 0;
    if (engine::SceneObject* root = GetObject().Parent()) {
        // Above the tombola panel when it is open.
        for (int i = 0; i < root->ChildCount(); ++i) {
            if (root->Child(i)->Name() == "Tombola") m_SiblingIndex = i + 1;
        }
    }
}

void TrailEffectSequence::OnUpdate() { Advance(static_cast<float>(engine::Time::UnscaledDeltaTime())); }

void TrailEffectSequence::Advance(float realFrameTime)
{
    // Returns before the time is added, so the trail does not leap ahead after a pause.
    if (StageController* stage = StageController::Instance(); stage && stage->IsPaused()) return;
    frameTime += realFrameTime;
    // Time left under one sub-step is kept for the next frame, which makes the path independent of
    // the frame rate.
    while (frameTime >= kSubStepSeconds && m_MoveTimer >= 1) {
        frameTime -= kSubStepSeconds;
        SubStep();
    }
}

void TrailEffectSequence::SubStep()
{
    if (m_RecalculateToWorldPos) {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 view = camera ? camera->GetObject().Position() : engine::Vec3{};
        // With the camera at (100, 50), a world target of (130, 40) becomes (30, -10). Without a
        // camera the world position is used as it is.
        m_TrailTarget = m_RecalculateToWorldPosTarget - view;
    }
    const engine::Vec3 toTarget = m_TrailTarget - m_TrailCurrentPosition;
    const float d = Length(toTarget);
    if (d < kArrivalDistance) {
        // Ends the loop in Advance, so a long frame with several sub-steps left cannot run the
        // callback twice.
        m_MoveTimer = 0;
        if (m_TrailCallback) m_TrailCallback();
        engine::Destroy(&GetObject());
        return;
    }
    const engine::Vec3 to = d <= 1e-5f ? engine::Vec3{} : toTarget * (1.0f / d);
    // A weighted mean of the wanted and the old direction. With smoothing 3, moving up towards a
    // target on the right gives (0.25, 0.75), so larger values turn more slowly. m_Speed is a
    // distance per sub-step, not per second.
    m_TrailDirection = (to + m_TrailDirection * m_SmoothingValue) * (1.0f / (m_SmoothingValue + 1.0f));
    m_TrailCurrentPosition += m_TrailDirection * m_Speed;
    MakeParticle();
    ++m_MoveTimer;
}

void TrailEffectSequence::MakeParticle()
{
    engine::SceneObject* root = GetObject().Parent();
    if (!root) return;
    engine::SceneObject* particle = m_Trail_pref.empty() ? nullptr : engine::Templates::TryInstantiate(m_Trail_pref, {}, root);
    // An empty name or a template that cannot be made still leaves a plain particle.
    if (!particle) {
        particle = &root->CreateChild("trail particle");
        MakeParticleLook(*particle, kParticleColor);
    } else if (auto* image = particle->GetComponent<engine::UiImage>()) {
        image->SetNativeSize();
    }
    particle->SetLocalScale({1.0f, 1.0f, 1.0f});
    // Made on real time: the system generator, so a seeded run does not depend on the frame rate.
    const float jx = Utilities::srand(-kParticleJitter, kParticleJitter);
    const float jy = Utilities::srand(-kParticleJitter, kParticleJitter);
    engine::RectOf(*particle).SetAnchoredPosition({m_TrailCurrentPosition.x + jx, m_TrailCurrentPosition.y + jy});
    particle->SetSiblingIndex(m_SiblingIndex);
    ++m_ParticlesMade;
}

// Age counts frames: with m_Frames at 10, the third update sets the alpha to 0.7, and the tenth
// sets it to 0 and removes the particle.
void TrailParticle::OnUpdate()
{
    ++m_Age;
    if (auto* image = GetObject().GetComponent<engine::UiImage>()) {
        engine::Color c = image->GetColor();
        c.a = 1.0f - static_cast<float>(m_Age) / static_cast<float>(m_Frames);
        image->SetColor(c);
    }
    if (m_Age >= m_Frames) engine::Destroy(&GetObject());
}
