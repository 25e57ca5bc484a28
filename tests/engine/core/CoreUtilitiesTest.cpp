/*
 * Checks the engine's small shared services on their own: seeded random numbers, events, binary
 * and file input, preferences, and the JSON and XML readers. The random tests share one global
 * generator, so each seeds or resets it before relying on its draws. Failed input is tested mostly
 * as a return value: an empty optional or a default where data is missing, malformed or too large.
 * Tests that write to disk create a HeadlessWorld first and work below its UserDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/Xml.hpp"
#include "engine/testing/HeadlessWorld.hpp"

using namespace engine;

TEST(RandomTest, ResetReturnsToTheStartUpSequence)
{
    Random::ResetToDefault();
    RandomState fresh = Random::GetState();
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Random::GetState(), fresh);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::Range(0, 1000000));
    // Another seed and one draw move the generator away, so the reset has something to undo.
    Random::InitState(99);
    Random::Range(0, 10);
    Random::ResetToDefault();
    std::vector<int> again;
    for (int i = 0; i < 8; ++i) again.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(first, again);
}

TEST(RandomTest, RangesAndStateRestore)
{
    Random::InitState(1234);
    RandomState start = Random::GetState();
    for (int i = 0; i < 2000; ++i) {
        // The integer range excludes its upper bound, so 7 never comes out, while the float range
        // below may return 1.0 itself.
        int v = Random::Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(Random::InsideUnitCircle().Length(), 1.0001f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // start was taken right after seeding with 1234, so restoring it and seeding again must give
    // the same next number.
    Random::SetState(start);
    int a = Random::Range(0, 1000);
    Random::InitState(1234);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(RandomTest, RecorderCountsEveryDrawAndSystemRandomLeavesTheGlobalAlone)
{
    Random::InitState(7);
    RandomDrawRecorder rec;
    Random::Range(0, 10);
    Random::Value();
    Random::Range(0.0f, 2.0f);
    Random::InsideUnitCircle();
    // Each call counts once, whatever it uses inside: InsideUnitCircle fills one entry although it
    // yields two coordinates.
    ASSERT_EQ(rec.Count(), 4);
    EXPECT_EQ(rec.Draws()[0].kind, DrawKind::RANGE_INT);
    EXPECT_EQ(rec.Draws()[3].kind, DrawKind::INSIDE_UNIT_CIRCLE);
    RandomState before = Random::GetState();
    SystemRandom sys(99);
    for (int i = 0; i < 100; ++i) {
        double d = sys.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        int n = sys.Next(2, 5);
        EXPECT_GE(n, 2);
        EXPECT_LT(n, 5);
    }
    EXPECT_EQ(Random::GetState(), before);
    EXPECT_EQ(rec.Count(), 4);
}

TEST(EventTest, HandlersAddedOrRemovedWhileFiringAreSafe)
{
    Event<int> ev;
    int calls = 0;
    EventToken second = 0;
    ev.Add([&](int) {
        ++calls;
        ev.Remove(second);
        ev.Add([&](int) { calls += 100; });
    });
    second = ev.Add([&](int) { calls += 10; });
    // The first handler removes the second before its turn and adds one that waits for the next
    // round, so calls is 1. The second round adds 1 and then 100 from the handler added in the
    // first, giving 102.
    ev.Invoke(1);
    EXPECT_EQ(calls, 1);
    ev.Invoke(1);
    EXPECT_EQ(calls, 1 + 1 + 100);
}

TEST(EventTest, AThrowingHandlerStillLetsRemovalsBeTidied)
{
    Event<> ev;
    int calls = 0;
    EventToken removed = 0;
    ev.Add([&] {
        ev.Remove(removed);
        throw std::runtime_error("handler failed");
    });
    removed = ev.Add([&] { ++calls; });
    EXPECT_THROW(ev.Invoke(), std::runtime_error);
    // Back at depth 0: a later removal compacts at once, and the removed handler stays gone.
    EventToken extra = ev.Add([&] { calls += 10; });
    ev.Remove(extra);
    // Only the throwing handler is left. Its repeated Remove with a stale token in the next Invoke
    // must do no harm.
    EXPECT_EQ(ev.Count(), 1);
    EXPECT_THROW(ev.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 0);
}

TEST(BinaryIoTest, SevenBitLengthsAndTruncation)
{
    BinaryWriter w;
    w.WriteInt32(-2);
    w.WriteString(std::string(200, 'k'));
    const auto& b = w.Bytes();
    EXPECT_EQ(b[0], 0xFE);
    // 200 needs two seven-bit groups: the low bits 0x48 with the continue flag 0x80 give 0xC8, and
    // 200 >> 7 leaves 0x01. Bytes 0 to 3 hold -2, lowest byte first.
    EXPECT_EQ(b[4], 0xC8);
    EXPECT_EQ(b[5], 0x01);
    BinaryReader r(b);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadString()->size(), 200u);
    EXPECT_TRUE(r.AtEnd());
    std::vector<uint8_t> lying{0xFF, 0xFF, 0xFF, 0x7F, 'a'};   // claims ~268 MB
    BinaryReader bad(lying);
    EXPECT_FALSE(bad.ReadString().has_value());
}

TEST(FilesTest, SafeJoinRefusesEscapes)
{
    EXPECT_TRUE(Paths::SafeJoin("/root/levels", "mushroom/a.xml").has_value());
    EXPECT_FALSE(Paths::SafeJoin("/root/levels", "../secret").has_value());
    // Stepping into a and back twice ends one level above the root, though the path does not begin
    // with dots.
    EXPECT_FALSE(Paths::SafeJoin("/root/levels", "a/../../b").has_value());
    EXPECT_FALSE(Paths::SafeJoin("/root/levels", "/etc/passwd").has_value());
}

TEST(FilesTest, ADirectoryReadsAsMissingNotAsAnException)
{
    test::HeadlessWorld env;
    auto dir = env.UserDir() / "DefaultUser" / "kelvo.sav";
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(Files::ReadBytes(dir).has_value());
    EXPECT_FALSE(Files::ReadText(dir).has_value());
    EXPECT_FALSE(Files::ReadBytes(env.UserDir() / "nothing here").has_value());
}

// A file reads whole whatever size it reports: none (an empty file), more than one read's worth, and
// none although it has text (/proc reports size 0).
TEST(FilesTest, AFileReadsWholeWhateverSizeItReports)
{
    test::HeadlessWorld env;
    std::string big(300000, 'x');
    // Letters spread 997 apart, such as a at 0 and j at 997, reveal a block that is lost, repeated
    // or out of place.
    for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
    const struct {
        const char* name;
        // A std::string with an explicit length of 6 keeps the binary case whole; built from the
        // bare literal it would end at the NUL after a.
        std::string text;
    } cases[] = {{"empty", ""}, {"one byte", "z"}, {"large", big}, {"binary", std::string("a\0b\r\n\xff", 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = env.UserDir() / "DefaultUser" / (std::string(c.name) + ".txt");
        ASSERT_TRUE(Files::WriteAtomic(path, std::string_view(c.text)));
        const auto text = Files::ReadText(path);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
        const auto bytes = Files::ReadBytes(path);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.text);
    }
    const auto status = Files::ReadText("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_EQ(status->back(), '\n');
}

TEST(FilesTest, AtomicWriteAndPreferences)
{
    test::HeadlessWorld env;
    auto path = env.UserDir() / "DefaultUser" / "x.bin";
    ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("long old contents")));
    // The shorter text must replace the longer one, with no tail of the old contents left behind.
    ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("new")));
    EXPECT_EQ(*Files::ReadText(path), "new");
    Preferences::SetInt("screen", 3);
    Preferences::SetString("lang", "fr");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("screen"), 3);
    EXPECT_EQ(Preferences::GetString("lang"), "fr");
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
}

// A number an int cannot hold reads as the default instead of an undefined conversion.
TEST(ValueXmlTest, NumbersPastAnIntReadAsTheDefault)
{
    auto v = Value::Parse(R"({"big": 4e84, "low": -3e9, "edge": 2147483647, "neg": -2147483648, "frac": -7.9})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["big"].AsInt(5), 5);
    EXPECT_EQ((*v)["low"].AsInt(5), 5);
    EXPECT_EQ((*v)["edge"].AsInt(5), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign
    // applies.
    EXPECT_EQ((*v)["neg"].AsInt(5), -2147483647 - 1);
    // Truncates towards zero; rounding down would give -8.
    EXPECT_EQ((*v)["frac"].AsInt(5), -7);
}

TEST(ValueXmlTest, ParseReadAndReportErrors)
{
    auto v = Value::Parse(R"({"b": 2, "a": [1, "x", true], "n": 1.5})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["b"].AsInt(), 2);
    EXPECT_EQ((*v)["a"][1].AsString(), "x");
    // Indexing a missing member gives a value that can be indexed again, so the chain ends in the
    // default.
    EXPECT_EQ((*v)["missing"]["deeper"].AsInt(9), 9);
    EXPECT_EQ(v->Members()[0].first, "b");   // file order kept
    std::string err;
    EXPECT_FALSE(Value::Parse("{oops", &err));
    EXPECT_FALSE(err.empty());

    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(R"(<level w="40" h="30"><layer name="dirt">1*3</layer><path/></level>)"));
    EXPECT_EQ(doc.Root().Attribute("w"), "40");
    EXPECT_FALSE(doc.Root().Attribute("x").has_value());
    EXPECT_EQ(doc.Root().Child("layer").Text(), "1*3");
    EXPECT_EQ(doc.Root().Children().size(), 2u);
    XmlDocument broken;
    EXPECT_FALSE(broken.Parse("<level><unclosed></level>", &err));
}
