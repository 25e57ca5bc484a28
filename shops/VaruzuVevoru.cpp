#include "shops/VaruzuVevoru.hpp"

#include <optional>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "engine/core/Random.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr std::string_view kMoveShopGraveKey = "varuzu vevoru grave";
constexpr int kMoveShopGraveAbove = 2;
constexpr float kMoveShopVolume = 0.7f;
constexpr float kTinkVolume = 0.4f;
constexpr float kHighBlockAbove = -10.0f;   // the hero's y above his y - 10 gets the high block
constexpr int kMoveShopEditorTile = 16;
constexpr int kRowsAbove = 2;
constexpr int kFirstStoneMin = 3, kFirstStoneMax = 8;
constexpr int kLaterStoneMin = 6, kLaterStoneMax = 12;
constexpr bool kUseCogOnStringCap = false;
constexpr float kCogOnStringCap = 200.0f;
constexpr int kAllItems = -1;
constexpr float kStillSpeedSquared = 0.01f;

constexpr std::string_view kLook = "look";
constexpr std::string_view kBlockHigh = "block high";
constexpr std::string_view kBlockMid = "block mid";
constexpr std::string_view kHitAnim = "hit";
constexpr std::string_view kSleep = "back to sleep";
constexpr std::string_view kSmack = "smack effect";
constexpr std::string_view kTwinkle = "big twinkle";
constexpr std::string_view kGoodbyeSound = "radidi_goodbye";
constexpr std::string_view kTinkSound = "tink";
constexpr int kGoodbyeFrame = 10, kTinkFrame = 28;

bool MoveShopContains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void MoveShopEffect(std::string_view name, engine::Vec3 at)
{
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst(name, 0, at, nullptr, pooled);
}
} // namespace

void VaruzuVevoru::CreateItemList(const std::vector<UpgradeItem>& catalogue)
{
    if (!m_Shop) return;
    const Inventory* inventory = IShopWorld::Get().GetInventory();
    std::vector<UpgradeItem> owned;
    for (const UpgradeItem& move : catalogue) {
        if (inventory && inventory->DoesPlayerHavePermItem(move.m_ID)) owned.push_back(move);
    }
    const bool ownsAll = !catalogue.empty() && owned.size() == catalogue.size();
    m_Shop->m_ItemCatalogue = std::move(owned);
    m_Shop->m_OpeningLineinShop = std::string(ownsAll ? kIntroAllMoves : kIntroMore);
    engine::Log::Info("move shop: " + std::to_string(m_Shop->m_ItemCatalogue.size()) + " of " +
                      std::to_string(catalogue.size()) + " moves for sale");
}

void VaruzuVevoru::OnStart()
{
    if (m_Anim) {
        m_Anim->SetAnimFrameDelegate(kSleep, kGoodbyeFrame, [] { IShopWorld::Get().PlaySound(kGoodbyeSound, kMoveShopVolume); });
        m_Anim->SetAnimFrameDelegate(kSleep, kTinkFrame, [] { IShopWorld::Get().PlaySound(kTinkSound, kTinkVolume); });
    }
    if (m_Shop) {
        // He only sells moves the hero owns; the full list is what he could ever sell.
        std::vector<UpgradeItem> catalogue;
        if (const std::optional<ShopCatalogue> shipped = ShopCatalogue::LoadShipped(kTemplate))
            catalogue = ShopCatalogue::ItemsByID(shipped->itemIds, kTemplate);
        CreateItemList(catalogue);
        m_Shop->m_OutroDialogue = std::string(SaveManager::GetInt(kMoveShopGraveKey, 0) < 3 ? kOutroFindGrave : kOutroMoreItems);
        const engine::Handle<VaruzuVevoru> self(this);
        m_Shop->m_CloseEvent.push_back([self](bool bought) {
            if (VaruzuVevoru* v = self.Get()) v->BackToSleep(bought);
        });
    }
}

void VaruzuVevoru::OnFixedUpdate()
{
    if (m_HasSpawnedRocks) return;
    m_HasSpawnedRocks = true;
    if (m_Level && SaveManager::GetInt(kMoveShopGraveKey, 0) > kMoveShopGraveAbove) AddRocks(*m_Level);
}

bool VaruzuVevoru::IsFacingRight() const { return GetObject().LocalScale().x > 0.0f; }

bool VaruzuVevoru::StoneTileFree(const Level& level, int column, int row) const
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return false;
    const int x = 2 * column, y = 2 * row;
    if (!grid->IsInside(x, y)) return false;
    const TileGrid::TILE tile = grid->GetTile(x, y);
    return !tile.m_AutoTile && !tile.m_DiggableTile && !tile.m_Go && (tile.m_Properties & TileGrid::STOP_SCREW_PLATFORM) == 0;
}

int VaruzuVevoru::AddRocks(Level& level)
{
    const engine::Vec3 local = GetObject().LocalPosition();
    const int column = static_cast<int>(local.x / kMoveShopEditorTile);
    const int row = -kRowsAbove - static_cast<int>(local.y / kMoveShopEditorTile);
    int placed = 0;
    for (int i = 0; i < kStoneTries; ++i) {
        // The stones are play objects: the run's generator places them, so a seed replays them.
        const int distance = i == 0 ? engine::Random::Range(kFirstStoneMin, kFirstStoneMax)
                                    : engine::Random::Range(kLaterStoneMin, kLaterStoneMax);
        const int at = IsFacingRight() ? column + distance : column - distance;
        if (!StoneTileFree(level, at, row)) continue;
        if (level.CreateObject(kStoneLayer, std::string(kStoneTemplate), at, row, 0, false)) ++placed;
    }
    engine::Log::Info("move shop: " + std::to_string(placed) + " of " + std::to_string(kStoneTries) + " stones placed");
    return placed;
}

void VaruzuVevoru::OnHit(bool bopping)
{
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    if (!bopping && !MoveShopContains(current, "block") && m_Shop) m_Shop->Hit();
    Block(bopping);
}

void VaruzuVevoru::Block(bool)
{
    const Player* hero = IShopWorld::Get().Hero();
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    const bool looking = current == kLook;
    const float myY = GetObject().Position().y;
    const bool high = hero && hero->GetObject().Position().y > myY + kHighBlockAbove;
    const engine::Handle<engine::SceneObject>& impact = high ? m_ImpactHigh : m_ImpactLow;
    if (m_Anim && !looking) m_Anim->PlayAnimation(high ? kBlockHigh : kBlockMid, true);
    const engine::SceneObject* at = impact.Get();
    const engine::Vec3 where = at ? at->Position() : GetObject().Position();
    MoveShopEffect(kSmack, where);
    MoveShopEffect(kTwinkle, where);
    if (looking) {
        // A stone drew his eye: this one lands.
        GotHitWhenDistracted = true;
        if (m_Anim) m_Anim->PlayAnimation(kHitAnim, true);
        IShopWorld::Get().UnlockFeat(kFeat);
    }
    m_LastBlockSound = std::string(GotHitWhenDistracted ? kHitSound : kParrySound);
    IShopWorld::Get().PlaySound(m_LastBlockSound, kMoveShopVolume);
    TurnTowardsPlayer();
    if (GotHitWhenDistracted && !m_HasAlreadyDoneDiscount) {
        m_HasAlreadyDoneDiscount = true;
        ShopUI_new::Get().DiscountList(kDiscountPercent, kAllItems, kUseCogOnStringCap, kCogOnStringCap);
    }
}

void VaruzuVevoru::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& o = other.GetObject();
    if (!o.GetComponent<Projectile>()) return;
    const engine::Rigidbody* body = o.GetComponent<engine::Rigidbody>();
    // A stone lying still beside him is no distraction; one knocked or dropped onto him is.
    const engine::Vec2 v = body ? body->Velocity() : engine::Vec2{};
    if (v.x * v.x + v.y * v.y < kStillSpeedSquared) return;
    engine::Log::Info("move shop: a flying stone distracts him");
    HitByRock();
}

void VaruzuVevoru::HitByRock()
{
    if (m_Anim) m_Anim->PlayAnimation(kLook, true);
    TurnTowardsPlayer();
}

void VaruzuVevoru::TurnTowardsPlayer()
{
    const Player* hero = IShopWorld::Get().Hero();
    if (!hero) return;
    engine::Vec3 scale = GetObject().LocalScale();
    scale.x = hero->GetObject().Position().x > GetObject().Position().x ? 1.0f : -1.0f;
    GetObject().SetLocalScale(scale);
}

void VaruzuVevoru::BackToSleep(bool)
{
    if (m_Anim) m_Anim->PlayAnimation(kSleep, true);
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::FIND_VARUZU_VEVORU_GRAVE)) quest->Start();
}

// --- the template ------------------------------------------------------------------------------

namespace {
constexpr int kMoveShopW = 18, kMoveShopH = 26;

void BuildVaruzuVevoru(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = kMoveShopW;
    desc.height = kMoveShopH;
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get("shops/varuzu vevoru", desc));
    rend.SetSortingLayerName("Solid");
    picture.SetLocalPosition(engine::Vec3{0.0f, kMoveShopH / 2.0f - 8.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"stand", "look", "block high", "block mid", "hit", "back to sleep", "shock", "shock to stand"}) {
        Animated::ANIMATION a;
        a.name = clip;
        a.loop = std::string_view(clip) == "stand" || std::string_view(clip) == "look";
        a.fps = 12.0f;
        const int frames = std::string_view(clip) == "back to sleep" ? 30 : 4;
        for (int i = 0; i < frames; ++i) a.sprites.push_back(rend.GetSprite());
        if (!a.loop && std::string_view(clip) != "back to sleep") a.nextAnimation = "stand";
        anim.AddAnimation(std::move(a));
    }
    anim.PlayAnimation("stand");
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(kMoveShopW), static_cast<float>(kMoveShopH)});
    collider.SetOffset({0.0f, kMoveShopH / 2.0f - 8.0f});
    collider.SetTrigger(true);
    InGameShop& shop = root.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::VARUZU_VEVORU);
    shop.m_NotEnoughGold = "VARUZU_VEVORU_NOT_ENOUGH_GOLD";
    shop.m_React = "VARUZU_VEVORU_THANKS";
    shop.m_NoMoreItems = "VARUZU_VEVORU_NO_MORE_ITEMS";
    VaruzuVevoru& master = root.AddComponent<VaruzuVevoru>();
    master.m_Shop = &shop;
    master.m_Anim = &anim;
    engine::SceneObject& low = root.CreateChild("impact low");
    low.SetLocalPosition(engine::Vec3{6.0f, 4.0f, 0.0f});
    engine::SceneObject& high = root.CreateChild("impact high");
    high.SetLocalPosition(engine::Vec3{6.0f, 16.0f, 0.0f});
    master.m_ImpactLow = engine::MakeHandle(&low);
    master.m_ImpactHigh = engine::MakeHandle(&high);
    VaruzuVevoru* self = &master;
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnHit(hit.bopped); });
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self, shopPtr = &shop](const ObjectImporter::INIT_DATA& data) {
        shopPtr->Init(data.level);
        self->m_Level = data.level;
        engine::Log::Info("move shop: placed in '" + (data.level ? data.level->LevelName() : std::string("-")) + "'");
    });
}
} // namespace

namespace VaruzuVevoruTemplates {
void RegisterTemplates() { engine::Templates::Register(std::string(VaruzuVevoru::kTemplate), BuildVaruzuVevoru); }
} // namespace VaruzuVevoruTemplates
