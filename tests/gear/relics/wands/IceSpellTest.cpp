#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemyTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/relics/wands/IceSpell.hpp"
#include "gear/relics/RelicKit.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "foundation/effects/GenericEventComponents.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/core/Templates.hpp"

namespace {
class IceSpellTestRings : public IHeroGearLink {
public:
    bool ready = false;
    int hits = 0;
    bool RingReady(const Player&, Ring ring) const override { return ready && ring == Ring::ICE; }
    void RingOnHit(Player&, Ring ring) override { hits += ring == Ring::ICE ? 1 : 0; }
};

class IceSpellTest : public RelicRoomTest {
protected:
    void TearDown() override
    {
        HeroGearLink::Install(nullptr);
        RelicRoomTest::TearDown();
    }
    IceSpell& Spell(std::string_view templ = IceSpell::kTemplate, int number = 1, bool doubled = false, bool right = true)
    {
        engine::SceneObject* object = IceSpell::Spawn(templ, right, {spawn.x, spawn.y, 0.0f}, number, doubled);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<IceSpell>();
    }
    Player& Hero(engine::Vec2 at)
    {
        engine::SceneObject& object = world.CreateObject("hero");
        object.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        Player& hero = object.AddComponent<Player>();
        StageController::Instance()->m_Player = &hero;
        return hero;
    }
    // Steps until the spell is gone; the steps taken, or -1.
    int StepsUntilGone(IceSpell& spell, int limit)
    {
        engine::Handle<engine::SceneObject> h(&spell.GetObject());
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (!h) return i;
        }
        return -1;
    }
    engine::Vec2 spawn{40.0f, -40.0f};
};
} // namespace

// A hero spell flies until step 150, then dissipates, slowing to a stop, and goes when that ends.
TEST_F(IceSpellTest, ASpellDissipatesAtStep150)
{
    IceSpell& spell = Spell();
    StepFixed(149);
    EXPECT_FALSE(spell.Dissipating());
    EXPECT_NEAR(spell.GetObject().Position().x, spawn.x + 149 * 107.0f * 0.02f, 0.01f);
    StepFixed();
    EXPECT_TRUE(spell.Dissipating());
    EXPECT_LT(spell.CurrentSpeed(), 107.0f);
    EXPECT_GT(StepsUntilGone(spell, 60), 0);
}

// The first unfrozen enemy it touches is frozen and the spell goes; a frozen one is passed by.
TEST_F(IceSpellTest, ASpellFreezesAnUnfrozenEnemyAndPassesAFrozenOne)
{
    Enemy& enemy = BuildTestEnemy(world, "ice target", 3.0f, {200.0f, -40.0f, 0.0f});
    enemy.Init(&TheLevel(), false);
    StepFixed();
    enemy.Freeze();
    ASSERT_TRUE(enemy.Frozen());
    IceSpell& passing = Spell();
    passing.OnHitEnemy(&enemy);
    EXPECT_FALSE(passing.Removed());
    enemy.Unfreeze();
    passing.OnHitEnemy(&enemy);
    EXPECT_TRUE(passing.Removed());
    EXPECT_TRUE(enemy.Frozen());
}

// The caster's spell takes the hero as target from step 40 only within 144 units and not behind it.
TEST_F(IceSpellTest, AnEnemySpellHomesOnlyOnANearHeroAhead)
{
    // At step 40 the spell has flown 40 x 2.14 units.
    const float at40 = spawn.x + 40.0f * 107.0f * 0.02f;
    struct Case {
        const char* what;
        engine::Vec2 hero;
        bool homes;
    };
    const Case cases[] = {
        {"100 ahead", {at40 + 100.0f, spawn.y}, true},
        {"100 ahead and 60 up", {at40 + 100.0f, spawn.y + 60.0f}, true},
        {"150 ahead", {at40 + 150.0f, spawn.y}, false},
        {"30 behind", {at40 - 30.0f, spawn.y}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& hero = Hero(c.hero);
        IceSpell& spell = Spell(IceSpell::kEnemyTemplate);
        StepFixed(39);
        EXPECT_FALSE(spell.Homing());
        StepFixed();
        EXPECT_EQ(spell.Homing(), c.homes);
        engine::Destroy(&spell.GetObject());
        engine::Destroy(&hero.GetObject());
        StepFixed();
    }
}

// Homing turns the spell toward the hero while he is within 120 degrees of its course, not once he
// is behind it; 60 steps after homing began it dissipates.
TEST_F(IceSpellTest, AHomingSpellTurnsWithinItsAngleAndGoesSixtyStepsLater)
{
    const float at40 = spawn.x + 40.0f * 107.0f * 0.02f;
    Player& hero = Hero({at40 + 60.0f, spawn.y + 60.0f});
    IceSpell& spell = Spell(IceSpell::kEnemyTemplate);
    StepFixed(40);
    ASSERT_TRUE(spell.Homing());
    StepFixed(5);
    EXPECT_GT(spell.MoveDirection().y, 0.0f) << "it turns up toward the hero";
    const engine::Vec2 before = spell.MoveDirection();
    hero.GetObject().SetPosition(spell.GetObject().Position() + engine::Vec3{-80.0f, 1.0f, 0.0f});
    StepFixed(5);
    EXPECT_NEAR(spell.MoveDirection().x, before.x, 1e-5f) << "the hero behind it: no turn";
    EXPECT_NEAR(spell.MoveDirection().y, before.y, 1e-5f);
    EXPECT_EQ(spell.HomingTimer(), 11) << "counted from the step it took its target";
    StepFixed(48);
    EXPECT_FALSE(spell.Dissipating());
    StepFixed();
    EXPECT_TRUE(spell.Dissipating());
    EXPECT_FALSE(spell.m_DoDamage->GetObject().ActiveSelf()) << "it hurts no more";
    EXPECT_GT(StepsUntilGone(spell, 60), 0);
}

// With no hero at all the caster's spell flies straight.
TEST_F(IceSpellTest, WithNoHeroAnEnemySpellFliesStraight)
{
    IceSpell& spell = Spell(IceSpell::kEnemyTemplate);
    StepFixed(60);
    EXPECT_FALSE(spell.Homing());
    EXPECT_NEAR(spell.GetObject().Position().y, spawn.y, 6.0f) << "only its small wave";
    EXPECT_NEAR(spell.GetObject().Position().x, spawn.x + 60 * 107.0f * 0.02f, 0.01f);
}

// Struck by the shovel (not bopped), the caster's spell freezes the hero unless his ice ring is
// ready, which then takes the hit; touching him does the same.
TEST_F(IceSpellTest, AStrikeFreezesTheHeroUnlessTheIceRingIsReady)
{
    static IceSpellTestRings rings;
    HeroGearLink::Install(&rings);
    struct Case {
        const char* what;
        bool ringReady;
        bool bopped;
        bool frozen;
        bool removed;
    };
    const Case cases[] = {{"strike", false, false, true, true}, {"strike, ring ready", true, false, false, true},
                          {"bop", false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rings.ready = c.ringReady;
        rings.hits = 0;
        Player& hero = Hero({0.0f, 0.0f});
        IceSpell& spell = Spell(IceSpell::kEnemyTemplate);
        Destructible::HitData hit;
        hit.player = &hero;
        hit.bopped = c.bopped;
        spell.OnTakeHit(hit);
        EXPECT_EQ(hero.Frozen(), c.frozen);
        EXPECT_EQ(spell.Removed(), c.removed);
        EXPECT_EQ(rings.hits, c.ringReady ? 1 : 0);
        IceSpell& touching = Spell(IceSpell::kEnemyTemplate);
        touching.OnHitPlayer(&hero);
        // A touch does nothing to a frozen hero or one with a ready ring; otherwise it freezes him.
        EXPECT_EQ(touching.Removed(), !c.ringReady && !c.frozen);
        EXPECT_EQ(hero.Frozen(), !c.ringReady);
        engine::Destroy(&hero.GetObject());
        StepFixed();
    }
}

// Cast with the double wand, the hero's two spells weave around the spawn height in opposite phase
// with amplitude 20; a single spell only wobbles a few units.
TEST_F(IceSpellTest, TwoSpellsOfOneCastWeaveMirrorWise)
{
    IceSpell& first = Spell(IceSpell::kTemplate, 1, true);
    IceSpell& second = Spell(IceSpell::kTemplate, 2, true);
    IceSpell& single = Spell(IceSpell::kTemplate, 1, false);
    float highest = 0.0f;
    float wobble = 0.0f;
    for (int i = 0; i < 60; ++i) {
        StepFixed();
        const float a = first.GetObject().Position().y - spawn.y;
        const float b = second.GetObject().Position().y - spawn.y;
        ASSERT_NEAR(a, -b, 1e-3f) << "step " << i;
        ASSERT_LE(std::fabs(a), 20.0f + 1e-3f);
        highest = std::max(highest, std::fabs(a));
        wobble = std::max(wobble, std::fabs(single.GetObject().Position().y - spawn.y));
    }
    EXPECT_GT(highest, 19.0f);
    EXPECT_LT(wobble, 6.0f) << "a step of 0.4 x sin: a few units";
    EXPECT_GT(EffectsOut("ice wand trail"), 0) << "crumbs shed along the way";
}

// A waited-on animation that is missing or loops is reported when the template is built and made
// to end, so the object still goes.
TEST_F(IceSpellTest, AWaitedAnimationMissingOrLoopingIsReported)
{
    engine::LogCapture log;
    engine::SceneObject& object = world.CreateObject("anim");
    Animated& anim = object.AddComponent<Animated>();
    RelicKit::AddWaitedClip(anim, "test spell", "no such clip for a spell", "dissipate");
    RelicKit::AddWaitedClip(anim, "test spell", "fire rod right", "looping");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"no such clip for a spell\" is missing"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"fire rod right\" loops"));
    ASSERT_NE(anim.GetAnimation("dissipate"), nullptr);
    EXPECT_FALSE(anim.GetAnimation("dissipate")->loop);
    EXPECT_FALSE(anim.GetAnimation("looping")->loop);
}

// Through portals: an exit turned 90 or 270 degrees sets the facing (right for 270) and the sign -1;
// between portals of one rotation the course is multiplied by (sign, -sign). A double-wand spell
// re-centres its weave on the height it comes out at.
TEST_F(IceSpellTest, APortalTurnsTheSpellByTheExitsRotation)
{
    struct Case {
        int entry;
        int exit;
        bool right;
        float mx;
        float my;
    };
    const Case cases[] = {{0, 90, false, 1.0f, 1.0f},  {0, 270, true, 1.0f, 1.0f}, {90, 90, false, -1.0f, 1.0f},
                          {0, 0, true, 1.0f, -1.0f},   {180, 0, true, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " to " << c.exit);
        IceSpell& spell = Spell();
        StepFixed(2);   // its course is its last step, a little off the horizontal
        const engine::Vec2 before = spell.MoveDirection();
        ASSERT_GT(std::fabs(before.y), 1e-4f);
        spell.OnTeleport(c.entry, c.exit);
        EXPECT_EQ(spell.GoingRight(), c.right);
        EXPECT_NEAR(spell.MoveDirection().x, before.x * c.mx, 1e-5f);
        EXPECT_NEAR(spell.MoveDirection().y, before.y * c.my, 1e-5f);
        engine::Destroy(&spell.GetObject());
        StepFixed();
    }
    IceSpell& weaving = Spell(IceSpell::kTemplate, 1, true);
    StepFixed(3);
    const float offset = weaving.GetObject().Position().y - weaving.StartingY();
    ASSERT_GT(std::fabs(offset), 1.0f);
    weaving.GetObject().SetPosition(engine::Vec3{300.0f, 50.0f, 0.0f});
    weaving.OnTeleport(0, 180);
    EXPECT_NEAR(weaving.StartingY(), 50.0f - offset, 1e-3f);
}

// Behind a portal the spell sheds its crumbs on the "Gems" layer at order 54, not hidden by the
// portal; put away, a crumb gets back its portal hiding and plain layering. Portals reach the spell
// through its portal traveller, which is given each straight step as its velocity.
TEST_F(IceSpellTest, BehindAPortalItsCrumbsAreDrawnWithItAndPortalsTurnIt)
{
    // The room's pool makes crumbs from its stand-in; from now on stand-ins that are crumbs.
    engine::Templates::Register("relic test ice wand trail", [](engine::SceneObject& root, const engine::Value&) {
        IceWandTrail& trail = root.AddComponent<IceWandTrail>();
        trail.spriteRenderer = &root.AddComponent<engine::SpriteRenderer>();
        trail.deactivateInPortal = &root.AddComponent<DeactivateInPortal>();
    });
    IceSpell& spell = Spell();
    ASSERT_NE(spell.m_Teleportable, nullptr);
    spell.m_Teleportable->IsUsingBehindPortalInteraction = true;
    const engine::Vec2 before = spell.GetObject().Position2D();
    StepFixed();
    const engine::Vec2 moved = spell.GetObject().Position2D() - before;
    EXPECT_NEAR(spell.m_Teleportable->CurrentVelocity.x, moved.x, 1e-4f);
    EXPECT_NEAR(spell.m_Teleportable->CurrentVelocity.y, moved.y, 1e-4f);
    StepFixed(120);   // past the first crumb of each variant, made before
    std::vector<IceWandTrail*> shed;
    for (IceWandTrail* crumb : world.FindComponents<IceWandTrail>()) {
        if (crumb->GetObject().ActiveInHierarchy()) shed.push_back(crumb);
    }
    ASSERT_FALSE(shed.empty());
    for (IceWandTrail* crumb : shed) {
        EXPECT_EQ(crumb->spriteRenderer->SortingLayerName(), IceWandTrail::kBehindPortalLayer);
        EXPECT_EQ(crumb->spriteRenderer->SortingOrder(), IceWandTrail::kBehindPortalOrder);
        ASSERT_NE(crumb->deactivateInPortal, nullptr);
        EXPECT_FALSE(crumb->deactivateInPortal->IsEnabled()) << "not hidden by the portal";
    }
    IceWandTrail& first = *shed.front();
    first.GetObject().SetActive(false);
    EXPECT_TRUE(first.deactivateInPortal->IsEnabled());
    EXPECT_EQ(first.spriteRenderer->SortingLayerName(), IceWandTrail::kDefaultLayer);
    EXPECT_EQ(first.spriteRenderer->SortingOrder(), IceWandTrail::kDefaultOrder);

    // Out through an exit turned 270 degrees a spell flying left goes right.
    IceSpell& left = Spell(IceSpell::kTemplate, 1, false, false);
    engine::SceneObject& in = world.CreateObject("portal in");
    engine::SceneObject& out = world.CreateObject("portal out");
    out.SetRotation(270.0f);
    Teleporter& inTeleporter = in.AddComponent<Teleporter>();
    Teleporter& outTeleporter = out.AddComponent<Teleporter>();
    left.m_Teleportable->onTeleport.Invoke(Teleportable::OnTeleportData(&inTeleporter, &outTeleporter, {}));
    EXPECT_TRUE(left.GoingRight());
}

// The trail draws on the run generator: a point within 6 units, then (far enough from the last crumb)
// the variant 0..6 and the mirror, last the wait of 4 or 5 steps to the next crumb. Before step 7
// nothing is drawn.
TEST_F(IceSpellTest, TheTrailDrawsOnTheRunGeneratorInOrder)
{
    IceSpell& spell = Spell();
    engine::RandomDrawRecorder draws;
    StepFixed(6);
    EXPECT_EQ(draws.Count(), 0);
    StepFixed();
    const std::vector<engine::DrawRecord> got = draws.Draws();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
    struct Want {
        int a, b;
    };
    const Want want[] = {{0, 7}, {0, 2}, {4, 6}};
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i + 1].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(got[i + 1].a, want[i].a);
        EXPECT_EQ(got[i + 1].b, want[i].b);
    }
    EXPECT_EQ(EffectsOut("ice wand trail"), 1);
    // The next crumb waits the drawn 4 or 5 steps.
    const int wait = static_cast<int>(got[3].result);
    draws.Clear();
    StepFixed(wait - 1);
    EXPECT_EQ(draws.Count(), 0);
    StepFixed();
    ASSERT_GE(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
    (void)spell;
}

// Each time a crumb is enabled it draws its mass (40..59), then its spin (-15..14), on the run's
// generator, and takes them.
TEST_F(IceSpellTest, ACrumbTakesItsMassAndSpinEachTimeItIsEnabled)
{
    engine::SceneObject& object = world.CreateObject("ice crumb");
    object.SetActive(false);
    IceWandTrail& crumb = object.AddComponent<IceWandTrail>();
    crumb.body = &object.AddComponent<engine::Rigidbody>();
    engine::RandomDrawRecorder draws;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        crumb.body->SetMass(1.0f);
        crumb.body->SetAngularVelocity(100.0f);
        draws.Clear();
        object.SetActive(true);
        ASSERT_EQ(draws.Count(), 2);
        const engine::DrawRecord& mass = draws.Draws()[0];
        const engine::DrawRecord& spin = draws.Draws()[1];
        EXPECT_EQ(mass.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(mass.a, 40);
        EXPECT_EQ(mass.b, 60);
        EXPECT_EQ(spin.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(spin.a, -15);
        EXPECT_EQ(spin.b, 15);
        EXPECT_EQ(crumb.body->Mass(), static_cast<float>(mass.result));
        EXPECT_NEAR(crumb.body->AngularVelocity(), static_cast<float>(spin.result), 1e-3f) << "whole degrees per second";
        object.SetActive(false);
    }
}
