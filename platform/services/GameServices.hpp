#pragma once
// The platform's social service as the game sees it: the local user signs in once per program run,
// the achievements screen opens on request, and the end-of-run panel's daily and weekly notices
// award the feat LEADER. Offline the sign-in is the local user's (it succeeds on the next frame) and
// the achievements screen is the game's own feats screen.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Object.hpp"

class GameServices : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "Game services";

    // The live instance; one object kept across scene loads.
    static GameServices* Instance() { return s_Instance; }
    // Makes the object in the scene once, kept across scene loads (a second call answers the first).
    static GameServices& Ensure(engine::Scene& scene);

    // The platform's board IDs for the seven days, listed for a service that nothing posts to.
    static const std::array<std::string, 7>& LeaderboardIds();

    // The local service: answers the outcome of a sign-in on the frame after it starts.
    using SignInService = std::function<bool()>;
    static void SetSignInService(SignInService service);   // empty: the local user, always signed in
    // Opens the achievements screen (the feats screen unless replaced).
    using AchievementsScreen = std::function<void()>;
    static void SetAchievementsScreen(AchievementsScreen screen);

    static void ShowAchievementsUI();
    static void AddScoreToDailyLeaderboard(int day, int score);
    static void AddScoreToWeeklyLeaderboard(int score);

    bool IsSignedIn() const { return m_SignedIn; }
    bool IsSigningIn() const { return m_SignInPending; }

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void StartSignIn(bool thenShowAchievements);
    static void UnlockLeader(const char* what, int score);

    bool m_SignedIn = false;
    bool m_SignInPending = false;
    bool m_ShowAchievementsAfterSignIn = false;

    static inline GameServices* s_Instance = nullptr;
};

// A button action that opens the achievements screen.
class GameCenterButton : public engine::Component {
public:
    void OpenGameCenter() { GameServices::ShowAchievementsUI(); }
};

// A button action that opens a URL with the platform.
class OpenURLSystem : public engine::Component {
public:
    void OpenURL(const std::string& url);
};

// Kept for the console build: no data, no behaviour.
class NexPluginMain : public engine::Component {};
