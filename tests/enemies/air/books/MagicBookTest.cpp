/*
 * Drives the shared book behaviour through two small test books, one that hovers as its action and
 * one that has no action at all. The fixture assembles each book from its parts and initialises it
 * against the test level, then the tests advance fixed steps and read position, colour, visibility
 * and timers. Gems thrown on death go to a recording link instead of becoming objects, which lets
 * their count, speed and spacing be checked. The effects are also started directly as coroutines,
 * to see which of them wait while the book is paused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBook.hpp"
#include "enemies/air/books/MagicBookParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
// A book that only hovers while it rests, as both real books do when idle.
class MagicBookTestBook : public MagicBook {
public:
    // Counts how often the returned action has run, so a test can tell whether the book's step got
    // as far as acting.
    int actions = 0;
    std::function<void()> ChooseAction() override
    {
        return [this] {
            ++actions;
            Hover();
        };
    }
};

// A book that keeps still, so only the circle hooks move it.
class MagicBookTestStillBook : public MagicBook {
public:
    // An empty function gives the step nothing to run, so any movement seen comes from the effect
    // under test.
    std::function<void()> ChooseAction() override { return nullptr; }
};

// Stands in for the drops link and keeps a record of each gem thrown, with the game time of the
// throw, so that the gaps between gems can be measured.
class MagicBookTestGems : public CountingDrops {
public:
    struct Gem {
        int value;
        engine::Vec2 velocity;
        bool gravity;
        double time;
    };
    std::vector<Gem> gems;
    engine::SceneObject* ThrowAutoGem(int value, engine::Vec3, engine::Vec2 velocity, bool gravity, int, bool, bool) override
    {
        gems.push_back({value, velocity, gravity, engine::Time::GameTime()});
        // No object is made, so the caller gets null.
        return nullptr;
    }
};

class MagicBookTest : public EnemyTest {
protected:
    MagicBookTestGems gemLink;

    void SetUp() override
    {
        EnemyTest::SetUp();
        // Done after the base SetUp, so that the recorder is the link left in place when the tests
        // run.
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&gemLink);
    }

    // Builds a complete hovering book. The position is set before the book exists and the edition
    // before Init, so both are already in place when the book initialises. The tile column xT also
    // decides the hover phase.
    MagicBookTestBook& Make(int xT, engine::Vec3 at, MagicBook::EDITION edition = MagicBook::EDITION::NORMAL)
    {
        engine::SceneObject& root = world.CreateObject("test book");
        root.SetPosition(at);
        MagicBookTestBook& book = root.AddComponent<MagicBookTestBook>();
        MagicBookParts::Build(root, book, engine::Value{}, "magic book", {"idle", "die"});
        MagicBookParts::BindReset(root, book);
        book.edition = edition;
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = xT;
        data.yEditorTile = 3;
        book.Init(data);
        return book;
    }

    // Same assembly as Make, but the tile and the edition keep their defaults, since a still book
    // has no hover phase to test.
    MagicBookTestStillBook& MakeStill(engine::Vec3 at)
    {
        engine::SceneObject& root = world.CreateObject("still test book");
        root.SetPosition(at);
        MagicBookTestStillBook& book = root.AddComponent<MagicBookTestStillBook>();
        MagicBookParts::Build(root, book, engine::Value{}, "magic book", {"idle", "die"});
        MagicBookParts::BindReset(root, book);
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        book.Init(data);
        return book;
    }

    // Reads the white flash from the material: 1 is fully white, 0 is the normal picture.
    static float Intensity(const MagicBook& book)
    {
        return book.spriteRenderer->GetMaterial()->GetFloat("_Intensity");
    }
};
} // namespace

TEST_F(MagicBookTest, HoverWaitsTwoStepsThenBobsInPhaseByTile)
{
    struct Case {
        int xT;
        float phase;
    };
    // level width 20: the left edge starts at 2 pi, the middle at pi, the right edge at 0
    for (const Case c : {Case{0, 6.28318530718f}, Case{10, 3.14159265359f}, Case{20, 0.0f}}) {
        SCOPED_TRACE(c.xT);
        // The world origin is a place like any other for the hover centre.
        MagicBookTestBook& book = Make(c.xT, engine::Vec3{0.0f, 0.0f, 0.0f});
        // The phase falls evenly over the 20 tiles, so column 10 gets two pi times one half, which
        // is pi.
        EXPECT_NEAR(book.hoverOffset, c.phase, 1e-4f);
        StepFixed();
        // After one step the centre is still open and the book has not moved; after three it must
        // be recorded. Using the origin as the place makes sure that a zero position is not
        // mistaken for a missing centre.
        EXPECT_FALSE(book.HoverCentreRecorded());
        EXPECT_EQ(book.GetObject().Position().y, 0.0f);
        StepFixed(2);
        ASSERT_TRUE(book.HoverCentreRecorded());
        StepFixed();
        const float t = static_cast<float>(engine::Time::GameTime());
        // The bob has an amplitude of 100 * 0.02, that is 2 units. The centre is at zero, so the
        // height equals the sine term directly.
        const float expected = std::sin(2.0f * t + c.phase) * 100.0f * 0.02f;
        EXPECT_NEAR(book.GetObject().Position().y, expected, 0.05f);
        // The extra step lets the destroyed book go before the next case builds its own.
        engine::Destroy(&book.GetObject());
        StepFixed();
    }
}

TEST_F(MagicBookTest, HitFlashIsWhiteThreeStepsAndRestartsWhenHitAgain)
{
    MagicBookTestBook& book = Make(4, {50.0f, 50.0f, 0.0f});
    StepFixed();
    book.StartHitEffect();
    // One sample after each step, so the list shows both the length of the flash and the step on
    // which it ends.
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        StepFixed();
        seen.push_back(Intensity(book));
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 1, 1, 0, 0}));
    // Five steps have passed, so the timer is still running. The second hit must start the count
    // over instead of being ignored or letting the old count finish.
    book.StartHitEffect();   // within the 9 steps: from 0 again
    StepFixed();
    EXPECT_EQ(Intensity(book), 1.0f);
    // Together with the step above this makes nine, after which the timer is back at its idle
    // value of -1.
    StepFixed(8);
    EXPECT_EQ(book.hitTimer, -1);
    EXPECT_EQ(Intensity(book), 0.0f);
}

TEST_F(MagicBookTest, DeathDropsTheirGemsOnTime)
{
    // A fixed seed makes the random gem values, speeds and counts repeat from run to run.
    engine::Random::InitState(7);
    MagicBookTestBook& normal = Make(2, {50.0f, 50.0f, 0.0f});
    MagicBookTestBook& treasure = Make(6, {150.0f, 50.0f, 0.0f}, MagicBook::EDITION::BOOK_OF_TREASURE);
    StepFixed();
    treasure.Die();   // the gems follow the end of "die"
    StepFixed(120);
    // Ten small gems and one big one. Only the treasure book has died so far, so none of these
    // come from the normal book.
    ASSERT_EQ(gemLink.gems.size(), 11u);
    for (size_t i = 0; i < 10; ++i) {
        const auto& g = gemLink.gems[i];
        EXPECT_TRUE(g.value == 1 || g.value == 5 || g.value == 10);
        EXPECT_TRUE(g.gravity);
        EXPECT_GE(g.velocity.x, -80.0f);
        EXPECT_LT(g.velocity.x, 80.0f);
        EXPECT_GE(g.velocity.y, 80.0f);
        EXPECT_LT(g.velocity.y, 160.0f);
        if (i > 0) {
            // Throws can only happen on a step, so the gap may miss 0.1 slightly; the tolerance
            // allows for that. The first gem has no predecessor to compare with.
            EXPECT_NEAR(g.time - gemLink.gems[i - 1].time, 0.1, 0.021);
        }
    }
    // The last gem differs from the others: worth 100, free of gravity, thrown straight at 170
    // upwards and after a longer wait.
    const auto& big = gemLink.gems[10];
    EXPECT_EQ(big.value, 100);
    EXPECT_FALSE(big.gravity);
    EXPECT_EQ(big.velocity.y, 170.0f);
    EXPECT_NEAR(big.time - gemLink.gems[9].time, 0.4, 0.021);

    // Emptied so that the counts below belong to the normal book alone.
    gemLink.gems.clear();
    normal.Die();
    StepFixed(120);
    ASSERT_GE(gemLink.gems.size(), 4u);
    ASSERT_LE(gemLink.gems.size(), 6u);
    for (const auto& g : gemLink.gems) EXPECT_EQ(g.value, 1);
    EXPECT_TRUE(level.m_MagicBooks.empty());   // both left the room's list
}

TEST_F(MagicBookTest, PagePilesFollowTheEditionRules)
{
    struct Case {
        MagicBook::EDITION edition;
        MagicBook::PILE_TYPE pile;
        bool accepted;
        const char* clip;
    };
    // A normal book takes whichever pile it is offered. The last row offers blue to a treasure
    // book, which must keep the treasure pile it already has.
    const Case cases[] = {
        {MagicBook::EDITION::NORMAL, MagicBook::PILE_TYPE::BLUE, true, "blue"},
        {MagicBook::EDITION::NORMAL, MagicBook::PILE_TYPE::YELLOW, true, "yellow"},
        {MagicBook::EDITION::NORMAL, MagicBook::PILE_TYPE::TREASURE, true, "treasure_1"},
        {MagicBook::EDITION::BOOK_OF_TREASURE, MagicBook::PILE_TYPE::BLUE, false, "treasure_1"},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        ++x;
        // The running x gives each book its own tile column and a place 16 further right.
        MagicBookTestBook& book = Make(x, {16.0f * x, 50.0f, 0.0f}, c.edition);
        book.Initialise(true);   // a treasure book takes its own pile here
        book.AddPagePile(c.pile);
        EXPECT_EQ(book.pileType, c.accepted ? c.pile : MagicBook::PILE_TYPE::TREASURE);
        EXPECT_TRUE(book.pagePile->GetObject().ActiveSelf());
        EXPECT_EQ(book.pagePile->GetCurrentAnimation(), c.clip);
    }
    MagicBookTestBook& bare = Make(12, {200.0f, 50.0f, 0.0f});
    // Asking for the pile to be shown has no effect on a book that was never given one.
    bare.SetPagePileActive(true);
    EXPECT_FALSE(bare.pagePile->GetObject().ActiveSelf());
}

TEST_F(MagicBookTest, AResetWhileDyingChangesNothing)
{
    engine::SceneObject& root = world.CreateObject("dying book");
    MagicBookTestBook& book = root.AddComponent<MagicBookTestBook>();
    // Assembled by hand and without BindReset, unlike in Make; the test calls Reset itself.
    MagicBookParts::Build(root, book, engine::Value{}, "magic book", {"idle", "die"});
    ObjectImporter::INIT_DATA data;
    data.level = &level;
    book.Init(data);
    StepFixed();
    book.anim->PlayAnimation("die", true);
    // A hidden renderer and the running "die" clip are the marks to look for afterwards: both must
    // be just as they were once Reset returns.
    book.spriteRenderer->SetEnabled(false);
    book.spawnSpecialEditionObject = true;
    book.Reset();
    EXPECT_EQ(book.anim->GetCurrentAnimation(), "die");
    EXPECT_FALSE(book.spriteRenderer->IsEnabled());
    book.Deactivate();
    // Deactivating a dying book must not pause it either.
    EXPECT_FALSE(book.IsPaused());
    const int before = book.actions;
    StepFixed(3);
    EXPECT_EQ(book.actions, before);   // the step does nothing while "die" plays
}

TEST_F(MagicBookTest, AResetKeepsALyingPileInViewAndAnEmptyPileHidden)
{
    MagicBookTestBook& carrying = Make(2, {50.0f, 50.0f, 0.0f});
    MagicBookTestBook& bare = Make(4, {90.0f, 50.0f, 0.0f});
    carrying.AddPagePile(MagicBook::PILE_TYPE::BLUE);
    // The shut book hides its pile; the reset opens it with the pile still lying on it.
    carrying.pagePile->GetObject().SetActive(false);
    StepFixed();
    // What counts is hasPagePile, not whether the pile is visible at the moment. The hidden blue
    // pile comes back because the flag is set, while the bare book's pile stays off.
    carrying.Reset();
    bare.Reset();
    EXPECT_TRUE(carrying.hasPagePile);
    EXPECT_TRUE(carrying.pagePile->GetObject().ActiveSelf());
    EXPECT_FALSE(bare.pagePile->GetObject().ActiveSelf());
}

TEST_F(MagicBookTest, ACircleResetSnapsHiddenBooksAndFadesOutThoseInView)
{
    // Only this test needs a view, so it makes its own camera. The view reaches 200 to each side,
    // which puts x = 500 and 600 outside and x = 0 and 20 inside.
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.SetEnabled(false);
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
    stage.m_Camera = &camera;

    auto make = [&](engine::Vec3 at) -> MagicBookTestStillBook& {
        MagicBookTestStillBook& book = MakeStill(at);
        book.SetMovesOnCircle(true);
        return book;
    };
    struct Case {
        const char* what;
        bool heroInItsRoom;
        engine::Vec3 from, to;
        bool movedAtOnce;
        bool movedAfterVanishing;
        bool hiddenAfter;
    };
    const Case cases[] = {
        {"the hero's own room: no snap", true, {0.0f, 0.0f, 0}, {500.0f, 0.0f, 0}, false, false, false},
        {"out of view at both places: at once", false, {500.0f, 0.0f, 0}, {600.0f, 0.0f, 0}, true, true, false},
        {"in view, new place out of view: after vanishing, shown", false, {0.0f, 0.0f, 0}, {500.0f, 0.0f, 0}, false, true, false},
        {"in view at both places: moved but stays hidden", false, {0.0f, 0.0f, 0}, {20.0f, 0.0f, 0}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The books belong to the test level, so pointing the stage at that level puts the hero in
        // their room; null puts him elsewhere.
        stage.m_CurrentLevel = c.heroInItsRoom ? &level : nullptr;
        MagicBookTestStillBook& book = make(c.from);
        StepFixed();
        book.ResetOnCircle(c.to);
        // Checked before any step runs, to tell an immediate snap from a move that waits for the
        // book to vanish.
        EXPECT_NEAR(book.GetObject().Position().x, c.movedAtOnce ? c.to.x : c.from.x, 1e-3f);
        StepFixed(6);   // three steps white, the puff, two frames
        EXPECT_NEAR(book.GetObject().Position().x, c.movedAfterVanishing ? c.to.x : c.from.x, 1e-3f);
        // The sprite and the book's body are switched together, so both must agree.
        EXPECT_EQ(book.spriteRenderer->IsEnabled(), !c.hiddenAfter);
        EXPECT_EQ(book.book->ActiveSelf(), !c.hiddenAfter);
        if (c.hiddenAfter) {
            // The circle's reactivation brings it back with a fade.
            book.ReactivateOnCircle();
            EXPECT_TRUE(book.book->ActiveSelf());
            EXPECT_TRUE(book.spriteRenderer->IsEnabled());
            EXPECT_EQ(book.spriteRenderer->GetColor().a, 0.0f);
            // The fade adds 0.08 a step, so full opacity takes 13 steps and 14 are enough.
            StepFixed(14);
            EXPECT_EQ(book.spriteRenderer->GetColor().a, 1.0f);
        }
        engine::Destroy(&book.GetObject());
        StepFixed();
    }
    // The stage would otherwise keep pointing at this test's camera.
    stage.m_Camera = nullptr;
}

TEST_F(MagicBookTest, ALandingBouncesOncePerLandingAndNotAgainWithinTenSteps)
{
    MagicBookTestStillBook& book = MakeStill({50.0f, 50.0f, 0.0f});
    StepFixed();
    book.OnPlayerLand();
    ASSERT_TRUE(book.isBouncing);
    // Standing on it renews the report every step: one bounce for the whole stay.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps are longer than one bounce, so a second bounce started by the repeated
        // reports would still be seen running at the end.
        StepFixed();
        book.OnPlayerLand();
    }
    EXPECT_FALSE(book.isBouncing);
    EXPECT_EQ(book.book->LocalPosition().y, 0.0f);
    StepFixed(5);   // off for 5 steps and back: still the same landing
    book.OnPlayerLand();
    EXPECT_FALSE(book.isBouncing);
    // The last report renewed the landing, so the gap is counted from there. Eleven steps without
    // a report are more than ten, and the next one counts as new.
    StepFixed(11);
    book.OnPlayerLand();
    EXPECT_TRUE(book.isBouncing);
    StepFixed(3);
    EXPECT_LT(book.book->LocalPosition().y, 0.0f);   // the body dips below its place
}

TEST_F(MagicBookTest, PausedEffectsWaitWhileTheFlashesRunOn)
{
    MagicBookTestStillBook& book = MakeStill({50.0f, 50.0f, 0.0f});
    StepFixed();
    // The bounce moves the book's body and the vertical shudder moves the sprite's object, so each
    // is read from its own transform.
    engine::SceneObject& sprite = book.spriteRenderer->GetObject();

    book.bounceCor = book.Run(book.Bounce(book.wobbleCurve_down, 10.0f));
    StepFixed(2);
    const float dipped = book.book->LocalPosition().y;
    ASSERT_LT(dipped, 0.0f);
    book.SetPaused(true);
    StepFixed(5);
    // Compared exactly, because a paused bounce must not move the body at all.
    EXPECT_EQ(book.book->LocalPosition().y, dipped);
    book.SetPaused(false);
    StepFixed(30);
    EXPECT_FALSE(book.isBouncing);
    EXPECT_EQ(book.book->LocalPosition().y, 0.0f);

    // Paused steps do not count towards a shudder's length.
    book.SetPaused(true);
    book.horizontalShudderCor = book.Run(book.HorizontalShudder(5, false));
    // Ten paused steps are twice the shudder's length of five, yet it must not end. After the
    // pause it lasts four more steps and stops on the fifth.
    StepFixed(10);
    EXPECT_TRUE(book.isHorizontalShuddering);
    book.SetPaused(false);
    StepFixed(4);
    EXPECT_TRUE(book.isHorizontalShuddering);
    StepFixed();
    EXPECT_FALSE(book.isHorizontalShuddering);

    // The vertical shudder holds on rendered frames while paused.
    book.SetPaused(true);
    book.verticalShudderCor = book.Run(book.VerticalShudder(book.bounceTelegraphCurve_down, 4.0f));
    StepFixed(5);
    EXPECT_EQ(sprite.LocalPosition().y, 0.0f);
    book.SetPaused(false);
    StepFixed(5);
    EXPECT_LT(sprite.LocalPosition().y, 0.0f);
    StepFixed(40);
    EXPECT_EQ(sprite.LocalPosition().y, 0.0f);

    // A paused fade holds its alpha.
    book.fadeCor = book.Run(book.FadeIn());
    // The fade sets zero alpha as soon as it is started, before any step, so the book never shows
    // at full strength first.
    EXPECT_EQ(book.spriteRenderer->GetColor().a, 0.0f);
    StepFixed(2);
    const float partway = book.spriteRenderer->GetColor().a;
    // Two steps of 0.08 each. The remaining 0.84 then needs 11 steps, within the 14 allowed after
    // the pause.
    EXPECT_NEAR(partway, 0.16f, 1e-4f);
    book.SetPaused(true);
    StepFixed(5);
    EXPECT_EQ(book.spriteRenderer->GetColor().a, partway);
    book.SetPaused(false);
    StepFixed(14);
    EXPECT_EQ(book.spriteRenderer->GetColor().a, 1.0f);

    // Vanishing waits for the pause only when told to; the flash runs on regardless.
    book.SetPaused(true);
    // With true as its first argument the vanishing waits for the pause to end, so the sprite is
    // still on after ten steps.
    book.disappearCor = book.Run(book.Disappear(true, false, nullptr));
    StepFixed(10);
    EXPECT_TRUE(book.spriteRenderer->IsEnabled());
    // The waiting one has to be stopped first, or it would run alongside the next.
    book.StopDisappear();
    bool called = false;
    // Still paused, but told not to wait, so it hides the book and then makes the callback.
    // Capturing the local by reference works because the steps run while this function is still
    // active.
    book.disappearCor = book.Run(book.Disappear(false, true, [&called] { called = true; }));
    StepFixed(6);
    EXPECT_FALSE(book.spriteRenderer->IsEnabled());
    EXPECT_FALSE(book.book->ActiveSelf());
    EXPECT_TRUE(called);
    book.flashWhiteCor = book.Run(book.FlashWhite());
    // White is set at the start, before a step has run, and lasts three steps even though the book
    // is paused.
    EXPECT_EQ(Intensity(book), 1.0f);
    StepFixed(3);
    EXPECT_EQ(Intensity(book), 0.0f);
}
