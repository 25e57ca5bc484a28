/*
 * Checks the porting helpers: singletons, cached waits, range mapping, language and keyboard
 * lookups, data conversion, logging and casts, then the scene components built on the same
 * utilities. The plain tests call static functions and compare tables of cases. The component
 * tests run in a test world, where RunFrame and StepFixed move time on by hand. Several helpers
 * keep static state, such as the installed display, the log switch and the singleton instances, so
 * a test that changes it puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/app/DisplayService.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/porting/Utilities.hpp"

namespace {
using namespace Tessmark::Utilities;
using namespace Tessmark::Porting::ExtensionMethods;

// Counts its constructions, so the test can tell a reused object from a second one.
struct Counted {
    Counted() { ++made; }
    static inline int made = 0;
};

TEST(PortingSingletonTest, SecondCreateWritesItsNoticeOnceAndKeepsTheFirstObject)
{
    Singleton<Counted>::ResetForTests();
    Counted::made = 0;
    // The notice goes to standard output, so the capture has to start before the first
    // CreateInstance and be read after the second.
    testing::internal::CaptureStdout();
    Singleton<Counted>::CreateInstance();
    Counted* first = &Singleton<Counted>::Instance();
    Singleton<Counted>::CreateInstance();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(&Singleton<Counted>::Instance(), first);
    EXPECT_EQ(Counted::made, 1);
    const std::string notice = "[Singleton] Using instance already created: " + DottedTypeName<Counted>();
    EXPECT_NE(out.find(notice), std::string::npos) << out;
    // The first and last places where the text occurs are the same just when it occurs once.
    EXPECT_EQ(out.find(notice), out.rfind(notice)) << "the notice is written once";
    EXPECT_EQ(DottedTypeName<Tessmark::Utilities::Debug>(), "Tessmark.Utilities.Debug");
}

TEST(PortingRoutineYieldersTest, WaitsAreCachedByExactDurationAndNoneBelowZero)
{
    const SecondsWait* a = RoutineYielders::WaitForSeconds(0.25f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RoutineYielders::WaitForSeconds(0.25f), a);
    // Near 0.25 neighbouring floats are about 0.00000003 apart, so 0.2500001f is a different value
    // and gets its own entry; the cache does no rounding.
    EXPECT_NE(RoutineYielders::WaitForSeconds(0.2500001f), a);
    EXPECT_NE(RoutineYielders::WaitForSecondsRealtime(0.25f), a) << "real time has its own cache";
    EXPECT_TRUE(RoutineYielders::WaitForSecondsRealtime(0.25f)->Realtime());
    // NaN compares false with everything, so a guard that merely rejects d <= 0 would let it
    // through into the cache.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(RoutineYielders::WaitForSeconds(d), nullptr) << d;
        EXPECT_EQ(RoutineYielders::WaitForSecondsRealtime(d), nullptr) << d;
    }
}

TEST(PortingRemapTest, RangesAndEmptyRanges)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float got;
        float want;
    };
    // A normal case is linear: 5 in 0..10 is half way, so 100..200 gives 150. Values outside the
    // source are not clamped, as 30 in 10..20 gives 2. An empty source range gives minus infinity
    // and an empty target range plus infinity; when both are empty, as in the last case, the
    // source decides.
    for (const Case& c : {Case{Remap(5.0f, 0, 10, 100, 200), 150.0f}, Case{Remap(5, 3, 3, 0, 1), -inf},
                          Case{Remap(5.0f, 0, 10, 7, 7), inf}, Case{Remap(5, {0, 10}, {0, -1}), -0.5f},
                          Case{RemapValue(15.0f, 10, 20), 0.5f}, Case{RemapValue(30, 10, 20), 2.0f},
                          Case{RemapValue(1.0f, {2, 2}), -inf}, Case{Remap(3, 3, 3, 7, 7), -inf}}) {
        // Exact comparison is needed for the infinite cases, because a tolerance would subtract
        // infinity from infinity and get NaN.
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(PortingLanguageHelperTest, SystemStringTakesTheMatchEvenBlankElseTheLastEnglish)
{
    using Defs = std::vector<KeyValuePairSer<SystemLanguage, std::string>>;
    // The French text is present but blank. It must be returned as it is, because a fallback on
    // blank text would show English to a French player.
    const Defs defs{{SystemLanguage::English, "Broken save"}, {SystemLanguage::French, ""}};
    EXPECT_EQ(LanguageHelper::GetSystemString(defs, SystemLanguage::French), "");
    EXPECT_EQ(LanguageHelper::GetSystemString(defs, SystemLanguage::German), "Broken save");
    EXPECT_EQ(LanguageHelper::GetSystemString({}, SystemLanguage::German), "");
    // English stands both first and last, which tells a search that keeps the last match from one
    // that stops at the first.
    const Defs twoEnglish{{SystemLanguage::English, "first"}, {SystemLanguage::Spanish, "es"}, {SystemLanguage::English, "last"}};
    EXPECT_EQ(LanguageHelper::GetSystemString(twoEnglish, SystemLanguage::German), "last");
    EXPECT_EQ(LanguageHelper::GetSystemString(twoEnglish, SystemLanguage::Spanish), "es");
}

TEST(PortingVirtualKeyboardTest, PositionsOnAFullHdScreen)
{
    engine::HeadlessDisplay display({1920, 1080});
    engine::Display::Install(&display);
    using P = VirtualKeyboard::VirtualKeyboardFixedPosition;
    struct Case {
        P::VerticalAlignment v;
        P::HorizontalAlignment h;
        float x, y;
    };
    // Right and bottom are the last pixel, 1920 - 1 and 1080 - 1, while the centre is plain half,
    // 960 and 540. Top answers 1, not 0. Alignments outside the enum give 0 on both axes.
    for (const Case& c : {Case{P::VerticalAlignment::TOP, P::HorizontalAlignment::LEFT, 0, 1},
                          Case{P::VerticalAlignment::BOTTOM, P::HorizontalAlignment::RIGHT, 1919, 1079},
                          Case{P::VerticalAlignment::CENTER, P::HorizontalAlignment::CENTER, 960, 540},
                          Case{static_cast<P::VerticalAlignment>(7), static_cast<P::HorizontalAlignment>(7), 0, 0}}) {
        const auto pos = P::GetPosition(c.v, c.h);
        EXPECT_EQ(pos.posX, c.x);
        EXPECT_EQ(pos.posY, c.y);
    }
    // The display lives on this test's stack, so it must be uninstalled before it goes out of
    // scope.
    engine::Display::Install(nullptr);
}

TEST(PortingKeyValuePairListTest, EmptyListHasNoDictionaryAndARepeatThrowsKeepingEarlierPairs)
{
    KeyValuePairList<std::string, int> empty;
    empty.Init();
    EXPECT_FALSE(empty.dictionary().has_value());

    KeyValuePairList<std::string, int> list;
    // Init fills the dictionary in list order and stops at the second "a". The first value, 1,
    // stays, and "c" after the repeat is not reached.
    list.data = {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}};
    EXPECT_THROW(list.Init(), std::invalid_argument);
    ASSERT_TRUE(list.dictionary().has_value());
    EXPECT_EQ(*list.dictionary(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST(PortingDataHelperTest, TextJsonAndTheBinaryFormRoundTrip)
{
    const std::string text = "caf\xC3\xA9";
    EXPECT_EQ(DataHelper::GetStringFromByteArray(DataHelper::GetBytesFromString(text)), text);
    // Four characters but five bytes, as the accented letter takes two in UTF-8; a conversion
    // through a single-byte encoding would give four.
    EXPECT_EQ(DataHelper::GetBytesFromString(text).size(), 5u);
    const std::map<std::string, int> obj{{"gold", 12}, {"depth", 3}};
    EXPECT_EQ(DataHelper::GetObjectFromBytesJson<decltype(obj)>(DataHelper::GetBytesFromObjectJson(obj)), obj);
    EXPECT_THROW(DataHelper::GetObjectFromJson<int>("{not json"), nlohmann::json::exception);
    const auto bin = DataHelper::GetBytesFromObjectBinary(&obj);
    ASSERT_TRUE(bin);
    EXPECT_EQ(DataHelper::GetObjectFromBytesBinary<decltype(obj)>(*bin), obj);
    // A null object gives an empty result, while bytes that do not decode, on the next line,
    // throw.
    EXPECT_FALSE(DataHelper::GetBytesFromObjectBinary<int>(nullptr));
    EXPECT_THROW(DataHelper::GetObjectFromBytesBinary<int>({1, 2, 3}), std::runtime_error);
    for (const char* blank : {"", "  ", "\t\n"}) EXPECT_TRUE(DataHelper::IsNullOrEmptyString(std::string(blank)));
    EXPECT_TRUE(DataHelper::IsNullOrEmptyString(nullptr));
    EXPECT_FALSE(DataHelper::IsNullOrEmptyString(std::string(" x ")));
}

TEST(PortingDebugTest, PrefixedLinesAndSilenceWhileSwitchedOff)
{
    engine::LogCapture log;
    Debug::showDebugs = true;
    // Placeholders are numbered from zero: {0} takes "slot1" and {1} takes "disk".
    Debug::LogErrorFormat("save {0} failed ({1})", {"slot1", "disk"});
    Debug::LogMessageFormat("hello");
    Debug::LogExceptionFormat("boom {0}", {"x"});
    Debug::LogWarningFormat("careful");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[ERROR] save slot1 failed (disk)"));
    // Messages and exceptions are both written at the error level, and just the prefix tells them
    // apart, so a filter on level alone does not separate them.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[MESSAGE] hello"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[EXCEPTION] boom x"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "[WARNING] careful"));
    log.Clear();
    Debug::showDebugs = false;
    Debug::LogErrorFormat("quiet");
    Debug::LogFormat("quiet");
    EXPECT_TRUE(log.Lines().empty());
    // The switch is static and would silence logging in later tests if left off.
    Debug::showDebugs = true;
}

TEST(PortingCastToTest, AnswersTheObjectForItsTypeOrABaseAndNoneOtherwise)
{
    // The virtual destructor makes the type polymorphic, which a check of the object's run-time
    // type requires.
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    struct Other : Base {};
    Derived d;
    Base* asBase = &d;
    EXPECT_EQ(CastTo<Derived>(asBase), &d);
    EXPECT_EQ(CastTo<Base>(asBase), asBase);
    EXPECT_EQ(CastTo<Other>(asBase), nullptr);
    EXPECT_EQ(CastTo<Derived>(static_cast<Base*>(nullptr)), nullptr);
    EXPECT_EQ(CastTo<int>(std::any(std::string("x"))), nullptr);
    // The std::any is a temporary that lives until the end of the full expression, so the value is
    // read within the same statement.
    EXPECT_EQ(*CastTo<int>(std::any(std::make_shared<int>(4))), 4);
}

class PortingComponentsTest : public engine::test::WorldTest {};

TEST_F(PortingComponentsTest, SaveIconFadeOutAskedDuringTheFadeInWaitsForItsEnd)
{
    engine::SceneObject& icon = world.CreateObject("icon");
    auto& group = icon.AddComponent<engine::CanvasGroup>();
    auto& anim = icon.AddComponent<SaveIconAnim>();
    anim.canvasGroup = &group;
    group.SetAlpha(0.0f);
    anim.StartAnim();
    // Frames of 1/8 s keep the sums exact.
    RunFrame(0.125);
    RunFrame(0.125);   // a quarter second into the fade-in
    anim.EndAnim();
    // The request is queued as an action and not run, since the fade-in still owns the alpha.
    EXPECT_EQ(anim.actions.size(), 1u);
    EXPECT_TRUE(anim.isStartAnim);
    EXPECT_FALSE(anim.endAnimRoutine);
    // Starts at two for the frames already run above; the cap of 20 ends the loop if the fade-in
    // never finishes.
    int frames = 2;
    while (anim.startAnimRoutine && frames < 20) {
        RunFrame(0.125);
        ++frames;
    }
    // Progress 0 at the start, then 1/8 s a frame: past 0.5 s in the fifth frame, ended in the sixth.
    EXPECT_EQ(frames, 6) << "the fade-in ends once its progress has passed 0.5 s";
    EXPECT_FALSE(anim.isStartAnim) << "the queued fade-out started at the fade-in's end";
    EXPECT_TRUE(anim.actions.empty());
    EXPECT_TRUE(anim.endAnimRoutine);
    // The fade-out has already made its first step in the frame that ended the fade-in: 1 - 0.125
    // = 0.875.
    EXPECT_FLOAT_EQ(group.Alpha(), 0.875f);
    anim.EndAnim();   // during the fade-out: nothing
    EXPECT_TRUE(anim.actions.empty());
    // Three more frames bring the progress to 4/8, which is alpha 0.5.
    for (int i = 0; i < 3; ++i) RunFrame(0.125);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f) << "the fade-out runs over 1 s";
    // Five more make 9/8. Eight eighths would equal 1 s without passing it, and the end is noticed
    // a frame after the limit is passed, so the routine still runs here.
    for (int i = 0; i < 5; ++i) RunFrame(0.125);
    EXPECT_TRUE(anim.endAnimRoutine) << "still running until its progress has passed 1 s";
    RunFrame(0.125);
    EXPECT_FALSE(anim.endAnimRoutine);
    EXPECT_EQ(group.Alpha(), 0.0f);
}

TEST_F(PortingComponentsTest, DisableObjectOnPlatformWalksItsList)
{
    const auto running = engine::Platform::Running();
    // Picks a platform that differs from the running one, so the table holds wherever the test is
    // run.
    const auto other = running == engine::RuntimePlatform::PS5 ? engine::RuntimePlatform::SWITCH : engine::RuntimePlatform::PS5;
    struct Case {
        bool enableOnlyOn;
        std::vector<engine::RuntimePlatform> list;
        bool activeAfter;
    };
    // With enableOnlyOn set, one entry that is not the running platform hides the object, even
    // when the running one is listed before it. With it clear, a running platform anywhere in the
    // list hides it. An empty list changes nothing in either mode.
    for (const Case& c : {Case{false, {other, running}, false}, Case{true, {running}, true}, Case{true, {running, other}, false},
                          Case{false, {}, true}, Case{true, {}, true}, Case{false, {other}, true}}) {
        engine::SceneObject& obj = world.CreateObject("hidden on some");
        // Inactive while the component is added and its fields are filled, so that activating it
        // below is what applies them.
        obj.SetActive(false);
        auto& d = obj.AddComponent<DisableObjectOnPlatform>();
        d.enableOnlyOn = c.enableOnlyOn;
        d.platform = c.list;
        obj.SetActive(true);
        EXPECT_EQ(obj.ActiveSelf(), c.activeAfter) << c.enableOnlyOn << " with " << c.list.size() << " entries";
    }
}

TEST_F(PortingComponentsTest, CornerPlacementMirrorsTheOffsetInward)
{
    engine::SceneObject& obj = world.CreateObject("corner");
    auto& rect = obj.AddComponent<engine::RectTransform>();
    struct Case {
        UIPosition pos;
        engine::Vec2 corner, anchored;
    };
    // The offset {10, 20} is given as distances from the corner. Its sign flips on the sides where
    // inward means a smaller coordinate: the top right gives {-10, -20}, the bottom left {10, 20}.
    for (const Case& c : {Case{UIPosition::TopLeft, {0, 1}, {10, -20}}, Case{UIPosition::TopRight, {1, 1}, {-10, -20}},
                          Case{UIPosition::BottomLeft, {0, 0}, {10, 20}}, Case{UIPosition::BottomRight, {1, 0}, {-10, 20}}}) {
        UIHelper::SetRectTransformOnCorner(c.pos, {10, 20}, rect);
        EXPECT_EQ(rect.Pivot(), c.corner);
        EXPECT_EQ(rect.AnchorMin(), c.corner);
        EXPECT_EQ(rect.AnchorMax(), c.corner);
        EXPECT_EQ(rect.AnchoredPosition(), c.anchored);
    }
    // The pivot still holds {1, 0} from the bottom right case that ran last, so this check depends
    // on the order of the table; the position, by contrast, is set to zero.
    UIHelper::SetRectTransformOnCorner(static_cast<UIPosition>(9), {10, 20}, rect);
    EXPECT_EQ(rect.Pivot(), (engine::Vec2{1, 0})) << "an unknown corner keeps the pivot";
    EXPECT_EQ(rect.AnchoredPosition(), (engine::Vec2{0, 0}));
}
} // namespace

namespace {
struct OneOfAKind : Tessmark::Utilities::ComponentSingleton<OneOfAKind> {};

TEST_F(PortingComponentsTest, ComponentSingletonMakesOneSurvivingObjectAndRemovesExtras)
{
    OneOfAKind::ResetForTests();
    OneOfAKind* made = OneOfAKind::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(OneOfAKind::Instance(), made);
    EXPECT_EQ(made->GetObject().Name(), "(Singleton) " + DottedTypeName<OneOfAKind>());
    EXPECT_EQ(made->GetObject().GetScene(), &world.PersistentScene());
    engine::SceneObject& extra = world.CreateObject("placed");
    extra.AddComponent<OneOfAKind>();   // a second one destroys its own object
    // The extra object is removed in the course of a step, so the world has to run before the
    // lookup by name.
    StepFixed(1);
    EXPECT_EQ(world.Find("placed"), nullptr);
    EXPECT_EQ(OneOfAKind::Instance(), made);
    engine::DestroyImmediate(&made->GetObject());
    EXPECT_EQ(OneOfAKind::Instance(), nullptr) << "after its end it answers none";
    // Clears the ended state, in which Instance answers null, so that the second half can start
    // afresh.
    OneOfAKind::ResetForTests();

    // A placed one is adopted rather than a new object made.
    engine::SceneObject& placed = world.CreateObject("adopted");
    OneOfAKind& own = placed.AddComponent<OneOfAKind>();
    // Forgets the instance after the component was added, so Instance has to find the placed one
    // in the scene.
    OneOfAKind::ResetForTests();
    EXPECT_EQ(OneOfAKind::Instance(), &own);
    EXPECT_EQ(world.Find("(Singleton) " + DottedTypeName<OneOfAKind>()), nullptr);
    OneOfAKind::ResetForTests();
}

TEST_F(PortingComponentsTest, ResolutionTextNamesTheScreenBeforeTheFirstFrame)
{
    engine::HeadlessDisplay display({1920, 1080});
    engine::Display::Install(&display);
    EXPECT_EQ(ResolutionToText::CurrentResolutionText(), "1920 x 1080 @ 60Hz");
    // 1280 x 720 is set as the current size without being among the display's listed modes, so no
    // refresh rate can be looked up for it.
    display.SetResolution({1280, 720}, engine::FullScreenMode::WINDOWED);
    EXPECT_EQ(ResolutionToText::CurrentResolutionText(), "1280 x 720 @ 60Hz") << "a size the display does not list keeps 60";
    engine::Display::Install(nullptr);
}
} // namespace
