#pragma once
// Rorod Arivaz, the figure-fairy vendor: her wares are services around scanned figures (scan a
// figure, summon a fairy unlocked before, and a third offer only while a figure companion follows
// the hero). The vendor on her object opens the shop screen, which asks her whether any fairy can be
// summoned and has her start a scan. The hub keeps her hidden; only the developer console shows her.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class PftbsJuozhv : public engine::Component {
public:
    static constexpr int kReopenHitTimer = 1000;

    // Said before a scan; the shop screen starts the scan when it closes.
    std::string m_PreScanDialogue = "Dialogues/RARIZ_ZAZUZO_PRESCAN";
    // The offers in order: the first two always, the third only with a figure companion.
    std::vector<UpgradeItem> m_AllPossibleItems;
    std::vector<std::string> m_AmiiboUnlockPostDialogues;
    std::vector<std::string> m_ShopIntoDialogues;
    static inline bool HasBeenOpenInThisSession = false;

    // The live vendor of the loaded scenes, if any.
    static PftbsJuozhv* Current() { return s_Current; }

    // The vendor's catalogue becomes the offers the hero can take now.
    void SetInGameShopOptionList();
    void ReOpenShopWithoutIntro();
    static bool HasAnyFriendToSummon();
    void StartScan();
    void OnInteract() {}

protected:
    void OnEnable() override { s_Current = this; }
    void OnDisable() override
    {
        if (s_Current == this) s_Current = nullptr;
    }

private:
    static inline PftbsJuozhv* s_Current = nullptr;
};
