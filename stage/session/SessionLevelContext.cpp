/*
 * Answers a level builder's questions from the game session's static state: hero requests go on to
 * GameSessionController, and the developer questions read its DeveloperMode flag.
 */
#include "stage/session/SessionLevelContext.hpp"

#include "engine/core/Templates.hpp"
#include "stage/links/DeveloperSwitchLinks.hpp"
#include "stage/session/GameSessionController.hpp"

bool SessionLevelContext::IsDeveloperRun() const { return GameSessionController::DeveloperMode; }

bool SessionLevelContext::ShowsLevelData() const
{
    // The switch is asked only in developer mode; the && skips the call otherwise.
    return GameSessionController::DeveloperMode && DeveloperSwitchLinks::Get().showLevelData();
}

void SessionLevelContext::AttemptToCreatePlayer(Level& level, int xT, int yT, bool flipped)
{
    // Tool views (room dumps) register no hero and build rooms without one.
    if (!engine::Templates::Has(GameSessionController::kPlayerTemplate)) return;
    GameSessionController::AttemptToCreatePlayer(level, xT, yT, flipped);
}

SessionLevelContext& SessionLevelContext::Shared()
{
    // Built on the first call, then shared.
    static SessionLevelContext context;
    return context;
}
