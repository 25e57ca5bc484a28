/*
 * Turns the portal and warp door calls into reads and writes on the Player in m_Player, on its
 * body and renderer, and on this component's own object. Without a hero the yes-or-no questions
 * answer false, except that the sprite counts as shown, and commands to the hero do nothing.
 * Position, sorting layer and the collider child are reached through the component's object, so
 * they work even then.
 */
#include "player/hero/links/HeroPortalAnswers.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/moving/FlameJump.hpp"

namespace {
constexpr int kPortalDigMinDustPuffs = 3;
constexpr uint32_t kAnyDirt = 0;
constexpr int kBouncedFrames = 30;
constexpr std::string_view kCollidersChild = "colliders";
}   // namespace

bool HeroPortalAnswers::FacesLeft() const { return m_Player && m_Player->IsFacingDirection(PlayerInput::HOR_DIRECTION::LEFT); }
bool HeroPortalAnswers::FacesRight() const { return m_Player && m_Player->IsFacingDirection(PlayerInput::HOR_DIRECTION::RIGHT); }
bool HeroPortalAnswers::IsDead() const { return m_Player && m_Player->IsDead(); }
bool HeroPortalAnswers::IsInvincible() const { return m_Player && m_Player->IsInvincible(); }
bool HeroPortalAnswers::IsInFlareRazer() const { return m_Player && m_Player->UniqueState() == Player::FLARE_RAZER; }

void HeroPortalAnswers::InterruptFlareRazer()
{
    if (m_Player) m_Player->InterruptFlareRazer(0);
}

// Marks the button as let go whether or not it is still held.
void HeroPortalAnswers::SetJumpReleased()
{
    if (m_Player) m_Player->m_HasLetGoJumpButton = true;
}

void HeroPortalAnswers::StopVerticalVelocity()
{
    engine::Rigidbody* body = m_Player ? m_Player->Body() : nullptr;
    if (!body) return;
    const engine::Vec2 v = body->Velocity();
    // Only the fall or rise is dropped: (6, -12) becomes (6, 0).
    body->SetVelocity({v.x, 0.0f});
}

void HeroPortalAnswers::ResetTimeSinceLastTeleport()
{
    if (m_Player) m_Player->m_TimeSinceLastTeleport = 0;
}

void HeroPortalAnswers::DigRectangle(engine::Vec3 at, float width, float height)
{
    if (!m_Player) return;
    Vazovi* service = Vazovi::Instance();
    ITerrainLevel* level = m_Player->DigLevel();
    // Without a digging service or a dig level nothing is dug. The hero goes along with this dig,
    // while DigSquare passes on the caller's digObject instead.
    if (service && level) service->Dig(at, level, engine::Vec2{width, height}, false, kAnyDirt, kPortalDigMinDustPuffs, m_Player, nullptr);
}

void HeroPortalAnswers::SetInvincible(int steps, bool flash)
{
    if (m_Player) m_Player->SetInvincible(steps, flash);
}

void HeroPortalAnswers::SetSortingLayer(std::string_view layer, int order)
{
    if (PlayerSorting* sorting = GetObject().GetComponent<PlayerSorting>()) sorting->SetSortingLayer(layer, order, true);
}

engine::Vec3 HeroPortalAnswers::HeroPosition() const { return GetObject().Position(); }

void HeroPortalAnswers::MoveTo(engine::Vec3 position)
{
    GetObject().SetPosition(position);
    // The object and its body are moved together so that they agree. The body is 2D: for (3, 5,
    // -2) it gets (3, 5) and the depth goes to the object alone.
    if (engine::Rigidbody* body = m_Player ? m_Player->Body() : nullptr) body->SetPosition({position.x, position.y});
}

bool HeroPortalAnswers::IsReadyForWarpDoor() const
{
    if (!m_Player) return false;
    const Player& p = *m_Player;
    const int state = p.UniqueState();
    // The idle animation alone is not enough, so a hero who is charging an attack, small, hurt,
    // dead, using a relic or inside a coffer is refused as well.
    return p.IsplayingIdleAnim() && !p.m_AttackCharging && !p.m_IsSmall && !p.IsHurt() && !p.IsDead() &&
           state != Player::RELIC && state != Player::INSIDE_COFFER;
}

bool HeroPortalAnswers::IsSpriteShown() const
{
    const engine::SpriteRenderer* r = m_Player ? m_Player->SpriteRenderer() : nullptr;
    return !r || r->IsEnabled();
}

void HeroPortalAnswers::SetSpriteShown(bool shown)
{
    if (engine::SpriteRenderer* r = m_Player ? m_Player->SpriteRenderer() : nullptr) r->SetEnabled(shown);
}

// The lock goes on and off by name, so a caller must unlock with the name it locked with.
void HeroPortalAnswers::SetInputLock(std::string_view name, bool locked)
{
    PlayerInput* input = m_Player ? m_Player->Input() : nullptr;
    if (!input) return;
    if (locked) {
        input->DisableInput(std::string(name), true, true);
    } else {
        input->EnableInput(name);
    }
}

void HeroPortalAnswers::SetParked(bool parked)
{
    if (engine::SceneObject* colliders = GetObject().FindChild(kCollidersChild)) {
        // Earlier collider states are not remembered: unparking enables each collider found under
        // the child.
        for (engine::Collider* c : colliders->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(!parked);
    }
    if (engine::Rigidbody* body = m_Player ? m_Player->Body() : nullptr) {
        body->SetKinematic(parked);
        // Speed is cleared in both directions, so the hero also leaves the parked state at rest.
        body->SetVelocity({0.0f, 0.0f});
    }
}

void HeroPortalAnswers::SetInsideWarpDoor(bool inside)
{
    if (!m_Player) return;
    m_Player->m_InsideWarpDoor = inside;
    // Spun into a warp door, the hero's flame aura goes with him at once.
    if (inside && m_Player->FlameJumpEffects()) m_Player->FlameJumpEffects()->OnPlayerEnterWarpDoor();
}

bool HeroPortalAnswers::HasLookingGlass() const { return m_Player && m_Player->BUFF_LOOKING_GLASS; }

// Ends the aura as entering a warp door does, but leaves m_InsideWarpDoor as it was.
void HeroPortalAnswers::HideFlameJumpAura()
{
    if (m_Player && m_Player->FlameJumpEffects()) m_Player->FlameJumpEffects()->OnPlayerEnterWarpDoor();
}

engine::SceneObject* HeroPortalAnswers::HeroObject() { return GetObjectPtr(); }

void HeroPortalAnswers::DigSquare(engine::Vec3 at, float radius, engine::SceneObject* digObject)
{
    if (!m_Player) return;
    Vazovi* service = Vazovi::Instance();
    ITerrainLevel* level = m_Player->DigLevel();
    if (service && level) service->Dig(at, level, radius, false, false, kAnyDirt, nullptr, digObject);
}

void HeroPortalAnswers::Bounce(float upwardSpeed)
{
    if (!m_Player) return;
    Player& p = *m_Player;
    // Idle, gravity back, attacks ended, off the owl; speed, air state, boomerang and mobile gear kept.
    p.ResetStates(true, false, false, true, true, false, false, false, nullptr, true);
    engine::Rigidbody* body = p.Body();
    if (!body) return;
    // Read after the reset, which keeps the speed. With (4, -10) and an upwardSpeed of 15 the body
    // gets (4, 15) and the hero's own sideways speed becomes 4, so the two match.
    const engine::Vec2 v = body->Velocity();
    body->SetVelocity({v.x, upwardSpeed});
    p.m_CurrentSidewayVelocity = v.x;
    p.m_BouncedTimer = kBouncedFrames;
    // Comes last because the reset above puts the hero in idle; set earlier, the bop would be
    // lost. A hero without a body is reset but never gets this far.
    p.SetState(Player::BOP, true);
}
