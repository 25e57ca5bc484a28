// The link ledger and the hooks that report to it: neutral answers until filled, the first filler
// kept, and the ledger following fills, clears and whole-struct resets.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "foundation/links/SettingsLink.hpp"

namespace {

struct TestHooks {
    Hook<int(int)> doubled{"LinkLedgerTest.doubled", LinkOwner::kItems};
    Hook<std::string()> label{"LinkLedgerTest.label", LinkOwner::kStory, [] { return std::string("none"); }};
    Hook<void(int&)> bump{"LinkLedgerTest.bump", LinkOwner::kPlayer};
};

const LinkLedger::Entry* Find(const std::vector<LinkLedger::Entry>& entries, std::string_view name)
{
    for (const LinkLedger::Entry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(LinkLedgerTest, HooksAnswerNeutrallyAndNameTheirOwnerUntilFilled)
{
    TestHooks hooks;
    EXPECT_FALSE(hooks.doubled);
    EXPECT_EQ(hooks.doubled(21), 0);
    EXPECT_EQ(hooks.label(), "none");
    int n = 3;
    hooks.bump(n);
    EXPECT_EQ(n, 3);

    const auto entries = LinkLedger::Entries();
    const LinkLedger::Entry* doubled = Find(entries, "LinkLedgerTest.doubled");
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->owner, LinkOwner::kItems);
    EXPECT_FALSE(doubled->installed);
    ASSERT_NE(Find(entries, "LinkLedgerTest.label"), nullptr);
    EXPECT_EQ(Find(entries, "LinkLedgerTest.label")->owner, LinkOwner::kStory);
}

TEST(LinkLedgerTest, FillingClearingAndResettingAreSeenByTheLedger)
{
    TestHooks hooks;
    hooks.doubled = [](int x) { return 2 * x; };
    EXPECT_TRUE(hooks.doubled);
    EXPECT_EQ(hooks.doubled(21), 42);
    EXPECT_TRUE(LinkLedger::IsInstalled("LinkLedgerTest.doubled"));

    // An empty function puts the neutral answer back.
    hooks.doubled = nullptr;
    EXPECT_FALSE(hooks.doubled);
    EXPECT_EQ(hooks.doubled(21), 0);
    EXPECT_FALSE(LinkLedger::IsInstalled("LinkLedgerTest.doubled"));

    // A whole-struct reset, as the links' Reset functions make it.
    hooks.label = [] { return std::string("filled"); };
    EXPECT_TRUE(LinkLedger::IsInstalled("LinkLedgerTest.label"));
    hooks = TestHooks{};
    EXPECT_EQ(hooks.label(), "none");
    EXPECT_FALSE(LinkLedger::IsInstalled("LinkLedgerTest.label"));
}

TEST(LinkLedgerTest, ASecondFillKeepsTheFirstAndLogsOnceUntilTheLedgerIsReset)
{
    LinkLedger::Reset();
    TestHooks hooks;
    engine::LogCapture log;
    hooks.doubled = [](int x) { return 2 * x; };
    hooks.doubled = [](int x) { return 3 * x; };
    hooks.doubled = [](int x) { return 4 * x; };
    EXPECT_EQ(hooks.doubled(10), 20);
    EXPECT_EQ(log.Count("LinkLedgerTest.doubled installed twice"), 1);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);

    // Clearing is no second fill: the next answer is taken.
    hooks.doubled = nullptr;
    hooks.doubled = [](int x) { return 5 * x; };
    EXPECT_EQ(hooks.doubled(10), 50);

    // A new install round (a fixture building the links again) takes the next fill silently.
    log.Clear();
    LinkLedger::Reset();
    hooks.doubled = [](int x) { return 6 * x; };
    EXPECT_EQ(hooks.doubled(10), 60);
    EXPECT_TRUE(LinkLedger::IsInstalled("LinkLedgerTest.doubled"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    hooks.doubled = [](int x) { return 7 * x; };
    EXPECT_EQ(hooks.doubled(10), 60);
    EXPECT_EQ(log.Count("installed twice"), 1);
}

// A whole link installed at once keeps its first filler too: the settings store installed twice in
// one round answers from the first, logs once, and a new round or an uninstall takes the next.
TEST(LinkLedgerTest, AWholeLinkInstalledTwiceKeepsTheFirst)
{
    LinkLedger::Reset();
    SettingsLink::Uninstall();
    engine::LogCapture log;
    auto store = [](int answer) {
        return SettingsLink::Store{[answer](std::string_view, int) { return answer; }, nullptr, nullptr};
    };
    SettingsLink::Install(store(1));
    SettingsLink::Install(store(2));
    SettingsLink::Install(store(3));
    EXPECT_EQ(SettingsLink::GetInt("key", 0), 1);
    EXPECT_EQ(log.Count("links: SettingsLink installed twice; the first answer is kept"), 1);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);

    SettingsLink::Uninstall();
    SettingsLink::Install(store(4));
    EXPECT_EQ(SettingsLink::GetInt("key", 0), 4);
    LinkLedger::Reset();
    SettingsLink::Install(store(5));
    EXPECT_EQ(SettingsLink::GetInt("key", 0), 5);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    SettingsLink::Uninstall();
}

TEST(LinkLedgerTest, DeclaringAgainKeepsTheFirstOwner)
{
    LinkLedger::Declare("LinkLedgerTest.declared", LinkOwner::kGear);
    LinkLedger::Declare("LinkLedgerTest.declared", LinkOwner::kUi);
    const auto entries = LinkLedger::Entries();
    ASSERT_NE(Find(entries, "LinkLedgerTest.declared"), nullptr);
    EXPECT_EQ(Find(entries, "LinkLedgerTest.declared")->owner, LinkOwner::kGear);
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].name, entries[i].name);
}

} // namespace
