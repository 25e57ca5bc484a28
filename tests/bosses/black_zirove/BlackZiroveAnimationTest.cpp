// The black zirove's picture layers: which wing clip each body clip brings (through a transition
// where the wings have one), restarts, the hit-back on its own copy of the body with the wings
// going back afterwards, and a clip a layer lacks reported once and skipped.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "bosses/black_zirove/BlackZiroveAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Material.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

using A = BlackZiroveAnimation::BODY_ANIM;
using W = BlackZiroveAnimation::WINGS_ANIM;

// Builds a wing key by hand because the transitions have no WINGS_ANIM member to pass to Key. With
// the prefix "black_zirove_boss_", "flap" becomes "black_zirove_boss_wings_flap", the same string
// that Key(W::WINGS_FLAP) gives.
std::string Wings(std::string_view name) { return std::string(BlackZiroveAnimation::prefix) + "wings_" + std::string(name); }

// Three layers built in memory stand in for the boss, so most tests here drive
// BlackZiroveAnimation without his template. Members are initialised in the order they are
// declared: the layers come before the animation that receives their addresses, and the counters
// before the callbacks that raise them. Keep that order when adding a member.
class BlackZiroveAnimationTest : public engine::test::WorldTest {
protected:
    // A layer of 4-frame clips at 10 frames a second, the first one current.
    engine::SpriteRenderer& Layer(const char* name, std::initializer_list<std::string> keys, bool loop = true)
    {
        // A layer gets a scene object of its own, because Of finds the Animated through the
        // renderer's object.
        engine::SceneObject& o = world.CreateObject(name);
        engine::SpriteRenderer& r = o.AddComponent<engine::SpriteRenderer>();
        Animated& anim = o.AddComponent<Animated>();
        // One placeholder sprite serves for every frame: the tests compare clip names and frame
        // indices, not pictures.
        const engine::SpritePtr frame = engine::SpriteLibrary::Get("black zirove animation test", engine::PlaceholderDesc{});
        for (const std::string& key : keys) {
            Animated::ANIMATION a;
            a.name = key;
            a.fps = 10.0f;
            a.loop = loop;
            a.sprites = {frame, frame, frame, frame};
            anim.AddAnimation(a);
        }
        return r;
    }
    // Dereferences without a check, so the renderer's object must already carry an Animated, as
    // Layer and his template arrange.
    static Animated& Of(engine::SpriteRenderer& r) { return *r.GetObject().GetComponent<Animated>(); }
    // On to frame 2 of 4 (a step shows the time before it adds its own).
    static void ToFrameTwo(Animated& a)
    {
        // The first step only stores the 0.25 s; the step of 0 then shows it: 0.25 * 10 = 2.5,
        // which is frame 2. Landing in the middle of a frame keeps float rounding from tipping the
        // result to a neighbour.
        a.FixedUpdateStep(0.25f);
        a.FixedUpdateStep(0.0f);
    }

    // Every body clip but meteor_call, which this body lacks.
    engine::SpriteRenderer& body = Layer("body", {BlackZiroveAnimation::Key(A::FLYING_IDLE), BlackZiroveAnimation::Key(A::SWOOP),
                                                  BlackZiroveAnimation::Key(A::FLYING_SHOOT), BlackZiroveAnimation::Key(A::WALL_IDLE),
                                                  BlackZiroveAnimation::Key(A::DROP_DOWN), BlackZiroveAnimation::Key(A::RIDUR_SLAM),
                                                  BlackZiroveAnimation::Key(A::MEGA_DASH_TEL), BlackZiroveAnimation::Key(A::DROP_UP),
                                                  BlackZiroveAnimation::Key(A::MEGA_DASH_SHOOT), BlackZiroveAnimation::Key(A::WALL_SHOOT),
                                                  BlackZiroveAnimation::Key(A::MEGA_DASH)});
    // These clips do not loop, since the end of the clip is what ends the hit-back. Looping ones
    // would never let him go.
    engine::SpriteRenderer& hitBack =
        Layer("hit back", {BlackZiroveAnimation::Key(A::HIT_BACK), BlackZiroveAnimation::Key(A::WALL_HIT_BACK)}, false);
    // Only flap to downward and back have a transition here. Other changes therefore jump straight
    // to the target wings, which the table of expected clips in the first test relies on.
    engine::SpriteRenderer& wings =
        Layer("wings", {Wings("flap"), Wings("ridur_slam"), Wings("ridur_slam_tel"), Wings("downward"), Wings("upward"), Wings("mega_dash"),
                        Wings("mega_dash_pause"), Wings("wall_shoot"), Wings("wall_idle"), Wings("flap_to_downward"),
                        Wings("downward_to_flap")});
    int starts = 0;
    int stops = 0;
    BlackZiroveAnimation animation{&body, &hitBack, &wings, [this] { ++starts; }, [this] { ++stops; }};
};

// The wings are set to flapping behind the animation's back, so what they show and what it
// remembers differ before the clip under test is played. That tells two rows apart which both end
// on "flap": SWOOP changes the remembered clip to WINGS_FLAP, while WALL_HIT_BACK leaves
// WINGS_RIDUR_SLAM.
TEST_F(BlackZiroveAnimationTest, EachBodyClipBringsItsWingsAndRemembersThemUnlessItIsAHitBack)
{
    struct Case {
        A body;
        const char* wings;   // what the wings show afterwards, from flapping
        W target;
    };
    const Case cases[] = {
        {A::RIDUR_SLAM, "ridur_slam", W::WINGS_RIDUR_SLAM},
        {A::MEGA_DASH_TEL, "ridur_slam_tel", W::WINGS_RIDUR_SLAM_TEL},
        {A::DROP_UP, "upward", W::WINGS_UPWARD},
        {A::MEGA_DASH, "mega_dash", W::WINGS_MEGA_DASH},
        {A::MEGA_DASH_SHOOT, "mega_dash_pause", W::WINGS_MEGA_DASH_PAUSE},
        {A::WALL_IDLE, "wall_idle", W::WINGS_WALL_IDLE},
        {A::SWOOP, "flap", W::WINGS_FLAP},
        // The wall's hit-back leaves the wings and the remembered clip as they were.
        {A::WALL_HIT_BACK, "flap", W::WINGS_RIDUR_SLAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BlackZiroveAnimation::Name(c.body)));
        // Puts a row outside the hit-back before its clips are played, whatever the row before it
        // did.
        animation.SetInHitBackState(false);
        animation.Play(A::RIDUR_SLAM, false);
        // Goes to the Animated directly, so TargetWingAnim still answers WINGS_RIDUR_SLAM from the
        // Play above.
        Of(wings).PlayAnimation(Wings("flap"));
        animation.Play(c.body, false);
        EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings(c.wings));
        EXPECT_EQ(animation.TargetWingAnim(), c.target);
    }
}

// The steps build on each other: flap, then flap_to_downward, then downward, then
// downward_to_flap. Moving or removing one Play changes which wing clip the next one starts from,
// and so whether a transition applies.
TEST_F(BlackZiroveAnimationTest, WingsGoThroughATransitionWhereOneExistsAndRestartOnlyForWallShots)
{
    animation.Play(A::FLYING_IDLE, false);
    animation.Play(A::DROP_DOWN, false);
    EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings("flap_to_downward"));
    // A transition playing is no wing clip: the next body clip goes straight to its wings.
    animation.Play(A::DROP_DOWN, false);
    EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings("downward"));
    animation.Play(A::FLYING_IDLE, false);
    EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings("downward_to_flap"));

    struct Case {
        A body;
        bool wingsRestart;
    };
    // The first Play of a row changes the wing clip and so starts it afresh; the second asks for
    // the same clip and shows whether it restarts. WALL_SHOOT falls back to frame 0, the other two
    // stay on 2.
    for (const Case c : {Case{A::WALL_SHOOT, true}, Case{A::WALL_IDLE, false}, Case{A::MEGA_DASH, false}}) {
        SCOPED_TRACE(std::string(BlackZiroveAnimation::Name(c.body)));
        animation.Play(c.body, false);
        ToFrameTwo(Of(wings));
        // Guards the check below: wings that had never left frame 0 would look like a restart.
        ASSERT_EQ(Of(wings).GetCurrentFrame(), 2);
        animation.Play(c.body, false);
        EXPECT_EQ(Of(wings).GetCurrentFrame(), c.wingsRestart ? 0 : 2);
    }
}

// Play's restart flag decides for an ordinary clip such as SWOOP, but FLYING_SHOOT goes back to
// frame 0 even when the flag is false.
TEST_F(BlackZiroveAnimationTest, TheSameBodyClipGoesOnUnlessRestartedButTheShotAlwaysRestarts)
{
    struct Case {
        A body;
        bool restart;
        bool restarted;
    };
    for (const Case c : {Case{A::SWOOP, false, false}, Case{A::SWOOP, true, true}, Case{A::FLYING_SHOOT, false, true}}) {
        SCOPED_TRACE(std::string(BlackZiroveAnimation::Name(c.body)) + (c.restart ? " restart" : ""));
        // Forces a start from the beginning, because the second SWOOP row finds its clip already
        // current. Carrying on from the first row's 0.25 s would reach 0.5 s, which is frame 5 and
        // wraps round to 1 instead of 2.
        Of(body).PlayAnimation(BlackZiroveAnimation::Key(c.body), true);
        ToFrameTwo(Of(body));
        ASSERT_EQ(Of(body).GetCurrentFrame(), 2);
        animation.Play(c.body, c.restart);
        EXPECT_EQ(Of(body).GetCurrentAnimation(), BlackZiroveAnimation::Key(c.body));
        EXPECT_EQ(Of(body).GetCurrentFrame(), c.restarted ? 0 : 2);
    }
}

// The clip before the hit picks its kind: from DROP_UP he gets HIT_BACK and flapping wings, from
// WALL_IDLE he gets WALL_HIT_BACK and the wings stay as they are. Afterwards the wings return to
// the clip remembered from before the hit.
TEST_F(BlackZiroveAnimationTest, AHitBackShowsOnItsCopyHoldsHimAndGivesTheWingsBackAtItsEnd)
{
    struct Case {
        A before;
        A hitBack;
        const char* wingsDuring;
        const char* wingsAfter;
    };
    const Case cases[] = {{A::DROP_UP, A::HIT_BACK, "flap", "upward"}, {A::WALL_IDLE, A::WALL_HIT_BACK, "wall_idle", "wall_idle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BlackZiroveAnimation::Name(c.hitBack)));
        animation.Play(c.before, false);
        // Settles the wings on their final clip, so the hit does not catch them in a transition.
        Of(wings).PlayAnimation(Wings(c.wingsAfter));
        // The counters run on through both rows, so a row compares against its own starting
        // values.
        const int startsBefore = starts;
        const int stopsBefore = stops;
        animation.HitBack();
        EXPECT_TRUE(animation.IsInHitBackState());
        EXPECT_EQ(Of(hitBack).GetCurrentAnimation(), BlackZiroveAnimation::Key(c.hitBack));
        EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings(c.wingsDuring));
        // Body and copy swap places: just one of the two renderers is enabled at a time, or he
        // would be drawn twice.
        EXPECT_FALSE(body.IsEnabled());
        EXPECT_TRUE(hitBack.IsEnabled());
        EXPECT_EQ(starts, startsBefore + 1);
        // Four frames at 10 a second: it ends after 0.4 s.
        for (int i = 0; i < 8 && animation.IsInHitBackState(); ++i) Of(hitBack).FixedUpdateStep(0.1f);
        // The loop gives up after 8 steps of 0.1 s, twice the clip's length, so a hit-back that
        // never ends fails here instead of hanging the test.
        EXPECT_FALSE(animation.IsInHitBackState());
        EXPECT_EQ(stops, stopsBefore + 1);
        EXPECT_TRUE(body.IsEnabled());
        EXPECT_FALSE(hitBack.IsEnabled());
        EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings(c.wingsAfter));
        EXPECT_EQ(Of(body).GetCurrentAnimation(), BlackZiroveAnimation::Key(c.before)) << "the body was left alone";
    }
    // Leaving when not in it calls nothing.
    animation.SetInHitBackState(false);
    // Two rows, one stop each; the extra call above must not add a third.
    EXPECT_EQ(stops, 2);
}

TEST_F(BlackZiroveAnimationTest, AClipTheBodyLacksIsLoggedOnceByNameAndNotPlayed)
{
    // Gives the body a known clip, so the check below can tell that the missing one left it in
    // place.
    animation.Play(A::SWOOP, false);
    // Must exist before the first METEOR_CALL. The error comes only once, so a later capture would
    // miss it.
    engine::LogCapture log;
    animation.Play(A::METEOR_CALL, false);
    animation.Play(A::METEOR_CALL, false);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "black_zirove_boss_meteor_call"));
    EXPECT_EQ(Of(body).GetCurrentAnimation(), BlackZiroveAnimation::Key(A::SWOOP));
    EXPECT_EQ(Of(wings).GetCurrentAnimation(), Wings("flap")) << "the wings still follow";
}

// His template: the body, its hit-back copy and the wings each hold their clips, so the states'
// clip names reach the pictures; all three wear the mega dash's two power colours, and only while
// the power flash shows one, and take the tint.
TEST_F(BlackZiroveAnimationTest, HisPicturesHoldTheirClipsAndWearThePowerColoursOnlyWhileFlashing)
{
    // The template has to be registered before Instantiate can build him from it.
    BlackZiroveParts::RegisterTemplates();
    engine::SceneObject& o = engine::Templates::Instantiate(BlackZiroveBoss::kTemplate, {0.0f, 0.0f, 0.0f});
    BlackZiroveBoss& boss = *o.GetComponent<BlackZiroveBoss>();
    // Has to run before the animation and the renderers are used; the assert below stops the test
    // if the animation is still null.
    boss.GetReferences();
    ASSERT_NE(boss.ziroveAnimation, nullptr);
    Animated& bodyClips = Of(*boss.bodyRenderer);
    Animated& hitBackClips = Of(*boss.bodyHitBackRenderer);
    Animated& wingClips = Of(*boss.wingsRenderer);
    // Starts at 1, leaving out value 0, which the name test does cover. The upper bound names a
    // member, so one placed after METEOR_CALL_END goes unchecked until the bound is moved.
    for (int i = 1; i <= static_cast<int>(A::METEOR_CALL_END); ++i) {
        const A a = static_cast<A>(i);
        const bool hitBack = a == A::HIT_BACK || a == A::WALL_HIT_BACK;
        // The two checks together make the split exclusive: the hit-back clips sit on the copy
        // alone, and the others on the body alone.
        EXPECT_EQ(bodyClips.HasAnimation(BlackZiroveAnimation::Key(a)), !hitBack) << BlackZiroveAnimation::Name(a);
        EXPECT_EQ(hitBackClips.HasAnimation(BlackZiroveAnimation::Key(a)), hitBack) << BlackZiroveAnimation::Name(a);
    }
    // Covers the enum's wing clips only. Transitions have no member, so one of them is checked
    // through its effect below.
    for (int i = 1; i <= static_cast<int>(W::WINGS_RIDUR_SLAM_TEL); ++i) {
        EXPECT_TRUE(wingClips.HasAnimation(BlackZiroveAnimation::Key(static_cast<W>(i)))) << BlackZiroveAnimation::Name(static_cast<W>(i));
    }
    boss.PlayBodyAnim("mega_dash");
    EXPECT_EQ(bodyClips.GetCurrentAnimation(), BlackZiroveAnimation::Key(A::MEGA_DASH));
    // His template has a transition from flap to mega_dash, which the fixture's wings lack; there
    // the same change goes straight to "mega_dash".
    EXPECT_EQ(wingClips.GetCurrentAnimation(), Wings("flap_to_mega_dash"));
    {
        engine::LogCapture log;
        // States pass clip names as strings, so a misspelling shows up only at run time: reported
        // once however often it is played, with the current clip kept.
        boss.PlayBodyAnim("mega_dahs");
        boss.PlayBodyAnim("mega_dahs");
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "mega_dahs"));
        EXPECT_EQ(bodyClips.GetCurrentAnimation(), BlackZiroveAnimation::Key(A::MEGA_DASH));
    }

    struct Case {
        int index;
        bool on;
    };
    // 0 and 1 pick a substitution set and -1 switches the colours off. The -1 comes last so that
    // it has a recolour to remove.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.index);
        for (engine::SpriteRenderer* r : boss.renderers) {
            BlackZirovePowerFlash::SetRendererRecolour(r, c.index);
            const RecolourSprite* colours = r->GetObject().GetComponent<RecolourSprite>();
            ASSERT_NE(colours, nullptr) << r->GetObject().Name();
            EXPECT_EQ(colours->IsEnabled(), c.on);
            // When off, the count is a plain 0 and the sets are not indexed: -1 cast to size_t
            // would be a huge index.
            const int pairs = c.on ? static_cast<int>(colours->m_SubstitutionSets[static_cast<size_t>(c.index)].colorSwaps.size()) : 0;
            EXPECT_EQ(r->GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), pairs) << r->GetObject().Name();
            // Without this, a set with no swaps would pass the comparison above as 0 == 0.
            EXPECT_TRUE(!c.on || pairs > 0);
            EXPECT_TRUE(r->GetMaterial()->HasProperty("_Intensity")) << "still takes the hit flash";
        }
    }
    // The tint flash of his dash reaches all three pictures.
    boss.tinter->SetTint(engine::Color::White(), 1.0f, 0.1f);
    // The material is read only after the tinter's update has run.
    boss.tinter->OnFixedUpdate();
    for (engine::SpriteRenderer* r : boss.renderers) EXPECT_FLOAT_EQ(r->GetMaterial()->GetFloat("_Intensity"), 1.0f) << r->GetObject().Name();

    // A dash's after-image wears the colours shown when it was made and follows the flicker after.
    ASSERT_TRUE(boss.values->megaDashMovement.has_value());
    // The last argument is the flash index. The pictures above were left at -1, so the set 1 found
    // on the image comes from this argument and not from them.
    BlackZiroveMegaDashAfterImage* image = BlackZiroveMegaDashAfterImage::Create({0.0f, 0.0f, 0.0f}, *boss.values->megaDashMovement, 50.0f, 0.0f, 0.2f, 1);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->spriteRenderer, nullptr);
    const RecolourSprite* ghost = image->spriteRenderer->GetObject().GetComponent<RecolourSprite>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->IsEnabled());
    EXPECT_EQ(ghost->CurrentSubstitutionSet(), 1);
    // The event is static, so the image hears of the flicker without being handed the boss.
    BlackZirovePowerFlash::OnUpdateFlashIndexEvent.Invoke(-1);
    EXPECT_FALSE(ghost->IsEnabled());
    EXPECT_EQ(image->spriteRenderer->GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 0);
}

// His hit-back holds his logic still until its clip ends, or until a hit that lands ends it early;
// a hit he cancels leaves it running.
TEST_F(BlackZiroveAnimationTest, HisHitBackPausesHimUntilItEndsOrAHitLands)
{
    BlackZiroveParts::RegisterTemplates();
    engine::SceneObject& o = engine::Templates::Instantiate(BlackZiroveBoss::kTemplate, {0.0f, 0.0f, 0.0f});
    BlackZiroveBoss& boss = *o.GetComponent<BlackZiroveBoss>();
    boss.GetReferences();
    Animated& hitBackClips = Of(*boss.bodyHitBackRenderer);
    boss.ziroveAnimation->HitBack();
    EXPECT_TRUE(boss.IsPaused());
    // At most 200 steps of 0.02 s, which is 4 s of clip time, so a pause that is never released
    // fails the next check instead of looping forever.
    for (int i = 0; i < 200 && boss.IsPaused(); ++i) hitBackClips.FixedUpdateStep(0.02f);
    EXPECT_FALSE(boss.IsPaused()) << "its clip's end lets him go";
    EXPECT_FALSE(boss.ziroveAnimation->IsInHitBackState());

    struct Case {
        bool cancelled;
        bool stillPaused;
    };
    // In both rows the pause and the hit-back state must agree: a cancelled hit keeps both, a
    // landed one ends both.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.cancelled ? "cancelled" : "landed");
        boss.ziroveAnimation->HitBack();
        ASSERT_TRUE(boss.IsPaused());
        Enemy::TakeHitData hit;
        // Has to come before OnTakeHit, which acts on whether the hit is cancelled.
        if (c.cancelled) hit.CancelHit();
        boss.OnTakeHit(&hit);
        EXPECT_EQ(boss.IsPaused(), c.stillPaused);
        EXPECT_EQ(boss.ziroveAnimation->IsInHitBackState(), c.stillPaused);
        // After the cancelled row this ends the hit-back still running, so the next row starts a
        // new one. After the landed row he is already out of it, and the call must not release the
        // pause a second time.
        boss.ziroveAnimation->SetInHitBackState(false);
    }
    EXPECT_FALSE(boss.IsPaused()) << "each hit-back's pause is released once";
}

// Going from member to name and back also catches two members sharing a name, since the lookup can
// return only one of them. Value 0 takes part as well.
TEST(BlackZiroveAnimationNamesTest, NamesReadBackToTheirMembersAndOthersAreNone)
{
    for (int i = 0; i <= static_cast<int>(A::METEOR_CALL_END); ++i) {
        const A a = static_cast<A>(i);
        // The lookup returns an optional, and an empty one equals no member, so a name it does not
        // know fails here.
        EXPECT_EQ(BlackZiroveAnimation::BodyAnimNamed(BlackZiroveAnimation::Name(a)), a);
    }
    for (int i = 0; i <= static_cast<int>(W::WINGS_RIDUR_SLAM_TEL); ++i) {
        const W w = static_cast<W>(i);
        EXPECT_EQ(BlackZiroveAnimation::WingsAnimNamed(BlackZiroveAnimation::Name(w)), w);
    }
    // Exact strings are needed besides the round trip, which would still hold if a name changed in
    // both directions at once while the clips kept their old keys.
    EXPECT_EQ(BlackZiroveAnimation::Key(A::SWOOP), "black_zirove_boss_swoop");
    EXPECT_EQ(BlackZiroveAnimation::Key(W::WINGS_FLAP), "black_zirove_boss_wings_flap");
    // A transition's name finds no member. This is why a transition in progress does not count as
    // a wing clip when the next body clip is played.
    EXPECT_FALSE(BlackZiroveAnimation::WingsAnimNamed("wings_flap_to_downward").has_value());
    EXPECT_FALSE(BlackZiroveAnimation::BodyAnimNamed("flying").has_value());
}

} // namespace
