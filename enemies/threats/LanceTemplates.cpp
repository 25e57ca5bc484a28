// The lance row's templates: the lance itself, its reticle and the two pooled effects it throws.
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/threats/Lance.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "enemies/threats/LanceReticle.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/util/Reset.hpp"

namespace {

constexpr int kLanceLength = 320;   // the shaft reaches from the tip well above the view's top
constexpr int kShaftTiles = 4;

// The pivot defaults to the centre. The tall lance pictures pass a bottom-centre pivot instead, so
// that they rise from the object's position.
engine::SpritePtr Picture(const std::string& name, int w, int h, engine::Vec2 pivot = {0.5f, 0.5f})
{
    engine::PlaceholderDesc art;
    art.width = w;
    art.height = h;
    art.pivot = pivot;
    return engine::SpriteLibrary::Get("enemies/" + name, art);
}

// Each frame repeats the same sprite, so a clip built here differs from a still picture only in
// its timing: 5 frames at 25 fps last 0.2 seconds.
void AddFrames(Animated& anim, const std::string& name, const engine::SpritePtr& sprite, int frames, float fps, bool loop)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = fps;
    a.loop = loop;
    a.sprites.assign(static_cast<size_t>(frames), sprite);
    anim.AddAnimation(std::move(a));
}

// Builds the whole lance under one root and hands the Lance component raw pointers to the parts.
// Those parts are children of the root, so taking one away by itself would leave Lance with a
// dangling pointer.
void BuildLance(engine::SceneObject& root, const engine::Value& values)
{
    Lance& lance = root.AddComponent<Lance>();
    // The body hangs above the tip, which is the object's position.
    engine::SceneObject& body = root.CreateChild("body");
    engine::SpriteRenderer& sr = body.AddComponent<engine::SpriteRenderer>();
    // With the pivot at the bottom centre, the 320-unit shaft grows upwards from the tip and the
    // object's position stays the point that strikes.
    const engine::SpritePtr bodySprite = Picture("ridur lance", static_cast<int>(Lance::Width), kLanceLength, {0.5f, 0.0f});
    sr.SetSprite(bodySprite);
    Animated& anim = body.AddComponent<Animated>();
    AddFrames(anim, "idle", bodySprite, 1, 10.0f, true);
    AddFrames(anim, "idle glow", Picture("ridur lance glow", static_cast<int>(Lance::Width), kLanceLength, {0.5f, 0.0f}), 4, 12.5f, true);
    // Six frames at 25 fps without looping, so the clip ends by itself after 0.24 seconds; both
    // idle clips loop.
    AddFrames(anim, "off", bodySprite, 6, 25.0f, false);
    lance.spriteRenderer = &sr;
    lance.animated = &anim;
    lance.shake = &body.AddComponent<Shake>();

    for (int i = 0; i < kShaftTiles; ++i) lance.tileSprites.push_back(Picture("ridur lance tile " + std::to_string(i), 16, 16));
    for (int i = 0; i < kShaftTiles; ++i) {
        engine::SceneObject& tile = body.CreateChild("tile");
        // The tiles sit at 64, 112, 160 and 208 above the tip, all inside the 320-long shaft.
        tile.SetLocalPosition(engine::Vec3{0.0f, 64.0f + 48.0f * static_cast<float>(i), 0.0f});
        lance.tiles.push_back(&tile.AddComponent<engine::SpriteRenderer>());
    }

    engine::SceneObject& outline = root.CreateChild("fall outline");
    outline.AddComponent<engine::SpriteRenderer>();
    Animated& outlineAnim = outline.AddComponent<Animated>();
    // Four units wider than the lance and centred on it, so the outline shows 2 units on each
    // side.
    const engine::SpritePtr outlineSprite = Picture("ridur lance outline", static_cast<int>(Lance::Width) + 4, kLanceLength, {0.5f, 0.0f});
    AddFrames(outlineAnim, "spawn", outlineSprite, 3, 25.0f, false);
    AddFrames(outlineAnim, "impact", outlineSprite, 3, 25.0f, false);
    // The outline, the sparks and the damage object are all built inactive. Lance keeps pointers
    // to them, through which they can be switched on when needed.
    outline.SetActive(false);
    lance.fallOutlineAnimated = &outlineAnim;

    engine::SceneObject& sparks = root.CreateChild("impact sparks");
    sparks.AddComponent<engine::SpriteRenderer>();
    Animated& sparksAnim = sparks.AddComponent<Animated>();
    AddFrames(sparksAnim, "impact", Picture("ridur lance sparks", 40, 16), 5, 25.0f, false);
    sparks.SetActive(false);
    lance.impactSparksAnimated = &sparksAnim;

    engine::SceneObject& damage = root.CreateChild("damage");
    damage.SetTag("kill player");   // the hero's contacts read damage only from tagged colliders
    damage.AddComponent<engine::Rigidbody>().SetKinematic(true);
    engine::BoxCollider& box = damage.AddComponent<engine::BoxCollider>();
    // The fallbacks 40 and 2 repeat the defaults registered in RegisterTemplates; change both
    // places together.
    const float width = values["damageWidth"].AsFloat(40.0f);
    box.SetSize({width, static_cast<float>(kLanceLength)});
    // Raising the box by half its length puts its lower edge on the tip: 320 long and centred at
    // 160, it covers 0 to 320.
    box.SetOffset({0.0f, kLanceLength / 2.0f});
    box.SetTrigger(true);
    DoDamage& source = damage.AddComponent<DoDamage>();
    source.m_DamagePoints = values["damage"].AsInt(2);
    damage.SetActive(false);
    lance.doDamageObj = &damage;

    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;   // the manager puts its lances back itself
    // The callbacks hold a handle, not the reference, so one that fires after the lance is gone
    // finds null and does nothing.
    engine::Handle<Lance> handle(&lance);
    reset.m_ResetEvent.Add([handle] {
        if (Lance* l = handle.Get()) l->OnReset();
    });
    reset.m_DeactivateEvent.Add([handle] {
        if (Lance* l = handle.Get()) l->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([handle] {
        if (Lance* l = handle.Get()) l->OnReactivate();
    });
}

} // namespace

// Ties the template names to their builders, so it has to run before anything is created from
// those names. Only the lance has default values; the other three builders ignore the values they
// are given.
void LanceManager::RegisterTemplates()
{
    engine::Value lanceDefaults;
    lanceDefaults.Set("damage", 2);
    lanceDefaults.Set("damageWidth", 40.0f);
    engine::Templates::Register(std::string(Lance::kTemplateName), BuildLance, lanceDefaults);
    // The reticle gets no renderer, which is why it is never seen.
    engine::Templates::Register(std::string(LanceReticle::kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<LanceReticle>(); });
    engine::Templates::Register(std::string(kWarningDebrisPool), [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(Picture("warning debris", 4, 4));
        r.SetSortingLayerName("Effects");
        WarningDebris& debris = root.AddComponent<WarningDebris>();
        // The debris component does not look for its renderer here; it is handed the one built
        // just above on the same object.
        debris.m_Display = &r;
    });
    engine::Templates::Register(std::string(Lance::kParticlePool), [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(Picture("ridur lance particle", 3, 3));
        r.SetSortingLayerName("Effects");
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        // The lifetime is counted in steps, and the effect gets the renderer of its own object to
        // work on.
        fade.m_LifeSteps = 30;
        fade.m_Renderer = &r;
    });
}
