/*
 * Drives the small acts of three campfire characters from NPCBehaviour callbacks. The NPC
 * component found at init is the way to the body's animation and sprite. The scrap zirove sets its
 * bag's sorting once, when given a seat; the spore zirove ties its mushroom to the end of one
 * conjuring animation and a frame of another; the tinker zirove checks the hero's distance on
 * fixed updates. A missing component or unresolved handle makes the step that needs it do nothing.
 */
#include "hub/characters/named/NPC_CampfireZiroves.hpp"

#include <array>
#include <cmath>

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/NPC.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::array<std::string_view, 3> kMushrooms = {"caesar", "chanterelle", "porcini"};
constexpr std::string_view kPoof = "poof";
constexpr std::string_view kHide = "hide";
constexpr std::string_view kSitBbqInto = "sit bbq into";
} // namespace

void NPC_CampfireZirove::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
}

void NPC_ScrapZirove::OnInitAtCampfire(int seat)
{
    if (engine::SpriteRenderer* bag = bagRenderer.Get()) {
        bag->SetSortingLayerName("Default");
        bag->SetSortingOrder(seat == 1 || seat == 2 ? kBagBehindFireOrder : kBagInFrontOrder);
    }
}

void NPC_SporeZirove::OnStart()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    Animated* anim = m_Npc ? m_Npc->m_Animated : nullptr;
    if (!anim) return;
    // The delegates keep a handle and resolve it when they fire, so a late call after this
    // component is gone does nothing.
    const engine::Handle<NPC_SporeZirove> self(this);
    anim->SetEndOfAnimDelegate(kConjureInto, [self] {
        // Which mushroom is looks only: the system generator picks it.
        if (NPC_SporeZirove* z = self.Get()) z->ShowMushroom(Utilities::SystemRandom().Next(static_cast<int>(kMushrooms.size())));
    });
    anim->SetAnimFrameDelegate(kConjureOut, 1, [self] {
        if (NPC_SporeZirove* z = self.Get()) z->HideMushroom();
    });
}

void NPC_SporeZirove::ShowMushroom(int kind)
{
    // The remainder keeps the index inside the table: kind 2 plays "porcini", and 3 would wrap
    // round to "caesar".
    if (Animated* mushroom = mushroomAnimated.Get()) mushroom->PlayAnimation(kMushrooms[static_cast<size_t>(kind) % kMushrooms.size()], true);
    if (Animated* poof = poofAnimated.Get()) poof->PlayAnimation(kPoof, true);
    const engine::SpriteRenderer* body = m_Npc ? m_Npc->m_SpriteRenderer : nullptr;
    if (!body) return;
    // Over the zirove, the poof over the mushroom.
    if (engine::SpriteRenderer* r = mushroomRenderer.Get()) {
        // The body's layer and order are read at each showing: with the body at 10, the mushroom
        // goes to 11 and the poof to 12.
        r->SetSortingLayerName(body->SortingLayerName());
        r->SetSortingOrder(body->SortingOrder() + 1);
    }
    if (engine::SpriteRenderer* r = poofRenderer.Get()) {
        r->SetSortingLayerName(body->SortingLayerName());
        r->SetSortingOrder(body->SortingOrder() + 2);
    }
}

void NPC_SporeZirove::HideMushroom()
{
    if (Animated* poof = poofAnimated.Get()) poof->PlayAnimation(kPoof, true);
    if (Animated* mushroom = mushroomAnimated.Get()) mushroom->PlayAnimation(kHide, true);
}

void NPC_TinkerZirove::OnFixedUpdate()
{
    Animated* anim = m_Npc ? m_Npc->m_Animated : nullptr;
    const Player* hero = StageController::CurrentHero();
    const CameraController* camera = CameraController::Instance();
    // Starting only from the sitting idle keeps the animation from being restarted on each step
    // while the hero stays near.
    if (!anim || !hero || !camera || anim->GetCurrentAnimation() != NPC::kSitIdleAnim) return;
    // Height does not count: with a view 400 wide, the hero must be less than 300 away along x.
    const float apart = std::fabs(hero->GetObject().Position().x - GetObject().Position().x);
    if (apart < kNearShareOfView * camera->WIDTH) anim->PlayAnimation(kSitBbqInto, true);
}
