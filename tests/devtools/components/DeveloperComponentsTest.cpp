// The small developer components: the frame counter's text and place, the dig marker's grid, the
// test target's legs, the seed playlist and its report columns, and the food price table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/components/DebugDigUnderMouse.hpp"
#include "devtools/components/DebugDrawCollider.hpp"
#include "devtools/components/GenieBossDebugCanvas.hpp"
#include "devtools/components/SwitchBasicsDemo.hpp"
#include "devtools/panel/GeneralSettingsPanel.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PolygonCollider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "devtools/components/DebugTarget.hpp"
#include "devtools/components/FPSCount.hpp"
#include "devtools/components/PixelTools.hpp"
#include "devtools/components/TestFoodCost.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"

namespace {

// The text stays as it was (empty at first) until the frame count reaches a multiple of 5, and the
// smoothing starts on the fifth frame.
TEST(FPSCountText, RebuiltEveryFifthFrameAndSmoothedFromTheFifth)
{
    FPSCount counter;
    for (int frame = 1; frame <= 4; ++frame) {
        // Four ticks of 0.05 would pull an average up at once, so the unchanged start value and
        // the empty text together show that neither smoothing nor text building has begun.
        counter.Tick(0.05, 1);
        EXPECT_EQ(counter.text, "") << frame;
        EXPECT_FLOAT_EQ(counter.deltaTime, 0.01666f) << "no smoothing before the fifth frame";
    }
    counter.Tick(0.05, 1);
    // One smoothing step moves a tenth of the way to the new frame time: 0.01666 + 0.03334 * 0.1
    // is about 0.019994. That is about 50.02 frames a second, which the ceiling turns into 51 in
    // the text.
    const float smoothed = 0.01666f + (0.05f - 0.01666f) * 0.1f;
    EXPECT_FLOAT_EQ(counter.deltaTime, smoothed);
    EXPECT_EQ(counter.text, FPSCount::Format(smoothed, 1));
    const std::string fifth = counter.text;
    // Both arguments differ from the fifth call's, so a rebuilt text would end in "(0)" rather
    // than "(1)" and the comparison would fail.
    counter.Tick(0.5, 0);
    EXPECT_EQ(counter.text, fifth) << "frame 6 keeps the fifth frame's text";

    // The second argument is passed straight through to the brackets; the rate is one over the
    // first.
    EXPECT_EQ(FPSCount::Format(1.0f / 60.0f, 1), "60 fps (1)");
    EXPECT_EQ(FPSCount::Format(0.021f, 0), "48 fps (0)");   // the ceiling of 47.6
}

TEST(FPSCountText, PlaceFollowsTheScreenInWholePixels)
{
    const FPSCount::LabelPlace hd = FPSCount::PlaceFor(1280, 720);
    EXPECT_EQ(hd.x, 0);
    EXPECT_EQ(hd.y, 60);
    EXPECT_EQ(hd.width, 1280);
    // The 1440 here is twice the screen height of 720, and the font size below starts from the
    // same doubled value.
    EXPECT_EQ(hd.height, 14);     // 1440 / 100
    EXPECT_EQ(hd.fontSize, 32);   // 1440 / 45
    // The odd height pins the order of the arithmetic: doubling first gives 718 / 45 = 15, while
    // dividing first would give 7 and then 14.
    EXPECT_EQ(FPSCount::PlaceFor(640, 359).fontSize, 15);   // 718 / 45, integer division
}

TEST(DebugDigMarker, PointerSnapsToTheCellCentre)
{
    struct Case {
        engine::Vec2 world, marker;
    };
    // The marker is the pointer rounded to the nearest multiple of 8 on each axis, then moved by
    // +4 in x and -4 in y. For the last case 19.9 / 8 is 2.49, so 2 * 8 + 4 = 20, and -20.1 / 8 is
    // -2.51, so -3 * 8 - 4 = -28.
    const std::vector<Case> cases = {
        {{-3.0f, 5.0f}, {4.0f, 4.0f}},      // x rounds to 0, y to 8
        {{4.0f, -4.0f}, {12.0f, -12.0f}},   // halves away from zero
        {{-4.0f, 4.0f}, {-4.0f, 4.0f}},
        {{19.9f, -20.1f}, {20.0f, -28.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 m = DebugDigUnderMouse::MarkerFor(c.world);
        EXPECT_FLOAT_EQ(m.x, c.marker.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(m.y, c.marker.y) << c.world.x << "," << c.world.y;
    }
    // With both flags set a count of 7 digs. With only the second flag the count decides, so 10
    // digs and 11 does not. With neither flag even a count of 10 is not enough.
    EXPECT_TRUE(DebugDigUnderMouse::DigsThisFrame(true, true, 7));
    EXPECT_TRUE(DebugDigUnderMouse::DigsThisFrame(false, true, 10));
    EXPECT_FALSE(DebugDigUnderMouse::DigsThisFrame(false, true, 11));
    EXPECT_FALSE(DebugDigUnderMouse::DigsThisFrame(false, false, 10));
}

TEST(DebugTargetLegs, ZigZagsDownAcrossTheCentreLine)
{
    // Left of the centre line the next end is right of the camera, and the reverse; 64 lower each time.
    const engine::Vec3 right = DebugTarget::NextTarget({100.0f, 0.0f, 3.0f}, 264.0f, 264.0f, 528.0f);
    // 0.6 of 528 is 316.8, more than half, so the ends at 580.8 and -52.8 both lie outside a span
    // of 528 centred on 264.
    EXPECT_FLOAT_EQ(right.x, 264.0f + 528.0f * 0.6f);
    EXPECT_FLOAT_EQ(right.y, -64.0f);
    // The start's z of 3 is not carried into the leg's end.
    EXPECT_FLOAT_EQ(right.z, 0.0f);
    // The first result is fed back in as the start: 580.8 is right of 264, so the leg turns left,
    // and y goes from -64 to -128.
    const engine::Vec3 left = DebugTarget::NextTarget(right, 264.0f, 264.0f, 528.0f);
    EXPECT_FLOAT_EQ(left.x, 264.0f - 528.0f * 0.6f);
    EXPECT_FLOAT_EQ(left.y, -128.0f);
}

TEST(PixelToolsPlaylist, SeedsReportsAndTheNextRun)
{
    PixelTools tools;
    // The seeds must be in place before SetUpReports, which gives a report list only to the seeds
    // it finds at that moment.
    tools.seeds = {11, 22, 33};
    tools.SetUpReports();
    // A next seed exists while index + 1 is still below the number of seeds, so the last of the
    // three has none.
    const std::vector<bool> hasNext = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        tools.index = i;
        EXPECT_EQ(tools.HasNextSeed(), hasNext[static_cast<size_t>(i)]) << i;
    }
    // StoreValue takes no seed; it files the value under the seed at the current index, here 22.
    tools.index = 1;
    tools.StoreValue("12.5");
    int seed = 0;
    std::vector<std::string> reports;
    tools.GetData(1, seed, reports);
    EXPECT_EQ(seed, 22);
    EXPECT_EQ(reports, std::vector<std::string>{"12.5"});
    // Index 3 is one past the last seed. GetData then answers -1 and also empties the caller's
    // vector, which still held "12.5" from the call before.
    tools.GetData(3, seed, reports);
    EXPECT_EQ(seed, -1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ReportsPanel::ReportText(-1, {}), "Seed: -1\n");

    // Seeds added later have no report list: storing for one keeps nothing.
    tools.RandomSeed();
    // RandomSeed appends to the playlist and keeps what is there: 3 seeds plus 5 new ones make 8.
    ASSERT_EQ(tools.seeds.size(), 8u);
    // The new values are random, so only their range can be checked, with both ends allowed.
    for (size_t i = 3; i < 8; ++i) EXPECT_TRUE(tools.seeds[i] >= 0 && tools.seeds[i] <= 999'999'999);
    tools.index = 5;
    tools.StoreValue("9.0");
    tools.GetData(5, seed, reports);
    EXPECT_TRUE(reports.empty());

    // The session takes the current seed only while it has none of its own.
    EXPECT_EQ(PixelTools::SeedForSession(0, tools.seeds, 1), 22);
    // A first argument of 0 means that the session has no seed; any other value, such as 7, wins
    // over the playlist.
    EXPECT_EQ(PixelTools::SeedForSession(7, tools.seeds, 1), 7);
    // An index past the 8 seeds gives 0, which leaves the session without a seed instead of
    // reading outside the list.
    EXPECT_EQ(PixelTools::SeedForSession(0, tools.seeds, 99), 0);
}

TEST(PixelToolsPlaylist, RepeatedSeedStopsTheSetUpThere)
{
    PixelTools tools;
    // The 7 stands after the repeated 5 on purpose: if the set-up merely skipped the repeat, 7
    // would still get a list and the count would be 3.
    tools.seeds = {5, 6, 5, 7};
    tools.SetUpReports();
    EXPECT_EQ(tools.reports.size(), 2u);
    // The lists are keyed by seed, and those made before the repeat stay.
    EXPECT_TRUE(tools.reports.count(5) && tools.reports.count(6));
    EXPECT_FALSE(tools.reports.count(7));
}

TEST(ReportsPanelText, TwoColumnsFromTenReports)
{
    // Nine is the largest count that still gets one report on each line, so nine and ten test both
    // sides of the change in layout.
    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(std::to_string(i));
    std::string expected = "Seed: 3\n";
    for (int i = 0; i < 9; ++i) expected += "Time " + std::to_string(i) + ": " + std::to_string(i) + "\n";
    EXPECT_EQ(ReportsPanel::ReportText(3, nine), expected);

    std::vector<std::string> ten = nine;
    ten.push_back("9");
    expected = "Seed: 3\n";
    // Even entries end in a tab and odd ones in a line break, so a pair shares a line: "Time 0:
    // 0", tab, "Time 1: 1", line break.
    for (int i = 0; i < 10; ++i) expected += "Time " + std::to_string(i) + ": " + std::to_string(i) + (i % 2 ? "\n" : "\t");
    EXPECT_EQ(ReportsPanel::ReportText(3, ten), expected);
}

TEST(TestFoodCostTable, CostsPerDepth)
{
    // The amount of health comes first and the depth second: 3 health at 60 each is 180, while the
    // swapped reading would be 2 at 70, or 140.
    EXPECT_EQ(TestFoodCost::FoodCost(3, 2), 180);
    // The price of one health is 40 plus 10 for each depth, so 50 at depth 1 and 80 at depth 4.
    // The place names are padded to 12 characters to keep the "would cost" column aligned, so the
    // spaces count in the comparison.
    EXPECT_EQ(TestFoodCost::TableLine(1), "1/2/3/4/5 health in mushroom    would cost: 50/100/150/200/250");
    EXPECT_EQ(TestFoodCost::TableLine(2), "1/2/3/4/5 health in smelt/water would cost: 60/120/180/240/300");
    EXPECT_EQ(TestFoodCost::TableLine(3), "1/2/3/4/5 health in ML/hive     would cost: 70/140/210/280/350");
    EXPECT_EQ(TestFoodCost::TableLine(4), "1/2/3/4/5 health in DK castle   would cost: 80/160/240/320/400");
}

// Gives each of its tests a freshly initialised SaveManager. The manager is reached through static
// calls, so its state would otherwise outlast a test; the controller demo test further down uses
// this fixture too.
class DeveloperComponentsWorld : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The reset comes before Initialize so that the manager does not start on top of what an
        // earlier test left.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
    }
    void TearDown() override { SaveManager::ResetForTests(); }
};

// "fps" puts the counter on the canvas's object and its line shows; "fps off" hides it again.
TEST_F(DeveloperComponentsWorld, ConsoleSwitchesTheFrameCounter)
{
    // The canvas has to exist before the command runs: ShowFps gets only the parameters and the
    // printer, and must find the canvas by itself.
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    std::vector<std::string> printed;
    // The printer holds a reference to the vector above, which collects the output of both
    // commands for the one check at the end.
    auto print = [&](const std::string& line) { printed.push_back(line); };
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    Pair on;
    ConsoleToolCommands::ShowFps({on}, print);
    FPSCount* counter = canvas.GetObject().GetComponent<FPSCount>();
    ASSERT_NE(counter, nullptr);
    // Five frames are the fewest that give a text, as it is first built on the fifth; with four,
    // the checks on the label below would compare empty strings.
    for (int i = 0; i < 5; ++i) RunFrame(0.02);
    EXPECT_EQ(counter->timer, 5);
    engine::SceneObject* line = canvas.GetObject().FindChild("FPS counter");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(line->GetComponent<engine::TextLabel>()->GetText(), counter->text);
    EXPECT_NE(counter->text.find(" fps ("), std::string::npos);

    Pair off;
    off.isOff = true;
    ConsoleToolCommands::ShowFps({off}, print);
    // Switching off disables the component and hides its line but removes neither, which is why
    // both pointers can still be used here.
    EXPECT_FALSE(counter->IsEnabled());
    EXPECT_FALSE(line->ActiveSelf());
    EXPECT_EQ(printed, (std::vector<std::string>{"Frame counter on", "Frame counter off"}));
}

// A target leg eases from where it stood to the leg's end, and the next leg starts at once.
TEST_F(DeveloperComponentsWorld, TargetMovesAlongItsLeg)
{
    engine::SceneObject& object = world.CreateObject("debug target");
    object.SetPosition({0.0f, 0.0f, 0.0f});
    DebugTarget& target = object.AddComponent<DebugTarget>();
    // A straight curve makes the expected place easy to work out: half the duration is half the
    // way, so (10, -64) gives (5, -32).
    target.m_Curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    target.m_Duration = 1.0f;
    // The leg is written in by hand, so that the test does not depend on where NextTarget would
    // have placed it.
    target.m_StartPos = {0.0f, 0.0f, 0.0f};
    target.m_EndPos = {10.0f, -64.0f, 0.0f};
    target.m_TargetPos = target.m_EndPos;
    target.m_Time = 0.0f;
    target.PositionUpdate(0.5f);
    EXPECT_FLOAT_EQ(object.Position().x, 5.0f);
    EXPECT_FLOAT_EQ(object.Position().y, -32.0f);
    // The two halves add up to the full duration. This one call both puts the object on the leg's
    // end at -64 and sets up the next leg, with the time back at 0 and the end 64 lower at -128.
    target.PositionUpdate(0.5f);
    EXPECT_FLOAT_EQ(object.Position().y, -64.0f);
    EXPECT_FLOAT_EQ(target.m_Time, 0.0f) << "a finished leg starts the next";
    EXPECT_FLOAT_EQ(target.m_EndPos.y, -128.0f);
}

} // namespace

namespace {

// The outline: one polygon as drawn, else the union box of the box colliders (others skipped), the
// start corners left where no box reaches; it is worked out once and follows the hit-box switch.
class ColliderOutlineTest : public savetest::SaveTest {
protected:
    // The switch is static, so a test that left it on would change what later tests see.
    void TearDown() override { GameSessionController::DEBUG_HIT_BOX = false; }
};

TEST_F(ColliderOutlineTest, UnionBoxPolygonAndStartCorners)
{
    GameSessionController::DEBUG_HIT_BOX = true;
    engine::SceneObject& o = world.CreateObject("outlined");
    auto& a = o.AddComponent<engine::BoxCollider>();
    // With their offsets, the first box covers x -1 to 3 and y -1 to 1, the second x -3 to -1 and
    // y -2 to 4. Their union is x -3 to 3 and y -2 to 4.
    a.SetSize({4.0f, 2.0f});
    a.SetOffset({1.0f, 0.0f});
    auto& b = o.AddComponent<engine::BoxCollider>();
    b.SetSize({2.0f, 6.0f});
    b.SetOffset({-2.0f, 1.0f});
    auto& circle = o.AddComponent<engine::CircleCollider>();
    auto& line = o.AddComponent<engine::LineRenderer>();
    auto& d = o.AddComponent<DebugDrawCollider>();
    d.m_Colliders = {&a, &b, &circle};
    d.m_LineRenderer = &line;
    d.GetBounds();
    const std::vector<engine::Vec3> box = d.Outline();
    ASSERT_EQ(box.size(), 4u);
    // The corners run top left, top right, bottom right, bottom left, and each lies at z -5.
    const std::vector<engine::Vec3> expected = {{-3.0f, 4.0f, -5.0f}, {3.0f, 4.0f, -5.0f}, {3.0f, -2.0f, -5.0f},
                                                {-3.0f, -2.0f, -5.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(box[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(box[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(box[i].z, -5.0f) << i;
    }

    // With only a circle nothing narrows the start values, which are reversed: the minimum is 1000
    // and the maximum -1000, so that the first box reached replaces both. The corner order is the
    // same as above, so corner 0 is (minimum x, maximum y) = (1000, -1000).
    d.m_Colliders = {&circle};
    d.GetBounds();
    const std::vector<engine::Vec3> corners = d.Outline();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_FLOAT_EQ(corners[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(corners[0].y, -1000.0f);
    EXPECT_FLOAT_EQ(corners[1].x, -1000.0f);
    EXPECT_FLOAT_EQ(corners[2].y, 1000.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 1000.0f);

    auto& polygon = o.AddComponent<engine::PolygonCollider>();
    polygon.SetPoints({{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 3.0f}});
    polygon.SetOffset({1.0f, 1.0f});
    d.m_Colliders = {&polygon};
    // Calling GetBounds directly works the outline out again for the new list, even though it has
    // run before.
    d.GetBounds();
    const std::vector<engine::Vec3> drawn = d.Outline();
    ASSERT_EQ(drawn.size(), 3u);
    // The offset is added to each point, so (1, 3) becomes (2, 4); the three points stay three and
    // are not boxed into four corners.
    EXPECT_FLOAT_EQ(drawn[2].x, 2.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 4.0f);
}

TEST_F(ColliderOutlineTest, LineFollowsTheHitBoxSwitchAndIsWorkedOutOnce)
{
    GameSessionController::DEBUG_HIT_BOX = false;
    // The event is shared, so the number of subscribers is taken before the component exists and
    // compared with the number at the end.
    const int subscribers = GeneralSettingsPanel::OnupdateHitBoxStateEvent().Count();
    engine::SceneObject& o = world.CreateObject("outlined");
    auto& a = o.AddComponent<engine::BoxCollider>();
    auto& line = o.AddComponent<engine::LineRenderer>();
    auto& d = o.AddComponent<DebugDrawCollider>();
    d.m_Colliders = {&a};
    d.m_LineRenderer = &line;
    d.UpdateState();
    EXPECT_FALSE(line.IsEnabled());
    // While the switch is off the bounds are not even worked out; that waits until the line is
    // first shown.
    EXPECT_FALSE(d.m_HasCalculatedBounds);

    // The switch is set before the event is invoked, because the handler reads it to decide
    // whether to show the line.
    GameSessionController::DEBUG_HIT_BOX = true;
    GeneralSettingsPanel::OnupdateHitBoxStateEvent().Invoke();
    EXPECT_TRUE(line.IsEnabled());
    EXPECT_TRUE(d.m_HasCalculatedBounds);
    const float right = d.Outline()[1].x;
    // The box changes size between the two showings, but the x of the top right corner must stay
    // as read above.
    a.SetSize({10.0f, 10.0f});
    GameSessionController::DEBUG_HIT_BOX = false;
    GeneralSettingsPanel::OnupdateHitBoxStateEvent().Invoke();
    EXPECT_FALSE(line.IsEnabled());
    GameSessionController::DEBUG_HIT_BOX = true;
    GeneralSettingsPanel::OnupdateHitBoxStateEvent().Invoke();
    EXPECT_FLOAT_EQ(d.Outline()[1].x, right) << "the same outline is shown again";
    // The references into the object must not be used after this; the frame that follows runs
    // before the subscribers are counted.
    engine::Destroy(&o);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(GeneralSettingsPanel::OnupdateHitBoxStateEvent().Count(), subscribers) << "unsubscribed when destroyed";
}

} // namespace

namespace {

TEST(GenieBossOverlay, StateAndBattleDataTexts)
{
    using C = GenieBossDebugCanvas;
    EXPECT_EQ(C::ColorOptionToHex(C::COLOR_OPTION::RED), "<color=#FF0000>");
    EXPECT_EQ(C::ColorOptionToHex(static_cast<C::COLOR_OPTION>(9)), "<color=#FFFFFF>") << "unknown is white";
    // Only the part of the type name after the "+" is shown. A white tag at the end sets the
    // colour back, where a closing tag might be expected.
    EXPECT_EQ(C::StateText("Enemies.Genie_Boss.GenieBoss+Hover"),
              "<color=#FFFFFF><b>cur state:</b> Hover<color=#FFFFFF>");
    // Without battle data the text is empty, with no headings left standing.
    EXPECT_EQ(C::BattleDataText(std::nullopt), "");

    struct Case {
        int damageLeft;
        const char* healthTag;
    };
    // Zero is the edge case: no damage left already counts as complete and turns the line green,
    // as does a value below zero.
    for (const Case c : {Case{3, "<color=#FFFFFF>"}, Case{0, "<color=#00FF00>"}, Case{-1, "<color=#00FF00>"}}) {
        SCOPED_TRACE(c.damageLeft);
        const std::string text = C::BattleDataText(C::LevelBattleData{"arena_2", "VERTICAL", c.damageLeft, c.damageLeft <= 0,
                                                                       "Enemies.Genie_Boss.GenieBoss+EnvIdle"});
        const std::string w = "<color=#FFFFFF>";
        // Each line is wrapped in an opening colour and a white tag. Health and completion share
        // the colour of the case, while level, type and environment stay white.
        const std::string expected = w + "<b>level:</b> arena_2" + w + "\n" + w + "<b>type:</b> VERTICAL" + w + "\n" +
                                     c.healthTag + "<b>health:</b> " + std::to_string(c.damageLeft) + w + "\n" +
                                     c.healthTag + "<b>complete:</b> " + (c.damageLeft <= 0 ? "True" : "False") + w +
                                     "\n" + w + "<b>cur env:</b> EnvIdle" + w;
        EXPECT_EQ(text, expected);
    }
}

} // namespace

namespace {

// The demo saves exactly once, 300 frames in; only rumble buttons 1 and 2 do anything.
TEST_F(DeveloperComponentsWorld, ControllerDemoSavesOnceAfterThreeHundredFramesAndRumblesOnTwoButtons)
{
    SwitchBasicsDemo demo;
    demo.joyConPrompts.Init();
    EXPECT_EQ(demo.joyConPrompts.spriteLookup.size(), 25u);
    // Stopping one step short shows that the save belongs to step 300 itself and not to an earlier
    // one.
    for (int frame = 1; frame <= 299; ++frame) demo.Step();
    EXPECT_EQ(demo.SavesRequested(), 0);
    demo.Step();
    EXPECT_EQ(demo.SavesRequested(), 1);
    // 600 more steps reach 900, so a save repeated every 300 steps would raise the count to 3.
    for (int frame = 0; frame < 600; ++frame) demo.Step();
    EXPECT_EQ(demo.SavesRequested(), 1);

    struct Case {
        int button;
        bool rumbles;
    };
    // 0 and 3 are the neighbours of the two working buttons, and -1 checks a number below the
    // range; the result tells whether the click rumbled.
    for (const Case c : {Case{0, false}, Case{3, false}, Case{1, true}, Case{2, true}, Case{-1, false}})
        EXPECT_EQ(demo.OnClickRumble(c.button), c.rumbles) << c.button;
    EXPECT_FLOAT_EQ(demo.m_VibrationObject.m_Duration, 0.1f);
    EXPECT_FLOAT_EQ(demo.m_VibrationObject.m_MaxAmplitude, 0.7f);
}

} // namespace
