/*
 * Plays the mobile gear together with a real hero in a room of dirt: he throws it, rides it, loses
 * it to a reset or camera pan, and its hits and digs reach other objects. The fixture builds the
 * room first, then installs the relic link through which the hero spawns his gear, and makes the
 * room the stage's level. Thrown performs the throw and keeps a handle that Alive reads
 * afterwards. Links and room type reach beyond a single test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/GroundHits.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

// dirt_hall.xml: air in rows 1-2 (y -16..-48), dirt below; a gear on the dirt stands at y -48.
constexpr float kMobileGearHeroRestY = -47.5f;

// The gear as the hero meets it in the game: thrown by his relic, ridden, reset away and digging
// into the objects in the ground.
class MobileGearHeroTest : public digtest::HeroDigTest {
protected:
    void SetUp() override
    {
        // The room comes first because the stage is pointed at its level below. The level is
        // entered both as the current one and in the list of levels.
        BuildRoom("dirt_hall.xml");
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        HeroRelicLink::Install(&relics);
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
    }
    void TearDown() override
    {
        // The link points at a member of this fixture and must be cleared before the fixture goes.
        HeroRelicLink::Install(nullptr);
        GroundObjectLinks::Reset();
        room->level->m_SpecialType = ::SpecialRoomType::NONE;
    }
    // The hero's own throw, the gear left to land on the dirt.
    MobileGear& Thrown(Player& p)
    {
        // Expectations instead of assertions, because gtest's fatal assertions work only in
        // functions returning void and this one returns the gear.
        EXPECT_TRUE(p.SpawnMobileGear());
        engine::SceneObject* object = p.m_MobileGear.Get();
        EXPECT_NE(object, nullptr);
        handle = engine::MakeHandle(object);
        StepFixed(40);
        return *object->GetComponent<MobileGear>();
    }
    // An object can be marked as destroyed while the handle still finds it, so both are asked.
    bool Alive() const { return handle.Get() != nullptr && !handle.Get()->IsDestroyed(); }
    GearHeroRelics relics;
    engine::Handle<engine::SceneObject> handle;
};

TEST_F(MobileGearHeroTest, ThrownItFallsToTheGroundAndLiesStill)
{
    Player& p = MakeHero(60.0f, -46.0f);
    MobileGear& gear = Thrown(p);
    ASSERT_TRUE(Alive());
    EXPECT_FALSE(gear.IsActivated());
    // It arcs out and comes down on the dirt within the throw's first steps, not drifting in the air.
    EXPECT_NEAR(gear.GetObject().Position().y, kMobileGearHeroRestY, 1.5f);
    EXPECT_GT(gear.GetObject().Position().x, p.Position().x + 16.0f);
}

TEST_F(MobileGearHeroTest, LandingOnItStartsItOnceHeIsSeenRidingIt)
{
    Player& p = MakeHero(60.0f, -46.0f);
    MobileGear& gear = Thrown(p);
    // Remembered before the ride, as the gear moves once it starts and the hero's descent is
    // measured from here.
    const engine::Vec2 at = gear.GetObject().Position2D();
    // Set down on its top (the hall is low).
    p.Body()->SetPosition({at.x, at.y + 21.0f});
    p.Body()->SetVelocity({0.0f, 0.0f});
    int steps = 0;
    // The start does not come with the placement itself but some steps later, so the loop waits
    // for it, for 60 steps at most.
    while (!gear.IsActivated() && steps < 60) {
        StepFixed(1);
        ++steps;
    }
    ASSERT_TRUE(gear.IsActivated()) << "a landing on it starts it";
    EXPECT_TRUE(gear.CarriesHero());
    EXPECT_TRUE(gear.MovingDown()) << "on the hall's dirt it drills down";
    StepFixed(40);
    // He was set down 21 above the gear's old position and must now be more than 8 below it, a
    // descent of over 29 units.
    EXPECT_LT(p.Position().y, at.y - 8.0f) << "the hero rides it down";
}

TEST_F(MobileGearHeroTest, TheHerosResetsAndACameraPanDestroyItUnlessTheResetKeepsIt)
{
    // A row switches on exactly one of the three actions, so the outcome can be put down to that
    // action.
    struct Case {
        const char* what;
        bool resetWithGear;
        bool resetKeepingGear;
        bool pan;
        bool destroyed;
    };
    const Case cases[] = {{"reset asking for it", true, false, false, true},
                          {"reset keeping it", false, true, false, false},
                          {"camera pan", false, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = MakeHero(60.0f, -46.0f);
        Thrown(p);
        ASSERT_TRUE(Alive());
        // The two resets differ in their second, third, sixth, seventh and eighth arguments, so
        // the rows compare whole combinations and do not single out one flag.
        if (c.resetWithGear) p.ResetStates(true, false, false, true, true, true, true, true, nullptr, true);
        if (c.resetKeepingGear) p.ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
        if (c.pan) p.SetCameraPanningMovement(true, 1.0f, CameraPanningDirection::DOWN);
        StepFixed(1);
        EXPECT_EQ(!Alive(), c.destroyed);
        EXPECT_EQ(p.m_MobileGear.Get() == nullptr, c.destroyed) << "the hero's reference goes with it";
        // Ends the pan again before this hero is destroyed.
        if (c.pan) p.SetCameraPanningMovement(false, 1.0f, CameraPanningDirection::DOWN);
        // The reset that keeps the gear leaves it in the room; it has to go before the next case
        // throws another.
        if (Alive()) engine::Destroy(handle.Get());
        engine::Destroy(&p.GetObject());
        StepFixed(1);
    }
}

TEST_F(MobileGearHeroTest, PloughingThroughAHittableSlowsItDown)
{
    // Driving sideways along the top of the dirt.
    room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
    // The decision room set above keeps the gear from drilling down, so the strike sends it
    // sideways and there is a horizontal speed to lose.
    Player& p = MakeHero(40.0f, -46.0f);
    MobileGear& gear = Thrown(p);
    gear.OnHit(&p, false, false);
    StepFixed(20);
    ASSERT_TRUE(gear.IsActivated());
    ASSERT_FALSE(gear.MovingDown());
    ASSERT_GT(gear.XVel(), 2.5f);
    // Its own hittable part struck by its attack changes nothing.
    Destructible::OnHitStaticEvent().Invoke(*gear.GetObject().GetComponentInChildren<Destructible>(), gear.m_AttackObject);
    EXPECT_GT(gear.XVel(), 2.5f);
    // Its own hittable part struck by its attack changes nothing.
    Destructible::OnHitStaticEvent().Invoke(*gear.GetObject().GetComponentInChildren<Destructible>(), gear.m_AttackObject);
    EXPECT_GT(gear.XVel(), 2.5f);
    engine::SceneObject& crate = world.CreateObject("mobile gear hero test crate");
    // The hit event is static and reaches its listeners whatever was struck, so the gear must tell
    // its own hits by the attacker passed along. The crate is struck first by the hero, which
    // changes nothing, and then by the gear's attack object, which sets the speed to 1.5.
    Destructible& hittable = crate.AddComponent<Destructible>();
    Destructible::OnHitStaticEvent().Invoke(hittable, &p.GetObject());
    EXPECT_GT(gear.XVel(), 2.5f) << "another's hit on the crate";
    Destructible::OnHitStaticEvent().Invoke(hittable, gear.m_AttackObject);
    EXPECT_FLOAT_EQ(gear.XVel(), 1.5f);
    EXPECT_TRUE(Alive()) << "a hittable is no enemy that survives";
}

TEST_F(MobileGearHeroTest, ItsDigsReachTheObjectsInTheGroundAsTheGears)
{
    // Installs the services that attachHitReceiver below relies on; TearDown resets them.
    GroundHits::Install();
    Player& p = MakeHero(40.0f, -46.0f);
    MobileGear& gear = Thrown(p);
    struct Case {
        const char* what;
        engine::SceneObject* digObject;
        GroundHit::Source source;
    };
    engine::SceneObject& other = world.CreateObject("mobile gear hero test other digger");
    // The attack object is part of the gear and must be reported as the gear, while an unrelated
    // digger must come out as OTHER.
    const Case cases[] = {{"the gear", &gear.GetObject(), GroundHit::Source::MOBILE_GEAR},
                          {"a child of the gear", gear.m_AttackObject, GroundHit::Source::MOBILE_GEAR},
                          {"something else", &other, GroundHit::Source::OTHER}};
    // The cases use rows 8, 11 and 14, so a dig of radius 6 does not work in ground opened by the
    // case before.
    int row = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = world.CreateObject("mobile gear hero test hard dirt");
        const engine::Vec3 at = digtest::CellCentre(4, row);
        row += 3;
        object.SetPosition(at);
        object.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
        object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        std::vector<GroundHit> hits;
        // The receiver writes into a vector local to this pass, so the object is destroyed and
        // stepped away before the pass ends.
        GroundObjectLinks::Services().attachHitReceiver(object, [&hits](const GroundHit& hit) { hits.push_back(hit); });
        StepFixed();
        room->Service().Dig(at, room->level, 6.0f, true, false, 0, nullptr, c.digObject);
        StepFixed();
        // Exactly one report per dig, and fatal because the checks below read the first entry.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_FALSE(hits[0].byHero);
        EXPECT_TRUE(hits[0].fromDigging);
        EXPECT_EQ(hits[0].source, c.source);
        engine::Destroy(&object);
        StepFixed();
    }
}

} // namespace
