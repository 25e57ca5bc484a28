// The crossbow threat's templates: "crossbow", its "crossbow bolt" and "crossbow bolt debris", the
// chain ends "crossbow chain top" and "crossbow chain bottom" and "crossbow_chain_tile". Values
// from data/templates/crossbow.json and crossbow bolt.json.
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/crossbows/Crossbow.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// A sprite child playing library clips "<prefix> <name>" under the names given; the first plays.
Animated& AddAnimatedPart(engine::SceneObject& parent, const std::string& name, const std::string& prefix,
                          std::initializer_list<std::string_view> clips, std::string_view sortingLayer = "Default",
                          int order = 0)
{
    // The part gets its own child object, so a caller can hide or shake it without touching its
    // siblings.
    engine::SceneObject& part = parent.CreateChild(name);
    engine::SpriteRenderer& sprite = part.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(std::string(sortingLayer));
    sprite.SetSortingOrder(order);
    Animated& anim = part.AddComponent<Animated>();
    // The library key joins prefix and clip, and the clip is then renamed to the short form:
    // prefix "crossbow top" and clip "idle" load "crossbow top idle", which is played as "idle".
    // PlayAnimation below depends on that rename.
    for (std::string_view clip : clips) anim.AddAnimationFromLibrary(prefix + " " + std::string(clip)).name = std::string(clip);
    // An empty clip list is allowed and leaves nothing playing; the size check keeps begin() from
    // being dereferenced then.
    if (clips.size() > 0) anim.PlayAnimation(*clips.begin());
    return anim;
}

// Adds a trigger box on a child of its own, so that its tag and active state are separate from the
// parent's. The box starts active: BuildCrossbow switches it off afterwards, while BuildBolt
// leaves it on.
engine::SceneObject& AddDamageBox(engine::SceneObject& parent, engine::Vec2 size, int damage)
{
    engine::SceneObject& area = parent.CreateChild("damage");
    area.SetTag(std::string(StageController::KILL_PLAYER));
    auto& box = area.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    area.AddComponent<DoDamage>().m_DamagePoints = damage;
    return area;
}

// Routes the three Reset events of a root to the component's OnReset, OnDeactivate and
// OnReactivate, so T must have all three. The callbacks hold a handle instead of a reference and
// do nothing once it no longer yields the component.
template <class T>
void BindReset(engine::SceneObject& root, T& component)
{
    engine::Handle<T> self(&component);
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetEvent.Add([self] {
        if (T* c = self.Get()) c->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (T* c = self.Get()) c->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (T* c = self.Get()) c->OnReactivate();
    });
}

// Builds the crossbow in two groups. The sprite, bolt start and top piece hang under the pivot and
// turn with the aim; the damage box, sparks and ping hang under the root and keep their
// orientation. Every pointer the component holds is filled here before Build is called.
void BuildCrossbow(engine::SceneObject& root, const engine::Value& v)
{
    Crossbow& crossbow = root.AddComponent<Crossbow>();
    engine::SceneObject& pivot = root.CreateChild("pivot");
    crossbow.pivot = &pivot;
    crossbow.pivotShake = &pivot.AddComponent<Shake>();
    // The diagonal clip is listed first, so it is the one showing when the object is built.
    Animated& body = AddAnimatedPart(pivot, "crossbow sprite", "crossbow",
                                     {Crossbow::kDiagonalAnim, Crossbow::kSpinAnim, Crossbow::kPreFireAnim, Crossbow::kFireAnim},
                                     "Default", v["sortingOrder"].AsInt(10));
    crossbow.animated = &body;
    // This second shake sits on the sprite alone, whereas the pivot's shake sits above the bolt
    // start and top piece as well.
    crossbow.spriteShake = &body.GetObject().AddComponent<Shake>();
    // The art points 45 degrees off the pivot's axis; the bolt start carries that turn, so its up
    // direction is the firing direction.
    const float reach = v["boltStartReach"].AsFloat(10.0f);
    engine::SceneObject& start = pivot.CreateChild("bolt start");
    // 0.7071 is the sine and cosine of 45 degrees, so the default reach of 10 gives (-7.07, 7.07),
    // which is 10 units from the pivot. That is also the local up direction after the 45 degree
    // turn below, so a bolt starts on the pivot's own aim line.
    start.SetLocalPosition(engine::Vec3{-reach * 0.70710678f, reach * 0.70710678f, 0.0f});
    start.SetLocalRotation(CrossbowVolley::kArtOffsetDegrees);
    crossbow.boltStart = &start;
    // One sorting step above the crossbow sprite: 11 with the default of 10. Bolts use a fixed 12,
    // so raising sortingOrder in the data can change which of them draws in front.
    engine::SceneObject& top = AddAnimatedPart(pivot, "top piece", "crossbow top", {"idle"}, "Default", v["sortingOrder"].AsInt(10) + 1)
                                   .GetObject();
    top.SetActive(false);
    crossbow.topPiece = &top;
    const float size = v["damageSize"].AsFloat(20.0f);
    engine::SceneObject& damage = AddDamageBox(root, {size, size}, v["damage"].AsInt(1));
    // Built switched off, so touching a new crossbow does no damage until doDamageCollider is
    // activated.
    damage.SetActive(false);
    crossbow.doDamageCollider = &damage;
    Animated& sparks = AddAnimatedPart(root, "sparks", "crossbow sparks", {Crossbow::kSparksLoopAnim});
    crossbow.sparks = &sparks;
    crossbow.sparksSpriteRenderer = sparks.GetObject().GetComponent<engine::SpriteRenderer>();
    sparks.GetObject().SetActive(false);
    Animated& ping = AddAnimatedPart(root, "spark ping", "crossbow spark", {Crossbow::kPingAnim});
    // AddAnimatedPart has already started the ping clip; deactivating the object keeps the glint
    // from showing at build time.
    ping.GetObject().SetActive(false);
    // The glint shows for one play of its ping.
    engine::Handle<engine::SceneObject> glint(&ping.GetObject());
    ping.SetEndOfAnimDelegate(Crossbow::kPingAnim, [glint] {
        if (engine::SceneObject* o = glint.Get()) o->SetActive(false);
    });
    crossbow.sparkPing = &ping;
    BindReset(root, crossbow);
    // Comes last because the child pointers and reset bindings above must be in place first.
    crossbow.Build();
}

// Builds a bolt whose motion comes from the velocity set on its body: it is kinematic, without
// gravity and with rotation frozen. Its damage box is active from the start.
void BuildBolt(engine::SceneObject& root, const engine::Value& v)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    AddAnimatedPart(root, "bolt sprite", "crossbow bolt", {"idle"}, "Default", 12);
    // The default box is 6 wide and 14 high, longest along local up, which matches the bolt
    // start's up being the firing direction.
    AddDamageBox(root, {v["width"].AsFloat(6.0f), v["height"].AsFloat(14.0f)}, v["damage"].AsInt(1));
    CrossbowBolt& bolt = root.AddComponent<CrossbowBolt>();
    bolt.body = &body;
    BindReset(root, bolt);
}

// The debris reads no template data and has neither damage box nor reset binding; its life is one
// play of the despawn clip.
void BuildBoltDebris(engine::SceneObject& root, const engine::Value&)
{
    CrossbowBoltDebris& debris = root.AddComponent<CrossbowBoltDebris>();
    Animated& anim = AddAnimatedPart(root, "debris sprite", "crossbow bolt debris", {CrossbowBoltDebris::kDespawnAnim}, "Default", 12);
    debris.animated = &anim;
    // A handle, because the delegate is stored in the animation and must cope with the root being
    // gone when it runs.
    engine::Handle<engine::SceneObject> self(&root);
    anim.SetEndOfAnimDelegate(CrossbowBoltDebris::kDespawnAnim, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);   // back to the pool
    });
}

// Takes the clip prefix instead of a data value, so one builder serves both chain ends.
// RegisterTemplates wraps it in lambdas that supply the prefix.
void BuildChainEnd(engine::SceneObject& root, const std::string& clip)
{
    AddAnimatedPart(root, "chain end sprite", clip, {"idle"}, "Default", 8);
}

void BuildChainTile(engine::SceneObject& root, const engine::Value&)
{
    AddAnimatedPart(root, "chain sprite", "crossbow chain tile", {"idle"}, "Default", 8);
    CrossbowChainTile& tile = root.AddComponent<CrossbowChainTile>();
    // The shadow sorts at 7, one step behind the tile's 8, and starts hidden; the tile keeps the
    // pointer through which it can be shown.
    engine::SceneObject& shadow = AddAnimatedPart(root, "shadow", "crossbow chain shadow", {"idle"}, "Default", 7).GetObject();
    shadow.SetActive(false);
    tile.shadow = &shadow;
}
}  // namespace

// Registers the crossbow together with its bolt, debris and chain parts. The keys come from the
// constants of the classes concerned, so template names are not repeated here as literals.
void Crossbow::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildCrossbow);
    engine::Templates::Register(std::string(kBoltPool), BuildBolt);
    engine::Templates::Register(std::string(kBoltDebrisPool), BuildBoltDebris);
    engine::Templates::Register(std::string(CrossbowManager::kChainTopPool),
                                [](engine::SceneObject& root, const engine::Value&) { BuildChainEnd(root, "crossbow chain top"); });
    engine::Templates::Register(std::string(CrossbowManager::kChainBottomPool),
                                [](engine::SceneObject& root, const engine::Value&) { BuildChainEnd(root, "crossbow chain bottom"); });
    engine::Templates::Register(std::string(CrossbowChainTile::kTemplate), BuildChainTile);
}
