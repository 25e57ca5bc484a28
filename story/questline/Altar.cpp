/*
 * Lets the hero give up one carried item and plays out what follows. OnOpenUI gathers the offer
 * and locks the hero's input, OpenList shows it a few steps later, OnItemClicked takes the chosen
 * item from the hero and launches its picture, FlightStep brings that to the beak, and
 * AcceptSacrifice queues the doors, the beam and the talk. OnFixedUpdate drives the timers, the
 * flight, the queue of named delayed steps and the beam. Whoever adds a way out of this sequence
 * must also release the input lock, the dark filter and the sorting layers.
 */
#include "story/questline/Altar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/questline/AltarLinks.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/questline/SacrificeUI.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/widgets/ItemScrollList.hpp"

namespace {
// The statue's bite shakes the screen.
constexpr float kBiteShakeX = 5.0f, kBiteShakeY = 9.0f, kBiteShakeFrequency = 1.3f, kBiteShakeDecrease = 0.82f;
// Delayed steps, in fixed steps (50 a second).
constexpr int kOpenListSteps = 10;        // 0.2 s after the bubble's action
constexpr int kOpenDoorsSteps = 50;       // 1 s after acceptance
constexpr int kBeamSteps = 95;            // 1.9 s
constexpr int kTalkSteps = 140;           // 2.8 s
// 0.17 s is 8.5 steps, taken up to the next whole one.
constexpr int kTopDoorClosedSteps = 9;    // 0.17 s
// The list on the shared strip.
constexpr int kVisibleItems = 3;
constexpr float kMaskedWidth = 227.0f;
constexpr float kItemGap = 80.0f;
// The flight.
constexpr float kItemAboveHero = 26.0f;
constexpr int kFlightStartStep = 40;
constexpr float kFlightRamp = 30.0f;
constexpr float kFlightMaxStep = 0.5f;
constexpr float kReferenceFrameSeconds = 1.0f / 60.0f;
constexpr int kTrailOneIn = 6;
constexpr float kTrailBehind = 20.0f;
constexpr float kTrailSpread = 5.0f;
// The beam.
constexpr float kBeamTargetAlpha = 0.22f;
constexpr float kBeamRise = 0.1f;
constexpr float kBeamWave = 0.01f;
constexpr float kBeamWaveStep = 0.5f;
constexpr float kMoteHalfWidth = 80.0f, kMoteBelow = 25.0f, kMoteAbove = 200.0f;
// Sounds.
constexpr float kConfirmVolume = 0.7f;
constexpr int kBeamStage = 3;
constexpr int kAllSacrifices = 3;

Level* PlayerLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

float Uniform(float lo, float hi)
{
    // The draw is used as a share of the range: 0.25 between -5 and 5 gives -2.5.
    return lo + static_cast<float>(Utilities::SystemRandom().NextDouble()) * (hi - lo);
}
} // namespace

// ---------------------------------------------------------------- rules

std::vector<const UpgradeItem*> Altar::OfferableItems(const std::vector<std::string>& tempItemIds)
{
    std::vector<const UpgradeItem*> items;
    for (const std::string& id : tempItemIds) {
        // Ids without a known item and items of other types are left out. Order and duplicates
        // stay as the hero carries them, so two copies of an item make two entries.
        const UpgradeItem* item = Inventory::FindItemByID(id);
        if (item && (item->m_Type == UpgradeItem::TYPE::BUFF || item->m_Type == UpgradeItem::TYPE::MOVE)) items.push_back(item);
    }
    return items;
}

std::vector<const UpgradeItem*> Altar::GetItemCatalogue()
{
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero());
    return buffs ? OfferableItems(buffs->m_TempItems) : std::vector<const UpgradeItem*>{};
}

// The item hangs still for 40 steps, then gains a thirtieth of a unit per step up to the cap of
// 0.5. Step 46 gives 6 / 30 = 0.2, and the cap is reached at step 55.
float Altar::FlightStepLength(int spawnItemTimer)
{
    if (spawnItemTimer <= kFlightStartStep) return 0.0f;
    return std::min(static_cast<float>(spawnItemTimer - kFlightStartStep) / kFlightRamp, kFlightMaxStep);
}

bool Altar::ShouldAccept(int spawnItemTimer, float distanceToBeak)
{
    // Being near the beak counts only from the earliest step on, so the flight has a minimum
    // length. Past the latest step distance no longer matters, which ends a flight that never gets
    // there and would leave the hero locked.
    return spawnItemTimer > kLatestFlightStep || (distanceToBeak < kAcceptDistance && spawnItemTimer >= kEarliestAcceptStep);
}

// All three conditions must hold for a failure. With three altars spawned, a count of 2 at stage 3
// fails and a count of 3 lights the beam; with a single altar spawned it lights whatever the
// count.
bool Altar::BeamFails(int numAltarsSpawned, int stage, int sacrificeCount)
{
    return numAltarsSpawned > 1 && stage == kBeamStage && sacrificeCount != kAllSacrifices;
}

Altar* Altar::InLevel(const Level& level)
{
    return level.GetObject().GetComponentInChildren<Altar>(true);
}

// ---------------------------------------------------------------- life

void Altar::OnAwake()
{
    // Counts each altar as it wakes, whether or not anything is ever given to it; BeamFails later
    // weighs this number.
    if (EnchantressQuest* quest = EnchantressQuest::Instance()) ++quest->NumAltarsSpawned;
}

void Altar::Init(const ObjectImporter::INIT_DATA& data) { Init(data.level); }

void Altar::Init(Level* level)
{
    // Stored even when null: opening the list and taking a click both return early without a
    // level, which is what leaves such an altar idle.
    m_Level = level;
    if (!level) {
        engine::Log::Error("altar '" + GetObject().Name() + "': placed without its level; it takes nothing");
        return;
    }
    engine::Log::Info("altar: placed in " + level->m_LevelName);
}

void Altar::OnStart()
{
    if (m_Anim) {
        // The shake is tied to the animation's frame 1, so it comes with the bite itself. The
        // callback captures nothing and looks the camera up when it fires.
        m_Anim->SetAnimFrameDelegate(kCloseMouthAnim, 1, [] {
            if (CameraController* camera = CameraController::Instance())
                camera->ScreenShake(kBiteShakeX, kBiteShakeY, kBiteShakeFrequency, kBiteShakeDecrease);
        });
    }
    SetRavadaVuzaziInLevel();
}

void Altar::OnEnable() { ListenToItemClicks(true); }

void Altar::OnDisable()
{
    ListenToItemClicks(false);
    // Unloaded mid-choice: its screen goes too and the hero is not left locked.
    if (m_ListOpen)
        if (SacrificeUI* screen = SacrificeUI::Current()) screen->Hide();
    // The three tests cover the stretch in which the altar may hold the lock: a list queued or
    // open, an item on its way, and the delayed steps after acceptance.
    if (m_ListOpen || ItemFlying() || !m_Delayed.empty()) SetHeroInput(true);
    m_ListOpen = false;
}

void Altar::ListenToItemClicks(bool on)
{
    // A token of 0 means not listening. Checking it both ways makes repeated calls harmless: a
    // second "on" does not register twice, and a second "off" removes nothing.
    if (on && !m_ClickToken) {
        engine::Handle<Altar> self(this);
        m_ClickToken = ItemScrollList::OnItemClickedEvent.Add([self](const UpgradeItem* item) {
            if (Altar* me = self.Get()) me->OnItemClicked(item);
        });
    } else if (!on && m_ClickToken) {
        ItemScrollList::OnItemClickedEvent.Remove(m_ClickToken);
        m_ClickToken = 0;
    }
}

engine::SceneObject* Altar::RavadaVuzazi() const { return m_RavadaVuzazi.Get(); }

// Runs at the start and again when the hero walks in while no companion is known. If none is found
// the handle stays as it was. The room is remembered with the link, so that OnDestroy can take
// back the link in that same room.
void Altar::SetRavadaVuzaziInLevel()
{
    if (!m_Level) return;
    if (engine::SceneObject* companion = AltarLinks::Get().bindRavadaVuzazi(*m_Level, GetObject()))
        m_RavadaVuzazi = engine::MakeHandle(companion);
    if (ISacrificeAltar::CompanionLink) {
        ISacrificeAltar::CompanionLink(*m_Level, this);
        m_CompanionRoom = engine::MakeHandle(m_Level);
    }
}

// The companion holds this altar by pointer: it must not outlive it.
void Altar::OnDestroy()
{
    // The room may be gone before the altar; the handle is then empty and there is nothing left to
    // unlink.
    if (Level* room = m_CompanionRoom.Get(); room && ISacrificeAltar::CompanionLink) ISacrificeAltar::CompanionLink(*room, nullptr);
    m_CompanionRoom = {};
}

void Altar::SwitchOnExplosion()
{
    if (engine::SceneObject* explosion = m_Explosion.Get()) explosion->SetActive(true);
}

bool Altar::ShouldRavadaVuzaziSayNoItemDialogue() const { return !ItemHasBeenUsed && !PlayerHasAnyItem(); }

// ---------------------------------------------------------------- the list

void Altar::SetBubbles()
{
    // The two bubbles exclude each other: one for a hero with something to give, the other for
    // empty hands. After a sacrifice both are off.
    const bool any = PlayerHasAnyItem();
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(!ItemHasBeenUsed && any);
    if (InfoBubble* bubble = m_NoItemInfoBubble.Get()) bubble->SetEnabled(!ItemHasBeenUsed && !any);
}

void Altar::OnOpenUI()
{
    const UICanvas* canvas = UICanvas::UI();
    if (!canvas || !canvas->m_HudIsInside || !m_Level) return;
    // Kept in a member because the list is shown ten steps later from this same offer.
    m_Offer = GetItemCatalogue();
    // With nothing to offer the input is never locked here: a companion starts talking, and
    // without one the action has no effect.
    if (m_Offer.empty()) {
        if (RavadaVuzazi()) {
            SlideHud(false);
            StartRavadaVuzaziInteraction();
        }
        return;
    }
    // Locked now and not when the list appears, so the hero cannot walk off during the wait.
    SetHeroInput(false);
    SlideHud(false);
    Schedule("OpenList", kOpenListSteps);
}

void Altar::OpenList()
{
    SacrificeUI* screen = SacrificeUI::Ensure();
    if (!screen) {
        engine::Log::Error("altar '" + GetObject().Name() + "': no sacrifice screen on the canvas");
        // Takes back what OnOpenUI did before the wait; without this the hero would stay locked
        // with no list to close.
        SetHeroInput(true);
        SlideHud(true);
        return;
    }
    screen->Show(*this, m_Offer, kVisibleItems, kMaskedWidth, kItemGap);
    SetDarkFilter(true);
    SetLayers(true);
    if (Player* hero = StageController::CurrentHero()) hero->Shopping(true);
    // Starts the step count that OnFixedUpdate carries on. 0 means shut; clicks before
    // kFirstChoiceStep are ignored, so a press made just as the list opens does not choose an
    // item.
    m_OpenUITimer = 1;
    m_ListOpen = true;
    engine::Log::Info("sacrifice screen: " + std::to_string(m_Offer.size()) + " items");
}

// Undoes both OpenList and OnOpenUI, and leaves ItemHasBeenUsed alone, so the altar can be opened
// again. After a choice this is not the way out: the layers and the dark filter then stay until
// the beam step.
void Altar::CloseUIBeforeItemSelection()
{
    if (SacrificeUI* screen = SacrificeUI::Current()) screen->Close();
    if (Player* hero = StageController::CurrentHero()) hero->Shopping(false);
    SetLayers(false);
    SetDarkFilter(false);
    SetHeroInput(true);
    // The list is shut: a later strip's click in this room gives nothing.
    m_OpenUITimer = 0;
    m_ListOpen = false;
    SlideHud(true);
    engine::Log::Info("sacrifice screen: closed without a choice");
}

void Altar::OnItemClicked(const UpgradeItem* item)
{
    SoundManager::Play("ui_menu_confirm", kConfirmVolume);
    // The click event is shared by the item lists, so an altar also hears clicks that are not
    // meant for it. These tests let through a click made in this altar's own open list, while the
    // hero is in its room.
    if (!item || !m_Level || PlayerLevel() != m_Level || m_OpenUITimer < kFirstChoiceStep || !m_ListOpen) return;
    Player* hero = StageController::CurrentHero();
    engine::SceneObject* flying = engine::Templates::TryInstantiate(m_SacrificedItem_prefab, {}, &GetObject());
    if (flying) {
        const engine::Vec3 at = hero ? hero->GetObject().Position() : GetObject().Position();
        flying->SetPosition(engine::Vec3{at.x, at.y + kItemAboveHero, at.z});
        auto* sprite = flying->GetComponent<engine::SpriteRenderer>();
        if (sprite && !item->m_ItemSmallSprite.empty()) sprite->SetSprite(engine::SpriteLibrary::Get(item->m_ItemSmallSprite));
        m_SacrificedItem = engine::MakeHandle(flying);
    } else {
        // No picture to fly: the sacrifice still goes through, straight to the beak.
        m_SacrificedItem = engine::MakeHandle(&GetObject().CreateChild("sacrificed item"));
        // FlightStep counts only while there is an item object, so the empty child keeps the
        // sequence going. Already at the beak, it is accepted as soon as the earliest step allows.
        if (engine::SceneObject* beak = m_BeakPosition.Get()) m_SacrificedItem->SetPosition(beak->Position());
    }
    m_SacrificedItemId = item->m_ID;
    // The sounds, the start of the flight and the acceptance are all measured in steps from this
    // click.
    SpawnItemTimer = 0;
    if (SacrificeUI* screen = SacrificeUI::Current()) screen->Hide();
    m_ListOpen = false;
    if (hero) {
        hero->Shopping(false);
        hero->SacrificeItem(true);
    }
    if (StageController* stage = StageController::Instance()) stage->UseBuffEvent(item->m_ID, static_cast<int>(item->m_MoveType), false);
    if (HeroItemBuffs* buffs = HeroItemBuffs::Of(hero)) {
        auto& ids = buffs->m_TempItems;
        // Removes a single entry, so a hero with two copies of the item keeps one.
        if (auto it = std::find(ids.begin(), ids.end(), item->m_ID); it != ids.end()) ids.erase(it);
    }
    // The choice is made, so later clicks no longer reach this altar.
    ListenToItemClicks(false);
    SoundManager::Play("player_sword_zing");
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(false);
    if (InfoBubble* bubble = m_NoItemInfoBubble.Get()) bubble->SetEnabled(false);
    engine::Log::Info("sacrifice offered: " + item->m_ID);
}

// Lifts the hero, the altar, the companion, the beam, the familiars and the follow items in front,
// or puts them back. Both directions have to cover the same set, or something would be left in the
// wrong layer.
void Altar::SetLayers(bool front)
{
    Player* hero = StageController::CurrentHero();
    PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr;
    const std::string_view layer = front ? "Effects" : "Default";
    if (sorting) {
        if (front) sorting->SetSortingLayer("Effects", 20, true);
        else sorting->ResetSortingLayer(true);
    }
    if (m_Sr) m_Sr->SetSortingLayerName(layer);
    if (engine::SceneObject* companion = RavadaVuzazi())
        if (auto* sprite = companion->GetComponentInChildren<engine::SpriteRenderer>(true)) sprite->SetSortingLayerName(layer);
    if (engine::SceneObject* beam = m_LightBeam.Get())
        if (auto* sprite = beam->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingLayerName(layer);
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->SetInShop(front, GetObject().Position(), true);
    AltarLinks::Get().setFollowItemsInShop(front);
}

// ---------------------------------------------------------------- flight and acceptance

void Altar::FlightStep(float realSeconds)
{
    engine::SceneObject* item = m_SacrificedItem.Get();
    // Called on each fixed step, but idle unless an item is under way and not yet accepted.
    if (!item || ItemHasBeenUsed) return;
    ++SpawnItemTimer;
    if (SpawnItemTimer == kGlassSoundStep) SoundManager::Play("capsule_glass_destroy");
    const engine::Vec3 beak = m_BeakPosition ? m_BeakPosition->Position() : GetObject().Position();
    engine::Vec3 at = item->Position();
    m_LastFlightMove = {};
    if (SpawnItemTimer > kFlightStartStep) {
        // Step lengths are meant for a frame of a sixtieth of a second and are scaled by the real
        // time passed: 0.02 s gives a factor of 1.2, so a step of 0.5 becomes 0.6.
        const float scale = realSeconds / kReferenceFrameSeconds;
        const float step = FlightStepLength(SpawnItemTimer);
        const engine::Vec3 toBeak = beak - at;
        const float distance = toBeak.Length();
        // At zero distance there is no direction to divide out, and the item is already there.
        if (distance > 0.0f) {
            const float length = distance <= step ? distance : step;
            m_LastFlightMove = toBeak * (length / distance * scale);
            at = at + m_LastFlightMove;
            item->SetPosition(at);
        }
    }
    if (SpawnItemTimer == kGrowSoundStep) SoundManager::Play("player_grow");
    // Measured from the position after this step's move, so an item that has just come near enough
    // is taken without waiting another step.
    if (ShouldAccept(SpawnItemTimer, (beak - at).Length())) {
        AcceptSacrifice();
        return;
    }
    if (Utilities::SystemRandom().Next(kTrailOneIn) == 0) {
        // The trail piece is set 20 moves back along the path: with a last move of 0.5 that is 10
        // units behind, give or take the spread. While the item still hangs, the last move is zero
        // and the piece appears around it.
        const engine::Vec3 p = at - m_LastFlightMove * kTrailBehind;
        if (engine::SceneObject* trail = engine::Templates::TryInstantiate(m_ItemTrail_prefab, {}, &GetObject()))
            trail->SetPosition(engine::Vec3{p.x + Uniform(-kTrailSpread, kTrailSpread), p.y + Uniform(-kTrailSpread, kTrailSpread), p.z});
    }
}

void Altar::AcceptSacrifice()
{
    if (engine::SceneObject* item = m_SacrificedItem.Get()) {
        // The picture is hidden but the object stays, because its first child still has the
        // despawn animation to play.
        if (auto* sprite = item->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
        if (item->ChildCount() > 0)
            if (Animated* anim = item->Children().front()->GetComponent<Animated>()) anim->PlayAnimation("despawn", true);
    }
    if (m_Anim) m_Anim->PlayAnimation(kCloseMouthAnim, true);
    SoundManager::Play("snow globe gem collect 2");
    if (Player* hero = StageController::CurrentHero()) hero->SacrificeItem(false);
    EnchantressQuest* quest = EnchantressQuest::Instance();
    // Raised before it is read, so the beam test includes this sacrifice. Without a quest both
    // numbers are 0 and the beam lights.
    if (quest) quest->SetSacrificeCount(quest->SacrificeCount() + 1);
    const int count = quest ? quest->SacrificeCount() : 0;
    const int altars = quest ? quest->NumAltarsSpawned : 0;
    Schedule("OpenDoors", kOpenDoorsSteps);
    // One of the two beam steps is queued, and either puts the layers and the dark filter back.
    Schedule(BeamFails(altars, StageController::Stage, count) ? "FailedLightBeam" : "ActivateLightBeam", kBeamSteps);
    // Without a companion the input comes back together with the beam at 1.9 s; with one, the
    // talking step at 2.8 s releases it.
    if (!RavadaVuzazi()) {
        Schedule("ReenablePlayerInput", kBeamSteps);
        Schedule("SlideHUDIn", kBeamSteps);
    }
    Schedule("RavadaVuzaziStartsTalking", kTalkSteps);
    // Stops FlightStep from running again and keeps the bubbles off from now on.
    ItemHasBeenUsed = true;
    engine::Log::Info("sacrifice accepted: " + m_SacrificedItemId + " (sacrifice count " + std::to_string(count) + ")");
}

// ---------------------------------------------------------------- delayed steps

void Altar::Schedule(std::string_view name, int steps) { m_Delayed.push_back({std::string(name), steps}); }

// A step is known by its name alone. One without a branch here is logged and dropped, so a new
// Schedule call needs a matching branch.
void Altar::RunDelayedStep(std::string_view name)
{
    if (name == "OpenList") {
        OpenList();
    } else if (name == "OpenDoors") {
        OnOpenDoorEvent.Invoke(m_Level);
        engine::Log::Info("altar doors: open");
    } else if (name == "ActivateLightBeam") {
        lightBeamCor = true;
        // Starts dark and unsettled, so LightBeamStep makes the beam rise from nothing.
        m_BeamAlpha = 0.0f;
        m_BeamTime = 0.0f;
        m_BeamSettled = false;
        if (engine::SceneObject* beam = m_LightBeam.Get()) beam->SetActive(true);
        SetLayers(false);
        SetDarkFilter(false);
        engine::Log::Info("altar beam: lit");
    } else if (name == "FailedLightBeam") {
        SetLayers(false);
        SetDarkFilter(false);
        engine::Log::Info("altar beam: failed");
    } else if (name == "RavadaVuzaziStartsTalking") {
        // With a companion the lock taken in OnOpenUI ends here, after the conversation has been
        // started.
        if (RavadaVuzazi()) {
            StartRavadaVuzaziInteraction();
            SetHeroInput(true);
        }
        if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(false);
        if (InfoBubble* bubble = m_NoItemInfoBubble.Get()) bubble->SetEnabled(false);
    } else if (name == "ReenablePlayerInput") {
        SetHeroInput(true);
    } else if (name == "SlideHUDIn") {
        SlideHud(true);
    } else if (name == "TopDoorClosed") {
        lightBeamCor = false;
        if (engine::SceneObject* beam = m_LightBeam.Get()) beam->SetActive(false);
        m_TopDoorClosed = true;
    } else {
        engine::Log::Error("altar '" + GetObject().Name() + "': no delayed step '" + std::string(name) + "'");
    }
}

void Altar::LightBeamStep()
{
    if (!lightBeamCor) return;
    // The alpha goes 0.1, 0.2, 0.3, and the next step settles it on a wave between 0.21 and 0.23.
    // The flag is needed because the wave dips below the target, which would otherwise set off the
    // rise again.
    if (!m_BeamSettled && m_BeamAlpha < kBeamTargetAlpha) {
        m_BeamAlpha += kBeamRise;
    } else {
        m_BeamSettled = true;
        m_BeamAlpha = kBeamTargetAlpha + kBeamWave * std::sin(m_BeamTime);
        m_BeamTime += kBeamWaveStep;
    }
    if (engine::SceneObject* beam = m_LightBeam.Get()) {
        if (auto* sprite = beam->GetComponent<engine::SpriteRenderer>()) {
            engine::Color c = sprite->GetColor();
            c.a = m_BeamAlpha;
            sprite->SetColor(c);
        }
    }
    if (m_TotalDust < kMaxDust) MakeMote();
}

void Altar::MakeMote()
{
    // Counted before anything can fail, so missing templates use up the allowance too. It is a
    // running total and not the number of motes now in the air.
    ++m_TotalDust;
    if (m_LightParticle_prefabs.empty()) return;
    const std::string& name = m_LightParticle_prefabs[static_cast<size_t>(
        Utilities::SystemRandom().Next(static_cast<int>(m_LightParticle_prefabs.size())))];
    const engine::Vec3 p = GetObject().Position();
    // The motes start in a box around the altar, 160 wide and reaching from 25 below it to 200
    // above.
    const engine::Vec3 at{p.x + Uniform(-kMoteHalfWidth, kMoteHalfWidth), p.y + Uniform(-kMoteBelow, kMoteAbove), 0.0f};
    engine::SceneObject* mote = engine::Templates::TryInstantiate(name, at);
    if (!mote) return;
    if (LightBeamDustParticle* dust = mote->GetComponent<LightBeamDustParticle>()) {
        dust->m_Altar = engine::MakeHandle(&GetObject());
        dust->m_Level = m_Level;
    }
}

void Altar::CloseTopDoor()
{
    // The door is told to close first; the beam goes out and m_TopDoorClosed is set nine steps
    // later.
    OnCloseTopDoorEvent.Invoke(m_Level);
    Schedule("TopDoorClosed", kTopDoorClosedSteps);
}

void Altar::IntruderAlert()
{
    if (!OnIntruderAlertEvent.Empty()) OnIntruderAlertEvent.Invoke(m_Level);
}

// ---------------------------------------------------------------- the fixed step

void Altar::OnFixedUpdate()
{
    Level* current = PlayerLevel();
    // True on the step in which the hero's room becomes this one, so the bubbles are set per visit
    // and not on each step.
    if (current != m_PreviousPlayerLevel && current && current == m_Level) {
        // A companion that joined the room after the altar started is found when the hero walks in.
        if (!RavadaVuzazi()) SetRavadaVuzaziInLevel();
        SetBubbles();
    }
    m_PreviousPlayerLevel = current;
    // 0 stays 0: the count moves only after OpenList has started it.
    if (m_OpenUITimer > 0) ++m_OpenUITimer;
    FlightStep(static_cast<float>(engine::Time::UnscaledDeltaTime()));
    // Steps due now run in the order they were scheduled; a step may schedule more.
    std::vector<std::string> due;
    // Due names are copied out and their entries erased before any of them runs, because a step
    // may add to m_Delayed and upset a loop over it. Steps queued by FlightStep just above are
    // already counted down once here.
    for (Delayed& d : m_Delayed)
        if (--d.stepsLeft <= 0) due.push_back(d.name);
    m_Delayed.erase(std::remove_if(m_Delayed.begin(), m_Delayed.end(), [](const Delayed& d) { return d.stepsLeft <= 0; }),
                    m_Delayed.end());
    for (const std::string& name : due) RunDelayedStep(name);
    // Comes after the delayed steps, so a beam lit in this step gets its first alpha at once.
    LightBeamStep();
}

// ---------------------------------------------------------------- the scene around

void Altar::SetDarkFilter(bool on) const
{
    CameraController* camera = CameraController::Instance();
    if (engine::SceneObject* filter = camera ? camera->m_DarkFilter.Get() : nullptr) filter->SetActive(on);
}

void Altar::SlideHud(bool inside) const
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(inside);
}

void Altar::SetHeroInput(bool enabled) const
{
    if (!PlayerInput::instance) return;
    // Both calls must use the same key, since the lock is taken and released under it.
    if (enabled) PlayerInput::instance->EnableInput(kInputLock);
    else PlayerInput::instance->DisableInput(std::string(kInputLock));
}

void Altar::StartRavadaVuzaziInteraction() const
{
    if (engine::SceneObject* companion = RavadaVuzazi()) AltarLinks::Get().startRavadaVuzaziInteraction(*companion);
}
