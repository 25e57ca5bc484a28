/*
 * Checks the controller effects of the porting library, from the named effects of GamePadHelper
 * through InputManager down to a back end that records each call as a line of text. The switches,
 * the routines kept per controller number and the helper are shared state, so each test gets its
 * own recorder and host. Fades, cycles and the noise rumble run as routines on that host and move
 * on as frames are run, so the number and length of the frames decide which calls appear.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PortingFixture.hpp"

namespace {
using namespace Tessmark::Porting;
using Input::GamePadHelper;
using Input::InputManager;

// A stream prints a float with up to six digits and no trailing zeros. Texts such as 0.9375 match
// because the colours in these tests are exact in binary.
std::string Col(engine::Color c)
{
    std::ostringstream s;
    s << c.r << "," << c.g << "," << c.b << "," << c.a;
    return s.str();
}

// Sees every call the library makes into its back end, in order.
struct RecordingInput : InputManager::InputImpl {
    std::vector<std::string> calls;
    bool CheckValidControllerID(int id, const std::string& method) override
    {
        calls.push_back("check " + std::to_string(id) + " " + method);
        // The call is recorded and then passed to the base class, so the range rule under test is
        // the library's own and not the recorder's.
        return InputImpl::CheckValidControllerID(id, method);
    }
    void SetVibration(int id, uint8_t l, uint8_t r) override
    {
        calls.push_back("vibration " + std::to_string(id) + " " + std::to_string(l) + " " + std::to_string(r));
    }
    void SetLeftTrigger(int id, const InputManager::TriggerEffectParams& p, bool force) override
    {
        calls.push_back("left trigger " + std::to_string(id) + " type " + std::to_string(static_cast<int>(p.type)) + (force ? " forced" : ""));
    }
    void SetRightTrigger(int id, const InputManager::TriggerEffectParams&, bool) override { calls.push_back("right trigger " + std::to_string(id)); }
    void SetTriggerOff(int id, InputManager::GamePadTrigger t) override
    {
        calls.push_back("trigger off " + std::to_string(id) + (t == InputManager::GamePadTrigger::LeftTrigger ? " left" : " right"));
    }
    void SetLightBar(int id, engine::Color c) override { calls.push_back("light " + std::to_string(id) + " " + Col(c)); }
    void PlayVibration(int id, const InputManager::AudioSourceDef* def) override
    {
        calls.push_back("play vibration " + std::to_string(id) + (def ? " " + def->name : " none"));
    }
    std::shared_ptr<InputManager::AudioSourceDef> CreateAudioSourceDef(const std::string& name, const std::string&, bool, const std::string&,
                                                                       const std::string&) override
    {
        // The source is marked as playing from the start, so that a stop can be seen on it;
        // StopVibrations() leaves no line in the record.
        auto def = std::make_shared<InputManager::AudioSourceDef>();
        def->name = name;
        def->m_MyvibrationSource = std::make_shared<InputManager::AudioSource>();
        def->m_MyvibrationSource->playing = true;
        return def;
    }
    // Only the calls that reached the light bar.
    std::vector<std::string> Lights() const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("light ", 0) == 0) out.push_back(c);
        return out;
    }
};

struct Host : engine::Component {};

class PortingInputTest : public porting_test::PortingTest {
protected:
    void SetUp() override
    {
        PortingTest::SetUp();
        InputManager::Instance().BeforeSplashScreen();
        auto rec = std::make_unique<RecordingInput>();
        // The plain pointer is taken before the move. InputManager owns the recorder from then on,
        // and the test only looks into it.
        input = rec.get();
        InputManager::Instance().SetImplementation(std::move(rec));
        host = &world.CreateObject("manager").AddComponent<Host>();
        InputManager::SetRoutineHostForTests(host);
        Frame();   // routines started between frames take this frame's length for their first step
    }
    static GamePadHelper& helper() { return GamePadHelper::Instance(); }
    void Frame() { RunFrame(0.0625); }   // 1/16 s keeps the sums exact
    RecordingInput* input = nullptr;
    Host* host = nullptr;
};

TEST_F(PortingInputTest, ControllerNumbersZeroToThreeAreValidAndOthersLeaveTheLightBarAlone)
{
    for (int id : {-1, 0, 3, 4})
        EXPECT_EQ(InputManager::Instance().CurrentInputImpl()->CheckValidControllerID(id, "x"), id >= 0 && id < 4) << id;
    input->calls.clear();
    InputManager::ChangeLightbarColorAndFadeOut(4, {1, 0, 0, 1}, 1.0f, {0, 0, 0, 1}, {1, 1, 1, 1}, nullptr, true, true);
    InputManager::ChangeLightbarColorCycle(4, engine::ColorGradient(), 1.0f, 2, {0, 0, 0, 1}, {1, 1, 1, 1}, true, true);
    InputManager::ChangeLightbarColor(-1, {1, 0, 0, 1});
    // A refused number gets no further than the check: no reset colour, no first step and no entry
    // in the routine maps.
    EXPECT_EQ(input->calls, (std::vector<std::string>{"check 4 ChangeLightbarColorAndFadeOut", "check 4 ChangeLightbarColorCycle",
                                                      "check -1 ChangeLightbarColor"}));
    EXPECT_TRUE(InputManager::lightRoutines->empty());
    EXPECT_TRUE(InputManager::lightCyclingRoutines->empty());
    InputManager::SetVibration(7, 1, 2);   // the other operations pass the number on unchanged
    EXPECT_EQ(input->calls.back(), "vibration 7 1 2");
}

TEST_F(PortingInputTest, ResetSkipsTransparentBlackOnly)
{
    // With alpha 0 the bar is left as it is; black with alpha 1 is a real colour and is sent.
    InputManager::ResetLightBar(1, {0, 0, 0, 0});
    EXPECT_TRUE(input->Lights().empty());
    InputManager::ResetLightBar(1, {0, 0, 0, 1});
    EXPECT_EQ(input->Lights(), std::vector<std::string>{"light 1 0,0,0,1"});
}

TEST_F(PortingInputTest, AFadeOfTimeZeroMakesOneColourStep)
{
    InputManager::ChangeLightbarColorAndFadeOut(0, {1, 0, 0, 1}, 0.0f, {0, 0, 1, 1}, {}, nullptr, false, true);
    EXPECT_EQ(input->Lights(), std::vector<std::string>{"light 0 1,0,0,1"}) << "k of the default curve at 0 is 0";
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(input->Lights().size(), 1u);
    // The handle of the finished routine stays in the map, so an entry there does not mean that a
    // fade is still running.
    EXPECT_FALSE(host->IsRunning(InputManager::lightRoutines->at(0)));
}

TEST_F(PortingInputTest, AFadeCarriesItsColourAlongTheCurveAndEndsWithoutALastChange)
{
    // A curve held at one half moves the present colour half way to the target in each step: 1
    // becomes 0.5, 0.25 and 0.125. The steps build on each other and do not start again from the
    // first colour, and the fade ends short of black. The first step is made inside the call
    // itself.
    const engine::ValueCurve half({{0.0f, 0.5f}, {10.0f, 0.5f}});
    InputManager::ChangeLightbarColorAndFadeOut(2, {1, 1, 1, 1}, 0.125f, {0, 0, 0, 1}, {}, &half, false, true);
    for (int i = 0; i < 5; ++i) Frame();
    // Steps at progress 0, 1/16 and 1/8 s; past 1/8 s it ends.
    EXPECT_EQ(input->Lights(), (std::vector<std::string>{"light 2 0.5,0.5,0.5,1", "light 2 0.25,0.25,0.25,1", "light 2 0.125,0.125,0.125,1"}));
}

TEST_F(PortingInputTest, ASecondFadeReplacesTheFirstAndFadesAndCyclesRunTogether)
{
    // Five seconds keep these routines unfinished over the few frames run here, so one that is not
    // running was stopped and did not run out.
    InputManager::ChangeLightbarColorAndFadeOut(1, {1, 0, 0, 1}, 5.0f, {0, 0, 0, 1}, {}, nullptr, false, true);
    const engine::RoutineHandle first = InputManager::lightRoutines->at(1);
    InputManager::ChangeLightbarColorCycle(1, engine::ColorGradient({{{0, 1, 0, 1}, 0.0f}}, {}), 5.0f, 3, {}, {}, false, true);
    const engine::RoutineHandle cycle = InputManager::lightCyclingRoutines->at(1);
    InputManager::ChangeLightbarColorAndFadeOut(1, {0, 0, 1, 1}, 5.0f, {0, 0, 0, 1}, {}, nullptr, false, true);
    const engine::RoutineHandle second = InputManager::lightRoutines->at(1);
    EXPECT_NE(first, second);
    EXPECT_FALSE(host->IsRunning(first));
    EXPECT_TRUE(host->IsRunning(second));
    EXPECT_TRUE(host->IsRunning(cycle)) << "a fade does not stop the cycle";
    Frame();
    EXPECT_TRUE(host->IsRunning(second));
    EXPECT_TRUE(host->IsRunning(cycle));
}

TEST_F(PortingInputTest, ACycleWalksTheGradientPerCycleThenSetsTheFinalColour)
{
    // The flag before the last asks for the reset colour, white here, ahead of the effect; the
    // calls that pass false there record no such first line.
    InputManager::ChangeLightbarColorCycle(3, engine::ColorGradient(), 1.0f, 0, {0.5f, 0, 0, 1}, {1, 1, 1, 1}, true, true);
    EXPECT_EQ(input->Lights(), (std::vector<std::string>{"light 3 1,1,1,1", "light 3 0.5,0,0,1"})) << "the reset, then at once the final colour";
    EXPECT_FALSE(host->IsRunning(InputManager::lightCyclingRoutines->at(3)));

    input->calls.clear();
    // The gradient is read at the seconds passed, not at the share of the cycle: 1/16 s gives
    // 0.9375 red and 0.0625 blue although the cycle's time is then used up. Two cycles of two
    // steps and the final colour make five calls.
    const engine::ColorGradient g({{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}}, {});
    InputManager::ChangeLightbarColorCycle(0, g, 0.0625f, 2, {0, 1, 0, 1}, {}, false, true);
    for (int i = 0; i < 6; ++i) Frame();
    // Each cycle: progress 0 and 1/16 s are within its time, 1/8 s is past it.
    EXPECT_EQ(input->Lights(), (std::vector<std::string>{"light 0 1,0,0,1", "light 0 0.9375,0,0.0625,1", "light 0 1,0,0,1",
                                                         "light 0 0.9375,0,0.0625,1", "light 0 0,1,0,1"}));
}

TEST_F(PortingInputTest, PlayerColours)
{
    struct Case {
        int id;
        engine::Color c;
    };
    for (const Case& c : {Case{0, {0, 0, 1, 1}}, Case{1, {1, 0, 0, 1}}, Case{2, {0, 1, 0, 1}}, Case{3, {1, 0, 1, 1}}, Case{-1, {0, 0, 0, 1}},
                          Case{4, {0, 0, 0, 1}}})
        EXPECT_EQ(InputManager::GetPlayerColor(c.id), c.c) << c.id;
}

TEST_F(PortingInputTest, NoiseRumbleRestartsWhenAskedTwiceAndStopsAfterItsTime)
{
    helper().VibrateNoise();
    EXPECT_TRUE(input->calls.empty()) << "the vibration switch is off";
    InputManager::Instance().SetVibration(true);
    helper().VibrateNoise();
    Frame();
    // Asking again stops the running rumble first, which gives the zero call in between, and
    // counts the time anew from here: three frames make 0.1875 s, the fourth 0.25 s.
    helper().VibrateNoise();
    EXPECT_EQ(input->calls, (std::vector<std::string>{"vibration 0 64 128", "vibration 0 0 0", "vibration 0 64 128"}));
    input->calls.clear();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(input->calls.empty()) << "0.2 s not yet passed";
    Frame();
    EXPECT_EQ(input->calls, std::vector<std::string>{"vibration 0 0 0"});
    EXPECT_FALSE(helper().vibrationNoiseRoutine);
}

// Fills in no speaker sounds, so audiosDef stays unset. Tests have to hand this data over before
// OnStarted(), which builds the helper's named effects from it.
Input::HapticData_SO Haptics()
{
    Input::HapticData_SO h;
    Input::InputManager::TriggerEffectParams weapon;
    weapon.type = InputManager::TriggerEffect::Weapon;
    h.triggersData.data = {{"Dig", weapon}};
    h.lightBarColors.data = {{"Hurt", {{1, 0, 0, 1}, 0.5f, {}}}};
    h.vibrationData.data = {{"Bees", {"bees", "", true}}, {"Hit", {"hit", "", false}}};
    h.noiseVibrationData = {"rumble"};
    return h;
}

TEST_F(PortingInputTest, TriggersAreSetOnceUntilSwitchedOffThroughTheHelper)
{
    Input::HapticData_SO::SetForTests(Haptics());
    helper().OnStarted();
    helper().SetLeftTrigger("Dig");
    EXPECT_TRUE(input->calls.empty()) << "the triggers switch is off";
    InputManager::Instance().SetTriggers(true);
    helper().SetLeftTrigger("Dig");
    helper().SetLeftTrigger("Dig");
    helper().SetRightTrigger("Nothing");   // no such effect
    // Setting an effect needs the switch, taking it off does not, so the left trigger is still
    // released below. Each release acts only on a trigger the helper has set: the second left one
    // and the right one do nothing.
    InputManager::Instance().SetTriggers(false);
    helper().SetLeftTriggerOff();
    helper().SetLeftTriggerOff();
    helper().SetRightTriggerOff();
    EXPECT_EQ(input->calls, (std::vector<std::string>{"left trigger 0 type 3 forced", "trigger off 0 left"}));
    EXPECT_FALSE(helper().leftTrigger);
}

TEST_F(PortingInputTest, NamedEffectsComeFromTheHapticDataAndNothingWithoutIt)
{
    Input::HapticData_SO::SetForTests(Haptics());
    helper().OnStarted();
    ASSERT_EQ(helper().noisesDef.size(), 1u);
    EXPECT_EQ(helper().noisesDef[0]->name, "noise_rumble");
    ASSERT_TRUE(helper().vibrationsDef);
    EXPECT_EQ(helper().vibrationsDef->at("Bees")->name, "audioVibration_Bees");
    EXPECT_FALSE(helper().audiosDef) << "no speaker sounds: no map";
    // The named vibrations play without the vibration switch, which this test leaves alone, and an
    // unknown name is passed over. The light bar does need its own switch, turned on below.
    helper().VibrateBeehive(true);
    helper().PlayVibration(2, "Hit");
    helper().PlayVibration(2, "Unknown");
    InputManager::Instance().SetLightBar(true);
    helper().ChangeLightBarColor("Hurt", 1);
    helper().StopVibrations();
    EXPECT_EQ(input->calls, (std::vector<std::string>{"play vibration 0 audioVibration_Bees", "play vibration 2 audioVibration_Hit",
                                                      "check 1 ChangeLightbarColor", "light 1 1,0,0,1"}));
    EXPECT_FALSE(helper().vibrationsDef->at("Bees")->m_MyvibrationSource->playing);

    // The helper built its maps from the earlier data, so a new one is needed for the missing data
    // to show. The light-bar switch is not turned off again, so it is the lack of data that keeps
    // the calls below silent.
    GamePadHelper::ResetForTests();
    Input::HapticData_SO::SetForTests(std::nullopt);
    input->calls.clear();
    helper().OnStarted();
    EXPECT_FALSE(helper().vibrationsDef);
    EXPECT_TRUE(helper().noisesDef.empty());
    helper().VibrateBeehive(true);
    helper().ChangeLightBarColor("Hurt", 1);
    helper().StopVibrations();
    EXPECT_TRUE(input->calls.empty());
}

TEST_F(PortingInputTest, HelperLightBarFadeGoesToWhiteOnThePlayersController)
{
    helper().ChangeLightBarColor(engine::Color{1, 0, 0, 1}, 0.5f);
    EXPECT_TRUE(input->calls.empty()) << "the light-bar switch is off";
    InputManager::Instance().SetLightBar(true);
    helper().ChangeLightBarColor(engine::Color{1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(input->Lights(), (std::vector<std::string>{"light 0 1,1,1,1", "light 0 1,0,0,1"})) << "the white reset, then the first step";
    EXPECT_TRUE(host->IsRunning(InputManager::lightRoutines->at(0)));
}

TEST(PortingHapticDataTest, TheShippedAssetReadsWithItsNamedEffects)
{
    // There is no fixture here, so the shared state left by earlier tests is cleared by hand; the
    // data has to come from the shipped file and not from SetForTests().
    porting_test::ResetPorting();
    Input::HapticData_SO* data = Input::HapticData_SO::HapticData();
    ASSERT_NE(data, nullptr) << "data/porting/PortingHapticData.json";
    // Builds the lookup by name that dictionary() gives out below.
    data->vibrationData.Init();
    data->triggersData.Init();
    ASSERT_TRUE(data->vibrationData.dictionary());
    EXPECT_TRUE(data->vibrationData.dictionary()->count("Bees"));
    EXPECT_FALSE(data->triggersData.dictionary()->empty());
    std::string error;
    EXPECT_FALSE(Input::HapticData_SO::Parse("{broken", error));
    EXPECT_NE(error.find("not readable"), std::string::npos);
}
} // namespace
