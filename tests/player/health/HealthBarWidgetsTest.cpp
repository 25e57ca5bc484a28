// The bars as interface objects: every pip and row is an object of its own template, and what the
// objects draw follows the model frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/Player.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/HealthBarRoutines.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "stage/StageController.hpp"

namespace {

using engine::SceneObject;

// Supplies the stage link that the bar code asks about pausing. It installs itself when built and
// uninstalls itself when destroyed, so the link does not point at a dead object between tests. The
// reset-object calls do nothing because no test here depends on them.
class PausableStage : public IStageLink {
public:
    PausableStage() { StageLink::Install(this); }
    ~PausableStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return paused; }
    void AddContinuousResetObject(SceneObject&) override {}
    void RemoveContinuousResetObject(SceneObject&) override {}
    TimeScaleBypass::FreezeList freezes;
    // Tests switch this between frames to freeze and resume timed effects.
    bool paused = false;
};

class HealthBarWidgetsTest : public engine::test::WorldTest {
protected:
    // The templates have to be registered before Make can instantiate a bar by name.
    void SetUp() override { HealthBarObject::RegisterTemplates(); }
    void TearDown() override
    {
        // Health, theme and the low-health flash are shared by all bars and survive the world, so
        // they are put back here for the tests that follow.
        StageController::SetHealth(StageController::kStartHealth);
        StageController::Theme = ThemeId::MUSHROOM;
        HealthPipLowHealthFlash::ResetShared();
    }
    // Runs rendered frames of 1/60 s, so 12 of them are 0.2 s. StepFixed, used for pops and
    // shakes, counts fixed steps of 0.02 s instead.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
    // The bar belongs to the component on the new object, so the reference is good for as long as
    // that object lives. A test that needs the children passes a pointer to receive the object as
    // well.
    HealthBar& Make(std::string_view templateName, SceneObject** object = nullptr)
    {
        SceneObject& o = engine::Templates::Instantiate(templateName);
        if (object) *object = &o;
        return o.GetComponent<HealthBarObject>()->Bar();
    }
    // Looks at direct children alone and skips destroyed and hidden ones. Spare rows and pips are
    // hidden rather than removed, so this counts what is on show, while ChildCount also counts the
    // spares.
    static std::vector<SceneObject*> ChildrenFrom(const SceneObject& parent, std::string_view templateName)
    {
        std::vector<SceneObject*> out;
        for (const auto& child : parent.Children()) {
            if (child->TemplateName() == templateName && !child->IsDestroyed() && child->ActiveSelf()) {
                out.push_back(child.get());
            }
        }
        return out;
    }
    // The pip must have its widget; for a pip whose template failed this would follow a null
    // pointer.
    static const engine::UiImage& Fill(const HealthPipBase& pip) { return *pip.m_Widget->m_Pip; }
    // An image without a sprite gives an empty name, so a comparison fails cleanly instead of
    // reading through null.
    static std::string SpriteName(const engine::UiImage& image)
    {
        return image.GetSprite() ? image.GetSprite()->name : std::string();
    }

    // Being a member, it is installed for the whole of each test, including those that never
    // pause.
    PausableStage stage;
};

TEST_F(HealthBarWidgetsTest, RowsAndPipsAreObjectsInTheirDrawOrder)
{
    SceneObject* root = nullptr;
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate, &root);
    // Ten pips fit in a row, so 23 make rows of 10, 10 and 3. With 27 health, pips 0 to 12 are
    // full and pip 13 is half, which lies in row 13 / 10 = 1.
    bar.UpdateNumberOfPips(23, 0, true, 0);
    StageController::SetHealth(27);   // health ends in pip 14: row 1 is active
    bar.UpdatePipSprites(-1);
    // Greying of the inactive rows takes some frames, so the final alpha is read after ten.
    Frames(10);

    const std::vector<SceneObject*> rows = ChildrenFrom(*root, HealthPipGroupWidget::kTemplate);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<size_t> pipsPerRow{10, 10, 3};
    for (size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const HealthPipGroup& group = *bar.Groups()[g];
        ASSERT_TRUE(group.m_Object);
        EXPECT_EQ(ChildrenFrom(*group.m_Object, HealthPipWidget::kTemplate).size(), pipsPerRow[g]);
        // The model decides the draw order and position; the objects have to agree with it after a
        // frame.
        EXPECT_EQ(group.m_Object->SiblingIndex(), group.m_SiblingIndex);
        EXPECT_EQ(engine::RectOf(*group.m_Object).AnchoredPosition(), group.m_AnchoredPosition);
        // The effect parent stays above the row's pips.
        EXPECT_EQ(group.m_Widget->m_EffectParent->SiblingIndex(), group.m_Object->ChildCount() - 1);
    }
    // The active row draws last, over the others.
    EXPECT_EQ(bar.Groups()[1]->m_Object->SiblingIndex(), 2);

    struct Case { int pip; const char* sprite; bool greyed; };
    // Greying depends on the row, not on the fill: pip 0 is full but in row 0 and so greyed, while
    // pip 14 is empty in the active row and is not.
    const Case cases[] = {{0, "pip full", true}, {12, "pip full", false}, {13, "pip half", false},
                          {14, "pip empty", false}, {22, "pip empty", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pip);
        const HealthPip& pip = *bar.PipAt(c.pip);
        ASSERT_NE(pip.m_Widget, nullptr);
        EXPECT_EQ(pip.m_Object->Parent(), pip.Group->m_Object.Get());
        EXPECT_EQ(SpriteName(Fill(pip)), c.sprite);
        EXPECT_TRUE(Fill(pip).IsEnabled());
        EXPECT_EQ(engine::RectOf(*pip.m_Object).AnchoredPosition(), pip.m_LocalPosition);
        const engine::UiImage& grey = *pip.m_Widget->m_GreyOut;
        EXPECT_EQ(grey.IsEnabled(), c.greyed);
        if (c.greyed) {
            EXPECT_FLOAT_EQ(grey.GetColor().a, 0.5f);
            EXPECT_EQ(grey.GetSprite(), Fill(pip).GetSprite());   // the copy shows what the pip shows
        }
    }

    // Fewer pips: the spare rows and pips are hidden, kept for the next rise.
    bar.SetPermPips(4);
    bar.UpdatePipSprites(-1);
    Frames(1);
    EXPECT_EQ(ChildrenFrom(*root, HealthPipGroupWidget::kTemplate).size(), 1u);
    EXPECT_EQ(ChildrenFrom(*bar.Groups()[0]->m_Object, HealthPipWidget::kTemplate).size(), 4u);
    // The count includes hidden children. Rising to 23 pips and falling back must use the hidden
    // rows again, so the number stays the same.
    const int objects = root->ChildCount();
    bar.SetPermPips(23);
    bar.SetPermPips(4);
    Frames(1);
    EXPECT_EQ(root->ChildCount(), objects);
}

TEST_F(HealthBarWidgetsTest, AReusedPipObjectLooksNew)
{
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.UpdateNumberOfPips(3, 0, true, 0);
    StageController::SetHealth(6);
    bar.UpdatePipSprites(-1);
    bar.SetProperty(HealthBar::PROPERTY::INVISIBLE);
    Frames(12);
    // This is the precondition of the test: the pips have to be fully faded when they are taken
    // away, or their reuse would prove nothing.
    ASSERT_FLOAT_EQ(Fill(*bar.PipAt(2)).GetColor().a, 0.0f);
    bar.SetPermPips(1);   // pips 1 and 2 go while faded out
    bar.RemoveProperty(HealthBar::PROPERTY::INVISIBLE);
    // The bar fades back in while pips 1 and 2 are hidden, so they miss that fade. When they
    // return, their alpha and overlay must be reset by the reuse itself.
    Frames(12);
    bar.SetPermPips(3);
    bar.UpdatePipSprites(-1);
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(Fill(*bar.PipAt(i)).GetColor().a, 1.0f);
        EXPECT_TRUE(Fill(*bar.PipAt(i)).IsEnabled());
        EXPECT_FALSE(bar.PipAt(i)->m_Widget->m_InvisibleOverlay->IsEnabled());
    }
}

TEST_F(HealthBarWidgetsTest, ThePipObjectsCarryTheTemplatePulseForms)
{
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.UpdateNumberOfPips(2, 0, true, 0);
    const HealthPip& pip = *bar.PipAt(0);
    // What a pip may turn into is granted by its template, so the flags are there only once the
    // object has been made.
    EXPECT_TRUE(pip.HasProperty(HealthPipBase::PIP_PROPERTY::CAN_BE_SHELL));
    EXPECT_TRUE(pip.HasProperty(HealthPipBase::PIP_PROPERTY::CAN_BE_SMALL));
    // An extra pip's template grants neither.
    HealthPipExtraPip& extra = bar.AddExtraPip(std::make_unique<HealthPipExtraPip>());
    // The bar takes ownership of the extra pip and hands back a reference, so the test must not
    // keep it beyond the bar's life.
    ASSERT_NE(extra.m_Widget, nullptr);
    EXPECT_FALSE(extra.HasProperty(HealthPipBase::PIP_PROPERTY::CAN_BE_SMALL));
    EXPECT_EQ(extra.m_Object->TemplateName(), HealthPipWidget::kExtraPipTemplate);
}

TEST_F(HealthBarWidgetsTest, OutlineObjectsFlashWithTheModelAndPipsOfAShortArrayDrawNothing)
{
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    // The flash phase is shared, so it is restarted here to make the alpha after six frames
    // independent of earlier tests.
    HealthPipLowHealthFlash::ResetShared();
    Frames(6);
    const engine::UiImage& outline = *bar.PipAt(0)->m_Widget->m_Outline;
    EXPECT_TRUE(outline.IsEnabled());
    EXPECT_EQ(SpriteName(outline), "pip outline");
    // The image copies the alpha of the model, so the two are compared with each other and not
    // with a fixed number; the next check makes sure that it isn't simply zero on both sides.
    EXPECT_FLOAT_EQ(outline.GetColor().a, bar.PipAt(0)->lowHealth.Alpha());
    EXPECT_GT(outline.GetColor().a, 0.0f);

    // The half sprite is missing: the half pip shows nothing, not a plain box.
    bar.m_Sprites.m_MediumHealthSprites.resize(1);
    // With 3 health pip 0 is full and pip 1 is half. The array was cut to its first entry, the
    // full sprite, so pip 0 still draws and pip 1 has nothing to show.
    StageController::SetHealth(3);
    bar.UpdatePipSprites(-1);
    Frames(1);
    EXPECT_FALSE(Fill(*bar.PipAt(1)).IsEnabled());
    EXPECT_TRUE(Fill(*bar.PipAt(0)).IsEnabled());
    EXPECT_TRUE(bar.PipAt(1)->m_Sprite.empty());
}

TEST_F(HealthBarWidgetsTest, TheBossRowWearsTheThemesPipsAndItsEndPiecesPopOn)
{
    SceneObject* root = nullptr;
    // The theme has to be set before the pips are made, since the boss sprites are chosen by it.
    StageController::Theme = ThemeId::WATER;
    HealthBar& boss = Make(HealthBarObject::kBossTemplate, &root);
    std::vector<std::string> sounds;
    boss.m_PlaySound = [&sounds](std::string_view key) { sounds.emplace_back(key); };
    // The last argument is the index where the zirovemare pips begin: with 8 pips and 6 given,
    // those are pips 6 and 7.
    boss.UpdateNumberOfPips(8, 0, true, 6);
    // A boss passes its own health here instead of using the stage's: 15 at 2 per pip gives seven
    // full pips and one half.
    boss.UpdatePipSprites(15);
    Frames(1);
    // Boss pips hang under one named row, not under the groups of ten that the player's bar uses.
    SceneObject* row = root->FindChild(HealthBar::kBossRowName);
    ASSERT_NE(row, nullptr);
    for (const auto& pip : boss.Pips()) {
        EXPECT_EQ(pip->m_Object->Parent(), row);
        EXPECT_FALSE(Fill(*pip).IsEnabled());   // hidden until its pop
    }
    SceneObject* left = root->FindChild("decoration left");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->ActiveSelf());
    StepFixed(72);   // 1.44 s: the last pip has popped, the right end piece not yet
    // The two zirovemare pips popped red, each with its sound and three particles.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(HealthBar::kLoseMaxHealthSound)), 2);
    EXPECT_EQ(boss.PipAt(6)->m_PopColour, HealthPip::kRed);
    EXPECT_EQ(boss.PipAt(5)->m_PopColour, HealthPip::kWhite);
    // Two zirovemare pips with three particles each make six, all still alive at this moment.
    EXPECT_EQ(ChildrenFrom(*row, HealthBarParticle::kZirovemareTemplate).size(), 6u);
    EXPECT_TRUE(left->ActiveSelf());
    EXPECT_FALSE(root->FindChild("decoration right")->ActiveSelf());
    // Eight more steps bring the time to 1.60 s, past the pop of the right end piece.
    StepFixed(8);
    Frames(1);
    EXPECT_TRUE(root->FindChild("decoration right")->ActiveSelf());
    EXPECT_EQ(engine::RectOf(*left).AnchoredPosition().x, boss.m_Decoration1.x);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SpriteName(Fill(*boss.PipAt(i))), "boss pip full water") << i;
    EXPECT_EQ(SpriteName(Fill(*boss.PipAt(7))), "boss pip half water");
    for (const auto& pip : boss.Pips()) EXPECT_TRUE(Fill(*pip).IsEnabled());
    // The row sits centred between its end pieces, clear of both.
    const engine::Rect first = engine::RectOf(*boss.PipAt(0)->m_Object).CanvasRect();
    const engine::Rect last = engine::RectOf(*boss.PipAt(7)->m_Object).CanvasRect();
    const engine::Rect leftEnd = engine::RectOf(*left).CanvasRect();
    const engine::Rect rightEnd = engine::RectOf(*root->FindChild("decoration right")).CanvasRect();
    // Left edge plus right edge is twice the centre, so equal sums mean equal centres. The
    // tolerance of 1 on the sums allows the centres to be half a unit apart.
    EXPECT_NEAR(first.x + last.x + last.width, leftEnd.x + rightEnd.x + rightEnd.width, 1.0f);
    EXPECT_GT(first.x, leftEnd.x + leftEnd.width);
    EXPECT_LT(last.x + last.width, rightEnd.x);
    Frames(40);   // the burst is gone after its life
    EXPECT_TRUE(ChildrenFrom(*row, HealthBarParticle::kZirovemareTemplate).empty());

    // The fade reaches the pip images.
    boss.SetBossTargetAlpha(0.1f);
    // The alpha moves towards its target in fixed steps, and the frame after them copies it to the
    // images. Ten steps bring it below 0.25, which is not necessarily the 0.1 asked for.
    for (int i = 0; i < 10; ++i) StepFixed(1);
    Frames(1);
    EXPECT_NEAR(Fill(*boss.PipAt(0)).GetColor().a, boss.m_BossCurAlpha, 1e-6f);
    EXPECT_LT(boss.m_BossCurAlpha, 0.25f);
}

TEST_F(HealthBarWidgetsTest, AThemeWithoutBossSpritesIsLoggedAndKeepsThePlainPips)
{
    StageController::Theme = ThemeId::WATER;
    HealthBar& boss = Make(HealthBarObject::kBossTemplate);
    // Cutting the sets down to one leaves none for the water theme, which the message reports as
    // number 2.
    boss.m_BossSpriteSets.resize(1);
    engine::LogCapture log;
    boss.UpdateNumberOfPips(2, 0, true, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no full and half sprite for theme 2"));
    // The pips keep the ordinary sprite, so a theme without art still shows a readable bar.
    EXPECT_EQ(boss.PipAt(0)->m_Sprite, "pip full");
}

TEST_F(HealthBarWidgetsTest, TurningInvisibleCrossFadesTheFillWithSteamAndHoldsWhilePaused)
{
    // The pool is given no entries, so a request for steam shows up as a log message with the
    // entry's name. That is how the test sees the request.
    SceneObject& poolObject = world.CreateObject("pool");
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.m_Pool = engine::Handle<ObjectPool>(&poolObject.AddComponent<ObjectPool>());
    bar.UpdateNumberOfPips(3, 0, true, 0);
    StageController::SetHealth(6);
    bar.UpdatePipSprites(-1);
    Frames(1);
    engine::LogCapture log;
    bar.SetProperty(HealthBar::PROPERTY::INVISIBLE);
    // The steam comes from the pool, which is not built here: it says so.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'curry steam burst0'"));
    const HealthPip& pip = *bar.PipAt(0);
    const engine::UiImage& overlay = *pip.m_Widget->m_InvisibleOverlay;
    // Four frames, about 0.07 s, land in the middle of the fade, where a pause would show.
    Frames(4);
    EXPECT_TRUE(overlay.IsEnabled());
    EXPECT_EQ(SpriteName(overlay), "pip invisible");
    const float midway = overlay.GetColor().a;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    stage.paused = true;
    // Twenty paused frames are longer than the whole fade, so a fade that ignored the pause would
    // have finished by now.
    Frames(20);
    EXPECT_FLOAT_EQ(overlay.GetColor().a, midway);
    stage.paused = false;
    Frames(12);
    EXPECT_FLOAT_EQ(overlay.GetColor().a, 1.0f);
    // The fill goes to zero as the overlay reaches one: the two images cross over rather than one
    // covering the other.
    EXPECT_FLOAT_EQ(Fill(pip).GetColor().a, 0.0f);

    // Going back runs the fade the other way and ends with the overlay switched off, not merely
    // transparent.
    bar.RemoveProperty(HealthBar::PROPERTY::INVISIBLE);
    Frames(12);
    EXPECT_FALSE(overlay.IsEnabled());
    EXPECT_TRUE(Fill(pip).IsEnabled());
    EXPECT_FLOAT_EQ(Fill(pip).GetColor().a, 1.0f);
}

// Runs a routine on an object of the test world and reports when it ends.
class RoutineProbe : public engine::Component {
public:
    bool done = false;
    // The inner routine is moved in, so the caller's copy is used up and the probe's own routine
    // owns it.
    void Run(engine::Routine inner) { StartRoutine(Wrap(std::move(inner))); }

private:
    // The routine is taken by value because it has to live inside the suspended coroutine for as
    // long as the wait lasts. The flag is set after the inner one has ended, so a wait that never
    // finishes leaves it false.
    engine::Routine Wrap(engine::Routine inner)
    {
        co_await std::move(inner);
        done = true;
    }
};

TEST_F(HealthBarWidgetsTest, WaitsCountOnlyUnpausedFramesAndWaitOutAPause)
{
    // frames: pause pattern per frame (1 paused); expected: frame index at which the wait is over.
    struct Case { const char* name; std::vector<int> paused; int frames; float seconds; int endsAfter; };
    // Frames are numbered from 1. Three frames across a pause count frames 1, 4 and 5 and end at
    // 5. A count of zero with two paused frames ends at frame 3, the first unpaused one. At 1/60 s
    // a frame, 0.05 s is also three frames.
    const Case cases[] = {
        {"three frames", {0, 0, 0, 0, 0}, 3, 0.0f, 3},
        {"three frames across a pause", {0, 1, 1, 0, 0, 0}, 3, 0.0f, 5},
        {"nothing to count still waits out a pause", {1, 1, 0, 0}, 0, 0.0f, 3},
        {"0.05 s of real time", {0, 0, 0, 0, 0}, 0, 0.05f, 3},
        {"0.05 s across a pause", {0, 1, 1, 0, 0, 0}, 0, 0.05f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pause state is set before the routine starts, because a routine runs up to its first
        // wait as soon as it is started.
        stage.paused = c.paused[0] != 0;
        SceneObject& o = world.CreateObject("probe");
        RoutineProbe& probe = o.AddComponent<RoutineProbe>();
        probe.Run(c.seconds > 0.0f ? HealthBarRoutines::WaitForSecondsRealtimeOrWhilePaused(c.seconds)
                                   : HealthBarRoutines::WaitForFramesOrWhilePaused(c.frames));
        int endedAt = -1;
        // The loop ends with the pattern, so a wait that lasts too long leaves endedAt at -1 and
        // fails the check instead of hanging.
        for (size_t f = 0; f < c.paused.size() && endedAt < 0; ++f) {
            stage.paused = c.paused[f] != 0;
            RunFrame(1.0 / 60.0);
            if (probe.done) endedAt = static_cast<int>(f + 1);
        }
        EXPECT_EQ(endedAt, c.endsAfter);
        engine::Destroy(&o);
        // A frame of no time lets the destroyed probe go before the next case makes its own.
        RunFrame(0.0);
    }
}

TEST_F(HealthBarWidgetsTest, FadeAlphaEasesOverRealTimeAndEndsOnItsValue)
{
    SceneObject& o = world.CreateObject("image");
    engine::UiImage& image = o.AddComponent<engine::UiImage>();
    RoutineProbe& probe = o.AddComponent<RoutineProbe>();
    probe.Run(HealthBarRoutines::FadeAlpha(engine::Handle<engine::Graphic>(&image), 0.0f, 1.0f, 0.1f));
    EXPECT_FLOAT_EQ(image.GetColor().a, 0.0f);   // the first frame starts at the first value
    std::vector<float> seen;
    // The limit of eight frames is 0.2 s, twice the duration, so a fade that never ends fails the
    // test rather than looping on.
    for (int i = 0; i < 8 && !probe.done; ++i) {
        RunFrame(0.025);
        seen.push_back(image.GetColor().a);
    }
    EXPECT_TRUE(probe.done);
    ASSERT_GE(seen.size(), 4u);
    // The values may not fall at any point; the exact shape of the easing is left open.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);

    // No duration: at once.
    RoutineProbe& again = o.AddComponent<RoutineProbe>();
    again.Run(HealthBarRoutines::FadeAlpha(engine::Handle<engine::Graphic>(&image), 1.0f, 0.25f, 0.0f));
    // With a zero duration the routine ends inside Run, before a frame has passed.
    EXPECT_TRUE(again.done);
    EXPECT_FLOAT_EQ(image.GetColor().a, 0.25f);
}

} // namespace

namespace {

TEST_F(HealthBarWidgetsTest, TheStandInCanvasLinksItsBarsAndRedrawsOnAHealthChange)
{
    StageController::SetHealth(8);
    // Creating the canvas also makes it the current link, which is how other code finds the
    // player's bar and the boss bar. The boss bar exists from the start but its object stays
    // inactive.
    HealthBarCanvas& canvas = HealthBarCanvas::CreateStandIn(world.ActiveScene(), HealthBar::kStartPermPips);
    ASSERT_EQ(HealthBarLink::Current(), &canvas);
    ASSERT_NE(canvas.BossHealthBar(), nullptr);
    EXPECT_FALSE(canvas.m_Boss->GetObject().ActiveSelf());
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(PipsStateField(HealthBarLink::Current()->PlayerHealthBar()), "pips=FFFF");
    struct Case { int health; const char* field; const char* lastSprite; };
    // The field has one letter for each pip: F full, H half, E empty. With 3 health over four pips
    // that is FHEE. Health of 20 is above the maximum of 8 and shows as four full pips.
    const Case cases[] = {{3, "pips=FHEE", "pip empty"}, {20, "pips=FFFF", "pip full"}, {0, "pips=EEEE", "pip empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // Nobody asks the bar to redraw here: the canvas has to notice the new health itself
        // during the next frame.
        StageController::SetHealth(c.health);
        RunFrame(1.0 / 60.0);
        HealthBar& bar = *canvas.PlayerHealthBar();
        EXPECT_EQ(PipsStateField(&bar), c.field);
        EXPECT_EQ(SpriteName(Fill(*bar.PipAt(3))), c.lastSprite);
    }
}

} // namespace

namespace {

TEST_F(HealthBarWidgetsTest, TheTearsShakeSwapsThePipOrderAndItsEndCostsAPip)
{
    SceneObject& poolObject = world.CreateObject("pool");
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.m_Pool = engine::Handle<ObjectPool>(&poolObject.AddComponent<ObjectPool>());
    bar.UpdateNumberOfPips(3, 0, true, 0);
    StageController::SetHealth(6);
    bar.UpdatePipSprites(-1);
    // A frame of no time brings the widgets up to date without moving any timer forward.
    RunFrame(0.0);
    // Setting the flag starts the shake, and the end of the shake clears it, so the loop below
    // uses the flag to tell when it is over.
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    HealthPipWidget& first = *bar.PipAt(0)->m_Widget;
    HealthPipWidget& last = *bar.PipAt(2)->m_Widget;
    // During the shake the fill is replaced by tears images, and the leftmost pip shows the full
    // one while the rightmost shows the empty one.
    EXPECT_TRUE(first.m_TearsFull->IsEnabled());
    EXPECT_FALSE(first.m_TearsEmpty->IsEnabled());
    EXPECT_TRUE(last.m_TearsEmpty->IsEnabled());
    EXPECT_EQ(SpriteName(*first.m_TearsFull), "pip tears full");
    EXPECT_GT(bar.PipAt(0)->m_SiblingIndex, bar.PipAt(2)->m_SiblingIndex);   // leftmost on top

    // Frame 3 of the shake puts the rightmost pip on top, frame 4 the leftmost again.
    bool rightOnTopSeen = false;
    int steps = 0;
    // At most 100 steps, or 2 s, are run. The later check that fewer were used tells a finished
    // shake from a loop that ran out.
    for (; steps < 100 && bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH); ++steps) {
        StepFixed(1);
        // The flag is read after the step, so the step that ends the shake, where the fill may
        // come back, is not held to this rule.
        EXPECT_FALSE(Fill(*bar.PipAt(0)).IsEnabled() && bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH));
        if (bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH) &&
            bar.PipAt(2)->m_SiblingIndex > bar.PipAt(0)->m_SiblingIndex) {
            rightOnTopSeen = true;
        }
    }
    EXPECT_TRUE(rightOnTopSeen);
    EXPECT_LT(steps, 100);
    // The end of the shake costs one pip and its 2 health: three pips become two and 6 becomes 4.
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 2);
    EXPECT_EQ(StageController::Health(), 4);
    EXPECT_FALSE(first.IsTearsShaking());
    EXPECT_FALSE(first.m_TearsFull->IsEnabled());
    RunFrame(0.0);
    EXPECT_TRUE(Fill(*bar.PipAt(0)).IsEnabled());
}

} // namespace

namespace {

TEST_F(HealthBarWidgetsTest, PipParticlesComeFromThePoolOnlyWhenTheirPulseRuns)
{
    SceneObject& poolObject = world.CreateObject("pool");
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.m_Pool = engine::Handle<ObjectPool>(&poolObject.AddComponent<ObjectPool>());
    bar.UpdateNumberOfPips(2, 0, true, 0);
    HealthPip& pip = *bar.PipAt(0);
    struct Case { const char* name; bool poison; HealthPipPulse::PULSE_TYPE type; int poisonAsks; int glowAsks; };
    // The property starts a pulse and the type decides which particle belongs to it, so the trifle
    // case also sets POISON and then changes the type. Without a pulse neither call may ask the
    // pool for anything.
    const Case cases[] = {
        {"no pulse", false, HealthPipPulse::PULSE_TYPE::TRIFLE, 0, 0},
        {"poison pulse", true, HealthPipPulse::PULSE_TYPE::POISON, 1, 0},
        {"trifle pulse", true, HealthPipPulse::PULSE_TYPE::TRIFLE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pulse state is shared by all pips and bars, so each case starts from a reset one.
        HealthPipPulse::ResetShared(0);
        if (c.poison) bar.SetProperty(HealthBar::PROPERTY::POISON);
        // Assigned after the property is set, so that the type of the case is the one that stands.
        HealthPipPulse::type = c.type;
        engine::LogCapture log;
        bar.CreatePoisonParticle(pip);
        bar.CreateGlow(pip);
        // The pool has no entries, so each request leaves a message naming the entry. Counting
        // messages counts requests.
        EXPECT_EQ(log.Count("'poison health bar particle0'"), c.poisonAsks);
        EXPECT_EQ(log.Count("'trifle glow particle0'"), c.glowAsks);
        bar.RemoveProperty(HealthBar::PROPERTY::POISON);
        HealthPipPulse::ResetShared(0);
        bar.OnFixedUpdate(0.02f);   // the pulse finishes and switches off
    }
    HealthPipPulse::ResetShared(0);
}

TEST_F(HealthBarWidgetsTest, HalfHealthBossesSparkOnTheCanvasAndPopSlower)
{
    SceneObject& poolObject = world.CreateObject("pool");
    SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kBossTemplate, {}, &canvas);
    HealthBar& boss = o.GetComponent<HealthBarObject>()->Bar();
    ObjectPool& pool = poolObject.AddComponent<ObjectPool>();
    boss.m_Pool = engine::Handle<ObjectPool>(&pool);
    // Set before the pips are made, since the pop schedule and the sparks depend on it.
    boss.m_AllBossesHaveHalfHealth = true;
    // The sparks come from a pool entry of their own; a spark handed out stays on.
    engine::Templates::Register("test genie spark", [](SceneObject&, const engine::Value&) {});
    // The pool files the entry under its name with a number added, so it is looked up below as
    // "genie spark UI0".
    pool.AddPrefToPool({"genie spark UI", 1, true, -1, {"test genie spark"}});
    // Counts the sparks in use. Empty slots are skipped, and a missing entry makes at() throw
    // instead of reading as zero.
    auto sparksOut = [&pool] {
        int n = 0;
        for (const auto& slot : pool.objNames.at("genie spark UI0").objs) n += slot.Get() && slot.Get()->ActiveSelf();
        return n;
    };
    boss.UpdateNumberOfPips(2, 0, true, 0);
    StepFixed(27);   // 0.54 s: the first pip pops at 0.55 s
    EXPECT_EQ(sparksOut(), 0);
    // The 28th step reaches 0.56 s and passes the pop time. Each pip gives two sparks as it pops,
    // so the count goes from 0 to 2.
    StepFixed(1);
    EXPECT_EQ(sparksOut(), 2);
    EXPECT_TRUE(boss.IsWobbling(*boss.PipAt(0)));
    // Step 41 is 0.82 s, by which the second pip has popped and added its two sparks.
    StepFixed(13);
    EXPECT_EQ(sparksOut(), 4);
}

} // namespace

namespace {

TEST_F(HealthBarWidgetsTest, AnUnregisteredPipTemplateIsNamedOnceAndItsPipsDrawNothing)
{
    SceneObject* root = nullptr;
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate, &root);
    // The name is changed before any pip exists, so every attempt to make a pip object meets the
    // unknown template.
    bar.m_PipPrefab = "no such pip";
    engine::LogCapture log;
    bar.UpdateNumberOfPips(5, 0, true, 0);
    bar.SetPermPips(3);
    // Falling to 3 and rising to 6 makes the bar try again for new pips, which must not repeat the
    // message.
    bar.SetPermPips(6);
    StageController::SetHealth(5);
    bar.UpdatePipSprites(-1);
    Frames(2);
    EXPECT_EQ(log.Count("template 'no such pip' is not registered"), 1);
    for (const auto& pip : bar.Pips()) EXPECT_FALSE(pip->m_Object);
    // With 5 health over six pips two are full, one is half and three are empty. Counts and fill
    // are kept by the model, which does not need the objects.
    EXPECT_EQ(PipsStateField(&bar), "pips=FFHEEE");   // the model carries on
    // The row has a template of its own, so it is still made although its pips are not.
    EXPECT_EQ(ChildrenFrom(*root, HealthPipGroupWidget::kTemplate).size(), 1u);
}

} // namespace

namespace {

TEST_F(HealthBarWidgetsTest, TheShakeOfTheOnlyPipMayTakeThatPip)
{
    SceneObject& poolObject = world.CreateObject("pool");
    HealthBar& bar = Make(HealthBarObject::kPlayerTemplate);
    bar.m_Pool = engine::Handle<ObjectPool>(&poolObject.AddComponent<ObjectPool>());
    bar.UpdateNumberOfPips(1, 0, true, 0);
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    // The only pip is both the one that shakes and the one the end of the shake removes. Code that
    // runs after the loss must not go back to that pip, and getting through the steps is part of
    // the test.
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    // 40 steps are 0.8 s, enough for the shake to end.
    StepFixed(40);
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH));
    EXPECT_EQ(bar.TOTAL_PIPS(), 0);
    EXPECT_EQ(StageController::Health(), 0);
}

} // namespace

namespace {

// The tears take their pip with a burst over the row, an empty pip thrown into the world and a shake.
TEST_F(HealthBarWidgetsTest, ATearTakenBurstsOverTheRowThrowsTheEmptyPipAndShakes)
{
    SceneObject& cameraObject = world.CreateObject("Main Camera");
    engine::Camera& view = cameraObject.AddComponent<engine::Camera>();
    // The camera stands away from the origin, so a canvas or screen position used as a world
    // position would land in the wrong place and be caught.
    cameraObject.SetPosition(engine::Vec3{300.0f, -200.0f, -10.0f});
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &canvas);
    HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
    SceneObject& poolObject = world.CreateObject("pool");
    ObjectPool& pool = poolObject.AddComponent<ObjectPool>();
    bar.m_Pool = engine::Handle<ObjectPool>(&pool);
    engine::Templates::Register("test tears burst", [](SceneObject&, const engine::Value&) {});
    // The thrown pip gets a velocity and a fade, so its template needs a body and a fading
    // component. The burst is only placed, and an empty template is enough for it.
    engine::Templates::Register("test empty pip", [](SceneObject& e, const engine::Value&) {
        e.AddComponent<engine::Rigidbody>();
        e.AddComponent<FadeAlpha>();
    });
    pool.AddPrefToPool({"tears burst", 1, true, -1, {"test tears burst"}});
    pool.AddPrefToPool({"empty pip", 1, true, -1, {"test empty pip", "test empty pip"}});
    StageController::SetHealth(8);
    bar.UpdateNumberOfPips(4, 0, true, 0);
    bar.UpdatePipSprites(-1);
    Frames(1);
    // Row, position and object of the last pip are noted before the loss, because the pip leaves
    // the model during it. Its object is hidden and not destroyed, so the pointer can still be
    // used afterwards.
    HealthPipGroup* row = bar.GetGroupWithLastNonVeravaPip();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->m_Object);
    const engine::Vec2 lastAt = bar.GroupedPips().back()->m_LocalPosition;
    SceneObject* lastObject = bar.GroupedPips().back()->m_Object.Get();
    ASSERT_NE(lastObject, nullptr);
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    // Called directly, this skips the shake and goes straight to its result.
    bar.LosePipCallback();

    SceneObject* burst = pool.objNames.at("tears burst0").objs.at(0).Get();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Parent(), row->m_Object.Get());
    // The burst is a child of the row, so its offset of 4.5 and 2 is counted from the lost pip's
    // place within the row.
    EXPECT_FLOAT_EQ(burst->LocalPosition().x, lastAt.x + 4.5f);
    EXPECT_FLOAT_EQ(burst->LocalPosition().y, lastAt.y + 2.0f);
    SceneObject* empty = pool.objNames.at("empty pip0").objs.at(0).Get();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->ActiveSelf());
    EXPECT_FLOAT_EQ(empty->Position().z, -2.0f);
    // Under the pip: its point on screen seen through the main camera.
    const engine::Vec2 screen =
        canvas.GetComponent<engine::Canvas>()->CanvasToScreen(engine::RectOf(*lastObject).CanvasPosition());
    // The point goes from canvas to screen to world, since the bar lives on the canvas and the
    // thrown pip in the world. The match is within 0.01 to allow for rounding in the conversions.
    const engine::Vec2 under = view.ScreenToWorldPoint(screen);
    EXPECT_NEAR(empty->Position().x, under.x, 0.01f);
    EXPECT_NEAR(empty->Position().y, under.y, 0.01f);
    // The pip flies to the right and upwards while it fades to nothing.
    EXPECT_FLOAT_EQ(empty->GetComponent<engine::Rigidbody>()->Velocity().x, 110.0f);
    EXPECT_FLOAT_EQ(empty->GetComponent<engine::Rigidbody>()->Velocity().y, 150.0f);
    const FadeAlpha* fade = empty->GetComponent<FadeAlpha>();
    EXPECT_TRUE(fade->IsFading());
    EXPECT_FLOAT_EQ(fade->TargetAlpha(), 0.0f);
    EXPECT_TRUE(camera.IsShaking());
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 3);
}

} // namespace

namespace {

// The strikethrough spans the row that holds the last pip and plays its burst from the start.
TEST_F(HealthBarWidgetsTest, TheTearsStrikethroughSpansTheRowOfTheLastPip)
{
    SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &canvas);
    HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
    SceneObject& poolObject = world.CreateObject("pool");
    ObjectPool& pool = poolObject.AddComponent<ObjectPool>();
    bar.m_Pool = engine::Handle<ObjectPool>(&pool);
    // The template has two animations so that the final check means something: with "idle" added
    // first, ending on "burst" shows that the call chose it.
    engine::Templates::Register("test tears strikethrough", [](SceneObject& e, const engine::Value&) {
        Animated& anim = e.AddComponent<Animated>();
        Animated::ANIMATION idle;
        idle.name = "idle";
        anim.AddAnimation(idle);
        Animated::ANIMATION burst;
        burst.name = "burst";
        burst.loop = false;
        anim.AddAnimation(burst);
    });
    pool.AddPrefToPool({"tears strikethrough", 1, true, -1, {"test tears strikethrough"}});
    StageController::SetHealth(24);
    bar.UpdateNumberOfPips(12, 0, true, 0);   // two rows: ten and two
    bar.UpdatePipSprites(-1);
    Frames(1);
    // Twelve pips fill one row and put two in the next, so the row returned must be the short one
    // and the strikethrough has to fit two pips, not ten.
    HealthPipGroup* row = bar.GetGroupWithLastNonVeravaPip();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetNumPips(), 2);
    bar.ShowTearsStrikethrough();
    SceneObject* strike = pool.objNames.at("tears strikethrough0").objs.at(0).Get();
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->Parent(), row->m_Object.Get());
    // The scale stretches 100 units to the width of the pips plus 24. If a pip were 20 wide, the
    // span would be 40, the scale 0.64 and the x position 40 / 2 - 8 = 12.
    const float span = bar.GetPipWidth() * 2.0f;
    EXPECT_FLOAT_EQ(strike->LocalScale().x, (span + 24.0f) / 100.0f);
    EXPECT_FLOAT_EQ(strike->LocalPosition().x, span * 0.5f - 8.0f);
    EXPECT_FLOAT_EQ(strike->LocalPosition().y, 2.0f);
    EXPECT_EQ(strike->GetComponent<Animated>()->GetCurrentAnimation(), "burst");
}

} // namespace

namespace {

// After the tears took a pip the whole row shakes, unless the hero's gilded mail gives itself up.
TEST_F(HealthBarWidgetsTest, ATearTakenShakesEveryPipUnlessTheGildedMailIsWorn)
{
    struct Case {
        const char* what;
        bool hero;
        Player::ArmourType armour;
        bool shakes;
    };
    using A = Player::ArmourType;
    // The case without a hero checks that a missing player counts as not wearing the mail, so the
    // row shakes.
    const Case cases[] = {
        {"no hero", false, A::ARMOUR_STALWART_PLATE, true},
        {"plate", true, A::ARMOUR_STALWART_PLATE, true},
        {"gilded mail", true, A::ARMOUR_GILDED_MAIL, false},
    };
    SceneObject& stageObject = world.CreateObject("Stage Controller");
    // Within this test the local name hides the fixture's pausable stage; here it means the
    // controller that knows the hero.
    StageController& stage = stageObject.AddComponent<StageController>();
    Player& hero = world.CreateObject("Player").AddComponent<Player>();
    SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.m_Player = c.hero ? &hero : nullptr;
        hero.CurrentArmourType = c.armour;
        // Each case gets a new bar, so a shake started in one case can't be seen in the next.
        SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &canvas);
        HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
        StageController::SetHealth(8);
        bar.UpdateNumberOfPips(4, 0, true, 0);
        bar.UpdatePipSprites(-1);
        Frames(1);
        bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
        bar.LosePipCallback();
        ASSERT_EQ(bar.Pips().size(), 3u);
        for (const auto& pip : bar.Pips()) {
            const Shake* shake = pip->m_Object ? pip->m_Object->GetComponent<Shake>() : nullptr;
            // The component has to be there even when no shake is expected, so the test tells a
            // pip that is at rest from one that could never shake.
            ASSERT_NE(shake, nullptr);
            EXPECT_EQ(shake->IsShaking(), c.shakes);
        }
        engine::Destroy(&o);
        Frames(1);
    }
    // The controller must not be left pointing at the hero while the world is taken down.
    stage.m_Player = nullptr;
}

} // namespace
