/*
 * Checks which hits break a bombable wall and what follows from a break, and when a rebounder
 * counts as moving and how often it then emits particles. The wall test answers the question of
 * fire through a static hook and records unlocked mementos through the progress that SaveContext
 * holds; both are taken down again so that later tests do not reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "save/SaveContext.hpp"
#include "terrain/moving/MovingTemplates.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {

class SmallLevelObjectsTest : public GroundTest {
protected:
    SmallLevelObjectsTest() { BombableWall::RegisterTemplates(); }
    ~SmallLevelObjectsTest() override { BombableWall::s_IsFireDamage = nullptr; }
};

// Remembers the mementos unlocked.
class MementoRecorder : public IProgressState {
public:
    void UnlockMemento(int id, bool save, bool updateActivity) override { unlocked.push_back({id, save, updateActivity}); }
    struct Unlock {
        int id;
        bool save;
        bool updateActivity;
    };
    std::vector<Unlock> unlocked;
};

TEST_F(SmallLevelObjectsTest, OnlyAFireExplosionBreaksABombableWall)
{
    // Fire is judged by the hitter's name here, so the fire ball passes this hook too and must be
    // turned away for not being an explosion.
    BombableWall::s_IsFireDamage = [](const engine::SceneObject& o) { return o.Name().find("fire") != std::string::npos; };
    MementoRecorder mementos;
    SaveContext::SetProgress(&mementos);
    struct Case {
        const char* what;
        bool byHero;
        const char* hitter;
        bool breaks;
    };
    // The second row has the same hitter as the first and differs only in byHero, which alone
    // keeps the wall standing.
    const Case cases[] = {{"a fire explosion", false, "explosion trigger fire", true},
                          {"the hero with a fire explosion", true, "explosion trigger fire", false},
                          {"an explosion that is not fire", false, "explosion trigger", false},
                          {"something else on fire", false, "fire ball", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* wallObject = engine::Templates::TryInstantiate("Bombable_wall_1");
        ASSERT_NE(wallObject, nullptr);
        BombableWall& wall = *wallObject->GetComponent<BombableWall>();
        engine::SceneObject& debris = wallObject->CreateChild("debris");
        wall.m_Debris.push_back(&debris);
        engine::SceneObject& hitter = world.CreateObject(c.hitter);
        GroundHit hit;
        hit.byHero = c.byHero;
        hit.hitObject = &hitter;
        wall.OnHitEvent(hit);
        EXPECT_EQ(wall.Broken(), c.breaks);
        EXPECT_EQ(wallObject->ActiveSelf(), !c.breaks);
        // The broken state is the template's own first child; the debris was added after it, so
        // front() does not pick the debris.
        EXPECT_EQ(wallObject->Children().front()->ActiveSelf(), c.breaks) << "the broken state shows";
        EXPECT_EQ(debris.Parent() == nullptr, c.breaks) << "debris flies free";
        // Breaking a wall unlocks its memento, unsaved, with the activity update.
        ASSERT_EQ(mementos.unlocked.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            EXPECT_EQ(mementos.unlocked[0].id, 31);
            EXPECT_FALSE(mementos.unlocked[0].save);
            EXPECT_TRUE(mementos.unlocked[0].updateActivity);
        }
        mementos.unlocked.clear();
        engine::Destroy(wallObject);
        engine::Destroy(&hitter);
        // Freed debris has no parent and would outlive the wall; in the other cases it is still a
        // child and goes with the wall.
        if (c.breaks) engine::Destroy(&debris);
        RunFrame(0.02);
    }
    // The recorder is local, so SaveContext must let go of it before the test ends.
    SaveContext::SetProgress(nullptr);
}

TEST_F(SmallLevelObjectsTest, AMovingRebounderEmitsAtLeastEveryTwentySteps)
{
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "static");
        engine::SceneObject& object = world.CreateObject("rebounder");
        // A moving rebounder rides a path with points.
        if (moving) object.AddComponent<PathObject>().m_PathPoints = {engine::Vec2{}, engine::Vec2{16.0f, 0.0f}};
        Rebounder& rebounder = object.AddComponent<Rebounder>();
        rebounder.m_Moving = moving;
        StepFixed(1);
        int last = 0;
        int longestGap = 0;
        for (int step = 1; step <= 200; ++step) {
            const int before = rebounder.m_ParticlesEmitted;
            StepFixed(1);
            if (rebounder.m_ParticlesEmitted != before) {
                // Measures from the last emission, or from step 0 for the first, so a late start
                // counts as a gap too.
                longestGap = std::max(longestGap, step - last);
                last = step;
            }
        }
        if (moving) {
            // 200 steps with an emission at least every 20 give no fewer than 10.
            EXPECT_GE(rebounder.m_ParticlesEmitted, 10);
            EXPECT_LE(longestGap, 20);
        } else {
            EXPECT_EQ(rebounder.m_ParticlesEmitted, 0);
        }
        engine::Destroy(&rebounder.GetObject());
        RunFrame(0.02);
    }
}

// A rebounder is moving exactly when its path has points.
TEST_F(SmallLevelObjectsTest, ARebounderMovesWhenItsPathHasPoints)
{
    MovingTemplates::RegisterAll();
    for (size_t points : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(points);
        engine::SceneObject& object = world.CreateObject("rebounder");
        PathObject& path = object.AddComponent<PathObject>();
        // Both points are the same, so it is their number and not a distance between them that
        // makes the rebounder count as moving.
        path.m_PathPoints.assign(points, engine::Vec2{});
        Rebounder& rebounder = object.AddComponent<Rebounder>();
        StepFixed(1);
        EXPECT_EQ(rebounder.m_Moving, points > 0);
        engine::Destroy(&object);
        RunFrame(0.02);
    }
}

} // namespace
