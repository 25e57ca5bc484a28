/*
 * Runs a ComboCuirass through its own calls and through fixed steps, and checks the combo value
 * together with what it tells a recording bar. The fixture sets the stage's static values, a
 * StageController and a hero who wears the cuirass; most tests then call Counting, which attaches
 * the armour, restarts it, begins play and sets a value. From there gains, penalties, the drain or
 * bare steps move the value, with tables of cases for the separate rules. Other tests enter
 * through the installed links and hooks, to show that digs, hits, hurts and stage changes arrive
 * at the same component.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "enemies/framework/EnemyLinks.hpp"
#include "gear/GearInstall.hpp"
#include "gear/armour/ComboCuirass.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

using Bonus = ComboCuirass::BONUS_TYPE;
using Throb = IComboCuirassBar::THROB_STRENGTH;

// Keeps what the armour asks of its bar.
class ComboCuirassTestBar : public IComboCuirassBar {
public:
    // Install and Uninstall are paired with the object's lifetime, so the link refers to this bar
    // just while the fixture holding it exists.
    ComboCuirassTestBar() { ComboCuirassBarLink::Install(this); }
    ~ComboCuirassTestBar() override { ComboCuirassBarLink::Uninstall(this); }
    void SlideBar(float percentage) override { fill = percentage; }
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    void Throb(THROB_STRENGTH strength) override { throbs.push_back(strength); }
    void StartShake() override { shaking = true; }
    void StopShake() override { shaking = false; }
    void LoseComboShake() override { ++loseShakes; }
    void StartRedFlash() override { ++redFlashes; }
    void StopRedFlash() override {}
    void SetFlashTimer(int steps) override { flashTimer = steps; }
    void SetTargetAlpha(float alpha) override { targetAlpha = alpha; }
    std::optional<engine::Vec2> CanvasPosition() const override { return at; }
    // Empty by default, which plays a bar that is on no canvas.
    std::optional<engine::Vec2> at;
    // Starts outside the 0 to 100 a combo can have, so a bar that was not slid cannot pass for an
    // empty one. targetAlpha starts at -1 for the same reason.
    float fill = -1.0f;
    int shows = 0, hides = 0, loseShakes = 0, redFlashes = 0, flashTimer = 0;
    bool shaking = false;
    float targetAlpha = -1.0f;
    std::vector<THROB_STRENGTH> throbs;
};

class ComboCuirassTest : public savetest::SaveTest {
protected:
    // Stage and Theme are static and outlive a test, so they are set afresh here. Stage 1 in
    // MUSHROOM is a plain place where the combo may change; tests that need another place override
    // these values.
    ComboCuirassTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 1;
        StageController::Theme = ThemeId::MUSHROOM;
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        hero = &world.CreateObject("hero").AddComponent<Player>();
        stage->m_Player = hero;
        // The counter works while this is the worn type. With another type set, gains are ignored
        // even after StartCounter.
        hero->CurrentArmourType = Player::ArmourType::ARMOUR_COMBO_CUIRASS;
    }
    // This body runs before the base class is torn down, so the stage has let go of the hero by
    // then, and the static stage number is back at 0 for the next test.
    ~ComboCuirassTest() override
    {
        stage->m_Player = nullptr;
        StageController::Stage = 0;
    }
    // Worn, play begun, at a value.
    ComboCuirass& Counting(float value)
    {
        ComboCuirass& combo = ComboCuirass::Ensure(*hero);
        // The order matters: Init puts the value at 0 and leaves the counter stopped, StartCounter
        // lets it count, and the value comes last because Init would wipe it. Tests call this
        // again for each case on the same hero.
        combo.Init();
        combo.StartCounter();
        combo.SetCurrentCombo(value);
        return combo;
    }
    // Makes a further level on each call and points the stage at it. A test that loops over rooms
    // sets m_CurrentLevel back to null before its next case.
    Level& CurrentLevel(SpecialRoomType type, bool sideRoom)
    {
        Level& level = world.CreateObject("level").AddComponent<Level>();
        level.m_SpecialType = type;
        level.m_IsSideRoom = sideRoom;
        stage->m_CurrentLevel = &level;
        return level;
    }

    // Members are built before the constructor's body runs, so the bar is linked before the hero
    // or the armour exists.
    ComboCuirassTestBar bar;
    StageController* stage = nullptr;
    Player* hero = nullptr;
};

// The drill capsule's drain trail starts at the bar: the camera plus the bar's place on the canvas;
// a bar on no canvas leaves the view's top-left corner.
TEST_F(ComboCuirassTest, TheCapsulesDrainTrailStartsAtTheBar)
{
    engine::SceneObject& c = world.CreateObject("Main Camera");
    c.AddComponent<engine::Camera>();
    CameraController& camera = c.AddComponent<CameraController>();
    // With the controller disabled, the view is simply the size and position given here.
    camera.SetEnabled(false);
    camera.WIDTH = 96.0f;
    camera.HEIGHT = 80.0f;
    c.SetPosition({400.0f, -200.0f, 0.0f});
    GearInstall::InstallLinks();
    bar.at = engine::Vec2{-150.0f, 100.0f};
    engine::Vec3 from = CapsuleGearLink::Get().comboTrailStart();
    // 400 - 150 = 250 across and -200 + 100 = -100 down: the canvas place is added to the camera's
    // centre.
    EXPECT_FLOAT_EQ(from.x, 250.0f);
    EXPECT_FLOAT_EQ(from.y, -100.0f);
    bar.at.reset();
    from = CapsuleGearLink::Get().comboTrailStart();
    // WIDTH and HEIGHT are distances from the centre here, so the corner is at 304, -120.
    EXPECT_FLOAT_EQ(from.x, 400.0f - 96.0f);
    EXPECT_FLOAT_EQ(from.y, -200.0f + 80.0f);
    // Puts the capsule's link back, so that its trail start does not outlast this camera.
    CapsuleGearLink::Reset();
}

// The amount per gain follows from the rows: two hits from 0 give 5, so 2.5 each; a kill gives 5,
// a dig 1.5, a super downthrust dig 0.25, the queen bee 10 and any other number 1. From 99 a kill
// would give 104 and is held at 100.
TEST_F(ComboCuirassTest, GainsFollowTheirTableAndStopAtAHundred)
{
    struct Case {
        const char* name;
        float start;
        // Kept as a number and cast at the call, so that a row can pass 9 and reach the gain used
        // for other types.
        int type;
        int times;
        float expected;
        bool throbs;
        Throb throb;
    };
    const Case cases[] = {
        {"enemy hit", 0.0f, 0, 2, 5.0f, true, Throb::SMALL},
        {"enemy killed", 10.0f, 1, 1, 15.0f, true, Throb::LARGE},
        {"dirt dug", 0.0f, 2, 4, 6.0f, true, Throb::SMALL},
        {"super downthrust dig", 0.0f, 3, 4, 1.0f, true, Throb::SMALL},
        {"queen bee defeated", 50.0f, 4, 1, 60.0f, true, Throb::LARGE},
        {"any other gain", 3.0f, 9, 2, 5.0f, false, Throb::SMALL},
        {"a gain at 99 stops at 100", 99.0f, 1, 1, 100.0f, true, Throb::LARGE},
        {"gains at 100 count no further", 100.0f, 2, 3, 100.0f, true, Throb::SMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboCuirass& combo = Counting(c.start);
        // The bar is shared by the cases, so throbs of the case before would spoil the count.
        bar.throbs.clear();
        for (int i = 0; i < 30; ++i) combo.Step();   // the timer moves; a gain puts it back
        for (int i = 0; i < c.times; ++i) combo.IncreaseCombo(static_cast<Bonus>(c.type));
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), c.expected);
        EXPECT_FLOAT_EQ(bar.fill, c.expected);
        // A gain restarts the wait before the decay, even at 100 where the value itself no longer
        // moves.
        EXPECT_EQ(combo.TimerStartDecrease(), 0);
        EXPECT_EQ(bar.flashTimer, ComboCuirass::kGainFlashSteps);
        // One throb per gain, also at the cap. The fallback type fills the bar without a throb.
        EXPECT_EQ(bar.throbs.size(), c.throbs ? static_cast<size_t>(c.times) : 0u);
        if (c.throbs && !bar.throbs.empty()) { EXPECT_EQ(bar.throbs.front(), c.throb); }
    }
}

// A penalty moves the timer on instead of restarting it: the combo is then where 374 quiet steps
// would have brought it. The next step is the 375th and warns, 26 steps reach 400 with the value
// unchanged, and the 27th starts the decay.
TEST_F(ComboCuirassTest, AHurtTakesTenAndWarnsRedOnTheNextStep)
{
    struct Case {
        const char* name;
        float start;
        int type;
        float expected;
        int shakes;
    };
    const Case cases[] = {
        {"a hurt at 5 leaves 0", 5.0f, 0, 0.0f, 1},
        {"a hurt at 50", 50.0f, 0, 40.0f, 1},
        {"another penalty takes 1", 5.0f, 3, 4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboCuirass& combo = Counting(c.start);
        // Both counters add up over the cases, so each case starts them at 0.
        bar.loseShakes = 0;
        bar.redFlashes = 0;
        combo.Penalty(static_cast<ComboCuirass::PENALTY_TYPE>(c.type));
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), c.expected);
        EXPECT_EQ(bar.loseShakes, c.shakes);
        EXPECT_EQ(combo.TimerStartDecrease(), ComboCuirass::kRedWarningAfter);
        combo.Step();
        // An empty bar has nothing to warn about.
        EXPECT_EQ(bar.redFlashes, c.expected > 0.0f ? 1 : 0);
        for (int i = 0; i < 25; ++i) combo.Step();
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), c.expected) << "the decay waits 26 steps";
        combo.Step();
        // A value already at 0 cannot fall, so that row has a small bound which accepts 0 but no
        // rise.
        EXPECT_LT(combo.CurrentCombo(), c.expected > 0.0f ? c.expected : 0.001f);
    }
}

// A hero hurt through his health loses the combo: the hero's link reaches the armour.
TEST_F(ComboCuirassTest, TheHerosDigsAndHurtsReachTheCombo)
{
    // The links must be installed first: without them the hero, ground and enemy calls below have
    // no way to the armour.
    GearInstall::InstallLinks();
    ComboCuirass& combo = Counting(20.0f);
    // The flag picks the kind of dig: false adds 1.5, true the 0.25 of a super downthrust, so 20
    // becomes 21.5 and then 21.75.
    HeroGearLink::Current().ComboDirtDig(*hero, false);
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 21.5f);
    HeroGearLink::Current().ComboDirtDig(*hero, true);
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 21.75f);
    GroundObjectLinks::Services().increaseDirtDigCombo();
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 23.25f);
    // False counts as a hit and adds 2.5, true as a kill and adds 5, which brings 23.25 to 25.75
    // and then 30.75.
    EnemyGearHooks::Get().heroHitEnemy(false);
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 25.75f);
    EnemyGearHooks::Get().heroHitEnemy(true);
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 30.75f);
    // With 6 health the hero lives through the loss of 2, so the change seen is the hurt's penalty
    // of 10 and not an effect of dying.
    StageController::SetHealth(6);
    hero->ChangeHealth(-2, true, false, false, false, false);
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 20.75f);
    StageFlowLinks::LevelHooks().resetComboForNextStage();
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 0.0f);
    EXPECT_TRUE(combo.IsStopped()) << "the next stage waits for play to begin";
    HeroGearLink::Current().StartComboCounter(*hero);
    EXPECT_FALSE(combo.IsStopped());
}

TEST_F(ComboCuirassTest, WithoutAGainTheComboDecaysAfterFourHundredStepsAndBlinksRedFrom375)
{
    ComboCuirass& combo = Counting(40.0f);
    // The gain puts the timer at 0, so the step numbers below count from here. It also lifts 40 to
    // 41.5.
    combo.IncreaseCombo(Bonus::DIRT_DIG);
    const float after = 41.5f;
    for (int step = 1; step <= 374; ++step) combo.Step();
    EXPECT_EQ(bar.redFlashes, 0);
    combo.Step();   // step 375
    EXPECT_EQ(bar.redFlashes, 1);
    for (int step = 376; step <= 400; ++step) combo.Step();
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), after);
    // The warning is sent once on entering the red stretch and is not repeated on the steps up to
    // 400.
    EXPECT_EQ(bar.redFlashes, 1);
    combo.Step();   // step 401: 7 a second
    // One step lasts 0.02 seconds, so it takes 7 * 0.02 = 0.14 and leaves 41.36.
    EXPECT_NEAR(combo.CurrentCombo(), after - 7.0f * 0.02f, 1e-4f);
    EXPECT_EQ(bar.flashTimer, ComboCuirass::kGainFlashSteps);
    for (int i = 0; i < 49; ++i) combo.Step();
    // Fifty decaying steps of 0.14 make 7, which leaves 34.5.
    EXPECT_NEAR(combo.CurrentCombo(), after - 7.0f, 1e-3f);
    // 400 more steps would take 56, more than the 34.5 left, so this also shows that the decay
    // stops at 0.
    for (int i = 0; i < 400; ++i) combo.Step();
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 0.0f);
}

TEST_F(ComboCuirassTest, TheCounterWaitsForPlayAndForTheArmour)
{
    struct Case {
        const char* name;
        bool started;
        Player::ArmourType armour;
        bool counts;
    };
    const Case cases[] = {
        {"counting", true, Player::ArmourType::ARMOUR_COMBO_CUIRASS, true},
        {"play not begun", false, Player::ArmourType::ARMOUR_COMBO_CUIRASS, false},
        {"another armour", true, Player::ArmourType::ARMOUR_STALWART_PLATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboCuirass& combo = ComboCuirass::Ensure(*hero);
        // Init stops the counter again, so a case that called StartCounter does not leave the next
        // one counting.
        combo.Init();
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), 0.0f);
        if (c.started) combo.StartCounter();
        hero->CurrentArmourType = c.armour;
        combo.IncreaseCombo(Bonus::ENEMY_DEAD);
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), c.counts ? 5.0f : 0.0f);
        // Where the kill counted, 5 - 10 is held at 0. In the other rows the value is 0 already
        // and must not go below it.
        combo.Penalty(ComboCuirass::PENALTY_TYPE::HURT);
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), 0.0f);
        // The hero is shared by the cases, so the cuirass goes back on for the next one.
        hero->CurrentArmourType = Player::ArmourType::ARMOUR_COMBO_CUIRASS;
    }
}

TEST_F(ComboCuirassTest, TheDrillCapsulesDrainTakesOnePointTwoAStepWhateverTheRoom)
{
    ComboCuirass& combo = Counting(10.0f);
    // Gains and hurts are refused in this kind of room, which makes it the place to show that the
    // drain works regardless.
    CurrentLevel(SpecialRoomType::BOSS_CONNECTION, false);
    combo.SetIsDraining(true);
    EXPECT_TRUE(bar.shaking);
    for (int i = 0; i < 5; ++i) combo.Step();
    // Five steps take 5 * 1.2 = 6 from 10. Five more would take the value to -2, and it is held at
    // 0.
    EXPECT_NEAR(combo.CurrentCombo(), 4.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) combo.Step();
    EXPECT_FLOAT_EQ(combo.CurrentCombo(), 0.0f);
    combo.SetIsDraining(false);
    EXPECT_FALSE(bar.shaking);
    combo.Reset();
    EXPECT_FALSE(combo.IsDraining());
}

// Both answers are static functions of a Situation, so no stage or level is needed. They are
// independent: a boss room is frozen although CanChangeIn says yes, while a cutscene is not frozen
// and still allows no change. The combo holds still if either rule says so.
TEST_F(ComboCuirassTest, FrozenAndUnchangingPlaces)
{
    using R = SpecialRoomType;
    using S = ComboCuirass::Situation;
    struct Case {
        const char* name;
        S situation;
        bool frozen;
        bool canChange;
    };
    // Builds a default Situation, which is the plain level, and applies a single change to it, so
    // a row shows just what differs.
    auto at = [](auto change) {
        S s;
        change(s);
        return s;
    };
    // The stage number matters in the decision room: it is frozen at stage 3 but not at stage 2,
    // and allows no change at either.
    const Case cases[] = {
        {"a plain level", S{}, false, true},
        {"a side room", at([](S& s) { s.sideRoom = true; }), true, false},
        {"a boss room", at([](S& s) { s.room = R::BOSS; }), true, true},
        {"after the boss", at([](S& s) { s.room = R::POST_BOSS; }), true, true},
        {"the vault entrance", at([](S& s) { s.room = R::VAULT_ENTRANCE; }), true, true},
        {"the vault", at([](S& s) { s.room = R::VAULT; }), true, true},
        {"the decision room of stage 3", at([](S& s) { s.room = R::DECISION_ROOM; s.stage = 3; }), true, false},
        {"the decision room of stage 2", at([](S& s) { s.room = R::DECISION_ROOM; s.stage = 2; }), false, false},
        {"the boss connection", at([](S& s) { s.room = R::BOSS_CONNECTION; }), false, false},
        {"the crystal core", at([](S& s) { s.crystalCoreTheme = true; }), true, true},
        {"phasing", at([](S& s) { s.phasing = true; }), true, false},
        {"the hub", at([](S& s) { s.hub = true; s.stage = 0; }), false, false},
        {"collecting a chest", at([](S& s) { s.collectingChest = true; }), false, false},
        {"dead", at([](S& s) { s.dead = true; }), false, false},
        {"a cutscene or snow globe", at([](S& s) { s.cutsceneOrSnowGlobe = true; }), false, false},
        {"the camera pans", at([](S& s) { s.cameraPanning = true; }), false, false},
        {"the dialogue box or shop", at([](S& s) { s.dialogueBoxOrShopScreen = true; }), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComboCuirass::FrozenIn(c.situation), c.frozen);
        EXPECT_EQ(ComboCuirass::CanChangeIn(c.situation, false), c.canChange);
        EXPECT_FALSE(ComboCuirass::CanChangeIn(c.situation, true)) << "stopped never changes";
    }
}

// The stage's own rooms are read: nothing changes in side rooms, boss rooms, vaults, on the hub or
// in the crystal core, and the bar dims where the counter is frozen.
TEST_F(ComboCuirassTest, TheStagesRoomsHoldTheComboStill)
{
    struct Case {
        const char* name;
        SpecialRoomType room;
        bool sideRoom;
        int stageNumber;
        ThemeId theme;
        float alpha;
    };
    const Case cases[] = {
        {"side room", SpecialRoomType::NONE, true, 1, ThemeId::MUSHROOM, 0.5f},
        {"boss room", SpecialRoomType::BOSS, false, 1, ThemeId::MUSHROOM, 0.5f},
        {"vault", SpecialRoomType::VAULT, false, 1, ThemeId::MUSHROOM, 0.5f},
        {"hub", SpecialRoomType::NONE, false, 0, ThemeId::MUSHROOM, 1.0f},
        {"crystal core", SpecialRoomType::NONE, false, 4, ThemeId::CHRYSTAL_CORE, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboCuirass& combo = Counting(30.0f);
        // The value is set while the place is still plain, and the room comes after it. The end of
        // the loop restores the plain place for the next case.
        CurrentLevel(c.room, c.sideRoom);
        StageController::Stage = c.stageNumber;
        StageController::Theme = c.theme;
        combo.IncreaseCombo(Bonus::ENEMY_DEAD);
        combo.Penalty(ComboCuirass::PENALTY_TYPE::HURT);
        // 500 steps go well past the 400 of the wait, so a decay would show. The gain and the hurt
        // before them must be refused too, or the value would not still be 30.
        for (int i = 0; i < 500; ++i) combo.Step();
        EXPECT_FLOAT_EQ(combo.CurrentCombo(), 30.0f);
        // The hub keeps the full alpha: the combo holds still there without being frozen.
        EXPECT_FLOAT_EQ(bar.targetAlpha, c.alpha);
        StageController::Stage = 1;
        StageController::Theme = ThemeId::MUSHROOM;
        stage->m_CurrentLevel = nullptr;
    }
}

// Wearing the cuirass shows its bar at 0 and switches the combo on; taking it off hides both.
TEST_F(ComboCuirassTest, WearingAndTakingOffTheCuirassShowsAndHidesItsBar)
{
    GearInstall::InstallLinks();
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    // The object stays inactive until the catalogue is set, so the inventory becomes active with
    // its items already known.
    o.SetActive(false);
    Inventory& inv = o.AddComponent<Inventory>();
    inv.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    // The fixture dresses the hero in the cuirass, so he changes to another armour first. Putting
    // the cuirass on is then a real change, and no combo component exists before it.
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_STALWART_PLATE;
    EXPECT_EQ(ComboCuirass::Of(*hero), nullptr);
    inv.WearArmour(inv.GetItemByID("ARMOUR_COMBO_CUIRASS"), true, false);
    ComboCuirass* combo = ComboCuirass::Of(*hero);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_FLOAT_EQ(combo->CurrentCombo(), 0.0f);
    // Putting the armour on does not begin play, so the counter waits for StartCounter.
    EXPECT_TRUE(combo->IsStopped());
    EXPECT_EQ(bar.shows, 1);
    EXPECT_EQ(ComboCuirass::Instance(), combo);
    inv.WearArmour(inv.GetItemByID("ARMOUR_STALWART_PLATE"), true, false);
    // Taking it off disables the component and leaves it on the hero, so the pointer taken above
    // can still be read.
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_EQ(bar.hides, 1);
}

} // namespace
