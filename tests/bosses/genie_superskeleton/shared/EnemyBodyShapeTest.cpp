// Named collider sets of a boss body: which one is on after an activation, what it imposes on the
// Enemy, the hierarchy reports and the solid bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/genie_superskeleton/shared/EnemyBodyShape.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"

namespace {

using Enemies::EnemyBodyShape;

// The fixture builds one boss object that carries the Enemy, and a separate child whose local z
// stands for the drawing depth. Members initialise in the order they are declared, so root has to
// stay first: enemy and depth are made from it. Shapes from MakeShape hold plain pointers to
// objects under root and own nothing, so they are good for as long as the test's world keeps those
// objects.
class EnemyBodyShapeTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& root = world.CreateObject("boss");
    Enemy& enemy = root.AddComponent<Enemy>();
    engine::SceneObject& depth = root.CreateChild("z offset");

    // A shape with its parent, trigger and solid children (the last two when asked for).
    EnemyBodyShape MakeShape(const std::string& name, bool withChildren)
    {
        EnemyBodyShape s;
        s.name = name;
        // Two shapes made with the same name get two distinct parent objects, so tests tell them
        // apart by address and not by name.
        s.colliderParentObject = &root.CreateChild(name + " colliders");
        if (withChildren) {
            s.attackTriggerObject = &s.colliderParentObject->CreateChild("trigger");
            s.solidColliderObject = &s.colliderParentObject->CreateChild("solid");
        }
        return s;
    }
};

TEST_F(EnemyBodyShapeTest, OnlyTheFirstShapeOfTheNameIsOnAndAnUnknownNameSwitchesAllOff)
{
    // The table expects an index because a name cannot say which of the two "default" shapes came
    // on.
    struct Case {
        const char* what;
        const char* name;
        int expected;   // index of the shape on, -1 for none
    };
    const Case cases[] = {
        {"first of two of the same name", "default", 0},
        {"a later single name", "no body", 2},
        {"unknown name", "spin", -1},
    };
    // The list is filled before anything points into it: Activate returns the address of an
    // element, and a later push_back could move the elements.
    std::vector<EnemyBodyShape> shapes;
    shapes.push_back(MakeShape("default", true));
    shapes.push_back(MakeShape("default", true));
    shapes.push_back(MakeShape("no body", false));
    for (EnemyBodyShape& s : shapes) s.Init(&enemy, &depth, false);
    // The cases run on the same shapes without a reset, so each also checks the switching off of
    // what the one before left on: the second must turn off shape 0 and the third must turn off
    // shape 2.
    for (const Case& k : cases) {
        EnemyBodyShape* on = EnemyBodyShape::Activate(k.name, shapes);
        // The conditional evaluates just the chosen side, so shapes is never indexed with -1.
        EXPECT_EQ(on, k.expected < 0 ? nullptr : &shapes[k.expected]) << k.what;
        for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
            const EnemyBodyShape& s = shapes[i];
            // With an expected index of -1 no i matches, so the same loop demands that all three
            // shapes are off.
            const bool wanted = i == k.expected;
            EXPECT_EQ(s.colliderParentObject->ActiveSelf(), wanted) << k.what << " shape " << i;
            // The "no body" shape has neither trigger nor solid object, hence the null checks here
            // and on the next line; Activate has to cope with such a shape too.
            if (s.attackTriggerObject) { EXPECT_EQ(s.attackTriggerObject->ActiveSelf(), wanted) << k.what << " shape " << i; }
            if (s.solidColliderObject) { EXPECT_EQ(s.solidColliderObject->ActiveSelf(), wanted) << k.what << " shape " << i; }
        }
    }
}

TEST_F(EnemyBodyShapeTest, AnActiveShapeImposesItsFlagsAndLeavesUnsetOptionsAsTheyWere)
{
    engine::SceneObject& aim = root.CreateChild("aim");
    std::vector<EnemyBodyShape> shapes;
    shapes.push_back(MakeShape("default", true));
    shapes.push_back(MakeShape("pass through", false));
    // The references a and b are taken after both push_back calls, since growing the vector could
    // leave them dangling.
    EnemyBodyShape& a = shapes[0];
    a.centreOffset = {3.0f, 17.0f};
    // Shape b leaves this field alone and makes the Enemy boppable again further down, so false is
    // the value that shows shape a was applied.
    a.boppable = false;
    a.hurtsPlayerWhenBopped = true;
    a.getsHurtWhenBopped = false;
    a.canBePushedByWind = false;
    a.effectOnHit = Optional<std::string>("genie hit");
    // An option that is set to false differs from one that is unset: this false is written to the
    // Enemy, while the unset option of shape b leaves the Enemy's value alone.
    a.pushPlayerWhenHit = Optional<bool>(false);
    // The target is held through a handle, not a bare pointer, which is what lets a later
    // activation notice that the object has been destroyed.
    a.overrideFamiliarTransform = Optional<engine::Handle<engine::SceneObject>>(engine::Handle<engine::SceneObject>(&aim));
    a.isAttackableByFamiliars = Optional<bool>(false);
    a.isHidden = Optional<bool>(true);
    a.zOffset = -2.5f;
    // The collider sits on the solid object, which is a child of the shape's parent, so it is a
    // valid place for it and Init has nothing to report.
    a.boppableCollider = &a.solidColliderObject->AddComponent<engine::BoxCollider>();
    EnemyBodyShape& b = shapes[1];
    // Invincibility comes from this flag alone here, as Init is given false for the enemy that is
    // invincible in every shape.
    b.invincible = true;
    b.zOffset = 4.0f;
    for (EnemyBodyShape& s : shapes) s.Init(&enemy, &depth, false);

    EnemyBodyShape::Activate("default", shapes);
    EXPECT_EQ(enemy.m_CenterOffset.y, 17.0f);
    EXPECT_FALSE(enemy.m_Invincible);
    EXPECT_EQ(enemy.m_BoppableCollider, a.boppableCollider);
    EXPECT_FALSE(enemy.m_Boppable);
    EXPECT_TRUE(enemy.m_HurtsPlayerWhenBopped);
    EXPECT_FALSE(enemy.m_GetsHurtWhenBopped);
    EXPECT_EQ(enemy.m_EffectOnHit, "genie hit");
    EXPECT_FALSE(enemy.m_PushPlayerWhenHit);
    EXPECT_EQ(enemy.m_OverrideFamiliarTransform, &aim);
    EXPECT_FALSE(enemy.m_IsAttackableByFamiliars);
    EXPECT_TRUE(enemy.m_IsHidden);
    EXPECT_FLOAT_EQ(depth.LocalPosition().z, -2.5f);

    // The second shape sets none of the options: they stay, but the hit effect falls back.
    EnemyBodyShape::Activate("pass through", shapes);
    // Plain fields are imposed even when the shape never touched them: the offset drops from 17 to
    // 0, the boppable collider becomes null and boppable returns to true. Only the optional fields
    // can leave an earlier shape's value standing.
    EXPECT_EQ(enemy.m_CenterOffset.y, 0.0f);
    EXPECT_TRUE(enemy.m_Invincible);
    EXPECT_EQ(enemy.m_BoppableCollider, nullptr);
    EXPECT_TRUE(enemy.m_Boppable);
    EXPECT_EQ(enemy.m_EffectOnHit, std::string(EnemyBodyShape::kDefaultHitEffect));
    EXPECT_FALSE(enemy.m_PushPlayerWhenHit);
    // This value is left over from shape "default", so whatever a shape sets through an option
    // lasts until another shape sets that option.
    EXPECT_EQ(enemy.m_OverrideFamiliarTransform, &aim);
    EXPECT_FALSE(enemy.m_IsAttackableByFamiliars);
    EXPECT_TRUE(enemy.m_IsHidden);
    EXPECT_FLOAT_EQ(depth.LocalPosition().z, 4.0f);

    // An override point that is gone aims at nothing.
    engine::Destroy(&aim);
    // The step gives the destruction time to take effect before the handle is read again.
    StepFixed();
    EnemyBodyShape::Activate("default", shapes);
    // The option is still set, only its object is gone. The Enemy's pointer must be overwritten
    // with null, because keeping the old one would leave it pointing at a destroyed object.
    EXPECT_EQ(enemy.m_OverrideFamiliarTransform, nullptr);
}

TEST_F(EnemyBodyShapeTest, AnAlwaysInvincibleEnemyIsInvincibleInEveryShape)
{
    std::vector<EnemyBodyShape> shapes;
    shapes.push_back(MakeShape("default", false));
    shapes.push_back(MakeShape("spin", false));
    // The last argument marks the enemy as invincible whatever the shape says; neither shape sets
    // its own invincible flag.
    for (EnemyBodyShape& s : shapes) s.Init(&enemy, &depth, true);
    for (const char* name : {"default", "spin"}) {
        // Clearing the flag by hand makes each pass prove that this activation set it, and not
        // that it survived from the pass before.
        enemy.m_Invincible = false;
        EnemyBodyShape::Activate(name, shapes);
        EXPECT_TRUE(enemy.m_Invincible) << name;
    }
}

TEST_F(EnemyBodyShapeTest, InitReportsChildrenOutsideTheParentOnceAndKeepsTheShapeUsable)
{
    struct Case {
        const char* what;
        bool strayTrigger;
        bool straySolid;
        bool strayBop;
        bool quiet;
        // One error is expected for each stray object, so a stray solid and a stray boppable
        // collider together make 2; with reports off even three strays make 0.
        int errors;
    };
    const Case cases[] = {
        {"all in place", false, false, false, false, 0},
        {"stray trigger", true, false, false, false, 1},
        {"stray solid and boppable", false, true, true, false, 2},
        {"all stray, reports off", true, true, true, true, 0},
    };
    for (const Case& k : cases) {
        // Each case needs a new shape, since a shape that has been through Init does not report a
        // second time.
        EnemyBodyShape s = MakeShape("default", true);
        engine::SceneObject& elsewhere = root.CreateChild("elsewhere");
        // Only the pointer is moved: the child made by MakeShape stays under the parent unused.
        // The stray one is also called "trigger", so a check by name would miss it and the place
        // in the hierarchy has to decide.
        if (k.strayTrigger) s.attackTriggerObject = &elsewhere.CreateChild("trigger");
        if (k.straySolid) s.solidColliderObject = &elsewhere.CreateChild("solid");
        engine::SceneObject& bopHolder = k.strayBop ? elsewhere.CreateChild("bop") : s.colliderParentObject->CreateChild("bop");
        s.boppableCollider = &bopHolder.AddComponent<engine::BoxCollider>();
        s.disableErrorMessages = k.quiet;
        // The capture starts after the objects are built and lives for one case, so the count
        // covers the two Init calls and nothing from earlier cases.
        engine::LogCapture log;
        // Init runs twice on purpose: a report on every call would give 2 errors for the single
        // stray trigger where 1 is expected.
        s.Init(&enemy, &depth, false);
        s.Init(&enemy, &depth, false);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), k.errors) << k.what;
        // The message starts with the shape's name and ends with the name of the stray object,
        // which is what leads a reader of the log to the wrong reference.
        if (k.strayTrigger && !k.quiet) { EXPECT_TRUE(log.Contains("default has invalid attack trigger object: trigger")) << k.what; }
        if (k.strayBop && !k.quiet) { EXPECT_TRUE(log.Contains("default has invalid boppable collider: bop")) << k.what; }
        // A stray trigger is reported but not dropped: switching the shape on must still reach it,
        // although it does not sit under the parent.
        s.SetActive(true);
        EXPECT_TRUE(s.colliderParentObject->ActiveSelf()) << k.what;
        EXPECT_TRUE(s.attackTriggerObject->ActiveSelf()) << k.what;
    }
}

TEST_F(EnemyBodyShapeTest, SolidBoundsGrowFromTheSolidObjectAndAreEmptyWithoutOne)
{
    EnemyBodyShape none = MakeShape("no body", false);
    EXPECT_EQ(none.GetSolidColliderBounds(), engine::Rect{});

    EnemyBodyShape bare = MakeShape("bare", true);
    // A solid object without a collider gives a rectangle of no size at its own position, which
    // differs from the all-zero rectangle of a shape that has no solid object.
    bare.solidColliderObject->SetPosition(engine::Vec3{40.0f, -10.0f, 0.0f});
    EXPECT_EQ(bare.GetSolidColliderBounds(), (engine::Rect{40.0f, -10.0f, 0.0f, 0.0f}));

    EnemyBodyShape solid = MakeShape("solid", true);
    solid.solidColliderObject->SetPosition(engine::Vec3{100.0f, 50.0f, 0.0f});
    // The collider's centre is at 100 + 30 = 130, so with a width of 20 it spans 120 to 140, clear
    // of the object itself at 100.
    auto& box = solid.solidColliderObject->AddComponent<engine::BoxCollider>();
    box.SetSize({20.0f, 10.0f});
    box.SetOffset({30.0f, 0.0f});
    StepFixed();
    const engine::Rect r = solid.GetSolidColliderBounds();
    // The zero box at the object reaches out to the collider beside it.
    EXPECT_NEAR(r.x, 100.0f, 0.5f);
    // The right edge is the collider's, 130 + 10 = 140, while the left edge at 100 is the object's
    // position, giving a width of 40 and not 20.
    EXPECT_NEAR(r.x + r.width, 140.0f, 0.5f);
    // Vertically the object lies inside the collider, so it adds nothing: 50 - 5 = 45 and 50 + 5 =
    // 55.
    EXPECT_NEAR(r.y, 45.0f, 0.5f);
    EXPECT_NEAR(r.y + r.height, 55.0f, 0.5f);
}

} // namespace
