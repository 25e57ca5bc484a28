#pragma once
// Rorod Arivaz, the figure-fairy vendor: her wares are services around scanned figures (scan a
// figure, summon a fairy unlocked before, and a third offer only while a figure companion follows
// the hero). The vendor on her object opens the shop screen, which asks her whether any fairy can be
// summoned and has her start a scan. The hub keeps her hidden; only the developer console shows her.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class PftbsJuozhv : public engine::Component {
public:
    static constexpr int kReopenHitTimer = 1000;
    static constexpr std::string_view kTemplateName = "Rariz_Zazuzo";
    // Her offers in the vendor template's order.
    static constexpr std::array<std::string_view, 3> kOfferIds = {"AMIIBO_SCAN", "AMIIBO_SUMMON", "AMIIBO_DISMISS_FAIRY"};

    // The hub's template: her picture, her vendor and this component; the hero strikes her to talk.
    static void RegisterTemplate();
    // The vendor placed in the loaded hub (shown or hidden), if any.
    static PftbsJuozhv* Placed() { return s_Placed; }
    // The developer console's toggle; answers whether she is shown now (false without her).
    static bool ToggleShownFromConsole();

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
    void OnAwake() override { s_Placed = this; }
    void OnEnable() override { s_Current = this; }
    void OnStart() override;
    void OnDisable() override
    {
        if (s_Current == this) s_Current = nullptr;
    }
    void OnDestroy() override
    {
        if (s_Placed == this) s_Placed = nullptr;
    }

private:
    static inline PftbsJuozhv* s_Current = nullptr;
    static inline PftbsJuozhv* s_Placed = nullptr;
    static inline bool s_ShownByConsole = false;
};
