/*
 * Ties each controller to a User that owns one platform part, and lets a single manager drive a
 * replaceable back end through the lifecycle calls. The back end holds the ready flag and the
 * primary user, so both start afresh when it is replaced, while the generic users are static and
 * outlive it. User pointers handed out by the generic back end are borrowed and end with
 * currentUsers.
 */
#pragma once
// Platform-neutral users: one per controller, a primary user and a ready flag. The generic back end
// makes four local users on controllers 0 to 3; a console back end signs real users in here.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/porting/Utilities.hpp"

namespace Tessmark::Porting::Achievements {
class AchievementBase;
}

namespace Tessmark::Porting::UserProfiles {

// Copying is deleted, which also rules out moving: the platform part keeps a raw pointer to its
// User, and a User at a new address would leave myUser pointing at the old one. Containers
// therefore hold users through unique_ptr.
class User {
public:
    class UserImpl {
    public:
        explicit UserImpl(User* owner) : myUser(owner) {}
        virtual ~UserImpl() = default;
        virtual int GetUserId() const { return userID; }
        User* myUser = nullptr;
        std::vector<Achievements::AchievementBase*> currentAchievements;
        std::vector<int> currentAchievementsID;
        int userID = 0;
    };
    class UserStandaloneImpl : public UserImpl {
    public:
        using UserImpl::UserImpl;
        std::string userName;
    };

    User() : User(0) {}
    // The platform part is made while m_Impl is still unset, so a UserImpl constructor can store
    // its owner but must not call CurrentUserImpl on it.
    explicit User(int controllerID) : controllerId(controllerID), m_Impl(GetPlatformImplementation(*this)) {}
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    static std::unique_ptr<UserImpl> GetPlatformImplementation(User& user) { return std::make_unique<UserStandaloneImpl>(&user); }
    UserImpl& CurrentUserImpl() const { return *m_Impl; }

    int controllerId = 0;

private:
    std::unique_ptr<UserImpl> m_Impl;
};

using Utilities::Guard;

class UserProfilesManager : public Utilities::Singleton<UserProfilesManager>, public Utilities::ILifecycleEvents {
public:
    class UserProfilesImpl : public Utilities::LifecycleDefaults {
    public:
        virtual void LogIn() {}
        virtual void LogOut() {}
        virtual void Initialize() {}
        virtual User* GetPrimaryUser() const { return m_PrimaryUser; }
        virtual void SetPrimaryUser(User* user) { m_PrimaryUser = user; }
        bool usersReady = false;

    private:
        // Borrowed, and null until SetPrimaryUser is called; the generic Initialize picks none.
        User* m_PrimaryUser = nullptr;
    };

    class UserProfilesStandaloneImpl : public UserProfilesImpl {
    public:
        // Made by the first Initialize; every generic back end shares them.
        static inline std::optional<std::array<std::unique_ptr<User>, 4>> currentUsers;
        void Initialize() override;
        static User* GetUserByControllerID(int controllerID);
        // Ends every User pointer taken from here. A back end that is already ready keeps its flag
        // and makes no new users; a fresh back end does.
        static void ResetForTests() { currentUsers.reset(); }
    };

    static std::unique_ptr<UserProfilesImpl> GetUserImplementation() { return std::make_unique<UserProfilesStandaloneImpl>(); }
    UserProfilesImpl* CurrentUserDataImpl() const { return m_Impl.get(); }
    bool IsReady() const { return m_Impl && m_Impl->usersReady; }
    void SetReady(bool ready)
    {
        // With no back end the value is dropped and IsReady stays false.
        if (m_Impl) m_Impl->usersReady = ready;
    }
    // Tests put a recording back end here.
    void SetImplementation(std::unique_ptr<UserProfilesImpl> impl) { m_Impl = std::move(impl); }

    std::vector<User*> users;

    void BeforeSplashScreen() override;
    void BeforeFirstSceneLoaded() override;
    void OnCreated() override;
    void AfterFirstSceneLoaded() override;
    void OnEnabled() override;
    void OnStarted() override;
    void OnFixedStep() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class Utilities::Singleton<UserProfilesManager>;
    UserProfilesManager() = default;
    std::unique_ptr<UserProfilesImpl> m_Impl;
};

} // namespace Tessmark::Porting::UserProfiles
