/*
 * Sets up the shared local users and passes the manager's lifecycle calls on to its back end.
 * BeforeSplashScreen must come first: it makes the back end, and the forwarded calls do nothing
 * while none is held.
 */
#include "platform/porting/UserProfiles.hpp"

namespace Tessmark::Porting::UserProfiles {

void UserProfilesManager::UserProfilesStandaloneImpl::Initialize()
{
    if (usersReady) return;
    // currentUsers is static while usersReady belongs to one back end, so a second back end reuses
    // the four users and earlier User pointers stay valid.
    if (!currentUsers) {
        currentUsers.emplace();
        for (int i = 0; i < 4; ++i) (*currentUsers)[static_cast<size_t>(i)] = std::make_unique<User>(i);
    }
    usersReady = true;
}

User* UserProfilesManager::UserProfilesStandaloneImpl::GetUserByControllerID(int controllerID)
{
    if (!currentUsers) return nullptr;   // before the first Initialize there are no users
    for (const auto& u : *currentUsers) {
        if (u && u->controllerId == controllerID) return u.get();
    }
    return nullptr;
}

void UserProfilesManager::BeforeSplashScreen()
{
    // Replaces a back end set earlier through SetImplementation.
    m_Impl = GetUserImplementation();
    Guard("UserProfiles.BeforeSplashScreen", [&] {
        m_Impl->Initialize();
        m_Impl->BeforeSplashScreen();
    });
}

#define BM_FORWARD(name)                                                      \
    void UserProfilesManager::name()                                          \
    {                                                                         \
        if (m_Impl) Guard("UserProfiles." #name, [&] { m_Impl->name(); });    \
    }
BM_PORTING_LATER_LIFECYCLE(BM_FORWARD)
#undef BM_FORWARD

} // namespace Tessmark::Porting::UserProfiles
