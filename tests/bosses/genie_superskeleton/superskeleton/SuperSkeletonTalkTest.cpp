// The super skeleton's talk in a headless room with the shipped terms and a dialogue box: the
// dialogue by role, tier and defeat and where its close leads, the box over or under the skeleton
// (with the display sliding out first), the judders, the unleashing's laugh line, the hero held
// and let go, and a missing dialogue that skips its talk.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"

namespace {

using Skeleton = Enemies::Super_Skeleton::SuperSkeleton;
namespace SkRules = Enemies::Super_Skeleton::Rules;

// The quest catalogue for the fixture, with just the quests, stages and facts these tests reach.
// Spawn saves 0 to 3 as the skeleton's quest stage, not the tens listed here. The unleashing must
// set UNLEASHED_SUPER_SKELETON, so that fact has to stay declared.
constexpr std::string_view kTalkQuests = R"({"version": 1, "quests": [
  {"id": "SUPER_SKELETON", "stages": [{"number": 0}, {"number": 10}, {"number": 20}, {"number": 30}, {"number": 40}],
   "facts": ["ENCOUNTERED_IN_TIER_ONE", "ENCOUNTERED_IN_TIER_THREE"]},
  {"id": "PATH_OF_THE_DEAD", "stages": [{"number": 0}, {"number": 10}], "facts": ["UNLEASHED_SUPER_SKELETON"]}]})";

// A world with one stage, one camera and one dialogue box, into which each test spawns its own
// room and skeleton. The quests, saves, character catalogue and theme outlive the world, so SetUp
// sets them and TearDown puts them back.
class SuperSkeletonTalkTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // A fixed seed, so that random draws repeat from run to run and the exact step counts
        // below hold.
        engine::Random::InitState(3);
        SaveManager::ResetForTests();
        engine::Localization::Reload();
        CharacterCatalogue::ClearInstance();
        // Loaded afresh after the clear above, so nothing from an earlier test's instance carries
        // over.
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(kTalkQuests, "skeleton quests"));
        Skeleton::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        // Each press is handed out once and then cleared. A test that sets presses.select
        // therefore gives a single press at the box's next poll, not a held key that would run
        // through several lines.
        box->m_InputSource = [this] {
            const DialogueBox::Presses p = presses;
            presses = {};
            return p;
        };
        // A fixed answer, since only the two tests with a hero create a PlayerInput object.
        box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        // The theme is static and Spawn overwrites it, so the value found here goes back in
        // TearDown.
        savedTheme = StageController::Theme;
    }
    void TearDown() override
    {
        StageController::Theme = savedTheme;
        Quests::QuestCatalogue::SetQuests({});
        CharacterCatalogue::ClearInstance();
        SaveManager::ResetForTests();
    }

    // Builds a room and a skeleton in it. The room's type, the stage's current level, the theme
    // and the saved quest stage are all in place before the skeleton is instantiated and
    // initialised, because role and tier come from them. A test that spawns again first destroys
    // the old room's object and runs a step.
    Skeleton& Spawn(ThemeId theme, std::optional<int> questStage, SpecialRoomType special = SpecialRoomType::NONE)
    {
        engine::SceneObject& o = world.CreateObject("skeleton room");
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = "skeleton room";
        level.m_Width = 40;
        level.m_Height = 22;
        level.m_SpecialType = special;
        stage->m_CurrentLevel = &level;
        room = &level;
        StageController::Theme = theme;
        // Without a value the save is left untouched, so a stage written by an earlier Spawn stays
        // unless the saves are reset.
        if (questStage) SaveManager::SetInt("QUEST_SUPER_SKELETON_STAGE", *questStage);
        engine::SceneObject& s = engine::Templates::Instantiate(Skeleton::kTemplate, {100.0f, -200.0f, 0.0f}, &level.GetObject());
        Skeleton* skeleton = s.GetComponent<Skeleton>();
        skeleton->enemy->Init(&level, true);
        // This step runs before the caller gets the skeleton, so steps counted from Talk do not
        // include it.
        StepFixed();
        return *skeleton;
    }
    // Enters the talk directly, without a fight. The defeat flag goes in before the state change,
    // since it decides the dialogue. Callers assert right after this with no step between, so the
    // hold, the body shape and the box's placing must happen on entering the state.
    void Talk(Skeleton& s, bool defeated)
    {
        s.isDefeated = defeated;
        s.stateMachine->ChangeState(SkRules::StateKey("TalkToPlayer"));
    }
    // Presses select on every typed-out line until the box closes.
    void PressThrough()
    {
        // A box waiting for the display to slide out is not active yet, so the scheduled opening
        // must keep the loop alive too. The cap of 3000 steps turns a box that never closes into a
        // failed assertion instead of a hang.
        for (int i = 0; i < 3000 && (box->IsActive() || box->IsOpenScheduled()); ++i) {
            // Pressing only once the line is fully typed out means each press moves on a line.
            if (box->m_NavDisplayed) presses.select = true;
            StepFixed();
        }
    }
    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    DialogueBox* box = nullptr;
    // Written by the tests and emptied by the box's input source as it reads them.
    DialogueBox::Presses presses;
    // The room of the latest Spawn. It is not cleared when that room is destroyed, so use it only
    // between a Spawn and the matching Destroy.
    Level* room = nullptr;
    ThemeId savedTheme{};
};

// Runs each talk from entry to close, checking the first line logged and the state that follows.
// No UICanvas is built here, which is why the box can open without a wait.
TEST_F(SuperSkeletonTalkTest, TheDialogueFollowsRoleTierAndDefeatAndItsCloseLeadsOn)
{
    struct Case {
        const char* name;
        ThemeId theme;
        std::optional<int> questStage;
        SpecialRoomType special;
        bool defeated;
        const char* firstLine;
        // The name of the state expected once the box has closed.
        const char* after;
    };
    // The room type outranks the tier: HIVE in a plain room gives the tier 3 defeat, while HIVE in
    // a MAZE_START room gives the unleashing. Tiers 4 and 5 share one dialogue and are the ones
    // where a beaten skeleton dies instead of laughing.
    const Case kCases[] = {
        {"the first rise in tier 1", ThemeId::MUSHROOM, 0, SpecialRoomType::NONE, false, "SUPER_SKELETON_INTRO_1_LINE_1", "Idle"},
        {"the first rise in tier 4", ThemeId::DK_CASTLE, 3, SpecialRoomType::NONE, false, "SUPER_SKELETON_INTRO_4_LINE_1", "Idle"},
        {"beaten in tier 2", ThemeId::SMELT_WORKS, 1, SpecialRoomType::NONE, true, "SUPER_SKELETON_DEFEAT_2_LINE_1", "Laugh"},
        {"beaten in tier 3", ThemeId::HIVE, 2, SpecialRoomType::NONE, true, "SUPER_SKELETON_DEFEAT_3_LINE_1", "Laugh"},
        {"beaten in tier 4", ThemeId::DK_CASTLE, 3, SpecialRoomType::NONE, true, "SUPER_SKELETON_DEFEAT_4_LINE_1", "Die"},
        {"beaten in tier 5: the fourth's words", ThemeId::CHRYSTAL_CORE, 3, SpecialRoomType::NONE, true, "SUPER_SKELETON_DEFEAT_4_LINE_1", "Die"},
        {"the maze's figure", ThemeId::HIVE, 1, SpecialRoomType::MAZE_START, false, "POTD_SUPER_SKELETON_UNLEASH_LINE_1", "Laugh"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        Skeleton& s = Spawn(c.theme, c.questStage, c.special);
        // Started after Spawn, so the line found below can only come from this talk.
        engine::LogCapture log;
        Talk(s, c.defeated);
        EXPECT_EQ(s.currentBodyShape->GetName(), Skeleton::BODY_SHAPE_DIALOGUE);
        EXPECT_TRUE(s.enemy->m_Harmless);
        StepFixed(2);
        EXPECT_TRUE(box->IsActive()) << "no display to slide: the box opens at once";
        EXPECT_TRUE(log.Contains(std::string(DialogueBox::kLineLogPrefix) + c.firstLine));
        EXPECT_EQ(s.CurrentStateName(), "TalkToPlayer") << "it waits for the box";
        PressThrough();
        EXPECT_FALSE(box->IsActive());
        EXPECT_EQ(s.CurrentStateName(), c.after);
        // The old room goes, and a step passes, before the next case spawns its own.
        engine::Destroy(&room->GetObject());
        StepFixed();
    }
}

// Checks both sides of the height threshold with a display present. At -190 the sum is top - 65,
// under the limit of top - 64, so the box goes over the skeleton. At -188 it is top - 63, past the
// limit, so the box goes under and the display can stay.
TEST_F(SuperSkeletonTalkTest, TheBoxGoesUnderASkeletonHighOnTheScreenElseOverItAfterTheDisplaySlidesOut)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    struct Case {
        const char* name;
        float aboveScreenTop;   // the skeleton's y against the screen top
        bool hudInside;
        bool top;
        bool slides;
    };
    // The threshold: y + 125 above the screen top - 64, so y above top - 189.
    const Case kCases[] = {
        {"low on the screen, display in: over it, after the slide", -190.0f, true, true, true},
        {"low on the screen, display out already: over it at once", -190.0f, false, true, false},
        {"high on the screen: under it at once", -188.0f, true, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        Skeleton& s = Spawn(ThemeId::MUSHROOM, 0);
        // Placed after Spawn's step and right before Talk, so the skeleton cannot move off the
        // tested height in between.
        s.GetObject().SetPosition(engine::Vec3{100.0f, camera->GetScreenTop() + c.aboveScreenTop, 0.0f});
        // Where the display is and where it should be are set alike, so a slide seen after Talk
        // was started by the talk.
        canvas.m_HudIsInside = c.hudInside;
        canvas.m_HudShouldBeInside = c.hudInside;
        Talk(s, false);
        // Checked before any step: when a slide is needed the box is only scheduled, otherwise it
        // is already open.
        EXPECT_EQ(box->IsActive(), !c.slides);
        EXPECT_EQ(box->IsOpenScheduled(), c.slides);
        EXPECT_EQ(canvas.IsSliding(), c.slides);
        for (int i = 0; i < 100 && !box->IsActive(); ++i) StepFixed();
        EXPECT_TRUE(box->IsActive());
        EXPECT_EQ(box->TopScreen(), c.top);
        // While the box is up, the display is in only if it began in and did not have to slide:
        // false, false and true for the three cases.
        EXPECT_EQ(canvas.m_HudIsInside, c.hudInside && !c.slides);
        PressThrough();
        EXPECT_EQ(s.CurrentStateName(), "Idle");
        EXPECT_TRUE(s.isShowingHealthBar) << "the fight begins with the bar up";
        for (int i = 0; i < 100 && canvas.IsSliding(); ++i) StepFixed();
        // The second case shows the rule best: the display began out, yet a talk over the skeleton
        // ends with it in.
        EXPECT_EQ(canvas.m_HudIsInside, c.hudInside || c.top) << "the display is back after a talk over the skeleton";
        engine::Destroy(&room->GetObject());
        StepFixed();
    }
}

// Counts steps from Talk to pin the judder's period, then follows the unleashing line by line to
// see when the animation changes.
TEST_F(SuperSkeletonTalkTest, ABeatenSkeletonJuddersEveryFiftyStepsAndTheUnleashingLaughsOnItsThirdLine)
{
    {
        Skeleton& s = Spawn(ThemeId::SMELT_WORKS, 1);
        Talk(s, true);
        // Step 49 must still be quiet and step 50 must shake, so an error of one step either way
        // fails.
        StepFixed(49);
        EXPECT_FALSE(s.shake->IsShaking()) << "no judder before step 50";
        StepFixed(1);
        EXPECT_TRUE(s.shake->IsShaking());
        EXPECT_TRUE(s.animation.CurrentAnim() == Enemies::Super_Skeleton::SuperSkeletonAnimation::ANIM::defeat_idle);
        PressThrough();
        engine::Destroy(&room->GetObject());
        StepFixed();
    }
    Skeleton& s = Spawn(ThemeId::HIVE, 1, SpecialRoomType::MAZE_START);
    Talk(s, false);
    using ANIM = Enemies::Super_Skeleton::SuperSkeletonAnimation::ANIM;
    EXPECT_TRUE(s.animation.CurrentAnim() == ANIM::idle);
    // Twice the judder period, so a judder wrongly shared with the unleashing would have shown.
    StepFixed(100);
    EXPECT_FALSE(s.shake->IsShaking()) << "it is not beaten: no judders";
    // The line on show, counted by presses: it starts at 1, and the second press makes it 3 and
    // ends the loop.
    int line = 1;
    for (int i = 0; i < 3000 && box->IsActive() && line < 3; ++i) {
        if (box->m_NavDisplayed) {
            presses.select = true;
            ++line;
        }
        StepFixed();
        if (line < 3) {
            EXPECT_TRUE(s.animation.CurrentAnim() == ANIM::idle) << "line " << line;
        }
    }
    // One more step lets the animation catch up with the third line.
    StepFixed();
    EXPECT_EQ(line, 3);
    EXPECT_TRUE(s.animation.CurrentAnim() == ANIM::laugh) << "the third line laughs";
}

// The hero stands at x 160 and the skeleton at 100, so facing it means facing left. Input and
// invincibility are checked on entry and again after the close, because a hold that outlived the
// talk would leave the player stuck.
TEST_F(SuperSkeletonTalkTest, TheHeroIsHeldFacingTheSkeletonUntilTheTalkEnds)
{
    engine::SceneObject& inputObject = world.CreateObject("PlayerInput");
    PlayerInput& input = inputObject.AddComponent<PlayerInput>();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {160.0f, -200.0f, 0.0f}).GetComponent<Player>();
    // The stage must know the hero before Talk, as the hold is applied on entering the state.
    stage->m_Player = &hero;
    StepFixed();
    Skeleton& s = Spawn(ThemeId::SMELT_WORKS, 1);
    Talk(s, true);
    EXPECT_TRUE(input.DisabledInput());
    EXPECT_TRUE(hero.IsInvincible());
    EXPECT_FALSE(hero.m_GoingRight) << "the hero right of it turns left";
    PressThrough();
    EXPECT_EQ(s.CurrentStateName(), "Laugh");
    EXPECT_FALSE(input.DisabledInput());
    EXPECT_FALSE(hero.IsInvincible());
    // Cleared so that the stage does not keep a pointer to the hero into teardown.
    stage->m_Player = nullptr;
}

// A dialogue that cannot be shown must not trap the fight in its talk: the state logs an error,
// opens no box and moves on to Laugh, the same state a tier 2 defeat reaches after its words.
TEST_F(SuperSkeletonTalkTest, AMissingDialogueSkipsItsTalkAndLetsTheHeroGo)
{
    struct Case {
        const char* name;
        const char* dialogueName;   // what the template named
        const char* logged;
    };
    const Case kCases[] = {
        {"none named", "", "dialogueSuperSkeletonDefeatSkeleton2: the template names no dialogue; its talk is skipped"},
        {"no such terms", "SUPER_SKELETON_NOBODY",
         "dialogueSuperSkeletonDefeatSkeleton2: its first line \"SUPER_SKELETON_NOBODY_LINE_1\" is not in the term table; its talk is skipped"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        Skeleton& s = Spawn(ThemeId::SMELT_WORKS, 1);
        // Theme SMELT_WORKS at stage 1 is tier 2, so this is the dialogue the talk will ask for.
        s.dialogueSuperSkeletonDefeatSkeleton2.SetName(c.dialogueName);
        engine::LogCapture log;
        Talk(s, true);
        StepFixed(2);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, std::string("super skeleton: ") + c.logged));
        EXPECT_FALSE(box->IsActive());
        EXPECT_EQ(s.CurrentStateName(), "Laugh") << "it goes on as if the box had closed";
        engine::Destroy(&room->GetObject());
        StepFixed();
    }
}

// The maze's start room: revealed, the figure rises and holds the hero, unleashes itself in words
// (laughing on the third line), leaps away through the floor, puts out the room's glowing eyes once
// below the screen and only then goes; the path of the dead has begun and the hero is free.
TEST_F(SuperSkeletonTalkTest, ThePathOfTheDeadFigureRisesUnleashesItselfPutsOutTheEyesAndGoes)
{
    engine::SceneObject& inputObject = world.CreateObject("PlayerInput");
    PlayerInput& input = inputObject.AddComponent<PlayerInput>();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {40.0f, -200.0f, 0.0f}).GetComponent<Player>();
    stage->m_Player = &hero;
    StepFixed();
    Skeleton& s = Spawn(ThemeId::HIVE, 1, SpecialRoomType::MAZE_START);
    // The figure is destroyed during this test, so the later checks go through a handle, which can
    // tell that it is gone, and not through the reference.
    engine::Handle<Skeleton> figure(&s);
    // The camera on the figure, so it has to fall out of the picture.
    camera->GetObject().SetPosition(engine::Vec3{100.0f, -160.0f, camera->GetObject().Position().z});
    MazeRoom& maze = MazeRoom::Of(*room);
    engine::SceneObject& eyesA = world.CreateObject("glowing eyes a");
    engine::SceneObject& eyesB = world.CreateObject("glowing eyes b");
    maze.StartingRoomGlowingEyes = {engine::Handle<engine::SceneObject>(&eyesA), engine::Handle<engine::SceneObject>(&eyesB)};
    const Quests::Quest* path = Quests::QuestCatalogue::Find(Quests::QuestId::PATH_OF_THE_DEAD);
    engine::LogCapture log;
    // Unlike the other tests, this one starts from the reveal and lets the states follow on by
    // themselves.
    s.OnRevealedInPathOfTheDead();
    for (int i = 0; i < 400 && s.CurrentStateName() != "TalkToPlayer"; ++i) StepFixed();
    ASSERT_EQ(s.CurrentStateName(), "TalkToPlayer");
    EXPECT_TRUE(input.DisabledInput()) << "held since its rise";
    EXPECT_TRUE(hero.m_GoingRight) << "facing the figure on its right";
    EXPECT_FALSE(path->HasStarted()) << "nothing is unleashed before the words end";
    PressThrough();
    EXPECT_TRUE(log.Contains("dialogue line: POTD_SUPER_SKELETON_UNLEASH_LINE_3"));
    EXPECT_EQ(s.CurrentStateName(), "Laugh");
    EXPECT_FALSE(input.DisabledInput()) << "free once the talk is over";
    EXPECT_FALSE(hero.IsInvincible());
    float yWhenEyesWentOut = 0.0f;
    bool eyesOut = false;
    // Runs until the figure is gone or its destroy timer is set, whichever is seen first, with 600
    // steps as the cap.
    for (int i = 0; i < 600 && figure.Get() && figure.Get()->enemy->m_DestroyTimer == 0; ++i) {
        StepFixed();
        // Catches only the first step on which the eyes are out, to record how low the figure was
        // at that moment.
        if (!eyesOut && !eyesA.ActiveSelf()) {
            eyesOut = true;
            yWhenEyesWentOut = figure.Get() ? figure.Get()->GetObject().Position().y : 0.0f;
            EXPECT_TRUE(figure.Get() && figure.Get()->enemy->m_DestroyTimer == 0) << "the eyes go out before the figure goes";
        }
    }
    EXPECT_TRUE(log.Contains("super skeleton state: JumpOffscreen"));
    EXPECT_TRUE(eyesOut);
    EXPECT_FALSE(eyesB.ActiveSelf());
    // One unit of slack is allowed at the screen's edge.
    EXPECT_LT(yWhenEyesWentOut, camera->GetScreenBottom() + 1.0f) << "out only once it is below the screen";
    EXPECT_TRUE(!figure.Get() || figure.Get()->enemy->m_DestroyTimer != 0) << "the figure goes";
    EXPECT_TRUE(path->HasStarted());
    EXPECT_TRUE(path->IsFact("UNLEASHED_SUPER_SKELETON"));
    EXPECT_FALSE(log.Contains("super skeleton state: Idle")) << "it never fights";
    stage->m_Player = nullptr;
}

// The same choices as plain functions, without a world. Tier 5 falls back to the fourth intro. A
// beaten skeleton with no quest role dies even in tier 2, where the quest's own skeleton would
// laugh and return to the story.
TEST(SuperSkeletonTalkRulesTest, TheDialogueAndWhatFollowsByRoleTierAndDefeat)
{
    using Q = Quests::QuestId;
    using After = SkRules::AfterTalk;
    struct Case {
        Q role;
        int tier;
        bool defeated;
        std::string_view dialogue;
        After after;
    };
    const Case kCases[] = {
        {Q::SUPER_SKELETON, 1, false, "dialogueSuperSkeletonIntroSkeleton1", After::IDLE},
        {Q::SUPER_SKELETON, 3, true, "dialogueSuperSkeletonDefeatSkeleton3", After::LAUGH},
        {Q::SUPER_SKELETON, 4, true, "dialogueSuperSkeletonDefeatSkeleton4", After::DIE},
        {Q::SUPER_SKELETON, 5, false, "dialogueSuperSkeletonIntroSkeleton4", After::IDLE},
        {Q::NONE, 2, true, "dialogueSuperSkeletonDefeatSkeleton2", After::DIE},
        {Q::PATH_OF_THE_DEAD, 3, false, "dialoguePOTDSuperSkeletonUnleash", After::LAUGH},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.dialogue) + " tier " + std::to_string(c.tier));
        EXPECT_EQ(SkRules::TalkDialogueName(c.role, c.tier, c.defeated), c.dialogue);
        EXPECT_EQ(SkRules::AfterTalkFor(c.role, c.tier, c.defeated), c.after);
    }
}

// Guards the shipped data: each dialogue field in the template must hold a name whose first line
// is in the term table, since a talk without one is skipped. The unleashing's laugh line is
// checked by itself, because the laugh hangs on that exact term.
TEST(SuperSkeletonTalkRulesTest, EveryShippedDialogueNamesARunOfTerms)
{
    engine::Localization::Reload();
    const engine::Value& values = engine::Templates::Values(Skeleton::kTemplate);
    for (std::string_view field : Skeleton::DialogueNames()) {
        // A field absent from the template reads as an empty name and fails the next check with
        // the field printed.
        const std::string name = values["dialogues"][field].AsString("");
        EXPECT_FALSE(name.empty()) << field;
        EXPECT_TRUE(engine::Localization::TermExists(std::string(DialogueBox::kDialoguesPrefix) + name + "_LINE_1")) << field;
    }
    EXPECT_TRUE(engine::Localization::TermExists(Skeleton::TalkToPlayer::kUnleashLaughLine));
}

} // namespace
