/*
 * Exercises small components that react to engine events: trigger contact, body speed, being hit,
 * and objects being switched on or off. Each test builds its objects in a fresh world, wires the
 * component's public fields, causes the event by stepping physics, toggling the object or calling
 * the handler, and reads the effect from the neighbouring component. Some components decide as
 * soon as they are added or activated, so the surrounding state has to be ready before that. The
 * theme and the level locator are static, and the test that changes them puts them back itself.
 */
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/core/Log.hpp"
#include "engine/audio/AudioClip.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/GenericEventComponents.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
using GenericEventComponentsTest = engine::test::WorldTest;

// The portal is simply everything to the right of x = 100; the other answers are neutral.
struct PortalLevel : ILevelLink {
    void AddResetObject(engine::SceneObject&) override {}
    void RemoveResetObject(engine::SceneObject&) override {}
    int SpecialRoomType() const override { return 0; }
    ILevelLink* LevelBelow() const override { return nullptr; }
    bool IsPointInPortal(engine::Vec2 p) const override { return p.x > 100.0f; }
};
} // namespace

TEST_F(GenericEventComponentsTest, TriggerRelayCallsItsListsOnEnterStayAndExit)
{
    engine::SceneObject& zone = world.CreateObject("zone");
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.SetSize({32.0f, 32.0f});
    box.SetTrigger(true);
    auto& relay = zone.AddComponent<TriggerEventRelay>();
    int enters = 0, stays = 0, exits = 0;
    std::string who;
    // The relay passes on the collider that came in, not the zone's own, which the name check
    // below confirms.
    relay.onEnter.Add([&](engine::Collider* c) {
        ++enters;
        who = c->GetObject().Name();
    });
    relay.onStay.Add([&](engine::Collider*) { ++stays; });
    relay.onExit.Add([&](engine::Collider*) { ++exits; });

    engine::SceneObject& mover = world.CreateObject("mover");
    // The half widths are 16 and 4, so the boxes overlap while x lies between -20 and 20. At 100
    // units a second that starts after 0.41 s and ends after 0.81 s, giving one enter, a run of
    // stays and one exit.
    mover.SetPosition(engine::Vec2{-61.0f, 0.0f});
    mover.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    auto& body = mover.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetVelocity({100.0f, 0.0f});
    StepFixed(60);
    EXPECT_EQ(enters, 1);
    EXPECT_GT(stays, 10);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(who, "mover");
}

TEST_F(GenericEventComponentsTest, StopShakeOnBouncyDropsTheMaterialAtOrBelowTheThreshold)
{
    engine::SceneObject& ball = world.CreateObject("ball");
    auto& col = ball.AddComponent<engine::BoxCollider>();
    col.SetSize({4.0f, 4.0f});
    auto bouncy = std::make_shared<engine::PhysicsMaterial>();
    col.SetSharedMaterial(bouncy);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    // Without gravity the speed stays exactly what the test sets, which matters for a comparison
    // right at the threshold.
    body.SetGravityScale(0.0f);
    auto& stop = ball.AddComponent<StopShakeOnBouncy>();
    stop.m_Col = &col;
    stop.m_Body = &body;
    body.SetVelocity({7.0f, 0.0f});   // exactly the threshold: not strictly greater
    StepFixed(2);
    EXPECT_EQ(col.SharedMaterial(), nullptr);
    body.SetVelocity({20.0f, 0.0f});
    StepFixed(1);
    // The component must remember the material it took off, since the collider itself held null in
    // between.
    EXPECT_EQ(col.SharedMaterial(), bouncy);

    engine::LogCapture log;
    engine::SceneObject& broken = world.CreateObject("broken");
    // Neither reference is filled in. The component reports this with the object's name and
    // disables itself instead of reading a null pointer.
    auto& lonely = broken.AddComponent<StopShakeOnBouncy>();
    StepFixed(1);
    EXPECT_TRUE(log.Contains("No reference to Rigidbody/Collider for StopShakeOnBouncy in use by broken"));
    EXPECT_FALSE(lonely.IsEnabled());
}

TEST_F(GenericEventComponentsTest, DeactivateInPortalOnlyInTheMagicLandfill)
{
    PortalLevel level;
    // The locator returns the address of a local, so it must be cleared before this test returns.
    StageLink::SetLevelLocator([&](engine::Vec2) { return &level; });
    ThemeId saved = StageLink::Theme();
    StageLink::Theme() = ThemeId::MUSHROOM;
    engine::SceneObject& a = world.CreateObject("weed");
    a.SetPosition(engine::Vec2{150.0f, 0.0f});
    // The decision is made while the component is being added: no step runs before the check. The
    // position and the theme therefore have to be set first.
    a.AddComponent<DeactivateInPortal>();
    EXPECT_TRUE(a.ActiveSelf());
    StageLink::Theme() = ThemeId::MAGIC_LANDFILL;
    engine::SceneObject& b = world.CreateObject("weed 2");
    b.SetPosition(engine::Vec2{150.0f, 0.0f});
    b.AddComponent<DeactivateInPortal>();
    EXPECT_FALSE(b.ActiveSelf());
    engine::SceneObject& c = world.CreateObject("weed 3");
    // Left at the origin, where x = 0 is not beyond 100, so the right theme alone is not enough.
    c.AddComponent<DeactivateInPortal>();   // outside the portal
    EXPECT_TRUE(c.ActiveSelf());
    StageLink::Theme() = saved;
    StageLink::SetLevelLocator(nullptr);
}

TEST_F(GenericEventComponentsTest, PlayerHitIgnoresBopsAndOtherSources)
{
    engine::ToneDescription tone;
    auto& sm = world.CreateObject("Sound Manager")
                   .AddComponent<SoundManager>(std::vector<SoundManager::SOUND>{{"stalk_hit", {engine::AudioClip::Synthesize("stalk", tone, 8000)}}},
                                               std::vector<SoundManager::SOUND>{});
    engine::SceneObject& stalk = world.CreateObject("stalk");
    // Kept inactive while the animations and references are filled in, then activated once
    // everything is wired.
    stalk.SetActive(false);
    auto& anim = stalk.AddComponent<Animated>();
    for (const char* name : {"idle", "hit"}) {
        Animated::ANIMATION a;
        a.name = name;
        a.sprites.resize(4);
        anim.AddAnimation(a);
    }
    auto& hit = stalk.AddComponent<PlayAnimOnPlayerHit>();
    hit.animated = &anim;
    hit.sfxName = "stalk_hit";
    stalk.SetActive(true);
    // The first flag says that the player caused the hit, the second that it was a bop. Only the
    // pair true and false plays the animation and the sound.
    hit.OnHitByPlayer({false, false});   // an enemy or an explosion
    hit.OnHitByPlayer({true, true});     // a bop
    // Nothing has been played explicitly, so this also relies on the first animation added being
    // the current one.
    EXPECT_EQ(anim.GetCurrentAnimation(), "idle");
    EXPECT_FALSE(sm.IsSoundPlaying("stalk_hit"));
    hit.OnHitByPlayer({true, false});
    EXPECT_EQ(anim.GetCurrentAnimation(), "hit");
    EXPECT_TRUE(sm.IsSoundPlaying("stalk_hit"));
}

TEST_F(GenericEventComponentsTest, MarkerSpriteIsHiddenWhenPlaying)
{
    engine::SceneObject& marker = world.CreateObject("marker");
    marker.SetActive(false);
    auto& sr = marker.AddComponent<engine::SpriteRenderer>();
    marker.AddComponent<DisableSpriteWhenAppPlaying>();
    marker.SetActive(true);
    // The renderer is switched off while the object itself is left active.
    EXPECT_FALSE(sr.IsEnabled());
}

#include "engine/ui/UiAnimation.hpp"

namespace {
// The clip lasts 10 s, so stepping by a number of seconds moves the normalized time by a tenth of
// it: 2 s gives 0.2. The state is already playing when the animator is returned.
engine::UiAnimator& AnimatorWithLoop(engine::SceneObject& o)
{
    auto& a = o.AddComponent<engine::UiAnimator>();
    engine::UiAnimationClip clip;
    clip.name = "sway";
    clip.length = 10.0f;
    a.AddState(clip);
    a.Play("sway");
    return a;
}
} // namespace

TEST_F(GenericEventComponentsTest, StopOnDisableFreezesOrRestartsTheAnimator)
{
    engine::SceneObject& frozen = world.CreateObject("frozen");
    auto& a = AnimatorWithLoop(frozen);
    // With freeze set, disabling sets the speed to 0 and enabling sets it back to 1, so the time
    // reached is kept. Without it the animator itself is disabled and begins again at 0.
    frozen.AddComponent<StopOnDisable>().freeze = true;
    a.Step(2.0f);
    frozen.SetActive(false);
    EXPECT_FLOAT_EQ(a.Speed(), 0.0f);   // holds its pose
    frozen.SetActive(true);
    EXPECT_FLOAT_EQ(a.Speed(), 1.0f);
    EXPECT_NEAR(a.NormalizedTime(), 0.2f, 1e-5);   // resumes where it stopped

    engine::SceneObject& plain = world.CreateObject("plain");
    auto& b = AnimatorWithLoop(plain);
    plain.AddComponent<StopOnDisable>();
    b.Step(3.0f);
    plain.SetActive(false);
    EXPECT_FALSE(b.IsEnabled());
    plain.SetActive(true);
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_NEAR(b.NormalizedTime(), 0.0f, 1e-6);   // restarted
}

TEST_F(GenericEventComponentsTest, PlayOnEnableRestartsTheCurrentState)
{
    engine::SceneObject& o = world.CreateObject("banner");
    auto& a = AnimatorWithLoop(o);
    o.AddComponent<PlayOnEnable>();
    // Moves the clip to 0.4 first; otherwise a time of 0 after enabling would prove nothing.
    a.Step(4.0f);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_NEAR(a.NormalizedTime(), 0.0f, 1e-6);
    EXPECT_EQ(a.CurrentStateName(), "sway");
}
