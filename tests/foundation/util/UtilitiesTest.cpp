/*
 * Pins down what the Utilities helpers do: how many draws they take from the engine's global
 * generator, how they turn numbers into text, how they fill in translated terms and how they step
 * coroutines. The random tests seed the generator first and then read a RandomDrawRecorder, which
 * is cleared between groups of calls. The translation test installs its own term sources, which
 * stay in force between calls, and ends with an empty one. The world tests build object trees and
 * move time on with StepFixed.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/Utilities.hpp"

using engine::RandomDrawRecorder;

TEST(UtilitiesTest, PercentAndSignDrawCounts)
{
    engine::Random::InitState(7);
    RandomDrawRecorder rec;
    // Exactly 100 succeeds without a draw, but 0, 101 and 150 cost one each, so the count goes
    // from 0 to 4. A shortcut for 0 or for values above 100 would give the same answers and yet
    // shift the later draws of a seeded run.
    EXPECT_TRUE(Utilities::GetRandomPercent(100.0f));
    EXPECT_TRUE(Utilities::GetRandomPercent(100));
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_FALSE(Utilities::GetRandomPercent(0));
    EXPECT_FALSE(Utilities::GetRandomPercent(0.0f));
    EXPECT_TRUE(Utilities::GetRandomPercent(101));
    EXPECT_TRUE(Utilities::GetRandomPercent(150.0f));
    ASSERT_EQ(rec.Count(), 4);
    for (const auto& d : rec.Draws()) {
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d.a, 0.0);
        EXPECT_EQ(d.b, 100.0);
    }
    rec.Clear();
    for (int i = 0; i < 20; ++i) {
        int s = Utilities::RandomSign();
        EXPECT_TRUE(s == -1 || s == 1);
    }
    EXPECT_EQ(rec.Count(), 20);
    EXPECT_EQ(rec.Draws()[0].b, 2.0);
    rec.Clear();
    // The upper bound is raised by one for an exclusive draw: 3 to 3 becomes a draw from 3 to 4,
    // taken even though only one result is possible.
    EXPECT_EQ(Utilities::RandomRangeInclusive(3, 3), 3);
    ASSERT_EQ(rec.Count(), 1);
    EXPECT_EQ(rec.Draws()[0].a, 3.0);
    EXPECT_EQ(rec.Draws()[0].b, 4.0);
}

TEST(UtilitiesTest, SystemRandomNeverTouchesTheGlobalGenerator)
{
    engine::Random::InitState(11);
    // Taken after seeding; comparing whole states at the end also catches a change that the
    // recorder does not count.
    const engine::RandomState before = engine::Random::GetState();
    RandomDrawRecorder rec;
    // An empty range gives its lower bound. The int form leaves the upper bound out, the float
    // form may return it.
    EXPECT_EQ(Utilities::srand(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        int v = Utilities::srand(2, 6);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 6);
        float f = Utilities::srand(2.0f, 4.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 4.0f);
    }
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_EQ(engine::Random::GetState(), before);
}

TEST(UtilitiesTest, TimerTextAndFullWidthDigits)
{
    struct Case { int ms; const char* text; };
    // Fractions are cut, not rounded: 83456 ms is 1 min 23 s and 456 ms, shown as 45 hundredths,
    // and 59999 stays 00:59:99. There is no hour field, so 6000000 ms runs on to 100 minutes.
    const Case kCases[] = {{0, "00:00:00"}, {83456, "01:23:45"}, {59999, "00:59:99"}, {3600000, "60:00:00"},
                           {6000000, "100:00:00"}, {9, "00:00:00"}, {10, "00:00:01"}};
    for (const Case& c : kCases) EXPECT_EQ(Utilities::MilliToMinSecHundr(c.ms), c.text) << c.ms;
    EXPECT_EQ(Utilities::SecondsToMilliseconds(1.2345f), 1234);
    EXPECT_EQ(Utilities::SecondsToMilliseconds(-0.0019f), -1);

    // The sign, spaces, slash and letter are dropped, and a comma comes out as a full-width point.
    EXPECT_EQ(Utilities::ToFullWidthNumbers("-1,5"), "１．５");
    EXPECT_EQ(Utilities::ToFullWidthNumbers("12:30 / 9.x"), "１２：３０９．");
    EXPECT_EQ(Utilities::ToFullWidthNumbers(2.5f), "２．５");
    EXPECT_EQ(Utilities::ToHalfWidth("１２：３０ＡＢ"), "12:30AB");
    EXPECT_EQ(Utilities::ReverseString(""), "");
    // Reversal goes by character: these Arabic digits take two bytes each in UTF-8, and swapping
    // bytes would break them.
    EXPECT_EQ(Utilities::ReverseString("ab١٢"), "٢١ba");
}

TEST(UtilitiesTest, TranslateAndReplaceKeyReplacesEveryKeyEverywhere)
{
    Utilities::SetTermSource({[](std::string_view t) { return std::string("Pay <x> gems, <X> left, <x> again (") + std::string(t) + ")"; },
                              [] { return std::string("English"); }, [] { return false; }});
    EXPECT_EQ(Utilities::TranslateAndReplaceKey("T", {"<x>", "<X>"}, 12),
              "Pay 12 gems, 12 left, 12 again (T)");
    // A coloured value is followed by a white colour tag, and a key that was not listed, here the
    // capital one, stays in the text.
    EXPECT_EQ(Utilities::TranslateAndReplaceKey("T", {"<x>"}, "3", "#FF0000"),
              "Pay <color=#FF0000>3<color=#FFFFFF> gems, <X> left, <color=#FF0000>3<color=#FFFFFF> again (T)");

    Utilities::SetTermSource({[](std::string_view) { return std::string("<x>円"); }, [] { return std::string("Japanese"); },
                              [] { return false; }});
    EXPECT_EQ(Utilities::TranslateAndReplaceKey("T", {"<x>"}, 1.5f), "１．５円");

    // Right to left: the number and the key are reversed, the colour tags are not.
    Utilities::SetTermSource({[](std::string_view) { return std::string("a >x< b <x>"); }, [] { return std::string("Arabic"); },
                              [] { return true; }});
    // The key is found both as written and reversed, so both places in the term are filled.
    EXPECT_EQ(Utilities::TranslateAndReplaceKey("T", {"<x>"}, "12", "#0F0"),
              "a <color=#0F0>21<color=#FFFFFF> b <color=#0F0>21<color=#FFFFFF>");
    Utilities::SetTermSource({});
    // With an empty source the key itself serves as the term.
    EXPECT_EQ(Utilities::TranslateAndReplaceKey("<x>!", {"<x>"}, 4), "4!");
}

class UtilitiesWorldTest : public engine::test::WorldTest {};

TEST_F(UtilitiesWorldTest, ChildLookupsSearchDirectChildrenOnly)
{
    auto& root = world.CreateObject("root");
    auto& a = root.CreateChild("Arm_1");
    root.CreateChild("Leg");
    auto& b = root.CreateChild("Arm_2");
    a.CreateChild("Hand");
    EXPECT_EQ(Utilities::GetChildByName(root, "Leg"), root.Child(1));
    EXPECT_EQ(Utilities::GetChild(root, "Hand"), nullptr);
    EXPECT_EQ(Utilities::GetChildStartingWithName(root, "Arm"), (std::vector<engine::SceneObject*>{&a, &b}));
    EXPECT_TRUE(Utilities::GetChildStartingWithName(root, "Head").empty());
}

TEST_F(UtilitiesWorldTest, RoutinesWaitAndNest)
{
    // 0.1 s in steps of 0.02 f: five single-precision sums stay just below 0.1, so six yields.
    engine::Routine wait = Utilities::WaitForSecondsCor(0.1f);
    int yields = 0;
    while (Utilities::MoveNextCoroutine(wait)) ++yields;
    EXPECT_EQ(yields, 6);
    engine::Routine none = Utilities::WaitForSecondsCor(0.0f);
    EXPECT_FALSE(Utilities::MoveNextCoroutine(none));

    std::vector<int> trace;
    // A coroutine lambda reaches its captures through the lambda object, so inner and outer have
    // to outlive the routines they return.
    auto inner = [&]() -> engine::Routine {
        trace.push_back(1);
        co_await engine::NextFrame();
        trace.push_back(2);
    };
    auto outer = [&]() -> engine::Routine {
        trace.push_back(0);
        co_await inner();
        trace.push_back(3);
        co_await engine::NextFrame();
        trace.push_back(4);
    };
    engine::Routine r = outer();
    EXPECT_TRUE(Utilities::MoveNextCoroutine(r));
    EXPECT_EQ(trace, (std::vector<int>{0, 1}));
    EXPECT_TRUE(Utilities::MoveNextCoroutine(r));   // inner ends, outer goes on to its own wait
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Utilities::MoveNextCoroutine(r));
    EXPECT_EQ(trace.back(), 4);

    // Nested hands the step back first: the inner routine starts on the next step.
    trace.clear();
    auto deferred = [&]() -> engine::Routine {
        trace.push_back(0);
        co_await Utilities::Nested(inner());
        trace.push_back(3);
    };
    engine::Routine d = deferred();
    EXPECT_TRUE(Utilities::MoveNextCoroutine(d));
    EXPECT_EQ(trace, (std::vector<int>{0}));
    EXPECT_TRUE(Utilities::MoveNextCoroutine(d));
    EXPECT_EQ(trace, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Utilities::MoveNextCoroutine(d));
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));

    auto& host = world.CreateObject("host");
    struct Host : engine::Component {};
    auto& c = host.AddComponent<Host>();
    int calls = 0;
    // 0.1 s is about five steps of 0.02 s: no call after 4, one after 6, and no repeat in the ten
    // that follow.
    c.StartRoutine(Utilities::InvokeAfter([&] { ++calls; }, 0.1f));
    StepFixed(4);
    EXPECT_EQ(calls, 0);
    StepFixed(2);
    EXPECT_EQ(calls, 1);
    StepFixed(10);
    EXPECT_EQ(calls, 1);
}
