/*
 * Holds the hero service and the hook set that the tunnel calls. Hero() returns the installed
 * service or falls back to a static default, so callers need no null check, and SetHero keeps the
 * ledger's record in step with the pointer.
 */
#include "stage/flow/TunnelLinks.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
ITunnelHero& DefaultHero()
{
    static ITunnelHero hero;
    return hero;
}
// Not owned: whoever installs a hero keeps it alive until another one or nullptr replaces it.
ITunnelHero* s_Hero = nullptr;
constexpr std::string_view kHeroLink = "TunnelLinks.Hero";
[[maybe_unused]] const bool kHeroInLedger = (LinkLedger::Declare(kHeroLink, LinkOwner::kPlayer), true);
} // namespace

void ITunnelHero::SetPosition(engine::SceneObject& hero, engine::Vec3 position)
{
    SessionServices::Hero().SetPosition(hero, position);
}

void ITunnelHero::HoldBody(engine::SceneObject& hero)
{
    if (engine::Rigidbody* body = hero.GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
    }
}

void ITunnelHero::DropBody(engine::SceneObject& hero, float /*maxFallSpeed*/, float fallSpeed)
{
    if (engine::Rigidbody* body = hero.GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->SetVelocity({0.0f, -fallSpeed});
    }
}

namespace TunnelLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

ITunnelHero& Hero() { return s_Hero ? *s_Hero : DefaultHero(); }

void SetHero(ITunnelHero* hero)
{
    // A refused fill leaves the present hero in place. Passing nullptr skips the ledger's
    // question, so Reset can put the default back.
    if (hero && !LinkLedger::AcceptFill(kHeroLink)) return;
    s_Hero = hero;
    LinkLedger::SetInstalled(kHeroLink, hero != nullptr);
}

void Reset()
{
    Get() = Hooks{};
    SetHero(nullptr);
}

} // namespace TunnelLinks
