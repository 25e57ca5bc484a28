/*
 * Connects the quests to the running game: notices go to the canvas, save requests to SaveManager,
 * terms to the localization, and rewards to one holder that deals with the inventory, the hero and
 * the screen. Services() hands out a single changeable table, built on first use, and
 * ResetServices() fills that same table again. Item rewards go through MakePermanent before the
 * hero gets anything, so the permanent copy does not depend on a hero being there. A familiar
 * takes two steps: GiveFamiliar queues the joining, and RunQueuedCloseActions performs it later.
 */
#include "story/quests/QuestServices.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestLinks.hpp"

namespace Quests {
namespace {

// Read and written by GiveGemsDirectly alike; under another key the bank would start again from
// the default of 0.
constexpr std::string_view kTotalGoldKey = "total gold";
constexpr float kNoticeIconSize = 16.0f;

// The game's hand-over: items are made permanent and given to the hero of the stage.
class GameRewardHolder : public IQuestRewardHolder {
public:
    // The stage is tested first, so the hero is only asked for when there is a stage.
    bool CanTakeGemGift() const override { return StageController::Instance() && StageController::CurrentHero(); }

    void GiveGemGift(int gems, bool throwRight) override { QuestLinks::Get().throwGemGift(gems, throwRight); }

    bool GiveBuff(const std::string& itemId) override
    {
        const UpgradeItem* item = MakePermanent(itemId);
        // False means only that the ID is unknown. With a known item but no hero the answer is
        // still true, as the permanent copy was dealt with above.
        if (!item) return false;
        if (StageController::CurrentHero()) {
            // Given to the session's inventory first and then used at once, so the buff works in
            // the current run too.
            SessionServices::Inventory().GiveTemporaryItem(itemId);
            SessionServices::Inventory().UseBuff(itemId);
        }
        return true;
    }

    bool GiveRelic(const std::string& itemId, engine::Vec3 trailStart) override
    {
        const UpgradeItem* item = MakePermanent(itemId);
        if (!item) return false;
        // Without a hero no pickup is made and trailStart goes unused.
        if (Player* hero = StageController::CurrentHero())
            Inventory::CreateAndGiveRelicPickup(*hero, *item, false, true, trailStart, false, false, false, false, false);
        return true;
    }

    bool GiveFamiliar(const std::string& itemId) override
    {
        const UpgradeItem* item = MakePermanent(itemId);
        if (!item) return false;
        // Only the number is captured, so the queued action does not hold on to the item pointer.
        const int type = item->m_FamiliarType;
        m_Queued.push_back([type] {
            // The hero is looked up when the action runs, not when it is queued, so the familiar
            // joins whoever is the hero at that time.
            if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero()))
                familiars->AddFamiliar(static_cast<PlayerFamiliarManager::FamiliarType>(type), true, nullptr, false, false,
                                       false, -1, -1, -1);
        });
        return true;
    }

    float HeroX() const override
    {
        const Player* hero = StageController::CurrentHero();
        return hero ? hero->GetObject().Position().x : 0.0f;
    }

    engine::Vec3 HeroPosition() const override
    {
        const Player* hero = StageController::CurrentHero();
        return hero ? hero->GetObject().Position() : engine::Vec3{};
    }

    engine::Vec3 CameraRelative(engine::Vec3 world) const override
    {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
        // A position seen from the camera: world (130, 50) with the camera at (100, 40) gives (30,
        // 10, 0). Without a camera x and y pass unchanged; z is dropped either way.
        return {world.x - cam.x, world.y - cam.y, 0.0f};
    }

    void LockForReward() override
    {
        // The lock is held under a key, and UnlockAfterReward must name the same key to release
        // it. The notices are paused even when there is no hero.
        if (Player* hero = StageController::CurrentHero(); hero && hero->Input())
            hero->Input()->DisableInput(std::string(Quest::kRewardInputLock));
        if (NotificationSystem* notices = Notices()) notices->PauseNotifications();
    }

    void UnlockAfterReward() override
    {
        // Hero and notices are looked up afresh and released independently, so a missing one does
        // not keep the other held.
        if (Player* hero = StageController::CurrentHero(); hero && hero->Input()) hero->Input()->EnableInput(Quest::kRewardInputLock);
        if (NotificationSystem* notices = Notices()) notices->UnpauseNotifications();
    }

    void LaunchTrail(engine::Vec3 start, engine::Vec3 target, engine::Vec3 direction, float speed, float smoothing,
                     std::function<void()> arrived) override
    {
        HeroHudLink::Current().LaunchTrail(start.XY(), target.XY(), direction.XY(), speed, smoothing, std::move(arrived));
    }

    void HeroParticle(std::string_view particle, int frames) override
    {
        if (Player* hero = StageController::CurrentHero()) hero->ParticleEffect(particle, frames);
    }

    void ShowRewardBox(const std::string& itemId, bool atTopOfScreen, std::function<void()> onClosed) override
    {
        UICanvas* canvas = UICanvas::UI();
        const UpgradeItem* item = Inventory::FindItemByID(itemId);
        if (!canvas || !item) {
            // The callback must run even when no box can open, or a reward sequence waiting for
            // the close would never go on. Here it runs before this method returns.
            onClosed();
            return;
        }
        // Over the giver's dialogue when that is at the top; the item's kind shown as a hub unlock.
        UICanvas::NewItemBoxLook look;
        look.topScreen = atTopOfScreen;
        look.showTypeInfo = true;
        look.inOverworld = true;
        look.showTypeAsUnlock = true;
        canvas->OpenNewItemUI(*item, true, std::move(onClosed), true, look);
    }

    void SlideHudIn() override
    {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
    }

    void RunQueuedCloseActions() override
    {
        std::vector<std::function<void()>> actions;
        // Swapping empties the queue before anything runs. An action that queues another adds it
        // to m_Queued, not to the list being walked, and it waits for the next call; a second call
        // does not repeat the joins.
        actions.swap(m_Queued);
        for (auto& action : actions) action();
    }

private:
    static NotificationSystem* Notices()
    {
        UICanvas* canvas = UICanvas::UI();
        return canvas ? canvas->m_NotificationSystem.Get() : nullptr;
    }

    static const UpgradeItem* MakePermanent(const std::string& itemId)
    {
        Inventory* inventory = Inventory::GetInventory(1);
        // Without inventory 1 the item is still found through the static lookup and returned, but
        // nothing is stored.
        const UpgradeItem* item = inventory ? inventory->GetItemByID(itemId) : Inventory::FindItemByID(itemId);
        if (!item) {
            engine::Log::Warning("quest reward: no item '" + itemId + "'; skipped");
            return nullptr;
        }
        if (inventory) inventory->AddPermItem(*item, true, true);
        return item;
    }

    std::vector<std::function<void()>> m_Queued;
};

void SendToCanvas(const QuestNotice& notice)
{
    UICanvas* canvas = UICanvas::UI();
    NotificationSystem* notices = canvas ? canvas->m_NotificationSystem.Get() : nullptr;
    // Without a canvas or its notification system the notice is dropped, not kept for later.
    if (!notices) return;
    notices->SendNotification(notice.text, notice.portrait, nullptr, NotificationSystem::SIZE::LARGE, kNoticeIconSize,
                              notice.sound, NotificationSystem::VARIATION::DEFAULT, notice.fadeOutMusicFrames);
}

QuestServices GameServices()
{
    // Static because the table keeps only a raw pointer to it: the holder has to outlive each
    // table built here. Its queue therefore also survives ResetServices().
    static GameRewardHolder holder;
    QuestServices services;
    services.notify = SendToCanvas;
    services.save = [] { SaveManager::Save(); };
    services.translate = [](std::string_view term) { return engine::Localization::Translate(term); };
    services.rewards = &holder;
    return services;
}

} // namespace

QuestServices& Services()
{
    static QuestServices services = GameServices();
    return services;
}

// Assigns into the existing table, so references obtained from Services() stay valid and see the
// new answers.
void ResetServices() { Services() = GameServices(); }

} // namespace Quests

void QuestLinks::GiveGemsDirectly(int gems, bool /*throwRight*/)
{
    // A stage other than 0 counts the gems to the run; stage 0 adds them to the saved total.
    if (StageController::Stage != 0) {
        StageController::UpdateGoldInRun(gems);
        engine::Log::Info("quest reward: " + std::to_string(gems) + " gems to the run");
    } else {
        // With 250 saved and 40 given, 290 is stored, and totalGold is then read back from the
        // store so that the two agree.
        SaveManager::SetInt(Quests::kTotalGoldKey, SaveManager::GetInt(Quests::kTotalGoldKey, 0) + gems);
        StageController::totalGold = SaveManager::GetInt(Quests::kTotalGoldKey, 0);
        engine::Log::Info("quest reward: " + std::to_string(gems) + " gems to the bank");
    }
}
