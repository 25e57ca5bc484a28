/*
 * Builds the flake templates and moves each live flake by a formula on its age in steps. OnEnable
 * starts a new life from the flake's current position, and OnFixedUpdate raises, sways and fades
 * it until it switches itself off.
 */
#include "story/snowglobe/SnowGlobeParticle.hpp"

#include <cmath>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kSwayWidth = 6.0f;
constexpr float kSwayPerStep = 0.05f;
constexpr int kFadeInSteps = 20;
constexpr std::string_view kEffectsLayer = "Effects";
} // namespace

void SnowGlobeParticle::RegisterTemplates()
{
    for (int i = 1; i <= kVariants; ++i) {
        const std::string name = std::string(kPoolName) + " " + std::to_string(i);
        if (engine::Templates::Has(name)) continue;
        // The name and number are captured by value, because the builder runs long after this loop
        // has ended. Variant 1 is 2 wide and variant 2 is 3 wide.
        engine::Templates::Register(name, [name, i](engine::SceneObject& root, const engine::Value&) {
            engine::PlaceholderDesc art;
            art.width = i + 1;
            art.height = i + 1;
            art.hasColor = true;
            art.color = engine::Color{0.93f, 0.96f, 1.0f, 1.0f};
            art.shape = engine::PlaceholderShape::ROUND;
            auto& renderer = root.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(engine::SpriteLibrary::Get("story/" + name, art));
            renderer.SetSortingLayerName(kEffectsLayer);
            root.AddComponent<SnowGlobeParticle>().m_Renderer = &renderer;
        });
    }
}

void SnowGlobeParticle::OnEnable()
{
    m_Steps = 0;
    m_Phase = Utilities::srand(0.0f, 6.2831853f);
    // The sway swings around this x, so a flake must be placed before it is enabled.
    m_StartX = GetObject().Position().x;
    if (m_Renderer) m_Renderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
}

void SnowGlobeParticle::OnFixedUpdate()
{
    ++m_Steps;
    engine::Vec3 p = GetObject().Position();
    p.y += kRisePerStep;
    p.x = m_StartX + kSwayWidth * std::sin(m_Phase + kSwayPerStep * static_cast<float>(m_Steps));
    GetObject().SetPosition(p);
    if (m_Renderer) {
        // The lower of the two ramps wins: step 10 gives 0.5 from the fade-in, step 80 gives 0.5
        // from the fade-out, and the peak of about 0.89 falls at step 18.
        const float in = std::min(1.0f, static_cast<float>(m_Steps) / static_cast<float>(kFadeInSteps));
        const float out = 1.0f - static_cast<float>(m_Steps) / static_cast<float>(kLifeSteps);
        m_Renderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, std::max(0.0f, std::min(in, out))});
    }
    if (m_Steps >= kLifeSteps) GetObject().SetActive(false);
}
