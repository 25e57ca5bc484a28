/*
 * Builds the items held up out of a chest and runs the gem ring that goes with one of them. A
 * table drives template registration, and each template assembles a spark background, a sprite and
 * the held-item component. Only the NPC gem entry also gets the ring component. On start the ring
 * spawns its gems and settles any override value, then each update it spins them outward until
 * none is active and the sparks are hidden. It then stores the total gold and destroys the whole
 * held item.
 */
#include "items/follow/ChestItems.hpp"

#include <array>
#include <cmath>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "items/ItemsLinks.hpp"
#include "items/pickups/AutoGem.hpp"
#include "player/hero/looks/ChestBigGemExtraAnimation.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

using TYPE = ChestBigGemExtraAnimation::TYPE;

struct HeldItem {
    std::string_view name;
    TYPE type;
    std::string_view art;
};
// The size must match the rows: with fewer rows, the leftover entries would be value-initialised
// and registered under an empty name.
constexpr std::array<HeldItem, 14> kHeldItems = {{
    {"chest big gem collect", TYPE::BIG_GEM, "items/chest_big_gem"},
    {"chest big gem genie collect", TYPE::GENIE_GEM, "items/chest_big_gem_genie"},
    {"chest normal egg collect", TYPE::EGG_NORMAL, "items/egg"},
    {"chest glass egg collect", TYPE::EGG_GLASS, "items/egg_glass"},
    {"chest key metal collect", TYPE::KEY_METAL, "items/key_metal"},
    {"chest key wood collect", TYPE::KEY_WOOD, "items/key_wood"},
    {"chest key glass collect", TYPE::KEY_GLASS, "items/key_glass"},
    {"chest relic collect", TYPE::RELIC, "items/chest_relic"},
    {"chest bag collect", TYPE::BAG, "items/chest_bag"},
    {"chest follow bomb collect", TYPE::FOLLOW_BOMB, "items/bomb"},
    {"chest skeleton key collect", TYPE::KEY_SKELETON, "items/key_skeleton"},
    {"chest npc gem collect", TYPE::NPC_GEMS, "items/chest_big_gem"},
    {"chest temp heart container collect", TYPE::TEMP_HEART_CONTAINER, "items/chest_heart_container"},
    {"chest max magic container collect", TYPE::MAX_MAGIC_CONTAINER, "items/chest_magic_container"},
}};

void BuildHeldItem(engine::SceneObject& root, const HeldItem& h)
{
    engine::SceneObject& spark = root.CreateChild("spark background");
    engine::PlaceholderDesc sparkDesc;
    sparkDesc.width = sparkDesc.height = 32;
    auto& sparkSr = spark.AddComponent<engine::SpriteRenderer>();
    sparkSr.SetSprite(engine::SpriteLibrary::Get("items/chest_item_sparks", sparkDesc));
    sparkSr.SetSortingLayerName("Gems");
    engine::SceneObject& sprite = root.CreateChild("sprite");
    auto& sr = sprite.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingLayerName("Gems");
    sr.SetSortingOrder(1);
    auto& anim = sprite.AddComponent<Animated>();
    Animated::ANIMATION shine;
    shine.name = "shine";
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 12;
    // All six frames use the same art, so the picture holds still while the animation plays.
    for (int i = 0; i < 6; ++i) shine.sprites.push_back(engine::SpriteLibrary::Get(std::string(h.art), desc));
    anim.AddAnimation(std::move(shine));
    auto& item = root.AddComponent<ChestBigGemExtraAnimation>();
    item.m_Type = h.type;
    item.m_Anim = &anim;
    item.m_SparkBackground = &spark;
    item.m_SpriteObject = &sprite;
    if (h.type == TYPE::NPC_GEMS) root.AddComponent<ChestNpcGemRing>();
}

} // namespace

void ChestNpcGemRing::RegisterTemplates()
{
    for (const HeldItem& h : kHeldItems) {
        // The row is captured by value; its string views point at literals, so the copy stays
        // valid whenever the template is built.
        engine::Templates::Register(std::string(h.name), [h](engine::SceneObject& root, const engine::Value&) { BuildHeldItem(root, h); });
    }
}

void ChestNpcGemRing::OnStart()
{
    m_Item = GetObject().GetComponent<ChestBigGemExtraAnimation>();
    InitNPCGems();
}

void ChestNpcGemRing::InitNPCGems()
{
    const engine::Vec3 at = GetObject().Position();
    // Read once here, so the override has to be set before this component starts. Without a held
    // item it counts as 0.
    const int override = m_Item ? m_Item->m_NPC_GemValueOverride : 0;
    ObjectPool* pool = ObjectPool::Instance();
    auto make = [&]() -> AutoGem* {
        // The pool is used only if it lists variant 0 of this gem; otherwise a fresh instance
        // comes from the template.
        engine::SceneObject* o = pool && pool->objNames.count(std::string(AutoGem::kNpcGiftPool) + "0")
                                     ? pool->Create(AutoGem::kNpcGiftPool, 0, at)
                                     : engine::Templates::TryInstantiate(AutoGem::kNpcGiftPool, at);
        return o ? o->GetComponent<AutoGem>() : nullptr;
    };
    // Runs one past the ring count: indices 0 to 7 form the ring and index 8 is the centre gem, 8
    // * 10 + 100 = 180 in value.
    for (int i = 0; i <= kRingGems; ++i) {
        AutoGem* gem = make();
        if (!gem) {
            engine::Log::Error("chest: no \"auto gem npc gift\" for the gift ring");
            break;
        }
        gem->m_IsNPCGift = true;
        if (i < kRingGems) {
            // The fourth argument grows by 5 per gem, from 10 for the first to 45 for the last.
            gem->Init(kRingGemValue, {0.0f, 1.0f}, false, 10 + 5 * i, override < 1, false);
            // The centre gem is not put in this list, so it is neither moved by the ring nor
            // waited for before the item is destroyed.
            m_NPC_RingGems.push_back({engine::Handle<AutoGem>(gem), i});
        } else {
            gem->Init(kCentreGemValue, {0.0f, 1.0f}, false, kCentreHold, override < 1, false);
        }
    }
    if (override <= 0) return;
    // The gift's own value is paid at once instead of the gems'.
    if (StageController::Stage >= 1) {
        StageController::UpdateGoldInRun(override);
    } else {
        // Outside a stage the override goes straight into the total and is saved at once; within a
        // stage it goes to the run's gold.
        StageController::totalGold += override;
        SaveManager::SetInt(GameSessionController::kTotalGoldKey, StageController::totalGold);
    }
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        canvas->SpawnGoldText(override);
        if (StageController::Stage >= 1) {
            canvas->UpdateGoldCounter(false);
        } else {
            canvas->UpdateTotalGoldCounter();
        }
    }
}

void ChestNpcGemRing::OnUpdate()
{
    m_NPC_Delta += static_cast<float>(engine::Time::DeltaTime()) * m_NPC_RotVel;
    m_NPC_RotVel += (0.0f - m_NPC_RotVel) * 0.04f;
    // Closes 5% of the remaining gap per update: 6 becomes 6.9, then 7.755, nearing 24. The spin
    // speed decays towards 0 in the same way.
    m_NPC_Radius += (kTargetRadius - m_NPC_Radius) * 0.05f;
    const engine::Vec3 at = GetObject().Position();
    bool anyActive = false;
    constexpr float kTau = 6.28318530718f;
    for (const RingGem& r : m_NPC_RingGems) {
        AutoGem* gem = r.gem.Get();
        // A handle can outlive its gem, and a pooled gem may merely be inactive; both count as
        // gone.
        if (!gem || !gem->GetObject().ActiveInHierarchy()) continue;
        anyActive = true;
        // The angle uses the stored index, so gem 2 stays a quarter turn ahead of gem 0, and gaps
        // left by vanished gems do not close.
        const float a = m_NPC_Delta + static_cast<float>(r.index) * kTau / static_cast<float>(kRingGems);
        gem->GetObject().SetPosition(engine::Vec3{at.x + m_NPC_Radius * std::cos(a), at.y + m_NPC_Radius * std::sin(a), at.z});
    }
    if (!anyActive && (!m_Item || m_Item->SparkBackgroundHidden())) {
        SaveManager::SetInt(GameSessionController::kTotalGoldKey, StageController::totalGold);
        engine::Destroy(&GetObject());
    }
}
