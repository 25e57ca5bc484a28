#pragma once
// Vurezuvar keeps the hub's shop. Often the counter is empty and a bell stands on it: ringing it
// makes him pop up. He switches between his own bubble and the bell's so that exactly one of them
// invites the hero, and he panics through a tremor.
#include <string_view>

#include "engine/core/Object.hpp"

class Animated;
class InfoBubble;
class ShopBell;

class Vurezuvar : public engine::Component {
public:
    static constexpr int kHappyBuyLoops = 4;
    static constexpr int kShowToIdleTimer = 160;
    static constexpr int kHiddenRollOutOf = 10;   // hidden unless the roll gives 0

    static Vurezuvar* Current();

    // Links, set by the template.
    Animated* m_Anim = nullptr;
    engine::Handle<InfoBubble> m_InfoBubble;
    ShopBell* m_Bell = nullptr;
    // State.
    int m_HappyLoop = 0;
    bool m_WillStartShop = false;

    // The handlers his animations carry (the template binds them once).
    void BindAnimations();
    // The hub's set-up: hidden 9 times in 10 while the bell invites; roll is a draw in [0, 10).
    void Init(bool forceInactive, bool willPlayNPCFireplaceAnimation, int roll);
    void Init(bool forceInactive, bool willPlayNPCFireplaceAnimation);
    void SitAtDesk();
    void Appear(bool willStartShop);
    void SayHello();
    void GoToIdle();
    void HappyBuy();
    void Dismiss();
    void Disappear(bool overridePanic);
    void CloseShop(bool hasBoughtAnyItem);
    void OpenShopWhenVurezuvarIsOut();
    void SwapDisappearAnimation(bool swapped);
    void StartPanic();
    void HideForFallingTOD();
    void StopPanic();
    void Reset() {}

    bool IsShown() const;
    bool IsPanicking() const;
    void SetOwnBubble(bool enabled);
    void SetBellBubble(bool enabled);

protected:
    void OnDestroy() override;

private:
    void Show(bool shown);
    void FaceHero();
};
