/*
 * Keeps one component alive across scenes and runs sign-in through it as a request flag that the
 * next OnUpdate consumes. Asking for the achievements screen opens it directly when signed in;
 * otherwise it starts a sign-in that remembers to open the screen on success. The sign-in and
 * screen callbacks live outside the component, so they can be set before an instance exists, and
 * empty ones fall back to local behaviour. Score notices bypass sign-in altogether and go straight
 * to the feats.
 */
#include "platform/services/GameServices.hpp"

#include "engine/app/UrlOpener.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "stage/StageController.hpp"
#include "story/feats/FeatsManager.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"

namespace {
// The maker's reversed domain and the product code.
constexpr std::string_view kLeaderboardIdPrefix = "com.tessmark.burrowmere";

GameServices::SignInService& SignIn()
{
    static GameServices::SignInService service;
    return service;
}

GameServices::AchievementsScreen& Screen()
{
    static GameServices::AchievementsScreen screen;
    return screen;
}

// The feats screen of the pause menu; the game pauses first when it is running.
void OpenFeatsScreen()
{
    UICanvas* canvas = UICanvas::UI();
    PauseMenu* menu = canvas ? canvas->m_PauseMenuMenu.Get() : nullptr;
    if (!menu) {
        engine::Log::Warning("game services: no feats screen to show the achievements on");
        return;
    }
    if (menu->GetObject().ActiveInHierarchy()) {
        menu->OpenFeats();
        return;
    }
    // The pause menu shows on the canvas's next frame and opens on the feats.
    StageController* stage = StageController::Instance();
    // A game that is already paused passes without asking CanPauseGame(); only a running one needs
    // permission.
    if (!stage || (!stage->IsPaused() && !stage->CanPauseGame())) {
        engine::Log::Warning("game services: the game cannot pause now; no achievements screen");
        return;
    }
    // Set before PauseGame(), so the request is already in place when the pause brings the menu
    // up. If the game is paused already, this flag is all that is left to do.
    menu->openFeatsOnEnable = true;
    if (!stage->IsPaused()) stage->PauseGame(false);
}
} // namespace

GameServices& GameServices::Ensure(engine::Scene& scene)
{
    // s_Instance is set by OnAwake, not here, so a repeated call finds the first object only once
    // that has run.
    if (s_Instance) return *s_Instance;
    engine::SceneObject& object = scene.CreateObject(std::string(kObjectName));
    engine::World::Get().DontDestroyOnLoad(object);
    return object.AddComponent<GameServices>();
}

const std::array<std::string, 7>& GameServices::LeaderboardIds()
{
    static const std::array<std::string, 7> ids = [] {
        std::array<std::string, 7> out;
        // Days count from 1 while the index counts from 0: i = 0 gives the suffix ".daily_day1"
        // and i = 6 gives ".daily_day7".
        for (size_t i = 0; i < out.size(); ++i) out[i] = std::string(kLeaderboardIdPrefix) + ".daily_day" + std::to_string(i + 1);
        return out;
    }();
    return ids;
}

void GameServices::SetSignInService(SignInService service) { SignIn() = std::move(service); }
void GameServices::SetAchievementsScreen(AchievementsScreen screen) { Screen() = std::move(screen); }

void GameServices::OnAwake()
{
    if (s_Instance && s_Instance != this) {
        // A later scene's copy: the first stays the instance.
        engine::Destroy(&GetObject());
        return;
    }
    s_Instance = this;
    StartSignIn(false);
}

void GameServices::OnDestroy()
{
    // A duplicate destroyed by OnAwake also ends up here and must not clear the pointer to the
    // surviving instance.
    if (s_Instance == this) s_Instance = nullptr;
}

void GameServices::StartSignIn(bool thenShowAchievements)
{
    // The OR keeps an earlier wish to show the screen. If the screen is requested while the
    // sign-in from OnAwake is still pending, both merge into one attempt that ends by opening it.
    m_ShowAchievementsAfterSignIn = m_ShowAchievementsAfterSignIn || thenShowAchievements;
    m_SignInPending = true;
}

void GameServices::OnUpdate()
{
    if (!m_SignInPending) return;
    // Lowered before the service runs, so each request gets one attempt; a failure is not repeated
    // every frame.
    m_SignInPending = false;
    // Calling an empty std::function would throw, so no service counts as success.
    const bool ok = SignIn() ? SignIn()() : true;
    m_SignedIn = ok;
    engine::Log::Info(ok ? "Authentication successful" : "Authentication failed");
    const bool show = m_ShowAchievementsAfterSignIn;
    // Cleared on failure too, so a later sign-in does not open a screen nobody asked for any more.
    m_ShowAchievementsAfterSignIn = false;
    if (ok && show) {
        if (Screen()) Screen()();
        else OpenFeatsScreen();
    }
}

void GameServices::ShowAchievementsUI()
{
    GameServices* self = s_Instance;
    if (self && self->m_SignedIn) {
        if (Screen()) Screen()();
        else OpenFeatsScreen();
        return;
    }
    if (!self) {
        engine::Log::Warning("game services: not started; no achievements screen");
        return;
    }
    self->StartSignIn(true);
}

void GameServices::UnlockLeader(const char* what, int score)
{
    engine::Log::Info(std::string(what) + std::to_string(score));
    // The feat service decides: no assist, not already earned.
    FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::LEADER, true);
}

void GameServices::AddScoreToDailyLeaderboard(int /*day*/, int score) { UnlockLeader("Daily Run Score: ", score); }
void GameServices::AddScoreToWeeklyLeaderboard(int score) { UnlockLeader("Weekly Run Score: ", score); }

void OpenURLSystem::OpenURL(const std::string& url) { engine::UrlOpener::Open(url); }
