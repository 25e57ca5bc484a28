// The magic cauldron's templates: "MagicCauldron" (front and back sprites, dash streak, two hands
// and the rubbing-hands sprite, debris, the steam pivot), its steam puff, its "MagicCauldronPhantom"
// and the wrap's "magic cauldron portal". Values from data/templates/MagicCauldron.json.
#include <initializer_list>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/cauldron/MagicCauldron.hpp"
#include "enemies/air/cauldron/MagicCauldronHand.hpp"
#include "enemies/air/cauldron/MagicCauldronPhantom.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"

namespace {
// A sprite child playing library clips "<prefix> <name>" under the names given; the first plays.
Animated& AddCauldronPart(engine::SceneObject& parent, const std::string& name, const std::string& prefix,
                          std::initializer_list<std::string_view> clips, int order)
{
    engine::SceneObject& part = parent.CreateChild(name);
    engine::SpriteRenderer& sprite = part.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingOrder(order);
    Animated& anim = part.AddComponent<Animated>();
    // The clip is looked up by its full library name and then renamed, so "magic cauldron hand
    // idle" is played simply as "idle".
    for (std::string_view clip : clips) anim.AddAnimationFromLibrary(prefix + " " + std::string(clip)).name = std::string(clip);
    // Next chains name library clips; the records go by the names played.
    for (const Animated::AnimationPtr& record : anim.Animations()) {
        for (std::string_view clip : clips) {
            // Without this a chained clip would look for a full library name that no record
            // carries any more.
            if (record->nextAnimation == prefix + " " + std::string(clip)) record->nextAnimation = std::string(clip);
        }
    }
    // The order of the clips matters to callers, since the first one is running as soon as the
    // part is built.
    if (clips.size() > 0) anim.PlayAnimation(*clips.begin());
    return anim;
}

// Builds the chain socket, hand, orbit pivot, sprite. Each level has its own motion, so the fixed
// offset, the lag and the orbit add up without overwriting one another. The side is -1 for left
// and 1 for right and mirrors the x offsets.
MagicCauldronHand& AddHand(engine::SceneObject& root, const engine::Value& v, const char* name, float side)
{
    engine::SceneObject& socket = root.CreateChild(std::string(name) + " socket");
    socket.SetLocalPosition(engine::Vec3{side * v["handOffsetX"].AsFloat(14.0f), v["handOffsetY"].AsFloat(-2.0f), 0.0f});
    engine::SceneObject& lag = socket.CreateChild(name);
    MagicCauldronHand& hand = lag.AddComponent<MagicCauldronHand>();
    engine::SceneObject& pivot = lag.CreateChild("orbit pivot");
    hand.animated = &AddCauldronPart(pivot, "hand sprite", "magic cauldron hand",
                                     {"idle", "finger roll", "disappear", "appear", "recoil", "defeat"}, 3);
    hand.orbitPivot = engine::Handle<engine::SceneObject>(&pivot);
    engine::SceneObject& rubAt = socket.CreateChild("rub hands pivot");
    // Undoes the socket's x offset: a left socket at -14 gets its pivot at +14, so both hands
    // glide to the root's centre line. The y of 0 keeps them at socket height, where the rubbing
    // sprite also sits.
    rubAt.SetLocalPosition(engine::Vec3{-side * v["handOffsetX"].AsFloat(14.0f), 0.0f, 0.0f});
    hand.moveToRubHandsPivot = engine::Handle<engine::SceneObject>(&rubAt);
    engine::SceneObject& reenable = socket.CreateChild("rub hands reenable pivot");
    // This pivot is a child of the socket like the hand, so StopRubbingHands can use its local
    // position directly.
    hand.rubHandsReenablePivot = engine::Handle<engine::SceneObject>(&reenable);
    hand.minLag = v["handMinLag"].AsFloat(0.0f);
    hand.maxLag = v["handMaxLag"].AsFloat(6.0f);
    // Falls back on the component's own default; speedMin is not read from the data and keeps its
    // default of 0.
    hand.speedMax = v["handSpeedMax"].AsFloat(hand.speedMax);
    // The offsets are seconds of orbit. At 50 degrees per second, 8 seconds is 400 degrees, or 40
    // past a full turn, and 2 seconds is 100, so the hands circle 60 degrees apart.
    hand.orbitTimeOffset = side < 0.0f ? v["leftOrbitOffset"].AsFloat(8.0f) : v["rightOrbitOffset"].AsFloat(2.0f);
    return hand;
}

void AddDebris(engine::SceneObject& root, MagicCauldron& cauldron, int count, float side)
{
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& piece = root.CreateChild(side < 0.0f ? "debris left" : "debris right");
        // Steps outward and up: the first piece sits at 4 across and 0 up, the second at 8 and 2,
        // mirrored on the left.
        piece.SetLocalPosition(engine::Vec3{side * (4.0f + 4.0f * i), 2.0f * i, 0.0f});
        AddCauldronPart(piece, "sprite", "magic cauldron debris", {"idle"}, 2);
        engine::Rigidbody& body = piece.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(60.0f);
        // Pieces are built in advance and stay switched off; the cauldron reaches them through the
        // bodies stored in its two lists.
        piece.SetActive(false);
        (side < 0.0f ? cauldron.debrisLeft : cauldron.debrisRight).emplace_back(&body);
    }
}

// Assembles the whole cauldron on the root. The Enemy comes first because the cauldron component
// borrows its animation and hurtbox; the parts follow, and the event hooks come last, when every
// link they may need is set.
void BuildCauldron(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MagicCauldron::kTemplate, "MAGICCAULDRON",
                                             {{"magic cauldron idle", "idle"},
                                              {"magic cauldron telegraph", "telegraph"},
                                              {"magic cauldron dash", "dash"},
                                              {"magic cauldron defeat", "defeat"},
                                              {"magic cauldron recoil", "recoil"},
                                              {"magic cauldron recoil out", "recoil out"},
                                              {"magic cauldron rub hands", "rub hands"}},
                                             true);
    // The death waits for "defeat": the phantom comes on its frame 7, then the cauldron goes.
    enemy.m_DeadAnimName = "defeat";
    enemy.m_DieAtTheEndOfDeathAnim = true;
    MagicCauldron& cauldron = root.AddComponent<MagicCauldron>();
    cauldron.enemy = &enemy;
    cauldron.sprite_front = enemy.m_Anim;
    // The hurtbox is optional here, and without one the damage collider link is left untouched.
    if (engine::SceneObject* hurtbox = enemy.m_MainColliderObject) cauldron.doDamageCollider = hurtbox->GetComponent<engine::Collider>();
    engine::SceneObject& bodyObject = root.CreateChild("body");
    // A new child gets the root's layer explicitly, so the body box is sorted into collisions like
    // the root itself.
    bodyObject.SetLayer(root.Layer());
    auto& bodyBox = bodyObject.AddComponent<engine::BoxCollider>();
    bodyBox.SetSize({v["bodyWidth"].AsFloat(24.0f), v["bodyHeight"].AsFloat(20.0f)});
    bodyBox.SetTrigger(true);
    cauldron.bodyCollider = &bodyBox;
    cauldron.shake = &root.AddComponent<Shake>();
    // Sorting orders used here run from the streak at -2 and this back at -1 up to debris at 2,
    // hands at 3 and steam at 4.
    cauldron.sprite_back = &AddCauldronPart(root, "back", "magic cauldron back",
                                            {"idle", "telegraph", "dash", "defeat", "rub hands", "hidden"}, -1);
    Animated& streak = AddCauldronPart(root, "dash streak", "magic cauldron streak", {"dash"}, -2);
    // Its "dash" clip was already started by AddCauldronPart, so the object is switched off until
    // the streak is wanted.
    streak.GetObject().SetActive(false);
    cauldron.dashEffect = &streak;
    MagicCauldronHand& left = AddHand(root, v, "left hand", -1.0f);
    MagicCauldronHand& right = AddHand(root, v, "right hand", 1.0f);
    // The hands can be linked only once both exist. GlideStep needs this link: without it a hand
    // would reach the spot and never change over to the rubbing sprite.
    left.otherHand = engine::Handle<MagicCauldronHand>(&right);
    right.otherHand = engine::Handle<MagicCauldronHand>(&left);
    Animated& rubbing = AddCauldronPart(root, "rubbing hands", "magic cauldron rubbing hands", {"idle"}, 3);
    rubbing.GetObject().SetLocalPosition(engine::Vec3{0.0f, v["handOffsetY"].AsFloat(-2.0f), 0.0f});
    rubbing.GetObject().SetActive(false);
    // Both hands hold the same sprite, so whichever arrives last can show it and either one can
    // hide it.
    left.rubbingHands = right.rubbingHands = engine::Handle<engine::SceneObject>(&rubbing.GetObject());
    cauldron.leftHand = &left;
    cauldron.rightHand = &right;
    engine::SceneObject& steamAt = root.CreateChild("steam pivot");
    steamAt.SetLocalPosition(engine::Vec3{0.0f, v["steamPivotY"].AsFloat(10.0f), 0.0f});
    cauldron.steamPivot = engine::Handle<engine::SceneObject>(&steamAt);
    AddDebris(root, cauldron, v["debrisPerSide"].AsInt(2), -1.0f);
    AddDebris(root, cauldron, v["debrisPerSide"].AsInt(2), 1.0f);

    // The callbacks hold a handle and look the cauldron up on each call, so an event raised after
    // the component is gone does nothing.
    engine::Handle<MagicCauldron> self(&cauldron);
    enemy.m_PhysicsUpdate.Add([self] {
        if (MagicCauldron* c = self.Get()) c->OnPhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([self](Enemy::TakeHitData* data) {
        if (MagicCauldron* c = self.Get()) c->OnTakeHit(data);
    });
    // The three hooks are added only when the root carries a Reset; the cauldron works without one
    // but then gets none of these calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([self] {
            if (MagicCauldron* c = self.Get()) c->Reset();
        });
        reset->m_DeactivateEvent.Add([self] {
            if (MagicCauldron* c = self.Get()) c->Deactivate();
        });
        reset->m_ReactivateEvent.Add([self] {
            if (MagicCauldron* c = self.Get()) c->Reactivate();
        });
    }
}

void BuildPortal(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingOrder(20);
    Animated& anim = root.AddComponent<Animated>();
    // Both clips are renamed to short keys; the delegate and the play call below depend on these
    // exact names.
    anim.AddAnimationFromLibrary("magic cauldron portal spawn").name = "spawn";
    anim.AddAnimationFromLibrary("magic cauldron portal despawn").name = "despawn";
    // The cauldron only forgets a closed portal; it goes once its closing has played.
    engine::Handle<engine::SceneObject> self(&root);
    anim.SetEndOfAnimDelegate("despawn", [self] {
        if (engine::SceneObject* o = self.Get()) engine::Destroy(o);
    });
    anim.PlayAnimation("spawn", true);
}

// A spark of the wrap's burst: flies off on its body and goes back to the pool when played.
void BuildPortalParticle(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingOrder(21);
    Animated& anim = root.AddComponent<Animated>();
    Animated::ANIMATION& play = anim.AddAnimationFromLibrary("magic cauldron portal particle");
    play.name = "idle";
    play.destroyOnEnd = true;   // a pooled spark is switched off, so the pool hands it out again
    anim.SetPoolObject(true);
    anim.PlayAnimation("idle", true);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // With no gravity the spark keeps to the line it was launched on.
    body.SetGravityScale(0.0f);
}

// One puff rising from the pot; the cauldron keeps it and switches it off once risen.
void BuildSteam(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingOrder(4);
    Animated& anim = root.AddComponent<Animated>();
    // Named by the cauldron's own constant, so the template and the cauldron refer to the clip by
    // one key.
    anim.AddAnimationFromLibrary("magic cauldron steam idle").name = std::string(MagicCauldron::kSteamAnim);
    anim.PlayAnimation(MagicCauldron::kSteamAnim, true);
}

void BuildPhantom(engine::SceneObject& root, const engine::Value&)
{
    // "sad" must stay first: it starts playing on build, and its frame 1 is what sets off the
    // phantom's cry and gems.
    Animated& face = AddCauldronPart(root, "face", "magic cauldron phantom", {"sad", "laugh"}, 30);
    MagicCauldronPhantom& phantom = root.AddComponent<MagicCauldronPhantom>();
    phantom.faceAnim = &face;
    // The shake sits on the face object and not on the root, whose position the phantom uses for
    // its flight, sounds and gems.
    phantom.shake = &face.GetObject().AddComponent<Shake>();
}

// Left behind while the phantom flies; gone once it has faded.
void BuildAfterImage(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    // One below the face's 30, so the flying phantom is drawn over its own after images.
    sprite.SetSortingOrder(29);
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("magic cauldron phantom after image").name = "fade";
    engine::Handle<engine::SceneObject> self(&root);
    // The phantom drops a new image on every fifth stage step, so each must remove itself or they
    // would pile up.
    anim.SetEndOfAnimDelegate("fade", [self] {
        if (engine::SceneObject* o = self.Get()) engine::Destroy(o);
    });
    anim.PlayAnimation("fade", true);
}
}  // namespace

// Has to run before the threat's first spawn, because the manager checks that the template name
// exists and brings no cauldron if it does not. The after image is checked the same way, and the
// phantom flies without it when it is not registered.
void MagicCauldron::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildCauldron);
    engine::Templates::Register(std::string(kPortalTemplate), BuildPortal);
    engine::Templates::Register(std::string(kPortalParticlePool), BuildPortalParticle);
    engine::Templates::Register(std::string(kSteamTemplate), BuildSteam);
    engine::Templates::Register(std::string(kPhantomTemplate), BuildPhantom);
    engine::Templates::Register(std::string(MagicCauldronPhantom::kAfterImageTemplate), BuildAfterImage);
}
