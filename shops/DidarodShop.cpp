/*
 * Runs the hub wagon from its first appearance to the hero's dealings with it, and keeps the strip
 * of item icons for the shop screen. Init hooks sounds and visibility changes to animation frames,
 * then the save state decides whether the wagon is hidden, already standing or waiting to roll in.
 * A waiting wagon is started from the rendered frame but moved in fixed steps, and the ends of
 * later animations bring out the beetle and the merchant. The free buff lives in one saved string
 * that goes from empty to "scheduled" to an item ID. The icon strip keeps parallel lists that have
 * to change together.
 */
#include "shops/DidarodShop.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopWorld.hpp"
#include "stage/StageController.hpp"
#include "player/hero/Player.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// The step sound swells from its quietest as the beetle gets going.
constexpr float kStepVolumeBase = 0.15f;
// Added to the base as the count goes from 0 to kStepVolumeSteps: 0 steps give 0.15, 5 give 0.45,
// and 10 or more give 0.75.
constexpr float kStepVolumeRise = 0.6f;
constexpr float kStepVolumeSteps = 10.0f;
// The free buff's sparkles around the wagon.
constexpr int kSparkleChance = 40;
constexpr float kSparkleSpreadX = 22.0f;
constexpr float kSparkleY = 16.0f;
constexpr float kSparkleSpreadY = 30.8f;
constexpr float kSparkleRise = 0.3f;
constexpr int kParticleFrame = 6;
constexpr int kParticleCount = 8;
constexpr float kParticleBelow = 8.0f;

// A plain pointer that owns nothing. Awake, start and Init each claim it, and OnDestroy clears it.
DidarodShop* s_Current = nullptr;

// A generator of its own for the sparkles, so their per-frame draws do not go through
// engine::Random, which picks the free buff.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}

void SetActive(const engine::Handle<engine::SceneObject>& h, bool on)
{
    if (engine::SceneObject* o = h.Get()) o->SetActive(on);
}
} // namespace

// True in both stages, since "scheduled" is as non-empty as an item ID.
bool DidarodShop::HasFreeItemBeenScheduledOrAssigned() { return !SaveManager::GetString(FREE_BUFF).empty(); }
bool DidarodShop::FreeItemIsScheduled() { return SaveManager::GetString(FREE_BUFF) == SCHEDULED; }
// Returns the raw saved string, so before an item is assigned this is "scheduled" and not an ID.
// Check FreeItemIsScheduled first where the difference matters.
std::string DidarodShop::GetFreeItemId() { return SaveManager::GetString(FREE_BUFF); }

std::string DidarodShop::AssignScheduledFreeBuff(const std::vector<UpgradeItem>& shown)
{
    // An empty offer leaves the string at "scheduled", so a later offer can still assign the buff.
    // Once an ID is written this test fails, and further calls return "" without drawing again.
    if (!FreeItemIsScheduled() || shown.empty()) return {};
    const UpgradeItem& item = shown[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shown.size())))];
    SaveManager::SetString(FREE_BUFF, item.m_ID);
    // Saved at once, so that quitting after seeing the offer does not bring a new draw.
    IShopWorld::Get().SaveNow();
    engine::Log::Info("Didarod: free buff " + item.m_ID);
    return item.m_ID;
}

DidarodShop* DidarodShop::Current() { return s_Current; }

void DidarodShop::OnAwake() { s_Current = this; }

void DidarodShop::OnStart()
{
    s_Current = this;
    // The hub's set-up calls Init; a wagon built after it has run sets itself up.
    const StageController* stage = StageController::Instance();
    const auto* hub = stage ? dynamic_cast<const Overworld*>(stage->m_Overworld.Get()) : nullptr;
    // Init may already have come through InitCurrent, hence the m_Initialised test. If the hub has
    // not finished its set-up, nothing happens here and the wagon is left for that set-up to
    // initialise.
    if (!m_Initialised && hub && hub->HasSetUp()) Init();
}

void DidarodShop::InitCurrent()
{
    if (DidarodShop* wagon = Current()) wagon->Init();
}

void DidarodShop::OnDestroy()
{
    // Only the registered wagon clears the pointer. If a newer one has taken over, destroying the
    // old one must not unregister it.
    if (s_Current == this) s_Current = nullptr;
}

// Can be called again: the animation handlers are attached the first time only, while the wagon's
// state and the free-buff flag are read afresh on each call.
void DidarodShop::Init()
{
    s_Current = this;
    if (!m_Initialised) AttachAnimationHandlers();
    m_Initialised = true;
    SetWagonState();
    // A snapshot of the save. Changing the saved string later does not alter the sparkle until
    // this runs again or the flag is set directly.
    ShouldOfferFreeBuff = HasFreeItemBeenScheduledOrAssigned();
}

void DidarodShop::AttachAnimationHandlers()
{
    // The handler keeps the name as a string_view, so pass only string literals or other text that
    // outlives the animation.
    auto sound = [](std::string_view name, float volume) {
        return [name, volume] { IShopWorld::Get().PlaySound(name, volume); };
    };
    if (Animated* a = m_Anim) {
        // The volume is worked out when the frame plays, not when the handler is attached, so it
        // follows m_StepCount. The presence test keeps the steps silent while the wagon is held
        // still.
        a->SetAnimFrameDelegate("move", 0, [this] {
            if (HeroInLeftPartAndCameraStill()) IShopWorld::Get().PlaySound("lullwyrm_step", BeetleStepVolume());
        });
        a->SetAnimFrameDelegate("stop", 1, [] {
            IShopWorld::Get().PlaySound("player_coffer", 0.7f);
            IShopWorld::Get().PlaySound("bolthoof_explode", 0.5f);
        });
        a->SetAnimFrameDelegate("stop", 3, sound("shop_bell", 0.7f));
        a->SetAnimFrameDelegate("rear", 2, [] {
            IShopWorld::Get().PlaySound("millbug_spin", 0.7f);
            IShopWorld::Get().PlaySound("bonerattle_swing", 0.7f);
        });
        a->SetAnimFrameDelegate("rear", 12, sound("didarod_beetle_roar", 0.7f));
        a->SetAnimFrameDelegate("rear", 34, [] {
            IShopWorld::Get().ShakeScreen(4.0f, 8.0f);
            IShopWorld::Get().PlaySound("block_impact", 0.7f);
            IShopWorld::Get().PlaySound("owl_pipe_thud", 0.7f);
        });
        a->SetAnimFrameDelegate("transition sleep", 5, sound("player_flare_wand_cast", 1.0f));
        a->SetAnimFrameDelegate("transition sleep", 24, [] {
            IShopWorld::Get().ShakeScreen(3.0f, 6.0f);
            IShopWorld::Get().PlaySound("block_impact", 0.7f);
            IShopWorld::Get().PlaySound("lullwyrm_step", 0.2f);
        });
        // WagonEnters hides the separate beetle object and leaves the roof's collision as it was,
        // off for a wagon that was waiting. Both come on here, once the wagon's own animation has
        // finished.
        a->SetEndOfAnimDelegate("transition sleep", [this] {
            SetActive(m_Beetle, true);
            SetWagonBouncyCollision(true);
        });
        a->SetAnimFrameDelegate("didarod exit", 2, sound("door_open", 0.7f));
        a->SetAnimFrameDelegate("didarod exit", 16, sound("dig_dirt", 0.7f));
        a->SetAnimFrameDelegate("didarod exit", 19, sound("player_land_rock", 0.7f));
        a->SetAnimFrameDelegate("didarod exit", 26, sound("didarod_open", 0.7f));
        // The merchant's figure and his talk bubble appear together, so he cannot be spoken to
        // through the bubble before he is out.
        a->SetEndOfAnimDelegate("didarod exit", [this] {
            SetActive(m_Didarod, true);
            if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->GetObject().SetActive(true);
        });
    }
    if (Animated* a = m_DidarodAnim) {
        a->SetAnimFrameDelegate("bow out", kParticleFrame, [this] {
            // The flag is not reset in this class, so replaying the bow throws no second burst.
            if (m_HasThrownParticles) return;
            m_HasThrownParticles = true;
            StageController* stage = StageController::Instance();
            const engine::SceneObject* figure = m_Didarod.Get();
            if (stage && figure) {
                const engine::Vec3 at = figure->Position();
                stage->SpawnParticles("didarod particle", {at.x, at.y - kParticleBelow, at.z}, kParticleCount, 20.0f, 0.008f);
            }
        });
        a->SetEndOfAnimDelegate("bow out", [this] { SetActive(m_Didarod, false); });
    }
}

// Three outcomes: not due, so hidden; already entered, so standing idle at once; due but not yet
// entered, so hidden with the wait armed for WaitForEnterSceneStep.
void DidarodShop::SetWagonState()
{
    if (!OverworldEvents::ShouldShowDidarod()) {
        SetWagonPresent(false);
    } else if (OverworldEvents::HasDidarodEntered()) {
        SetWagonPresent(true);
    } else {
        SetWagonPresent(false);
        m_WaitingToEnter = true;
    }
}

void DidarodShop::SetWagonPresent(bool present)
{
    SetActive(m_Didarod, present);
    SetActive(m_Beetle, present);
    if (present) {
        SetActive(m_Wagon, true);
        if (m_Anim) m_Anim->PlayAnimation("idle", true);
    } else {
        SetActive(m_Wagon, false);
    }
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->GetObject().SetActive(present);
    // Cleared whether the wagon comes or goes, so that a flag raised beforehand does not outlast
    // the change.
    if (Player* hero = IShopWorld::Get().Hero()) hero->m_WithinInteractableArea = false;
    SetWagonBouncyCollision(present);
}

void DidarodShop::SetWagonBouncyCollision(bool enabled)
{
    if (m_BouncyCollider) m_BouncyCollider->SetEnabled(enabled);
}

// Measured in the parent's space, like the kEntry positions, whereas Open compares world
// positions. Without a wagon object the result is 0, which does not by itself tell that the wagon
// is absent.
float DidarodShop::WagonX() const
{
    const engine::SceneObject* wagon = m_Wagon.Get();
    return wagon ? wagon->LocalPosition().x : 0.0f;
}

// The one condition behind the start of the entry, its movement and its step sounds, so the three
// stop and resume together.
bool DidarodShop::HeroInLeftPartAndCameraStill() const
{
    const IShopWorld& world = IShopWorld::Get();
    return world.CurrentLevelName() == kLevelLeft && !world.CameraPanning();
}

float DidarodShop::BeetleStepVolume() const
{
    return kStepVolumeBase + kStepVolumeRise * std::clamp(static_cast<float>(m_StepCount) / kStepVolumeSteps, 0.0f, 1.0f);
}

// Ends the wait first, so the next frame does not restart the entry. The merchant and the beetle
// stay hidden while the wagon's "move" animation plays.
void DidarodShop::WagonEnters()
{
    m_WaitingToEnter = false;
    m_Moving = true;
    SetActive(m_Wagon, true);
    SetActive(m_Didarod, false);
    SetActive(m_Beetle, false);
    m_StepCount = 0;
    if (m_Anim) m_Anim->PlayAnimation("move");
    if (engine::SceneObject* wagon = m_Wagon.Get()) {
        engine::Vec3 at = wagon->LocalPosition();
        at.x = kEntryStartX;
        wagon->SetLocalPosition(at);
    }
}

void DidarodShop::MoveStep()
{
    if (!m_Moving) return;
    engine::SceneObject* wagon = m_Wagon.Get();
    // With the wagon object gone there is nothing to bring to rest, so the entry simply ends.
    if (!wagon) {
        m_Moving = false;
        return;
    }
    engine::Vec3 at = wagon->LocalPosition();
    // While the hero is away or the camera pans, the position holds and the entry stays in
    // progress, to go on from the same place.
    if (HeroInLeftPartAndCameraStill()) at.x += 1.0f;
    // Seen as soon as it is well in: a hero who leaves now finds it standing next time.
    if (at.x > kEntrySeenX && SaveManager::GetInt(HAS_SEEN_DIDAROD_ENTER, 0) != 1) SaveManager::SetInt(HAS_SEEN_DIDAROD_ENTER, 1);
    // From -450 at one unit a step, the seen mark is written on step 191, at -259, and the wagon
    // rests on step 380, at -70. Setting the exact rest position guards against overshoot if the
    // step size changes.
    if (at.x >= kEntryRestX) {
        at.x = kEntryRestX;
        m_Moving = false;
        if (m_Anim) m_Anim->PlayAnimation("stop");
        engine::Log::Info("Didarod: the wagon has rolled in");
    }
    wagon->SetLocalPosition(at);
}

void DidarodShop::WaitForEnterSceneStep()
{
    if (m_WaitingToEnter && HeroInLeftPartAndCameraStill()) WagonEnters();
}

void DidarodShop::OnFixedUpdate() { MoveStep(); }

void DidarodShop::OnUpdate()
{
    WaitForEnterSceneStep();
    Sparkle();
}

// Shows only while the merchant himself can be seen: his object must be active and his sprite
// enabled, so nothing sparkles during the entry or after he has bowed out.
void DidarodShop::Sparkle()
{
    const IShopWorld& world = IShopWorld::Get();
    if (world.GamePaused() || !ShouldOfferFreeBuff) return;
    const engine::SceneObject* figure = m_Didarod.Get();
    const auto* sprite = figure ? figure->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!figure || !figure->ActiveInHierarchy() || !sprite || !sprite->IsEnabled()) return;
    const StageController* stage = StageController::Instance();
    engine::SystemRandom& random = Cosmetic();
    // With no stage the timer is taken as 1, which is not a multiple of 40, so only the random
    // draw can produce a sparkle.
    if (!SparklesThisFrame(random.Next(kSparkleChance), stage ? stage->Timer() : 1)) return;
    const engine::SceneObject* wagon = m_Wagon.Get();
    const engine::Vec3 at = wagon ? wagon->Position() : GetObject().Position();
    const int variant = random.Next(1, 3);
    const float dx = static_cast<float>((random.NextDouble() * 2.0 - 1.0) * kSparkleSpreadX);
    const float dy = kSparkleY + static_cast<float>((random.NextDouble() * 2.0 - 1.0) * kSparkleSpreadY);
    // The pool may give nothing, so the spark is tested before its upward speed is set.
    engine::SceneObject* spark = ObjectPool::CreateIfPooled("genie spark generic", variant, {at.x + dx, at.y + dy, at.z});
    if (auto* ember = spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) ember->m_VelY = kSparkleRise;
}

void DidarodShop::Open(bool /*bopping*/)
{
    IShopWorld& world = IShopWorld::Get();
    if (StageController::Stage > 0) world.PlaySound("chest open", 1.5f);
    const engine::SceneObject* wagon = m_Wagon.Get();
    const float wagonX = wagon ? wagon->Position().x : GetObject().Position().x;
    // Both figures turn by the side the hero stands on. A hero right of the wagon gives
    // HeroFace(false) and scale 1; otherwise, equal positions included, it is HeroFace(true) and
    // scale -1.
    const bool heroRight = world.HeroX() > wagonX;
    world.HeroFace(!heroRight);
    if (engine::SceneObject* figure = m_Didarod.Get()) {
        engine::Vec3 scale = figure->LocalScale();
        scale.x = heroRight ? 1.0f : -1.0f;
        figure->SetLocalScale(scale);
    }
}

// After a purchase the merchant bows and the box collider is left as it is. Only a visit without
// one enables the collider again.
void DidarodShop::Close(bool hasBoughtAnyItem)
{
    if (hasBoughtAnyItem) {
        if (m_DidarodAnim) m_DidarodAnim->PlayAnimation("bow and stay", true);
    } else if (m_BoxCollider) {
        m_BoxCollider->SetEnabled(true);
    }
}

void DidarodShop::OnBopBeetle(bool bopped)
{
    if (!bopped) return;
    IShopWorld::Get().BounceHero(kBopVelocity);
    if (m_BeetleAnim) m_BeetleAnim->PlayAnimation("bop", true);
}

// Negative speed means falling. Landing at -450 gives 450, landing at -120 is raised to the
// minimum of 300, and 0 or any upward speed gives 0.
float DidarodShop::RoofSpring(float verticalVelocity)
{
    if (verticalVelocity >= 0.0f) return 0.0f;
    return std::max(-verticalVelocity, kRoofMinSpring);
}

void DidarodShop::OnHeroTouchesRoof()
{
    // The collider doubles as the on/off switch, so a hidden or still entering wagon launches
    // nobody even if the touch is reported.
    if (!m_BouncyCollider || !m_BouncyCollider->IsEnabled()) return;
    IShopWorld& world = IShopWorld::Get();
    const float spring = RoofSpring(world.HeroVerticalVelocity());
    if (spring <= 0.0f) return;
    world.LaunchHero(spring);
    engine::Log::Info("Didarod: the hero springs off the wagon's roof at " + std::to_string(static_cast<int>(spring)));
}

void DidarodWagonRoof::OnTriggerEnter(engine::Collider& other)
{
    // Only the hero's body groups ("normal", "small" under his "colliders"): his bop box touches it too.
    const engine::SceneObject& contact = other.GetObject();
    const engine::SceneObject* holder = contact.Parent();
    if (!m_Wagon || !holder || !holder->Name().starts_with("colliders") || contact.Name().starts_with("bop")) return;
    const Player* hero = IShopWorld::Get().Hero();
    // The contact must belong to the current hero, not merely to some object with a similarly
    // named "colliders" parent.
    if (!hero || contact.GetComponentInParent<Player>() != hero) return;
    m_Wagon->OnHeroTouchesRoof();
}

// Plays the flinch only. Unlike OnBopBeetle, it does not change the hero's speed.
void DidarodShop::OnBootBounceOnBeetle()
{
    // Heard only while the wagon is enabled: a wagon put away has no beetle to flinch.
    if (!IsActiveAndEnabled()) return;
    if (m_BeetleAnim) m_BeetleAnim->PlayAnimation("bop", true);
}

// The top-items strip.

void DidarodUITopItems::AddItem(const UpgradeItem* item, bool effect)
{
    if (!item) return;
    // Icons are laid out leftwards by how many are already held: the first at 0, the second at
    // -18, the third at -36.
    const float x = -kIconSpacing * static_cast<float>(m_Items.size());
    // A template that is unnamed or cannot be instantiated falls through to the hand-built icons
    // below, one kind for a canvas and one for the world.
    engine::SceneObject* icon = m_Item_pefab.empty() ? nullptr : engine::Templates::TryInstantiate(m_Item_pefab, {});
    if (icon) {
        icon->SetParent(&GetObject(), false);
    } else if (GetObject().GetComponent<engine::RectTransform>()) {
        // On a canvas without the template: a glow behind the item's picture, which also greys out.
        icon = &GetObject().CreateChild("item " + item->m_ID);
        engine::RectOf(*icon).SetSizeDelta({kIconSpacing, kIconSpacing});
        engine::SceneObject& glow = icon->CreateChild("glow");
        engine::RectOf(glow).SetSizeDelta({kIconSpacing, kIconSpacing});
        glow.AddComponent<engine::UiImage>().SetColor(engine::Color{1.0f, 0.9f, 0.4f, 0.5f});
        engine::SceneObject& picture = icon->CreateChild("item");
        engine::RectOf(picture).SetSizeDelta({kIconSpacing - 2.0f, kIconSpacing - 2.0f});
        picture.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    } else {
        icon = &GetObject().CreateChild("item " + item->m_ID);
        icon->CreateChild("glow");
        icon->CreateChild("item").AddComponent<engine::SpriteRenderer>();
    }
    if (engine::RectTransform* rect = icon->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({x, 0.0f});
    else icon->SetLocalPosition(engine::Vec3{x, 0.0f, 0.0f});
    // The order of the children matters: the first is the glow and the second the picture, here
    // and in ToggleItemGreyOut. A template has to keep that order, as the hand-built icons do.
    const auto& children = icon->Children();
    if (!effect && !children.empty()) children[0]->SetActive(false);
    if (children.size() > 1 && !item->m_ItemSmallSprite.empty()) {
        const engine::SpritePtr sprite = engine::SpriteLibrary::Get(item->m_ItemSmallSprite);
        // The picture may be a world sprite or a canvas image, so each kind is tried and the one
        // present takes the sprite.
        if (auto* r = children[1]->GetComponent<engine::SpriteRenderer>()) r->SetSprite(sprite);
        if (auto* image = children[1]->GetComponent<engine::UiImage>()) image->SetSprite(sprite);
    }
    if (children.size() > 1) children[1]->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    if (effect) {
        // A template may already carry a Shake, which is then reused so that two do not move the
        // same icon.
        Shake& shake = icon->GetComponent<Shake>() ? *icon->GetComponent<Shake>() : icon->AddComponent<Shake>();
        shake.StartShake(8.0f, 8.0f, false, 1.2f, 0.87f);
    }
    // m_UpgradeItems and m_Items are matched by index, so every addition or removal must touch
    // both.
    m_UpgradeItems.push_back(*item);
    m_Items.push_back(engine::MakeHandle(icon));
    const bool mapped = std::any_of(m_ItemsByID.begin(), m_ItemsByID.end(), [&](const auto& e) { return e.first == item->m_ID; });
    // If an ID is added twice, lookups keep finding the first icon.
    if (!mapped) m_ItemsByID.emplace_back(item->m_ID, engine::MakeHandle(icon));
}

// The argument must not refer to an element of m_UpgradeItems: its ID is read again after the
// erase, when that slot would hold another item or none.
void DidarodUITopItems::RemoveItem(const UpgradeItem& item)
{
    auto it = std::find_if(m_UpgradeItems.begin(), m_UpgradeItems.end(), [&](const UpgradeItem& i) { return i.m_ID == item.m_ID; });
    if (it == m_UpgradeItems.end()) return;
    // Taken before the erase, which invalidates the iterator, because the same index finds the
    // icon.
    const size_t index = static_cast<size_t>(it - m_UpgradeItems.begin());
    m_UpgradeItems.erase(it);
    if (index < m_Items.size()) {
        if (engine::SceneObject* icon = m_Items[index].Get()) engine::Destroy(icon);
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    m_ItemsByID.erase(std::remove_if(m_ItemsByID.begin(), m_ItemsByID.end(), [&](const auto& e) { return e.first == item.m_ID; }),
                      m_ItemsByID.end());
}

void DidarodUITopItems::RemoveAllItems()
{
    for (auto& icon : m_Items)
        if (engine::SceneObject* o = icon.Get()) engine::Destroy(o);
    m_Items.clear();
    m_UpgradeItems.clear();
    m_ItemsByID.clear();
}

void DidarodUITopItems::ShowItems(const std::vector<const UpgradeItem*>& items, bool effect)
{
    auto listed = [&items](std::string_view id) {
        return std::any_of(items.begin(), items.end(), [id](const UpgradeItem* i) { return i && i->m_ID == id; });
    };
    // Runs backwards so that a removal does not shift entries still to be checked, and passes a
    // copy because RemoveItem erases the original. With A, B, C shown and B, D wanted, C and A go,
    // B keeps its icon, and D is added below.
    for (size_t i = m_UpgradeItems.size(); i-- > 0;)
        if (!listed(m_UpgradeItems[i].m_ID)) RemoveItem(UpgradeItem(m_UpgradeItems[i]));
    for (const UpgradeItem* item : items) {
        if (!item) continue;
        // Checked against the strip as it grows, so an ID listed twice gets one icon.
        const bool shown = std::any_of(m_UpgradeItems.begin(), m_UpgradeItems.end(), [item](const UpgradeItem& i) { return i.m_ID == item->m_ID; });
        if (!shown) AddItem(item, effect);
    }
}

// Null means either that the ID is not mapped or that its icon object no longer exists.
engine::SceneObject* DidarodUITopItems::IconFor(std::string_view id) const
{
    for (const auto& [key, icon] : m_ItemsByID)
        if (key == id) return icon.Get();
    return nullptr;
}

bool DidarodUITopItems::ToggleItemGreyOut(std::string_view id, bool on)
{
    engine::SceneObject* icon = IconFor(id);
    if (!icon) {
        engine::Log::Error(std::string(kMissingIconError) + std::string(id));
        return false;
    }
    const auto& children = icon->Children();
    // The flag goes straight to the picture's active state: true shows it and false hides it,
    // leaving the glow as it was. An icon without a second child is left alone and still counts as
    // found.
    if (children.size() > 1 && children[1]) children[1]->SetActive(on);
    return true;
}
