/*
 * Runs the shopkeeper as a small state machine: his state is the name of the clip he is playing
 * and whether his object is active. Calls from outside start a clip, and the handlers set in
 * BindAnimations carry him on from there: "appear" ends in a greeting or in idling, "dismiss"
 * leads to "disappear", and that one hides him. The clips chain only once BindAnimations has run.
 * A playing panic clip outranks greetings, purchases and ordinary exits, which return early until
 * StopPanic.
 */
#include "shops/Vurezuvar.hpp"

#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopBell.hpp"
#include "shops/ShopWorld.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr int kKeeperShopDelaySteps = 15;
Vurezuvar* s_CurrentKeeper = nullptr;
} // namespace

Vurezuvar* Vurezuvar::Current() { return s_CurrentKeeper; }

void Vurezuvar::OnDestroy()
{
    // Clears the slot only if it still points here, so a keeper that took it over later stays
    // current.
    if (s_CurrentKeeper == this) s_CurrentKeeper = nullptr;
}

bool Vurezuvar::IsShown() const { return GetObject().ActiveSelf(); }

bool Vurezuvar::IsPanicking() const
{
    // Matches by substring, so "panic into" counts as well as "panic". A hidden keeper is never
    // panicking, whatever clip he was left on.
    return IsShown() && m_Anim && m_Anim->GetCurrentAnimation().find("panic") != std::string::npos;
}

void Vurezuvar::Show(bool shown) { GetObject().SetActive(shown); }

void Vurezuvar::SetOwnBubble(bool enabled)
{
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(enabled);
}

void Vurezuvar::SetBellBubble(bool enabled)
{
    if (InfoBubble* bubble = m_Bell ? m_Bell->m_InfoBubble.Get() : nullptr) bubble->SetEnabled(enabled);
}

void Vurezuvar::FaceHero()
{
    engine::Vec3 scale = GetObject().LocalScale();
    // Mirrors him when the hero stands to his right; at equal x the scale stays 1.
    scale.x = IShopWorld::Get().HeroX() > GetObject().Position().x ? -1.0f : 1.0f;
    GetObject().SetLocalScale(scale);
}

void Vurezuvar::BindAnimations()
{
    s_CurrentKeeper = this;
    if (!m_Anim) return;
    SwapDisappearAnimation(false);
    m_Anim->SetEndOfAnimDelegate("dismiss", [this] { m_Anim->PlayAnimation("disappear", true); });
    m_Anim->SetEndOfAnimDelegate("appear", [this] {
        SwapDisappearAnimation(false);
        if (m_WillStartShop) SayHello();
        else m_Anim->PlayAnimation("idle", true);
    });
    m_Anim->SetEndOfAnimDelegate("happy buy", [this] {
        // HappyBuy starts the count at 0. The clip's ends raise it to 1, 2 and 3, each replaying
        // it, and the fourth end goes to idle: four plays in all.
        if (++m_HappyLoop < kHappyBuyLoops) m_Anim->PlayAnimation("happy buy", true);
        else m_Anim->PlayAnimation("idle", true);
    });
    m_Anim->SetAnimTimerDelegate("show", kShowToIdleTimer, [this] { GoToIdle(); });
}

void Vurezuvar::Init(bool forceInactive, bool willPlayNPCFireplaceAnimation)
{
    Init(forceInactive, willPlayNPCFireplaceAnimation, engine::Random::Range(0, kHiddenRollOutOf));
}

void Vurezuvar::Init(bool forceInactive, bool willPlayNPCFireplaceAnimation, int roll)
{
    s_CurrentKeeper = this;
    Show(false);
    if (forceInactive) return;
    const InfoBubble* bell = m_Bell ? m_Bell->m_InfoBubble.Get() : nullptr;
    // He stays hidden only if all four hold: a roll other than 0, no fireplace animation, a bell,
    // and its bubble enabled. With no bell inviting the hero, a roll of 7 still seats him at the
    // desk.
    if (roll != 0 && !willPlayNPCFireplaceAnimation && bell && bell->Enabled()) return;
    SitAtDesk();
}

void Vurezuvar::SitAtDesk()
{
    Show(true);
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    SetBellBubble(false);
    SetOwnBubble(true);
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void Vurezuvar::Appear(bool willStartShop)
{
    if (IsPanicking()) return;
    if (IsShown() && m_Anim) {
        const std::string current = m_Anim->GetCurrentAnimation();
        // A repeated call must not restart his entrance. It also leaves m_WillStartShop as the
        // first call set it.
        if (current == "appear" || current == "idle") return;
    }
    Show(true);
    FaceHero();
    if (m_Anim) m_Anim->PlayAnimation("appear", true);
    // Read when the "appear" clip ends, where it chooses between SayHello and plain idling.
    m_WillStartShop = willStartShop;
    SetOwnBubble(true);
}

void Vurezuvar::SayHello()
{
    if (IsPanicking()) return;
    FaceHero();
    const InGameShop* shop = m_Bell ? m_Bell->m_InGameShop : nullptr;
    if (shop && !shop->m_ShopkeeperDialogue.empty()) {
        if (m_Anim) m_Anim->PlayAnimation("idle", true);
    } else {
        if (m_Anim) m_Anim->PlayAnimation("show", true);
        IShopWorld::Get().PlaySound("horseman hello", 0.7f);
    }
    SetOwnBubble(false);
}

void Vurezuvar::GoToIdle()
{
    if (IsPanicking() || !m_Anim) return;
    // The timer on "show" may find him in another clip, such as "happy buy"; a shown keeper then
    // carries on with it.
    if (IsShown() && m_Anim->GetCurrentAnimation() != "show") return;
    m_Anim->PlayAnimation("idle transition", true);
}

void Vurezuvar::HappyBuy()
{
    if (IsPanicking() || !m_Anim) return;
    m_Anim->PlayAnimation("happy buy", true);
    m_HappyLoop = 0;
}

void Vurezuvar::Dismiss()
{
    if (IsPanicking()) return;
    SetOwnBubble(false);
    if (m_Anim && !(IsShown() && m_Anim->GetCurrentAnimation() == "disappear")) m_Anim->PlayAnimation("dismiss", true);
}

void Vurezuvar::Disappear(bool overridePanic)
{
    if (IsPanicking() && !overridePanic) return;
    if (m_Anim) m_Anim->PlayAnimation("disappear", true);
    SetOwnBubble(false);
}

void Vurezuvar::CloseShop(bool hasBoughtAnyItem)
{
    if (hasBoughtAnyItem) Disappear(false);
    else Dismiss();
    // In a panic the bell's bubble stays off; StopPanic turns it back on.
    if (!IsPanicking()) SetBellBubble(true);
    InGameShop* shop = m_Bell ? m_Bell->m_InGameShop : nullptr;
    // Undoes the idle swap made on opening. It has to test the dialogue before the next line
    // empties it.
    if (shop && !shop->m_ShopkeeperDialogue.empty() && m_Anim) m_Anim->SwapAnimation("idle", false, 0);
    if (shop) shop->m_ShopkeeperDialogue.clear();
}

void Vurezuvar::OpenShopWhenVurezuvarIsOut()
{
    InGameShop* shop = m_Bell ? m_Bell->m_InGameShop : nullptr;
    if (!shop) return;
    if (!shop->m_ShopkeeperDialogue.empty() && m_Anim) m_Anim->SwapAnimation("idle", true, 0);
    shop->m_UI_DelayTtimer = kKeeperShopDelaySteps;
    shop->Hit(false);
    SayHello();
    // Stays set until the "disappear" clip ends and its handler clears it.
    if (InfoBubble* bell = m_Bell->m_InfoBubble.Get()) bell->m_InteractionActive = true;
}

void Vurezuvar::SwapDisappearAnimation(bool swapped)
{
    if (!m_Anim) return;
    m_Anim->SwapAnimation("disappear", swapped, 0);
    // The swap replaces the record: its end handler goes on the one now in use.
    m_Anim->SetEndOfAnimDelegate("disappear", [this] {
        Show(false);
        if (InfoBubble* bell = m_Bell ? m_Bell->m_InfoBubble.Get() : nullptr) bell->m_InteractionActive = false;
    });
}

void Vurezuvar::StartPanic()
{
    // Worked out before Show(true), after which he would no longer count as hidden.
    const bool wasHiddenOrLeaving = !IsShown() || (m_Anim && m_Anim->GetCurrentAnimation() == "disappear");
    Show(true);
    if (m_Anim) m_Anim->PlayAnimation(wasHiddenOrLeaving ? "panic into" : "panic", true);
    SetBellBubble(false);
    SetOwnBubble(true);
}

void Vurezuvar::HideForFallingTOD()
{
    if (IsShown() && m_Anim) m_Anim->PlayAnimation("disappear", true);
    SetOwnBubble(false);
    SetBellBubble(true);
}

void Vurezuvar::StopPanic()
{
    if (!IsPanicking()) return;
    const InGameShop* shop = m_Bell ? m_Bell->m_InGameShop : nullptr;
    // With the shop's hit timer running he stays and idles; otherwise he leaves. The override is
    // needed because his clip is still a panic one at this point.
    if (shop && shop->m_HitTimer != 0) {
        if (m_Anim) m_Anim->PlayAnimation("idle", true);
    } else {
        Disappear(true);
    }
    SetOwnBubble(false);
    SetBellBubble(true);
}
