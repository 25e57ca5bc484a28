/*
 * Fills the callback slots that other parts of the game expose, so that they reach achievements,
 * figures and feedback without including those classes. The lambdas capture nothing and look up
 * their target when called, so installing them creates none of the services. A slot has to be
 * filled before its owner first uses it.
 */
#include "platform/services/ServicesInstall.hpp"

#include "engine/core/Object.hpp"
#include "hub/campfire/CampfireLinks.hpp"
#include "platform/figures/Amiibo.hpp"
#include "platform/figures/AmiiboSeat.hpp"
#include "platform/feedback/EmailUsMenu.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/services/LocalAchievements.hpp"
#include "shops/FigureMenuLink.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "story/feats/FeatLinks.hpp"
#include "ui/endrun/RunEndReport.hpp"
#include "ui/settings/FeedbackLink.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace ServicesInstall {

void InstallLinks()
{
    // Feats reach the local achievements file; a store client would take them here instead.
    FeatLinks::Hooks& feats = FeatLinks::Get();
    // Get() is asked on every unlock instead of being captured once, because the object behind it
    // is replaced when the user folder changes.
    feats.storeUnlock = [](const std::string& storeName) { LocalAchievements::Get().Unlock(storeName); };
    feats.platformProgress = [](const std::string& platformId, double percent) {
        // The result goes back to the caller, so it learns whether the progress reached the file.
        return LocalAchievements::Get().ReportProgress(platformId, percent);
    };
    // Safe to install before the component exists: without an instance the call logs a warning and
    // returns.
    OptionsMenu::s_ShowAchievements = [] { GameServices::ShowAchievementsUI(); };
    // The end-of-run panel's daily and weekly notices; they award the leaderboard feat.
    RunEndUploadLink::Get().addScoreToDailyLeaderboard = [](int day, int score) { GameServices::AddScoreToDailyLeaderboard(day, score); };
    RunEndUploadLink::Get().addScoreToWeeklyLeaderboard = [](int score) { GameServices::AddScoreToWeeklyLeaderboard(score); };

    FigureMenuLink::Hooks& figures = FigureMenuLink::Get();
    figures.startScan = [] { Amiibo::Open(Amiibo::STATE::SCAN); };
    figures.isOpen = [] { return Amiibo::IsOpen(); };
    figures.isUnlocked = [](std::string_view fairyId) { return Amiibo::IsAmiiboUnlocked(fairyId); };
    figures.unlockFromConsole = [](std::string_view name) { Amiibo::UnlockAmiiboFromConsole(name); };
    // Asks the same question as figures.isOpen above, so the stage flow and the figure menu's own
    // link cannot disagree.
    StageFlowLinks::LevelHooks().figureMenuOpen = [] { return Amiibo::IsOpen(); };
    BuffActionLinks::Current().openFigureSummon = [] { Amiibo::Open(Amiibo::STATE::SUMMON); };

    FeedbackLink::Get().buildPanel = [](engine::SceneObject& page, GameplaySettings& settings) {
        // Build() yields the menu component; the link wants the scene object that carries it.
        return &EmailUsMenu::Build(page, settings).GetObject();
    };

    CampfireLinks::Get().setAmiiboSeatActive = [](engine::SceneObject& seat, bool active) {
        AmiiboSeat* answer = seat.GetComponent<AmiiboSeat>();
        // The component is added on the first call for a seat, even one that switches it off, and
        // reused afterwards.
        if (!answer) answer = &seat.AddComponent<AmiiboSeat>();
        answer->SetActive(active);
    };
}

} // namespace ServicesInstall
