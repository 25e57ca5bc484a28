#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "items/ItemsTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/links/StageLink.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/ItemsInstall.hpp"
#include "items/Modifiers.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

using itemstest::ItemsTest;

namespace {

// The gems a burst leaves in the scene, just after it.
std::vector<Collectible*> Gems(const engine::Scene& scene)
{
    std::vector<Collectible*> out;
    for (engine::SceneObject* root : scene.RootObjects()) {
        Collectible* c = root->GetComponent<Collectible>();
        if (c && root->ActiveInHierarchy() && c->m_Type == Collectible::TYPE::GEM) out.push_back(c);
    }
    return out;
}

int TotalValue(const std::vector<Collectible*>& gems)
{
    int v = 0;
    for (const Collectible* c : gems) v += c->VALUE;
    return v;
}

class GroundGemsTest : public ItemsTest {
protected:
    GroundGemsTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        DirtPile::RegisterTemplate();
        GroundObjectLinks::Reset();
        ItemsInstall::InstallLinks();
        StageLink::StageNumber() = 1;
    }
    ~GroundGemsTest() override
    {
        GroundObjectLinks::Reset();
        StageLink::StageNumber() = 0;
    }

    DirtPile& Pile()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(DirtPile::kTemplateName, {64.0f, -40.0f, 0.0f});
        return *o.GetComponent<DirtPile>();
    }

    static GroundHit HeroDig()
    {
        GroundHit hit;
        hit.byHero = true;
        hit.fromDigging = true;
        return hit;
    }
};

// A dug pile throws its gems up and to the sides from above it, and they wait before they can be
// collected, rather than appearing still inside the pile.
TEST_F(GroundGemsTest, ADugPilesGemsSpringOutOfIt)
{
    DirtPile& pile = Pile();
    const engine::Vec3 at = pile.GetObject().Position();
    pile.OnHitEvent(HeroDig());
    const std::vector<Collectible*> gems = Gems(world.ActiveScene());
    ASSERT_FALSE(gems.empty());
    int sideways = 0;
    for (const Collectible* c : gems) {
        ASSERT_NE(c->Body(), nullptr);
        const engine::Vec2 v = c->Body()->Velocity();
        EXPECT_GE(v.y, 180.0f);
        EXPECT_LE(v.y, 280.0f);
        EXPECT_LE(std::abs(v.x), 70.0f);
        sideways += std::abs(v.x) > 0.0f;
        EXPECT_EQ(c->m_AllowCollectTimer, 5);
        EXPECT_NEAR(c->GetObject().Position().y, at.y + 20.0f, 0.01f) << "from the pile's spawn point raised by 20";
    }
    EXPECT_GT(sideways, 0);
}

// The pile's value grows with the theme's tier (a quarter a tier), as the item rules give it.
TEST_F(GroundGemsTest, APilesGemsGrowWithTheThemesTier)
{
    struct Case {
        const char* name;
        ThemeId theme;
    };
    const Case cases[] = {
        {"tier 1", ThemeId::MUSHROOM},
        {"tier 3", ThemeId::HIVE},
        {"tier 5", ThemeId::CHRYSTAL_CORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        EXPECT_FLOAT_EQ(GroundObjectLinks::Services().simpleGemModFromTier(), Modifiers::GetSimpleGemModFromTier());
        engine::Random::InitState(7);
        const int drawn = engine::Random::Range(6, 10);   // the pile's first draw: the value of a hit
        engine::Random::InitState(7);
        DirtPile& pile = Pile();
        pile.OnHitEvent(HeroDig());
        const std::vector<Collectible*> gems = Gems(world.ActiveScene());
        EXPECT_EQ(TotalValue(gems),
                  Extensions::RoundToNearestInt(Modifiers::GetSimpleGemModFromTier() * static_cast<float>(drawn)));
        for (Collectible* g : gems) engine::Destroy(&g->GetObject());
        engine::Destroy(&pile.GetObject());
        StepFixed();
    }
}

// Gems worth more than 64 plain gems are all thrown, the value kept to the last gem.
TEST_F(GroundGemsTest, ABigBurstKeepsItsWholeValue)
{
    GroundGemSpawn spawn;
    spawn.value = 1000;
    GroundObjectLinks::SpawnGems(spawn);
    EXPECT_EQ(TotalValue(Gems(world.ActiveScene())), 1000);
}

} // namespace
