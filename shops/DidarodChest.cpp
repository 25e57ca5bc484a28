/*
 * Stocks, opens and closes a chest shop whose keeper leaps out when it is hit. EnterLevel has
 * BuildPool gather a PoolContext, draw a list from it with CreateItemList and hand goods and
 * opening lines to the linked InGameShop. OnHit then starts a step counter that FixedUpdateStep
 * carries through the vault and landing, and Close starts a second counter that ends by making the
 * chest hittable again. The list must exist before the shop is opened and before InitOwl looks
 * through it. CollectPool runs the same draw for statistics under its own seed, leaving the
 * chest's stock and the run's random sequence as they were.
 */
#include "shops/DidarodChest.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/LogOnce.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/owl/Owl.hpp"
#include "items/Inventory.hpp"
#include "items/Modifiers.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopWorld.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kVaultHeight = 90.0f;
// Divides the step count inside a sine, so it is not the length of the leap: the sine stays
// positive for 15 * pi, about 47 steps.
constexpr float kVaultPeriod = 15.0f;
constexpr float kVaultStart = 8.0f;
constexpr float kChestSmackDepth = 5.0f;
constexpr float kCogIntroChance = 10.0f;
constexpr int kCogTier = 2;
const std::vector<std::string> kTutorialPool = {"LOOKING_GLASS", "FIRE_ROD", "GOLD_MAGNET"};
const std::vector<std::string> kEggsAndKeys = {"EGG_NORMAL", "EGG_GLASS", "KEY_METAL", "KEY_WOOD", "KEY_GLASS"};
const std::vector<std::string> kDefaultOpenings = {"DIDAROD_CHEST_INTRO_ALT_1", "DIDAROD_CHEST_INTRO_ALT_2", "DIDAROD_CHEST_INTRO_ALT_3"};

bool Held(const std::vector<std::string>& temp, std::string_view id) { return std::find(temp.begin(), temp.end(), id) != temp.end(); }

// Null means the table has no such item, and callers then leave it out. The result belongs to the
// table, so callers copy it into their own list at once.
const UpgradeItem* Lookup(const std::vector<UpgradeItem>& table, std::string_view id)
{
    const UpgradeItem* item = Inventory::FindItemByID(id, &table);
    // Every chest of every run meets the same gap: it is named once.
    if (!item) LogOnce("Didarod: no item \"" + std::string(id) + "\" in the item table; left out");
    return item;
}
} // namespace

// One flag shared by every chest in the process. BuildPool raises it when the cog is put on offer,
// bought or not, and MakeContext then stops asking for the cog. The reference is writable, so a
// caller can also lower it.
bool& DidarodChest::DidarodHasSoldCogOnString()
{
    static bool sold = false;
    return sold;
}

// Guarantees the added item a place among at most three. Held items go first, then random ones
// until two are left: seven items with one held become six, four more are dropped, and the new
// item makes three. A second call can push out what the first one added.
void DidarodChest::SetFinalSelectionAndAddItem(std::vector<UpgradeItem>& list, const UpgradeItem& item,
                                               const std::vector<std::string>& tempItems)
{
    if (!list.empty()) {
        // Runs from the back so that an erase does not shift the entries still to be checked.
        for (size_t i = list.size(); i-- > 0;)
            if (Held(tempItems, list[i].m_ID)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        while (list.size() > 2) list.erase(list.begin() + engine::Random::Range(0, static_cast<int>(list.size())));
    }
    // The upper bound is exclusive, so the extra 1 lets the item land after the last entry as well
    // as before or between the others.
    const int at = engine::Random::Range(0, static_cast<int>(list.size()) + 1);
    list.insert(list.begin() + at, item);
}

// Works from the context and random draws alone and touches no chest state, which lets BuildPool
// and CollectPool share it. The number and order of draws matter: under a fixed seed, adding or
// moving one changes everything picked after it.
DidarodChest::Pool DidarodChest::CreateItemList(const PoolContext& c, bool cogAlreadyInTheList, const UpgradeItem& grimey)
{
    Pool pool;
    std::vector<UpgradeItem>& items = pool.items;
    for (const UpgradeItem& item : c.table)
        if (item.m_Type == UpgradeItem::TYPE::BUFF && c.ownsPermanently && c.ownsPermanently(item)) items.push_back(item);
    const int b = static_cast<int>(items.size());
    std::vector<UpgradeItem> relics;
    for (const UpgradeItem& item : c.permanentRelics)
        if (item.m_Type == UpgradeItem::TYPE::RELIC) relics.push_back(item);
    const int r = static_cast<int>(relics.size());
    // Counts the owned buffs the hero is not carrying now. Two or fewer counts as a thin stock,
    // which forces relics in below and lifts the egg and key chance to 100.
    const int f = static_cast<int>(std::count_if(items.begin(), items.end(), [&](const UpgradeItem& i) { return !Held(c.tempItems, i.m_ID); }));
    if (b >= 1 && r >= 1) {
        const int draw = engine::Random::Range(0, 2);
        // Relics join on half of the draws, or regardless of the draw when stock is thin. The draw
        // is made in both cases, so the random sequence advances equally.
        if (draw == 0 || f <= 2) {
            // One relic for every three owned buffs, raised to fill a thin stock up to three, then
            // held between 1 and the relics there are. With b = 10, f = 10 and r = 2 that is 3,
            // cut to 2; with b = 3 and f = 1 it is 1, raised to 2. The cap at r also keeps the
            // loop from picking out of an empty list.
            int n = b / 3;
            if (f <= 2) n = std::max(n, 3 - f);
            n = std::min(std::max(n, 1), r);
            for (int k = 0; k < n; ++k) {
                const int pick = engine::Random::Range(0, static_cast<int>(relics.size()));
                const UpgradeItem relic = relics[static_cast<size_t>(pick)];
                // Taken out once picked, so the same entry is not drawn twice. A grimey item may
                // still appear several times, since it replaces the relic after the pick.
                relics.erase(relics.begin() + pick);
                // Below three unlocked relics the test stops early, and the grimey roll is not
                // even made.
                const bool grimy = c.relicsUnlocked >= 3 && c.grimeyForRelic && c.grimeyForRelic();
                items.push_back(grimy ? grimey : relic);
            }
        }
    }
    const float chance = f <= 2 ? 100.0f : b < 20 ? 40.0f : 70.0f;
    // Each egg and key rolls on its own, so anything from none to all five can join. With no buffs
    // owned f is 0, and these are what keeps the chest stocked.
    for (const std::string& id : kEggsAndKeys) {
        const bool roll = engine::Random::Range(0.0f, 100.0f) < chance;
        if (!roll) continue;
        if (const UpgradeItem* item = Lookup(c.table, id)) items.push_back(*item);
    }
    if (Utilities::GetRandomPercent(c.healthChance))
        if (const UpgradeItem* item = Lookup(c.table, "TEMP_HEART_CONTAINER")) SetFinalSelectionAndAddItem(items, *item, c.tempItems);
    if (Utilities::GetRandomPercent(c.magicChance))
        if (const UpgradeItem* item = Lookup(c.table, "MAX_MAGIC_CONTAINER")) SetFinalSelectionAndAddItem(items, *item, c.tempItems);
    if (c.tutorialChunk) {
        // Drops everything drawn so far, containers included, for the fixed tutorial goods. The
        // cog step below still applies to them.
        items.clear();
        for (const std::string& id : kTutorialPool)
            if (const UpgradeItem* item = Lookup(c.table, id)) items.push_back(*item);
    }
    // Held items leave first so that they do not take one of the two places kept beside the cog.
    // Six remaining items are trimmed at random to two, and the cog goes in front, inside the
    // first three.
    if (cogAlreadyInTheList || c.cogWanted) {
        if (c.heroExists)
            items.erase(std::remove_if(items.begin(), items.end(), [&](const UpgradeItem& i) { return Held(c.tempItems, i.m_ID); }), items.end());
        const int from = cogAlreadyInTheList ? 1 : 0;
        while (static_cast<int>(items.size()) >= 3 && static_cast<int>(items.size()) > from)
            items.erase(items.begin() + engine::Random::Range(from, static_cast<int>(items.size())));
        if (const UpgradeItem* cog = Lookup(c.table, kCogString)) items.insert(items.begin(), *cog);
        pool.cogOffered = true;
        // The cog line is certain until the save says it has been spoken; after that it needs a
        // lucky roll, and otherwise the usual openings are used.
        if (!c.saidCogIntro || Utilities::GetRandomPercent(kCogIntroChance)) {
            pool.openingLines = {"DIDAROD_CHEST_INTRO_SELLING_COG"};
            pool.willSayCogIntro = true;
        } else {
            pool.openingLines = kDefaultOpenings;
        }
    } else {
        pool.openingLines = kDefaultOpenings;
    }
    return pool;
}

// Takes a snapshot of the world so that the draw itself needs no chest. Without an inventory the
// table stays empty and every lookup fails. The ownership test keeps a plain pointer to the
// inventory, so the context must not outlive it.
DidarodChest::PoolContext DidarodChest::MakeContext() const
{
    IShopWorld& world = IShopWorld::Get();
    const Inventory* inv = world.GetInventory();
    PoolContext c;
    if (inv) {
        c.table = inv->Catalogue();
        for (const UpgradeItem* item : inv->PermItems())
            if (item) c.permanentRelics.push_back(*item);
        c.relicsUnlocked = inv->GetTotalRelicsUnlocked();
    }
    c.ownsPermanently = [inv](const UpgradeItem& item) { return inv && inv->DoesPlayerHavePermItem(item); };
    c.tempItems = world.HeroTempItemIds();
    // Held items are a hero's, whatever the world answers for his object.
    c.heroExists = world.Hero() != nullptr || !c.tempItems.empty();
    c.healthChance = Modifiers::GetDidarodSellHealthChance();
    c.magicChance = Modifiers::GetDidarodSellMagicChance();
    c.grimeyForRelic = [] { return Modifiers::GetGrimeyForRelicInShop(); };
    const Level* level = GetObject().GetComponentInParent<Level>();
    c.tutorialChunk = level && level->m_IsTutorialChunk && !GameSessionController::EditorMode;
    // All four must hold: the cog not offered before, a theme of the cog's tier, stage 1, and a
    // hero who does not already carry it.
    c.cogWanted = !DidarodHasSoldCogOnString() && StageController::GetTierForTheme(StageController::Theme) == kCogTier &&
                  StageController::Stage == 1 && !Held(c.tempItems, kCogString);
    c.saidCogIntro = SaveManager::GetInt(HAS_SAID_COG_INTRO) != 0;
    return c;
}

// Reports what a chest like this would cost and give without stocking one. It leaves the shared
// cog flag alone, because only BuildPool raises that.
void DidarodChest::CollectPool(const PoolContext& context, const UpgradeItem& grimey, int32_t seed,
                               const std::function<void(int id, float value)>& collect)
{
    using Id = GeneratorLinks::DataCollectId;
    const engine::RandomState run = engine::Random::GetState();
    engine::Random::InitState(seed);
    const Pool pool = CreateItemList(context, false, grimey);
    // Rolled before the run's random state is put back, so these draws too stay out of the run's
    // own sequence.
    const bool health = Utilities::GetRandomPercent(context.healthChance);
    const bool magic = Utilities::GetRandomPercent(context.magicChance);
    engine::Random::SetState(run);
    auto add = [&collect](Id id, float value) {
        if (collect) collect(static_cast<int>(id), value);
    };
    // Just the first three items count towards the gems to spend, however long the list is.
    const size_t priced = std::min<size_t>(pool.items.size(), 3);
    for (size_t i = 0; i < priced; ++i) add(Id::TOTAL_GEMS_TO_SPEND, static_cast<float>(pool.items[i].m_PickUpPrice));
    add(Id::TOTAL_DIDAROD, 1.0f);
    if (health) add(Id::TOTAL_TEMP_HP, 1.0f);
    if (magic) add(Id::TOTAL_TEMP_MAGIC, 1.0f);
}

// Replaces the shop's whole catalogue and opening lines. Without a linked shop it returns early
// and m_HasCreatedItemList stays false, which also holds back InitOwl.
void DidarodChest::BuildPool(bool cogAlreadyInTheList)
{
    if (!m_InGameShop) return;
    const PoolContext c = MakeContext();
    Pool pool = CreateItemList(c, cogAlreadyInTheList, m_GrimeyItem);
    if (pool.cogOffered) DidarodHasSoldCogOnString() = true;
    m_WillSayCogOnStringIntro = pool.willSayCogIntro;
    m_InGameShop->m_ItemCatalogue = std::move(pool.items);
    m_InGameShop->m_OpeningLineAlt = std::move(pool.openingLines);
    m_HasCreatedItemList = true;
    engine::Log::Info("Didarod: " + std::to_string(m_InGameShop->m_ItemCatalogue.size()) + " items in his chest");
}

// Looks for buffs the hero already carries among the goods. OUT_OF_STOCK leaves the goods alone
// and lists each such buff once in outOfStock; the other mode draws a fresh list with the cog in
// front.
void DidarodChest::CheckForPlayerAlreadyHasBuff(std::vector<UpgradeItem>& current, std::vector<UpgradeItem>& outOfStock, REPLACE_ITEM_MODE mode)
{
    const std::vector<std::string> temp = IShopWorld::Get().HeroTempItemIds();
    const Inventory* inv = IShopWorld::Get().GetInventory();
    for (const std::string& id : temp) {
        const UpgradeItem* def = inv ? inv->GetItemByID(id) : nullptr;
        if (!def || def->m_Type != UpgradeItem::TYPE::BUFF) continue;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].m_ID != id) continue;
            if (mode == REPLACE_ITEM_MODE::OUT_OF_STOCK) {
                const bool listed = std::any_of(outOfStock.begin(), outOfStock.end(), [&](const UpgradeItem& o) { return o.m_ID == id; });
                if (!listed) outOfStock.push_back(current[i]);
            } else {
                BuildPool(true);
                current = m_InGameShop->m_ItemCatalogue;
                // The whole list has just been replaced, so the loop index no longer matches it.
                // The new draw has already dropped held items, so no further pass is made.
                return;
            }
        }
    }
}

void DidarodChest::CollectRunStatistics()
{
    if (!GeneratorLinks::IsCollectingRunStatistics()) return;
    const engine::Vec3 at = GetObject().Position();
    // The same spot and stage give the same seed, so the count can be repeated: x = 100, y = 20
    // gives 3920, and stage 1 turns it into 3921.
    const int32_t seed = static_cast<int32_t>(at.x * 37.0f + at.y * 11.0f) ^ static_cast<int32_t>(StageController::Stage);
    CollectPool(MakeContext(), m_GrimeyItem, seed, [](int id, float value) {
        GeneratorLinks::CollectData(static_cast<GeneratorLinks::DataCollectId>(id), value);
    });
    engine::Log::Info("Didarod: his chest is counted in the run statistics");
}

void DidarodChest::OnStart()
{
    // The resting height is read before any vault moves the figure; the leap is measured from it,
    // and both landing and Close return to it.
    if (m_Didarod.Get()) m_DidarodHeight = m_Didarod.Get()->LocalPosition().y;
    if (m_Anim) m_Anim->SetEndOfAnimDelegate("popup 1", [] { IShopWorld::Get().PlaySound("capsule_close", 0.9f); });
    if (m_Anim) m_Anim->SetAnimFrameDelegate("close", 13, [] { IShopWorld::Get().PlaySound("chest_locked", 0.7f); });
    if (m_DidarodAnim) {
        m_DidarodAnim->SetEndOfAnimDelegate("bow", [] { IShopWorld::Get().PlaySound("brassguard_death", 0.8f); });
        m_DidarodAnim->SetAnimFrameDelegate("bow out", kBowOutParticleFrame, [this] { ThrowBowOutParticles(); });
        m_DidarodAnim->SetEndOfAnimDelegate("bow out", [this] {
            if (engine::SceneObject* figure = m_Didarod.Get()) figure->SetActive(false);
        });
    }
}

void DidarodChest::ThrowBowOutParticles()
{
    // Only his first bow out of the chest.
    if (m_HasThrownParticles) return;
    // Set ahead of the checks below, so a bow out without a stage or figure still uses up the one
    // puff.
    m_HasThrownParticles = true;
    StageController* stage = StageController::Instance();
    const engine::SceneObject* figure = m_Didarod.Get();
    if (!stage || !figure) return;
    const engine::Vec3 at = figure->Position();
    stage->SpawnParticles("didarod particle", {at.x, at.y - kBowOutParticleBelow, at.z}, kBowOutParticles, 20.0f, 0.008f);
    engine::Log::Info("Didarod: bows out of his chest in a puff");
}

// Stocks the chest once; later calls return at the first line.
void DidarodChest::EnterLevel()
{
    if (m_ShopHasBeenOpen) return;
    BuildPool(false);
    m_ShopHasBeenOpen = true;
}

void DidarodChest::OnFixedUpdate() { FixedUpdateStep(); }

InfoBubble* DidarodChest::Bubble() const { return GetObject().GetComponentInChildren<InfoBubble>(true); }

void DidarodChest::FixedUpdateStep()
{
    IShopWorld& world = IShopWorld::Get();
    // Built on entering even under data collection: the statistics count a pool of their own, so the
    // chest would otherwise open with nothing to sell.
    const bool inItsLevel = world.CurrentLevel() == GetObject().GetComponentInParent<Level>();
    // Stocking comes before the owl, which in the same step searches the new catalogue for the
    // cog.
    if (!m_ShopHasBeenOpen && inItsLevel) EnterLevel();
    if (m_HasCreatedItemList && !m_OwlHasBeenInit && inItsLevel) InitOwl();
    engine::SceneObject* figure = m_Didarod.Get();
    // Zero means shut. OnHit starts the count at 1 and it runs on past the vault until Close
    // clears it, so it also tells OnHit that the chest is open.
    if (m_OpenTimer > 0 && ++m_OpenTimer == kVaultAfterSteps) {
        if (figure) figure->SetActive(true);
        if (m_DidarodAnim) m_DidarodAnim->PlayAnimation("vault", true);
        m_DidarodVaultTimer = 1.0f;
        world.PlaySound("didarod_open", 0.7f);
    }
    if (m_DidarodVaultTimer > 0.0f) {
        // The first step gives a height of about 6, so the figure starts 2 below rest; near step
        // 24 it is about 82 above. At step 48 the sine turns negative, and that is taken as the
        // landing.
        const float h = kVaultHeight * std::sin(m_DidarodVaultTimer / kVaultPeriod);
        // With no figure the timer still runs, so the landing sounds and the chest's popup come
        // all the same.
        engine::Vec3 at = figure ? figure->LocalPosition() : engine::Vec3{};
        if (h < 0.0f) {
            at.y = m_DidarodHeight;
            if (m_DidarodAnim) m_DidarodAnim->PlayAnimation("land", true);
            m_DidarodVaultTimer = 0.0f;
            if (m_Anim) m_Anim->PlayAnimation("popup 1", true);
            world.PlaySound("player_land_rock", 0.8f);
            world.PlaySound("door_clank", 0.8f);
        } else {
            at.y = m_DidarodHeight - kVaultStart + h;
            m_DidarodVaultTimer += 1.0f;
        }
        if (figure) figure->SetLocalPosition(at);
    }
    // Close sets 1 and the count rises before it is compared, so a step constant of N is met N - 1
    // steps after closing.
    if (m_CloseTimer >= 1) {
        ++m_CloseTimer;
        if (m_CloseTimer == kCloseAnimStep) {
            if (m_Anim) m_Anim->PlayAnimation("close", true);
            world.PlaySound("didarod_close", 0.7f);
            // Saved on closing rather than on stocking, so a chest the hero walks past does not
            // use up the cog introduction.
            if (m_WillSayCogOnStringIntro) {
                SaveManager::SetInt(HAS_SAID_COG_INTRO, 1);
                world.SaveNow();
            }
        }
        if (m_CloseTimer == kCloseEndStep) {
            m_CloseTimer = 0;
            // Undoes what OnHit switched off. Until this step the chest cannot be hit again and
            // its bubble counts as busy.
            if (m_Collider) m_Collider->SetEnabled(true);
            if (InfoBubble* bubble = Bubble()) bubble->m_InteractionActive = false;
        }
    }
}

// A bop just makes a sound. A real hit shows its effect and sound even when the chest then refuses
// to open: during an ambush or the tombola, without a shop, or while already open or closing.
void DidarodChest::OnHit(bool bopped)
{
    IShopWorld& world = IShopWorld::Get();
    if (bopped) {
        world.PlaySound("enemy_bopped", 0.7f);
        return;
    }
    if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::Vec3 at = GetObject().Position();
        pool->Create("smack effect", 0, {at.x, at.y, kChestSmackDepth});
    }
    world.PlaySound("sandtile_break", 0.7f);
    if (world.AmbushActive() || world.TombolaShown() || !m_InGameShop || m_OpenTimer > 0 || m_CloseTimer > 0) return;
    if (m_Anim) m_Anim->PlayAnimation("opening", true);
    m_OpenTimer = 1;
    world.PlaySound("chest open", 1.5f);
    world.HeroFace(world.HeroX() < GetObject().Position().x);
    if (m_Collider) m_Collider->SetEnabled(false);
    if (InfoBubble* bubble = Bubble()) bubble->m_InteractionActive = true;
    // A hit can come before the first fixed step in the level. The stock has to be there before
    // the shop's Hit below.
    if (!m_HasCreatedItemList) EnterLevel();
    m_InGameShop->Hit(false);
}

void DidarodChest::InitOwl()
{
    if (m_OwlHasBeenInit || !m_InGameShop) return;
    // Marked before the conditions are tested, so the owl is decided once, from the first stock; a
    // later rebuild does not bring the question up again.
    m_OwlHasBeenInit = true;
    if (!GeneratorLinks::StoryLink().isEnchantressSubquestActive(GeneratorLinks::kSubquestBreakCogMachine)) return;
    const std::vector<UpgradeItem>& pool = m_InGameShop->m_ItemCatalogue;
    if (!std::any_of(pool.begin(), pool.end(), [](const UpgradeItem& i) { return i.m_ID == kCogString; })) return;
    Level* level = GetObject().GetComponentInParent<Level>();
    engine::SceneObject* object = m_Owl.Get();
    // An owl already linked is reused where it stands; a new one is placed above the chest, under
    // the level if there is one.
    if (!object) {
        const engine::Vec3 at = GetObject().Position();
        object = engine::Templates::TryInstantiate(Owl::kTemplateName, {}, level ? &level->GetObject() : GetObject().Parent());
        if (object) object->SetPosition(engine::Vec3{at.x, at.y + kOwlAbove, 0.0f});
    }
    Owl* owl = object ? object->GetComponent<Owl>() : nullptr;
    if (!owl) {
        engine::Log::Error("Didarod: no \"" + std::string(Owl::kTemplateName) + "\" template with an owl; no owl by the chest");
        return;
    }
    m_Owl = engine::MakeHandle(object);
    object->SetActive(true);
    owl->InitInRun(level);
    owl->InitInDidarodShop();
    engine::Log::Info("Didarod: the owl waits by his chest");
}

// Starts the closing count and leaves the rest to FixedUpdateStep. Clearing the open count also
// cancels a vault that has not begun.
void DidarodChest::Close(bool /*hasBoughtAnyItem*/)
{
    // The owl by the chest sees whether the cog was bought.
    if (engine::SceneObject* object = m_Owl.Get(); object && object->ActiveInHierarchy())
        if (Owl* owl = object->GetComponent<Owl>()) owl->OnCloseDidarodShop();
    // A vault the screen's freeze held up ends here: its landing would cut the bow short.
    if (m_DidarodVaultTimer > 0.0f) {
        m_DidarodVaultTimer = 0.0f;
        if (engine::SceneObject* figure = m_Didarod.Get()) {
            engine::Vec3 at = figure->LocalPosition();
            at.y = m_DidarodHeight;
            figure->SetLocalPosition(at);
        }
    }
    if (m_DidarodAnim) m_DidarodAnim->PlayAnimation("bow", true);
    m_OpenTimer = 0;
    m_CloseTimer = 1;
}

// Swaps the shop's reaction lines to suit the item, with a single line kept for the cog and three
// alternatives for anything else.
void DidarodChest::ReactToItemBought(std::string_view itemId)
{
    if (!m_InGameShop) return;
    if (itemId == kCogString) m_InGameShop->m_ReactAlt = {"DIDAROD_CHEST_COG_BOUGHT"};
    else m_InGameShop->m_ReactAlt = {"DIDAROD_CHEST_ITEM_BOUGHT_ALT_1", "DIDAROD_CHEST_ITEM_BOUGHT_ALT_2", "DIDAROD_CHEST_ITEM_BOUGHT_ALT_3"};
}
