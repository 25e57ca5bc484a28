#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageLinks.hpp"

namespace {
class LavaTideTestGhost : public IHeroRelics {
public:
    bool out = false;
    bool moving = false;
    bool GhostCastOut(const Player&) const override { return out; }
    bool GhostCastMoving(const Player&) const override { return moving; }
};

// A lava level with its top at y 320 and 34 tiles wide, the camera over it and a hero; the tide
// sits on the stage object as the stage template puts it there.
class LavaTideTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    engine::SceneObject& filter = cameraObject.CreateChild("Colour filter");
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    engine::SceneObject& heroObject = world.CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    PlayerInput& input = world.CreateObject("input").AddComponent<PlayerInput>();
    LavaTide* tide = nullptr;
    std::vector<bool> hints;

    void SetUp() override
    {
        EnemyTest::SetUp();
        LavaTemplates::Register();
        PlaceholderEffects::RegisterMissing();
        filter.AddComponent<engine::SpriteRenderer>();
        filter.SetActive(false);
        camera.m_ColourFilter = &filter;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.SetEnabled(false);   // the test moves the view itself
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        hero.SetUpPlayer(&input, 0);
        level.m_Width = 34;
        level.m_Height = 40;
        level.m_HasLavaTide = true;
        tide = &stageObject.AddComponent<LavaTide>();
        LavaTideLink::Get().showLavaHint = [this](bool shown) { hints.push_back(shown); };
        SetView(170.0f);
    }
    void TearDown() override
    {
        LavaTideLink::Reset();
        HeroRelicLink::Install(nullptr);
        stage.m_Player = nullptr;
        EnemyTest::TearDown();
    }
    // The camera's centre height; the hero stands at it.
    void SetView(float y)
    {
        cameraObject.SetPosition(engine::Vec3{272.0f, y, -10.0f});
        heroObject.SetPosition(engine::Vec3{272.0f, y, 0.0f});
    }
    float Bottom() const { return camera.GetScreenBottom(); }
    // Steps until the filter is in and the lava drains.
    void StepUntilDraining()
    {
        for (int i = 0; i < 200 && tide->m_Phase == LavaTide::PHASE::WAIT; ++i) StepFixed();
        ASSERT_EQ(tide->m_Phase, LavaTide::PHASE::MOVE_DOWN);
    }
    int LiveFish() const
    {
        int n = 0;
        for (const auto& child : levelObject.Children()) n += child->GetComponent<Charflounder>() && !child->IsDestroyed() ? 1 : 0;
        return n;
    }
};
} // namespace

// The surface always starts 77 below the level's top, whatever the marker's row; the marker only
// places the container when it is built: 51 tiles, of which the 17 over the level hurt.
TEST_F(LavaTideTest, TheSurfaceStartsUnderTheLevelsTopWhateverTheMarkersRow)
{
    for (int row : {0, 2, 12}) {
        SCOPED_TRACE(row);
        engine::SceneObject& other = world.CreateObject("Level lava(" + std::to_string(row) + ")");
        Level& lava = other.AddComponent<Level>();
        lava.m_Width = 34;
        lava.m_LavaTileY = row;
        other.SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        tide->Init(lava);
        EXPECT_TRUE(tide->IsEnabled());
        EXPECT_FLOAT_EQ(tide->Height, -77.0f);
        ASSERT_NE(tide->Container.Get(), nullptr);
        EXPECT_FLOAT_EQ(tide->Container->Position().y, -77.0f);
        EXPECT_EQ(tide->m_Phase, LavaTide::PHASE::WAIT);
        EXPECT_FALSE(tide->IsLavaActive());
    }
    engine::SceneObject& container = *tide->Container;
    int tiles = 0, live = 0;
    for (const auto& child : container.Children()) {
        if (child->Name().find("lava_tile") == std::string::npos) continue;
        ++tiles;
        const auto* box = child->GetComponent<engine::BoxCollider>();
        if (box && box->IsEnabled()) {
            ++live;
            EXPECT_GE(child->LocalPosition().x, 0.0f);
            EXPECT_LT(child->LocalPosition().x, 544.0f);
        }
    }
    EXPECT_EQ(tiles, 51);
    EXPECT_EQ(live, 17);
    // The depth hangs from its top left, a unit a pixel, so its scale fills the shaft under the crest
    // (its picture's description keeps the code's pivot and scale).
    const engine::SceneObject* solid = nullptr;
    for (const auto& child : container.Children())
        if (child->Name().find("lava_solid") != std::string::npos) solid = child.get();
    ASSERT_NE(solid, nullptr);
    const auto* depth = solid->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(depth && depth->GetSprite());
    const engine::Rect bounds = depth->GetSprite()->LocalBounds();
    EXPECT_FLOAT_EQ(bounds.x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.y, -32.0f);
    EXPECT_FLOAT_EQ(bounds.width, 32.0f);
    EXPECT_FLOAT_EQ(bounds.height, 32.0f);
    // The same level again changes nothing.
    tide->Init(level);
    EXPECT_FLOAT_EQ(tide->Height, 320.0f - 77.0f);
    tide->Height = -500.0f;
    tide->Init(level);
    EXPECT_FLOAT_EQ(tide->Height, -500.0f);
}

// Once in view the filter fades in to its target, then the lava drains at its speed, eases off
// and rests 24 above the screen's bottom while the hero stands still; it never rises.
TEST_F(LavaTideTest, TheLavaDrainsAndRestsAboveTheScreensBottom)
{
    struct Case {
        const char* what;
        bool harder;
        float filter, speed;
    };
    const Case cases[] = {{"normal", false, 0.35f, 0.6f}, {"harder", true, 0.45f, 0.36f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator.m_WellParameters->harderThreat = c.harder;
        tide->m_LastLevel = nullptr;
        tide->Init(level);
        EXPECT_EQ(tide->HARDER, c.harder);
        SetView(tide->Height + 100.0f);   // the surface 20 above the screen's bottom
        StepUntilDraining();
        EXPECT_TRUE(filter.ActiveSelf());
        const engine::Color colour = filter.GetComponent<engine::SpriteRenderer>()->GetColor();
        EXPECT_FLOAT_EQ(colour.r, 1.0f);
        EXPECT_FLOAT_EQ(colour.b, 0.207f);
        EXPECT_FLOAT_EQ(colour.a, c.filter);
        // Below the resting line nothing moves; raise the view so the surface is 100 above its bottom.
        SetView(tide->Height + 20.0f);
        float last = tide->Height;
        StepFixed();
        EXPECT_NEAR(last - tide->Height, c.speed, 1e-4f);
        for (int i = 0; i < 600; ++i) {
            last = tide->Height;
            StepFixed();
            ASSERT_LE(tide->Height, last) << "the lava never rises";
        }
        EXPECT_NEAR(tide->Height - Bottom(), 24.0f, 0.5f);
        EXPECT_TRUE(tide->IsLavaActive());
    }
}

// A hero (and view) going down faster than the drain sees the surface climb into the view.
TEST_F(LavaTideTest, AHeroFallingFasterThanTheDrainOutrunsIt)
{
    struct Case {
        const char* what;
        bool harder;
        float fall;
        bool outruns;
    };
    const Case cases[] = {
        {"normal, faster", false, 0.7f, true},
        {"normal, slower", false, 0.5f, false},
        {"harder, faster", true, 0.4f, true},
        {"harder, slower", true, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator.m_WellParameters->harderThreat = c.harder;
        tide->m_LastLevel = nullptr;
        tide->Init(level);
        SetView(tide->Height + 100.0f);
        StepUntilDraining();
        float view = tide->Height + 120.0f - 60.0f;   // the surface 60 above the bottom
        SetView(view);
        for (int i = 0; i < 100; ++i) {
            view -= c.fall;
            SetView(view);
            StepFixed();
        }
        const float above = tide->Height - Bottom();
        if (c.outruns) {
            EXPECT_GT(above, 60.0f);
        } else {
            EXPECT_LT(above, 60.0f);
        }
    }
}

// While the ghost of a ghost cast moves, the lava waits; once it stops, it drains again.
TEST_F(LavaTideTest, AMovingGhostHoldsTheDrain)
{
    LavaTideTestGhost ghost;
    HeroRelicLink::Install(&ghost);
    tide->Init(level);
    SetView(tide->Height + 100.0f);
    StepUntilDraining();
    SetView(tide->Height + 20.0f);
    ghost.out = ghost.moving = true;
    const float held = tide->Height;
    StepFixed(20);
    EXPECT_FLOAT_EQ(tide->Height, held);
    ghost.moving = false;
    StepFixed();
    EXPECT_LT(tide->Height, held);
}

// With the well flag clear the lava is built and placed but never moves, tints or spawns.
TEST_F(LavaTideTest, WithoutTheWellFlagNothingMoves)
{
    Charflounder::RegisterTemplate();
    tide->m_IsLavaWell = false;
    tide->Init(level);
    ASSERT_NE(tide->Container.Get(), nullptr);
    SetView(tide->Height + 100.0f);
    const float h = tide->Height;
    StepFixed(400);
    EXPECT_FLOAT_EQ(tide->Height, h);
    EXPECT_FALSE(filter.ActiveSelf());
    EXPECT_EQ(tide->m_Phase, LavaTide::PHASE::WAIT);
    EXPECT_EQ(LiveFish(), 0);
}

// Fish come every 18 steps (30 in the harder well), the first two on the side of the level's middle
// away from the hero.
TEST_F(LavaTideTest, FishComeOnTheBeatAwayFromTheHeroFirst)
{
    struct Case {
        const char* what;
        bool harder;
        int every;
        float heroX;   // the level's middle is 272
    };
    const Case cases[] = {{"normal, hero left", false, 18, 180.0f}, {"harder, hero right", true, 30, 380.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator.m_WellParameters->harderThreat = c.harder;
        tide->m_LastLevel = nullptr;
        tide->Init(level);
        SetView(tide->Height - 200.0f);   // the lava far below: it waits
        heroObject.SetPosition(engine::Vec3{c.heroX, tide->Height + 60.0f, 0.0f});
        const size_t before = tide->Fishes.size();
        StepFixed(c.every - 1);
        EXPECT_EQ(tide->Fishes.size(), before);
        StepFixed();
        ASSERT_EQ(tide->Fishes.size(), before + 1);
        StepFixed(c.every);
        ASSERT_EQ(tide->Fishes.size(), before + 2);
        for (size_t i = before; i < tide->Fishes.size(); ++i) {
            const Charflounder* fish = tide->Fishes[i].Get();
            ASSERT_NE(fish, nullptr);
            const float x = fish->GetObject().Position().x;
            if (c.heroX < 272.0f) {
                EXPECT_GE(x, 272.0f);
            } else {
                EXPECT_LE(x, 272.0f);
            }
            EXPECT_EQ(fish->GetObject().Parent(), &levelObject);
        }
        EXPECT_EQ(tide->m_FishCounter, 2);
    }
}

// The hint shows after 150 steps of still lava and 350 without a new lowest hero height, and hides
// 25 steps after that breaks.
TEST_F(LavaTideTest, TheHintWaitsForStillLavaAndALingeringHero)
{
    tide->Init(level);
    SetView(tide->Height + 400.0f);   // far above the lava: it waits, still
    StepFixed(349);
    EXPECT_TRUE(hints.empty() || !hints.back());
    const size_t shownBefore = std::count(hints.begin(), hints.end(), true);
    StepFixed(2);
    EXPECT_GT(std::count(hints.begin(), hints.end(), true), static_cast<long>(shownBefore));
    ASSERT_FALSE(hints.empty());
    EXPECT_TRUE(hints.back());
    // The hero digs lower: the hint goes 25 steps later.
    hints.clear();
    SetView(tide->Height + 300.0f);
    StepFixed(24);
    EXPECT_TRUE(hints.empty());
    StepFixed();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_FALSE(hints.back());
}

// At the well's end the lava drains away fast, switches its container off 32 below the view and
// the component goes off once the filter has faded out.
TEST_F(LavaTideTest, AtTheWellsEndTheLavaDrainsAwayAndSwitchesOff)
{
    engine::LogCapture log;
    tide->Init(level);
    SetView(tide->Height + 100.0f);
    StepUntilDraining();
    level.m_HasTunnelEntrance = true;
    StepFixed();
    EXPECT_EQ(tide->m_Phase, LavaTide::PHASE::MOVE_DOWN_FAST);
    EXPECT_TRUE(log.Contains("lava tide draining"));
    EXPECT_TRUE(log.Contains("lava tide draining away"));
    heroObject.SetPosition(engine::Vec3{272.0f, 5000.0f, 0.0f});   // far above: no catch-up pull
    for (int i = 0; i < 400 && tide->m_Phase == LavaTide::PHASE::MOVE_DOWN_FAST; ++i) StepFixed();
    EXPECT_EQ(tide->m_Phase, LavaTide::PHASE::CHECK_FOR_END_FILTER);
    EXPECT_FALSE(tide->Container->ActiveSelf());
    for (int i = 0; i < 200 && tide->IsEnabled(); ++i) RunFrame(0.02);
    EXPECT_FALSE(filter.ActiveSelf());
    EXPECT_FALSE(tide->IsEnabled());
}

// The stage's calls: a generated lava well starts in its second level; each level entered with a
// marker aligns the tide; a plain well leaves it off.
TEST_F(LavaTideTest, TheStageStartsTheLavaInTheSecondLevelOfALavaWell)
{
    StageLinks::Reset();
    LevelEntryLinks::Reset();
    LavaTide::InstallLinks();
    stage.m_LavaTide = tide;
    engine::SceneObject& secondObject = world.CreateObject("Level test(1)");
    Level& second = secondObject.AddComponent<Level>();
    second.m_Width = 34;
    secondObject.SetPosition(engine::Vec3{0.0f, -320.0f, 0.0f});
    stage.levels = {&level, &second};
    generator.m_WellParameters->lavaWell = false;
    StageLinks::StageHooks().stageGenerated(stage);
    EXPECT_FALSE(tide->IsEnabled());
    generator.m_WellParameters->lavaWell = true;
    StageLinks::StageHooks().stageGenerated(stage);
    EXPECT_TRUE(tide->IsEnabled());
    EXPECT_EQ(tide->m_Level, &second);
    EXPECT_FLOAT_EQ(tide->Height, -397.0f);
    LevelEntryLinks::Get().initLavaTide(level);
    EXPECT_EQ(tide->m_Level, &level);
    StageLinks::Reset();
    LevelEntryLinks::Reset();
}

// Lava balls come only in the harder well: its draining steps count toward the 75-step beat (on
// which a 25 % chance, or 350 steps without a ball, throws one); the normal well counts none.
TEST_F(LavaTideTest, LavaBallsAreThrownOnlyInTheHarderWell)
{
    for (bool harder : {false, true}) {
        SCOPED_TRACE(harder ? "harder" : "normal");
        generator.m_WellParameters->harderThreat = harder;
        tide->m_LastLevel = nullptr;
        tide->Init(level);
        SetView(tide->Height + 100.0f);
        StepUntilDraining();
        SetView(tide->Height + 500.0f);   // the hero far above: no fish crowding matters
        StepFixed(75);
        EXPECT_EQ(tide->m_LavaBallTimer, harder ? 75 : 0);
        StepFixed(75 * 5);
        EXPECT_EQ(tide->m_LastBallTime > 0, harder) << "a harder well throws within 350 steps";
    }
}
