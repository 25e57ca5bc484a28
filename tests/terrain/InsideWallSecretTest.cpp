/*
 * Checks how a secret placed over a wall is hidden, released and filtered by the room it is in.
 * CheckForInsideWall ties the secret to a breakable wall and switches it off; breaking that wall
 * releases it after a short delay, if the draw in Spawn falls within its chance. Walls are placed
 * by cell and secrets by editor tile, two cells to a tile. The hooks s_HeroGrace and s_CarriesBomb
 * are static, so a test that sets one clears it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

class SideRoomLevel : public FakeGroundLevel {
public:
    using FakeGroundLevel::FakeGroundLevel;
    int SideRoomElement() const override { return element; }
    int element = InsideWallSecret::kNone;
};

class InsideWallSecretTest : public GroundTest {
protected:
    InsideWallSecretTest() : level(world, 6, 6)
    {
        walls.m_Name = "test walls";
        // The breakable wall starts at cell (2, 2), so editor tile (1, 1) lies on it; the plain
        // wall at cell (6, 2) is under editor tile (3, 1).
        wall = &level.terrain.AddWall(2, 2, &walls, 2);
        wall->m_Breakable = true;
        level.terrain.AddWall(6, 2, &walls, 2);   // plain, unbreakable wall
    }
    InsideWallSecret& Secret(int x, int y, int reward = InsideWallSecret::kChest)
    {
        engine::SceneObject& object = level.terrain.LevelObject().CreateChild("Chest");
        object.SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
        InsideWallSecret& secret = object.AddComponent<InsideWallSecret>();
        secret.m_Reward = reward;
        return secret;
    }

    SideRoomLevel level;
    AutoTilingSet walls;
    AutoTile* wall = nullptr;
};

TEST_F(InsideWallSecretTest, ASecretOnBreakableWallHidesAndComesOutOnceWhenItBreaks)
{
    InsideWallSecret& secret = Secret(1, 1);
    secret.CheckForInsideWall(&level, 1, 1);
    EXPECT_TRUE(secret.m_InsideWall);
    EXPECT_FALSE(secret.GetObject().ActiveSelf());
    ASSERT_EQ(wall->GetExtras().m_SecretsInside.size(), 1u);
    EXPECT_EQ(level.secrets.size(), 1u);
    TileGrid::BreakTile(*level.terrain.m_Front, 2, 2);
    EXPECT_TRUE(secret.m_HasSpawned);
    EXPECT_FALSE(secret.GetObject().ActiveSelf()) << "it appears 0.06 s later";
    StepFixed(4);
    EXPECT_TRUE(secret.GetObject().ActiveSelf());
    // Switched off by hand, so that a second release would be seen; the secret has already come
    // out, so Spawn must do nothing.
    secret.GetObject().SetActive(false);
    secret.Spawn();
    StepFixed(4);
    EXPECT_FALSE(secret.GetObject().ActiveSelf()) << "a second break releases nothing";
}

TEST_F(InsideWallSecretTest, AReleasedHazardsHurtingCollidersAreGraceListedForTheHero)
{
    std::vector<std::string> graced;
    // The hook's lambda captures nothing, so it reaches this test's local list through a static
    // pointer, which is set again on every run.
    static std::vector<std::string>* s_graced = nullptr;
    s_graced = &graced;
    InsideWallSecret::s_HeroGrace = [](engine::SceneObject& o) { s_graced->push_back(o.Name()); };
    InsideWallSecret& secret = Secret(1, 1);
    engine::SceneObject& object = secret.GetObject();
    struct Part {
        const char* name;
        const char* tag;
    };
    for (const Part part : {Part{"blade", "kill player"}, Part{"saw", "kill all"}, Part{"stand", "Untagged"}}) {
        engine::SceneObject& child = object.CreateChild(part.name);
        child.SetTag(part.tag);
        child.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    }
    object.CreateChild("harmless light").SetTag("kill all");   // no collider: nothing to touch
    secret.CheckForInsideWall(&level, 1, 1);
    TileGrid::BreakTile(*level.terrain.m_Front, 2, 2);
    EXPECT_EQ(graced, (std::vector<std::string>{"blade", "saw"})) << "at the break, before it appears";
    InsideWallSecret::s_HeroGrace = nullptr;
}

TEST_F(InsideWallSecretTest, TheChanceToComeOutFollowsTheFoodRules)
{
    struct Case {
        const char* what;
        float percent;
        bool reward;
        bool necessity;
        float need;
        float expected;
    };
    // A chance of 10 becomes 50 under the necessity rule and 25 under the reward rule, and a
    // health need of 40 adds another 16 to the 50. The 30 stays as it is although both rules are
    // on.
    const Case cases[] = {{"10 % under the food necessity", 10.0f, false, true, 0.0f, 50.0f},
                          {"10 % as a food reward", 10.0f, true, false, 0.0f, 25.0f},
                          {"plus the health need", 10.0f, false, true, 40.0f, 66.0f},
                          {"no food rule", 10.0f, false, false, 0.0f, 10.0f},
                          {"high chances are left alone", 30.0f, true, true, 0.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroundObjectLinks::Services().moreFoodAsReward = [&] { return c.reward; };
        GroundObjectLinks::Services().moreFoodAsNecessity = [&] { return c.necessity; };
        GroundObjectLinks::Services().healthPercentageNeed = [&] { return c.need; };
        // Draws just above and just below the chance decide it.
        for (float draw : {c.expected - 0.5f, c.expected + 0.5f}) {
            InsideWallSecret& secret = Secret(1, 1);
            secret.m_PercentageToAppearInWall = c.percent;
            engine::Random::ResetToDefault();
            int tries = 0;
            // Find the generator state whose next float draw lands on the side wanted.
            engine::RandomState state;
            // Each try saves the state and then draws from it. For an expected 50, the side of
            // 49.5 needs a draw of at most 50 and the side of 50.5 a larger one; the value in draw
            // only names the side.
            do {
                state = engine::Random::GetState();
                const float d = engine::Random::Range(0.0f, 100.0f);
                if ((draw < c.expected) == (d <= c.expected)) break;
            } while (++tries < 1000);
            // Goes back to before the draw, so that Spawn gets the same number. This holds as long
            // as the chance is the first thing Spawn draws, from the same range.
            engine::Random::SetState(state);
            secret.Spawn();
            EXPECT_EQ(secret.m_HasSpawned, draw < c.expected) << "draw side " << draw;
            engine::Destroy(&secret.GetObject());
        }
        RunFrame(0.02);
    }
}

TEST_F(InsideWallSecretTest, SideRoomsDecideWhatIsAccessible)
{
    struct Case {
        const char* what;
        int element;
        int reward;
        bool inWall;
        bool accessible;
        bool active;
    };
    using S = InsideWallSecret;
    // In a room holding nothing, a hidden gem stays accessible but a hidden chest does not, and a
    // chest in the open is switched off. The rows inside a wall are inactive whatever the room, as
    // those secrets wait for the break.
    const Case cases[] = {
        {"a hidden gem in a room holding nothing", S::kNone, S::kGem, true, true, false},
        {"a hidden chest in a room holding nothing", S::kNone, S::kChest, true, false, false},
        {"a chest in the open in a room holding nothing", S::kNone, S::kChest, false, true, false},
        {"a chest in a chest room", S::kChest, S::kChest, false, true, true},
        {"a hidden chest in a high-reward room", S::kHighReward, S::kChest, true, true, false},
    };
    level.terrain.m_SideRoom = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.element = c.element;
        InsideWallSecret& secret = Secret(c.inWall ? 1 : 0, 1, c.reward);
        secret.CheckForInsideWall(&level, c.inWall ? 1 : 0, 1);
        EXPECT_EQ(secret.m_InsideWall, c.inWall);
        if (c.inWall) { EXPECT_EQ(secret.m_IsAccessible, c.accessible); }
        EXPECT_EQ(secret.GetObject().ActiveSelf(), c.active);
        engine::Destroy(&secret.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(InsideWallSecretTest, ABombOnPlainWallIsSwitchedOffAndAMissingWallKeepsItOutside)
{
    InsideWallSecret::s_CarriesBomb = [](engine::SceneObject&) { return true; };
    InsideWallSecret& bomb = Secret(3, 1, InsideWallSecret::kNone);
    // The wall here is unbreakable, so the bomb does not count as inside it, but unlike the secret
    // further down it is switched off as well.
    bomb.CheckForInsideWall(&level, 3, 1);
    EXPECT_FALSE(bomb.m_InsideWall);
    EXPECT_FALSE(bomb.GetObject().ActiveSelf());
    InsideWallSecret::s_CarriesBomb = nullptr;

    InsideWallSecret& area = Secret(0, 0);
    area.m_FillAreaOnGrid = true;
    area.CheckForInsideWall(&level, 0, 0);
    EXPECT_FALSE(area.m_InsideWall);
    EXPECT_TRUE(area.GetObject().ActiveSelf());
    // With no level there is no wall to look up, and the secret has to stay outside.
    area.CheckForInsideWall(nullptr, 0, 0);
    EXPECT_FALSE(area.m_InsideWall);
}

TEST_F(InsideWallSecretTest, CracksAreFoundAcrossTheBreakableWallOfOneKind)
{
    struct Crack final : IWallCrackLink {
        bool ReplacesAutotileBorder() const override { return true; }
        void Hide() override {}
        void Hit() override {}
    } crack;
    // This wall begins right where the first one, two cells wide from cell 2, ends, so the search
    // can step across.
    AutoTile& next = level.terrain.AddWall(4, 2, &walls, 2);
    next.m_Breakable = true;
    next.m_Destructible = &crack;
    const std::vector<AutoTile*> found = InsideWallSecret::FindCracksFromTile(wall);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &next);
    // The tile is still breakable and still carries its crack; the different id alone cuts it off
    // from the start tile's wall.
    next.m_Id = 7;
    EXPECT_TRUE(InsideWallSecret::FindCracksFromTile(wall).empty()) << "another wall kind ends the search";
}

} // namespace
