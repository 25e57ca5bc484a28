// "FloatingCrystal" and its aim warning "FloatingCrystalTelegraph": stand-in pictures under the
// clip names the crystal plays, a hurt box, a collision shape per look and a hit receiver.
#include "bosses/enchantress/body/EnchantressSuckDirt.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/crystals/FloatingCrystalTelegraph.hpp"
#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Base size for the hurt box, the collision shapes and the hit area, so changing it scales them
// together.
constexpr float kCrystalRadius = 10.0f;
constexpr int kCrystalPictureSize = 22;

// Makes a clip of gem placeholders in one colour, with each sprite requested under a name built
// from clip and frame, such as "floating crystal fire_1 0". At 12 frames a second, a two-frame
// clip runs for a sixth of a second.
Animated::ANIMATION CrystalClip(const std::string& name, engine::Color colour, int frames, bool loop, int size, std::string next = {})
{
    Animated::ANIMATION a;
    a.name = name;
    a.loop = loop;
    a.fps = 12.0f;
    a.nextAnimation = std::move(next);
    for (int f = 0; f < frames; ++f) {
        engine::PlaceholderDesc art;
        art.width = size;
        art.height = size;
        art.hasColor = true;
        art.color = colour;
        art.shape = engine::PlaceholderShape::GEM;
        a.sprites.push_back(engine::SpriteLibrary::Get("floating crystal " + name + " " + std::to_string(f), art));
    }
    return a;
}

// The shape is a trigger and starts inactive, so it takes no part in collision until the one
// matching the crystal's look is switched on.
engine::SceneObject& CrystalShape(engine::SceneObject& root, const std::string& name, float radius)
{
    engine::SceneObject& o = root.CreateChild(name);
    o.AddComponent<engine::CircleCollider>().SetRadius(radius);
    o.GetComponent<engine::CircleCollider>()->SetTrigger(true);
    o.SetActive(false);
    return o;
}

// Builds the object tree first and then hands the crystal handles to its parts: the root carries
// layer, sorting group and crystal, while the picture, shapes, particles and hit receiver are
// children. The clip names must match those the crystal plays.
void BuildCrystal(engine::SceneObject& root, const engine::Value&)
{
    root.SetLayer(BossParts::LayerOr("enemy", 0));
    // The picture shakes on a child of its own: the crystal itself keeps its course.
    engine::SceneObject& look = root.CreateChild("picture");
    engine::SpriteRenderer& picture = look.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    engine::SortingGroup& group = root.AddComponent<engine::SortingGroup>();
    Animated& anim = look.AddComponent<Animated>();
    const engine::Color plain{0.55f, 0.9f, 0.95f, 1.0f};
    const engine::Color spike{0.95f, 0.45f, 0.6f, 1.0f};
    const engine::Color boss{0.95f, 0.8f, 0.3f, 1.0f};
    for (int v = 1; v <= 4; ++v) {
        const std::string n = std::to_string(v);
        anim.AddAnimation(CrystalClip("normal_" + n, plain, 2, true, kCrystalPictureSize));
        // The white flash plays once and names the normal clip of the same variant as its
        // successor, so "fire_2" leads to "normal_2".
        anim.AddAnimation(CrystalClip("fire_" + n, {1.0f, 1.0f, 1.0f, 1.0f}, 2, false, kCrystalPictureSize, "normal_" + n));
        anim.AddAnimation(CrystalClip("suck_" + n, plain, 2, true, kCrystalPictureSize));
    }
    anim.AddAnimation(CrystalClip("idle_spike", spike, 2, true, kCrystalPictureSize));
    anim.AddAnimation(CrystalClip("fire_spike", {1.0f, 1.0f, 1.0f, 1.0f}, 2, false, kCrystalPictureSize, "idle_spike"));
    anim.AddAnimation(CrystalClip("suck_spike", spike, 2, true, kCrystalPictureSize));
    // Boss looks are drawn at 26 instead of 22 and have only an idle clip here.
    for (const char* b : {"spore", "tinker", "mole", "hive", "scrap"}) anim.AddAnimation(CrystalClip(std::string(b) + " idle", boss, 2, true, kCrystalPictureSize + 4));

    FloatingCrystal& crystal = root.AddComponent<FloatingCrystal>();
    crystal.m_Animator = &anim;
    crystal.m_Renderer = &picture;
    crystal.m_SortingGroup = &group;
    crystal.m_Shake = &look.AddComponent<Shake>();
    // Each side is 2 * 10 - 4 = 16, a little less than the crystal's 20 across.
    engine::BoxCollider& hurt = BossParts::KillerBox(root, "hurt box", {2.0f * kCrystalRadius - 4.0f, 2.0f * kCrystalRadius - 4.0f});
    crystal.m_HurtBoxes.emplace_back(&hurt);
    // Variant v lands at index v - 1, so the order of this loop matters. Odd variants get radius
    // 10 and even ones 9.
    for (int v = 1; v <= 4; ++v) crystal.m_NormalCollision.emplace_back(&CrystalShape(root, "collision " + std::to_string(v), kCrystalRadius - 1.0f + static_cast<float>(v % 2)));
    crystal.m_SpikeCollision = &CrystalShape(root, "collision spike", kCrystalRadius);
    crystal.m_BossCollision = &CrystalShape(root, "collision boss", kCrystalRadius + 2.0f);
    crystal.m_ParticleParent = &root.CreateChild("particles");
    crystal.m_TelegraphObjectTemplate = "FloatingCrystalTelegraph";

    // Player hits arrive on a separate child whose circle, at radius 12, reaches beyond the normal
    // and spike shapes.
    engine::SceneObject& receiver = root.CreateChild("hit receiver");
    engine::CircleCollider& hitArea = receiver.AddComponent<engine::CircleCollider>();
    hitArea.SetRadius(kCrystalRadius + 2.0f);
    hitArea.SetTrigger(true);
    Destructible& hittable = receiver.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    crystal.m_Destructibles.emplace_back(&hittable);
    FloatingCrystal* c = &crystal;
    // The raw pointer relies on the receiver living under the same root as the crystal. A hit
    // without a player is passed on as null, so OnHitByPlayer has to cope with that.
    hittable.m_OnHitEvent.Add([c](const Destructible::HitData& hit) { c->OnHitByPlayer(hit.player ? &hit.player->GetObject() : nullptr, hit.bopped); });
    // Comes last, when the crystal's fields above are already filled.
    FloatingCrystal::BuildFlightParts(root, crystal);
}

// The picture sits on a child because the marker's update sets the root's position every time. The
// half-unit shift that Init applies after "enter" is local to that child and so survives.
void BuildTelegraph(engine::SceneObject& root, const engine::Value&)
{
    engine::SceneObject& arrow = root.CreateChild("arrow");
    engine::SpriteRenderer& picture = arrow.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Effects");
    picture.SetSortingOrder(40);
    Animated& anim = arrow.AddComponent<Animated>();
    const engine::Color warn{1.0f, 0.3f, 0.3f, 0.9f};
    // Three frames at 12 a second make a quarter of a second before "idle" takes over.
    anim.AddAnimation(CrystalClip("enter", warn, 3, false, 12, "idle"));
    anim.AddAnimation(CrystalClip("idle", warn, 2, true, 12));
    Animated::ANIMATION exit = CrystalClip("exit", {1.0f, 0.7f, 0.7f, 0.9f}, 3, false, 12);
    // The marker's update recognises the exit by this id, not by the clip's name. Without it,
    // "exit" would be requested again on every update once the marker was told to stop, and the
    // marker would not turn along its flight.
    exit.stateID = FloatingCrystalTelegraph::ANIM_STATE_EXIT;
    anim.AddAnimation(std::move(exit));
    FloatingCrystalTelegraph& marker = root.AddComponent<FloatingCrystalTelegraph>();
    marker.rend = &picture;
    marker.animated = &anim;
}

} // namespace

// Registering the crystal also registers the templates it depends on, so one call is enough for
// all three.
void FloatingCrystal::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), BuildCrystal);
    FloatingCrystalTelegraph::RegisterTemplate();
    // The dirt a hand draws in while it sucks a crystal.
    EnchantressSuckDirt::RegisterTemplate();
}

// The name must equal the one BuildCrystal stores in m_TelegraphObjectTemplate.
void FloatingCrystalTelegraph::RegisterTemplate() { engine::Templates::Register("FloatingCrystalTelegraph", BuildTelegraph); }
