#include "stage/StageController.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "foundation/links/HeroLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
constexpr float kEditorTileUnits = 16.0f;
} // namespace

engine::Vec3 StageController::ArrivalPoint(const Level& level)
{
    if (level.m_HasTunnelBottom) return level.m_TunnelBottomPosition;
    // A room without a tunnel bottom: the middle of its top edge, a little inside.
    const engine::Vec3 p = level.GetObject().Position();
    return {p.x + static_cast<float>(level.m_Width) * 8.0f, p.y - 32.0f, p.z};
}

void StageController::PlaceCarriedHero()
{
    // Only a run stage: the hub's rooms make or place the hero at their "Player" cell.
    if (Stage < 1 || levels.empty()) return;
    // A run reset (a dig-again) destroyed the hero, and no run stage's chunk has a "Player" cell:
    // the new run's hero is made here, where it arrives, and gets the bought-back loadout.
    if (!GameSessionController::player1.Get()) {
        Level& first = *levels.front();
        const engine::Vec3 origin = first.GetObject().Position();
        const engine::Vec3 at = ArrivalPoint(first);
        const int xT = static_cast<int>(std::floor((at.x - origin.x) / kEditorTileUnits));
        const int yT = static_cast<int>(std::floor((origin.y - at.y) / kEditorTileUnits));
        GameSessionController::AttemptToCreatePlayer(first, xT, yT, false);
    }
    engine::SceneObject* hero = GameSessionController::player1.Get();
    if (!hero) return;
    ISessionHero& service = SessionServices::Hero();
    if (!m_Player) m_Player = service.AsPlayer(*hero);
    if (!m_HeroLinks[0]) m_HeroLinks[0] = hero->GetComponent<IHeroLink>();
    // A running tunnel places the hero itself.
    if (GameSessionController::TunnelLoopIsPresent()) return;
    // Entered by a fade (or a dig-again): the tunnel plays inside this scene.
    const auto& record = GameSessionController::NextStageInfo;
    if (record && record->startsWithTunnelTransition && TunnelLoop::Create(*hero, true, nullptr, record->digAgainOption)) {
        return;
    }
    const engine::Vec3 at = ArrivalPoint(*levels.front());
    service.SetPosition(*hero, at);
    engine::Log::Info("hero arrives at " + std::to_string(static_cast<int>(at.x)) + ", " +
                      std::to_string(static_cast<int>(at.y)) + " in '" + levels.front()->m_SourceName + "'");
}
