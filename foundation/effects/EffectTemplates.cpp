/*
 * Registers the recipes for small effects under the names used to spawn them. Each recipe is a
 * function that fills an empty root object when run, mostly with a placeholder picture and the
 * component that drives it. The grate refers to its dust motes by template name, so the names
 * registered here and the names in its list must agree.
 */
#include "foundation/effects/EffectTemplates.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"
#include "foundation/effects/particles/LavaSmokeParticle.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/effects/motion/SimpleFallMovement.hpp"

namespace {

constexpr const char* kEffectsLayer = "Effects";
// Drives both the mote registrations and the grate's list, so a third variant would appear in
// both.
constexpr int kMoteVariants = 2;
constexpr float kBeamWidth = 96.0f;
constexpr float kBeamHeight = 240.0f;

// The name does two jobs: with "effects/" in front it is the key of the sprite, and the given size
// describes the placeholder art.
engine::SpriteRenderer& AddPicture(engine::SceneObject& root, const std::string& name, int width, int height)
{
    engine::PlaceholderDesc art;
    art.width = width;
    art.height = height;
    engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::SpriteLibrary::Get("effects/" + name, art));
    r.SetSortingLayerName(kEffectsLayer);
    return r;
}

// A picture that fades over its life and then goes back to its pool.
void RegisterFading(const std::string& name, int size, int lifeSteps, float rise)
{
    // Captured by value, because the function runs after RegisterFading has returned.
    engine::Templates::Register(name, [name, size, lifeSteps, rise](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = AddPicture(root, name, size, size);
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        fade.m_LifeSteps = lifeSteps;
        fade.m_RisePerStep = rise;
        // The fade is handed the renderer made just above, so the picture must be added first.
        fade.m_Renderer = &r;
    });
}

} // namespace

void EffectTemplates::RegisterAll()
{
    // Written out instead of using RegisterFading because the dust also needs the falling
    // movement.
    engine::Templates::Register("warning dust", [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = AddPicture(root, "warning dust", 3, 3);
        root.AddComponent<SimpleFallMovement>();
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        fade.m_LifeSteps = 40;
        fade.m_Renderer = &r;
    });
    engine::Templates::Register("lava smoke particle", [](engine::SceneObject& root, const engine::Value&) {
        AddPicture(root, "lava smoke particle", 12, 12);
        root.AddComponent<LavaSmokeParticle>();
    });
    // Sizes grow with the number: 3, 4 and 5 pixels square.
    for (int i = 1; i <= 3; ++i) RegisterFading("curse spark generic " + std::to_string(i), 2 + i, 20, 0.2f);
    RegisterFading("smoke puff", 10, 16, 0.3f);
    // The two trail pictures are 6 and 8 pixels square.
    for (int i = 1; i <= 2; ++i) RegisterFading("borscht potion trail " + std::to_string(i), 4 + 2 * i, 18, 0.1f);

    // The relic pedestal's grate: a shaft of light below it ("light_ray", a trigger the motes glow in).
    for (int i = 1; i <= kMoteVariants; ++i) {
        const std::string name = "light beam dust " + std::to_string(i);
        // The function is run later, so it keeps its own copy of the name and number from this
        // turn of the loop.
        engine::Templates::Register(name, [name, i](engine::SceneObject& root, const engine::Value&) {
            engine::SpriteRenderer& r = AddPicture(root, name, 1 + i, 1 + i);
            // Starts fully transparent; the dust component gets the renderer below and can change
            // that.
            r.SetColor(engine::Color::Clear());
            // A kinematic body, so its trigger meets the (static) ray as it drifts.
            root.AddComponent<engine::Rigidbody>().SetKinematic(true);
            root.AddComponent<engine::CircleCollider>().SetTrigger(true);
            root.AddComponent<LightBeamDustParticle>().m_Sr = &r;
        });
    }
    engine::Templates::Register(std::string(GrateWithLightBeam::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        AddPicture(root, "light beam grate", 32, 8);
        engine::SceneObject& beam = root.CreateChild("light_ray");
        // Half the height down: a box 240 high centred on y = -120 reaches from the grate's origin
        // at 0 to -240.
        beam.SetLocalPosition(engine::Vec3{0.0f, -kBeamHeight / 2.0f, 0.0f});
        engine::SpriteRenderer& light = AddPicture(beam, "light beam", static_cast<int>(kBeamWidth), static_cast<int>(kBeamHeight));
        // White with alpha 0, so the shaft is invisible until its alpha is raised.
        light.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        engine::BoxCollider& box = beam.AddComponent<engine::BoxCollider>();
        // Uses the same constants as the picture, which keeps the trigger area and the drawn light
        // the same size.
        box.SetSize({kBeamWidth, kBeamHeight});
        box.SetTrigger(true);
        GrateWithLightBeam& grate = root.AddComponent<GrateWithLightBeam>();
        grate.m_LightBeam = &beam;
        grate.m_LightRend = &light;
        grate.m_FadeIn = true;
        // Stores names and not objects, so the list holds whether or not a mote has been created
        // yet.
        for (int i = 1; i <= kMoteVariants; ++i) grate.m_LightParticle_prefabs.push_back("light beam dust " + std::to_string(i));
    });
}
