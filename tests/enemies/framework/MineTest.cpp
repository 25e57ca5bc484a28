#include <gtest/gtest.h>

#include "enemies/framework/Mine.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// The dirt room with a still camera over it, a pool for the mine's effects and a hero far away.
class MineTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    std::unique_ptr<pooltest::PoolScope> pool;
    CameraController* camera = nullptr;
    engine::SceneObject* heroObject = nullptr;

    void SetUp() override
    {
        Mine::RegisterTemplate();
        StageController* stage = StageController::Instance();
        ASSERT_NE(stage, nullptr);
        stage->m_CurrentLevel = room.level;
        std::string entries;
        for (const char* effect : {"mine telegraph", "mine explosion", "explosion standard", "smoke puff"}) {
            engine::Templates::Register(std::string("t ") + effect, [](engine::SceneObject&, const engine::Value&) {});
            if (!entries.empty()) entries += ", ";
            entries += std::string(R"({"name": ")") + effect + R"(", "total": 1, "expandPool": true, "variants": ["t )" + effect + "\"]}";
        }
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, room.world, ::testing::TempDir());
        camera = &room.scene->CreateObject("Main Camera").AddComponent<CameraController>();
        room.Frame();
        camera->SetEnabled(false);   // a still view
        camera->HEIGHT = 120.0f;
        camera->WIDTH = 200.0f;
        camera->GetObject().SetPosition(engine::Vec3{96.0f, -80.0f, -10.0f});
        heroObject = &room.scene->CreateObject("hero");
        stage->m_Player = &heroObject->AddComponent<Player>();
        heroObject->SetPosition(engine::Vec3{-500.0f, -80.0f, 0.0f});
    }
    void TearDown() override
    {
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
    }
    static engine::Vec3 At(int column, int row) { return digtest::CellCentre(column, row); }
    Mine& MakeMine(engine::Vec3 at)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(Mine::kTemplateName, at, &room.level->GetObject());
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<Mine>();
    }
    // Steps until the mine's blast step (state EXPLODE, timer 4); 0 when it does not come.
    int StepsToBlast(Mine& mine, int limit = 200)
    {
        for (int step = 1; step <= limit; ++step) {
            room.Frame();
            if (mine.State() == Mine::EXPLODE && mine.StateTimer() == Mine::kBlastAt) return step;
        }
        return 0;
    }
    bool Listed(const Mine& mine) const
    {
        for (const auto& h : room.level->m_Mines) {
            if (h.Get() == &mine.GetObject()) return true;
        }
        return false;
    }
};
} // namespace

// A blast arms every other mine of the room closer than 70; those go off 25 steps after the blast
// reached them. Farther mines stay. The blast digs a round hole and the spent mine leaves the list.
TEST_F(MineTest, ABlastSetsOffNeighboursWithin70InAChain)
{
    const struct {
        float apart;
        bool chains;
    } cases[] = {{50.0f, true}, {69.0f, true}, {70.0f, false}, {80.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart);
        Mine& a = MakeMine(At(5, 10));
        Mine& b = MakeMine(At(5, 10) + engine::Vec3{c.apart, 0.0f, 0.0f});
        engine::SceneObject* second = &b.GetObject();
        room.Frame();
        EXPECT_EQ(room.level->m_Mines.size(), 2u);
        const int dirt = room.DirtCount();
        a.OnHit({});
        ASSERT_GT(StepsToBlast(a), 0);
        EXPECT_EQ(b.State(), c.chains ? Mine::ACTIVATED : Mine::DEFAULT);
        if (c.chains) {
            EXPECT_EQ(b.StateTimer(), Mine::kFastTriggerTimer);
            int explodeAfter = 0;
            for (int step = 1; step <= 60 && b.State() != Mine::EXPLODE; ++step) {
                room.Frame();
                explodeAfter = step;
            }
            EXPECT_EQ(explodeAfter, 25);
        } else {
            for (int i = 0; i < 100; ++i) room.Frame();
            EXPECT_EQ(b.State(), Mine::DEFAULT);
        }
        for (int i = 0; i < 40; ++i) room.Frame();
        if (&c == &cases[0]) { EXPECT_LT(room.DirtCount(), dirt); }   // later cases blast the same hole
        EXPECT_EQ(room.level->m_Mines.size(), c.chains ? 0u : 1u);
        if (!c.chains) engine::Destroy(second);
        room.Frame();
    }
}

// A hero within 60 arms the mine: 40 steps later it warns, 55 steps later it blows; the shake
// stops after 25. A mine set
// off by a neighbour starts at 30, past that stop, and keeps shaking to the end.
TEST_F(MineTest, ArmedByTheHeroItWarnsAndBlowsAfter55Steps)
{
    Mine& mine = MakeMine(At(8, 10));
    room.Frame();
    heroObject->SetPosition(mine.GetObject().Position() + engine::Vec3{61.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) room.Frame();
    EXPECT_EQ(mine.State(), Mine::DEFAULT);

    heroObject->SetPosition(mine.GetObject().Position() + engine::Vec3{59.0f, 0.0f, 0.0f});
    room.Frame();
    ASSERT_EQ(mine.State(), Mine::ACTIVATED);
    EXPECT_TRUE(mine.m_Shake->IsShaking());
    heroObject->SetPosition(engine::Vec3{-500.0f, -80.0f, 0.0f});
    int shakeStoppedAt = 0, telegraphAt = 0, explodeAt = 0;
    for (int step = 1; step <= 80 && !explodeAt; ++step) {
        room.Frame();
        if (!shakeStoppedAt && !mine.m_Shake->IsShaking()) shakeStoppedAt = step;
        if (!telegraphAt && pool->Live("mine telegraph") > 0) telegraphAt = step;
        if (mine.State() == Mine::EXPLODE) explodeAt = step;
    }
    EXPECT_EQ(shakeStoppedAt, 25);
    EXPECT_EQ(telegraphAt, 40);
    EXPECT_EQ(explodeAt, 55);

    Mine& fast = MakeMine(At(14, 10));
    room.Frame();
    fast.Activate(true);
    bool shookThroughout = true;
    while (fast.State() == Mine::ACTIVATED) {
        shookThroughout = shookThroughout && fast.m_Shake->IsShaking();
        room.Frame();
    }
    EXPECT_TRUE(shookThroughout);
}

// Out of view (vertically) a mine never arms by the hero's nearness, but a hit still sets it off;
// the damage area of another mine does not count as a hit.
TEST_F(MineTest, OffScreenOnlyAHitSetsItOff)
{
    camera->GetObject().SetPosition(engine::Vec3{96.0f, 400.0f, -10.0f});
    Mine& mine = MakeMine(At(8, 10));
    Mine& other = MakeMine(At(16, 10));
    room.Frame();
    ASSERT_TRUE(mine.IsOffscreen());
    heroObject->SetPosition(mine.GetObject().Position() + engine::Vec3{10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10; ++i) room.Frame();
    EXPECT_EQ(mine.State(), Mine::DEFAULT);

    Destructible::HitData fromMine;
    fromMine.hitObject = other.m_DeathTriggerObject.Get();
    mine.OnHit(fromMine);
    room.Frame();
    EXPECT_EQ(mine.State(), Mine::DEFAULT);

    mine.OnHit({});
    room.Frame();
    EXPECT_EQ(mine.State(), Mine::EXPLODE);
    EXPECT_TRUE(Listed(mine));
    engine::Handle<Mine> alive(&mine);
    for (int i = 0; i < 30; ++i) room.Frame();
    EXPECT_EQ(alive.Get(), nullptr);
    ASSERT_EQ(room.level->m_Mines.size(), 1u);   // only the other one
    EXPECT_TRUE(Listed(other));
}

// The hero's touch sets a mine off at once, in view or not.
TEST_F(MineTest, TheHerosTouchSetsItOffAtOnce)
{
    camera->GetObject().SetPosition(engine::Vec3{96.0f, 400.0f, -10.0f});
    Mine& mine = MakeMine(At(8, 10));
    room.Frame();
    heroObject->SetTag(std::string(StageController::PLAYER));
    auto& body = heroObject->AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    heroObject->AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    heroObject->SetPosition(mine.GetObject().Position());
    for (int i = 0; i < 3 && mine.State() == Mine::DEFAULT; ++i) room.Frame();
    EXPECT_EQ(mine.State(), Mine::EXPLODE);
}

// A built room's mines list themselves with their room as they start; each one in dirt keeps its
// outline.
TEST(MineRoomTest, ARoomsMinesListThemselvesWhenTheyStart)
{
    Mine::RegisterTemplate();
    digtest::DirtRoom room("explosives_room.xml");
    ASSERT_EQ(room.level->m_Mines.size(), 3u);
    for (const auto& handle : room.level->m_Mines) {
        const Mine* mine = handle.Get() ? handle.Get()->GetComponent<Mine>() : nullptr;
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->GetLevel(), room.level);
        EXPECT_TRUE(mine->m_DirtOutlineObject.Get()->ActiveSelf());
    }
}

// From the blast's second to its fifteenth step, each step flips two coins on the run's generator,
// the explosion puff's and then the smoke puff's; each puff made draws its x then its y offset
// (-45 to 45) right after its own coin. No other step of the blast draws. The mine sits above the
// room, out of the dirt, so its dig breaks nothing (breaking tiles draws too).
TEST_F(MineTest, TheBlastsPuffsDrawACoinAndTwoOffsetsEachInOrder)
{
    Mine& mine = MakeMine(engine::Vec3{At(8, 10).x, 120.0f, 0.0f});
    room.Frame();
    mine.OnHit({});
    // The spent mine destroys itself: watch it through a handle.
    const engine::Handle<engine::SceneObject> alive(&mine.GetObject());
    engine::RandomDrawRecorder draws;
    int puffSteps = 0, puffsMade = 0;
    for (int step = 0; step < 40; ++step) {
        draws.Clear();
        const int before = pool->Live("explosion standard") + pool->Live("smoke puff");
        room.Frame();
        if (!alive.Get()) {
            EXPECT_EQ(draws.Count(), 0) << "step " << step;
            break;
        }
        if (mine.State() != Mine::EXPLODE) {
            EXPECT_EQ(draws.Count(), 0) << "step " << step;
            continue;
        }
        const int t = mine.StateTimer();
        if (t < 2 || t > 15) {
            EXPECT_EQ(draws.Count(), 0) << "timer " << t;
            continue;
        }
        ++puffSteps;
        size_t i = 0;
        int made = 0;
        for (int puff = 0; puff < 2; ++puff) {
            ASSERT_LT(i, draws.Draws().size()) << "timer " << t;
            const engine::DrawRecord& coin = draws.Draws()[i++];
            EXPECT_EQ(coin.kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(coin.a, 0.0);
            EXPECT_EQ(coin.b, 2.0);
            if (coin.result != 0.0) continue;
            ++made;
            for (int axis = 0; axis < 2; ++axis) {
                ASSERT_LT(i, draws.Draws().size()) << "timer " << t;
                const engine::DrawRecord& offset = draws.Draws()[i++];
                EXPECT_EQ(offset.kind, engine::DrawKind::RANGE_FLOAT);
                EXPECT_EQ(offset.a, -45.0);
                EXPECT_EQ(offset.b, 45.0);
            }
        }
        EXPECT_EQ(i, draws.Draws().size()) << "timer " << t;
        EXPECT_EQ(pool->Live("explosion standard") + pool->Live("smoke puff") - before, made) << "timer " << t;
        puffsMade += made;
    }
    EXPECT_EQ(puffSteps, 14);
    EXPECT_GT(puffsMade, 0);
}
