#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/links/HookableToFishingRod.hpp"

namespace {
// A hookable kind that keeps the two flags as plain fields, records its calls, and waits for a
// no-overlap circle the test says is clear or not.
class HookableTestCatch : public IHookableToFishingRod {
public:
    std::vector<std::string> calls;
    bool attached = false;
    bool waiting = false;
    bool collidersOn = true;
    bool circleClear = false;
    int throws = 0;

    bool AttachedToFishingRod() const override { return attached; }
    void SetAttachedToFishingRod(bool a) override { attached = a; }
    bool WaitingForNoOverlapState() const override { return waiting; }
    void SetWaitingForNoOverlapStateFlag(bool w) override { waiting = w; }
    void FishingRodReset() override
    {
        calls.push_back("reset");
        HookableToFishingRodExtension::FishingRodReset_base(*this);
    }
    void SetCollidersForFishingRod(bool enabled) override
    {
        calls.push_back(enabled ? "colliders on" : "colliders off");
        collidersOn = enabled;
    }
    void SetWaitingForNoOverlapState(bool on) override
    {
        calls.push_back(on ? "wait" : "stop waiting");
        HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, on);
    }
    void OnStartFishingRod() override
    {
        calls.push_back("start");
        HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    }
    void OnEndFishingRod() override
    {
        calls.push_back("throw");
        ++throws;
        HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    }
    // The kind's own fixed step.
    void Step()
    {
        if (waiting && circleClear) HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, false);
    }
};
} // namespace

// A reset of a catch neither hooked nor waiting changes nothing; of a hooked one it throws first and
// then ends the wait that the throw began.
TEST(HookableToFishingRodTest, AResetThrowsAHookedCatchFirstAndOtherwiseChangesNothing)
{
    HookableTestCatch idle;
    idle.FishingRodReset();
    EXPECT_EQ(idle.calls, (std::vector<std::string>{"reset"}));
    EXPECT_TRUE(idle.collidersOn);

    HookableTestCatch hooked;
    hooked.OnStartFishingRod();
    EXPECT_TRUE(hooked.attached);
    EXPECT_FALSE(hooked.collidersOn);
    hooked.calls.clear();
    hooked.FishingRodReset();
    EXPECT_EQ(hooked.calls, (std::vector<std::string>{"reset", "throw", "wait", "colliders off", "stop waiting", "colliders on"}));
    EXPECT_FALSE(hooked.attached);
    EXPECT_FALSE(hooked.waiting);
    EXPECT_TRUE(hooked.collidersOn);
}

// Thrown inside a wall, a catch keeps its solid colliders off step after step until its no-overlap
// circle is clear, and gets them back in that step.
TEST(HookableToFishingRodTest, CollidersStayOffUntilTheCircleIsClear)
{
    HookableTestCatch c;
    c.OnStartFishingRod();
    c.OnEndFishingRod();
    EXPECT_FALSE(c.attached);
    EXPECT_TRUE(c.waiting);
    for (int i = 0; i < 5; ++i) {
        c.Step();
        ASSERT_FALSE(c.collidersOn) << "step " << i;
    }
    c.circleClear = true;
    c.Step();
    EXPECT_TRUE(c.collidersOn);
    EXPECT_FALSE(c.waiting);
}

// Taken out of its pool while it was still hooked or waiting, a catch forgets both and gets its
// colliders back, and is never thrown; a clean one is left alone.
TEST(HookableToFishingRodTest, TheEnableResetIsQuiet)
{
    struct Case {
        const char* what;
        bool hooked;
        bool thrown;
    };
    const Case cases[] = {{"put away hooked", true, false}, {"put away waiting", true, true}, {"clean", false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HookableTestCatch c;
        if (k.hooked) c.OnStartFishingRod();
        if (k.thrown) c.OnEndFishingRod();
        const int throwsBefore = c.throws;
        c.calls.clear();
        HookableToFishingRodExtension::FishingRodEnableReset_base(c);
        EXPECT_EQ(c.throws, throwsBefore) << "never thrown on reuse";
        EXPECT_FALSE(c.attached);
        EXPECT_FALSE(c.waiting);
        EXPECT_TRUE(c.collidersOn);
        EXPECT_EQ(c.calls.empty(), !k.hooked);
    }
}
