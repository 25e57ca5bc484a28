#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/worms/SnakePart.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
using SnakeDir = SnakePart::DIRECTION;

// A 20 x 20 level at the origin. The segment on editor tile (gx, gy) sits at (8 gx + 8, -8 gy - 8).
class SnakePartTest : public GridLevelTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        SetUpGridLevel(20, 20);
        SnakePart::RegisterTemplate();
    }

    void Dirt(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
        }
    }
    static engine::Vec3 Centre(int gx, int gy) { return {8.0f * gx + 8.0f, -8.0f * gy - 8.0f, 0.0f}; }

    SnakePart& Segment(std::string_view templateName, int gx, int gy, int gemType = 0)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(templateName, Centre(gx, gy));
        SnakePart& part = *object.GetComponent<SnakePart>();
        part.m_GemType = gemType;
        part.m_FollowPlayer = false;
        part.m_Enemy->Init(&level, false);
        return part;
    }
    // A head on tile (headX, y) with body segments at every second column leftwards.
    std::vector<SnakePart*> Snake(int headX, int y, int bodies, int gemAt = -1, int gemType = 0)
    {
        std::vector<SnakePart*> parts{&Segment(SnakePart::kHeadTemplate, headX, y)};
        for (int i = 1; i <= bodies; ++i) {
            parts.push_back(&Segment(SnakePart::kBodyTemplate, headX - 2 * i, y, i == gemAt ? gemType : 0));
        }
        return parts;
    }
    int Marked() const
    {
        int n = 0;
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) n += grid.GetPropertyWithinLevel(x, y, TileGrid::SNAKE_BODY) ? 1 : 0;
        }
        return n;
    }
    static float X(const SnakePart* p) { return p->GetObject().Position().x; }
    // A dead segment may already be removed: watch it through a handle.
    static std::vector<engine::Handle<SnakePart>> Watch(const std::vector<SnakePart*>& parts)
    {
        return {parts.begin(), parts.end()};
    }
    static bool Gone(const engine::Handle<SnakePart>& h) { return !h.Get() || h.Get()->m_Enemy->IsDead(); }
};
} // namespace

// The segments lying in adjacent tiles chain from the head; each keeps the Reset every enemy carries.
TEST_F(SnakePartTest, AdjacentSegmentsChainFromTheHeadAndMarkExactlyTheirCells)
{
    Dirt(0, 8, 19, 9);
    auto s = Snake(8, 8, 3);
    StepFixed();
    for (SnakePart* p : s) EXPECT_NE(p->GetObject().GetComponent<Reset>(), nullptr);
    EXPECT_EQ(s[0]->m_PreviousPart.Get(), nullptr);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        EXPECT_EQ(s[i]->m_NextPart.Get(), s[i + 1]) << i;
        EXPECT_EQ(s[i + 1]->m_PreviousPart.Get(), s[i]) << i;
    }
    EXPECT_EQ(s.back()->m_NextPart.Get(), nullptr);
    EXPECT_EQ(s[0]->CountNextParts(), 3);
    EXPECT_EQ(Marked(), 16);
    for (SnakePart* p : s) {
        const Int2 g = p->m_GridPos;
        for (auto [x, y] : {std::pair{g.x, g.y}, {g.x + 1, g.y}, {g.x, g.y + 1}, {g.x + 1, g.y + 1}}) {
            EXPECT_TRUE(grid.GetPropertyWithinLevel(x, y, TileGrid::SNAKE_BODY)) << x << "," << y;
        }
    }
    EXPECT_EQ(s[1]->m_Direction, SnakeDir::RIGHT);
}

// It waits 15 steps, then crosses one tile in 7 steps at 2.5; the marks follow it.
TEST_F(SnakePartTest, CrawlsOneTilePerSevenStepsAfterWaiting)
{
    Dirt(0, 8, 19, 9);
    auto s = Snake(8, 8, 3);
    StepFixed(15);
    EXPECT_FLOAT_EQ(X(s[0]), 72.0f) << "still waiting";
    StepFixed(6);
    EXPECT_LT(X(s[0]), 88.0f);
    EXPECT_EQ(s[0]->m_GridPos, (Int2{8, 8}));
    StepFixed();
    EXPECT_FLOAT_EQ(X(s[0]), 88.0f);
    EXPECT_EQ(s[0]->m_GridPos, (Int2{10, 8}));
    for (size_t i = 1; i < s.size(); ++i) EXPECT_FLOAT_EQ(X(s[i]), 88.0f - 16.0f * i) << i;
    EXPECT_EQ(Marked(), 16);
    EXPECT_TRUE(grid.GetPropertyWithinLevel(10, 8, TileGrid::SNAKE_BODY));
    EXPECT_FALSE(grid.GetPropertyWithinLevel(2, 8, TileGrid::SNAKE_BODY)) << "the tail's old tile is free";
    StepFixed(21);
    EXPECT_EQ(s[0]->m_GridPos, (Int2{10, 8}));
    StepFixed();
    EXPECT_EQ(s[0]->m_GridPos, (Int2{12, 8}));
}

// Tiles are suitable only inside the grid, in full dirt, without walls or a snake on them.
TEST_F(SnakePartTest, SuitableTilesAreFullDirtInsideTheGridAndFree)
{
    Dirt(0, 0, 19, 19);
    SnakePart& head = Segment(SnakePart::kHeadTemplate, 8, 8);
    EXPECT_TRUE(head.TileIsSuitable(4, 4));
    EXPECT_FALSE(head.TileIsSuitable(4, -2));
    EXPECT_FALSE(head.TileIsSuitable(4, 19)) << "its lower row is past the grid";
    EXPECT_FALSE(head.TileIsSuitable(20, 4));
    grid.SetProperty(5, 5, TileGrid::SNAKE_BODY);
    EXPECT_FALSE(head.TileIsSuitable(4, 4));
    grid.AddTile(&walls.emplace_back(), 6, 7, false);
    EXPECT_FALSE(head.TileIsSuitable(6, 6));
    grid.RemoveDiggableTile(0, 1);
    EXPECT_FALSE(head.TileIsSuitable(0, 0));
    EXPECT_EQ(head.PathValue(-1, 4), SnakePart::kOutsideValue);
    EXPECT_EQ(head.PathValue(4, 20), SnakePart::kOutsideValue);
}

// A head with dirt only behind it waits 29 steps, then the old tail leads the other way.
TEST_F(SnakePartTest, ABlockedHeadTurnsIntoATailTwentyNineStepsLater)
{
    Dirt(0, 8, 11, 9);
    auto s = Snake(10, 8, 3);
    StepFixed();
    EXPECT_EQ(s[0]->m_TurnHeadIntoTailTimer, 1);
    StepFixed(28);
    EXPECT_EQ(s[0]->m_Type, SnakePart::TYPE::HEAD);
    StepFixed();
    EXPECT_EQ(s[0]->m_Type, SnakePart::TYPE::BODY);
    SnakePart* head = s[3];
    EXPECT_EQ(head->m_Type, SnakePart::TYPE::HEAD);
    EXPECT_EQ(head->m_Direction, SnakeDir::LEFT);
    EXPECT_EQ(head->m_PreviousPart.Get(), nullptr);
    EXPECT_EQ(head->m_NextPart.Get(), s[2]);
    EXPECT_EQ(s[0]->m_NextPart.Get(), nullptr);
    EXPECT_EQ(s[0]->m_PreviousPart.Get(), s[1]);
    EXPECT_EQ(head->CountNextParts(), 3);
    EXPECT_EQ(Marked(), 16);
    const float start = X(head);
    StepFixed(40);
    EXPECT_LT(X(head), start) << "the new head sets off the other way";
}

// Digging under a gem segment kills it with its gem (10 or 100); the head pauses; the rear piece
// regrows a head at its far end 50 steps later, waiting 7 steps between moves.
TEST_F(SnakePartTest, ADugGemSegmentDropsItsGemAndTheRearPieceRegrowsAHead)
{
    Dirt(0, 2, 19, 3);
    Dirt(0, 12, 19, 13);
    auto small = Snake(14, 2, 4, 1, 1);
    auto large = Snake(14, 12, 4, 1, 2);
    const auto smallWatch = Watch(small);
    const auto largeWatch = Watch(large);
    StepFixed();
    grid.RemoveDiggableTile(13, 3);    // under the small gem segment on tile (12, 2)
    grid.RemoveDiggableTile(12, 12);   // under the large one on tile (12, 12)
    StepFixed();
    std::vector<int> gems = gemDrops.autoGems;
    std::sort(gems.begin(), gems.end());
    EXPECT_EQ(gems, (std::vector<int>{10, 100}));
    for (auto* w : {&smallWatch, &largeWatch}) EXPECT_TRUE(Gone((*w)[1]));
    for (auto* s : {&small, &large}) {
        EXPECT_GE((*s)[0]->m_HasBeenHitTimer, 1) << "the head pauses";
        EXPECT_EQ((*s)[2]->m_PreviousPart.Get(), nullptr);
    }
    StepFixed(48);
    EXPECT_EQ(small[4]->m_Type, SnakePart::TYPE::BODY);
    StepFixed();
    for (auto* s : {&small, &large}) {
        SnakePart* head = (*s)[4];
        EXPECT_EQ(head->m_Type, SnakePart::TYPE::HEAD);
        EXPECT_EQ(head->m_Direction, SnakeDir::LEFT);
        EXPECT_EQ(head->m_WaitingTime, 7);
        EXPECT_EQ(head->m_NextPart.Get(), (*s)[3]);
        EXPECT_EQ((*s)[2]->m_NextPart.Get(), nullptr);
        EXPECT_EQ((*s)[3]->m_WaitingTime, 7);
    }
    for (auto* w : {&smallWatch, &largeWatch}) EXPECT_TRUE(Gone((*w)[0])) << "a head with nothing behind dies";
    EXPECT_EQ(gemDrops.autoGems.size(), 2u);
}

// The step a headless piece regrows its head, its front segment (now the tail) still dies when
// the dirt under it is gone.
TEST_F(SnakePartTest, TheFrontOfARegrowingPieceStillNeedsItsDirtThatStep)
{
    Dirt(0, 2, 19, 3);
    auto parts = Snake(14, 2, 4);
    const auto watch = Watch(parts);
    StepFixed();
    grid.RemoveDiggableTile(13, 3);   // under segment 1 on tile (12, 2)
    StepFixed();
    ASSERT_TRUE(Gone(watch[1]));
    StepFixed(48);
    ASSERT_EQ(parts[4]->m_Type, SnakePart::TYPE::BODY);
    grid.RemoveDiggableTile(11, 3);   // under segment 2 on tile (10, 2), the front of the rear piece
    StepFixed();
    EXPECT_EQ(parts[4]->m_Type, SnakePart::TYPE::HEAD);
    EXPECT_TRUE(Gone(watch[2])) << "dead on the step of the regrowth, not one later";
}

// A body segment that joins no head dies 50 steps later, on its own.
TEST_F(SnakePartTest, ASegmentWithoutAHeadDiesFiftyStepsLater)
{
    Dirt(0, 0, 19, 19);
    const engine::Handle<SnakePart> lone(&Segment(SnakePart::kBodyTemplate, 6, 6));
    StepFixed(49);
    EXPECT_FALSE(Gone(lone));
    StepFixed();
    EXPECT_TRUE(Gone(lone));
    EXPECT_TRUE(gemDrops.autoGems.empty());
}

// At a junction the head follows the dirt path map toward the hero; without following it keeps
// going straight.
TEST_F(SnakePartTest, AtAJunctionTheHeadSteersByThePathMapTowardTheHero)
{
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    heroObject.SetPosition(engine::Vec3{72.0f, -24.0f, 0.0f});   // up the shaft
    Dirt(0, 16, 19, 17);
    Dirt(8, 0, 9, 15);
    auto follower = Snake(8, 16, 3);
    follower[0]->m_FollowPlayer = true;
    StepFixed(22);
    EXPECT_EQ(follower[0]->m_Direction, SnakeDir::UP);
    EXPECT_EQ(follower[0]->m_GridPos, (Int2{8, 14}));
    EXPECT_EQ(follower[1]->m_GridPos, (Int2{8, 16})) << "the body follows into the bend";
}

TEST_F(SnakePartTest, WithoutFollowingTheHeroTheHeadKeepsStraightAtAJunction)
{
    Dirt(0, 8, 19, 9);
    Dirt(8, 0, 9, 7);
    auto s = Snake(8, 8, 3);
    StepFixed(22);
    EXPECT_EQ(s[0]->m_Direction, SnakeDir::RIGHT);
    EXPECT_EQ(s[0]->m_GridPos, (Int2{10, 8}));
}

// A head with a single segment behind dies at the end of its step and takes that segment with it,
// gem and all: nothing drops.
TEST_F(SnakePartTest, AHeadWithOneSegmentLeftDiesWithItWithoutAGem)
{
    Dirt(0, 8, 19, 9);
    const auto s = Watch(Snake(8, 8, 1, 1, 2));
    StepFixed();
    EXPECT_TRUE(Gone(s[0]));
    EXPECT_TRUE(Gone(s[1]));
    EXPECT_TRUE(gemDrops.autoGems.empty());
    EXPECT_EQ(Marked(), 0) << "the dead give back their tiles";
}

// A snake acts only from 50 units below the view to 130 units above it (view half-height 60 here).
TEST_F(SnakePartTest, ASnakeFarAboveOrBelowTheViewStandsStill)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    world.RunPendingStarts();
    camera.SetEnabled(false);
    camera.WIDTH = 100.0f;
    camera.HEIGHT = 60.0f;
    struct Case {
        const char* name;
        float cameraY;   // the snake lies at y -72
        bool moves;
    };
    const Case cases[] = {{"in view", -72.0f, true},
                          {"189 above the view's middle", -72.0f - 189.0f, true},
                          {"191 above", -72.0f - 191.0f, false},
                          {"109 below", -72.0f + 109.0f, true},
                          {"111 below", -72.0f + 111.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.GetObject().SetPosition(engine::Vec3{0.0f, c.cameraY, -10.0f});
        Dirt(0, 8, 19, 9);
        const auto s = Watch(Snake(8, 8, 3));
        StepFixed(22);
        EXPECT_EQ(X(s[0].Get()) > 72.0f, c.moves);
        for (const auto& h : s) {
            if (SnakePart* p = h.Get()) p->m_Enemy->Die(false, nullptr, nullptr, false);
        }
        StepFixed();
        grid.CreateGrid(20, 20);
        dirt.clear();
    }
}

// Neighbouring body segments show different patterns, and each move swaps them.
TEST_F(SnakePartTest, BodyPatternsAlternateAlongTheSnakeAndSwapEachMove)
{
    Dirt(0, 8, 19, 9);
    auto s = Snake(10, 8, 4);
    auto anim = [](SnakePart* p) { return p->m_Enemy->m_Anim->GetCurrentAnimation(); };
    StepFixed();
    EXPECT_EQ(anim(s[1]), "body side 1");
    EXPECT_EQ(anim(s[2]), "body side 2");
    EXPECT_EQ(anim(s[3]), "body side 1");
    StepFixed(15);   // the move starts
    EXPECT_EQ(anim(s[1]), "body side 2");
    EXPECT_EQ(anim(s[2]), "body side 1");
    EXPECT_EQ(anim(s[3]), "body side 2");
    EXPECT_EQ(anim(s[0]), "head side");
}

// At the start of a move the segments are drawn in order of height, highest first, the head
// counting one unit lower; each centre sprite sits just above its segment.
TEST_F(SnakePartTest, SegmentsAreDrawnByHeightWithTheirCentresJustAbove)
{
    struct Case {
        const char* name;
        bool vertical;               // a snake heading up a shaft, else along a tunnel
        std::vector<int> expected;   // sorting order of head, body 1, 2, 3
    };
    const Case cases[] = {{"level tunnel: the head counts lower", false, {3, 0, 1, 2}},
                          {"shaft upward: the head is highest", true, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SnakePart*> s;
        if (c.vertical) {
            Dirt(8, 0, 9, 19);
            s.push_back(&Segment(SnakePart::kHeadTemplate, 8, 8));
            for (int i = 1; i <= 3; ++i) s.push_back(&Segment(SnakePart::kBodyTemplate, 8, 8 + 2 * i));
        } else {
            Dirt(0, 8, 19, 9);
            s = Snake(8, 8, 3);
        }
        StepFixed(17);   // waits 15, then the move starts
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i]->m_Enemy->m_SpriteRenderer->SortingOrder(), c.expected[i]) << i;
            EXPECT_EQ(s[i]->m_CenterSprite->SortingOrder(), c.expected[i] + 1) << i;
            EXPECT_EQ(s[i]->m_Enemy->m_SpriteRenderer->SortingLayerName(), s[0]->m_Enemy->m_SpriteRenderer->SortingLayerName());
        }
        for (SnakePart* p : s) p->m_Enemy->Die(false, nullptr, nullptr, false);
        StepFixed();
        grid.CreateGrid(20, 20);
        dirt.clear();
    }
}

// Straight vertical body segments show their legs playing the body's animation; side and turning
// ones hide them. The centre shows the segment's pattern, or its gem; heads and tails show neither.
TEST_F(SnakePartTest, LegsAndCentreSpritesFollowTheBodyAnimation)
{
    Dirt(0, 16, 11, 17);
    Dirt(10, 0, 11, 15);
    auto s = Snake(10, 16, 4, 2, 2);   // heading right into the foot of a shaft; the second body has a large gem
    auto anim = [](SnakePart* p) { return p->m_Enemy->m_Anim->GetCurrentAnimation(); };
    auto legsShown = [](SnakePart* p) { return p->m_LegsAnim->GetObject().ActiveSelf(); };
    StepFixed();
    EXPECT_EQ(anim(s[1]), "body side 1");
    EXPECT_FALSE(legsShown(s[1]));
    EXPECT_TRUE(s[1]->m_CenterSprite->IsEnabled());
    EXPECT_EQ(s[1]->m_CenterSprite->GetSprite(), s[1]->m_CenterSprites[0]);
    EXPECT_EQ(s[2]->m_CenterSprite->GetSprite(), s[2]->m_GemSprites[3]) << "a large gem shows through";
    EXPECT_FALSE(s[0]->m_CenterSprite->IsEnabled()) << "the head";
    EXPECT_FALSE(s[4]->m_CenterSprite->IsEnabled()) << "the tail";
    // Up the shaft: after the head's turn the first body turns, then goes straight up on its legs.
    bool turned = false;
    for (int i = 0; i < 200 && !(turned && anim(s[1]).rfind("body up", 0) == 0); ++i) {
        StepFixed();
        if (anim(s[1]) == "body turn") {
            turned = true;
            EXPECT_FALSE(legsShown(s[1]));
            EXPECT_EQ(s[1]->m_CenterSprite->GetSprite(), s[1]->m_CenterSprites[2]);
        }
    }
    ASSERT_TRUE(turned);
    ASSERT_EQ(anim(s[1]).rfind("body up", 0), 0u) << anim(s[1]);
    EXPECT_TRUE(legsShown(s[1]));
    EXPECT_EQ(s[1]->m_LegsAnim->GetCurrentAnimation(), anim(s[1]));
    EXPECT_EQ(s[1]->m_CenterSprite->GetSprite(), s[1]->m_CenterSprites[1]);
    EXPECT_FALSE(s[0]->m_LegsAnim->GetObject().ActiveSelf());
}

// A turn's animation hands over to the straight one at its fourth frame, for the head and the body.
TEST_F(SnakePartTest, AfterATurnTheStraightAnimationGoesOnFromFrameThree)
{
    Dirt(0, 16, 11, 17);
    Dirt(10, 0, 11, 15);
    auto s = Snake(6, 16, 3);   // two tiles along the tunnel, then up the shaft
    struct Watched {
        SnakePart* part;
        std::string_view turn;
        std::string_view straight;   // prefix
    };
    const Watched watched[] = {{s[0], "head diagonal up", "head up"}, {s[1], "body turn", "body up"}};
    for (const Watched& w : watched) {
        SCOPED_TRACE(std::string(w.turn));
        Animated& anim = *w.part->m_Enemy->m_Anim;
        bool sawTurn = false;
        int frame = -1;
        for (int i = 0; i < 300 && frame < 0; ++i) {
            StepFixed();
            const std::string now = anim.GetCurrentAnimation();
            if (now == w.turn) sawTurn = true;
            if (sawTurn && now.rfind(w.straight, 0) == 0) frame = anim.GetCurrentFrame();
        }
        EXPECT_TRUE(sawTurn);
        EXPECT_EQ(frame, SnakePart::kAfterTurnFrame);
    }
}

// At the start of each move the head and every body segment but the tail leave a trail on their
// dirt block: its top sprite plays the trail frames once, turned along a side move.
TEST_F(SnakePartTest, EachMoveLeavesADirtTrailUnderAllButTheTail)
{
    Dirt(0, 8, 19, 9);
    std::deque<engine::SceneObject*> blocks;
    // A block over each editor tile of the tunnel, each with a top sprite.
    for (int gx = 0; gx < 20; gx += 2) {
        engine::SceneObject& object = world.CreateObject("snake test block");
        object.CreateChild("top").AddComponent<engine::SpriteRenderer>().SetEnabled(false);
        DiggableBigTile& block = object.AddComponent<DiggableBigTile>();
        for (auto [x, y] : {std::pair{gx, 8}, {gx + 1, 8}, {gx, 9}, {gx + 1, 9}}) {
            grid.GetDiggableTile(x, y, true)->m_BigTile = engine::Handle<DiggableBigTile>(&block);
        }
        blocks.push_back(&object);
    }
    auto top = [&](int gx) { return blocks[static_cast<size_t>(gx / 2)]->FindChild("top")->GetComponent<engine::SpriteRenderer>(); };
    auto s = Snake(8, 8, 3);   // head on 8, bodies on 6, 4 and the tail on 2
    StepFixed(16);              // the move starts
    for (int gx : {8, 6, 4}) {
        SCOPED_TRACE(gx);
        engine::SpriteRenderer* sprite = top(gx);
        EXPECT_TRUE(sprite->IsEnabled());
        ASSERT_FALSE(s[0]->m_DirtTrailSprites.empty());
        const float turn = sprite->GetObject().LocalRotation();
        EXPECT_TRUE(turn == 0.0f || turn == 180.0f) << turn;
        Animated* trail = sprite->GetObject().GetComponent<Animated>();
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->GetCurrentAnimation(), SnakePart::kTrailAnimation);
        const Animated::ANIMATION* clip = trail->GetAnimation(SnakePart::kTrailAnimation);
        EXPECT_FLOAT_EQ(clip->fps, SnakePart::kTrailFps);
        EXPECT_FALSE(clip->loop);
        EXPECT_TRUE(clip->nextAnimation.empty());
        EXPECT_EQ(clip->FrameCount(), static_cast<int>(s[0]->m_DirtTrailSprites.size()));
    }
    EXPECT_FALSE(top(2)->IsEnabled()) << "the tail leaves none";
    EXPECT_FALSE(top(10)->IsEnabled());
}
