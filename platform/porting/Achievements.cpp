/*
 * Passes achievement requests and lifecycle events on to a replaceable back end, which is absent
 * until BeforeSplashScreen creates it or SetImplementation supplies one.
 */
#include "platform/porting/Achievements.hpp"

namespace Tessmark::Porting::Achievements {

// Requests before the back end exists are dropped: nothing could report them.
void AchievementsManager::UnlockAchievement(User* user, int id)
{
    if (m_Impl) m_Impl->UnlockAchievement(user, id, 100u);
}

void AchievementsManager::UpdateProgressAchievement(User* user, int id, uint32_t currentProgress)
{
    if (m_Impl) m_Impl->UpdateProgressAchievement(user, id, currentProgress);
}

bool AchievementsManager::IsAchievementUnlocked(User* user, int id)
{
    return m_Impl && m_Impl->IsAchievementUnlocked(user, id);
}

void AchievementsManager::BeforeSplashScreen()
{
    // Replaces whatever SetImplementation put there earlier, so a custom back end has to be set
    // after this event.
    m_Impl = GetPlatformImplementation();
    Utilities::Guard("Achievements.BeforeSplashScreen", [&] { m_Impl->BeforeSplashScreen(); });
}

// Defines one guarded forwarder per listed event; #name puts the event's name into the guard's
// label. BeforeSplashScreen is written out above because it also creates the back end.
#define BM_FORWARD(name)                                                                  \
    void AchievementsManager::name()                                                      \
    {                                                                                     \
        if (m_Impl) Utilities::Guard("Achievements." #name, [&] { m_Impl->name(); });     \
    }
BM_PORTING_LATER_LIFECYCLE(BM_FORWARD)
#undef BM_FORWARD

} // namespace Tessmark::Porting::Achievements
