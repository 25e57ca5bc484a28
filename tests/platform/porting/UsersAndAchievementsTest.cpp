/*
 * Checks the users and achievements managers, which are process-wide singletons driven through a
 * replaceable back end. BeforeSplashScreen puts the standalone back end in place, and
 * SetImplementation hands the manager a recorder it then owns. The recorders show which calls
 * reach a back end, with what values, and what becomes of an exception thrown there. Because the
 * managers outlive a test, their state is reset around the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/porting/Achievements.hpp"
#include "platform/porting/UserProfiles.hpp"

namespace {
using namespace Tessmark::Porting;
using UserProfiles::UserProfilesManager;
using Standalone = UserProfilesManager::UserProfilesStandaloneImpl;

class PortingUsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The users sit in static state of the standalone back end, apart from the manager, so
        // each has its own reset.
        UserProfilesManager::ResetForTests();
        Standalone::ResetForTests();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(PortingUsersTest, BootMakesFourReadyUsersOnControllersZeroToThree)
{
    EXPECT_EQ(Standalone::GetUserByControllerID(0), nullptr) << "no users before the first Initialize";
    UserProfilesManager& m = UserProfilesManager::Instance();
    m.BeforeSplashScreen();
    EXPECT_TRUE(m.IsReady());
    for (int id : {0, 1, 2, 3}) {
        const UserProfiles::User* u = Standalone::GetUserByControllerID(id);
        ASSERT_NE(u, nullptr) << id;
        EXPECT_EQ(u->controllerId, id);
        EXPECT_EQ(u->CurrentUserImpl().GetUserId(), 0);
        EXPECT_EQ(u->CurrentUserImpl().myUser, u);
    }
    for (int id : {4, -1}) EXPECT_EQ(Standalone::GetUserByControllerID(id), nullptr) << id;
    EXPECT_EQ(m.CurrentUserDataImpl()->GetPrimaryUser(), nullptr);
    EXPECT_TRUE(m.users.empty());

    // The address is kept, not the id: a second Initialize that rebuilt the users with equal ids
    // would still fail the comparison below.
    const UserProfiles::User* fourth = Standalone::GetUserByControllerID(3);
    m.CurrentUserDataImpl()->Initialize();
    m.SetReady(false);
    EXPECT_FALSE(m.IsReady());
    m.CurrentUserDataImpl()->Initialize();   // made ready again, the same users
    EXPECT_TRUE(m.IsReady());
    EXPECT_EQ(Standalone::GetUserByControllerID(3), fourth);
}

// Records every call; throws from the lifecycle operation it is told to.
struct RecordingUsers : UserProfilesManager::UserProfilesImpl {
    // Borrowed from the test and dereferenced unchecked by Note, so it must be set before the
    // first event arrives.
    std::vector<std::string>* calls = nullptr;
    std::string throwIn;
    void Note(const std::string& what)
    {
        // Recorded before the throw, so a failing call still appears in the list.
        calls->push_back(what);
        if (what == throwIn) throw std::runtime_error("back end failed in " + what);
    }
    void OnFrame() override { Note("OnFrame"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
};

TEST_F(PortingUsersTest, BackEndErrorsAreDroppedAndTheManagerGoesOn)
{
    std::vector<std::string> calls;
    auto impl = std::make_unique<RecordingUsers>();
    impl->calls = &calls;
    impl->throwIn = "OnFrame";
    UserProfilesManager& m = UserProfilesManager::Instance();
    m.SetImplementation(std::move(impl));
    EXPECT_NO_THROW(m.OnFrame());
    // A second event after the failure shows that the manager kept the back end installed and
    // still forwards to it.
    EXPECT_NO_THROW(m.OnDestroyed());
    EXPECT_EQ(calls, (std::vector<std::string>{"OnFrame", "OnDestroyed"}));
}

struct RecordingAchievements : Achievements::AchievementsManager::AchievementsBase {
    std::vector<uint32_t> percentages;
    void UnlockAchievement(UserProfiles::User*, int, uint32_t percentage) override { percentages.push_back(percentage); }
};

TEST(PortingAchievementsTest, GenericBackEndUnlocksNothingAndUnlockAlwaysPassesAHundred)
{
    using Achievements::AchievementsManager;
    AchievementsManager::ResetForTests();
    AchievementsManager& m = AchievementsManager::Instance();
    UserProfiles::User user(1);
    m.UnlockAchievement(&user, 3);   // before the back end: dropped
    EXPECT_FALSE(m.IsAchievementUnlocked(&user, 3));
    m.BeforeSplashScreen();
    ASSERT_NE(dynamic_cast<AchievementsManager::AchievementsStandaloneImpl*>(m.CurrentAchievementsImpl()), nullptr);
    m.UnlockAchievement(&user, 3);
    // Neither a full unlock nor a progress of 40 leaves a trace, since the generic back end stores
    // nothing.
    m.UpdateProgressAchievement(&user, 3, 40);
    EXPECT_FALSE(m.IsAchievementUnlocked(&user, 3));

    auto rec = std::make_unique<RecordingAchievements>();
    // Taken before the move, because the manager owns the recorder afterwards; it is not read
    // again once the manager is reset.
    RecordingAchievements* seen = rec.get();
    m.SetImplementation(std::move(rec));
    m.UnlockAchievement(&user, 3);
    m.UnlockAchievement(&user, 9);
    EXPECT_EQ(seen->percentages, (std::vector<uint32_t>{100u, 100u}));
    AchievementsManager::ResetForTests();
}
} // namespace
