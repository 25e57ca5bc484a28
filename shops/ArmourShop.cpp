/*
 * Runs the smith in two settings split by StageController::Stage: below 1 he keeps the hub's
 * armour shop, otherwise he cowers in an ambush room until he is rescued. In the hub,
 * StartInteraction refills the catalogue, picks the opening words and then hands over to the
 * InGameShop. A forging starts in StartForging, which also sends the hero walking through
 * PlayerWalkStep, and is carried on by the delegates from BindAnimations until EndForging puts the
 * armour on. armourToForge links those steps, while m_IsEarthquake and
 * m_IsForgingBeforeInteraction choose the clips he falls back to.
 */
#include "shops/ArmourShop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/Overworld.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/Shop.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using TYPE = UpgradeItem::TYPE;
using STATE = BlueprintManager::STATE;
constexpr int kScratchChance = 9;
constexpr int kScratchEndChance = 3;
constexpr int kScratchMaxBouts = 3;
constexpr int kNoddingEndTimer = 120;
constexpr int kForgeWithoutThanksChance = 6;
constexpr int kRescueStage = 10;
constexpr float kArriveWithin = 3.0f;
ArmourShop* s_CurrentSmith = nullptr;

// His idle life is for the eye only: it never draws from the run's generator.
engine::SystemRandom& IdleLife()
{
    static engine::SystemRandom random;
    return random;
}

Quests::Quest* RescueQuest() { return Quests::QuestCatalogue::Find(Quests::QuestId::ARMORER_RESCUE); }

// The profile screen reads what the smith sells, whether or not he stands in the hub now.
class SmithItems final : public IHubArmourShop {
public:
    std::vector<std::string> ArmourShopItemIds() override
    {
        std::vector<std::string> ids;
        // Current is set only by a smith set up in the hub; without one the fixed id list answers.
        if (ArmourShop* smith = ArmourShop::Current()) {
            for (const UpgradeItem& item : smith->m_AllItems) ids.push_back(item.m_ID);
        } else {
            for (std::string_view id : ArmourShop::kArmourIds) ids.emplace_back(id);
        }
        return ids;
    }
};
} // namespace

ArmourShop* ArmourShop::Current() { return s_CurrentSmith; }

IHubArmourShop& ArmourShop::ProfileItems()
{
    static SmithItems s_Items;
    return s_Items;
}

std::string ArmourShop::BlueprintIdFor(std::string_view armourId)
{
    // Swaps the first six characters for the blueprint prefix, so "ARMOUR_X" becomes
    // "BLUEPRINT_X". An id of six characters or fewer gives the bare prefix.
    return "BLUEPRINT" + std::string(armourId.size() > 6 ? armourId.substr(6) : std::string_view{});
}

std::string ArmourShop::ThankYouLine(std::string_view templateText, std::string_view itemName)
{
    const std::string named = std::string(kGreen) + std::string(itemName) + std::string(kWhite);
    std::string line(templateText);
    for (const char* placeholder : {"<x>", "<X>"}) {
        // The search goes on behind the inserted name, so a name that itself contains the
        // placeholder cannot make this loop endless. Three is the length of either placeholder.
        for (size_t at = line.find(placeholder); at != std::string::npos; at = line.find(placeholder, at + named.size()))
            line.replace(at, 3, named);
    }
    return line;
}

void ArmourShop::OnEnable()
{
    // The events are reached through static accessors and do not belong to this object, so the
    // listeners hold a handle and test it before each call.
    const engine::Handle<ArmourShop> self(this);
    m_QuakeStartToken = EarthquakeManager::OnEarthquakeStartEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE) {
        if (ArmourShop* smith = self.Get()) smith->OnEarthquakeStart();
    });
    m_QuakeStopToken = EarthquakeManager::OnEarthquakeStopEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE) {
        if (ArmourShop* smith = self.Get()) smith->OnEarthquakeStop();
    });
}

void ArmourShop::OnDisable()
{
    // The tokens from OnEnable are handed back here; without this, enabling him again would add a
    // second pair of listeners.
    EarthquakeManager::OnEarthquakeStartEvent().Remove(m_QuakeStartToken);
    EarthquakeManager::OnEarthquakeStopEvent().Remove(m_QuakeStopToken);
    m_QuakeStartToken = m_QuakeStopToken = 0;
}

void ArmourShop::OnDestroy()
{
    // Another smith may have taken over the pointer by now, and his entry must stay.
    if (s_CurrentSmith == this) s_CurrentSmith = nullptr;
}

bool ArmourShop::InHub() const { return StageController::Stage < 1; }

void ArmourShop::OnStart()
{
    // SetUp runs before the rescue check, so even a smith who is hidden right away is published as
    // Current and has his catalogue filled.
    SetUp();
    if (!InHub()) return;
    // The hub shows him only once rescued, and sets him up as it does.
    if (!BlueprintManager::IsArmourerInShop()) {
        GetObject().SetActive(false);
        return;
    }
    SetInitialState();
}

void ArmourShop::SetUp()
{
    // Makes a repeated call do nothing, so the animation delegates and the list of bought armour
    // are set up once.
    if (m_SetUp) return;
    m_SetUp = true;
    if (InHub()) {
        s_CurrentSmith = this;
        ResetItemList();
    } else {
        // Outside the hub he starts out cowering with his speech bubble off; RescueStep turns the
        // bubble on.
        if (m_Anim) m_Anim->PlayAnimation("cower");
        if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(false);
        if (auto* r = m_Anim ? m_Anim->GetSpriteRenderer() : nullptr) {
            r->SetSortingLayerName("Solid");
            r->SetSortingOrder(-10);
        }
    }
    BindAnimations();
    // Records the armour already owned at this point, so that SetThankYouLine can tell a first
    // purchase from a change of armour.
    m_ArmourBoughtBefore.clear();
    if (const Inventory* inv = IShopWorld::Get().GetInventory())
        for (const UpgradeItem* item : inv->PermItems())
            if (item->m_Type == TYPE::ARMOUR) m_ArmourBoughtBefore.push_back(item->m_ID);
}

void ArmourShop::BindAnimations()
{
    Animated* a = m_Anim;
    if (!a) return;
    a->SetEndOfAnimDelegate("idle", [this] {
        // Each end of the idle clip may start a bout of beard scratching, which the "scratch"
        // delegate below counts and ends.
        if (IdleLife().Next(kScratchChance) == 0) {
            m_Anim->PlayAnimation("scratch start");
            m_ScratchBeardCount = 0;
        }
    });
    a->SetEndOfAnimDelegate("scratch", [this] {
        ++m_ScratchBeardCount;
        // Ends on a zero draw, or at the latest when the count reaches 4, the first value above
        // the limit of 3.
        if (IdleLife().Next(kScratchEndChance) == 0 || m_ScratchBeardCount > kScratchMaxBouts) m_Anim->PlayAnimation("scratch end");
    });
    a->SetEndOfAnimDelegate("rescue", [this] {
        if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(true);
        engine::Vec3 scale = GetObject().LocalScale();
        // A negative x scale mirrors him: he gets -1 when he stands to the right of the hero, so
        // that he turns towards him.
        scale.x = GetObject().Position().x > IShopWorld::Get().HeroX() ? -1.0f : 1.0f;
        GetObject().SetLocalScale(scale);
    });
    a->SetAnimTimerDelegate("nodding", kNoddingEndTimer, [this] { m_Anim->PlayAnimation("nodding end"); });
    // The delivery clip has two hooks: at one frame the armour appears in his hand, and at a later
    // timer EndForging closes the whole sequence.
    a->SetAnimFrameDelegate("forge deliver", kForgeDeliverShowFrame, [this] { ShowNewArmourInHand(); });
    a->SetAnimTimerDelegate("forge deliver", kForgeDeliverEndTimer, [this] { EndForging(); });
    a->SetAnimFrameDelegate("forge loop", 6, [] {
        const Shop* shop = Shop::Current();
        IShopWorld& world = IShopWorld::Get();
        // The hammer is heard only on the second hub level, and only while the shop's door object
        // is not standing closed.
        if (shop && world.InSecondHubLevel() && !(shop->m_DoorClosed.Get() && shop->m_DoorClosed.Get()->ActiveInHierarchy()))
            world.PlaySound("bolt_platform_bopped", 0.45f);
    });
    a->SetAnimFrameDelegate("forge loop", 11, [this] {
        // The loops are counted even when he forges just for show, when no armour is set.
        // StartForging therefore has to reset the count, as the equality test below would miss a
        // number that had already gone past kForgeLoops.
        ++numForgeLoops;
        if (armourToForge && numForgeLoops == kForgeLoops) m_Anim->PlayAnimation("forge deliver", true);
    });
    // A quake may have begun while he was forging, so the clip to return to is chosen only when
    // the forging ends.
    a->SetEndOfAnimDelegate("forge end", [this] { m_Anim->PlayAnimation(m_IsEarthquake ? "cower" : "idle", true); });
    a->SetEndOfAnimDelegate("get up from earthquake", [this] { m_Anim->PlayAnimation("idle", true); });
}

void ArmourShop::SetInitialState()
{
    // The roll is drawn here and passed on, so the overload below gives the same result for the
    // same roll and hub state.
    SetInitialState(engine::Random::Range(0, kForgeWithoutThanksChance));
}

void ArmourShop::SetInitialState(int forgeRoll)
{
    // The hub's guild entry is pending while its members are due in the fireplace.
    ShouldSayGuildIntroDialogue = Overworld::WillPlayNPCFireplaceAnimation;
    m_IsForgingBeforeInteraction = false;
    // At stage 0 he is found forging when a thank-you is waiting, or otherwise on a roll of 0. The
    // pending fireplace scene rules this out.
    if (StageController::Stage == 0 && !Overworld::WillPlayNPCFireplaceAnimation)
        m_IsForgingBeforeInteraction = !BlueprintManager::GetBlueprintThankYouList().empty() || forgeRoll == 0;
    m_IsHoldingVerava = false;
    if (m_Anim) {
        if (m_IsForgingBeforeInteraction) m_Anim->PlayAnimation("forge loop");
        else m_Anim->PlayAnimation("idle", true);
    }
    if (Overworld::WillPlayNPCFireplaceAnimation) GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void ArmourShop::ResetItemList()
{
    if (!m_InGameShop) return;
    m_InGameShop->m_ItemCatalogue.clear();
    const Inventory* inv = IShopWorld::Get().GetInventory();
    // Counts how many of his armours the hero owns; without an inventory the count stays 0.
    const int owned = static_cast<int>(std::count_if(m_AllItems.begin(), m_AllItems.end(), [inv](const UpgradeItem& item) {
        return inv && inv->DoesPlayerHavePermItem(item.m_ID);
    }));
    std::vector<UpgradeItem> blueprints;
    for (const UpgradeItem& armour : m_AllItems) {
        const bool found = armour.m_ID == kAlwaysFound || BlueprintManager::IsArmourUnlocked(armour.m_ID);
        if (found) {
            // The random armour is listed only from two owned armours on; with fewer it is left
            // out even when found.
            if (armour.m_ID != kRandomArmour || owned >= 2) m_InGameShop->m_ItemCatalogue.push_back(armour);
        } else if (BlueprintManager::IsArmourerInShop()) {
            // Armour not yet found is offered as its blueprint instead, provided that he is in the
            // shop and a blueprint item with the matching id exists.
            const std::string id = BlueprintIdFor(armour.m_ID);
            auto blueprint = std::find_if(m_BlueprintItems.begin(), m_BlueprintItems.end(), [&](const UpgradeItem& b) { return b.m_ID == id; });
            if (blueprint != m_BlueprintItems.end()) blueprints.push_back(*blueprint);
        }
    }
    // Blueprints are collected apart and added last, so they follow the armour that can be bought.
    m_InGameShop->m_ItemCatalogue.insert(m_InGameShop->m_ItemCatalogue.end(), blueprints.begin(), blueprints.end());
}

void ArmourShop::BuildThankYou(const std::vector<STATE>& waiting, bool seen)
{
    if (m_BlueprintThankYou.empty()) {
        engine::Log::Error("armour shop: no thank-you dialogue authored; the plain opening is used");
        // Clearing the opening matters, as StartInteraction goes on to open the shop and must not
        // find an old dialogue there.
        m_OpeningDialogue.reset();
        return;
    }
    CharacterDialogue thanks = m_BlueprintThankYou.front();
    thanks.m_ID = std::string(kThankYouID);
    // On the first visit the rescue quest is completed and his introduction goes ahead of the
    // thanks for single armours.
    if (!seen) {
        if (Quests::Quest* quest = RescueQuest()) quest->Complete();
        const CharacterDialogue& first = m_IsEarthquake ? m_FirstTimeThankYouDuringEarthQuake : m_FirstTimeThankYou;
        thanks.m_Lines.insert(thanks.m_Lines.end(), first.m_Lines.begin(), first.m_Lines.end());
    }
    std::vector<STATE> states = waiting;
    // Sorted by state, so the thanks come in the same order however the waiting list was filled.
    std::sort(states.begin(), states.end());
    const std::string text = engine::Localization::Translate(kThankYouTerm);
    for (STATE state : states) {
        const BlueprintManager::ARMOURS_PER_STATE* entry = nullptr;
        for (const auto& e : BlueprintManager::ArmoursPerState())
            if (e.state == state) entry = &e;
        // A state without a listed armour gets no line, since there would be no name to put into
        // it.
        if (!entry || entry->armours.empty()) continue;
        const std::string name = engine::Localization::Translate("Items/" + entry->armours.front() + "_NAME");
        CharacterDialogue::LINE line(ThankYouLine(text, name), CharacterDialogue::CHARACTER_ID::RIRERUZ);
        // The term is already translated and the name filled in, so the line must not be looked up
        // as a term again.
        line.m_AlreadyTranslated = true;
        thanks.m_Lines.push_back(std::move(line));
    }
    m_OpeningDialogue = std::move(thanks);
}

void ArmourShop::StartInteraction()
{
    IShopWorld& world = IShopWorld::Get();
    if (!InHub()) {
        // The hero's input stays off during the rescue talk; CloseRescueDialogue, run when the
        // talk ends, turns it on again.
        world.SetHeroInputEnabled(false);
        const engine::Handle<ArmourShop> self(this);
        world.SpeakDialogue(m_AmbushRescueDialogue, [self] {
            if (ArmourShop* smith = self.Get()) smith->CloseRescueDialogue();
        });
        world.HeroFace(world.HeroX() < GetObject().Position().x);
        return;
    }
    GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    const std::vector<STATE> waiting = BlueprintManager::GetBlueprintThankYouList();
    // Both the waiting list and this flag are read before the calls further down that mark the
    // shop as seen and the smith as visited.
    const bool seen = InGameShop::GetHasSeenShop(InGameShop::SHOP_TYPE::ARMOUR_SHOP);
    ResetItemList();
    m_HasVisitedRireruz = true;
    // Words left from an earlier visit are cleared first, because the branches below set them only
    // in some cases.
    if (m_InGameShop) m_InGameShop->m_ShopkeeperDialogue.clear();
    m_OpeningDialogue.reset();
    // With nothing to thank for and the shop already seen, he gives a plain opening. A quake comes
    // before the guild introduction here.
    if (waiting.empty() && seen) {
        if (m_IsEarthquake) {
            CharacterDialogue quake("earthquake opening");
            quake.m_Lines.emplace_back(std::string(kEarthquakeTerm), CharacterDialogue::CHARACTER_ID::RIRERUZ);
            m_OpeningDialogue = std::move(quake);
        } else if (ShouldSayGuildIntroDialogue && m_InGameShop) {
            m_InGameShop->m_ShopkeeperDialogue = m_IntroGuildEntry;
        }
        if (m_Anim) m_Anim->PlayAnimation(m_IsHoldingVerava ? "idle shield" : "idle", true);
    } else {
        BuildThankYou(waiting, seen);
        InGameShop::SetHasSeenShop(InGameShop::SHOP_TYPE::ARMOUR_SHOP, true);
        // During a quake he gives his thanks without the nod, so the cowering clip is not
        // replaced.
        if (!m_IsEarthquake) {
            if (m_Anim) m_Anim->PlayAnimation(m_IsHoldingVerava ? "nodding shield" : "nodding start");
            world.PlaySound("rireruz_nod", 0.7f);
        }
    }
    BlueprintManager::VisitedArmourer();
    // Opening the shop comes last, when the catalogue and the opening words are in place.
    if (m_InGameShop) m_InGameShop->Hit(false);
}

void ArmourShop::Open(bool /*bopping*/)
{
    IShopWorld& world = IShopWorld::Get();
    world.PlaySound("chest open", 1.5f);
    world.HeroFace(world.HeroX() < GetObject().Position().x);
}

void ArmourShop::CloseShop(bool /*hasBoughtAnyItem*/)
{
    if (m_Anim) {
        // The order is a ranking: a quake beats the forging he was found at, and that beats
        // finishing a nod. In other cases the current clip goes on.
        if (m_IsEarthquake) m_Anim->PlayAnimation("cower", true);
        else if (m_IsForgingBeforeInteraction) m_Anim->PlayAnimation("forge loop", true);
        else if (m_Anim->GetCurrentAnimation().find("nodding") != std::string::npos) m_Anim->PlayAnimation("nodding end");
    }
    // Drops an armour still held for forging; the "forge loop" delegate then no longer moves on to
    // the delivery.
    armourToForge.reset();
}

void ArmourShop::SetThankYouLine(const std::string& id)
{
    if (!m_InGameShop) return;
    // The first purchase of an id picks the bought line and records the id, so choosing the same
    // armour again picks the equipped line.
    if (std::find(m_ArmourBoughtBefore.begin(), m_ArmourBoughtBefore.end(), id) != m_ArmourBoughtBefore.end()) {
        m_InGameShop->m_React = m_ArmourEquipedLineID;
    } else {
        m_InGameShop->m_React = m_ArmourBoughtLineID;
        m_ArmourBoughtBefore.push_back(id);
    }
}

void ArmourShop::StartForging(const UpgradeItem& armour)
{
    numForgeLoops = 0;
    if (m_Anim) m_Anim->PlayAnimation("forge start", true);
    IShopWorld& world = IShopWorld::Get();
    // The hero is sent to a spot beside the anvil, measured from where the smith stands.
    m_WalkTargetX = GetObject().Position().x + kAnvilOffsetX;
    world.HeroFace(false);
    // Shopping is switched off for the walk; PlayerWalkStep switches it on again on arrival.
    world.SetHeroShopping(false);
    world.SetCameraIgnoresTimeScale(true);
    world.HeroAutoWalk(world.HeroX() < m_WalkTargetX ? 1 : -1);
    m_WalkingHero = true;
    // From here on the armour waits in this member, which the "forge loop" delegate tests and
    // EndForging wears and clears.
    armourToForge = armour;
    ShopUI_new::Get().SetArmourForging(true);
}

void ArmourShop::PlayerWalkStep()
{
    if (!m_WalkingHero) return;
    IShopWorld& world = IShopWorld::Get();
    const float x = world.HeroX();
    // Arrival is a range and not an exact match, since fixed steps could jump over the target.
    // With the target at 100, x = 96 takes another step while x = 97 counts as arrived and is set
    // to 100 below.
    if (std::fabs(x - m_WalkTargetX) > kArriveWithin) {
        world.SetHeroX(x + (x < m_WalkTargetX ? kWalkSpeed : -kWalkSpeed));
        return;
    }
    // Cleared on arrival, so later calls return at once until the next forging.
    m_WalkingHero = false;
    world.HeroAutoWalk(0);
    world.HeroFace(true);
    world.SetHeroX(m_WalkTargetX);
    world.SetHeroShopping(true);
}

void ArmourShop::ShowNewArmourInHand()
{
    if (!armourToForge) return;
    if (engine::SceneObject* hand = m_ArmourShowInHandObj.Get()) hand->SetActive(true);
    if (Animated* show = m_ArmourShowInHandAnim) {
        // Puts the forged armour's picture into the sixth frame of the clip. A clip with fewer
        // frames or an armour without a small sprite leaves the frames as they are.
        if (Animated::ANIMATION* clip = show->GetAnimation("show"); clip && clip->sprites.size() > 5 && !armourToForge->m_ItemSmallSprite.empty())
            clip->sprites[5] = engine::SpriteLibrary::Get(armourToForge->m_ItemSmallSprite);
        show->PlayAnimation("show", true);
    }
    IShopWorld::Get().PlaySound("snow globe gem collect 2", 0.6f);
}

void ArmourShop::EndForging()
{
    if (m_Anim) m_Anim->PlayAnimation("forge end", true);
    if (engine::SceneObject* hand = m_ArmourShowInHandObj.Get()) hand->SetActive(false);
    IShopWorld& world = IShopWorld::Get();
    world.SetCameraIgnoresTimeScale(false);
    // The armour is put on before armourToForge is cleared, because its id is still needed. An
    // empty armourToForge skips this but still ends the sequence and gives the camera and shop
    // screen back.
    if (Inventory* inv = world.GetInventory(); inv && armourToForge) inv->WearArmour(inv->GetItemByID(armourToForge->m_ID), true, true);
    ShopUI_new::Get().SetArmourForging(false);
    armourToForge.reset();
}

void ArmourShop::CloseRescueDialogue() { IShopWorld::Get().SetHeroInputEnabled(true); }

void ArmourShop::RescueStep(bool ambushRoom, bool ambushActivated, bool firstDoorOpen, bool heroOnSafeGround)
{
    // First phase: while the ambush is running, this only notes that it was seen and returns, so
    // the rescue cannot happen in the middle of the fight.
    if (ambushRoom && ambushActivated && !firstDoorOpen) {
        m_AmbushIsActivated = true;
        return;
    }
    // Second phase: once the fight is over, it waits for the hero to stand on the ground. An
    // ambush that was never seen running leads to no rescue.
    if (!m_AmbushIsActivated || !heroOnSafeGround) return;
    // Clearing the flag first lets one ambush trigger the rescue once, although this step is
    // repeated on every fixed update.
    m_AmbushIsActivated = false;
    if (m_Anim) m_Anim->PlayAnimation("rescue");
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(true);
    if (Quests::Quest* quest = RescueQuest()) quest->SetStage(kRescueStage);
    BlueprintManager::SetBlueprintFound();
    engine::Log::Info("armour shop: the smith is rescued");
}

void ArmourShop::OnFixedUpdate()
{
    if (InHub()) return;
    const Level* level = GetObject().GetComponentInParent<Level>();
    const Player* hero = IShopWorld::Get().Hero();
    // The hero must exist, be on the ground and be alive for the rescue to go ahead.
    const bool standing = hero && hero->IsGrounded() && !IShopWorld::Get().HeroDead();
    // Without a level around him the ambush values are all false, so the first phase is not
    // entered.
    RescueStep(level && level->IsAmbushRoom(), level && level->IsAmbushActivated(), level && level->AmbushIsCompleted, standing);
}

void ArmourShop::OnEarthquakeStart()
{
    m_IsEarthquake = true;
    if (m_Anim) m_Anim->PlayAnimation("cower", true);
    // He does not go back to this forging afterwards: CloseShop will no longer pick the forge loop
    // for him.
    m_IsForgingBeforeInteraction = false;
}

void ArmourShop::OnEarthquakeStop()
{
    m_IsEarthquake = false;
    // The end of this clip leads to idle through the delegate set in BindAnimations.
    if (m_Anim) m_Anim->PlayAnimation("get up from earthquake", true);
}

std::string ArmourShop::BlueprintDialogueLine(int index) const
{
    // The lower bound is tested before the cast to size_t, which would turn -1 into a huge index.
    // An entry without a first line counts as missing too, and the caller gets an empty string.
    if (index < 0 || static_cast<size_t>(index) >= m_BlueprintDialogues.size() || m_BlueprintDialogues[static_cast<size_t>(index)].GetFirstLineID().empty()) {
        engine::Log::Error("armour shop: no words for blueprint " + std::to_string(index) + "; the pick is taken without them");
        return {};
    }
    return m_BlueprintDialogues[static_cast<size_t>(index)].GetFirstLineID();
}
