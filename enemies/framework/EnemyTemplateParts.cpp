/*
 * Assembles an enemy from its template values and then adjusts the result. Build comes first: it
 * adds the body, hurtbox, animations, picture and the Enemy that points to them. The kind
 * pictures, the picture child and the solid body are optional steps on top, and the first two work
 * through the pointers Build stored in the Enemy. Missing art is logged once for each name and
 * does not stop the building.
 */
#include "enemies/framework/EnemyTemplateParts.hpp"

#include <set>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// Each missing clip is named once per template, however many enemies are built from it.
bool FirstReport(std::string_view templateName, std::string_view clip)
{
    static std::set<std::string, std::less<>> reported;
    // The insert's second value is true just the first time a key goes in; the set lives as long
    // as the program, so later enemies of the same template stay quiet.
    return reported.insert(std::string(templateName) + "/" + std::string(clip)).second;
}
} // namespace

namespace EnemyTemplateParts {
Enemy& Build(engine::SceneObject& root, const engine::Value& v, std::string_view templateName, std::string_view baseId,
             const std::vector<Clip>& clips, bool kinematic)
{
    root.SetLayer(engine::Layers::NameToLayer("enemy"));
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(kinematic ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
    // Even a dynamic enemy is not pulled down by the physics engine; any fall has to come from
    // elsewhere.
    body.SetGravityScale(0.0f);
    // Without this a collision could tip a dynamic body over, and the hurtbox with it.
    body.SetFreezeRotation(true);
    engine::SceneObject& hurtbox = root.CreateChild("hurtbox");
    hurtbox.SetTag(std::string(StageController::DEADLY));
    // Copies the root's layer, so the root must have been given its own before this.
    hurtbox.SetLayer(root.Layer());
    // Walkers stand on their root: the hurtbox rises over the body they show.
    hurtbox.SetLocalPosition(engine::Vec3{0.0f, v["hurtboxLift"].AsFloat(0.0f), 0.0f});
    // Solid: a "deadly" collider hurts the hero (or throws him off a cap) by collision only. A tall
    // walker takes a box, so it can reach high without reaching far.
    const engine::Value& size = v["hurtboxSize"];
    // A size of [10, 24] gives a box 10 wide and 24 high; a missing size, or an array of any other
    // length, falls through to the circle, with radius 6 unless the template names one.
    if (size.IsArray() && size.Size() == 2) {
        hurtbox.AddComponent<engine::BoxCollider>().SetSize({size[0].AsFloat(12.0f), size[1].AsFloat(12.0f)});
    } else {
        hurtbox.AddComponent<engine::CircleCollider>().SetRadius(v["radius"].AsFloat(6.0f));
    }
    Animated& anim = root.AddComponent<Animated>();
    for (const Clip& clip : clips) {
        // The order of the test matters: FirstReport records what it is asked, so it is reached
        // only for a clip the library lacks.
        if (!engine::AnimationLibrary::Find(clip.library) && FirstReport(templateName, clip.library)) {
            engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip.library) +
                               "\" is missing; a placeholder plays instead");
        }
        // The clip is added under its library name and then renamed, so behaviours can play a
        // short name that templates share. A missing clip is added and renamed too.
        anim.AddAnimationFromLibrary(clip.library).name = std::string(clip.played);
    }
    // Next chains name library clips; the records go by the names the behaviours play.
    for (const Animated::AnimationPtr& record : anim.Animations()) {
        // With a clip of library name "goon_turn" played as "turn", a record whose next is
        // "goon_turn" now leads to "turn". Left alone, the chain would name a record that no
        // longer goes by that name. A next name outside the list stays as it is.
        for (const Clip& clip : clips) {
            if (record->nextAnimation == clip.library) record->nextAnimation = std::string(clip.played);
        }
    }
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));

    // The level's reset, deactivation and reactivation reach the behaviour through its lists and then
    // the enemy (its reset target).
    root.AddComponent<Reset>();
    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.m_BaseId = std::string(baseId);
    enemy.m_Body = &body;
    enemy.m_Anim = &anim;
    enemy.m_SpriteRenderer = &sprite;
    enemy.m_MainColliderObject = &hurtbox;
    enemy.m_FlippableObject = &root;
    enemy.m_Health = v["health"].AsFloat(1.0f);
    enemy.m_Damage = v["damage"].AsInt(1);
    enemy.m_GemValue = v["gemValue"].AsInt(0);
    enemy.m_SnowGlobeGemValue = v["snowGlobeGemValue"].AsInt(0);
    enemy.m_KnockbackValue = v["knockback"].AsFloat(0.3f);
    enemy.m_KnockbackValueOnDeath = v["knockbackOnDeath"].AsFloat(0.3f);
    enemy.m_ReactTopDist = v["reactTop"].AsFloat(0.0f);
    enemy.m_ReactBottomDist = v["reactBottom"].AsFloat(0.0f);
    enemy.m_ReactFrontDist = v["reactFront"].AsFloat(0.0f);
    enemy.m_ReactBackDist = v["reactBack"].AsFloat(0.0f);
    // The same lift as the hurtbox, so the enemy's centre and its collider stay together.
    enemy.m_CenterOffset = {0.0f, v["hurtboxLift"].AsFloat(0.0f)};
    enemy.m_IsLiftableByFultonDevice = v["liftableByFultonDevice"].AsBool(false);
    enemy.m_LiftedByFultonDeviceAnimation = v["liftedByFultonDeviceAnimation"].AsString("");
    // The offset is written only when the template gives exactly two numbers; otherwise the Enemy
    // keeps its own starting value.
    if (const engine::Value& offset = v["liftedByFultonDeviceOffset"]; offset.IsArray() && offset.Size() == 2) {
        enemy.m_LiftedByFultonDeviceOffset = {offset[0].AsFloat(), offset[1].AsFloat()};
    }
    // The field's present value is the fallback, so a template without this key leaves the Enemy's
    // default untouched.
    enemy.m_LiftedByFultonDeviceDistanceToBottom =
        v["liftedByFultonDeviceDistanceToBottom"].AsFloat(enemy.m_LiftedByFultonDeviceDistanceToBottom);
    return enemy;
}

int WearKindPictures(Enemy& enemy, std::string_view kind, const std::vector<Clip>& clips)
{
    // An enemy without animations counts as nothing replaced, and no error is logged for it.
    return enemy.m_Anim ? WearKindPictures(*enemy.m_Anim, kind, clips) : 0;
}

// Swaps frames in place by index and returns how many changed. With three frames and pictures for
// 0 and 2 only, frame 1 keeps the shared picture and the result is 2. Pictures numbered past the
// last frame are not looked at, so a kind cannot lengthen a clip.
int WearKindFrames(std::vector<engine::SpritePtr>& frames, std::string_view kind, std::string_view clip)
{
    const std::string prefix = "enemies/" + std::string(kind) + "/" + std::string(clip) + "_";
    int replaced = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string picture = prefix + std::to_string(i);
        // A gap in the numbering skips one frame and does not end the search.
        if (!engine::SpriteLibrary::Has(picture)) continue;
        frames[i] = engine::SpriteLibrary::Get(picture);
        ++replaced;
    }
    return replaced;
}

int WearKindPictures(Animated& anim, std::string_view kind, const std::vector<Clip>& clips)
{
    int replaced = 0;
    for (const Clip& clip : clips) {
        // The record is found by its played name, since Build renamed it, but the picture files
        // are looked up by the library name. Clips the enemy does not have are passed over.
        if (anim.HasAnimation(clip.played)) replaced += WearKindFrames(anim.GetAnimation(clip.played)->sprites, kind, clip.library);
    }
    // One replaced frame in any clip is enough to keep this quiet; the count covers the whole
    // list.
    if (replaced == 0 && FirstReport(kind, "kind pictures")) {
        engine::Log::Error("enemy kind \"" + std::string(kind) + "\" has no pictures of its own (data/art/enemies/" +
                           std::string(kind) + "/CLIP_N); it shows the clips it shares with its other kinds");
    }
    return replaced;
}

// Moves the enemy's picture from the root to a child, so it can be shifted or turned without
// moving the body and colliders.
engine::SceneObject& PictureOnChild(engine::SceneObject& parent, Enemy& enemy)
{
    engine::SceneObject& spriteObject = parent.CreateChild("sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* rootSprite = enemy.m_SpriteRenderer) {
        // The material is taken over before the old renderer is destroyed, so the child draws with
        // the same shader.
        sprite.SetSharedMaterial(rootSprite->SharedMaterial());
        engine::Destroy(rootSprite);
    }
    // Both the enemy and its animations must be pointed at the new renderer, or they would go on
    // using the destroyed one.
    enemy.m_SpriteRenderer = &sprite;
    if (enemy.m_Anim) enemy.m_Anim->SetSpriteRenderer(&sprite);
    return spriteObject;
}

void AddSolidBody(engine::SceneObject& root, float width, float height)
{
    const int solid = engine::Layers::NameToLayer("enemy solid");
    engine::SceneObject& body = root.CreateChild("body");
    if (solid >= 0) {
        body.SetLayer(solid);
        for (std::string_view hero : {"Player", "Invincible"}) {
            const int layer = engine::Layers::NameToLayer(hero);
            // This switches off the pair of layers for the whole physics world, not for this body
            // alone. The hero passes through every solid body on the layer, and later calls find
            // the pair already off.
            if (layer >= 0 && engine::Layers::Collides(solid, layer)) engine::Layers::SetCollides(solid, layer, false);
        }
    } else {
        engine::Log::Error("physics layer \"enemy solid\" is unknown; enemy bodies stay on \"" +
                           engine::Layers::LayerToName(root.Layer()) + "\"");
        // On the root's layer the body keeps whatever collisions that layer has, the hero's
        // included.
        body.SetLayer(root.Layer());
    }
    auto& box = body.AddComponent<engine::BoxCollider>();
    box.SetSize({width, height});
    // Raises the box by half its height so its bottom rests at the root: a height of 20 gives an
    // offset of 10 and a span from 0 to 20.
    box.SetOffset({0.0f, height * 0.5f});
}

} // namespace EnemyTemplateParts
