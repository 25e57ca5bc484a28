/*
 * Assembles the object tree a magic book runs on and ties the book to its object's life cycle.
 * Build hangs a moving body under the root, puts the sprite, teeth, bop target and page pile below
 * that body, and keeps the debris directly under the root so it does not travel with the body. The
 * addresses of these parts go into the book, and settings missing from the template value fall
 * back to defaults. BindReset has to come after Build, because it uses components that Build adds.
 */
#include "enemies/air/books/MagicBookParts.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
// Falls back to layer 0 when the lookup gives a negative number, so SetLayer never receives one.
int LayerOr(std::string_view name)
{
    const int layer = engine::Layers::NameToLayer(std::string(name));
    return layer >= 0 ? layer : 0;
}

// Reads a curve from an array of [time, value] pairs. Entries that are not arrays or hold fewer
// than two items are skipped, and items after the second are ignored. A missing value, an empty
// array or one without a usable entry gives the fallback; [[0, 0], [1]] gives a curve with a
// single key.
AnimationCurve CurveFrom(const engine::Value& v, AnimationCurve fallback)
{
    if (!v.IsArray() || v.Size() == 0) return fallback;
    AnimationCurve curve;
    for (const engine::Value& key : v.Items()) {
        if (key.IsArray() && key.Size() >= 2) curve.AddKey(Keyframe{key[0].AsFloat(0.0f), key[1].AsFloat(0.0f)});
    }
    return curve.Length() > 0 ? curve : fallback;
}

// A dip that sinks and comes back: 0 at both ends, 1 in between.
AnimationCurve Dip(float length)
{
    // The peak sits at 35% of the length, so the sink is quicker than the return: Dip(0.5f)
    // reaches 1 at 0.175 and is back to 0 at 0.5.
    AnimationCurve curve;
    curve.AddKey(Keyframe{0.0f, 0.0f});
    curve.AddKey(Keyframe{length * 0.35f, 1.0f});
    curve.AddKey(Keyframe{length, 0.0f});
    return curve;
}

engine::BoxCollider& Box(engine::SceneObject& object, engine::Vec2 size, engine::Vec2 offset, bool trigger)
{
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetOffset(offset);
    box.SetTrigger(trigger);
    return box;
}
} // namespace

namespace MagicBookParts {
// Call it once per root, as each call adds another set of children and components. Teeth, bop
// target, page pile and debris all start switched off; the snap clips' frame callbacks later turn
// the two triggers on.
void Build(engine::SceneObject& root, MagicBook& book, const engine::Value& v, std::string_view look,
           std::initializer_list<std::string_view> clips)
{
    root.SetLayer(LayerOr("enemy"));
    root.AddComponent<ObjectImporter>();
    root.AddComponent<::Reset>();

    engine::SceneObject& body = root.CreateChild("book");
    body.SetLayer(LayerOr("Default"));
    MovingProperty& moving = body.AddComponent<MovingProperty>();
    moving.m_UseMoveVector = true;
    // One width drives three boxes: at the default 28 the solid top and the bop target are 28 wide
    // and the teeth 24, so the teeth end short of the book's edges.
    const float width = v["width"].AsFloat(28.0f);
    book.book = &body;
    book.movingProperty = &moving;
    book.bookCollider = &Box(body, {width, v["topHeight"].AsFloat(6.0f)}, {0.0f, v["topOffset"].AsFloat(7.0f)}, false);

    engine::SceneObject& spriteObject = body.CreateChild("sprite");
    auto& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = spriteObject.AddComponent<Animated>();
    const std::string prefix = std::string(look) + " ";
    for (std::string_view clip : clips) {
        // With look "red" and clip "idle" this loads "red idle" and files it as "idle". A
        // follow-up clip "red open" likewise becomes "open"; a link without the prefix stays as it
        // is.
        Animated::ANIMATION& record = anim.AddAnimationFromLibrary(prefix + std::string(clip));
        record.name = std::string(clip);
        // The clips link by their library names; the book knows them by the short ones.
        if (record.nextAnimation.starts_with(prefix)) record.nextAnimation = record.nextAnimation.substr(prefix.size());
    }
    book.spriteRenderer = &sprite;
    book.anim = &anim;
    book.spriteShake = &spriteObject.AddComponent<Shake>();

    engine::SceneObject& teeth = body.CreateChild("hitbox");
    teeth.SetTag(std::string(StageController::KILL_PLAYER));   // the hero reads triggers by this tag
    teeth.SetLayer(LayerOr("enemy"));
    book.hitbox = &Box(teeth, {width - 4.0f, 10.0f}, {0.0f, 8.0f}, true);
    DoDamage& bite = teeth.AddComponent<DoDamage>();
    bite.m_DamagePoints = v["damage"].AsInt(2);
    bite.m_EnemyInstantKill = false;
    book.hitbox->SetEnabled(false);

    engine::SceneObject& bop = body.CreateChild("bop target");
    book.boppableCollider = &Box(bop, {width, 8.0f}, {0.0f, 10.0f}, true);
    book.boppableCollider->SetEnabled(false);

    engine::SceneObject& pivot = body.CreateChild("page pile pivot");
    book.pagePilePivot = &pivot;
    engine::SceneObject& pile = pivot.CreateChild("page pile");
    pile.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
    auto& pileSprite = pile.AddComponent<engine::SpriteRenderer>();
    pileSprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    pileSprite.SetSortingOrder(1);
    Animated& pileAnim = pile.AddComponent<Animated>();
    for (std::string_view clip : {"blue", "yellow", "treasure_1", "treasure_2", "treasure_3", "treasure_4", "treasure_5"}) {
        // The pile clips do not depend on look: every book loads the same "book pile ..." set and
        // files it under the short names.
        pileAnim.AddAnimationFromLibrary("book pile " + std::string(clip)).name = std::string(clip);
    }
    book.pagePile = &pileAnim;
    book.pagePileRenderer = &pileSprite;
    pile.SetActive(false);

    book.wobblesOnPlayerLand = v["wobblesOnPlayerLand"].AsBool(true);
    book.wobbleCurve_up = CurveFrom(v["wobbleCurve_up"], Dip(0.3f));
    book.wobbleCurve_down = CurveFrom(v["wobbleCurve_down"], Dip(0.36f));
    book.bounceTelegraphCurve_down = CurveFrom(v["bounceTelegraphCurve_down"], Dip(0.5f));

    engine::SceneObject& remains = root.CreateChild("debris");
    remains.SetLayer(LayerOr("Debris"));
    auto& remainsBody = remains.AddComponent<engine::Rigidbody>();
    remainsBody.SetGravityScale(v["debrisGravity"].AsFloat(60.0f));
    auto& remainsSprite = remains.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc desc;
    desc.width = 14;
    desc.height = 10;
    remainsSprite.SetSprite(engine::SpriteLibrary::Get(std::string(look) + " debris", desc));
    auto& remover = remains.AddComponent<RemoveOutOfScreen>();
    // Both the remover and the whole debris object start off, so whoever throws the remains has to
    // activate them.
    remover.SetEnabled(false);
    book.debris = &remainsBody;
    remains.SetActive(false);
}

// Call it once, after Build: movingProperty is used without a null check, and another call would
// add a second set of handlers. The handlers hold book by reference, so the book must live as long
// as these events can fire. A root without a Reset component gets no bindings at all, not even the
// landing and init ones.
void BindReset(engine::SceneObject& root, MagicBook& book)
{
    ::Reset* reset = root.GetComponent<::Reset>();
    if (!reset) return;
    reset->m_ResetEvent.Add([&book] { book.Reset(); });
    reset->m_DeactivateEvent.Add([&book] { book.Deactivate(); });
    reset->m_ReactivateEvent.Add([&book] { book.Reactivate(); });
    book.movingProperty->m_PlayerGroundedEvent.Add([&book] { book.OnPlayerLand(); });
    if (ObjectImporter* importer = root.GetComponent<ObjectImporter>()) {
        importer->m_InitEvent.Add([&book](const ObjectImporter::INIT_DATA& data) { book.Init(data); });
    }
}
} // namespace MagicBookParts
