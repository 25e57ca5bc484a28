// The "elite_guard" template and its lunge trail ("elite guard trail", playing "A" or "B");
// values from data/templates/elite_guard.json. Points are authored for a guard facing right.
#include <algorithm>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/guards/EliteGuard.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr std::string_view kJabClip = "elite guard jab";

// A curve from [[time, value], ...]; the fallback when the value is missing or holds no key.
AnimationCurve EliteGuardCurve(const engine::Value& v, std::string_view key, AnimationCurve fallback)
{
    const engine::Value& list = v[std::string(key)];
    // An absent key or a value that isn't an array gives the fallback without a message; an array
    // with no usable key is logged first.
    if (!list.IsArray()) return fallback;
    AnimationCurve curve;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& k = list[i];
        // Entries that aren't at least pairs are skipped, so one bad entry doesn't cost the whole
        // curve.
        if (k.IsArray() && k.Size() >= 2) curve.AddKey(Keyframe{k[0].AsFloat(0.0f), k[1].AsFloat(0.0f)});
    }
    if (curve.Length() == 0) {
        engine::Log::Error("template \"elite_guard\": \"" + std::string(key) + "\" holds no [time, value] key; the built-in curve is used");
        return fallback;
    }
    return curve;
}

// Builds a child that hurts the hero on contact: the tag and DoDamage mark it, and its collider is
// a trigger, so it detects without pushing. The position is relative to the guard, with positive x
// ahead when it faces right. The object belongs to root; the guard keeps a bare pointer to it.
engine::SceneObject& EliteGuardHitbox(engine::SceneObject& root, std::string_view name, engine::Vec2 at, engine::Vec2 size, int damage,
                                      bool on)
{
    engine::SceneObject& box = root.CreateChild(std::string(name));
    box.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    box.SetTag(std::string(StageController::KILL_PLAYER));
    auto& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(true);
    box.AddComponent<DoDamage>().m_DamagePoints = damage;
    box.SetActive(on);
    return box;
}

void BuildEliteGuard(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(EliteGuard::kTemplate, values);
    // Pairs a library clip with the short name the states pass to Play and IsPlaying, so a short
    // name changed here must change there too.
    Enemy& enemy = EnemyTemplateParts::Build(root, values, EliteGuard::kTemplate, "ELITE_GUARD",
                                             {{"elite guard idle", "idle"},
                                              {"elite guard idle back", "idle back"},
                                              {kJabClip, "jab"},
                                              {"elite guard jab hold", "jab hold"},
                                              {"elite guard jab retract", "jab retract"},
                                              {"elite guard lunge tele", "lunge tele"},
                                              {"elite guard lunge", "lunge"},
                                              {"elite guard turn", "turn"},
                                              {"elite guard dead", "dead"},
                                              {"elite guard hurt", "hurt"}},
                                             false);
    enemy.m_Flippable = true;
    // It hovers: no gravity, the states set its velocity.
    enemy.m_Body->SetGravityScale(v.Float("gravityScale", 0.0f));
    // The picture lives on a child, so the telegraph's shake moves it and not the body.
    engine::SceneObject& spriteObject = EnemyTemplateParts::PictureOnChild(root, enemy);
    Shake& shake = spriteObject.AddComponent<Shake>();

    const int damage = v.Int("damage", 1, 0);
    EliteGuard& guard = root.AddComponent<EliteGuard>();
    guard.enemy = &enemy;
    guard.animated = enemy.m_Anim;
    guard.shake = &shake;
    // Starts inactive, as EndTelegraph switches it on. By default it is centred 26 ahead and 22
    // wide, so it covers 15 to 37 ahead of the guard.
    guard.jabAttackTrigger = &EliteGuardHitbox(root, "jab attack", v.Vec2("jabAt", {26.0f, 0.0f}), v.Vec2("jabSize", {22.0f, 6.0f}), damage, false);
    guard.lungeAttackTrigger =
        &EliteGuardHitbox(root, "lunge attack", v.Vec2("lungeAt", {20.0f, 0.0f}), v.Vec2("lungeSize", {26.0f, 10.0f}), damage, false);
    // Active from the start, so touching the guard hurts even while it just hovers.
    guard.bodyAttackTrigger = &EliteGuardHitbox(root, "body attack", {0.0f, 0.0f}, v.Vec2("bodySize", {16.0f, 18.0f}), damage, true);
    // The speed peaks at 0.3 seconds. The last key, at 1.1, is also the moment the lunge goes into
    // its closing hold.
    guard.lungeCurveX = EliteGuardCurve(values, "lungeCurveX", AnimationCurve({{0.0f, 0.2f}, {0.3f, 1.0f}, {0.8f, 0.5f}, {1.1f, 0.0f}}));
    // Lunge multiplies this by a negative scale, so the 1 at the start is a dive and the -1 at 0.8
    // seconds a climb.
    guard.lungeCurveY = EliteGuardCurve(values, "lungeCurveY", AnimationCurve({{0.0f, 1.0f}, {0.4f, 0.0f}, {0.8f, -1.0f}, {1.1f, 0.0f}}));

    engine::SceneObject& lance = root.CreateChild("lance prop");
    lance.SetLayer(engine::Layers::NameToLayer("Debris"));
    // The lance needs a body of its own, since it flies free of the guard once thrown.
    auto& lanceBody = lance.AddComponent<engine::Rigidbody>();
    lanceBody.SetGravityScale(v.Float("lanceGravity", 60.0f));
    Animated& lanceAnim = lance.AddComponent<Animated>();
    lanceAnim.AddAnimationFromLibrary("elite guard lance").name = "idle";
    lance.AddComponent<engine::SpriteRenderer>();
    // Hidden until a fatal hit, when OnTakeHit shows it and takes it off the guard.
    lance.SetActive(false);
    guard.deathLance = &lanceBody;

    const Animated::ANIMATION* jab = enemy.m_Anim->GetAnimation("jab");
    // Keeps the frame inside the clip: 10 frames give 7, 5 frames give 4, and a missing or empty
    // clip gives 0. A frame past the end would not be reached, and the jab would stay in its
    // telegraph.
    const int telegraphFrame = jab && jab->FrameCount() > 0 ? std::min(EliteGuard::kJabTelegraphFrame, jab->FrameCount() - 1) : 0;
    // This callback moves the jab from telegraph to strike; Jab::OnFixedUpdate does nothing until
    // it has run. The handle is looked up on each call, so a guard that is gone is skipped.
    enemy.m_Anim->SetAnimFrameDelegate("jab", telegraphFrame, [self = engine::Handle<EliteGuard>(&guard)] {
        if (EliteGuard* g = self.Get()) g->JabState().EndTelegraph();
    });
    engine::Handle<EliteGuard> self(&guard);
    // Wraps a handler so that it runs on the guard the handle finds, or not at all once the guard
    // is gone. The event's arguments are passed along, which lets one wrapper serve handlers with
    // and without data.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (EliteGuard* g = self.Get()) fn(*g, args...);
        };
    };
    enemy.m_PhysicsUpdate.Add(with([](EliteGuard& g) { g.OnEnemyFixedUpdate(); }));
    enemy.m_TakeHitEvent.Add(with([](EliteGuard& g, Enemy::TakeHitData* d) { g.OnTakeHit(d); }));
    // Build must already have put a Reset on the root; the three lines after this depend on it.
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_ResetEvent.Add(with([](EliteGuard& g) { g.OnReset(); }));
    reset.m_DeactivateEvent.Add(with([](EliteGuard& g) { g.OnDeactivate(); }));
    reset.m_ReactivateEvent.Add(with([](EliteGuard& g) { g.OnReactivate(); }));
}

void BuildTrail(engine::SceneObject& root, const engine::Value&)
{
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view played : {"A", "B"}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary("elite guard trail " + std::string(played));
        a.name = std::string(played);
        a.loop = false;
        // With no loop and no follow-up the clip comes to an end, which is what destroyOnEnd waits
        // for. A looping clip would leave trails piling up behind the lunges.
        a.nextAnimation.clear();
        a.destroyOnEnd = true;
    }
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    // Puts the trail behind sprites of order 0.
    sprite.SetSortingOrder(-1);
}
} // namespace

void EliteGuard::RegisterTemplates()
{
    // The jab's telegraph ends on its eighth frame: a shorter clip would never strike.
    const engine::AnimationClipPtr jab = engine::AnimationLibrary::Find(kJabClip);
    // Reports and goes on: the template is registered all the same, and BuildEliteGuard picks a
    // frame the clip does have. A clip the library can't find passes without a message here.
    if (jab && jab->FrameCount() < kJabTelegraphFrame + 1) {
        engine::Log::Error("template \"elite_guard\": animation \"" + std::string(kJabClip) + "\" has " + std::to_string(jab->FrameCount()) +
                           " frames, fewer than the 8 its telegraph ends on; the telegraph ends on its last frame");
    }
    engine::Templates::Register(std::string(kTemplate), BuildEliteGuard);
    // Lunge::Trail creates its trails by this name.
    engine::Templates::Register(std::string(kTrailTemplate), BuildTrail);
}
