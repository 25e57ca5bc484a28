/*
 * Checks how skeletons turn, back off, crowd, die and lose their heads, by placing a hero, running
 * fixed steps and reading the state afterwards. The first fixture makes plain skeletons for
 * movement and death; the second makes one from a named template, for the bomb and hive heads. In
 * the head tests a step has to follow Make before the head object is used. The head then comes off
 * through TakeHit or RemoveHead, and the hive head is driven further through OnHit, Rebound or the
 * static hit event, with its direction, rebound count and hitbox tag showing what each call did.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "enemies/ground/walkers/SkeletonHiveHead.hpp"
#include "enemies/framework/Bomb.hpp"
#include <cmath>
#include "player/hero/Player.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/audio/AudioClip.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/StageController.hpp"

namespace {
class SkeletonTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Skeleton::RegisterTemplate();
    }

    Skeleton& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Skeleton::kTemplate, at);
        Skeleton& skeleton = *object.GetComponent<Skeleton>();
        skeleton.m_GroundDetection = nullptr;   // standing
        // Keeps gravity from moving the skeleton, so heights such as the skull's 124 can be
        // compared exactly.
        skeleton.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        skeleton.m_Enemy->Init(&level, false);
        return skeleton;
    }

    // Moves the object and, when it has one, its rigidbody, so that both agree on the hero's place
    // before the next step.
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition({at.x, at.y});
    }
};
} // namespace

TEST_F(SkeletonTest, TurnsAtMostOnceInTwentySteps)
{
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    skeleton.m_Speed = 0.0f;   // stay put, so only the turning counts
    HeroAt({20.0f, 100.0f, 0.0f});
    StepFixed(2);
    // Has to stop the test on failure: a skeleton still facing right would end the loop below at
    // once with 0 steps, which says nothing about the wait between turns.
    ASSERT_FALSE(skeleton.m_Enemy->m_GoingRight);   // the first turn comes at once
    HeroAt({180.0f, 100.0f, 0.0f});
    int steps = 0;
    while (!skeleton.m_Enemy->m_GoingRight && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 19);   // 20 steps after the first turn, counting the one it was made in
}

TEST_F(SkeletonTest, BackOffWalksBackwardForEighteenSteps)
{
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    HeroAt({170.0f, 100.0f, 0.0f});
    StepFixed(2);
    // Starts the back-off by hand; 0 is the resting value, which the timer must have returned to
    // at the end.
    skeleton.m_MoveBackTimer = 1;
    int backward = 0;
    // Thirty steps outlast the eighteen of the back-off, so the count also shows that the walk
    // ends and does not start again in the twelve left over.
    for (int i = 0; i < 30; ++i) {
        StepFixed();
        if (skeleton.m_Anim->GetCurrentAnimation() == "walk backward") ++backward;
    }
    EXPECT_EQ(backward, 18);
    EXPECT_EQ(skeleton.m_MoveBackTimer, 0);
}

TEST_F(SkeletonTest, OfTwoCrowdingSkeletonsTheLowerIdWaits)
{
    Skeleton& first = Make({100.0f, 100.0f, 0.0f});
    Skeleton& second = Make({104.0f, 100.0f, 0.0f});
    HeroAt({200.0f, 100.0f, 0.0f});
    StepFixed(8);
    // Ties the result to the ids and not just to the order of creation: the skeleton with the
    // lower id is the one that must wait.
    ASSERT_LT(first.m_Enemy->m_Id, second.m_Enemy->m_Id);
    EXPECT_TRUE(first.m_WaitingForOtherToMove);
    EXPECT_FALSE(second.m_WaitingForOtherToMove);
}

TEST_F(SkeletonTest, DeathThrowsTheSkullWithoutPooledBones)
{
    Projectile::RegisterTemplates();
    // The pool holds a single skull and no entry for bones, so the death has to get through
    // without them and still throw the skull.
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "skeleton head", "total": 1, "expandPool": true, "variants": ["skeleton head"]})"},
                             world, ::testing::TempDir());
    ASSERT_NE(pool.pool, nullptr);
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    skeleton.m_Enemy->m_KnockbackValueOnDeath = 0.0f;
    // Health 1 against a damage of 1 makes this one hit lethal.
    skeleton.m_Enemy->m_Health = 1.0f;
    EXPECT_TRUE(skeleton.m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr));
    ASSERT_EQ(pool.Live("skeleton head"), 1) << "the skull is the pooled throwable";
    const engine::SceneObject* skull = nullptr;
    // The pool lists its objects under "skeleton head0", not under the entry's plain name. Handles
    // can be empty, hence the test before use, and since exactly one skull is live the loop can
    // find no other.
    for (const auto& h : pool.pool->objNames.at("skeleton head0").objs) {
        if (h && h->ActiveSelf()) skull = h.Get();
    }
    ASSERT_NE(skull, nullptr);
    EXPECT_NE(skull->GetComponent<Projectile>(), nullptr);
    // The skull starts 24 above the skeleton's 100. No step runs between the hit and these checks,
    // so neither height nor speed has been changed by gravity.
    EXPECT_FLOAT_EQ(skull->Position().y, 124.0f);
    EXPECT_GE(skull->GetComponent<engine::Rigidbody>()->Velocity().y, 260.0f);
}

// A bomb skeleton's blast makes its kills drop gems without the hero; a skeleton it kills drops
// them a moment later, through the stage's delayed gem.
TEST_F(SkeletonTest, ABombSkeletonsBlastForcesTheDropAndDelaysASkeletonsGems)
{
    DoDamage& blast = MakeSource("skeleton bomb blast", {0.0f, 0.0f, 0.0f});
    // Apart from its name, this component with its id is all that sets the blast apart from the
    // rock, so a difference in the drops below comes from it.
    blast.GetObject().AddComponent<Explosion>().m_ID = std::string(Explosion::kSkeletonBombId);
    DoDamage& rock = MakeSource("rock", {0.0f, 0.0f, 0.0f});

    Enemy& byRock = MakeStartedEnemy("by rock", 1.0f);
    byRock.m_GemValue = 3;
    byRock.Die(false, nullptr, &rock, false);
    EXPECT_TRUE(dropLink.drops.empty()) << "the world's kill drops nothing";
    Enemy& byBlast = MakeStartedEnemy("by blast", 1.0f);
    byBlast.m_GemValue = 3;
    byBlast.Die(false, nullptr, &blast, false);
    // Stops the test when the list is empty, because the next line reads its first element.
    ASSERT_EQ(dropLink.drops.size(), 1u);
    EXPECT_EQ(dropLink.drops[0].gems, 3);

    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    skeleton.m_Enemy->m_GemValue = 3;
    skeleton.m_Enemy->Die(false, nullptr, &blast, false);
    EXPECT_EQ(skeleton.m_Enemy->DelayedGemsSpawn, 5);
    // The one drop is still that of the enemy killed by the blast. No step follows the skeleton's
    // death, so its three gems are only noted on the enemy so far.
    EXPECT_EQ(dropLink.drops.size(), 1u) << "the skeleton's gems wait";
}

namespace {
class SkeletonHeadTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Skeleton::RegisterTemplate();
        Bomb::RegisterTemplate();
    }
    // Takes the template's name so that one helper serves both kinds of head. Every skeleton is
    // put at the same place, (100, 100), so two made in one test overlap.
    Skeleton& Make(std::string_view name)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, {100.0f, 100.0f, 0.0f});
        Skeleton& skeleton = *object.GetComponent<Skeleton>();
        skeleton.m_GroundDetection = nullptr;
        skeleton.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        skeleton.m_Enemy->Init(&level, false);
        return skeleton;
    }
};
} // namespace

// The bomb head: a bop knocks it up at 130 with a sideways speed within 60 and is blocked; a strike
// sends it at (240, 150). Either way the skeleton plays its " nohead" twins from then on, and the
// head is a bomb whose blast is "skeleton bomb".
TEST_F(SkeletonHeadTest, BombHeadOffByBopOrStrike)
{
    Skeleton& bopped = Make(Skeleton::kBombTemplate);
    EXPECT_EQ(bopped.m_Type, Skeleton::TYPE::BOMB);
    StepFixed();
    ASSERT_TRUE(bopped.m_HeadObj);
    Bomb* bomb = bopped.m_HeadObj->GetComponent<Bomb>();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->m_ExplosionID, "skeleton bomb");
    EXPECT_FALSE(bopped.m_HeadObj->ActiveSelf());
    // Carries data both ways: the test fills in the hero and the bop, and TakeHit writes its
    // answer into blocked, which is therefore read only after the call.
    Enemy::TakeHitData bop;
    bop.player = &hero;
    bop.bopped = true;
    bopped.TakeHit(&bop);
    EXPECT_TRUE(bop.blocked);
    EXPECT_TRUE(bopped.m_IsHeadless);
    EXPECT_TRUE(bopped.m_HeadObj->ActiveSelf());
    // Once off, the head must no longer hang on the skeleton, or it would be carried along with it
    // instead of flying by its own body.
    EXPECT_NE(bopped.m_HeadObj->Parent(), &bopped.GetObject());
    const engine::Vec2 v = bopped.m_HeadObj->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_FLOAT_EQ(v.y, 130.0f);
    // The sideways speed is only held to a range, 60 either way, while the upward speed is exact.
    EXPECT_LE(std::fabs(v.x), 60.0f);
    EXPECT_EQ(bopped.m_Enemy->m_DeadAnimName, "dead nohead");
    // The death animation's name changes at once, but the animation being played is only checked
    // after another step.
    StepFixed();
    EXPECT_TRUE(bopped.m_Anim->GetCurrentAnimation().ends_with(" nohead")) << bopped.m_Anim->GetCurrentAnimation();

    Skeleton& struck = Make(Skeleton::kBombTemplate);
    StepFixed();
    // Removes the head directly, without a hit. LEFT mirrors only the sideways part, so (240, 150)
    // becomes (-240, 150).
    struck.RemoveHead(true, Enemy::HOR_DIRECTION::LEFT);
    const engine::Vec2 s = struck.m_HeadObj->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_FLOAT_EQ(s.x, -240.0f);
    EXPECT_FLOAT_EQ(s.y, 150.0f);
}

// A helmeted hive skeleton ignores bops; its head, struck off, rolls and breaks apart on its seventh
// rebound, throwing its two pieces.
TEST_F(SkeletonHeadTest, HiveHeadBreaksOnItsSeventhRebound)
{
    Skeleton& skeleton = Make(Skeleton::kHiveTemplate);
    StepFixed();
    Enemy::TakeHitData bop;
    bop.player = &hero;
    bop.bopped = true;
    skeleton.TakeHit(&bop);
    EXPECT_TRUE(bop.blocked);
    EXPECT_FALSE(skeleton.m_IsHeadless) << "a bop leaves the helmet on";
    skeleton.RemoveHead(true, Enemy::HOR_DIRECTION::RIGHT);
    ASSERT_TRUE(skeleton.m_HeadObj);
    SkeletonHiveHead* head = skeleton.m_HeadObj->GetComponent<SkeletonHiveHead>();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->m_Bouncing);
    EXPECT_FLOAT_EQ(head->m_Body->Velocity().x, 200.0f);
    // A head struck off leaves at 200 and is at its rolling speed of 240 five steps later.
    StepFixed(5);
    EXPECT_FLOAT_EQ(head->m_Body->Velocity().x, 240.0f);
    EXPECT_GT(skeleton.m_Enemy->m_Health, 0.0f) << "its own head does not kill it";
    // Rebound is called directly, with no wall and no steps between, so the count alone decides
    // when the head breaks.
    for (int i = 1; i <= 6; ++i) {
        head->Rebound();
        EXPECT_FALSE(head->IsBroken()) << i;
    }
    // Each rebound turns the head round, so after six, an even number, it faces right again as at
    // the start.
    EXPECT_EQ(head->m_Direction, Enemy::HOR_DIRECTION::RIGHT);
    head->Rebound();
    EXPECT_TRUE(head->IsBroken());
    EXPECT_FALSE(skeleton.m_HeadObj->ActiveSelf());
    int pieces = 0;
    // The pieces are looked for under the level, by a prefix that ends in a blank. Inactive
    // children do not count.
    for (const auto& child : levelObject.Children()) pieces += child->Name().starts_with("hive head ") && child->ActiveSelf();
    EXPECT_EQ(pieces, 2);
}

// The hive head's roll: a strike sets it rolling at (240, 0) with "chest_locked" alone, a rebound
// with "player_buff_super_knockback" alone. A bop while rolling stops it (speed halved, hitbox
// "Untagged") and only that clears the rebound count: a strike while rolling keeps counting.
TEST_F(SkeletonHeadTest, HiveHeadRollSoundsAndItsCountAcrossStrikesAndBops)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> clips;
    // The manager gets just these three clips, one for each sound that a check below asks about.
    for (const char* key : {"chest_locked", "player_buff_super_knockback", "enemy_bopped"}) {
        clips.push_back({key, {engine::AudioClip::Synthesize(key, tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(clips, std::vector<SoundManager::SOUND>{});
    // Run before a call whose sound is checked, so that a clip still playing from an earlier call
    // cannot pass for a new one.
    auto silence = [&] {
        for (const auto& c : clips) sound.StopSound(c.name);
    };
    Skeleton& skeleton = Make(Skeleton::kHiveTemplate);
    StepFixed();
    // With false and NONE the head comes off without rolling, which gives the test a resting head
    // to start from.
    skeleton.RemoveHead(false, Enemy::HOR_DIRECTION::NONE);
    SkeletonHiveHead& head = *skeleton.m_HeadObj->GetComponent<SkeletonHiveHead>();
    EXPECT_FALSE(head.m_Bouncing);
    EXPECT_TRUE(head.m_AttackObj->CompareTag(StageController::UNTAGGED)) << "a resting head hurts nobody";
    // The speed is set by hand because the head is at rest; StopBounce halves both parts, (100,
    // 40) to (50, 20).
    head.m_Body->SetVelocity({100.0f, 40.0f});
    head.StopBounce();
    EXPECT_FLOAT_EQ(head.m_Body->Velocity().x, 50.0f);
    EXPECT_FLOAT_EQ(head.m_Body->Velocity().y, 20.0f);

    silence();
    // A positive x scale makes the hero face right, and the strike takes its direction from that.
    heroObject.SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    Destructible::HitData strike;
    strike.player = &hero;
    head.OnHit(strike);
    ASSERT_TRUE(head.m_Bouncing);
    EXPECT_EQ(head.m_Direction, Enemy::HOR_DIRECTION::RIGHT) << "the hero's facing";
    // A strike gives the full 240 at once, unlike the 200 at which a head struck off the skeleton
    // starts.
    EXPECT_FLOAT_EQ(head.m_Body->Velocity().x, 240.0f);
    EXPECT_FLOAT_EQ(head.m_Body->Velocity().y, 0.0f);
    EXPECT_TRUE(head.m_AttackObj->CompareTag(StageController::KILL_ENEMIES));
    EXPECT_TRUE(sound.IsSoundPlaying("chest_locked"));
    EXPECT_FALSE(sound.IsSoundPlaying("player_buff_super_knockback"));
    silence();
    head.Rebound();
    EXPECT_EQ(head.m_Direction, Enemy::HOR_DIRECTION::LEFT);
    EXPECT_FALSE(sound.IsSoundPlaying("chest_locked"));
    EXPECT_TRUE(sound.IsSoundPlaying("player_buff_super_knockback"));
    // Starts at 2 because one rebound was made above: 1 + 3 gives the count of 4.
    for (int i = 2; i <= 4; ++i) head.Rebound();
    EXPECT_EQ(head.m_BounceCount, 4);
    head.OnHit(strike);   // struck again while rolling
    EXPECT_EQ(head.m_BounceCount, 4) << "a strike does not start a new count";
    // Brings the count to 6, one short of breaking, so the bop that follows has a nearly full
    // count to clear.
    for (int i = 5; i <= 6; ++i) head.Rebound();
    EXPECT_FALSE(head.IsBroken());

    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    head.OnHit(bop);
    EXPECT_FALSE(head.m_Bouncing);
    EXPECT_EQ(head.m_BounceCount, 0);
    EXPECT_TRUE(head.m_AttackObj->CompareTag(StageController::UNTAGGED));
    EXPECT_TRUE(sound.IsSoundPlaying("enemy_bopped"));
    head.OnHit(strike);
    // Had the bop kept the old count of 6, the first of these would be the seventh rebound and
    // break the head; six more without a break show that counting began again at 0.
    for (int i = 1; i <= 6; ++i) head.Rebound();
    EXPECT_FALSE(head.IsBroken()) << "six rebounds of the new roll";
    head.Rebound();
    EXPECT_TRUE(head.IsBroken());
}

// A hittable struck by the rolling head's hitbox turns it back, once it is more than three steps
// past its last turn; its own hittable, a resting head and other hitters do not.
TEST_F(SkeletonHeadTest, HiveHeadReboundsFromHittablesItStrikes)
{
    engine::SceneObject& crateObject = world.CreateObject("crate");
    Destructible& crate = crateObject.AddComponent<Destructible>();
    struct Case {
        const char* what;
        bool ownHittable;
        bool byHitbox;
        bool rolling;
        int sinceLastTurn;
        bool turns;
    };
    // The first row meets every condition and turns the head. Each later row changes exactly one
    // field of it, so each condition is shown to be needed by itself.
    const Case cases[] = {
        {"a crate struck by the rolling head", false, true, true, 4, true},
        {"too soon after the last turn", false, true, true, 3, false},
        {"its own hittable", true, true, true, 4, false},
        {"struck by something else", false, false, true, 4, false},
        {"a resting head", false, true, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skeleton& skeleton = Make(Skeleton::kHiveTemplate);
        StepFixed();
        skeleton.RemoveHead(c.rolling, c.rolling ? Enemy::HOR_DIRECTION::RIGHT : Enemy::HOR_DIRECTION::NONE);
        SkeletonHiveHead& head = *skeleton.m_HeadObj->GetComponent<SkeletonHiveHead>();
        // Set by hand instead of stepping: 4 is the first value past the limit of three, and 3 is
        // still too soon.
        head.m_LastBounceTimer = c.sinceLastTurn;
        const Enemy::HOR_DIRECTION before = head.m_Direction;
        Destructible& struck = c.ownHittable ? *head.m_AttackObj->GetComponent<Destructible>() : crate;
        // Invokes the event directly with the struck hittable and the hitting object, so no
        // collision has to be arranged. When the hitbox is not the hitter, the crate's own object
        // stands in for it.
        Destructible::OnHitStaticEvent().Invoke(struck, c.byHitbox ? head.m_AttackObj : &crateObject);
        EXPECT_EQ(head.m_Direction != before, c.turns);
        EXPECT_EQ(head.m_BounceCount, c.turns ? 1 : 0);
        engine::Destroy(&skeleton.GetObject());
        // The head is destroyed separately from the skeleton it came off. The event is static and
        // not tied to one head, so each case clears its own away and runs a step before the next
        // begins.
        engine::Destroy(skeleton.m_HeadObj.Get());
        StepFixed();
    }
}
