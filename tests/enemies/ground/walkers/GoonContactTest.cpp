#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/links/HeroGearLink.hpp"

namespace {
// A real hero and a shroom goon on the floor of goon_hall.xml (its top at y -96).
class GoonContactTest : public digtest::HeroDigTest {
protected:
    GoonContactTest()
    {
        BuildRoom("goon_hall.xml");
        EnemiesInstall::InstallLinks();
        ShroomGoon::RegisterTemplate();
    }
    ~GoonContactTest() override
    {
        EnemyLinks::SetHero(nullptr);
        HeroGearLink::Install(nullptr);
    }

    ShroomGoon& Goon(float x)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(ShroomGoon::kTemplate, engine::Vec3{x, -96.0f, 0.0f});
        ShroomGoon& goon = *object.GetComponent<ShroomGoon>();
        goon.m_Enemy->Init(room->level, false);
        return goon;
    }
};
} // namespace

// The hero's contacts read the goon itself: a goon still harmless does not hurt, and a hero coming
// down on the cap is thrown up instead of hurt.
TEST_F(GoonContactTest, TheHeroTouchingAGoonReadsTheGoon)
{
    struct Case {
        const char* name;
        float heroX;   // where the hero starts (the goon stands at x 120)
        float heroY;
        int steps;
        bool harmless;
        bool bounced;
        int healthLost;
    };
    const Case cases[] = {
        {"dropped onto the cap: a bounce, unhurt", 120.0f, -40.0f, 40, false, true, 0},
        {"standing against it: hurt by its contact damage", 110.0f, -94.0f, 40, false, false, 1},
        {"standing against a just spawned one: unhurt", 110.0f, -94.0f, 40, true, false, 0},
        {"walked up to: it stops short of the hero, unhurt", 170.0f, -94.0f, 150, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(StageController::kStartHealth);
        ShroomGoon& goon = Goon(120.0f);
        if (c.harmless) goon.m_Enemy->m_SpawnEffectHarmlessTimer = 100;   // just spawned
        StepFixed(2);
        Player& p = MakeHero(c.heroX, c.heroY);
        bool bounced = false;
        for (int step = 0; step < c.steps && !bounced; ++step) {
            bounced = goon.m_Enemy->m_Anim->GetCurrentAnimation() == "bounce";
            StepFixed();
        }
        EXPECT_EQ(bounced, c.bounced);
        EXPECT_EQ(StageController::Health(), StageController::kStartHealth - c.healthLost);
        engine::Destroy(&goon.GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}
