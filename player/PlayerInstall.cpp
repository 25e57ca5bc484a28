/*
 * Lets other systems reach the hero, its input and its health bar. InstallLinks registers one
 * PlayerSessionHero with the session and fills the portal, effects, poison and settings-menu hooks
 * with lambdas. The input service and the health bar are looked up at the moment of the call
 * instead of being kept as pointers, so a missing one gives a neutral answer or makes the call do
 * nothing.
 */
#include "player/PlayerInstall.hpp"

#include "engine/input/InputSystem.hpp"

#include "foundation/links/EffectsLinks.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "stage/StageController.hpp"
#include "stage/effects/PoisonWellManager.hpp"
#include "save/SettingsMenuLinks.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
// Can be null, so each user tests it before the call.
PlayerInput* Input() { return PlayerInput::instance; }

// The hero and its input service as the session sees them.
class PlayerSessionHero : public ISessionHero {
public:
    Player* AsPlayer(engine::SceneObject& hero) const override { return hero.GetComponent<Player>(); }
    bool IsGoingRight(engine::SceneObject& hero) const override
    {
        const Player* p = AsPlayer(hero);
        // An object without a Player counts as facing right.
        return !p || p->m_GoingRight;
    }
    void SetGoingRight(engine::SceneObject& hero, bool right) override
    {
        if (Player* p = AsPlayer(hero)) p->m_GoingRight = right;
    }
    void SetWillPlayDropLandAnim(engine::SceneObject& hero, bool play) override
    {
        if (Player* p = AsPlayer(hero)) p->m_WillPlayDropLandAnim = play;
    }
    // The hero lands in the smuggler's sack at the next stage start.
    void SetFallingInSmugglerSack(engine::SceneObject& hero) override
    {
        if (Player* p = AsPlayer(hero)) p->m_FallingInSmugglerSack = true;
    }
    void SetManualDownthrust(bool on) override { Player::SetManualDownthrust(on); }
    // The final guard's item, kept here rather than on the hero: the hub's hero may not be the run's.
    std::string FinalGuardItem(engine::SceneObject& /*hero*/) const override { return m_FinalGuardItem; }
    void SetFinalGuardItem(engine::SceneObject& /*hero*/, std::string_view itemId) override
    {
        // The hero argument is ignored: the service holds one item, and a new id replaces the old.
        m_FinalGuardItem = std::string(itemId);
    }
    bool IsInputLocked() const override { return Input() && Input()->DisabledInput(); }
    void ResetInputLocks() override
    {
        if (Input()) Input()->ResetDisableEvents(false);
    }
    void ClearAutoDirection() override
    {
        if (Input()) Input()->m_AutoDirection = PlayerInput::HOR_DIRECTION::NONE;
    }
    void ReloadControllerSettings() override
    {
        if (Input()) Input()->ReloadControllerSettings();
    }
    void SetKeysControlType() override
    {
        if (Input()) Input()->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    }
    bool IsDeadForGood(const Player& hero) const override { return hero.IsDeadAndWontRevive(); }
    int JumpCount(engine::SceneObject& hero) const override
    {
        const Player* p = AsPlayer(hero);
        // Zero stands both for no jumps and for no Player.
        return p ? p->m_JumpsThisRun : 0;
    }
    int BopCount(engine::SceneObject& hero) const override
    {
        const Player* p = AsPlayer(hero);
        return p ? p->m_BopsThisRun : 0;
    }
    void ResetJumpAndBopCounts(engine::SceneObject& hero) override
    {
        if (Player* p = AsPlayer(hero)) {
            p->m_JumpsThisRun = 0;
            p->m_BopsThisRun = 0;
        }
    }

    bool HasHealthBar() const override { return Bar() != nullptr; }
    // Without a bar the count is 0, so a caller that must tell an empty bar from a missing one
    // needs HasHealthBar.
    int TotalPermPips() const override { return Bar() ? Bar()->GetTotalPermanentPips() : 0; }
    void SetPermPips(int total) override
    {
        if (HealthBar* bar = Bar()) bar->SetPermPips(total);
    }
    void AddFilledPermPips(int number) override
    {
        // Zero and negative counts are dropped here, so they do not reach the bar.
        if (HealthBar* bar = Bar(); bar && number > 0) bar->AddPermPips(number, false, false);
    }
    int MaxHealthHalfPips() const override { return Bar() ? Bar()->GetMaxHealth() : 0; }
    void UpdatePipSprites(int health) override
    {
        if (HealthBar* bar = Bar()) bar->UpdatePipSprites(health);
    }

private:
    static HealthBar* Bar()
    {
        // Either half may be missing: no link installed, or a link with no player bar. Asking anew
        // on each call follows a bar that is replaced.
        IHealthBarLink* link = HealthBarLink::Current();
        return link ? link->PlayerHealthBar() : nullptr;
    }

    // Lives in the static service, so it outlasts any one hero and stays until the next
    // SetFinalGuardItem.
    std::string m_FinalGuardItem;
};

} // namespace

namespace PlayerInstall {

void InstallLinks()
{
    // Static because the session is handed the object's address, which must stay valid after this
    // function returns. A second InstallLinks call passes the same object, so the stored item
    // survives it.
    static PlayerSessionHero hero;
    SessionServices::SetHero(&hero);
    // The phasing form's touch is on the attack layer, yet portals carry it.
    PortalLinks::Get().isPhasingForm = [](const engine::SceneObject& object) {
        return object.GetComponent<PhasingDelvar>() != nullptr;
    };
    EffectsLinks::Services().isGrounded = [](const engine::SceneObject& object) {
        // An object with no GroundDetection counts as not grounded.
        const GroundDetection* ground = object.GetComponent<GroundDetection>();
        return ground && ground->m_Grounded;
    };
    PoisonWellLinks::Hooks& poison = PoisonWellLinks::Get();
    poison.healthBarPoison = [](bool on) {
        IHealthBarLink* link = HealthBarLink::Current();
        if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) bar->TogglePoisonEffect(on);
    };
    poison.heroFrozen = [] {
        // No current hero reads as not frozen.
        const Player* hero = StageController::CurrentHero();
        return hero && hero->IsFrozen();
    };
    // Without an input service the press reads as false.
    SettingsMenuLinks::Get().selectPressed = [] { return Input() && Input()->GetSelectButtonDown(); };
    SettingsMenuLinks::Get().backPressed = [] { return Input() && Input()->GetBackButtonDown(); };
    SettingsMenuLinks::Get().applyCursorVisibility = [] {
        engine::InputSystem* system = engine::InputSystem::Current();
        // Needs both input services; if either is missing, the cursor stays as it was.
        if (Input() && system) system->SetCursorVisible(Input()->MouseShouldBeVisible());
    };
}

} // namespace PlayerInstall
