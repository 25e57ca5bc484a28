/*
 * Carries out the minigame frame's requests on the live game: it locks the hero's input, steers
 * music and HUD, opens dialogues, and moves or hides what surrounds the player. The hero, stage
 * controller, canvas and dialogue box are looked up again for each call and not kept, and a
 * missing one generally turns the call into a no-op or a default answer. State lives in two
 * places: the handle of the black swipe cover, and a static list of loose items. HideFollowers
 * fills that list and ShowFollowers empties it, so the two must be called as a pair.
 */
#include "minigames/GameMinigameWorld.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "minigames/Minigame.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GoldText.hpp"
#include "ui/popups/NotificationSystem.hpp"

namespace {
constexpr std::string_view kNewHighscoreTerm = "UI_NEW_HIGHSCORE";
constexpr std::string_view kHighscoreSound = "ally jingle";
constexpr float kHighscoreSoundVolume = 0.7f;
constexpr int kFloatingTextLife = 70;
constexpr int kFloatingTextHover = 18;
constexpr float kFloatingTextSpeed = 0.6f;

// The hub's loose follow items the running game hid.
std::vector<engine::Handle<ItemFollow>>& HiddenLooseItems()
{
    // Shared by all instances of the class, so a restarted game's new frame can still bring back
    // what the earlier one hid. Handles are stored because an item may be destroyed in the
    // meantime.
    static std::vector<engine::Handle<ItemFollow>> items;
    return items;
}
} // namespace

// The name ties a lock to its release, so both calls must pass the same one.
void GameMinigameWorld::SetInputLock(std::string_view name, bool locked)
{
    Player* hero = StageController::CurrentHero();
    PlayerInput* input = hero ? hero->Input() : nullptr;
    if (!input) return;
    if (locked) input->DisableInput(std::string(name), true, true);
    else input->EnableInput(name);
}

void GameMinigameWorld::ChooseMusic()
{
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
}

void GameMinigameWorld::HoldMusicFadedOut(int steps)
{
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(steps);
}

void GameMinigameWorld::SlideHud(bool inside)
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(inside);
}

// The close action is what moves the game on. Without a box it runs inside this call, so a caller
// must be ready for it to happen before OpenDialogue returns.
void GameMinigameWorld::OpenDialogue(const CharacterDialogue& dialogue, bool topScreen, std::function<void()> closeAction)
{
    DialogueBox* box = DialogueBox::Main();
    if (!box) {
        // No box to say it in: the game goes on as if it had been read.
        if (closeAction) closeAction();
        return;
    }
    box->SetDialogue(dialogue);
    box->Open(topScreen, std::move(closeAction), true, true);
}

// Old close events are removed first, so the new action replaces them and does not run beside
// them. Without a box it runs at once, as in OpenDialogue.
void GameMinigameWorld::ReplaceDialogueCloseEvents(std::function<void()> action)
{
    DialogueBox* box = DialogueBox::Main();
    if (!box) {
        if (action) action();
        return;
    }
    box->RemoveCloseEvents();
    box->AddCloseEvent(std::move(action));
}

void GameMinigameWorld::ShowNewHighscoreNotification()
{
    UICanvas* canvas = UICanvas::UI();
    NotificationSystem* notices = canvas ? canvas->m_NotificationSystem.Get() : nullptr;
    if (notices) {
        notices->SendNotification(engine::Localization::Translate(kNewHighscoreTerm), {}, nullptr, NotificationSystem::SIZE::MINI, 16.0f, {},
                                  NotificationSystem::VARIATION::HIGHSCORE, -1);
    }
    // Played even when there is no canvas or notification system to show the message.
    SoundManager::Play(kHighscoreSound, kHighscoreSoundVolume);
}

void GameMinigameWorld::FloatingText(std::string_view text, engine::Vec2 position)
{
    GoldText* floating = GoldText::SpawnGoldLetter(engine::Vec3{position.x, position.y, 0.0f}, std::string(text), kFloatingTextLife,
                                                   kFloatingTextHover, kFloatingTextSpeed);
    if (!floating) return;
    // Red marks this as a loss. CountdownText keeps the spawned colour and turns Reposition off.
    floating->SetColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    floating->m_BlinkBeforeDisappear = true;
    floating->Reposition = true;
}

void GameMinigameWorld::CountdownText(std::string_view text, engine::Vec2 position)
{
    GoldText* floating = GoldText::SpawnGoldLetter(engine::Vec3{position.x, position.y, 0.0f}, std::string(text), kFloatingTextLife,
                                                   kFloatingTextHover, kFloatingTextSpeed);
    if (!floating) return;
    floating->m_BlinkBeforeDisappear = true;
    floating->Reposition = false;
}

void GameMinigameWorld::PlaySound(std::string_view key, float volume) { SoundManager::Play(key, volume); }

void GameMinigameWorld::HideFollowers()
{
    Player* hero = StageController::CurrentHero();
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->DisableAllFamiliars(true, true, false);
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsHidden(true);
    std::vector<ItemFollow*> loose = ItemFollow::UncollectedFollowItemsToDisable();
    // The list goes to the event's subscribers before the loop hides its entries.
    Minigame::OnGetUncollectedFollowItemsToDisableEvent.Invoke(loose);
    auto& hidden = HiddenLooseItems();
    for (ItemFollow* item : loose) {
        if (!item) continue;
        item->SetActiveForMinigame(false);
        // Only items hidden here are remembered, so ShowFollowers does not switch on others that
        // were already off for another reason.
        hidden.emplace_back(item);
    }
}

void GameMinigameWorld::ShowFollowers()
{
    Player* hero = StageController::CurrentHero();
    // Companions and carried items come back at the hero's side, not where they were hidden.
    PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero);
    Inventory* inventory = Inventory::GetInventory(1);
    // Snapping comes before re-enabling, so nothing is seen at its old place first.
    if (familiars) familiars->SnapAllFamiliars();
    if (inventory) {
        for (ItemFollow* item : inventory->FollowItems()) {
            if (item) item->SnapToPlayer();
        }
    }
    if (familiars) familiars->ReenableAllFamiliars(true);
    if (inventory) inventory->SetAllFollowItemsHidden(false);
    auto& hidden = HiddenLooseItems();
    for (const engine::Handle<ItemFollow>& handle : hidden) {
        // An item destroyed during the game gives null here and is skipped.
        if (ItemFollow* item = handle.Get()) item->SetActiveForMinigame(true);
    }
    // Emptied so that the next game does not reactivate items from this one.
    hidden.clear();
}

bool GameMinigameWorld::HasHero() const { return StageController::CurrentHero() != nullptr; }

// Without a hero this gives the zero vector, which is also a valid position; ask HasHero to tell
// them apart.
engine::Vec2 GameMinigameWorld::HeroPosition() const
{
    const Player* hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position2D() : engine::Vec2{};
}

bool GameMinigameWorld::HeroGoingRight() const
{
    const Player* hero = StageController::CurrentHero();
    // No hero counts as facing right.
    return !hero || hero->m_GoingRight;
}

void GameMinigameWorld::PutHero(engine::Vec2 position, bool goingRight)
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    // The position given is flat, so the hero's own depth is kept.
    const float depth = hero->GetObject().Position().z;
    hero->GetObject().SetPosition(engine::Vec3{position.x, position.y, depth});
    hero->FlipImmediate(goingRight);
    // The camera jumps with him onto the level that holds the point (none: it stays).
    CameraController* camera = CameraController::Instance();
    ILevelLink* level = StageLink::LevelAtPosition(position);
    if (camera && level) camera->SetCameraOnTargetLevel(level);
}

void GameMinigameWorld::TurnHero(bool goingRight)
{
    if (Player* hero = StageController::CurrentHero()) hero->FlipImmediate(goingRight);
}

// The cover is built on the first call and then reused and moved. If it was destroyed in between,
// the handle reads null and a new one is made. Without a canvas nothing is drawn.
void GameMinigameWorld::PlaceSwipeCover(float offsetViews, bool visible)
{
    engine::UiImage* cover = m_Cover.Get();
    if (!cover) {
        engine::SceneObject* parent = WidgetParent();
        if (!parent) return;
        engine::SceneObject& object = parent->CreateChild("minigame swipe");
        auto& rect = object.AddComponent<engine::RectTransform>();
        const CameraController* camera = CameraController::Instance();
        // The camera's WIDTH and HEIGHT are half extents, so doubling them covers one full view;
        // 640 by 360 stands in when there is no camera.
        const float w = camera ? 2.0f * camera->WIDTH : 640.0f;
        const float h = camera ? 2.0f * camera->HEIGHT : 360.0f;
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetSizeDelta({w, h});
        cover = &object.AddComponent<engine::UiImage>();
        cover->SetColor(engine::Color::Black());
        object.SetSiblingIndex(parent->ChildCount() - 1);
        m_Cover = engine::Handle<engine::UiImage>(cover);
    }
    engine::SceneObject& object = cover->GetObject();
    object.SetActive(visible);
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        const CameraController* camera = CameraController::Instance();
        const float w = camera ? 2.0f * camera->WIDTH : 640.0f;
        // The offset counts in view widths from the centre. With a width of 640, an offset of 2
        // puts the cover at x 1280, 0 covers the view, and -2 puts it at -1280.
        rect->SetAnchoredPosition({offsetViews * w, 0.0f});
    }
}

// Does nothing if no cover was made. Resetting the handle makes the next PlaceSwipeCover build a
// new one.
void GameMinigameWorld::RemoveSwipeCover()
{
    if (engine::UiImage* cover = m_Cover.Get()) engine::Destroy(&cover->GetObject());
    m_Cover.Reset();
}

engine::SceneObject* GameMinigameWorld::WidgetParent() const
{
    UICanvas* canvas = UICanvas::UI();
    return canvas ? &canvas->GetObject() : nullptr;
}

bool GameMinigameWorld::CameraPanning() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && camera->Panning();
}

bool GameMinigameWorld::WidgetsFrozen() const
{
    const StageController* stage = StageController::Instance();
    // No stage controller counts as frozen, so widgets stand still when there is no stage to ask.
    return !stage || stage->IsPaused();
}
