#include "player/PlayerInstall.hpp"

#include "foundation/links/EffectsLinks.hpp"
#include "player/hero/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SettingsMenuLinks.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
PlayerInput* Input() { return PlayerInput::instance; }

// The hero and its input service as the session sees them.
class PlayerSessionHero : public ISessionHero {
public:
    Player* AsPlayer(engine::SceneObject& hero) const override { return hero.GetComponent<Player>(); }
    bool IsGoingRight(engine::SceneObject& hero) const override
    {
        const Player* p = AsPlayer(hero);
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
    void SetManualDownthrust(bool on) override { Player::SetManualDownthrust(on); }
    bool IsInputLocked() const override { return Input() && Input()->DisabledInput(); }
    void ResetInputLocks() override
    {
        if (Input()) Input()->ResetDisableEvents(false);
    }
    void ClearAutoDirection() override
    {
        if (Input()) Input()->m_AutoDirection = PlayerInput::HOR_DIRECTION::NONE;
    }
    void SetKeysControlType() override
    {
        if (Input()) Input()->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    }
};

} // namespace

namespace PlayerInstall {

void InstallLinks()
{
    static PlayerSessionHero hero;
    SessionServices::SetHero(&hero);
    EffectsLinks::Services().isGrounded = [](const engine::SceneObject& object) {
        const GroundDetection* ground = object.GetComponent<GroundDetection>();
        return ground && ground->m_Grounded;
    };
    SettingsMenuLinks::Get().selectPressed = [] { return Input() && Input()->GetSelectButtonDown(); };
    SettingsMenuLinks::Get().backPressed = [] { return Input() && Input()->GetBackButtonDown(); };
}

} // namespace PlayerInstall
