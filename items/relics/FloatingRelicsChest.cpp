#include "items/relics/FloatingRelicsChest.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/WellParameters.hpp"
#include "player/hero/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kAnimChest = "chest";
constexpr std::string_view kAnimOpen = "open";
constexpr std::string_view kAnimOpenGems = "open gems";
constexpr std::string_view kAnimOpenRelic = "open relic";
constexpr std::string_view kAnimDespawn = "despawn";

engine::SceneObject* FromPool(std::string_view name, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(name) + "0")) return pool->Create(name, 0, at);
    return engine::Templates::TryInstantiate(name, at);
}
} // namespace

void FloatingRelicsChest::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetFreezeRotation(true);
        root.AddComponent<engine::BoxCollider>().SetSize({24.0f, 20.0f});
        root.AddComponent<Destructible>();
        engine::SceneObject& picture = root.CreateChild("picture");
        picture.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Gems");
        auto& anim = picture.AddComponent<Animated>();
        for (std::string_view name : {kAnimChest, kAnimOpen, kAnimOpenGems, kAnimOpenRelic, kAnimDespawn}) {
            const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("relics chest " + std::string(name));
            Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
            a.name = std::string(name);
            a.loop = name == kAnimChest;
            anim.AddAnimation(std::move(a));
        }
        root.AddComponent<FloatingRelicsChest>();
    });
}

void FloatingRelicsChest::OnAwake()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    m_Collider = GetObject().GetComponent<engine::BoxCollider>();
    m_Picture = GetObject().FindChild("picture");
    if (m_Picture) m_Anim = m_Picture->GetComponent<Animated>();
    if (Destructible* hittable = GetObject().GetComponent<Destructible>()) {
        hittable->m_OnHitEvent.Add([this](const Destructible::HitData& data) { OnHit(data.hitObject); });
    }
}

void FloatingRelicsChest::OnStart()
{
    if (!m_Anim) return;
    m_Anim->SetEndOfAnimDelegate(kAnimOpenGems, [this] { StartSpout(); });
    // A chest that gave its relic goes once the relic is out.
    m_Anim->SetEndOfAnimDelegate(kAnimOpenRelic, [this] { m_Anim->PlayAnimation(kAnimDespawn, true); });
    m_Anim->SetEndOfAnimDelegate(kAnimDespawn, [this] { engine::Destroy(&GetObject()); });
}

void FloatingRelicsChest::SpawnInRandomLevels(int amount)
{
    const ItemsRunState run = ItemsRunLink::Current();
    if (run.well && run.well->wellType == WellType::RELICS) return;
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    int withTop = 0;
    for (const Level* level : stage->levels) withTop += level && level->HasTopEntrance();
    if (withTop <= 7 && MoneyBagManager::EditorMode) return;
    std::vector<Level*> levels = MoneyBagManager::GetLegalLevels();
    for (int i = 0; i < amount && !levels.empty(); ++i) {
        // Fisher-Yates on the global generator, as the run's other shuffles.
        for (size_t k = levels.size(); k > 1; --k) {
            const size_t j = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(k)));
            std::swap(levels[k - 1], levels[j]);
        }
        SpawnRelic(levels.front(), false);
        levels.erase(levels.begin());
    }
}

FloatingRelicsChest* FloatingRelicsChest::SpawnRelic(Level* level, bool isSideRoomReward)
{
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName);
    FloatingRelicsChest* chest = made ? made->GetComponent<FloatingRelicsChest>() : nullptr;
    if (!chest) {
        engine::Log::Error("relic chest: no \"" + std::string(kTemplateName) + "\" template");
        return nullptr;
    }
    chest->Init(level, isSideRoomReward);
    return chest;
}

engine::Vec3 FloatingRelicsChest::GetLevelCenter() const
{
    if (!m_Level) return {};
    const engine::Vec3 p = m_Level->GetObject().Position();
    return {p.x + 8.0f * static_cast<float>(m_Level->m_Width), p.y - 8.0f * static_cast<float>(m_Level->m_Height), p.z};
}

void FloatingRelicsChest::Init(Level* level, bool isSideRoomReward)
{
    m_IsSideRoomReward = isSideRoomReward;
    m_Level = level;
    if (level) GetObject().SetParent(&level->GetObject(), true);
    if (!m_FloatingVersion) return;
    if (m_Picture) m_AnimStartPos = m_Picture->LocalPosition();
    m_Direction = engine::Random::Range(0, 2) == 0 ? -1 : 1;
    const engine::Vec3 c = GetLevelCenter();
    if (isSideRoomReward) {
        GetObject().SetPosition({c.x, c.y, 0.0f});
        if (const Player* hero = StageController::CurrentHero()) m_PlayerTargetY = hero->GetObject().Position().y;
        return;
    }
    const int height = level ? level->m_Height : 0;
    const float m = 16.0f * static_cast<float>(height / 2) - 64.0f;
    const float x = c.x - static_cast<float>(m_Direction) * (m_SpawnDistanceFromLevelEdge + 8.0f * static_cast<float>(level ? level->m_Width : 0));
    GetObject().SetPosition({x, c.y + engine::Random::Range(-m, m), 0.0f});
}

void FloatingRelicsChest::OnHit(const engine::SceneObject* hitObject)
{
    if (m_PlayerCollected) return;
    if (hitObject && hitObject->CompareTag(StageController::KILL_ALL)) return;
    m_PlayerCollected = true;
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_Anim) m_Anim->PlayAnimation(kAnimOpen, true);
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("chest open", 1.5f, false, 8, false, 1.0f, 128);
    const bool roll = Utilities::GetRandomPercent(Modifiers::GetRelicChestRelicChance());
    Player* hero = StageController::CurrentHero();
    const Inventory* inventory = Inventory::Player1Inventory;
    if (roll && hero && inventory && !RelicCollectible::GetRelicList().empty()) {
        if (const UpgradeItem* item = inventory->GetRandomRelicFromUnlocked()) {
            m_GaveRelic = true;
            if (m_Anim) m_Anim->PlayAnimation(kAnimOpenRelic, true);
            const CameraController* camera = CameraController::Instance();
            const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
            const engine::Vec3 at = GetObject().Position();
            Inventory::CreateAndGiveRelicPickup(*hero, *item, false, true, {at.x - cam.x, at.y - cam.y, 0.0f}, false, false, true,
                                                false, false);
            return;
        }
    }
    if (m_Anim) m_Anim->PlayAnimation(kAnimOpenGems, true);
}

void FloatingRelicsChest::SpoutStep()
{
    const int t = m_GemSpoutTimer;
    const int e = Modifiers::GetNumExtraSmallGemsFromRelicChest();
    const bool more = Modifiers::MORE_GEMS();
    const engine::Vec3 at = GetObject().Position();
    if (t <= 5 * e + 20 && t % 5 == 0) {
        if (Utilities::GetRandomPercent(m_PotionChance) && m_NumPotionsSpawned < m_MaxPotions) {
            FromPool(AutoPotion::kPool, at);
            m_PotionChance = std::min(m_PotionChance, 50) - 10;
            ++m_NumPotionsSpawned;
            m_Spouts.push_back({t, true});
        } else {
            if (engine::SceneObject* made = FromPool(AutoGem::kPool, at)) {
                if (AutoGem* gem = made->GetComponent<AutoGem>()) {
                    const float vx = static_cast<float>(engine::Random::Range(-80, 80));
                    const float vy = static_cast<float>(engine::Random::Range(80, 160));
                    gem->Init(more ? 10 : 5, {vx, vy}, true, 5, true, true);
                }
            }
            if (m_NumPotionsSpawned == 0) m_PotionChance += 25;
            m_Spouts.push_back({t, false});
        }
    }
    if (t == kBigGemStep) {
        if (engine::SceneObject* made = FromPool(AutoGem::kPool, at)) {
            if (AutoGem* gem = made->GetComponent<AutoGem>()) {
                gem->Init(more ? 100 : 50, {0.0f, 170.0f}, false, 5, true, true);
                if (more) gem->StartLuckySparkle();
                if (gem->GetObject().ActiveSelf()) m_BigGemInstance = engine::Handle<AutoGem>(gem);
            }
        }
        m_BigGemSpawned = true;
    }
    ++m_GemSpoutTimer;
    if (m_GemSpoutTimer > kBigGemStep && (!m_BigGemInstance.Get() || !m_BigGemInstance.Get()->GetObject().ActiveSelf())) {
        if (m_Anim) m_Anim->PlayAnimation(kAnimDespawn, true);
        m_GemSpoutTimer = -1;
    }
}

void FloatingRelicsChest::OnFixedUpdate()
{
    if (m_GemSpoutTimer >= 0) SpoutStep();
    if (m_PlayerCollected) {
        if (m_Picture && m_FloatingVersion) {
            const engine::Vec3 lp = m_Picture->LocalPosition();
            const engine::World* world = engine::World::Current();
            const float f = std::clamp(static_cast<float>(world ? world->TimeNow().deltaTime : 0.02) * 15.0f, 0.0f, 1.0f);
            m_Picture->SetLocalPosition({lp.x + (m_AnimStartPos.x - lp.x) * f, lp.y + (m_AnimStartPos.y - lp.y) * f, 0.0f});
        }
        return;
    }
    if (!m_FloatingVersion) return;
    engine::Vec3 p = GetObject().Position();
    const Player* hero = StageController::CurrentHero();
    if (m_IsSideRoomReward || (hero && std::fabs(hero->GetObject().Position().y - p.y) < m_ActivationDistance)) m_Moving = true;
    const engine::World* world = engine::World::Current();
    const float time = world ? static_cast<float>(world->TimeNow().gameTime) : 0.0f;
    if (m_Moving) {
        if (m_IsSideRoomReward && hero) {
            const engine::Vec3 h = hero->GetObject().Position();
            if (hero->Ground() && hero->Ground()->m_Grounded) m_PlayerTargetY = h.y;
            engine::Vec2 v{0.0f, 0.0f};
            if (++m_StartTimer > 30) {
                const float tx = h.x + (hero->IsFacingRight() ? 32.0f : -32.0f);
                v = {(tx - p.x) / 60.0f, (m_PlayerTargetY + 40.0f - p.y) / 60.0f};
                const float len = std::sqrt(v.x * v.x + v.y * v.y);
                if (len > 1.5f) v = v * (1.5f / len);
                v.x = std::clamp(v.x, m_XSpeedLast - 0.03f, m_XSpeedLast + 0.03f);
                m_XSpeedLast = v.x;
            }
            p.x += v.x;
            p.y += v.y;
        } else {
            p.x += static_cast<float>(m_Direction) * m_Speed;
            p.y += m_VerticalAmplitude * std::sin((time + m_BobOffset) * m_VerticalFrequency);
        }
        GetObject().SetPosition(p);
    }
    if (m_Picture) {
        m_Picture->SetLocalPosition({m_AnimStartPos.x, m_AnimStartPos.y + 2.0f * std::sin((time + m_BobOffset) * 12.0f), 0.0f});
    }
    // Gone once it has drifted off the far side unopened.
    const engine::Vec3 c = GetLevelCenter();
    const bool past = m_Level && !m_IsSideRoomReward && (m_Direction < 0 ? p.x < c.x : p.x > c.x);
    if (past && std::fabs(p.x - c.x) > 8.0f * static_cast<float>(m_Level->m_Width) + 32.0f) {
        const CameraController* camera = CameraController::Instance();
        const bool offScreen = !camera || std::fabs(p.x - camera->GetObject().Position().x) > camera->WIDTH + 16.0f;
        if (offScreen) engine::Destroy(&GetObject());
    }
}
