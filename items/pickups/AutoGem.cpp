/*
 * Runs the rewards that credit themselves. A template builds the body and a "sprite" child,
 * OnAwake caches both, and OnEnable resets the state each time the pool hands the object out, so
 * Init has to come after activation or its value is overwritten. Step then fades m_Intensity, pays
 * the value out once, waits out m_HoldCount and returns the gem to the pool by deactivating it.
 * AutoPotion follows the same path without an Init: its burst starts in OnEnable and its fixed
 * step drinks it.
 */
#include "items/pickups/AutoGem.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kRegimentedArmour = "ARMOUR_REGIMENTED_ARMOUR";
constexpr std::string_view kCollectSmall = "gem collect small";
constexpr std::string_view kCollectSmallNpcGift = "gem collect small npc gift";
constexpr int kLuckyHeroSparkleFrames = 25;   // the hero sparkles as long with a lucky drop
constexpr std::string_view kLuckyParticle = "chance suit particle";
constexpr std::string_view kPotionSound = "player_pickup_potion";
constexpr std::array<std::string_view, 5> kGemSprites = {"items/auto gem 1", "items/auto gem 5", "items/auto gem 10",
                                                         "items/auto gem 50", "items/auto gem 100"};

void CreateEffect(std::string_view name, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::Instance()) {
        // Pool entries are keyed by name plus variant number, so the added "0" asks for the first
        // variant. With neither a pool entry nor a template, no effect appears and nothing fails.
        if (pool->objNames.count(std::string(name) + "0") != 0) {
            pool->Create(name, 0, at);
            return;
        }
    }
    if (engine::Templates::Has(name)) engine::Templates::Instantiate(name, at);
}

void BuildAutoPickup(engine::SceneObject& root, std::string_view sprite)
{
    const int layer = engine::Layers::NameToLayer("Effects");
    // A negative number means the layer is not defined; the object then stays on the layer it was
    // created with.
    if (layer >= 0) root.SetLayer(layer);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    engine::SceneObject& child = root.CreateChild("sprite");
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 8;
    auto& renderer = child.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Gems");
}
} // namespace

// ---------------------------------------------------------------- auto gem

void AutoGem::RegisterTemplates()
{
    for (bool gift : {false, true}) {
        // The flag is captured by value because the builder runs long after this loop variable is
        // gone.
        engine::Templates::Register(std::string(gift ? kNpcGiftPool : kPool), [gift](engine::SceneObject& root, const engine::Value&) {
            BuildAutoPickup(root, kGemSprites[0]);
            root.AddComponent<AutoGem>().m_IsNPCGift = gift;
        });
    }
}

bool AutoGem::IsHubCredit() { return StageController::Stage == 0; }

void AutoGem::OnAwake()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (engine::SceneObject* child = GetObject().FindChild("sprite")) m_Display = child->GetComponent<engine::SpriteRenderer>();
}

void AutoGem::OnEnable()
{
    // Step makes the body kinematic at the top of the rise. A reused gem has to be dynamic again,
    // or it would not be stopped at the top a second time.
    if (m_Body) m_Body->SetKinematic(false);
    m_ShouldCollect = false;
    m_Intensity = 1.0f;
    m_AwardsGems = true;
    // A gem taken from the pool without an Init credits one, never a value left from its last use.
    m_Value = 1;
    m_ValueStore = 0;
}

void AutoGem::OnDisable()
{
    SetSortingLayer("Default", 0);
    m_LuckySparkleTimer = 0;
    m_AwardsGems = true;
}

void AutoGem::SetSortingLayer(std::string_view sortingLayerName, int sortingOrder)
{
    if (!m_Display) return;
    m_Display->SetSortingLayerName(std::string(sortingLayerName));
    m_Display->SetSortingOrder(sortingOrder);
}

bool AutoGem::CancelledByRegimentedArmour() const
{
    // Hero, inventory and armour must all be present and the id must match. If one of them is
    // missing, the gem is not cancelled.
    const Inventory* inventory = Inventory::Player1Inventory;
    const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
    return StageController::CurrentHero() && armour && armour->m_ID == kRegimentedArmour;
}

void AutoGem::Release()
{
    m_Value = 0;
    GetObject().SetActive(false);
}

void AutoGem::SetValueSprite(int value)
{
    size_t index = 0;
    // A value outside this list keeps index 0, so a gem worth 20 shows the picture of the 1 gem
    // but still credits 20.
    switch (value) {
    case 5: index = 1; break;
    case 10: index = 2; break;
    case 50: index = 3; break;
    case 100: index = 4; break;
    default: break;
    }
    m_SpriteName = kGemSprites[index];
    if (m_Display) {
        engine::PlaceholderDesc desc;
        desc.width = desc.height = index >= 3 ? 14 : 8;
        m_Display->SetSprite(engine::SpriteLibrary::Get(m_SpriteName, desc));
    }
}

int AutoGem::Init(int value, engine::Vec2 vel, bool applyGrav, int holdTime, bool awardsGems, bool regimentedArmourCancelsGem)
{
    // A cancelled gem credits nothing; its pooled value must not be read as this gem's.
    if (regimentedArmourCancelsGem && CancelledByRegimentedArmour()) {
        Release();
        return 0;
    }
    m_Value = value;
    SetValueSprite(value);
    m_HoldCount = holdTime;
    // A velocity of practically zero means the caller gave none, and the gem rises at the standard
    // speed. Comparing the squared length avoids a square root.
    if (vel.x * vel.x + vel.y * vel.y < 1e-10f) vel = {0.0f, kRiseSpeed};
    if (m_Body) m_Body->SetVelocity(vel);
    m_Intensity = 1.0f;
    m_ApplyGravity = applyGrav;
    m_AwardsGems = awardsGems;
    // The statistics are taken here, at the start of the flight, while the gold itself is paid
    // about 20 steps later in Step.
    if (awardsGems) CountCollected(value);
    return awardsGems ? value : 0;
}

int AutoGem::Init(int forcedValue)
{
    if (CancelledByRegimentedArmour()) {
        Release();
        return 0;
    }
    // A forced value of 0 or less asks for a drawn one; 1 and above is used as given.
    const int value = forcedValue < 1 ? Modifiers::GetAutoGemValue() : forcedValue;
    m_Value = value;
    SetValueSprite(value);
    if (Modifiers::MORE_GEMS() && value >= 10) {
        StartLuckySparkle();
        if (Player* hero = StageController::CurrentHero()) ChanceSuitEffects::Of(*hero).StartEffects(kLuckyHeroSparkleFrames, true);
    }
    if (m_Body) m_Body->SetVelocity({0.0f, kRiseSpeed});
    m_Intensity = 1.0f;
    m_ApplyGravity = false;
    m_AwardsGems = true;
    return value;
}

void AutoGem::CountCollected(int value)
{
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::GEMS_COLLECTED, value);
    if (value >= kBigGemValue) GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::BIG_GEMS_COLLECTED, value);
}

void AutoGem::Step()
{
    // From 1.0 in steps of 0.05 the flash lasts about 20 steps. The payout below waits for its
    // end.
    if (m_Intensity > 0.0f) m_Intensity -= kFlashStep;
    if (m_Intensity <= 0.0f) {
        if (m_Value > 0) {
            if (m_AwardsGems) {
                if (IsHubCredit()) {
                    // The hub's gold goes to the bank and is saved, as the gift ring's does.
                    RunEconomy::UpdateBankedGems(m_Value, true, true);
                } else {
                    RunEconomy::UpdateGoldInRun(m_Value);
                }
                if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->SpawnGoldText(m_Value);
            }
            // Zeroing m_Value is what makes the payout happen once, as this branch is entered
            // again on each hold step. The copy keeps the amount for the collect sound, which is
            // chosen after the hold.
            m_ValueStore = m_Value;
            m_Value = 0;
        }
        m_ShouldCollect = true;
    }
    // Without gravity handling of its own, the gem is caught in the first step in which it starts
    // to fall and is pinned there, which holds it at the top of its rise.
    if (m_Body && !m_ApplyGravity && m_Body->Type() == engine::BodyType::DYNAMIC && m_Body->Velocity().y < 0.0f) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_LuckySparkleTimer > 0) {
        // The timer starts at 1, so sparkles come at 3, 7, 11 and so on, one every fourth step,
        // until OnDisable clears the timer.
        if (m_LuckySparkleTimer % 4 == 3) {
            // Run draws, made whether or not the particle is pooled: the variant, then the point.
            ObjectPool* pool = ObjectPool::Instance();
            int variants = 1;
            if (pool) {
                if (auto it = pool->objTotals.find(kLuckyParticle); it != pool->objTotals.end() && it->second > 0) variants = it->second;
            }
            const int variant = engine::Random::Range(0, variants);
            const engine::Vec2 d = engine::Random::InsideUnitCircle() * 10.0f;
            const engine::Vec3 at = GetObject().Position();
            if (pool && pool->objNames.count(std::string(kLuckyParticle) + std::to_string(variant))) {
                pool->Create(kLuckyParticle, variant, {at.x + d.x, at.y + d.y, at.z});
            }
        }
        ++m_LuckySparkleTimer;
    }
    if (!m_ShouldCollect) return;
    // With a hold count of 5, five steps count down and the sixth plays the sound and releases the
    // gem. The first of them is the payout step itself.
    if (m_HoldCount < 1) {
        Collectible::PlayGemSoundForValue(m_ValueStore);
        CreateEffect(m_IsNPCGift ? kCollectSmallNpcGift : kCollectSmall, GetObject().Position());
        Release();
    } else {
        --m_HoldCount;
    }
}

// ---------------------------------------------------------------- auto potion

void AutoPotion::RegisterTemplate()
{
    engine::Templates::Register(std::string(kPool), [](engine::SceneObject& root, const engine::Value&) {
        BuildAutoPickup(root, "items/auto potion");
        root.AddComponent<AutoPotion>();
    });
}

void AutoPotion::OnAwake()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (engine::SceneObject* child = GetObject().FindChild("sprite")) m_Display = child->GetComponent<engine::SpriteRenderer>();
}

void AutoPotion::OnEnable()
{
    m_Intensity = 1.0f;
    m_CollectTimer = 5;
    // Spawned and collected are counted together, because the potion is drunk without the hero
    // touching it.
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::POTIONS_SPAWNED, 1);
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::POTIONS_COLLECTED, 1);
    // The burst: across, then up.
    const float x = static_cast<float>(engine::Random::Range(-80, 80));
    const float y = static_cast<float>(engine::Random::Range(80, 160));
    if (m_Body) m_Body->SetVelocity({x, y});
}

void AutoPotion::OnDisable() { SetSortingLayer("Default", 0); }

void AutoPotion::SetSortingLayer(std::string_view sortingLayerName, int sortingOrder)
{
    if (!m_Display) return;
    m_Display->SetSortingLayerName(std::string(sortingLayerName));
    m_Display->SetSortingOrder(sortingOrder);
}

void AutoPotion::OnFixedUpdate()
{
    if (m_Intensity > 0.0f) {
        // Each phase returns early, so they run one after the other: about 20 steps of flash, 5
        // steps of m_CollectTimer, then one step that drinks the potion and puts it away.
        m_Intensity = std::max(0.0f, m_Intensity - AutoGem::kFlashStep);
        return;
    }
    if (m_CollectTimer >= 1) {
        --m_CollectTimer;
        return;
    }
    // The call needs somewhere to report a change; the result is not read here, so sound and
    // effect play either way.
    bool changed = false;
    Inventory::ChangeCurrentMagic(1, changed, 1, true);
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kPotionSound, 0.25f, false, 8, false, 1.0f, 128);
    CreateEffect(kCollectSmall, GetObject().Position());
    GetObject().SetActive(false);
}
