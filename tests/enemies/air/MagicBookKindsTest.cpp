/*
 * Drives two kinds of magic book through their states with fixed steps and direct calls, checking
 * trigger zone, flight path, timing and solid top. Tests get their book from Make, which
 * instantiates a template, initialises the book in the level and runs its start. The hero waits
 * far away, so a book is set off by a test moving the hero beneath it or calling its landing
 * handler. The falling book telegraphs, snaps, returns and idles; the snaptrap telegraphs, snaps
 * shut and opens again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBookFalling.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
class MagicBookKindsTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        MagicBookSnaptrap::RegisterTemplates();
        MagicBookFalling::RegisterTemplate();
        // The step lets the stage's start run before the links and the view are set by hand, so
        // that start cannot replace them.
        StepFixed();
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        heroObject.SetPosition(engine::Vec3{1000.0f, 1000.0f, 0.0f});
    }

    // T has to be the component that the named template carries. Init comes before the pending
    // starts, so the level and tile are already in place when the book's start runs.
    template <class T>
    T& Make(std::string_view name, engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at);
        T& book = *object.GetComponent<T>();
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = 5;
        data.yEditorTile = 5;
        book.Init(data);
        world.RunPendingStarts();
        return book;
    }
};
} // namespace

TEST_F(MagicBookKindsTest, TheFallingBooksZoneHasItsEdgesInside)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    StepFixed(3);   // the home is recorded
    const engine::Vec3 home = book.Home();
    struct Case {
        float dx, dy;
        bool under;
    };
    // Each inside point has an outside partner one unit further out: -132 and -133 below, 8 and 9
    // above, 24.3 and 25.3 to either side. No step runs between cases, so the book cannot react to
    // the hero while the zone is probed.
    const Case cases[] = {{0.0f, -132.0f, true},  {0.0f, 8.0f, true},   {24.3f, -20.0f, true}, {-24.3f, -20.0f, true},
                          {0.0f, -133.0f, false}, {0.0f, 9.0f, false},  {25.3f, -20.0f, false}, {-25.3f, -20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        heroObject.SetPosition(home + engine::Vec3{c.dx, c.dy, 0.0f});
        EXPECT_EQ(book.IsPlayerUnderBook(), c.under);
    }
}

TEST_F(MagicBookKindsTest, ASameXPathIsNudgedAndEndsOnItsEndPoint)
{
    // Both ends share x 10, so there is no x distance to divide by; the finite heights and the
    // exact end values check that this case is handled.
    const std::vector<engine::Vec2> path = MagicBookFalling::GetPath({10.0f, 100.0f}, {10.0f, 20.0f}, 0.0f, 2.0f);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front().x, 10.0f);
    EXPECT_EQ(path.back().x, 10.0f);
    EXPECT_EQ(path.back().y, 20.0f);
    for (const engine::Vec2 p : path) EXPECT_TRUE(std::isfinite(p.y));
    // The ends lie 80 apart, so a distance of 1000 runs past the path and the lookup has to stop
    // at its last point.
    const engine::Vec2 far = MagicBookFalling::GetPointAlongPath(path, 1000.0f);
    EXPECT_NEAR(far.y, 20.0f, 1e-3f);
    // A long way home is sampled along x and leaves horizontally.
    const std::vector<engine::Vec2> curve = MagicBookFalling::GetPath({0.0f, 0.0f}, {64.0f, 64.0f}, 0.0f, 8.0f);
    EXPECT_EQ(curve.size(), 2u + 8u);   // start, x 0 to 56 by 8, end
    // Index 1 is the sample at x 0, on top of the start, so its height must still be 0.
    EXPECT_NEAR(curve[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(curve[curve.size() - 2].x, 56.0f, 1e-4f);
}

TEST_F(MagicBookKindsTest, AFallingBookDropsInThreeDiggingSnapsAndEndsAReturnCloseToHomeAtOnce)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    // Sixty below home is inside the zone, which reaches 132 down, so the following steps set the
    // book off.
    heroObject.SetPosition(book.Home() + engine::Vec3{0.0f, -60.0f, 0.0f});
    int telegraph = 0;
    int maxSnap = 0;
    float lowest = 0.0f;
    // The state is read after each step, so telegraph counts whole steps. If the return never
    // comes, the cap of 400 ends the loop and the state assertion below fails.
    for (int i = 0; i < 400 && book.curState != MagicBookFalling::STATE::RETURNING; ++i) {
        StepFixed();
        if (book.curState == MagicBookFalling::STATE::TELEGRAPHING) ++telegraph;
        maxSnap = std::max(maxSnap, book.snapCounter);
        lowest = std::min(lowest, book.GetObject().Position().y);
    }
    EXPECT_EQ(telegraph, MagicBookFalling::telegraphTime);
    EXPECT_EQ(maxSnap, 3);
    EXPECT_LT(lowest, -30.0f);   // each snap drops on its two falling frames
    ASSERT_EQ(book.curState, MagicBookFalling::STATE::RETURNING);

    // The hero leaves first so that nothing sets the book off again. Half a unit from the next
    // hover point is close enough for a single Return call to finish the trip.
    heroObject.SetPosition(engine::Vec3{1000.0f, 1000.0f, 0.0f});
    book.GetObject().SetPosition(book.NextHoverPos() + engine::Vec3{0.5f, 0.0f, 0.0f});
    book.Return();
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::IDLING);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "appear");
}

TEST_F(MagicBookKindsTest, ASnaptrapBitesAtFiftyAndOpensAtAHundred)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    book.OnPlayerLand();
    int telegraph = 0;
    int snapping = 0;
    bool opened = false;
    for (int i = 0; i < 200 && !opened; ++i) {
        StepFixed();
        if (book.curState == MagicBookSnaptrap::STATE::TELEGRAPHING) ++telegraph;
        if (book.curState == MagicBookSnaptrap::STATE::SNAPPING) ++snapping;
        // An idle book counts as opened only after a snap has been seen; without that check, one
        // still idle before its bite would end the loop.
        opened = snapping > 0 && book.curState == MagicBookSnaptrap::STATE::IDLING;
    }
    EXPECT_EQ(telegraph, MagicBookSnaptrap::kTelegraphSteps);
    EXPECT_EQ(snapping, MagicBookSnaptrap::snapEndTime - 1);   // the hundredth step opens it
    EXPECT_TRUE(opened);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "open");
}

TEST_F(MagicBookKindsTest, ABopOpensAShutSnaptrapEarly)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    book.OnPlayerLand();
    // Sixty steps are past the telegraph but well short of the timed opening, so only the bop can
    // explain the idle state below. No step follows the handler, so the change must happen inside
    // that call.
    StepFixed(60);
    ASSERT_EQ(book.curState, MagicBookSnaptrap::STATE::SNAPPING);
    OpenMagicBookOnBop& opener = *book.boppableCollider->GetObject().GetComponent<OpenMagicBookOnBop>();
    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    opener.OnPlayerHit(bop);
    EXPECT_EQ(book.curState, MagicBookSnaptrap::STATE::IDLING);
}

TEST_F(MagicBookKindsTest, TheSolidTopAndLooksFollowHealth)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    auto* top = dynamic_cast<engine::BoxCollider*>(book.bookCollider);
    ASSERT_NE(top, nullptr);
    struct Case {
        int health;
        float size;
    };
    // Health 5 and 4 give size A, 3 and 2 give B, and 1 gives C. The size is chosen during
    // SetBookColliderActive(true), so health has to be set before the call.
    for (const Case c : {Case{5, book.colliderA_SizeY}, Case{4, book.colliderA_SizeY}, Case{3, book.colliderB_SizeY},
                         Case{2, book.colliderB_SizeY}, Case{1, book.colliderC_SizeY}}) {
        SCOPED_TRACE(c.health);
        book.currentHealth = c.health;
        book.SetBookColliderActive(true);
        EXPECT_EQ(top->Size().y, c.size);
        EXPECT_TRUE(top->IsEnabled());
    }
    book.currentHealth = 3;
    // At health 3 the idle animation must begin with the first B sprite, so the looks change at
    // the same health as the collider.
    book.SetSprites();
    EXPECT_EQ(book.anim->GetAnimation("idle")->sprites.front(), book.sprites_idle_B.front());
    book.SetBookColliderActive(false);
    EXPECT_FALSE(top->IsEnabled());
}
