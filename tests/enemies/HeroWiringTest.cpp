/*
 * Runs a real hero in a small dirt room against the links that join him to enemies, hazards,
 * water, ground objects and the stage. A typical test installs the links, builds the hero with
 * MakeHero, calls a service or link directly or lets physics steps raise the contact, then reads
 * the result off the hero, the hit object or the stage's health. Links, health, theme and assist
 * damage are static state, so tests put back what a later one could trip over and compare health
 * with a value read just before. Loops over cases destroy their objects and take one more step
 * before the next case builds its own at the same place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "save/Accessibility.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/moving/MovingHeroLink.hpp"
#include "EnemyTestSupport.hpp"
#include "enemies/EnemyHeroLink.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "enemies/GroundHits.hpp"
#include "enemies/framework/Destructible.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "enemies/HazardHeroLinks.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "player/hero/sensing/HeroWater.hpp"
#include "enemies/EnemyGearLink.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Explosion.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/sensing/PlayerInCellDirt.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/doors/LanternElectricField.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"

using digtest::HeroDigTest;

namespace {

// Adds enemies and shovel colliders to the digging fixture, whose room, MakeHero and stepping the
// tests use. Both helpers only build: neither takes a physics step, so a test can still change
// fields before the first one.
class HeroWiringTest : public HeroDigTest {
protected:
    // Done in the destructor, so it also happens when an ASSERT has left the test body early. A
    // derived destructor's body runs before the base class is torn down, so the static hero link
    // is cleared while the fixture's world still exists.
    ~HeroWiringTest() override { EnemyLinks::SetHero(nullptr); }

    // A started enemy of the dirt room with one "deadly" hurtbox 16 x 16.
    Enemy& MakeEnemy(engine::Vec3 at, float health)
    {
        Enemy& enemy = BuildTestEnemy(world, "Test enemy", health, at);
        // Unlike EnemyTest::MakeStartedEnemy, no step follows Init. The shovel test relies on this
        // to set push, dig-move and death knock-back values before the enemy's first step.
        enemy.Init(room->level, false);
        return enemy;
    }

    // A shovel collider on the hero, as its swing turns one on.
    engine::Collider& Shovel(Player& p, std::string_view name, engine::Vec3 at)
    {
        // The box is a child of the hero but is placed in world coordinates, the same ones the
        // enemy's place is given in. Callers therefore pass a point near the target, not an offset
        // from the hero.
        engine::SceneObject& box = p.GetObject().CreateChild(std::string(name));
        box.SetPosition(at);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize({12.0f, 12.0f});
        collider.SetTrigger(true);
        return collider;
    }
};

// Counts how often a Destructible raises its hit event for digs aimed straight at it. Digs within
// one step merge into a single hit, so two digs in each of two steps make four calls but two hits.
// With m_DirtBehaviour off, the same four digs raise none.
TEST_F(HeroWiringTest, DigsHitDirtLikeDestructiblesOncePerStep)
{
    struct Case {
        const char* name;
        bool dirtBehaviour;
        int digsPerStep;
        int hits;   // after two steps
    };
    const Case cases[] = {
        {"dirt-like: two digs in a step are one hit", true, 2, 2},
        {"dirt-like: one dig a step", true, 1, 2},
        {"not dirt-like: digs pass it by", false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        engine::SceneObject& object = world.CreateObject("hittable");
        const engine::Vec3 at = digtest::CellCentre(4, 3);   // the open rows above the dirt
        object.SetPosition(at);
        object.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
        object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        Destructible& hittable = object.AddComponent<Destructible>();
        hittable.m_DirtBehaviour = c.dirtBehaviour;
        int hits = 0;
        bool fromDigging = false;
        Player* by = nullptr;
        // The handler writes to locals of this loop pass by reference. That holds because the
        // object carrying the event is destroyed at the end of the same pass.
        hittable.m_OnHitEvent.Add([&](const Destructible::HitData& d) {
            ++hits;
            fromDigging = d.fromDigging;
            by = d.player;
        });
        StepFixed();
        for (int step = 0; step < 2; ++step) {
            // The inner loop makes all its digs before the next StepFixed, which is what puts them
            // in the same step. Moving the step inside this loop would turn the first case into
            // four separate hits.
            for (int i = 0; i < c.digsPerStep; ++i) room->Service().Dig(at, room->level, 6.0f, true, false, 0, &p);
            StepFixed();
        }
        EXPECT_EQ(hits, c.hits);
        // The hitter is checked only where a hit is expected; in the last case the handler never
        // runs, so by stays null and fromDigging stays false.
        if (c.hits > 0) {
            EXPECT_TRUE(fromDigging);
            EXPECT_EQ(by, &p);
            EXPECT_EQ(hittable.m_Player, &p) << "the dig names the hero as the hitter";
        }
        engine::Destroy(&object);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// An object in the ground given its hit receiver: the hero's dig into it arrives as a ground hit
// from the hero, with the hero's place.
TEST_F(HeroWiringTest, TheHerosDigsReachTheObjectsInTheGround)
{
    // Fills the service table that attachHitReceiver is taken from below, so it has to run before
    // the table is used.
    GroundHits::Install();
    Player& p = MakeHero();
    engine::SceneObject& object = world.CreateObject("hard dirt");
    const engine::Vec3 at = digtest::CellCentre(4, 3);
    object.SetPosition(at);
    object.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    std::vector<GroundHit> hits;
    // attachHitReceiver gives the object a Destructible and passes each of its hits on as a
    // GroundHit. The receiver keeps a reference to the local list, so the object must not be hit
    // after this test returns.
    GroundObjectLinks::Services().attachHitReceiver(object, [&](const GroundHit& hit) { hits.push_back(hit); });
    StepFixed();
    room->Service().Dig(at, room->level, 6.0f, true, false, 0, &p);
    StepFixed();
    // Reset before the ASSERT: a failing ASSERT returns from the test at once, and the installed
    // services would then stay behind for the next one.
    GroundObjectLinks::Reset();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].byHero);
    EXPECT_TRUE(hits[0].fromDigging);
    EXPECT_FLOAT_EQ(hits[0].heroPosition.x, p.Position().x);
    engine::Destroy(&object);
    engine::Destroy(&p.GetObject());
    StepFixed();
}

// The phasing form's touch reaches an object in the ground marked as the form's, for the boulder's rule.
TEST_F(HeroWiringTest, ThePhasingFormsTouchReachesTheObjectsInTheGroundMarked)
{
    GroundHits::Install();
    engine::SceneObject& object = world.CreateObject("boulder");
    object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    std::vector<GroundHit> hits;
    GroundObjectLinks::Services().attachHitReceiver(object, [&](const GroundHit& hit) { hits.push_back(hit); });
    engine::SceneObject& form = world.CreateObject("PhasingDelvar");
    engine::Collider& touch = form.AddComponent<engine::BoxCollider>();
    touch.SetTrigger(true);
    form.AddComponent<PhasingDelvar>();
    // The second source carries a damaging tag but no PhasingDelvar component, so it shows that
    // the mark comes from the form itself and not from being hit by just anything.
    engine::SceneObject& rock = world.CreateObject("rock");
    engine::Collider& rockTouch = rock.AddComponent<engine::BoxCollider>();
    rock.SetTag(std::string(StageController::KILL_ALL));
    Destructible* destructible = object.GetComponent<Destructible>();
    ASSERT_NE(destructible, nullptr);
    // Neither source here is a dig by the hero, so the restriction to his hits is lifted to let
    // both touches count.
    destructible->m_BrokenByVazoviOnly = false;
    // The trigger is handed over directly, so the places of the three objects do not matter. A
    // step separates the two touches, which keeps them from falling into one step, where hits can
    // merge as the digs of the first test do.
    destructible->ProcessTrigger2D(touch, false);
    StepFixed();
    destructible->ProcessTrigger2D(rockTouch, false);
    StepFixed();
    GroundObjectLinks::Reset();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0].phasingForm);
    EXPECT_FALSE(hits[0].byHero);
    EXPECT_FALSE(hits[1].phasingForm) << "another source is not the form";
    engine::Destroy(&object);
    engine::Destroy(&form);
    engine::Destroy(&rock);
    StepFixed();
}

// A charged side swing (on the ground or in the air) and the break-hard-dirt buff arrive as such;
// the ordinary and the down swings do not.
TEST_F(HeroWiringTest, TheHerosStrongDigsReachTheObjectsInTheGround)
{
    GroundHits::Install();
    struct Case {
        const char* name;
        std::string_view hitBox;
        const char* swing;
        bool buff;
        bool strong;
    };
    // A dig is strong only when the charged swing's name and a side hit box come together: the
    // fourth row has the name of the first but the down box, and is not strong. The buff travels
    // in a field of its own, so the last row expects strongDig false and heroBreaksHardDirt true.
    const Case cases[] = {
        {"charged side dig", Player::kSideAttack, "dig side charge", false, true},
        {"charged air side attack", Player::kAirSideAttack, "air attack side charge", false, true},
        {"ordinary side dig", Player::kSideAttack, "dig side", false, false},
        {"a charged name on the down swing", Player::kDownAttack, "dig side charge", false, false},
        {"ordinary dig with the buff", Player::kSideAttack, "dig side", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        engine::SceneObject& object = world.CreateObject("hard dirt");
        const engine::Vec3 at = digtest::CellCentre(4, 3);
        object.SetPosition(at);
        object.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
        object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        std::vector<GroundHit> hits;
        GroundObjectLinks::Services().attachHitReceiver(object, [&](const GroundHit& hit) { hits.push_back(hit); });
        StepFixed();
        // The swing as it stands at its hit frame.
        p.HitObject(c.hitBox)->SetActive(true);
        // Set after the step and just before the dig, so no step can change the swing in between.
        // The hit box, the animation name and the buff are all read from the hero while Dig runs.
        p.m_CurrentAttack.animName = c.swing;
        p.BUFF_BREAK_HARD_DIRT = c.buff;
        room->Service().Dig(at, room->level, 6.0f, true, false, 0, &p);
        // No step is needed before this check: the receiver is called within Dig itself. The
        // ASSERT also guards the reads of hits[0] below.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].strongDig, c.strong);
        EXPECT_EQ(hits[0].heroBreaksHardDirt, c.buff);
        engine::Destroy(&object);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    GroundObjectLinks::Reset();
}

// The wall dirt pile's knock-back moves the stage's hero away from where it faces.
TEST_F(HeroWiringTest, AGroundObjectsKnockBackMovesTheStagesHero)
{
    GroundHits::Install();
    Player& p = MakeHero();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // knockBackHero is given only a distance and no hero, so the stage's m_Player decides who is
    // moved.
    stage.m_Player = &p;
    StepFixed();
    const float before = p.Position().x;
    GroundObjectLinks::Services().knockBackHero(13.0f);
    StepFixed();
    EXPECT_TRUE(p.IsState(Player::INSTANT_KNOCKBACK));
    // Checks the distance alone, so a move to either side passes if it is between 11 and 15 units.
    EXPECT_NEAR(std::abs(p.Position().x - before), 13.0f, 2.0f);
    GroundObjectLinks::Reset();
    // Cleared before the hero is destroyed, so that the stage does not go into the next step
    // pointing at him.
    stage.m_Player = nullptr;
    engine::Destroy(&p.GetObject());
    StepFixed();
}

// A broken wall halts the stage's hero for four steps when it falls and is not halted already.
TEST_F(HeroWiringTest, ABrokenWallStopsTheStagesFallingHero)
{
    GroundHits::Install();
    struct Case {
        const char* name;
        float vy;
        int timer;
        float vyAfter;
        int timerAfter;
    };
    // Only the first row meets both conditions, a downward speed and a timer at 0: its -120
    // becomes 0 and the timer 4. Rising at 80 fails the first condition, and a timer of 2 fails
    // the second, so both rows must come back exactly as they went in.
    const Case cases[] = {
        {"falling", -120.0f, 0, 0.0f, 4},
        {"rising", 80.0f, 0, 80.0f, 0},
        {"already halted", -120.0f, 2, -120.0f, 2},
    };
    Player& p = MakeHero();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    stage.m_Player = &p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sideways 5 must survive in every row, since only the fall is stopped. No step is
        // taken between setting these values and checking them, so gravity and the timer's own
        // countdown cannot blur the numbers; one hero can serve all rows because both values are
        // set afresh.
        p.Body()->SetVelocity({5.0f, c.vy});
        p.StopFallingWhenHittingSecretTimer = c.timer;
        TerrainHeroLink::Services().stopFallOnBrokenWall();
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, c.vyAfter);
        EXPECT_FLOAT_EQ(p.Body()->Velocity().x, 5.0f);
        EXPECT_EQ(p.StopFallingWhenHittingSecretTimer, c.timerAfter);
    }
    TerrainHeroLink::Reset();
    GroundObjectLinks::Reset();
    stage.m_Player = nullptr;
    engine::Destroy(&p.GetObject());
    StepFixed();
}

// Follows one shovel hit both ways: the enemy loses the hero's damage, and the hero lists the
// enemy, is pushed or not, and then finds his dig move allowed or stopped. The whole exchange
// happens inside the single ProcessTrigger2D call, without a physics step.
TEST_F(HeroWiringTest, AShovelHitOnARealEnemyReachesTheHero)
{
    EnemiesInstall::InstallLinks();
    struct Case {
        const char* name;
        float enemyDx;   // where the enemy stands from the hero
        float health;
        bool pushesHero;
        bool allowsDigMove;
        float knockbackOnDeath;
        bool knocksBack;      // the hero is pushed away from the enemy
        bool digMoveBlocked;
    };
    // The hero's plain damage is 1, so a health of 5 leaves 4 and a health of 1 leaves 0, a kill.
    // A killed enemy still pushes him with a death knock-back of 0.3 but not with 0. The last row
    // pushes nobody and instead holds the dig move.
    const Case cases[] = {
        {"a surviving enemy knocks the hero back", 20.0f, 5.0f, true, true, 0.3f, true, false},
        {"one on the hero's left knocks him right", -20.0f, 5.0f, true, true, 0.3f, true, false},
        {"one that does not push leaves the hero be", 20.0f, 5.0f, false, true, 0.3f, false, false},
        {"a lethal hit that pushes the body first still knocks back", 20.0f, 1.0f, true, true, 0.3f, true, false},
        {"an enemy dying at once pushes nobody", 20.0f, 1.0f, true, true, 0.0f, false, false},
        {"one that holds the dig move stops it", 20.0f, 5.0f, false, false, 0.3f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        const engine::Vec3 at = p.GetObject().Position() + engine::Vec3{c.enemyDx, 0.0f, 0.0f};
        Enemy& enemy = MakeEnemy(at, c.health);
        enemy.m_PushPlayerWhenHit = c.pushesHero;
        enemy.m_AllowPlayerDigMoveWhenBeingHit = c.allowsDigMove;
        enemy.m_KnockbackValueOnDeath = c.knockbackOnDeath;
        // The box is 12 wide and centred 4 left of the enemy, so it spans -10 to +2 against a
        // hurtbox of -8 to +8. In the left-hand row it lies at -24 from the hero, beyond the enemy
        // at -20, and he must still be pushed right: the enemy's place counts.
        engine::Collider& box = Shovel(p, "vazovi side attack", at + engine::Vec3{-4.0f, 0.0f, 0.0f});
        StepFixed();
        // Set after the step, so that the step cannot replace the swing before the hit. The speed
        // is zeroed next, so the later check shows that the hit alone does not change it.
        p.PlayAnimation("dig side", true);
        p.m_CurrentSidewayVelocity = 0.0f;
        enemy.ProcessTrigger2D(box);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.health - p.DamageForEnemy());
        // An ASSERT because the dig move below depends on this entry: it is through the enemies he
        // is striking that the hero learns he may not move on.
        ASSERT_EQ(p.m_EnemiesBeingHit.size(), 1u) << "the side swing lists the enemy it struck";
        EXPECT_TRUE(p.m_SideWayAttackInThisMove);
        EXPECT_EQ(p.IsState(Player::PUSHED), c.knocksBack);
        if (c.knocksBack) {
            const auto away = c.enemyDx > 0.0f ? PlayerInput::HOR_DIRECTION::LEFT : PlayerInput::HOR_DIRECTION::RIGHT;
            EXPECT_EQ(p.m_PushedDirection, away) << "away from the enemy";
            EXPECT_FALSE(p.m_PushedByWind);
        }
        EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 0.0f) << "the push moves the hero from the next step on";
        // Only zero or not zero is compared. An allowed move of 4 may come back changed, but a
        // held one must lose its whole sideways part.
        const engine::Vec3 moved = p.DigMove({4.0f, 0.0f, 0.0f});
        EXPECT_EQ(moved.x == 0.0f, c.digMoveBlocked);
        p.ResetDigFlags();
        engine::Destroy(&enemy.GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Calls the link directly, without installing it, and compares its answers with the state set on
// the hero. No step comes between setting the state and asking, so the animation and slam state
// are still the ones chosen.
TEST_F(HeroWiringTest, TheHerosAnswersComeFromTheHero)
{
    EnemyHeroLink link;
    struct Case {
        const char* name;
        const char* animation;
        bool superDownThrust;
        bool specialSlam;
        Player::ArmourType armour;
        int bopDamage;
        bool gilded;
    };
    // The bop damage grows with the slam: 1 normally, 2 in the slam, 3 when the super move is held
    // as well. The last row holds the super move outside the slam and stays at 1.
    // ARMOUR_GILDED_MAIL_OFF is a separate armour value and must not count as wearing the mail.
    const Case cases[] = {
        {"a plain bop", "idle", false, false, Player::ArmourType::ARMOUR_STALWART_PLATE, 1, false},
        {"the slam", "slam", false, true, Player::ArmourType::ARMOUR_GILDED_MAIL, 2, true},
        {"the super slam", "slam", true, true, Player::ArmourType::ARMOUR_GILDED_MAIL_OFF, 3, false},
        {"the super move outside the slam", "idle", true, false, Player::ArmourType::ARMOUR_STALWART_PLATE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        p.PlayAnimation(c.animation, true);
        p.SPECIAL_MOVE_SUPER_DOWNTHRUST = c.superDownThrust;
        p.CurrentArmourType = c.armour;
        if (c.specialSlam) p.SetState(Player::SPECIAL_SLAM, false);
        EXPECT_EQ(link.BopDamage(p), c.bopDamage);
        EXPECT_EQ(link.WearsGildedMail(p), c.gilded);
        EXPECT_EQ(link.IsInSpecialSlam(p), c.specialSlam);
        EXPECT_FALSE(link.IsDead(p));
        EXPECT_FLOAT_EQ(link.DamageForEnemy(p), p.DamageForEnemy());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    // The assist's extra damage rides on the bops and on the hero's own hits.
    for (const int extra : {0, 2}) {
        // With an extra of 2, the link reports 2 and the hero's own hit becomes 1 + 2 = 3.
        Accessibility::extraDamage = extra;
        Player& p = MakeHero();
        EXPECT_FLOAT_EQ(link.AccessibilityExtraDamage(), static_cast<float>(extra));
        EXPECT_FLOAT_EQ(p.DamageForEnemy(), 1.0f + static_cast<float>(extra));
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    // The value is static. Left at 2, it would make later heroes hit for 3, and a test that counts
    // on a damage of 1 would fail.
    Accessibility::extraDamage = 0;
}

TEST_F(HeroWiringTest, TheBuffsThatChangeTheHerosHitsAreReadFromTheHero)
{
    EnemyHeroLink link;
    Player& p = MakeHero();
    // One hero goes through both states, off first. That pass also calls Deactivate on a buff not
    // yet activated here, which must simply leave it inactive.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "held" : "not held");
        p.BUFF_SUPER_KNOCKBACK = on;
        p.BUFF_LOOKING_GLASS = on;
        BerserkerBuff* berserker = p.GetObject().GetComponent<BerserkerBuff>();
        ASSERT_NE(berserker, nullptr);
        if (on) {
            berserker->Activate();
        } else {
            berserker->Deactivate();
        }
        EXPECT_EQ(link.HasSuperKnockback(p), on);
        EXPECT_EQ(link.HasLookingGlass(p), on);
        EXPECT_EQ(link.BerserkerActive(p), on);
    }
}

// The ground's hazards see the hero standing in the room and hurt him through a damage source of
// their own or directly; before, every answer was "no hero" and nothing ever hurt him.
TEST_F(HeroWiringTest, GroundHazardsSeeAndHurtTheRealHero)
{
    HazardHeroLinksInstall();
    HazardServices& links = HazardLinks::Services();
    Player& p = MakeHero();
    // The answer is an optional because there may be no hero to see; the ASSERT keeps the reads
    // below from touching an empty one.
    const std::optional<HazardHero> seen = links.hero();
    ASSERT_TRUE(seen.has_value());
    EXPECT_NEAR(seen->position.x, p.GetObject().Position().x, 0.01f);
    EXPECT_TRUE(seen->grounded);
    EXPECT_EQ(seen->facingRight, p.m_GoingRight);
    EXPECT_FALSE(seen->invincible);

    const int before = StageController::Health();
    links.hurtHero(2);
    EXPECT_EQ(StageController::Health(), before - 2);
    EXPECT_TRUE(links.hero()->invincible) << "a hurt hero blinks";

    // A beam-like trigger built with the hazards' damage hurts a hero who walks into it.
    engine::Destroy(&p.GetObject());
    // The first hero is invincible after his hit and would not feel the beam, so a fresh one takes
    // his place. Health is held by the stage and not by the hero, so it does not start again and
    // is read anew before the beam's hit.
    StepFixed();
    Player& fresh = MakeHero();
    engine::SceneObject& beam = world.CreateObject("beam");
    beam.SetPosition(fresh.GetObject().Position());
    auto& box = beam.AddComponent<engine::BoxCollider>();
    box.SetSize({16.0f, 16.0f});
    box.SetTrigger(true);
    links.addDamage(beam, 3);
    EXPECT_TRUE(beam.CompareTag("kill player"));
    const int health = StageController::Health();
    // The hero stands in the beam for three steps but loses 3 and not 9, because the first hit
    // makes him invincible.
    StepFixed(3);
    EXPECT_EQ(StageController::Health(), health - 3);

    EXPECT_TRUE(links.setDamagePoints(beam, 8));
    EXPECT_EQ(DoDamage::FindOnObject(beam)->m_DamagePoints, 8);
    // The removal is checked one step later, not straight after the call.
    links.removeDamage(beam);
    StepFixed();
    EXPECT_EQ(DoDamage::FindOnObject(beam), nullptr);
    HazardLinks::Reset();
}

// A burning hazard's fire damage hurts the hero who walks into it and tells the hazard so.
TEST_F(HeroWiringTest, FireHazardsHurtTheRealHeroAndHearOfIt)
{
    HazardHeroLinksInstall();
    HazardServices& links = HazardLinks::Services();
    Player& p = MakeHero();
    engine::SceneObject& flame = world.CreateObject("flame");
    flame.SetPosition(p.GetObject().Position());
    auto& box = flame.AddComponent<engine::BoxCollider>();
    box.SetSize({16.0f, 16.0f});
    box.SetTrigger(true);
    int told = 0;
    // The callback runs when the fire has hurt the hero. It holds a reference to the local
    // counter, so the flame must not burn anyone after the test ends.
    links.addFireDamage(flame, 2, [&told] { ++told; });
    const DoDamage* damage = DoDamage::FindOnObject(flame);
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(damage->IsFire());
    EXPECT_TRUE(flame.CompareTag("kill player"));
    const int health = StageController::Health();
    StepFixed(3);
    EXPECT_EQ(StageController::Health(), health - 2);
    EXPECT_EQ(told, 1) << "once: the hurt hero blinks";
    HazardLinks::Reset();
}

// Cell dirt gets the hittable of the objects in the ground: the hero's sideways swing reaches the
// cell through it and pulls him in.
TEST_F(HeroWiringTest, ASwingIntoCellDirtPullsTheRealHeroIn)
{
    // Installed before the room is built, because the cells are given their hittables through
    // these services as they are set up.
    GroundHits::Install();
    BuildRoom("cell_dirt_room.xml");
    Player& p = MakeHero(72.0f, -110.0f);
    // A tap: the button is held for one step and released. The twelve steps after it leave time
    // for the swing to reach the cell and for the hero to be pulled in.
    Hold("attack");
    StepFixed();
    Release("attack");
    StepFixed(12);
    GroundObjectLinks::Reset();
    HazardLinks::Reset();
    EXPECT_TRUE(p.IsState(Player::INSIDE_CELL));
    const PlayerInCellDirt* inCell = p.GetObject().GetComponent<PlayerInCellDirt>();
    ASSERT_NE(inCell, nullptr);
    ASSERT_NE(inCell->Cell(), nullptr);
    // Identifies the cell by its centre: columns 12 to 15 of 8 units each run from 96 to 128,
    // whose middle is 112.
    EXPECT_FLOAT_EQ(inCell->Cell()->GetObject().Position().x, 112.0f);
}

// The hero reads the water of the room he is in: a stream carries, falling water does not, a landing
// leans the way its neighbours flow, and electrified water under him hurts him. Before, no water was
// ever found anywhere.
TEST_F(HeroWiringTest, TheHeroReadsTheWaterOfHisRoom)
{
    Player& p = MakeHero();
    // HeroGearLink keeps the address it is given, so the object is static and outlives the test
    // body even if an ASSERT leaves early. The link is taken out again at the end.
    static EnemyGearLink gear;
    HeroGearLink::Install(&gear);
    HeroWater::Install();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    // The water is looked up in the stage's current level, so without this the tiles added below
    // would not be found.
    stage->m_CurrentLevel = room->level;
    TileGrid& grid = room->Grid();
    using Movement = WaterTile::Movement;
    auto add = [&](int x, int y, Movement movement, bool right) -> WaterTile& {
        engine::SceneObject& object = grid.GetObject().CreateChild("water tile");
        object.AddComponent<engine::SpriteRenderer>();
        WaterTile& tile = object.AddComponent<WaterTile>();
        tile.Init(&grid, x, y, nullptr, right, movement == Movement::Vertical);
        // Init is told only vertical or not, which cannot express a landing, so the exact movement
        // is written afterwards. The tile can be found by place only once it is added to the grid.
        tile.m_Movement = movement;
        grid.AddWaterTile(&tile);
        return tile;
    };
    const engine::Vec3 origin = room->level->GetObject().Position();
    // Gives the middle of a cell, with rows counting downwards: cell (6, 5) lies at 6 * 8 + 4 = 52
    // right of the origin and 5 * 8 + 4 = 44 below it.
    auto at = [&](int x, int y) { return engine::Vec2{origin.x + 8.0f * x + 4.0f, origin.y - 8.0f * y - 4.0f}; };
    // Row 5 is open above the dirt.
    add(1, 5, Movement::Horizontal, false);
    add(3, 5, Movement::Vertical, true);
    add(5, 5, Movement::Horizontal, false);
    // This landing is itself marked as facing right while both neighbours flow left, so the
    // expected answer of left can only come from the neighbours. The landing in column 10 has a
    // right-flowing tile on its left and a left-flowing one on its right; they disagree, so it
    // carries nothing.
    add(6, 5, Movement::VerticalLanding, true);
    add(7, 5, Movement::Horizontal, false);
    add(9, 5, Movement::Horizontal, true);
    add(10, 5, Movement::VerticalLanding, true);
    add(11, 5, Movement::Horizontal, false);
    struct Case {
        const char* what;
        engine::Vec2 point;
        bool carried;
        bool right;
    };
    const Case cases[] = {
        {"a stream flowing left", at(1, 5), true, false},
        {"falling water carries nothing", at(3, 5), false, false},
        {"a landing between two streams flowing left leans left", at(6, 5), true, false},
        {"a landing between streams that part carries nothing", at(10, 5), false, false},
        {"outside the grid", {origin.x - 20.0f, origin.y + 20.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WaterFlow> flow = GroundLinks::SampleWater(c.point);
        EXPECT_EQ(flow.has_value(), c.carried);
        if (flow && c.carried) { EXPECT_EQ(flow->facingRight, c.right); }
    }
    EXPECT_NE(HeroWater::TileAt(at(3, 5)), nullptr) << "falling water is still water";

    WaterTile& zapped = add(16, 5, Movement::Vertical, true);
    zapped.m_Electrified = true;
    EXPECT_TRUE(gear.WaterElectrocutesAt(at(16, 5)));
    EXPECT_FALSE(gear.WaterElectrocutesAt(at(1, 5)));
    const int health = StageController::Health();
    const engine::Vec3 hero = p.GetObject().Position();
    // Only x changes, to column 16, so the hero keeps the height at which he stands. The tile is
    // falling water, which carries nobody but must still be found for its electricity.
    p.GetObject().SetPosition({at(16, 5).x, hero.y, hero.z});
    StepFixed(2);
    EXPECT_EQ(StageController::Health(), health - 2) << "electrified falling water hurts the hero standing in it";
    HeroGearLink::Install(nullptr);
    GroundLinks::SetWaterSampler(nullptr);
}

// Sand blocks and screw platforms bop the hero who lands on them and take the landing as a
// downthrust hit from him; other ground does not.
TEST_F(HeroWiringTest, SandBlocksAndScrewPlatformsTakeTheLandingAsADownthrust)
{
    Player& p = MakeHero();
    EnemyGearLink gear;
    struct Case {
        const char* what;
        bool sand;
        bool screw;
        bool bops;
    };
    // The two calls are independent. The plain hittable answers no to BopsOnLanding, yet
    // StrikeAsDownthrust still delivers its hit with the hero as hitter, so choosing which ground
    // to strike is left to the caller.
    const Case cases[] = {{"sand block", true, false, true}, {"screw platform", false, true, true}, {"plain hittable", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& ground = world.CreateObject("ground");
        if (c.sand) ground.AddComponent<SandBlock>();
        if (c.screw) ground.AddComponent<ScrewPlatform>();
        Destructible& hittable = ground.AddComponent<Destructible>();
        Player* by = nullptr;
        hittable.m_OnHitEvent.Add([&](const Destructible::HitData& d) { by = d.player; });
        EXPECT_EQ(gear.BopsOnLanding(ground), c.bops);
        gear.StrikeAsDownthrust(p, ground);
        StepFixed();
        EXPECT_EQ(by, &p);
        engine::Destroy(&ground);
        StepFixed();
    }
}

// In a water stage a stream under the feet of the hero or a walker carries them along it.
TEST_F(HeroWiringTest, AStreamCarriesTheHeroAndTheWalkersStandingInIt)
{
    Player& p = MakeHero();
    HeroWater::Install();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    stage->m_CurrentLevel = room->level;
    TileGrid& grid = room->Grid();
    // Sixteen tiles, columns 4 to 19, all flowing right, make a stream 128 units long, so that the
    // hero and the spitter stay in it while they drift.
    for (int x = 4; x < 20; ++x) {
        engine::SceneObject& object = grid.GetObject().CreateChild("water tile");
        object.AddComponent<engine::SpriteRenderer>();
        WaterTile& tile = object.AddComponent<WaterTile>();
        tile.Init(&grid, x, 5, nullptr, true, false);
        tile.m_Movement = WaterTile::Movement::Horizontal;
        grid.AddWaterTile(&tile);
    }
    // A walker standing in the same stream drifts with it too (a spitter does not walk by itself).
    MushroomSpitter::RegisterTemplate();
    engine::SceneObject& spitter = engine::Templates::Instantiate(std::string(MushroomSpitter::kTemplate), {140.0f, -47.0f, 0.0f});
    StepFixed();
    // The theme is switched only after a step has passed, and the starting places are read after
    // that, so the measured drift covers just the ten steps that follow.
    StageLink::Theme() = ThemeId::WATER;
    const float x0 = p.GetObject().Position().x;
    const float s0 = spitter.Position().x;
    StepFixed(10);
    EXPECT_GT(p.GetObject().Position().x, x0 + 5.0f);
    EXPECT_GT(spitter.Position().x, s0 + 5.0f);
    // Theme and water sampler are static and would otherwise carry over into later tests.
    StageLink::Theme() = ThemeId::MUSHROOM;
    GroundLinks::SetWaterSampler(nullptr);
}

// A blast's ID reaches the objects in the ground with the hit; the cell bomb's takes a cell of
// cell dirt away with its dirt, through the digging service, and leaves its neighbour standing.
TEST_F(HeroWiringTest, TheCellBombsBlastTakesACellAndItsDirt)
{
    struct Case {
        const char* what;
        const char* id;   // nullptr: the hit object carries no blast
        GroundHit::Source source;
    };
    const Case cases[] = {
        {"the cell bomb", "bombcell", GroundHit::Source::EXPLOSION},
        {"a plain blast", "explosion trigger", GroundHit::Source::EXPLOSION},
        {"no blast", nullptr, GroundHit::Source::OTHER},
    };
    GroundHits::Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = world.CreateObject("in the ground");
        std::vector<GroundHit> hits;
        GroundObjectLinks::Services().attachHitReceiver(object, [&](const GroundHit& hit) { hits.push_back(hit); });
        engine::SceneObject& blast = world.CreateObject("blast");
        if (c.id) blast.AddComponent<Explosion>().m_ID = c.id;
        // Raises the event by hand, with no hero and with the blast as the source. What makes the
        // hit an explosion is the Explosion component on that source, not its name: the last row
        // has the same object name without the component and arrives as OTHER.
        object.GetComponent<Destructible>()->m_OnHitEvent.Invoke({nullptr, false, &blast, false, &object});
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].source, c.source);
        EXPECT_EQ(hits[0].explosionId, c.id ? c.id : "");
        engine::Destroy(&object);
        engine::Destroy(&blast);
        StepFixed();
    }

    // Like GroundHits above, these links must be in place before the room is built, since its
    // cells take up their services then.
    HazardHeroLinksInstall();
    BuildRoom("cell_dirt_room.xml");
    const TileGrid& grid = *room->level->m_TileGrid;
    // Cell A (centre 112, -96) stands in grid cells 12 ... 15, 10 ... 13; its neighbour B from column 16.
    auto cellDirt = [&grid](int x0, int x1) {
        int n = 0;
        for (int y = 10; y <= 13; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const DiggableTile* t = grid.GetDiggableTile(x, y, false);
                // Adds 1 for a tile of the CELLS set and 0 for a gap or any other dirt, so a full
                // cell of 4 x 4 counts 16.
                n += t && t->SetId() == DiggableTileSet::CELLS;
            }
        }
        return n;
    };
    ASSERT_EQ(cellDirt(12, 15), 16);
    ASSERT_EQ(cellDirt(16, 19), 16);
    CellDirtBlock* a = nullptr;
    for (CellDirtBlock* cell : room->level->GetObject().GetComponentsInChildren<CellDirtBlock>()) {
        // Cell A is picked by its centre at 112. Its neighbour covers columns 16 to 19 and so has
        // its centre at 144, far outside the tolerance of half a unit.
        if (std::abs(cell->GetObject().Position().x - 112.0f) < 0.5f) a = cell;
    }
    ASSERT_NE(a, nullptr);
    // The blast destroys the cell, after which the plain pointer may not be used. The handle turns
    // empty instead, which is what the check after the steps reads.
    engine::Handle<CellDirtBlock> handle(a);
    engine::SceneObject& bomb = world.CreateObject("explosion trigger");
    bomb.AddComponent<Explosion>().m_ID = "bombcell";
    a->GetObject().GetComponent<Destructible>()->m_OnHitEvent.Invoke({nullptr, false, &bomb, false, &a->GetObject()});
    StepFixed(2);
    GroundObjectLinks::Reset();
    HazardLinks::Reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(cellDirt(12, 15), 0);
    EXPECT_EQ(cellDirt(16, 19), 16) << "the neighbour keeps its dirt";
}

} // namespace

// The stage's questions about the hero and the moving terrain's view of his feet come from the hero.
TEST_F(HeroWiringTest, TheStageAndTheMovingTerrainReadTheRealHero)
{
    // This one call installs the stage's, the moving terrain's, the level entry's and the hazards'
    // links, which is why four resets stand at the end. It runs before a hero exists; the links
    // look him up each time they are asked.
    EnemiesInstall::InstallLinks();
    StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks();
    // The end-of-stage slide is the canvas's own hook (UICanvasHudTest).
    ASSERT_TRUE(flow.heroIsDead && flow.healHero);
    Player& p = MakeHero();
    const std::optional<MovingHeroLink::Hero> seen = MovingHeroLink::Current();
    ASSERT_TRUE(seen.has_value());
    EXPECT_NEAR(seen->position.x, p.GetObject().Position().x, 0.01f);
    ASSERT_FALSE(seen->groundPoints.empty());
    EXPECT_LE(seen->groundPoints.front().y, p.GetObject().Position().y) << "the feet are below the hero's point";

    // Entering a tomb room or a vault entrance starts the hero's walk to the room's hero position.
    ASSERT_TRUE(LevelEntryLinks::Get().adjustHeroForBossRoom);
    LevelEntryLinks::Get().adjustHeroForBossRoom(*room->level);
    EXPECT_TRUE(p.IsState(Player::ADJUST_POS_FOR_BOSS_ROOM));
    // Tunnel entrances and boss rooms reach the health bar's pips (a bar-less stage ignores them).
    ASSERT_TRUE(LevelEntryLinks::Get().setPipsVisible);
    // Nothing is checked after these two calls: the test only needs them to return in a stage that
    // has no health bar.
    LevelEntryLinks::Get().setPipsVisible(true);
    LevelEntryLinks::Get().setPipsVisible(false);

    EXPECT_FALSE(flow.heroIsDead());
    // The hero is hurt by 4 first so that healing 2 has room below the full health and shows up
    // whole.
    HazardLinks::Services().hurtHero(4);
    const int hurt = StageController::Health();
    flow.healHero(2);
    EXPECT_EQ(StageController::Health(), hurt + 2);

    engine::Destroy(&p.GetObject());
    StepFixed();
    // With the hero gone the terrain sees nobody, and the stage is told he is not dead: having no
    // hero must not count as a death.
    EXPECT_FALSE(MovingHeroLink::Current().has_value());
    EXPECT_FALSE(flow.heroIsDead());
    StageFlowLinks::Reset();
    LevelEntryLinks::Reset();
    MovingHeroLink::SetSource({});
    HazardLinks::Reset();
}

// A lantern field's electricity, as the game builds it, shocks the hero who walks into it and then
// goes; its shock does not throw him back, where another electric source does.
TEST_F(HeroWiringTest, ALanternFieldsShockReachesTheRealHeroWithoutThrowingHimBack)
{
    // The links come before the field is built, because its shock is made through them; the check
    // for the "electricity" child below depends on this order.
    EnemiesInstall::InstallLinks();
    LanternElectricField::RegisterTemplate();
    struct Case {
        const char* name;
        bool lanternField;
        bool throwBack;
    };
    const Case cases[] = {
        {"a lantern field", true, false},
        {"another electric source", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        StepFixed(2);
        const engine::Vec3 at = p.GetObject().Position();
        engine::SceneObject* source = nullptr;
        LanternElectricField* field = nullptr;
        if (c.lanternField) {
            // TryInstantiate answers null when it cannot build the object, and the ASSERT then
            // ends the test before the field is read.
            source = engine::Templates::TryInstantiate(std::string(LanternElectricField::kTemplateName),
                                                       engine::Vec3{at.x, at.y - 8.0f, 0.0f});
            ASSERT_NE(source, nullptr);
            field = source->GetComponent<LanternElectricField>();
            ASSERT_NE(field->GetObject().FindChild("electricity"), nullptr) << "the field carries its shock";
        } else {
            source = &world.CreateObject("electric trap");
            source->SetPosition(engine::Vec3{at.x, at.y + 8.0f, 0.0f});
            source->SetTag("kill player");
            auto& box = source->AddComponent<engine::BoxCollider>();
            // Centred 8 above the hero's point and 48 high, the trap reaches from 16 below him to
            // 32 above, so he stands inside it from the start.
            box.SetSize({16.0f, 48.0f});
            box.SetTrigger(true);
            DoDamage& damage = source->AddComponent<DoDamage>();
            damage.m_Electrocutes = true;
            damage.m_DamagePoints = 1;
        }
        const int before = StageController::Health();
        StepFixed(2);
        EXPECT_LT(StageController::Health(), before) << "the shock hurts";
        EXPECT_TRUE(p.IsState(Player::ELECTROCUTED_HIT));
        EXPECT_EQ(p.WillJumpBackWithElectricityHit, c.throwBack);
        // Only the lantern field has an ending to check: after its one shock it plays its
        // disappearing animation.
        if (field) { EXPECT_EQ(field->m_Anim.Get()->GetCurrentAnimation(), LanternElectricField::kDisappear) << "its toll taken"; }
        engine::Destroy(source);
        engine::Destroy(&p.GetObject());
        StepFixed();
        // Each case costs health, and the static value would carry the loss into the next case and
        // the next test.
        StageController::SetHealth(StageController::kStartHealth);
    }
}
