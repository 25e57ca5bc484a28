/*
 * Forces a bouncing coffer down through a dirt room and compares the steps that removed dirt with
 * the random draws made in those same steps. The room, relic templates and links are set up first,
 * then the hero enters a coffer, waits out its bounce guard and is bounced by a hazard.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/StageController.hpp"

namespace {

class CofferDigPitchTest : public digtest::HeroDigTest {
protected:
    void SetUp() override
    {
        BuildRoom("dirt_hall.xml");
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        HeroRelicLink::Install(&relics);
        // The stage has to point at the room's level, so that code asking it for the current level
        // gets the one whose dirt is counted.
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
    }
    // The link holds a plain pointer to the relics member, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { HeroRelicLink::Install(nullptr); }
    GearHeroRelics relics;
};

// A fast bouncing coffer that digs through dirt plays "dig_dirt" at a pitch drawn on the run's
// generator: one draw for every step that removed dirt.
TEST_F(CofferDigPitchTest, FastBounceDigsDrawTheirPitchOnTheRunGenerator)
{
    Player& p = MakeHero();
    ASSERT_TRUE(p.SpawnCoffer());
    CofferRelic& coffer = *p.m_Coffer.Get()->GetComponent<CofferRelic>();
    // A hazard met before these steps have passed would not start a bounce.
    StepFixed(CofferRelic::kBounceGuardSteps);
    engine::SceneObject& hazard = world.CreateObject("coffer dig hazard");
    hazard.SetPosition(coffer.GetObject().Position() + engine::Vec3{-40.0f, 0.0f, 0.0f});
    coffer.StartBounce(&hazard, false);
    ASSERT_TRUE(coffer.IsBouncing());
    const int before = room->DirtCount();
    int digging = 0;
    int drawn = 0;
    for (int step = 0; step < 12 && coffer.IsBouncing(); ++step) {
        // Renewed at every step, so that neither the upward launch nor a collision stops the
        // coffer from pressing into the dirt.
        coffer.Body()->SetVelocity({0.0f, -400.0f});
        const int dirt = room->DirtCount();
        // A new recorder for each step keeps draws from setup and earlier steps out of the count.
        engine::RandomDrawRecorder draws;
        StepFixed();
        // Counts steps, not tiles: a step that removes three pieces of dirt adds one.
        digging += room->DirtCount() < dirt ? 1 : 0;
        for (const engine::DrawRecord& d : draws.Draws()) drawn += d.kind == engine::DrawKind::VALUE ? 1 : 0;
    }
    EXPECT_LT(room->DirtCount(), before) << "it dug down through the dirt";
    EXPECT_GT(digging, 0);
    // At least, not exactly, because a step may make other draws of the same kind.
    EXPECT_GE(drawn, digging) << "a pitch for every step that dug";
}

} // namespace
