/*
 * Drives the hub sign that shows how many mementos are unlocked. Unlock events and time-of-day
 * changes both lead to UpdateMementoCounterDisplay, which rebuilds the text and colour and decides
 * whether the board sparkles. OnFixedUpdate then spends what the other calls set up: the sparkle
 * time and the two countdowns that end a flash or carry out a hide. Interaction spans two calls,
 * OnInteract taking the input lock and OnCloseInteraction, fired by the item box's close event,
 * releasing it.
 */
#include "hub/characters/mementos/MementoTrackerBoard.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextComponent.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/HubVendorLinks.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "hub/characters/mementos/MementoLinks.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveContext.hpp"
#include "stage/StageController.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/NewItem.hpp"

namespace {
constexpr float kBoardFromShopSign = -57.0f;
// Sparkles: somewhere over the board's face, every 20 to 44 stage steps.
constexpr int kSparkleMinX = -26, kSparkleMaxX = 26;
// The upper bounds are exclusive, as with the gap, where 45 gives at most 44: x offsets run from
// -26 to 25 and y offsets from -16 to 19.
constexpr int kSparkleMinY = -16, kSparkleMaxY = 20;
constexpr float kSparkleCentreX = -2.0f, kSparkleCentreY = 28.0f;
constexpr int kSparkleMinGap = 20, kSparkleMaxGap = 45;
constexpr float kBoardPuffY = 40.0f;
constexpr std::string_view kBoardSound = "ui_menu_back";
constexpr float kBoardSoundVolume = 0.2f;

// A cosmetic variant of a pooled effect, drawn by the system generator (the run's stays untouched).
engine::SceneObject* BoardEffect(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // Counts the variants without a gap from 0, up to eight. With pools 0, 1 and 3 the count stops
    // at 2, so variant 3 is never picked; with no variant 0 nothing is created.
    int variants = 0;
    while (variants < 8 && pool->HasPool(name, variants)) ++variants;
    return variants > 0 ? pool->Create(name, Utilities::srand(0, variants), at) : nullptr;
}

// Reads as step 0 without a stage, so a next sparkle time of 0 is still due then.
int StageTimer()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}
} // namespace

void MementoTrackerBoard::OnEnable()
{
    // The callbacks hold a handle instead of the raw pointer, so a call that comes after the board
    // is gone finds null and does nothing.
    const engine::Handle<MementoTrackerBoard> self(this);
    m_MementoToken = Memento::OnMementosUpdatedEvent().Add([self] {
        if (MementoTrackerBoard* board = self.Get()) board->UpdateMementoCounterDisplay();
    });
    m_NewItemToken = NewItem::OnCloseUIEvent().Add([self] {
        if (MementoTrackerBoard* board = self.Get()) board->OnCloseInteraction();
    });
    // Subscriptions are renewed at each activation because OnDisable drops them. What follows runs
    // once; a later activation keeps the last text until an event or a time-of-day change
    // refreshes it.
    if (!m_FirstEnable) return;
    m_FirstEnable = false;
    // A list filled in beforehand stays as it is only if m_ModelsSet was set with it, since the
    // compendium's ids are appended, not swapped in.
    if (!m_ModelsSet) {
        m_ModelsSet = true;
        for (const auto& model : UnlockingSystem::Instance().GetRecords().mementoData) m_Models.push_back(model.id);
    }
    UpdateSignDisplay();
    UpdateMementoCounterDisplay();
}

void MementoTrackerBoard::OnDisable()
{
    if (m_MementoToken) Memento::OnMementosUpdatedEvent().Remove(m_MementoToken);
    if (m_NewItemToken) NewItem::OnCloseUIEvent().Remove(m_NewItemToken);
    // Zero means not subscribed, so a second disable removes nothing.
    m_MementoToken = m_NewItemToken = 0;
}

void MementoTrackerBoard::SetInteractable(bool isInteractable)
{
    if (InfoBubble* bubble = infoBubble.Get()) bubble->m_BubbleEnabled = isInteractable;
}

void MementoTrackerBoard::OnSetTimeOfDay(bool dayTime)
{
    isDayTime = dayTime;
    UpdateSignDisplay();
    UpdateMementoCounterDisplay();
}

void MementoTrackerBoard::UpdateSignDisplay()
{
    // The board stands by the shop's sign when the shop building is there.
    float signX = 0.0f;
    // Only x follows the sign, and a false result leaves the board where it stands. A sign at x
    // 100 puts the board at 43.
    if (HubVendorLinks::Get().shopSignX(signX)) {
        engine::Vec3 at = GetObject().Position();
        at.x = signX + kBoardFromShopSign;
        GetObject().SetPosition(at);
    }
}

void MementoTrackerBoard::UpdateMementoCounterDisplay()
{
    int count = 0;
    for (int id : m_Models) {
        // An id is checked for validity before the cast to the enum, so an unknown number adds to
        // the total but not to the count.
        if (Memento::IsValid(id) && Memento::IsMementoUnlocked(static_cast<Memento::ID>(id))) ++count;
    }
    const int total = static_cast<int>(m_Models.size());
    if (engine::SceneObject* shown = disableObject.Get()) shown->SetActive(count > 0);
    const bool complete = count == total;
    isSparkling = complete && !isDayTime;
    // Makes a sparkle due at the next allowed step instead of waiting out a gap drawn earlier.
    nextSparkleTime = 0;
    // Only the count is padded to two digits: 3 of 5 reads "03/5", and 12 of 40 reads "12/40".
    m_Text = (count <= 9 ? "0" : "") + std::to_string(count) + "/" + std::to_string(total);
    // Completion wins over the time of day, so a full board keeps its own colour by day, though it
    // sparkles only at night.
    m_TextColour = complete ? textColorCompleted : (isDayTime ? textColorDay : textColor);
    if (TextComponent* text = textMesh.Get()) {
        text->color = m_TextColour;
        text->setStringValue(m_Text);
    }
}

void MementoTrackerBoard::OnFixedUpdate()
{
    if (isSparkling) UpdateSparkles();
    // The hide runs before the tint reset. A flashed hide starts both countdowns at the same
    // value, so in their shared last step the object is switched off first and the tint cleared
    // after.
    UpdateHide(true);
    UpdateTint();
}

void MementoTrackerBoard::UpdateSparkles()
{
    MementoLinks::Hooks& links = MementoLinks::Get();
    // A pause leaves nextSparkleTime alone, so if that step has passed meanwhile, a sparkle comes
    // as soon as the pause ends.
    if (links.cutscenePlaying() || links.minigameRunning() || !isSparklingAllowed || isHidden) return;
    if (StageTimer() < nextSparkleTime) return;
    const engine::Vec3 at = GetObject().Position();
    const float a = static_cast<float>(Utilities::srand(kSparkleMinX, kSparkleMaxX));
    const float b = static_cast<float>(Utilities::srand(kSparkleMinY, kSparkleMaxY));
    BoardEffect(gold_sparkle, engine::Vec3{at.x + kSparkleCentreX + a, at.y + kSparkleCentreY + b, at.z});
    ++m_Sparkles;
    nextSparkleTime = StageTimer() + Utilities::srand(kSparkleMinGap, kSparkleMaxGap);
}

void MementoTrackerBoard::UpdateHide(bool usePuff)
{
    if (doHideCountdownFrames < 1) return;
    // From kFlashFrames, 5, four steps only count down and the fifth hides. At 0 the countdown is
    // idle, which the check above keeps from going negative.
    if (--doHideCountdownFrames > 0) return;
    if (engine::SceneObject* hidden = hiddenObject.Get()) hidden->SetActive(false);
    if (usePuff) Puff();
}

void MementoTrackerBoard::UpdateTint()
{
    if (resetTintCountdownFrames < 1) return;
    if (--resetTintCountdownFrames == 0) SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
}

// Intensity acts as a switch, not a blend: above zero the colour is applied in full, at zero the
// sprites go back to white. The text shows only at exactly zero, so it is off during a flash.
void MementoTrackerBoard::SetTint(engine::Color colour, float intensity)
{
    m_TintIntensity = intensity;
    for (const engine::Handle<engine::SpriteRenderer>& handle : allSpriteRenderers) {
        if (engine::SpriteRenderer* renderer = handle.Get()) renderer->SetColor(intensity > 0.0f ? colour : engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (TextComponent* text = textMesh.Get()) text->GetObject().SetActive(intensity == 0.0f);
}

void MementoTrackerBoard::SetHidden(bool hidden, bool hideInstantly)
{
    isHidden = hidden;
    engine::SceneObject* object = hiddenObject.Get();
    if (!hidden) {
        // Cancels a hide still counting down. The tint countdown is left running, so the text that
        // the flash switched off still comes back.
        doHideCountdownFrames = 0;
        // Has to be read before the object is activated below; afterwards it could no longer tell
        // a returning board, which flashes and puffs, from one already in view.
        if (object && !object->ActiveInHierarchy()) {
            SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
            resetTintCountdownFrames = kFlashFrames;
            Puff();
        }
        if (object) object->SetActive(true);
        return;
    }
    // A repeated hide must not restart the countdown, or calls made every step would put it off
    // for ever. A hide already under way also runs its course when an instant one is asked for.
    if ((object && !object->ActiveSelf()) || doHideCountdownFrames > 0) return;
    if (hideInstantly) {
        // A countdown of 1 reaches zero inside the UpdateHide call below, so the board goes within
        // this call, without flash or puff.
        doHideCountdownFrames = 1;
        UpdateHide(false);
        return;
    }
    SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    doHideCountdownFrames = kFlashFrames;
    resetTintCountdownFrames = kFlashFrames;
}

void MementoTrackerBoard::Puff()
{
    const engine::SceneObject* shown = disableObject.Get();
    // With no mementos unlocked the counter switches this object off, so an unseen board makes no
    // puff.
    if (shown && !shown->ActiveInHierarchy()) return;
    ++m_Puffs;
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* puff = BoardEffect("death puff", engine::Vec3{at.x, at.y + kBoardPuffY, at.z});
    if (!puff) return;
    // From its third frame, drawn just over the sign.
    if (Animated* anim = puff->GetComponentInChildren<Animated>(true)) {
        // Initialised before its animation list is read on the next line.
        if (!anim->Initialised()) anim->Initialise();
        if (!anim->Animations().empty() && anim->Animations().front()) anim->PlayAnimation(anim->Animations().front()->name, true);
        anim->SetCurrentFrame(2);
    }
    // The first renderer stands for the whole sign in sorting. If there is none, the puff keeps
    // its own layer and order.
    const engine::SpriteRenderer* sign = allSpriteRenderers.empty() ? nullptr : allSpriteRenderers.front().Get();
    engine::SpriteRenderer* renderer = puff->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (sign && renderer) {
        renderer->SetSortingLayerName(sign->SortingLayerName());
        renderer->SetSortingOrder(sign->SortingOrder() + 1);
    }
}

void MementoTrackerBoard::OnInteract()
{
    SoundManager::Play(kBoardSound, kBoardSoundVolume);
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kSignLock), true, true);
    const std::string text = "<color=#FB4A04>" + SaveContext::Translate("UI_UNLOCKED_MEMENTOS_NAME") + "<color=#FFFFFF>\n" +
                             SaveContext::Translate("UI_UNLOCKED_MEMENTOS_DESCRIPTION");
    if (UICanvas* canvas = UICanvas::UI()) {
        if (NewItem* box = canvas->m_NewItemBox.Get()) box->OpenWithText(text, false);
    }
    // Marks the open box as this board's, which OnCloseInteraction needs to tell its own box from
    // another.
    if (InfoBubble* bubble = infoBubble.Get()) bubble->m_InteractionActive = true;
}

void MementoTrackerBoard::OnCloseInteraction()
{
    InfoBubble* bubble = infoBubble.Get();
    // The close event is shared by all users of the item box, so the flag is read before it is
    // cleared below. The closing sound plays only if this board had opened the box.
    const bool wasOurs = bubble && bubble->m_InteractionActive;
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kSignLock);
    if (bubble) bubble->m_InteractionActive = false;
    if (wasOurs) SoundManager::Play(kBoardSound, kBoardSoundVolume);
}
