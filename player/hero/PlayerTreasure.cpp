// The hero's treasure collection (a chest opened, a character's gem gift): the held chest item, what
// it gives, the temporary items' rule and the item taken at the start of a hard-mode stage.
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "foundation/util/LogOnce.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/looks/ChestBigGemExtraAnimation.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// CollectTreasure takes the input lock under this name and CollectTreasureEnd releases it under
// the same one, so both must keep using this constant.
constexpr std::string_view kCollectChestLock = "collect chest";
constexpr float kChestVolume = 0.7f;
// Values 0 to 6 each stand for one item in ChooseChestItem and 7 to 13 all mean a gem, so raising
// this number only makes gems more likely.
constexpr int kChestRolls = 14;   // the roll of a chest: 0..13
constexpr engine::Vec2 kHeldItemOffset{20.0f, 22.0f};
constexpr engine::Vec2 kSmallHeldItemOffset{11.0f, 7.0f};
constexpr float kFollowItemRight = 20.0f;
constexpr float kFollowItemLeft = 16.0f;
constexpr int kBigGemValue = 100;
constexpr int kGenieGemValue = 250;
constexpr int kGemsSortingOrder = 60;
constexpr int kSkipRummageFrame = 3;
constexpr std::string_view kGemsSortingLayer = "Gems";
// The bag's buff flies to the top left of the display.
constexpr float kBagTrailLeft = 20.0f;
constexpr float kBagTrailBelowTop = 40.0f;
constexpr engine::Vec2 kBagTrailDirection{1.0f, 1.0f};
constexpr float kBagTrailSpeed = 10.0f;
constexpr float kBagTrailSmoothing = 11.0f;
constexpr std::string_view kHeartContainerId = "TEMP_HEART_CONTAINER";
constexpr engine::Vec2 kLostItemOffset{0.0f, 20.0f};

using TYPE = ChestBigGemExtraAnimation::TYPE;

// The chest templates of each kind of held item.
std::string_view TemplateOf(TYPE type)
{
    // The switch has no default, so a compiler can warn when a new TYPE has no template here.
    // BIG_GEM leaves the switch and shares the return below it.
    switch (type) {
    case TYPE::EGG_NORMAL: return "chest normal egg collect";
    case TYPE::EGG_GLASS: return "chest glass egg collect";
    case TYPE::KEY_METAL: return "chest key metal collect";
    case TYPE::KEY_WOOD: return "chest key wood collect";
    case TYPE::KEY_GLASS: return "chest key glass collect";
    case TYPE::RELIC: return "chest relic collect";
    case TYPE::BAG: return "chest bag collect";
    case TYPE::FOLLOW_BOMB: return "chest follow bomb collect";
    case TYPE::KEY_SKELETON: return "chest skeleton key collect";
    case TYPE::NPC_GEMS: return "chest npc gem collect";
    case TYPE::TEMP_HEART_CONTAINER: return "chest temp heart container collect";
    case TYPE::MAX_MAGIC_CONTAINER: return "chest max magic container collect";
    case TYPE::GENIE_GEM: return "chest big gem genie collect";
    case TYPE::BIG_GEM: break;
    }
    return Player::kBigGemChestTemplate;
}

// The follow item a chest item hands over.
std::string_view FollowItemOf(TYPE type)
{
    // Types that hand over no follow item give an empty view. GiveMainChestItem calls this only
    // for the seven types listed.
    switch (type) {
    case TYPE::EGG_NORMAL: return "egg";
    case TYPE::EGG_GLASS: return "egg_glass";
    case TYPE::KEY_METAL: return "key_metal";
    case TYPE::KEY_WOOD: return "key_wood";
    case TYPE::KEY_GLASS: return "key_glass";
    case TYPE::KEY_SKELETON: return "key_skeleton";
    case TYPE::FOLLOW_BOMB: return "bomb";
    default: return {};
    }
}

// A world point as the canvas places it: relative to the camera.
engine::Vec2 RelativeToCamera(engine::Vec2 world)
{
    // With the camera at (100, 50), the world point (120, 40) becomes (20, -10). Without a camera
    // nothing is subtracted and the world point comes back as it is.
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    return {world.x - c.x, world.y - c.y};
}

// Gives null when no health bar link is set, so the caller has to test the result.
HealthBar* PlayerBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

// The buff is given at once by the hook. The trail and the notice that follow only show it, so the
// hero keeps the buff even if neither appears.
void GiveBagBuff(Player& hero)
{
    const std::string id = HeroChestLinks::Current().giveRandomBuff(hero);
    if (id.empty()) {
        engine::Log::Warning("chest: the bag found no buff to give");
        return;
    }
    const CameraController* camera = CameraController::Instance();
    const engine::Vec2 half = camera ? engine::Vec2{camera->WIDTH, camera->HEIGHT} : engine::Vec2{};
    // The target is measured from the camera's centre, with y pointing up. If WIDTH were 200 and
    // HEIGHT 120, it would be (20 - 200, 120 - 40) = (-180, 80). Without a camera it is (20, -40).
    const engine::Vec2 target{kBagTrailLeft - half.x, half.y - kBagTrailBelowTop};
    // The callback holds a handle and its own copy of the id, because it may run after this
    // function has returned and after the hero is gone.
    const engine::Handle<Player> self(&hero);
    HeroHudLink::Current().LaunchTrail(RelativeToCamera(hero.Position()), target, kBagTrailDirection, kBagTrailSpeed, kBagTrailSmoothing,
                                       [self, id] {
                                           // A first pick-up gets its large notice instead.
                                           StageController* stage = StageController::Instance();
                                           const int index = HeroChestLinks::Current().catalogueIndexOf(id);
                                           // When the stage takes the pick-up as a first one, the
                                           // small notice is skipped, so the two never show
                                           // together.
                                           if (stage && stage->TryPickupBuffFirstTime(id, index)) return;
                                           if (Player* p = self.Get()) p->OpenNotificationUI(id, IHeroHudLink::NotificationSize::MINI);
                                       });
}

// Starts the heart container's flight from the held item's place on the canvas to the health bar.
// It reads the item's position, so it has to run before the item is destroyed.
void StartHeartContainerSequence(const ChestBigGemExtraAnimation& item)
{
    HealthBar* bar = PlayerBar();
    if (!bar) {
        engine::Log::Error("chest: no health bar to take the temporary heart container");
        return;
    }
    // The bar may keep the item until its trail arrives.
    static HealthBarItem s_Heart;
    // The bar receives a pointer, so the item lives in a static that outlasts this call and is
    // filled anew on each use.
    s_Heart = HeroChestLinks::Current().healthBarItem(kHeartContainerId);
    // An item that comes back from the hook without an id still gets one, so the bar can tell what
    // it is adding.
    if (s_Heart.m_ID.empty()) s_Heart.m_ID = std::string(kHeartContainerId);
    const engine::Vec2 at = RelativeToCamera(item.GetObject().Position().XY());
    bar->StartAddingSequence({at.x, at.y, 0.0f}, -1, -1, &s_Heart, nullptr, false);
}
} // namespace

namespace HeroChestLinks {
// All callers share this one set of hooks, created on first use. The treasure code calls them
// without testing them, so they must be callable before a chest is opened.
Hooks& Current()
{
    static Hooks hooks;
    return hooks;
}
} // namespace HeroChestLinks

// Lets code outside this file look up the template names, which are otherwise local to it.
std::string_view Player::HeldChestItemTemplate(ChestBigGemExtraAnimation::TYPE type) { return TemplateOf(type); }

// Sets the flag as well as destroying the object. OnUpdate obeys the same flag, so setting
// removeMe alone also removes the item at its next update.
void ChestBigGemExtraAnimation::DestroyAnimation()
{
    removeMe = true;
    engine::Destroy(&GetObject());
}

// A missing background counts as hidden, just like one that OnUpdate has switched off after
// shrinking it.
bool ChestBigGemExtraAnimation::SparkBackgroundHidden() const
{
    return !m_SparkBackground || !m_SparkBackground->ActiveSelf();
}

void ChestBigGemExtraAnimation::OnStart()
{
    removeMe = false;
    // An animation assigned beforehand is kept; the sprite object is searched only when there is
    // none. An item without a "shine" animation simply stays still.
    if (!m_Anim && m_SpriteObject) m_Anim = m_SpriteObject->GetComponent<Animated>();
    if (m_Anim && m_Anim->HasAnimation("shine")) m_Anim->PlayAnimation("shine", true);
}

void ChestBigGemExtraAnimation::OnUpdate()
{
    if (removeMe) {
        engine::Destroy(&GetObject());
        return;
    }
    if (!m_SparkBackground || !m_SparkBackground->ActiveSelf()) return;
    engine::Vec3 scale = m_SparkBackground->LocalScale();
    // Only x is tested, since x and y shrink by the same factor. Once the background is off, the
    // test above ends every later update early.
    if (scale.x < kSparkHideScale) {
        m_SparkBackground->SetActive(false);
        return;
    }
    // The factor is applied once per update: with 0.9, a scale of 1 becomes 0.9 and then 0.81. It
    // must stay below 1, or the background never gets small enough to be hidden.
    scale.x *= m_ScaleSpeed;
    scale.y *= m_ScaleSpeed;
    m_SparkBackground->SetLocalScale(scale);
    // The spin runs on unscaled time, so it does not depend on the game's time scale, which is
    // frozen while the item is held up.
    m_SparkBackground->SetLocalRotation(m_SparkBackground->LocalRotation() +
                                        m_SpinSpeed * static_cast<float>(engine::Time::UnscaledDeltaTime()));
}

// Starts the sequence that CollectTreasureEnd closes. With rummage the hero first plays the search
// in the chest; without it the call goes straight on to the pose with the item held up. What is
// locked, deactivated or re-sorted on the way stays so until CollectTreasureEnd runs.
void Player::CollectTreasure(CollectTreasureType type, bool rummage, bool goingRight)
{
    if (rummage) {
        PlayAnimation("chest collect", false);
        if (m_Effects.playSound) m_Effects.playSound("chest_rummage", kChestVolume);
    }
    // The old states are cleared before CHEST_COLLECT is set further down; the other way round,
    // the reset could wipe the new state.
    ResetStates(false, true, true, true, true, true, true, true, nullptr, true);
    if (m_Input) m_Input->DisableInput(std::string(kCollectChestLock));
    m_CanCollect = false;
    FlipImmediate(goingRight);
    if (rummage) HeroGearLink::Current().ChanceSuitTreasureSparkles(*this, true);
    if (StageController* stage = StageController::Instance()) {
        // The level and the continuous objects stand still during the collection.
        // CollectTreasureEnd wakes both again, and each step copes with a missing stage or level.
        if (stage->m_CurrentLevel) stage->m_CurrentLevel->Deactivate();
        stage->DeactivateContinuousObjects();
    }
    SetState(CHEST_COLLECT, true);
    // The type is only stored here. SpawnAndHoldChestItem reads it to choose the item, and
    // CollectTreasureEnd reads it to decide whether to give one.
    m_CollectTreasureType = type;
    if (!rummage) CollectTreasureBigGem(false);
}

void Player::CollectTreasureBigGem(bool rummage)
{
    PlayAnimation("big_gem_collect", true);
    // Without a rummage the animation starts at frame 3. The jump comes after PlayAnimation
    // because it is meant for the frames of the animation just started.
    if (!rummage && m_Anim) m_Anim->SetCurrentFrame(kSkipRummageFrame);
    // Lifts the hero to the gems' sorting layer while the item is held up; CollectTreasureEnd
    // resets it.
    if (m_Sorting) m_Sorting->SetSortingLayer(kGemsSortingLayer, kGemsSortingOrder, true);
}

// Turns the wanted treasure into a number c and then into an item type. Fixed kinds set c
// directly, a random chest uses the roll, and a few kinds skip c altogether. Whatever matches no
// item ends as a gem, so there is always a result.
ChestBigGemExtraAnimation::TYPE Player::ChooseChestItem(CollectTreasureType type, bool tutorialChunk)
{
    HeroChestLinks::Hooks& links = HeroChestLinks::Current();
    // The roll is drawn for every type, even those that ignore it. Moving it into the branches
    // would change the sequence of random numbers that later draws see.
    const int r = engine::Random::Range(0, kChestRolls);
    int c = r;
    switch (type) {
    case CollectTreasureType::GEM: c = 7; break;
    // The upper bound is exclusive: this gives 2, 3 or 4, the three keys. The egg line below gives
    // 0 or 1 in the same way.
    case CollectTreasureType::KEY: c = engine::Random::Range(2, 5); break;
    case CollectTreasureType::EGG: c = engine::Random::Range(0, 2); break;
    case CollectTreasureType::RELIC: c = 5; break;
    case CollectTreasureType::BUFF: c = links.canGiveRandomBuff() ? 6 : 7; break;
    // In a tutorial chunk a random chest always holds a gem: 7 passes untouched through the random
    // rules below.
    default: c = tutorialChunk ? 7 : r; break;
    }
    if (type == CollectTreasureType::RANDOM) {
        if (c == 5 && links.reduceRelicsWithOmegaDriver()) c = 7;
        if (c == 6 && !links.canGiveRandomBuff()) c = 7;
        // A random chest never gives a key or an egg.
        while (c >= 0 && c <= 4) c = engine::Random::Range(0, kChestRolls);
    }
    // These kinds name their item outright, so c is ignored for them.
    switch (type) {
    case CollectTreasureType::FOLLOW_BOMB: return TYPE::FOLLOW_BOMB;
    case CollectTreasureType::SKELETON_KEY: return TYPE::KEY_SKELETON;
    case CollectTreasureType::NPC_GEM: return TYPE::NPC_GEMS;
    case CollectTreasureType::TEMP_HEART_CONTAINER: return TYPE::TEMP_HEART_CONTAINER;
    case CollectTreasureType::MAX_MAGIC_CONTAINER: return TYPE::MAX_MAGIC_CONTAINER;
    default: break;
    }
    switch (c) {
    case 0: return TYPE::EGG_NORMAL;
    case 1: return TYPE::EGG_GLASS;
    case 2: return TYPE::KEY_METAL;
    case 3: return TYPE::KEY_WOOD;
    case 4: return TYPE::KEY_GLASS;
    case 5: return TYPE::RELIC;
    case 6:
        // Asked again because a 6 can also come from the second draw above, which the earlier test
        // has not seen. Without a buff to give, the chest falls through to the gem.
        if (links.canGiveRandomBuff()) return TYPE::BAG;
        break;
    default: break;
    }
    // The difficulty setting swaps the gem's type, and with it the value that GiveMainChestItem
    // pays: 250 instead of 100.
    return DifficultySettings::IsOn(DifficultySettings::ID::GENIE_BIG_GEMS) ? TYPE::GENIE_GEM : TYPE::BIG_GEM;
}

// Chooses the item, puts it in the hero's hands and freezes the game. The item is only shown here;
// its reward waits until CollectTreasureEnd.
void Player::SpawnAndHoldChestItem()
{
    if (m_Effects.playSound) m_Effects.playSound("chest_gem_chime", kChestVolume);
    const StageController* stage = StageController::Instance();
    const bool tutorial = stage && stage->m_CurrentLevel && stage->m_CurrentLevel->IsTutorialChunk();
    TYPE type = ChooseChestItem(m_CollectTreasureType, tutorial);
    const engine::Vec2 at = Position() + Forward(m_IsSmall ? kSmallHeldItemOffset : kHeldItemOffset);
    engine::SceneObject* item = engine::Templates::TryInstantiate(TemplateOf(type), {at.x, at.y, 0.0f}, GetObject().Parent());
    if (!item) {
        // A missing chest item gives the big gem.
        LogOnce("chest: no \"" + std::string(TemplateOf(type)) + "\" template; the chest gives the big gem");
        // The type changes together with the template, because GiveMainChestItem pays by type. A
        // relic without its template thus gives 100 gems, matching the gem the player sees.
        type = TYPE::BIG_GEM;
        item = engine::Templates::TryInstantiate(kBigGemChestTemplate, {at.x, at.y, 0.0f}, GetObject().Parent());
        if (!item) {
            // With no gem template either, a bare object stands in, so the item's component has
            // somewhere to live and the reward is still paid.
            item = &engine::World::Current()->CreateObject(std::string(kBigGemChestTemplate));
            item->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        }
    }
    auto* held = item->GetComponent<ChestBigGemExtraAnimation>();
    // A template without the component gets one, since the type and the reward data are stored on
    // it.
    if (!held) held = &item->AddComponent<ChestBigGemExtraAnimation>();
    held->m_Type = type;
    // The override serves one collection only: it is cleared once handed over, so the next gift
    // does not inherit it. With zero or less the item keeps its own value.
    if (type == TYPE::NPC_GEMS && m_CollectTreasureNPCGemValueOverride > 0) {
        held->m_NPC_GemValueOverride = m_CollectTreasureNPCGemValueOverride;
        m_CollectTreasureNPCGemValueOverride = 0;
    }
    // The relic is drawn when the item appears, not when it is given. GiveMainChestItem later
    // reads the id from the item instead of drawing again.
    if (type == TYPE::RELIC) held->SetRelicType(HeroChestLinks::Current().randomUnlockedRelic());
    m_MainChestItem = engine::MakeHandle(held);
    // CollectTreasureEnd lifts this freeze with the same kDefaultFreeze; the two must match.
    TimeScaleBypass::FreezeGame(kDefaultFreeze, TimeScaleBypass::CATEGORY::ALL);
}

// Pays the reward by the type stored on the item. A null item is only logged and gives nothing, so
// CollectTreasureEnd can call this without a test and still finish.
void Player::GiveMainChestItem(ChestBigGemExtraAnimation* item)
{
    if (!item) {
        engine::Log::Info("chest: no held item to give");
        return;
    }
    HeroChestLinks::Hooks& links = HeroChestLinks::Current();
    const TYPE type = item->m_Type;
    switch (type) {
    case TYPE::BIG_GEM:
    case TYPE::GENIE_GEM: {
        const int gems = type == TYPE::GENIE_GEM ? kGenieGemValue : kBigGemValue;
        // From stage 1 on the gems count towards the current run; below that they go straight to
        // the banked gems.
        if (StageController::Stage >= 1) {
            StageController::UpdateGoldInRun(gems);
        } else {
            GameSessionController::UpdateBankedGems(gems, true, true);
        }
        break;
    }
    case TYPE::EGG_NORMAL:
    case TYPE::EGG_GLASS:
    case TYPE::KEY_METAL:
    case TYPE::KEY_WOOD:
    case TYPE::KEY_GLASS:
    case TYPE::KEY_SKELETON:
    case TYPE::FOLLOW_BOMB: {
        const engine::Vec2 p = Position();
        // The item appears in front of the hero, with a different distance for each side: with the
        // hero at x = 100, it is 120 facing right and 84 facing left.
        links.spawnFollowItem(*this, FollowItemOf(type), p.x + (m_GoingRight ? kFollowItemRight : -kFollowItemLeft), p.y);
        if (StageController* stage = StageController::Instance()) {
            // Only the two eggs and the metal, wood and glass keys are counted on the stage. The
            // skeleton key and the bomb add to neither number.
            if (type == TYPE::EGG_NORMAL || type == TYPE::EGG_GLASS) ++stage->NumberOfEggsCreated;
            if (type == TYPE::KEY_METAL || type == TYPE::KEY_WOOD || type == TYPE::KEY_GLASS) ++stage->NumberOfKeysCreated;
        }
        break;
    }
    case TYPE::RELIC: links.giveRelicPickup(*this, item->m_RelicId); break;
    case TYPE::BAG: GiveBagBuff(*this); break;
    case TYPE::TEMP_HEART_CONTAINER: StartHeartContainerSequence(*item); break;
    case TYPE::MAX_MAGIC_CONTAINER:
        HeroHudLink::Current().StartAddingSequenceForMagicCounter(RelativeToCamera(item->GetObject().Position().XY()));
        break;
    // Nothing is paid for these gems here, and CollectTreasureEnd does not call this function for
    // an NPC_GEM collection.
    case TYPE::NPC_GEMS: break;
    }
}

// Gives the reward and then undoes what CollectTreasure, CollectTreasureBigGem and
// SpawnAndHoldChestItem set up: input lock, freeze, sleeping level and sorting layer. A new step
// that locks or stops something in those methods needs its counterpart here.
void Player::CollectTreasureEnd()
{
    ChestBigGemExtraAnimation* item = m_MainChestItem.Get();
    // For an NPC gem gift only the handle is dropped. The item itself is neither paid nor
    // destroyed here and stays in the scene.
    if (m_CollectTreasureType != CollectTreasureType::NPC_GEM) {
        // Giving comes before destroying, because the reward reads the item's type, relic id and
        // position.
        GiveMainChestItem(item);
        if (item) item->DestroyAnimation();
    }
    m_MainChestItem = {};
    PlayAnimation(IDLE, true);
    if (m_Input) m_Input->EnableInput(kCollectChestLock);
    TimeScaleBypass::UnfreezeGame(kDefaultFreeze);
    HeroGearLink::Current().ChanceSuitTreasureSparkles(*this, false);
    if (StageController* stage = StageController::Instance()) {
        if (stage->m_CurrentLevel) stage->m_CurrentLevel->Activate(0);
        stage->ReactivateContinuousObjects(0);
    }
    if (BUFF_GOLD_MAGNET) m_CanCollect = true;
    StopState(CHEST_COLLECT);
    if (m_Sorting) m_Sorting->ResetSortingLayer(true);
}

// Returns an index from 0 to count - 1, so a count of 3 gives 0, 1 or 2. The -1 tells the caller
// to stop.
int Player::ChooseItemToLose(int count)
{
    // Nothing to lose: nothing is drawn either.
    if (count <= 0) return -1;
    return engine::Random::Range(0, count);
}

void Player::LoseItemForZirovemare(const std::vector<std::string>& itemsToLose)
{
    const int chosen = ChooseItemToLose(static_cast<int>(itemsToLose.size()));
    if (chosen < 0) return;
    // This refers into the caller's list, so the list must stay unchanged until the lost item's
    // picture has been set up below.
    const std::string& id = itemsToLose[static_cast<size_t>(chosen)];
    HeroChestLinks::Current().loseTempItem(*this, id);
    const engine::Vec2 at = Position() + kLostItemOffset;
    // The item is already taken at this point; the template only matters for the picture. Testing
    // for it first lets a missing template be logged once, while the loss still counts.
    if (!engine::Templates::Has(kLostItemTemplate)) {
        LogOnce("hard mode: no \"" + std::string(kLostItemTemplate) + "\" template; items are taken without their picture");
    } else {
        if (engine::SceneObject* lost = engine::Templates::TryInstantiate(kLostItemTemplate, {at.x, at.y, 0.0f}, GetObject().Parent()))
            HeroChestLinks::Current().initLostItem(*this, *lost, id);
    }
    // Runs with or without the picture, so the gear menu does not go on showing the item just
    // lost.
    HeroHudLink::Current().ClearGearMenu();
}

void Player::OpenNotificationUI(const std::string& itemId, IHeroHudLink::NotificationSize size)
{
    HeroHudLink::Current().OpenNotification(itemId, size);
}
