/*
 * Decides whether a contact with the flames counts and passes it to the body. Physics contacts and
 * the per-step height test both end in ProcessCollision, so they share the same exemptions.
 */
#include "bosses/enchantress/body/EnchantressFlames.hpp"

#include "bosses/enchantress/Enchantress.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kHeroFootDrop = 16.0f;
}

float EnchantressFlames::Top() const
{
    const engine::BoxCollider* box = trigger.Get();
    if (!box) return GetObject().Position().y;
    // The box is measured from its centre: at y 100 with no offset and a height of 12, the top is
    // 106. With the foot drop of 16, the hero must then be below 122.
    return box->GetObject().Position().y + box->Offset().y + box->Size().y * 0.5f;
}

void EnchantressFlames::OnFixedUpdate()
{
    Player* hero = StageController::CurrentHero();
    if (!hero || !hero->IsInvincible() || !trigger) return;
    if (hero->GetObject().Position().y - kHeroFootDrop >= Top()) return;
    engine::SceneObject* colliders = hero->Colliders();
    if (engine::Collider* c = colliders ? colliders->GetComponent<engine::Collider>() : nullptr) ProcessCollision(*c);
}

void EnchantressFlames::ProcessCollision(engine::Collider& collision)
{
    Enchantress* body = enchantress.Get();
    if (!body) return;
    // During a big recoil contacts are dropped, whichever route they came by.
    if (body->CurMovementState() == Enchantress::VER_MOVE_STATE::RECOIL && body->CurRecoilInfo && body->CurRecoilInfo->m_IsBig) return;
    Player* hero = nullptr;
    // A collider tagged as the coffer counts as the current hero.
    if (collision.GetObject().Tag() == StageController::COFFER) {
        hero = StageController::CurrentHero();
    } else {
        // Triggers are ignored, except the hero's own collider met by the manual test.
        const Player* stageHero = StageController::CurrentHero();
        if (collision.IsTrigger() && (!stageHero || stageHero->Colliders() != &collision.GetObject())) return;
        hero = collision.GetObject().GetComponentInParent<Player>();
    }
    if (!hero) return;
    body->OnPlayerHitFlames();
}
