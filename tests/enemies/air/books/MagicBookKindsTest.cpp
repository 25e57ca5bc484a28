/*
 * Drives falling books and snaptrap books through their states and checks zones, paths, step
 * counts, health, page and gem drops, summons and frame events. The base fixture registers the
 * templates, links hero, level and camera to the stage, and parks the hero at (1000, 1000) until a
 * test moves him. Make builds a book from a template by name; tests then step the loop or call the
 * book's methods directly and read its public state. Two derived fixtures add a page pool, because
 * thrown pages are counted by scanning the world for live ones, and the dig fixture also records
 * gem values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBookFalling.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"
#include "foundation/camera/CameraController.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// Stands in for the drops and notes the value of each gem asked for. It returns null, so no gem
// object is made.
class MagicBookTestGemCounter : public CountingDrops {
public:
    std::vector<int> values;
    engine::SceneObject* ThrowAutoGem(int value, engine::Vec3, engine::Vec2, bool, int, bool, bool) override
    {
        values.push_back(value);
        return nullptr;
    }
};

class MagicBookKindsTest : public EnemyTest {
protected:
    // Members are initialised in the order they are declared, so heroObject has to come before the
    // components that are added to it.
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    engine::Rigidbody& heroBody = heroObject.AddComponent<engine::Rigidbody>();
    Player& hero = heroObject.AddComponent<Player>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        // Make looks templates up by name, so they have to be registered before a test can call
        // it.
        MagicBookSnaptrap::RegisterTemplates();
        MagicBookFalling::RegisterTemplate();
        StepFixed();
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        // The camera is switched off and given a fixed place over the origin, near which the tests
        // make their books.
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        // Far outside any book's reach, so a book meets the hero only when a test moves him or
        // reports a hit.
        heroObject.SetPosition(engine::Vec3{1000.0f, 1000.0f, 0.0f});
    }

    template <class T>
    T& Make(std::string_view name, engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at);
        // The result is dereferenced unchecked, so T must be a component that the named template
        // really carries.
        T& book = *object.GetComponent<T>();
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = 5;
        data.yEditorTile = 5;
        book.Init(data);
        // Starts run after Init, so they see the level data, and no fixed step has passed yet when
        // the book is handed back.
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
    // Relative to home, the zone runs from 132 below to 8 above, both ends included. Sideways the
    // limit lies between 24.3 and 25.3 units and is the same on both sides.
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
    // Both ends share x = 10, which leaves a curve sampled along x no width to divide by. Every y
    // must still be finite, and the nudge must not show in the first or last point, whose x is
    // compared exactly.
    const std::vector<engine::Vec2> path = MagicBookFalling::GetPath({10.0f, 100.0f}, {10.0f, 20.0f}, 0.0f, 2.0f);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front().x, 10.0f);
    EXPECT_EQ(path.back().x, 10.0f);
    EXPECT_EQ(path.back().y, 20.0f);
    for (const engine::Vec2 p : path) EXPECT_TRUE(std::isfinite(p.y));
    // The path is about 80 units long, so a distance of 1000 runs past it and has to stop at the
    // end point.
    const engine::Vec2 far = MagicBookFalling::GetPointAlongPath(path, 1000.0f);
    EXPECT_NEAR(far.y, 20.0f, 1e-3f);
    // A long way home is sampled along x and leaves horizontally.
    const std::vector<engine::Vec2> curve = MagicBookFalling::GetPath({0.0f, 0.0f}, {64.0f, 64.0f}, 0.0f, 8.0f);
    EXPECT_EQ(curve.size(), 2u + 8u);   // start, x 0 to 56 by 8, end
    // Index 1 is the sample at x = 0, directly on the start. The last but one is the sample at x =
    // 56, one spacing short of the end point at 64.
    EXPECT_NEAR(curve[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(curve[curve.size() - 2].x, 56.0f, 1e-4f);
}

TEST_F(MagicBookKindsTest, AFallingBookDropsInThreeDiggingSnapsAndEndsAReturnCloseToHomeAtOnce)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    // 60 below home is inside the zone, which is enough to set the book off.
    heroObject.SetPosition(book.Home() + engine::Vec3{0.0f, -60.0f, 0.0f});
    int telegraph = 0;
    int maxSnap = 0;
    float lowest = 0.0f;
    // The limit of 400 turns a book that never returns into a failed assertion below instead of an
    // endless loop.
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

    // The hero leaves the zone first, so that his presence cannot set the book off again once it
    // is home.
    heroObject.SetPosition(engine::Vec3{1000.0f, 1000.0f, 0.0f});
    // Half a unit from the hover position counts as home, so the single Return call goes straight
    // to idling without any step.
    book.GetObject().SetPosition(book.NextHoverPos() + engine::Vec3{0.5f, 0.0f, 0.0f});
    book.Return();
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::IDLING);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "appear");
}

TEST_F(MagicBookKindsTest, ASnaptrapBitesAtFiftyAndOpensAtAHundred)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    // The landing is reported by hand; the hero himself is still parked far away.
    book.OnPlayerLand();
    int telegraph = 0;
    int snapping = 0;
    bool opened = false;
    for (int i = 0; i < 200 && !opened; ++i) {
        StepFixed();
        if (book.curState == MagicBookSnaptrap::STATE::TELEGRAPHING) ++telegraph;
        if (book.curState == MagicBookSnaptrap::STATE::SNAPPING) ++snapping;
        // Idling counts as opened only after a snap has been seen, so an idle book before the bite
        // cannot end the loop.
        opened = snapping > 0 && book.curState == MagicBookSnaptrap::STATE::IDLING;
    }
    EXPECT_EQ(telegraph, MagicBookSnaptrap::kTelegraphSteps);
    // The state is read after each step, so the step that opens the book already reads IDLING and
    // is not counted as snapping.
    EXPECT_EQ(snapping, MagicBookSnaptrap::snapEndTime - 1);   // the hundredth step opens it
    EXPECT_TRUE(opened);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "open");
}

TEST_F(MagicBookKindsTest, ABopOpensAShutSnaptrapEarly)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    book.OnPlayerLand();
    // 60 steps fall between the bite at 50 and the opening at 100, so the book is shut and would
    // stay shut without the bop.
    StepFixed(60);
    ASSERT_EQ(book.curState, MagicBookSnaptrap::STATE::SNAPPING);
    // The bop goes to a separate component on the boppable collider's object, which passes the
    // opening on to the book.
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
    // The solid top has three heights: A for health 5 and 4, B for 3 and 2, C for 1.
    for (const Case c : {Case{5, book.colliderA_SizeY}, Case{4, book.colliderA_SizeY}, Case{3, book.colliderB_SizeY},
                         Case{2, book.colliderB_SizeY}, Case{1, book.colliderC_SizeY}}) {
        SCOPED_TRACE(c.health);
        book.currentHealth = c.health;
        // Switching the collider on also sets its height from the current health, so health has to
        // be set first.
        book.SetBookColliderActive(true);
        EXPECT_EQ(top->Size().y, c.size);
        EXPECT_TRUE(top->IsEnabled());
    }
    book.currentHealth = 3;
    book.SetSprites();
    // The clip keeps its name and only its sprites are exchanged, with the B set applying at
    // health 3 just as for the collider.
    EXPECT_EQ(book.anim->GetAnimation("idle")->sprites.front(), book.sprites_idle_B.front());
    book.SetBookColliderActive(false);
    EXPECT_FALSE(top->IsEnabled());
}

namespace {
// Adds what a dig needs: a pool that pages are thrown from, a gem recorder and an active down
// attack on the hero.
class MagicBookSnaptrapDigTest : public MagicBookKindsTest {
protected:
    MagicBookTestGemCounter gems;
    std::unique_ptr<pooltest::PoolScope> pool;
    engine::SceneObject* attack = nullptr;
    bool digDown = true;

    void SetUp() override
    {
        MagicBookKindsTest::SetUp();
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&gems);
        // The pool entries below name these templates as variants, so registration comes first.
        MagicBookPage::RegisterTemplates();
        pool = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "book page", "total": 20, "expandPool": false, "variants": ["book page"]},
               {"name": "book pile page", "total": 20, "expandPool": false, "variants": ["book pile page"]})"},
            world, ::testing::TempDir());
        // The hero's own attack object is used when he has one; otherwise a child with the same
        // name takes its place.
        attack = hero.HitObject(Player::kDownAttack);
        if (!attack) attack = &heroObject.CreateChild(std::string(Player::kDownAttack));
        attack->SetActive(true);
    }

    // Counts pages in play, which are those with a shrinkTimer of zero or more, so pages waiting
    // in the pool are left out. The name is matched as a substring, yet "book page" does not occur
    // in "book pile page", so the two kinds stay apart.
    int Pages(std::string_view entry) const
    {
        int n = 0;
        for (MagicBookPage* page : world.FindComponents<MagicBookPage>()) {
            if (page->GetObject().Name().find(entry) != std::string::npos && page->shrinkTimer >= 0) ++n;
        }
        return n;
    }

    // Delivers one dig from 10 units above the book. It calls OnPlayerHit directly without a step,
    // so its effects can be read at once.
    void Dig(MagicBookSnaptrap& book)
    {
        heroObject.SetPosition(book.GetObject().Position() + engine::Vec3{0.0f, 10.0f, 0.0f});
        Destructible::HitData hit;
        hit.player = &hero;
        hit.fromDigging = true;
        attack->SetActive(digDown);   // the hero's own steps put its attacks away
        book.OnPlayerHit(hit);
    }
};
} // namespace

TEST_F(MagicBookSnaptrapDigTest, HitsOneToFourThrowAPageAndTheFifthKillsWithTheBounce)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    for (int hit = 1; hit <= 4; ++hit) {
        SCOPED_TRACE(hit);
        // Earlier pages are still in play, so each hit is judged by the increase. With a full
        // health of 5, hit 1 leaves 4 and hit 4 leaves 1.
        const int before = Pages("book page");
        Dig(book);
        EXPECT_EQ(book.currentHealth, 5 - hit);
        EXPECT_EQ(Pages("book page") - before, 1);
    }
    const int before = Pages("book page");
    Dig(book);
    const int thrown = Pages("book page") - before;
    // The killing hit throws two or three pages instead of one, and sends the hero up at 400.
    EXPECT_GE(thrown, 2);
    EXPECT_LE(thrown, 3);
    ASSERT_NE(hero.Body(), nullptr);
    EXPECT_EQ(hero.Body()->Velocity().y, 400.0f);
    EXPECT_TRUE(book.IsDying());
}

TEST_F(MagicBookSnaptrapDigTest, APileGivesItsGemAtTheFirstHitOnly)
{
    struct Case {
        MagicBook::PILE_TYPE pile;
        int value;
    };
    float x = 0.0f;
    for (const Case c : {Case{MagicBook::PILE_TYPE::BLUE, 5}, Case{MagicBook::PILE_TYPE::YELLOW, 10}}) {
        SCOPED_TRACE(c.value);
        gems.values.clear();
        // The first book is not destroyed, so the second stands 100 units further along.
        MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {x += 100.0f, 0.0f, 0.0f});
        book.AddPagePile(c.pile);
        Dig(book);
        Dig(book);
        // Two digs but a single recorded value: the first uses up the pile, so the second finds
        // none to pay out.
        EXPECT_EQ(gems.values, std::vector<int>{c.value});
        EXPECT_FALSE(book.hasPagePile);
    }
}

// Three hits that must leave health untouched: a bop, a hit with the hero below the book, and a
// dig from above while the down attack is inactive.
TEST_F(MagicBookSnaptrapDigTest, OnlyTheDigDownAttackFromAboveCounts)
{
    MagicBookSnaptrap& book = Make<MagicBookSnaptrap>("MagicBook", {0.0f, 0.0f, 0.0f});
    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    book.OnPlayerHit(bop);
    heroObject.SetPosition(engine::Vec3{0.0f, -10.0f, 0.0f});   // below the book
    Destructible::HitData below;
    below.player = &hero;
    book.OnPlayerHit(below);
    digDown = false;
    Dig(book);
    EXPECT_EQ(book.currentHealth, MagicBookSnaptrap::totalHealth);
}

TEST_F(MagicBookKindsTest, SummonsDrawTheirKindAndHoldTheSkeletonFiftySteps)
{
    Skeleton::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    struct Case {
        int draw;   // the kind draw of a book of cheese
        std::string_view rat;
    };
    for (const Case c : {Case{0, "FlyingRat_with_bomb"}, Case{1, "FlyingRat_with_ridur"}, Case{7, "FlyingRat"}}) {
        SCOPED_TRACE(c.rat);
        // Find a seed whose first draw in [0, 20) is the case's.
        int seed = 0;
        // Tries seeds from 0 upwards until the first draw matches. The range must be the one the
        // book uses, or the seed would pick another kind.
        for (;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, 20) == c.draw) break;
        }
        MagicBookSnaptrap& cheese = Make<MagicBookSnaptrap>("MagicBookSnaptrap_cheese", {0.0f, 0.0f, 0.0f});
        // Seeds again, because the search and the making of the book may have used up draws. The
        // recorder starts here too, so its first entry belongs to the summon.
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder draws;
        cheese.SpawnSpecialEditionEnemy();
        ASSERT_GE(draws.Count(), 1);
        // Confirms that the summon's first draw covers the same 0 to 20 as the seed search,
        // without which the chosen seed would prove nothing.
        EXPECT_EQ(draws.Draws()[0].a, 0.0);
        EXPECT_EQ(draws.Draws()[0].b, 20.0);
        engine::SceneObject* rat = cheese.CurrentSpawnedObject.Get();
        ASSERT_NE(rat, nullptr);
        EXPECT_EQ(rat->TemplateName(), c.rat);
        EXPECT_TRUE(rat->GetComponent<FlyingRat>()->m_FromBookOfCheese);
        EXPECT_EQ(rat->Position().y, cheese.book->Position().y + 20.0f);
        engine::Destroy(&cheese.GetObject());
    }

    MagicBookSnaptrap& death = Make<MagicBookSnaptrap>("MagicBookSnaptrap_death", {40.0f, 0.0f, 0.0f});
    death.SpawnSpecialEditionEnemy();
    engine::SceneObject* spawned = death.CurrentSpawnedObject.Get();
    ASSERT_NE(spawned, nullptr);
    Skeleton& skeleton = *spawned->GetComponent<Skeleton>();
    EXPECT_TRUE(skeleton.m_FromBookOfDeath);
    EXPECT_EQ(skeleton.m_BookOfDeathDelayTimer, 50.0f);
    // The skeleton hangs under the level and not under the book that summoned it.
    EXPECT_EQ(spawned->Parent(), &levelObject);
    EXPECT_FALSE(death.isSpawningEnemy);
    // While it stands, the next bite summons nothing more.
    death.StopSnap();
    EXPECT_FALSE(death.spawnSpecialEditionObject);
    // The summoned skeleton stands still for its first 50 steps, then starts its own round.
    const int flipTimer = skeleton.m_FlipTimer;
    // 49 steps stop just short of the delay of 50, with the flip timer untouched. Two more make
    // 51, one past the delay, by which time the flip timer must have moved.
    StepFixed(49);
    EXPECT_GT(skeleton.m_BookOfDeathDelayTimer, 0.0f);
    EXPECT_EQ(skeleton.m_FlipTimer, flipTimer);
    StepFixed(2);
    EXPECT_EQ(skeleton.m_BookOfDeathDelayTimer, 0.0f);
    EXPECT_GT(skeleton.m_FlipTimer, flipTimer);
}

TEST_F(MagicBookKindsTest, AnEditionWithoutItsSummonTemplateSaysSoOnceAndSummonsNothing)
{
    MagicBookSnaptrap& fire = Make<MagicBookSnaptrap>("MagicBookSnaptrap_fire", {0.0f, 0.0f, 0.0f});
    // No template is registered under this name, so the summon cannot succeed.
    fire.bookOfFireGlubbPrefab = "magic book test no glubb";
    engine::LogCapture log;
    fire.SpawnSpecialEditionEnemy();
    fire.SpawnSpecialEditionEnemy();
    EXPECT_EQ(log.Count("magic book test no glubb"), 1);
    EXPECT_EQ(fire.CurrentSpawnedObject.Get(), nullptr);
    // A failed summon must also clear the spawning flag, or the book would go on counting as busy
    // with it.
    EXPECT_FALSE(fire.isSpawningEnemy);
}

// Handlers that were added again on each Reset would run several times for one frame. After Make
// and three resets a stacked count could reach 4, while the test demands exactly 1.
TEST_F(MagicBookKindsTest, LevelResetsDoNotStackTheFrameEvents)
{
    struct Case {
        std::string_view kind;
        std::string_view clip;
        int frame;
    };
    const Case cases[] = {
        {"MagicBookFalling", "appear", 2}, {"MagicBookFalling", "snap", 1}, {"MagicBookFalling", "snap", 2},
        {"MagicBook", "snap", 1},          {"MagicBook", "snap 2", 2},      {"MagicBook", "open with pile", 2},
    };
    MagicBookFalling& falling = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    MagicBookSnaptrap& snaptrap = Make<MagicBookSnaptrap>("MagicBook", {60.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        falling.Reset();
        snaptrap.Reset();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::string(c.clip));
        // The casts give both branches the common base type, since the conditional operator cannot
        // join two sibling classes by itself.
        MagicBook& book = c.kind == "MagicBook" ? static_cast<MagicBook&>(snaptrap) : static_cast<MagicBook&>(falling);
        Animated::ANIMATION* clip = book.anim->GetAnimation(c.clip);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->m_FrameDelegates[c.frame].Count(), 1);
    }
}

namespace {
// Adds a pool of pile pages and trail pieces for books that are bopped or on their way home.
class MagicBookFallingWayTest : public MagicBookKindsTest {
protected:
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        MagicBookKindsTest::SetUp();
        MagicBookPage::RegisterTemplates();
        // An empty template is enough here: the pool only needs something to instantiate under
        // this name.
        engine::Templates::Register("falling way test trail", [](engine::SceneObject&, const engine::Value&) {});
        pool = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{
                R"({"name": "book pile page", "total": 10, "expandPool": false, "variants": ["book pile page"]},
                   {"name": "book trail", "total": 4, "expandPool": true, "variants": ["falling way test trail"]})"},
            world, ::testing::TempDir());
    }

    // Page names are not checked, because pile pages are the only pages in this fixture's pool.
    int PilePages() const
    {
        int n = 0;
        for (MagicBookPage* page : world.FindComponents<MagicBookPage>()) {
            if (page->GetObject().ActiveSelf() && page->shrinkTimer >= 0) ++n;
        }
        return n;
    }

    // Counts trail pieces by their random draws and not by objects, taking each draw over 0 to 4
    // as one piece. Any other draw with that same range would be counted as well.
    static int TrailDraws(const engine::RandomDrawRecorder& draws)
    {
        int n = 0;
        for (const engine::DrawRecord& d : draws.Draws()) n += d.a == 0.0 && d.b == 4.0 ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(MagicBookFallingWayTest, ABopDropsARestingBookAtOnceAndEveryBopTearsAPage)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    book.SetPaused(true);
    book.OnPlayerHit(bop);   // a paused book ignores it all
    EXPECT_EQ(PilePages(), 0);
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::IDLING);
    book.SetPaused(false);
    // The hero is still parked outside the zone, so nothing but the bop can start this fall.
    book.OnPlayerHit(bop);
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::FALLING);   // no warning shudder
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "snap");
    EXPECT_EQ(PilePages(), 1);
    book.OnPlayerHit(bop);   // a falling book only loses another page
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::FALLING);
    EXPECT_EQ(PilePages(), 2);
}

TEST_F(MagicBookFallingWayTest, TheWayHomeRunsAtReturnSpeedWithATrailUntilCloseToHome)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    StepFixed(3);
    // The offset gives a straight distance of sqrt(150 * 150 + 100 * 100), about 180.3 units.
    const engine::Vec3 start = book.NextHoverPos() + engine::Vec3{-150.0f, -100.0f, 0.0f};
    book.GetObject().SetPosition(start);
    // Recording starts before Return, so a draw made in that very call is counted too.
    engine::RandomDrawRecorder draws;
    book.Return();
    ASSERT_EQ(book.curState, MagicBookFalling::STATE::RETURNING);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "return");
    float travelled = 0.0f;
    engine::Vec3 last = book.GetObject().Position();
    int steps = 0;
    for (; steps < 200 && book.curState == MagicBookFalling::STATE::RETURNING; ++steps) {
        StepFixed();
        const engine::Vec3 now = book.GetObject().Position();
        const float d = std::hypot(now.x - last.x, now.y - last.y);
        // The step that ends the return is left out of both the speed check and the distance.
        if (book.curState == MagicBookFalling::STATE::RETURNING && d > 0.0f) {
            // The straight line between two points on a curve is no longer than the way along it,
            // so a step may measure less than the return speed allows but not more.
            EXPECT_LE(d, MagicBookFalling::returnSpeed * 0.02f + 1e-3f);
            travelled += d;
        }
        last = now;
    }
    ASSERT_EQ(book.curState, MagicBookFalling::STATE::IDLING);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "appear");
    EXPECT_TRUE(book.spriteRenderer->IsEnabled());
    // 180 units straight, more along the curve: at 7 a step that is at least 26 steps.
    EXPECT_GE(steps, 25);
    EXPECT_GT(travelled, 180.0f);
    // A trail piece every 22 to 34 units of the way.
    const int trails = TrailDraws(draws);
    // For 200 units of travel this allows 200 / 34 - 1 = 4 up to 200 / 22 + 1 = 10 pieces, in
    // whole numbers. The one either way covers the unfinished stretches at the ends.
    EXPECT_GE(trails, static_cast<int>(travelled / 34.0f) - 1);
    EXPECT_LE(trails, static_cast<int>(travelled / 22.0f) + 1);
}

TEST_F(MagicBookFallingWayTest, ACircleBookHomeRidesItsNodeFortyStepsBeforeItAppears)
{
    MagicBookFalling& book = Make<MagicBookFalling>("MagicBookFalling", {0.0f, 0.0f, 0.0f});
    engine::SceneObject& node = world.CreateObject("falling way test node");
    node.SetPosition(engine::Vec3{40.0f, 20.0f, 0.0f});
    // A bare object serves as the node, so no circle is needed; it stays still while the book
    // rides it.
    book.TargetNode = &node;
    book.SetMovesOnCircle(true);
    StepFixed(3);
    // Takes the book off the ring by hand, so that Return has to put it back.
    book.IsMovingOnCircle = false;
    book.GetObject().SetPosition(node.Position() + engine::Vec3{3.0f, 0.0f, 0.0f});   // within 5 of its node
    book.Return();
    EXPECT_TRUE(book.IsMovingOnCircle);
    // The Return call itself uses up the first tick. From 40 it leaves 39, the 39 steps below run
    // that down with the book still returning, and one further step lets it appear.
    EXPECT_EQ(book.timer_returnOnCircle, MagicBookFalling::returnOnCircleTime - 1);
    StepFixed(MagicBookFalling::returnOnCircleTime - 1);
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::RETURNING);
    // The comparison is exact: the starting offset of 3 units must be gone entirely, not just
    // reduced.
    EXPECT_EQ(book.GetObject().Position().x, node.Position().x);   // riding the node meanwhile
    StepFixed();
    EXPECT_EQ(book.curState, MagicBookFalling::STATE::IDLING);
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "appear");
}
