#include "shops/ShopWorld.hpp"

#include "engine/core/Log.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/feats/FeatsManager.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/SharedFreeze.hpp"

namespace {
constexpr std::string_view kInputLock = "player input";
constexpr std::string_view kFreeze = "default";
// The shop screen's hold on the shared freeze (one screen: one holder).
constexpr uint64_t kFreezeHolder = 0x53504F50ull;

// The game's answers: the stage controller's hero, the canvas, the "default" freeze and the save.
class GameShopWorld final : public IShopWorld {
public:
    bool AmbushActive() const override
    {
        const StageController* stage = StageController::Instance();
        return stage && stage->IsAmbushActive();
    }
    bool TombolaShown() const override { return false; }
    Player* Hero() const override { return StageController::CurrentHero(); }
    float HeroVerticalVelocity() const override { return Hero() ? Hero()->Velocity().y : 0.0f; }
    bool HeroAirborne() const override { return Hero() && !Hero()->IsGrounded(); }
    void SetHeroWaitingForShop(bool waiting) override
    {
        if (Player* hero = Hero()) hero->WaitingForShopToOpen = waiting;
    }
    void SetHeroInputEnabled(bool enabled) override
    {
        if (!PlayerInput::instance) return;
        if (enabled) PlayerInput::instance->EnableInput(kInputLock);
        else PlayerInput::instance->DisableInput(std::string(kInputLock));
    }
    void StopArmadilloRoll() override {}
    void SetCanvasShopState(bool inShop) override
    {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SetItemShopState(inShop);
    }
    void SetFreeze(bool frozen) override
    {
        // Shared with the other boxes that freeze under the same name.
        if (frozen) SharedFreeze::Hold(kFreeze, kFreezeHolder, TimeScaleBypass::CATEGORY::ALL);
        else SharedFreeze::Release(kFreeze, kFreezeHolder);
    }
    void SetHeroSorting(bool inShop) override
    {
        Player* hero = Hero();
        PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr;
        if (!sorting) return;
        if (inShop) sorting->SetSortingLayer("Effects", 20, false);
        else sorting->ResetSortingLayer(false);
    }
    void MoveLayer(ShopLayerTarget, std::string_view, int) override {}
    void SetFamiliarsInShop(bool, engine::Vec2, bool) override {}
    void SetFollowItemsInShop(bool inShop) override
    {
        if (Inventory* inv = GetInventory())
            for (ItemFollow* item : inv->FollowItems()) item->SetInShop(inShop);
    }
    bool InMazeLevel() const override { return false; }
    bool InTutorialLevel() const override { return false; }

    Inventory* GetInventory() const override { return Inventory::GetInventory(1); }
    std::vector<std::string> HeroTempItemIds() const override
    {
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(Hero());
        return buffs ? buffs->m_TempItems : std::vector<std::string>{};
    }
    bool HeroHasCharm() const override { return Hero() && Hero()->BUFF_CHARM; }
    bool PriceCurseOn() const override { return DifficultySettings::IsOn(DifficultySettings::ID::SHOP_PRICE_INCREASES_ON_THE_GO); }
    float ShopPriceValue() const override { return DifficultySettings::GetValue(DifficultySettings::ID::SHOP_PRICE); }

    void PlaySound(std::string_view name, float volume) override { SoundManager::Play(name, volume); }
    void StartDialogue(std::string_view firstLine, bool canSkip, std::function<void()> onClose) override
    {
        DialogueBox* box = DialogueBox::Main();
        if (!box) {
            // No box to speak in: the sale goes on without the words.
            engine::Log::Error("shop screen: no dialogue box for '" + std::string(firstLine) + "'");
            if (onClose) onClose();
            return;
        }
        box->SetDialogue(DialogueBox::GenerateCharacterDialogueFromFirstLine(firstLine));
        box->Open(false, std::move(onClose), canSkip, true);
    }
    void RefreshGemCounters() override
    {
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->UpdateGoldCounter(false);
            canvas->UpdateTotalGoldCounter();
        }
    }
    void RecordGemsSpent(int gems) override
    {
        if (DigResults* results = DigResults::Instance()) results->OnSpentGold(gems);
    }
    void UnlockFeat(std::string_view feat) override
    {
        if (FeatsManager::HasInstance()) FeatsManager::Instance().UnlockFeat(feat, true);
    }
    void IncreaseFeat(std::string_view feat, int amount) override
    {
        if (FeatsManager::HasInstance()) FeatsManager::Instance().IncrementFeatValue(feat, amount);
    }
    void SaveNow() override { SaveManager::Save(); }
    void PlayerSawFood(std::string_view id) override { UnlockingSystem::Instance().PlayerSawFood(id, true); }
    void UseBuff(const UpgradeItem& item) override
    {
        if (StageController* stage = StageController::Instance())
            stage->UseBuffEvent(item.m_ID, static_cast<int>(item.m_MoveType), true);
    }
    void HealHero(int halfPips) override
    {
        if (Player* hero = Hero()) hero->ChangeHealth(halfPips, false, true, true, false, false);
    }
    void AddTempItem(const UpgradeItem& item) override
    {
        if (Player* hero = Hero()) HeroItemBuffs::Ensure(*hero).AddTempItem(item.m_ID, item.m_Type);
    }
    void GiveItemFromUI(const UpgradeItem& item, int, bool grimy) override
    {
        Player* hero = Hero();
        if (hero && item.m_Type == UpgradeItem::TYPE::RELIC)
            Inventory::CreateAndGiveRelicPickup(*hero, item, false, true, hero->GetObject().Position(), grimy, false,
                                                false, false, false);
    }
    void ShopkeeperHappy() override {}
};

IShopWorld* s_Installed = nullptr;
} // namespace

IShopWorld& IShopWorld::Get()
{
    static GameShopWorld game;
    return s_Installed ? *s_Installed : game;
}

void IShopWorld::Install(IShopWorld* world) { s_Installed = world; }
