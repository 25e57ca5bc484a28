/*
 * Checks when a companion figure takes up a reaction, how long it lasts and what it shows.
 * TriggerReaction, Appear or BrandishReaction sets the figure's m_CurrentAmiiboReaction, and the
 * pointer is null again once the reaction ends; a figure that is busy with an action or out of
 * view does not react to a trigger. A reaction may wait first: Playing() turns true when its
 * animation begins, so several tests step to that point, count the steps and then step on to the
 * end. Wings, tears, confetti and other effects are separate objects whose active state tells
 * whether they are shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/AmiiboReaction.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using ReactType = Familiar::FamiliarType;
using ReactKind = Familiar::Reaction;

// A pile that offers itself to the companions' dirt-pile registry.
class AmiiboReactionTestPile : public engine::Component, public IFamiliarTarget {
public:
    engine::Vec3 GetOffsetForFamiliar(int, int) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override { return "Default"; }
    int FamiliarGetSortingOrder() const override { return 0; }
    int FamiliarGetFacing() const override { return 1; }
    bool FamiliarCanTarget(bool) const override { return true; }

protected:
    void OnEnable() override { m_Subscription.Enable(FamiliarTargets::DirtPiles(), *this); }
    void OnDisable() override { m_Subscription.Disable(); }

private:
    FamiliarTargets::Subscription m_Subscription;
};

// A still hero at the origin, a current level and a still view 400 x 300 around the origin.
class AmiiboReactionTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player* hero = nullptr;
    CameraController* camera = nullptr;

    AmiiboReactionTest()
    {
        engine::Physics::Of(world);
        FlyingFamiliarTemplates::Register();
        engine::SceneObject& levelObject = world.CreateObject("level");
        Level& level = levelObject.AddComponent<Level>();
        level.m_TileGrid = &levelObject.AddComponent<TileGrid>();
        level.m_TileGrid->SetLevel(&level);
        stage.m_CurrentLevel = &level;
        hero = &world.CreateObject("hero").AddComponent<Player>();
        hero->SetEnabled(false);
        stage.m_Player = hero;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        camera = &c.AddComponent<CameraController>();
        camera->SetEnabled(false);
        // Half extents: the view's edges lie 200 to either side of the origin and 150 above and
        // below it.
        camera->WIDTH = 200.0f;
        camera->HEIGHT = 150.0f;
        camera->m_FloatPosition = engine::Vec3{0.0f, 0.0f, 0.0f};
    }

    // The default place is inside the view, because a figure out of view does not react. The
    // type's number less 4 picks the template name, so the names must stay in the enum's order.
    // The type is set before Familiar's Init runs.
    FlyingFamiliar& MakeFigure(ReactType type, engine::Vec3 at = {20.0f, 10.0f, 0.0f})
    {
        const std::string_view names[] = {FlyingFamiliarTemplates::kAmiiboDelvar, FlyingFamiliarTemplates::kAmiiboGoldDelvar,
                                          FlyingFamiliarTemplates::kAmiiboKelbrin, FlyingFamiliarTemplates::kAmiiboZaphet,
                                          FlyingFamiliarTemplates::kAmiiboOstrum};
        engine::SceneObject& o = engine::Templates::Instantiate(names[static_cast<int>(type) - 4], at);
        FlyingFamiliar& f = *o.GetComponent<FlyingFamiliar>();
        f.m_Type = type;
        f.Familiar::Init(hero, false, 1, -1);
        return f;
    }

    // Gives the kind of the running reaction, or -1 when there is none, so that a comparison fails
    // plainly where a null pointer would have been read.
    ReactKind Running(const FlyingFamiliar& f) const
    {
        return f.m_CurrentAmiiboReaction ? f.m_CurrentAmiiboReaction->GetKind() : static_cast<ReactKind>(-1);
    }
};

TEST_F(AmiiboReactionTest, NoReactionDuringAnActionOrOffScreen)
{
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool acting;
        bool reacts;
    };
    const Case cases[] = {
        {"on screen", {20.0f, 10.0f, 0.0f}, false, true},
        {"within 16 above the view", {20.0f, 10.0f, 0.0f}, false, true},
        {"more than 16 above the view", {20.0f, 20.0f, 0.0f}, false, false},
        {"beside the view", {10.0f, 10.0f, 0.0f}, false, false},
        {"during an action", {20.0f, 10.0f, 0.0f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Above the top by c.at.y, beside the right edge by c.at.x, or inside.
        engine::Vec3 at = c.at;
        // The wording of the case name decides how the position is read: a name with "above" makes
        // y an offset from the top edge, one with "beside" makes x an offset from the right edge.
        // With the edges at 150 and 200 the figures stand at y = 160, y = 170 and x = 210.
        // Renaming a case can therefore move its figure.
        const std::string name = c.name;
        if (name.find("above") != std::string::npos) at = {20.0f, camera->GetScreenTop() + c.at.y, 0.0f};
        // The margin of 16 applies above the view but not here: 10 above still reacts, 10 beside
        // does not.
        if (name.find("beside") != std::string::npos) at = {camera->GetScreenRight() + c.at.x, 10.0f, 0.0f};
        FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Delvar, at);
        engine::SceneObject* pileObject = nullptr;
        if (c.acting) {
            pileObject = &world.CreateObject("pile");
            pileObject->SetPosition(engine::Vec3{60.0f, 0.0f, 0.0f});
            pileObject->AddComponent<AmiiboReactionTestPile>();
            for (auto& a : f.AmiiboActions()) {
                // The pile is about 41 away, from (20, 10) to (60, 0), so the search finds it.
                // Start runs only after a successful search, which has filled the list it takes
                // its target from.
                if (std::string(a->Name()) == "AA_DigDirtPile" && a->UpdateTargetsInRange(300.0f)) a->Start();
            }
            ASSERT_NE(f.m_CurrentAmiiboAction, nullptr);
        }
        f.TriggerReaction(ReactKind::AR_Cheer, 100.0f);
        EXPECT_EQ(f.m_CurrentAmiiboReaction != nullptr, c.reacts);
        // Stopped while figure and pile both still exist, so that the action can let go of its
        // target.
        f.StopCurrentAmiiboAction();
        engine::Destroy(&f.GetObject());
        if (pileObject) engine::Destroy(pileObject);
        StepFixed(1);
    }
}

TEST_F(AmiiboReactionTest, ACryFollowsTheHeroForOneAndAHalfSecondsThenCriesFortyLoops)
{
    FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Delvar);
    f.TriggerReaction(ReactKind::AR_Cry, 100.0f);
    ASSERT_EQ(Running(f), ReactKind::AR_Cry);
    int steps = 0;
    while (!f.m_CurrentAmiiboReaction->Playing() && steps < 200) {
        // During the wait the figure goes on following; only when the crying starts does it stay
        // put.
        EXPECT_TRUE(f.m_FollowingPlayer);
        StepFixed(1);
        ++steps;
    }
    EXPECT_EQ(steps, 75) << "1.5 s of fixed steps";
    EXPECT_FALSE(f.m_FollowingPlayer) << "it stays where it is";
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "cry");
    // Kept because the figure's own pointer is cleared at the end. The reaction object outlives
    // its run, so its loop count can still be read.
    AmiiboReaction* cry = f.m_CurrentAmiiboReaction;
    while (f.m_CurrentAmiiboReaction && steps < 5000) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_EQ(f.m_CurrentAmiiboReaction, nullptr);
    EXPECT_EQ(cry->loopCount, 40);
    EXPECT_TRUE(f.m_FollowingPlayer);
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "idle");
}

TEST_F(AmiiboReactionTest, OnlyTheHeroFiguresLaugh)
{
    struct Case {
        ReactType type;
        bool laughs;
    };
    for (const Case& c : {Case{ReactType::Amiibo_Delvar, true}, Case{ReactType::Amiibo_Gold_Delvar, true},
                          Case{ReactType::Amiibo_Kelbrin, false}, Case{ReactType::Amiibo_Zaphet, false},
                          Case{ReactType::Amiibo_Ostrum, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FlyingFamiliar& f = MakeFigure(c.type);
        f.TriggerReaction(ReactKind::AR_Laugh, 100.0f);
        // For the other three this says only that no laugh is running, not that the figure does
        // nothing.
        EXPECT_EQ(Running(f) == ReactKind::AR_Laugh, c.laughs);
        engine::Destroy(&f.GetObject());
        StepFixed(1);
    }
}

TEST_F(AmiiboReactionTest, ABrandishEndsATwirlButNotACheer)
{
    FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Delvar);
    f.TriggerReaction(ReactKind::AR_Cheer, 100.0f);
    // A cheer holds its ground against a brandish, while the spin further down gives way to it.
    // The cheer is stopped in between so that the spin starts on a free figure.
    f.BrandishReaction();
    EXPECT_EQ(Running(f), ReactKind::AR_Cheer);
    f.StopCurrentAmiiboReaction();
    f.TriggerReaction(ReactKind::AR_VazoviSpin, 100.0f);
    ASSERT_EQ(Running(f), ReactKind::AR_VazoviSpin);
    f.BrandishReaction();
    EXPECT_EQ(Running(f), ReactKind::AR_Brandish);
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "yay");
    f.StopBrandishReaction();
    EXPECT_EQ(f.m_CurrentAmiiboReaction, nullptr);
}

TEST_F(AmiiboReactionTest, ASummonedFigureStaysHiddenForAThirdOfASecond)
{
    FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Ostrum);
    // Appear starts the spawn reaction itself and hides both body and wings in the same call,
    // before any step, so the figure is not seen too early.
    f.Appear(Familiar::APPEAR_TYPE::AMIIBO_SPAWN, true, false, 1);
    ASSERT_EQ(Running(f), ReactKind::AR_Spawn);
    EXPECT_FALSE(f.m_SpriteRenderer->IsEnabled());
    EXPECT_FALSE(f.m_Wings->GetObject().ActiveSelf());
    int steps = 0;
    while (!f.m_CurrentAmiiboReaction->Playing() && steps < 100) {
        EXPECT_FALSE(f.m_SpriteRenderer->IsEnabled());
        StepFixed(1);
        ++steps;
    }
    // 0.35 / 0.02 is 17.5, and time moves on in whole steps, so the figure shows on step 18.
    EXPECT_EQ(steps, 18) << "0.35 s, to the next whole step";
    EXPECT_TRUE(f.m_SpriteRenderer->IsEnabled());
    EXPECT_TRUE(f.m_Wings->GetObject().ActiveSelf());
}

// The entrance shows with the stage's burst of three gold sparkles, one every 0.1 s within 18 of it.
TEST_F(AmiiboReactionTest, ASummonedFigureArrivesWithABurstOfGoldSparkles)
{
    // The process id in the name keeps test runs side by side out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("amiibo_spawn_pool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block makes the scope end before the directory it was given is deleted.
        pooltest::PoolScope scope(world, dir, {"gold sparkle"});
        FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Delvar);
        f.Appear(Familiar::APPEAR_TYPE::AMIIBO_SPAWN, true, false, 1);
        for (int i = 0; i < 100 && !f.m_CurrentAmiiboReaction->Playing(); ++i) StepFixed(1);
        // One step after the entrance begins, the first sparkle is out. Twelve more steps are 0.24
        // s, enough for those due 0.1 and 0.2 s after it, which makes three.
        StepFixed(1);
        EXPECT_EQ(scope.Live("gold sparkle"), 1);
        StepFixed(12);
        EXPECT_EQ(scope.Live("gold sparkle"), 3);
        for (const auto& h : scope.pool->objNames.at("gold sparkle0").objs) {
            if (!h || !h->ActiveSelf()) continue;
            const engine::Vec3 d = h->Position() - f.GetObject().Position();
            // The distance is taken in the plane, without z, and with 1 unit of slack on the
            // radius of 18.
            EXPECT_LE(std::hypot(d.x, d.y), 18.0f + 1.0f);
        }
    }
    std::error_code ec;
    // With an error code the removal reports trouble instead of throwing, so a failed clean-up
    // does not fail the test.
    std::filesystem::remove_all(dir, ec);
}

// Confetti that never hands back to "idle" once held an Ostrum's cheer for good; turned off at its
// end, it no longer counts as playing.
TEST_F(AmiiboReactionTest, AnOstrumsCheerEndsOnceItsConfettiIsOver)
{
    FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Ostrum);
    // The test's own confetti takes the place of the template's. Each object has one clip under
    // the name the figure plays, made of 30 null sprites: there is no picture to draw, but the
    // frames still take time.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& o = f.GetObject().CreateChild("confetti");
        o.AddComponent<engine::SpriteRenderer>();
        Animated& confetti = o.AddComponent<Animated>();
        Animated::ANIMATION a;
        a.name = i == 0 ? "ami_part_ostrum_confetti1" : "ami_part_ostrum_confetti2";
        // A looping clip would have no end, and the cheer waits for the end.
        a.loop = false;
        for (int k = 0; k < 30; ++k) a.sprites.push_back(nullptr);
        confetti.AddAnimation(std::move(a));
        // Hidden at the start, so that after the trigger the active state tells which of the two
        // was chosen.
        o.SetActive(false);
        (i == 0 ? f.m_ConfettiEffect1 : f.m_ConfettiEffect2) = &confetti;
    }
    f.TriggerReaction(ReactKind::AR_Cheer, 100.0f);
    ASSERT_EQ(Running(f), ReactKind::AR_Cheer);
    const bool firstPlays = f.m_ConfettiEffect1->GetObject().ActiveSelf();
    EXPECT_NE(firstPlays, f.m_ConfettiEffect2->GetObject().ActiveSelf()) << "one of the two";
    int steps = 0;
    while (f.m_CurrentAmiiboReaction && steps < 2000) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_EQ(f.m_CurrentAmiiboReaction, nullptr);
    // Both are tested, since the one that played has to be turned off and the other must not have
    // come on.
    EXPECT_FALSE(f.m_ConfettiEffect1->GetObject().ActiveSelf());
    EXPECT_FALSE(f.m_ConfettiEffect2->GetObject().ActiveSelf());
    EXPECT_GE(steps, 30) << "it lasted while the confetti fell";
}

// A figure whose confetti cannot end a cheer is named when its template is built, not found later.
TEST_F(AmiiboReactionTest, ConfettiThatCannotEndACheerIsReportedByTemplate)
{
    enum class Confetti { ENDS, LOOPS, NO_CLIP, NO_ANIMATOR };
    struct Case {
        const char* templateName;
        Confetti second;
        const char* report; // nullptr: sound
    };
    const Case cases[] = {
        {"AmiiboReactionTest ostrum sound", Confetti::ENDS, nullptr},
        {"AmiiboReactionTest ostrum looping", Confetti::LOOPS, "loops and never ends"},
        {"AmiiboReactionTest ostrum clipless", Confetti::NO_CLIP, "lacks \"ami_part_ostrum_confetti2\""},
        {"AmiiboReactionTest ostrum bare", Confetti::NO_ANIMATOR, "no confetti animator"},
    };
    for (const Case& c : cases) {
        // The case is captured by value, because the registered builder is stored and may still
        // exist when the loop's variable is gone.
        engine::Templates::Register(c.templateName, [c](engine::SceneObject& root, const engine::Value&) {
            FlyingFamiliar& f = root.AddComponent<FlyingFamiliar>();
            f.m_Type = ReactType::Amiibo_Ostrum;
            for (int i = 0; i < 2; ++i) {
                // The first confetti is sound in each case, so a report must come from the second.
                const Confetti kind = i == 0 ? Confetti::ENDS : c.second;
                if (kind == Confetti::NO_ANIMATOR) continue;
                engine::SceneObject& o = root.CreateChild("confetti");
                Animated& confetti = o.AddComponent<Animated>();
                if (kind != Confetti::NO_CLIP) {
                    Animated::ANIMATION a;
                    a.name = i == 0 ? "ami_part_ostrum_confetti1" : "ami_part_ostrum_confetti2";
                    a.loop = kind == Confetti::LOOPS;
                    a.sprites.resize(8);
                    confetti.AddAnimation(std::move(a));
                }
                (i == 0 ? f.m_ConfettiEffect1 : f.m_ConfettiEffect2) = &confetti;
            }
            FlyingFamiliarTemplates::CheckCheerConfetti(f, c.templateName);
        });
        // Built anew for each case before the template runs, so it holds the messages of this one
        // alone.
        engine::LogCapture log;
        engine::Templates::Instantiate(c.templateName, {});
        if (!c.report) {
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0) << c.templateName;
            continue;
        }
        // The errors must carry both the template's name and the reason, so that a reader of the
        // log can tell which figure is meant.
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.templateName)) << c.templateName;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.report)) << c.templateName;
    }
    // The game's own Ostrum carries confetti that ends.
    engine::LogCapture log;
    FlyingFamiliar& ostrum = MakeFigure(ReactType::Amiibo_Ostrum);
    EXPECT_FALSE(log.Contains("confetti")) << "the Ostrum template's confetti ends";
    ASSERT_NE(ostrum.m_ConfettiEffect1, nullptr);
    ASSERT_NE(ostrum.m_ConfettiEffect2, nullptr);
    EXPECT_TRUE(FlyingFamiliarTemplates::CheckCheerConfetti(ostrum, "ostrum"));
}

// Each figure carries the effects its actions and reactions play; a cry shows its tears.
TEST_F(AmiiboReactionTest, EachFigureCarriesTheEffectsItPlays)
{
    struct Case {
        ReactType type;
        bool lift, stars, confetti;
    };
    const Case cases[] = {
        {ReactType::Amiibo_Delvar, true, false, false},  {ReactType::Amiibo_Gold_Delvar, true, false, false},
        {ReactType::Amiibo_Kelbrin, true, false, false}, {ReactType::Amiibo_Zaphet, false, true, false},
        {ReactType::Amiibo_Ostrum, false, false, true},
    };
    // The Zaphet's skull cloud shows while it ignites a skull and goes at once after.
    {
        FlyingFamiliar& zaphet = MakeFigure(ReactType::Amiibo_Zaphet);
        ASSERT_NE(zaphet.m_IgniteSkullCloud, nullptr);
        EXPECT_FALSE(zaphet.m_IgniteSkullCloud->GetObject().ActiveSelf());
        // No action runs here: playing the animation by name is enough to show the cloud, and the
        // next animation hides it without a step in between.
        zaphet.AmiiboPlayAnim("ignite skull");
        EXPECT_TRUE(zaphet.m_IgniteSkullCloud->GetObject().ActiveSelf());
        EXPECT_EQ(zaphet.m_IgniteSkullCloud->GetCurrentAnimation(), "ami_zaph_bod_summon_cloud");
        zaphet.AmiiboPlayAnim("idle");
        EXPECT_FALSE(zaphet.m_IgniteSkullCloud->GetObject().ActiveSelf());
        engine::Destroy(&zaphet.GetObject());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FlyingFamiliar& f = MakeFigure(c.type);
        // Null counts as lacking the effect, and a pair counts as present only with both halves.
        // As the result is compared with the table, a full pair on the wrong figure fails just as
        // a missing one does.
        auto has = [](const Animated* effect, const char* clip) { return effect && effect->HasAnimation(clip); };
        EXPECT_TRUE(has(f.m_TearsEffect1, "ami_part_all_tears") && has(f.m_TearsEffect2, "ami_part_all_tears"));
        EXPECT_EQ(has(f.m_LiftEffect1, "ami_part_all_lift") && has(f.m_LiftEffect2, "ami_part_all_lift"), c.lift);
        EXPECT_EQ(has(f.m_StarEffect1, "ami_part_zaph_star_up") && has(f.m_StarEffect2, "ami_part_zaph_star_down"), c.stars);
        EXPECT_EQ(has(f.m_ConfettiEffect1, "ami_part_ostrum_confetti1") && has(f.m_ConfettiEffect2, "ami_part_ostrum_confetti2"),
                  c.confetti);
        for (Animated* effect : {f.m_TearsEffect1, f.m_LiftEffect1, f.m_StarEffect1, f.m_ConfettiEffect1}) {
            if (effect) { EXPECT_FALSE(effect->GetObject().ActiveSelf()) << "effects wait hidden"; }
        }
        f.AmiiboPlayAnim("cry");
        EXPECT_TRUE(f.m_TearsEffect1->GetObject().ActiveSelf());
        EXPECT_EQ(f.m_TearsEffect2->GetCurrentAnimation(), "ami_part_all_tears");
        engine::Destroy(&f.GetObject());
    }
}

TEST_F(AmiiboReactionTest, WingsShowForTheWingedAnimationsOnly)
{
    FlyingFamiliar& f = MakeFigure(ReactType::Amiibo_Delvar);
    struct Case {
        const char* anim;
        bool wings;
    };
    // The rows alternate between hidden and shown, so from the second row on each call has to
    // change what the one before it left; a call that did nothing would fail.
    for (const Case& c : {Case{"dig", false}, Case{"cheer", true}, Case{"attack", false}, Case{"idle", true}, Case{"sit", false}, Case{"cry", true}}) {
        f.AmiiboPlayAnim(c.anim);
        EXPECT_EQ(f.m_Wings->GetObject().ActiveSelf(), c.wings) << c.anim;
    }
}

} // namespace
