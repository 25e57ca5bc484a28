#pragma once
// The single entry point for platform achievements. The generic back end has no effect and answers
// that nothing is unlocked; a console back end reports them here.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/porting/UserProfiles.hpp"
#include "platform/porting/Utilities.hpp"

namespace Tessmark::Porting::Achievements {

class AchievementBase {
public:
    virtual ~AchievementBase() = default;
    virtual std::string Name() const = 0;
    virtual int ID() const = 0;
    virtual bool IsUnlocked() const = 0;

protected:
    std::string name;
    int id = 0;
    bool isUnlocked = false;
};

class AchievementsManager : public Utilities::Singleton<AchievementsManager>, public Utilities::ILifecycleEvents {
public:
    using User = UserProfiles::User;
    class AchievementsBase : public Utilities::LifecycleDefaults {
    public:
        virtual void UnlockAchievement(User* /*user*/, int /*id*/, uint32_t /*percentage*/) {}
        virtual void UnlockAchievement(const std::string& /*id*/) {}
        virtual void UpdateProgressAchievement(User* /*user*/, int /*id*/, uint32_t /*currentProgress*/) {}
        virtual bool IsAchievementUnlocked(User* /*user*/, int /*id*/) { return false; }
    };
    class AchievementsStandaloneImpl : public AchievementsBase {
    public:
        bool npAlreadyInitialized = false;
    };

    static std::unique_ptr<AchievementsBase> GetPlatformImplementation() { return std::make_unique<AchievementsStandaloneImpl>(); }
    AchievementsBase* CurrentAchievementsImpl() const { return m_Impl.get(); }
    void SetImplementation(std::unique_ptr<AchievementsBase> impl) { m_Impl = std::move(impl); }

    // Always at 100 %: a partial unlock is a progress report.
    void UnlockAchievement(User* user, int id);
    void UpdateProgressAchievement(User* user, int id, uint32_t currentProgress);
    // False before the back end exists.
    bool IsAchievementUnlocked(User* user, int id);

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
    friend class Utilities::Singleton<AchievementsManager>;
    AchievementsManager() = default;
    std::unique_ptr<AchievementsBase> m_Impl;
};

} // namespace Tessmark::Porting::Achievements
