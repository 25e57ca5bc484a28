// The game's answers to the figure menu: the in-game canvas, the hero's input and companions, the
// shop screen, the catalogue and the save.
#include "engine/loc/Localization.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "platform/figures/FigureWorld.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "shops/ShopUI_new.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace {
// Adapter between the figure menu's interface and the running game. Most calls look up a live
// singleton first and quietly do nothing, or answer null or false, when it does not exist.
class GameFigureWorld final : public IFigureWorld {
public:
    engine::SceneObject* CanvasParent() override
    {
        UICanvas* canvas = UICanvas::UI();
        return canvas ? &canvas->GetObject() : nullptr;
    }
    // A lock asked for while there is no PlayerInput is dropped, not queued, so it does not take
    // effect when one appears later.
    void SetInputLock(std::string_view name, bool locked) override
    {
        PlayerInput* input = PlayerInput::instance;
        if (!input) return;
        if (locked) input->DisableInput(std::string(name), true, true);
        else input->EnableInput(name);
    }
    void CloseShopScreen() override
    {
        ShopUI_new& shop = ShopUI_new::Get();
        // A shop already on its way out is left alone, so repeated calls do not start a second
        // close.
        if (shop.m_Shown && !shop.m_Closing) shop.CloseShop(false, false, true);
    }
    void PlaySound(std::string_view name, float volume, int minGap) override { SoundManager::Play(name, volume, false, minGap); }
    std::string Translate(std::string_view term) override { return engine::Localization::Translate(term); }
    // Hands out a copy of the catalogue item, so the caller's value does not depend on the
    // catalogue's storage; an unknown ID gives an empty optional.
    std::optional<UpgradeItem> FindItem(std::string_view id) override
    {
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) return *item;
        return std::nullopt;
    }
    void SaveNow() override { SaveManager::SaveImmediate(); }
    void SummonCompanion(Familiar::FamiliarType type) override
    {
        if (Player* hero = StageController::CurrentHero()) PlayerFamiliarManager::Ensure(*hero).SummonFigureCompanion(type);
    }
    bool BackPressed() override { return PlayerInput::instance && PlayerInput::instance->GetBackButtonDown(); }
    bool SelectPressed() override { return PlayerInput::instance && PlayerInput::instance->GetSelectButtonDown(); }
};

// Holds the replacement world, null by default. The pointer is not owned, so whoever installs a
// world must keep it alive until it is replaced.
IFigureWorld*& Installed()
{
    static IFigureWorld* world = nullptr;
    return world;
}
} // namespace

// An installed world wins over the game's own, which is built on the first call. Installing null
// brings the game's answers back.
IFigureWorld& IFigureWorld::Get()
{
    static GameFigureWorld game;
    return Installed() ? *Installed() : game;
}

void IFigureWorld::Install(IFigureWorld* world) { Installed() = world; }
