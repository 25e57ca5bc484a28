#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../player/hero/HeroTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
class InfoBubbleTest : public herotest::HeroTest {
protected:
    InfoBubbleTest()
    {
        InfoBubble::SetCurrentInfoBubble(nullptr);
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_Stage->m_Player = &MakeHero({0.0f, 0.0f});
        Settle();
        m_SavedStage = StageLink::StageNumber();
        StageLink::StageNumber() = 1;
    }
    ~InfoBubbleTest() override
    {
        InfoBubbleLinks::Get() = InfoBubbleLinks::Hooks{};
        InfoBubble::SetCurrentInfoBubble(nullptr);
        StageLink::StageNumber() = m_SavedStage;
        m_Stage->m_CurrentLevel = nullptr;
        m_Stage->m_Player = nullptr;
    }
    engine::Vec3 HeroAt() const { return hero->GetObject().Position(); }
    // A bubble dx units right of the hero, at his height.
    InfoBubble& Bubble(const char* name, float dx, int priority = 0)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetLocalPosition(engine::Vec2{HeroAt().x + dx, HeroAt().y});
        InfoBubble& b = InfoBubble::Build(o);
        b.m_Priority = priority;
        return b;
    }
    void Steps(int n) { env.StepFixed(n); }

    StageController* m_Stage = nullptr;
    int32_t m_SavedStage = 0;
};

// Of two bubbles of equal priority the one the hero faces is current; turning round switches it.
TEST_F(InfoBubbleTest, EqualPriorityTheFacedBubbleIsCurrent)
{
    InfoBubble& left = Bubble("left bubble", -30.0f);
    InfoBubble& right = Bubble("right bubble", 30.0f);
    hero->Flip(true);
    Steps(3);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), &right);
    EXPECT_TRUE(right.IsVisible());
    EXPECT_EQ(right.CurrentAnimation(), InfoBubble::ANIM_IDLE_CLOSE);
    EXPECT_TRUE(left.ShouldBeHidden());
    hero->Flip(false);
    Steps(3);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), &left);
    EXPECT_TRUE(right.ShouldBeHidden());
    EXPECT_EQ(right.CurrentAnimation(), InfoBubble::ANIM_DISAPPEAR_CLOSE);
    Steps(30);
    EXPECT_FALSE(right.IsVisible());   // hidden at the end of "disappear"
}

// Against the current bubble: a lower priority hides (with its debug line), a higher does not; at
// equal priority facing neither, the nearer one wins.
TEST_F(InfoBubbleTest, PriorityAndDistanceAgainstTheCurrentBubble)
{
    struct Case {
        int currentPriority, priority;
        float currentDx, dx;
        bool facingRight;
        bool hidden;
        const char* debugLine;
    };
    const Case cases[] = {
        {1, 2, 10.0f, 20.0f, true, false, nullptr},
        {2, 1, 10.0f, 20.0f, true, true, "hiding as lower priority than current bubble"},
        {0, 0, 10.0f, -5.0f, true, true, "hiding as player not facing me but is facing instance"},
        {0, 0, 10.0f, 20.0f, true, true, "hiding as player facing me but also facing instance and closer"},
        {0, 0, 10.0f, 5.0f, true, false, nullptr},
        {0, 0, -10.0f, -20.0f, true, true, "hiding as player furthest away"},
        {0, 0, -10.0f, -5.0f, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.currentPriority << "/" << c.priority << " " << c.currentDx << "/" << c.dx);
        InfoBubble& current = Bubble("current bubble", c.currentDx, c.currentPriority);
        InfoBubble& other = Bubble("other bubble", c.dx, c.priority);
        other.m_Debug = true;
        hero->Flip(c.facingRight);
        InfoBubble::SetCurrentInfoBubble(&current);
        engine::LogCapture log;
        EXPECT_EQ(other.ShouldBeHidden(), c.hidden);
        if (c.debugLine) { EXPECT_TRUE(log.Contains(c.debugLine)); }
        engine::Destroy(&current.GetObject());
        engine::Destroy(&other.GetObject());
        RunFrame(0.0);
    }
}

// A higher-priority bubble nearer in its group takes over as current.
TEST_F(InfoBubbleTest, HigherPriorityNearerInItsGroupBecomesCurrent)
{
    InfoBubble& low = Bubble("low bubble", 20.0f, 1);
    Steps(2);
    ASSERT_EQ(InfoBubble::CurrentInfoBubble(), &low);
    InfoBubble& high = Bubble("high bubble", 10.0f, 2);
    high.m_InfoBubbleGroup = {&low.GetObject()};
    low.m_InfoBubbleGroup = {&high.GetObject()};
    Steps(3);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), &high);
    EXPECT_FALSE(low.ShouldBeCurrentInfoBubble());
}

// The current bubble is a handle: once destroyed it is no current bubble, and the bubble it kept
// hidden shows.
TEST_F(InfoBubbleTest, DestroyedCurrentBubbleIsNoCurrentBubble)
{
    InfoBubble& faced = Bubble("faced bubble", 30.0f);
    InfoBubble& behind = Bubble("bubble behind", -30.0f);
    hero->Flip(true);
    Steps(3);
    ASSERT_EQ(InfoBubble::CurrentInfoBubble(), &faced);
    ASSERT_TRUE(behind.ShouldBeHidden());
    engine::Destroy(&faced.GetObject());
    RunFrame(0.0);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), nullptr);
    EXPECT_FALSE(behind.ShouldBeHidden());
    Steps(2);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), &behind);
    EXPECT_TRUE(behind.IsVisible());
}

// A persistent bubble hidden for a dialogue shows its far look again on the 15th step after the
// dialogue closed.
TEST_F(InfoBubbleTest, PersistentBubbleReappearsFarFifteenStepsAfterADialogue)
{
    bool dialogue = false;
    InfoBubbleLinks::Get().dialogueBoxActive = [&dialogue] { return dialogue; };
    InfoBubble& quest = Bubble("quest bubble", 200.0f);   // out of range: never current
    quest.SetDoingAvailableQuestBehaviour(3);
    ASSERT_TRUE(quest.IsPersistent());
    EXPECT_TRUE(quest.IsVisible());
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_APPEAR_FAR);
    Steps(40);
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_IDLE_FAR);
    dialogue = true;
    Steps(1);
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_DISAPPEAR_FAR);
    Steps(40);
    ASSERT_FALSE(quest.IsVisible());
    dialogue = false;
    int steps = 0;
    while (!quest.IsVisible() && steps < 40) {
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(steps, InfoBubble::kFarReappearSteps);
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_APPEAR_FAR);
}

// Coming close, a persistent bubble switches to its close look; a started quest returns it to
// the default.
TEST_F(InfoBubbleTest, PersistentBubbleTurnsCloseAndEndsWithItsQuest)
{
    InfoBubble& quest = Bubble("quest bubble", 20.0f);
    quest.SetDoingAvailableQuestBehaviour(5);
    Steps(2);
    ASSERT_EQ(InfoBubble::CurrentInfoBubble(), &quest);
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_APPEAR_CLOSE);
    int startedAsked = -1;
    InfoBubbleLinks::Get().questStarted = [&startedAsked](int id) {
        startedAsked = id;
        return true;
    };
    InfoBubbleLinks::QuestStateChanged().Invoke();
    EXPECT_EQ(startedAsked, 5);
    EXPECT_EQ(quest.Behaviour(), InfoBubble::BEHAVIOUR::DEFAULT);
    EXPECT_FALSE(quest.IsPersistent());
}

// In a decision room the bubbles within 152 units of either side stay hidden.
TEST_F(InfoBubbleTest, DecisionRoomSidesHideBubbles)
{
    engine::SceneObject& levelObject = world.CreateObject("Level decision");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 40;   // 640 units
    level.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    m_Stage->m_CurrentLevel = &level;
    InfoBubble& bubble = Bubble("room bubble", 0.0f);
    struct Case {
        float fromLeft;
        bool hidden;
    };
    for (const Case& c : {Case{151.0f, true}, Case{152.0f, false}, Case{488.0f, false}, Case{489.0f, true}}) {
        SCOPED_TRACE(c.fromLeft);
        levelObject.SetLocalPosition(engine::Vec2{HeroAt().x - c.fromLeft, 0.0f});
        EXPECT_EQ(bubble.ShouldBeHidden(), c.hidden);
    }
    bubble.m_UseTunnelInRunCondition = false;
    levelObject.SetLocalPosition(engine::Vec2{HeroAt().x - 10.0f, 0.0f});
    EXPECT_FALSE(bubble.ShouldBeHidden());
    level.m_SpecialType = SpecialRoomType::NONE;
    bubble.m_UseTunnelInRunCondition = true;
    EXPECT_FALSE(bubble.ShouldBeHidden());
    // Using a bubble in a decision room stops the hero first.
    EXPECT_FALSE(bubble.InteractionShouldStopPlayerMovement());
    level.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    EXPECT_TRUE(bubble.InteractionShouldStopPlayerMovement());
}

// In the hub no bubble shows within 28 units of the campfire's tunnel centre.
TEST_F(InfoBubbleTest, HubCampfireTunnelHidesBubbles)
{
    InfoBubble& bubble = Bubble("hub bubble", 0.0f);
    float centre = 0.0f;
    InfoBubbleLinks::Get().campfireTunnelCentreX = [&centre]() -> std::optional<float> { return centre; };
    struct Case {
        int stage;
        float heroFromCentre;
        bool hidden;
    };
    for (const Case& c : {Case{0, 27.0f, true}, Case{0, -27.5f, true}, Case{0, 28.0f, false}, Case{1, 0.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.stage << " " << c.heroFromCentre);
        StageLink::StageNumber() = c.stage;
        centre = HeroAt().x - c.heroFromCentre;
        EXPECT_EQ(bubble.ShouldBeHidden(), c.hidden);
    }
}

// The current bubble that may be used answers the hero's action input; others do not.
TEST_F(InfoBubbleTest, ActionInputUsesOnlyTheCurrentUsableBubble)
{
    InfoBubble& faced = Bubble("faced bubble", 30.0f);
    InfoBubble& behind = Bubble("bubble behind", -30.0f);
    faced.m_OverridePlayerAttack = behind.m_OverridePlayerAttack = true;
    int facedUses = 0, behindUses = 0;
    faced.m_ActionButtonEvent.Add([&facedUses](bool used) { facedUses += used ? 1 : 0; });
    behind.m_ActionButtonEvent.Add([&behindUses](bool used) { behindUses += used ? 1 : 0; });
    hero->Flip(true);
    Steps(3);
    ASSERT_EQ(InfoBubble::CurrentInfoBubble(), &faced);
    EXPECT_TRUE(hero->m_WithinInteractableArea);
    Player::OnInteractionTriggerEvent.Invoke();
    EXPECT_EQ(facedUses, 1);
    EXPECT_EQ(behindUses, 0);
    faced.isTransformation = true;
    Player::OnInteractionTriggerEvent.Invoke();
    EXPECT_EQ(facedUses, 1);
    faced.isTransformation = false;
    faced.m_BubbleEnabled = false;   // informs only, and the hero may dig again
    Steps(1);
    EXPECT_FALSE(hero->m_WithinInteractableArea);
}

// The hero's area flag is from the bubbles' last step. A swing the current bubble answers is used
// and digs nothing; once the bubble has walked out of reach since that step, the swing digs.
TEST_F(InfoBubbleTest, ASwingNoBubbleAnswersStillDigs)
{
    InfoBubble& bubble = Bubble("walking bubble", 20.0f);
    bubble.m_OverridePlayerAttack = true;
    int uses = 0;
    bubble.m_ActionButtonEvent.Add([&uses](bool used) { uses += used ? 1 : 0; });
    hero->Flip(true);
    Steps(3);
    struct Case {
        float bubbleDx;
        int uses;
        bool digs;
    };
    for (const Case& c : {Case{20.0f, 1, false}, Case{100.0f, 1, true}}) {
        SCOPED_TRACE(c.bubbleDx);
        ASSERT_EQ(InfoBubble::CurrentInfoBubble(), &bubble);
        ASSERT_TRUE(hero->m_WithinInteractableArea);
        bubble.GetObject().SetLocalPosition(engine::Vec2{HeroAt().x + c.bubbleDx, HeroAt().y});
        hero->ActionPressedDown();
        EXPECT_EQ(uses, c.uses);
        EXPECT_EQ(hero->IsState(Player::DIG), c.digs);
    }
}

// A bubble lacking one of its six animations is named and never shows.
TEST_F(InfoBubbleTest, BubbleWithoutItsAnimationsStaysHidden)
{
    engine::SceneObject& o = world.CreateObject("broken bubble");
    o.SetLocalPosition(engine::Vec2{HeroAt().x + 10.0f, HeroAt().y});
    InfoBubble& bubble = o.AddComponent<InfoBubble>();
    engine::SceneObject& sprite = o.CreateChild("sprite");
    bubble.m_Sr = &sprite.AddComponent<engine::SpriteRenderer>();
    Animated& anim = sprite.AddComponent<Animated>();
    Animated::ANIMATION appear;
    appear.name = "appear";
    anim.AddAnimation(appear);
    bubble.m_Anim = &anim;
    engine::LogCapture log;
    Steps(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "broken bubble"));
    EXPECT_TRUE(bubble.MissingAnimations());
    EXPECT_FALSE(bubble.IsVisible());
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), nullptr);
}

// Under a flipped parent the bubble undoes the flip on itself.
TEST_F(InfoBubbleTest, NeverDrawnMirrored)
{
    engine::SceneObject& character = world.CreateObject("flipped character");
    character.SetLocalScale(engine::Vec2{-1.0f, 1.0f});
    InfoBubble& bubble = InfoBubble::Build(character.CreateChild("bubble"));
    RunFrame(1.0 / 60.0);
    EXPECT_GT(bubble.GetObject().LossyScale().x, 0.0f);
    RunFrame(1.0 / 60.0);
    EXPECT_GT(bubble.GetObject().LossyScale().x, 0.0f);
}
} // namespace

#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "ui/UICanvas.hpp"

namespace {
// With the display slid out, a run character's bubble is hidden and cannot be used.
TEST_F(InfoBubbleTest, HudSlidOutHidesRunCharactersBubbles)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    world.CreateObject("Main Camera").AddComponent<CameraController>();
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    InfoBubble& bubble = Bubble("run character bubble", 20.0f);
    bubble.ShowOnlyWhenHUDInside = true;
    bubble.m_OverridePlayerAttack = true;
    Steps(3);   // the canvas places its display at its start
    canvas.m_HudIsInside = false;
    Steps(30);
    ASSERT_FALSE(canvas.m_HudIsInside);
    EXPECT_TRUE(bubble.ShouldBeHidden());
    EXPECT_FALSE(bubble.IsVisible());
    EXPECT_FALSE(bubble.CanInteractWithBubble());
    EXPECT_FALSE(hero->m_WithinInteractableArea);
    canvas.m_HudIsInside = true;
    Steps(3);
    EXPECT_EQ(InfoBubble::CurrentInfoBubble(), &bubble);
    EXPECT_EQ(bubble.CurrentAnimation(), InfoBubble::ANIM_IDLE_CLOSE);
    EXPECT_TRUE(bubble.CanInteractWithBubble());
    EXPECT_TRUE(hero->m_WithinInteractableArea);
    bubble.ShowOnlyWhenHUDInside = false;
    canvas.m_HudIsInside = false;
    EXPECT_FALSE(bubble.ShouldBeHidden());   // hub bubbles ignore the display
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
} // namespace

namespace {
// The close and far looks of one animation stay in step: a persistent bubble turning current in
// its far idle goes on in the close idle from the same frame; it bobs from its x over 32.
TEST_F(InfoBubbleTest, PersistentLooksKeepTheirFrameAndBobOutOfStep)
{
    InfoBubble& quest = Bubble("quest bubble", 300.0f);
    quest.SetDoingImportantQuestDialogueBehaviour();
    Steps(60);
    ASSERT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_IDLE_FAR);
    Animated& anim = *quest.m_Anim;
    while (anim.GetCurrentFrame() != 2) Steps(1);
    quest.GetObject().SetLocalPosition(engine::Vec2{HeroAt().x + 10.0f, HeroAt().y});
    InfoBubble::SetCurrentInfoBubble(&quest);
    quest.Step();
    EXPECT_EQ(quest.CurrentAnimation(), InfoBubble::ANIM_IDLE_CLOSE);
    EXPECT_EQ(anim.GetCurrentFrame(), 2);
    ASSERT_TRUE(quest.m_Shake->IsShaking());
    EXPECT_EQ(quest.m_Shake->YShake(), InfoBubble::kBobAmplitude);
    EXPECT_EQ(quest.m_Shake->XShake(), 0.0f);
    // Stopping the important line makes it a plain bubble again, once hidden.
    quest.StopDoingImportantQuestDialogueBehaviour();
    EXPECT_EQ(quest.Behaviour(), InfoBubble::BEHAVIOUR::DEFAULT);
    quest.StopDoingImportantQuestDialogueBehaviour();   // only from the important line
    EXPECT_EQ(quest.Behaviour(), InfoBubble::BEHAVIOUR::DEFAULT);
}
} // namespace
