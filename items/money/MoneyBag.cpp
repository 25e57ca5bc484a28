/*
 * Runs a bag of money that drifts across a level and, once taken, turns into circling gems and
 * gold. Init sets its value, size and starting place; OnFixedUpdate moves it and removes it when
 * it has flown out of view. A touch or hit by the hero, or a catcher object, leads to Collect,
 * which hands the value to gems and pays the remainder directly; OnFixedUpdate then turns the ring
 * until its gems are gone. A fishing rod can take over the movement in between. m_Value holds what
 * is still unpaid, and m_BagInfo ties the bag to its plan entry.
 */
#include "items/money/MoneyBag.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/pickups/AutoGem.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/ItemsLinks.hpp"
#include "items/money/MoneyBagCatcher.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
constexpr std::array<int, 5> kRingValues = {1, 5, 10, 50, 100};
constexpr float kStep = 0.02f;
constexpr float kTwoPi = 6.28318530718f;

// The fishing rod's throw: the bag falls heavily toward where the hero stood, its colliders back
// after 30 steps.
constexpr float kRodThrowGravityScale = 20.0f;
constexpr float kRodThrowUpSpeed = 320.0f;
constexpr int kRodThrowCollidersBackAfter = 29;
constexpr float kRodThrowDamping = 0.96f;
constexpr float kRodThrowHoming = 25.0f;

// A genie bag's sparks.
constexpr std::string_view kGenieSpark = "genie spark generic";
constexpr int kGenieSparkOneIn = 35;
constexpr float kGenieSparkSpread = 12.0f;
constexpr float kGenieSparkAbove = 15.0f;
constexpr float kGenieSparkRise = 0.3f;

// Holds the enabled bags: OnEnable adds and OnDisable removes. A loop over InStage must not switch
// bags on or off, since that changes this same vector.
std::vector<MoneyBag*>& Registry()
{
    static std::vector<MoneyBag*> bags;
    return bags;
}

engine::SceneObject* Effect(std::string_view name, engine::Vec3 at, int variant = 0)
{
    return ObjectPool::CreateIfPooled(name, variant, at);
}
} // namespace

void MoneyBag::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        const int layer = engine::Layers::NameToLayer("collectible");
        root.SetLayer(layer < 0 ? engine::Layers::kDefault : layer);
        auto& body = root.AddComponent<engine::Rigidbody>();
        // Kinematic because OnFixedUpdate sets the position itself; OnEndFishingRod turns this off
        // for the throw.
        body.SetKinematic(true);
        auto& circle = root.AddComponent<engine::CircleCollider>();
        circle.SetTrigger(true);
        circle.SetRadius(12.0f);
        engine::SceneObject& picture = root.CreateChild("picture");
        engine::PlaceholderDesc desc;
        desc.width = desc.height = 20;
        auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("items/money bag", desc));
        renderer.SetSortingLayerName("Gems");
        // One picture a size: the bag's value picks "small", "medium" or "big" as it is placed.
        Animated& sizes = picture.AddComponent<Animated>();
        for (std::string_view size : {kSmall, kMedium, kBig}) {
            sizes.AddAnimationFromLibrary("money bag " + std::string(size)).name = std::string(size);
        }
        MoneyBag& bag = root.AddComponent<MoneyBag>();
        // Hits by the hero, a thrown reverse axe or the fishing rod's hook.
        auto& hittable = root.AddComponent<Destructible>();
        MoneyBag* self = &bag;
        hittable.m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnTakeHit(hit); });
    });
}

void MoneyBag::OnAwake()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    m_Collider = GetObject().GetComponent<engine::CircleCollider>();
    m_Picture = GetObject().FindChild("picture");
    if (m_Picture) m_Display = m_Picture->GetComponent<engine::SpriteRenderer>();
    if (m_Picture) m_SizeAnim = m_Picture->GetComponent<Animated>();
}

void MoneyBag::OnDestroy() { m_Level = nullptr; }

void MoneyBag::OnEnable()
{
    Registry().push_back(this);
    m_FamiliarTargetSubscription.Enable(FamiliarTargets::MoneyBags(), *this);
}

void MoneyBag::OnDisable()
{
    std::erase(Registry(), this);
    m_FamiliarTargetSubscription.Disable();
}

std::string MoneyBag::FamiliarGetSortingLayerName() const
{
    return m_Display ? m_Display->SortingLayerName() : std::string("Default");
}

int MoneyBag::FamiliarGetSortingOrder() const { return m_Display ? m_Display->SortingOrder() : 0; }

const std::vector<MoneyBag*>& MoneyBag::InStage() { return Registry(); }

// Tells three sources apart: the player's hit collects at once, an object with a catcher collects
// the bag for itself, and a fishing rod's hook attaches the bag instead. A bag already on the rod
// is not hooked again.
void MoneyBag::OnTakeHit(const Destructible::HitData& hit)
{
    if (hit.player) {
        Collect(&hit.player->GetObject());
        return;
    }
    if (!hit.hitObject) return;
    if (IMoneyBagCatcher* axe = hit.hitObject->GetComponent<IMoneyBagCatcher>()) Collect(hit.hitObject, axe);
    const DoDamage* source = DoDamage::FindOnObjectOrParents(*hit.hitObject);
    if (source && source->m_IsFishingRodHook && !m_AttachedToFishingRod) {
        if (auto& hook = ItemsGearLink::Pickups().hookToFishingRod; hook) hook(*hit.hitObject, GetObject(), *this, m_Display);
    }
}

void MoneyBag::SetCollidersForFishingRod(bool enabled)
{
    for (engine::CircleCollider* circle : GetObject().GetComponentsInChildren<engine::CircleCollider>(true)) circle->SetEnabled(enabled);
}

void MoneyBag::OnStartFishingRod()
{
    HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    // The picture bobs up to 4 units away from the root, so the root moves to where the bag was
    // seen.
    if (m_Picture) GetObject().SetPosition(m_Picture->Position());
}

// Throws the bag toward the place where the hero stands at release; that place is stored, so later
// steps do not follow him. The sideways speed equals the horizontal distance: a hero 80 units to
// the right gives 80. Setting the timer to 1 starts the homing in OnFixedUpdate and keeps the
// drift and bob off.
void MoneyBag::OnEndFishingRod()
{
    HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    const Player* hero = StageController::CurrentHero();
    const engine::Vec3 h = hero ? hero->GetObject().Position() : GetObject().Position();
    if (m_Body) {
        m_Body->SetKinematic(false);
        m_Body->SetGravityScale(kRodThrowGravityScale);
        m_Body->SetVelocity({h.x - GetObject().Position().x, kRodThrowUpSpeed});
    }
    m_ThrownByFishingRodTimer = 1;
    m_ThrownByFishingRodTarget = h;
}

// Rounds down to a gem value: 72 gives 50, 7 gives 5. Anything under 5 gives 1, zero and below
// included, so callers check for a positive amount first.
int MoneyBag::Denomination(float value)
{
    if (value >= 100.0f) return 100;
    if (value >= 50.0f) return 50;
    if (value >= 10.0f) return 10;
    if (value >= 5.0f) return 5;
    return 1;
}

engine::Vec2 MoneyBag::GetBob(float scale, float offset, float time)
{
    return {0.0f, 4.0f * scale * std::sin((offset + time) * 12.0f)};
}

void MoneyBag::Init(int gemValue, int levelIndex, MoneyBagManager::MoneyBagInfo* bagInfo)
{
    const StageController* stage = StageController::Instance();
    Level* level = nullptr;
    if (stage && levelIndex >= 0 && levelIndex < static_cast<int>(stage->levels.size())) level = stage->levels[static_cast<size_t>(levelIndex)];
    Init(gemValue, level, bagInfo);
}

// Sets the bag up for a flight. Size is judged on the value passed in, before a genie bag's
// tenfold: 50 is small, 51 to 100 medium, 101 big, so a genie bag of 60 looks medium and pays 600.
void MoneyBag::Init(int gemValue, Level* level, MoneyBagManager::MoneyBagInfo* bagInfo)
{
    m_Value = gemValue;
    m_BagInfo = bagInfo;
    m_Level = level;
    m_BobOffset = engine::Random::Range(0.0f, 1.0f) * 10.0f;
    m_Delta = 0.0f;
    m_RingGems.clear();
    m_PlayerCollected = {};
    m_Caught = false;
    m_RingStarted = false;
    m_Moving = false;
    m_MoveTimer = m_BobTimer = 0.0f;
    if (m_Display) m_Display->SetEnabled(true);
    m_Radius = 6.0f;
    m_RotVel = 18.0f;
    float collider = 12.0f;
    if (gemValue > 100) {
        m_SizeAnimation = kBig;
        collider = 20.0f;
        m_CircleGemRadius = 24.0f;
    } else if (gemValue > 50) {
        m_SizeAnimation = kMedium;
        collider = 16.0f;
        m_CircleGemRadius = 24.0f;
    } else {
        m_SizeAnimation = kSmall;
        m_CircleGemRadius = 16.0f;
    }
    if (m_SizeAnim && m_SizeAnim->HasAnimation(m_SizeAnimation)) m_SizeAnim->PlayAnimation(m_SizeAnimation, true);
    if (m_Collider) m_Collider->SetRadius(collider);
    // The direction must be drawn before placing, as SetPositionWithinLevel uses it to choose the
    // side.
    m_Direction = engine::Random::Range(0, 2) == 0 ? -1 : 1;
    SetPositionWithinLevel(1, 0);
    if (m_BagInfo && m_BagInfo->m_IsGenieBag) {
        m_Value *= 10;
        m_BagInfo->m_Value = m_Value;
    }
}

// The level's position is its top left corner, with 16 units to a tile: a 20 by 12 level at the
// origin has its centre at (160, -96). Without a level the result is the origin.
engine::Vec3 MoneyBag::GetLevelCenter() const
{
    if (!m_Level) return {};
    const engine::Vec3 p = m_Level->GetObject().Position();
    return {p.x + static_cast<float>(m_Level->m_Width) * 16.0f / 2.0f, p.y - static_cast<float>(m_Level->m_Height) * 16.0f / 2.0f,
            p.z};
}

// Puts the bag outside the edge it flies in from: direction 1 starts left of the level, -1 right
// of it. Heights spread around the centre over (half height - 32) * (n - 1). With one bag that is
// zero, hence the centre; with two in a level 12 tiles high it is 64, which puts index 0 at 32
// below the centre and index 1 on it.
void MoneyBag::SetPositionWithinLevel(int amountOfBagsInLevel, int bagIndex)
{
    if (!m_Level) return;
    const engine::Vec3 c = GetLevelCenter();
    const float n = static_cast<float>(std::max(1, amountOfBagsInLevel));
    const float a = (static_cast<float>(m_Level->m_Height) * 16.0f / 2.0f - 32.0f) * (n - 1.0f);
    const float x = c.x - static_cast<float>(m_Direction) * (m_SpawnDistanceFromLevelEdge + static_cast<float>(m_Level->m_Width) * 8.0f);
    const float t = std::clamp(static_cast<float>(bagIndex) / n, 0.0f, 1.0f);
    GetObject().SetPosition({x, c.y + (-a / 2.0f + (a / 2.0f - -a / 2.0f) * t), GetObject().Position().z});
}

void MoneyBag::OnTriggerEnter(engine::Collider& other)
{
    // Only the hero's own body: not his swings, his rod or anything else he carries.
    const engine::SceneObject& o = other.GetObject();
    if (!o.CompareTag(StageController::PLAYER)) return;
    Player* hero = StageController::CurrentHero();
    if (hero && RunEconomy::IsDead(hero)) return;
    Collect(const_cast<engine::SceneObject*>(&o));
}

// Pays out the bag once: m_Caught stops a second touch of this object, and the entry's m_Collected
// stops a bag the plan already counts as taken. m_Value shrinks by what each gem will credit, so
// gems and direct payment together add up to the value.
void MoneyBag::Collect(engine::SceneObject* player, IMoneyBagCatcher* reverseAxe)
{
    if (m_Caught || (m_BagInfo && m_BagInfo->m_Collected)) return;
    m_Caught = true;
    m_PlayerCollected = engine::Handle<engine::SceneObject>(player);
    const engine::Vec3 at = GetObject().Position();
    Effect("gem collect biggest", at);
    if (SoundManager* sound = RunEconomy::SoundService()) {
        sound->PlaySound("player_pickup_big_gem", 0.4f);
        if (m_BagInfo && m_BagInfo->m_IsGenieBag) sound->PlaySound("zanzim cast ice", 1.0f, false, 8, false, 0.6f);
    }
    if (m_Display) m_Display->SetEnabled(false);
    if (m_BagInfo) {
        m_BagInfo->m_Collected = true;
        if (MoneyBagManager* manager = MoneyBagManager::Instance()) {
            const std::vector<MoneyBagManager::MoneyBagInfo>& bags = manager->GetBags();
            for (size_t i = 0; i < bags.size(); ++i) {
                // The save slot is the entry's index, found by comparing addresses. m_BagInfo must
                // therefore point into the manager's own vector; a copy would match nothing and
                // not be saved.
                if (&bags[i] == m_BagInfo) m_BagInfo->Save(static_cast<int>(i));
            }
        }
    }

    // The ring: eight gems of about an eighth of the value each, then the rest.
    const float x = static_cast<float>(m_Value) * 0.5f * 0.125f;
    // x is a sixteenth of the value, so a ring needs more than 16. For 160, x and d are 10 and a
    // roll of 50 or 100 is cut to 11; eight gems then ask for 88 at most, which leaves the bag
    // positive. A value of 16 or less gives a single gem outside the ring.
    if (x > 1.0f) {
        const int d = Denomination(x);
        for (int i = 0; i < kRingGems; ++i) {
            AutoGem* gem = TakeGem(at);
            if (!gem) continue;
            const int value = std::clamp(kRingValues[static_cast<size_t>(engine::Random::Range(0, 5))], 0, d + 1);
            // Only what the gem will credit leaves the bag; a cancelled gem's share is paid directly.
            m_Value -= gem->Init(value, {0.0f, 1.0f}, false, 10 + 5 * i, true, true);
            if (gem->GetObject().ActiveSelf()) m_RingGems.push_back({engine::Handle<AutoGem>(gem), i});
        }
        if (m_Value > 4) {
            if (AutoGem* gem = TakeGem(at)) m_Value -= gem->Init(Denomination(static_cast<float>(m_Value)), {0.0f, 1.0f}, false, 5, true, true);
        }
    } else if (m_Value > 0) {
        if (AutoGem* gem = TakeGem(at)) m_Value -= gem->Init(Denomination(static_cast<float>(m_Value)));
    }
    for (int i = 0; i < 4; ++i) {
        const int dx = engine::Random::Range(-16, 16);
        const int dy = engine::Random::Range(-16, 16);
        Effect("gold sparkle", {at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), at.z});
    }
    AddValueDirectly();
    // Set after the ring is filled, since OnFixedUpdate removes the bag once this is true and no
    // ring gem is left.
    m_RingStarted = true;
    if (reverseAxe) {
        reverseAxe->OnMoneyBagCaught(*this);
        if (const auto& unlock = StageFlowLinks::LevelHooks().unlockFeat; unlock) unlock(std::string(kMoneyGrabberFeat));
    }
}

// Uses the pool if it knows the gem, otherwise the template. On null, Collect leaves that share in
// m_Value to be paid directly.
AutoGem* MoneyBag::TakeGem(engine::Vec3 at) const
{
    engine::SceneObject* made = nullptr;
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(AutoGem::kPool) + "0")) {
        made = pool->Create(AutoGem::kPool, 0, at);
    } else {
        made = engine::Templates::TryInstantiate(AutoGem::kPool, at);
    }
    return made ? made->GetComponent<AutoGem>() : nullptr;
}

void MoneyBag::AddValueDirectly()
{
    if (m_Value <= 0) return;
    m_PaidDirectly += m_Value;
    StageController::UpdateGoldInRun(m_Value);
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateGoldCounter(true);
    m_Value = 0;
}

// Clears the plan's handle first, so the entry does not keep pointing at a destroyed bag.
void MoneyBag::ReleaseFromPlan()
{
    if (m_BagInfo) m_BagInfo->m_Object = {};
    engine::Destroy(&GetObject());
}

void MoneyBag::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 p = self.Position();
    const bool onRod = m_AttachedToFishingRod || m_ThrownByFishingRodTimer > 0;
    if (!m_Caught && !onRod) {
        const StageController* stage = StageController::Instance();
        const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
        // The bag waits at its side until the hero first comes close in height; horizontal
        // distance plays no part. Once set, m_Moving stays on even if he moves away.
        if (hero && std::fabs(hero->GetObject().Position().y - p.y) < m_ActivationDistance) m_Moving = true;
        if (m_Moving) {
            m_MoveTimer += kStep;
            p.x += m_Speed * static_cast<float>(m_Direction);
            p.y += m_VerticalAmplitude * std::sin(m_MoveTimer + m_BobOffset * m_VerticalFrequency);
            self.SetPosition(p);
        }
    }
    if (!onRod) {
        m_BobTimer += kStep;
        if (m_Picture) {
            const engine::Vec2 bob = GetBob(1.0f, m_BobOffset, m_BobTimer);
            m_Picture->SetLocalPosition({bob.x, bob.y, 0.0f});
        }
    }
    if (m_ThrownByFishingRodTimer > 0) {
        ++m_ThrownByFishingRodTimer;
        // The timer starts at 1 and is raised before this test, so the colliders return when it
        // reads 30.
        if (m_ThrownByFishingRodTimer > kRodThrowCollidersBackAfter) SetCollidersForFishingRod(true);
        if (m_Body) {
            m_Body->SetGravityScale(m_Body->GravityScale() * kRodThrowDamping);
            m_Body->SetVelocity(m_Body->Velocity() * kRodThrowDamping);
        }
        p = self.Position();
        // Each step covers a 25th of the gap, on top of the physics movement: 100 units away
        // becomes 96, then about 92.
        p = p + (m_ThrownByFishingRodTarget - p) * (1.0f / kRodThrowHoming);
        self.SetPosition(p);
    }
    if (m_BagInfo && m_BagInfo->m_IsGenieBag) {
        const StageController* stage = StageController::Instance();
        const bool due = engine::Random::Range(0, kGenieSparkOneIn) == 0;
        if (due || (stage && stage->m_Timer % kGenieSparkOneIn == 0)) {
            const int variant = engine::Random::Range(1, 3);
            const float dx = engine::Random::Range(-kGenieSparkSpread, kGenieSparkSpread);
            const float dy = engine::Random::Range(-kGenieSparkSpread, kGenieSparkSpread) + kGenieSparkAbove;
            engine::SceneObject* spark = Effect(kGenieSpark, {p.x + dx, p.y + dy, p.z}, variant);
            if (ZirovemareEmberParticle* ember = spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) {
                ember->m_VelY = kGenieSparkRise;
            }
        }
    }
    if (!m_Caught) {
        const engine::Vec3 c = GetLevelCenter();
        // Past means beyond the centre in the direction of flight, which keeps a bag still waiting
        // at its starting side, even above the view. Removal also needs its lower edge to be over
        // the top of the screen plus a margin.
        const bool past = m_Level && (m_Direction < 0 ? p.x < c.x : p.x > c.x);
        const CameraController* camera = CameraController::Instance();
        const float radius = m_Collider ? m_Collider->Radius() : 0.0f;
        if (past && camera && p.y - radius > camera->GetScreenTop() + kLeaveAboveView) ReleaseFromPlan();
        return;
    }
    // The spin starts fast and fades: 0.02 * 18 = 0.36 radians in the first step, then 4 percent
    // less each step. The radius closes 5 percent of its gap a step, going from 6 to 6.9 at first
    // for a target of 24.
    m_Delta += kStep * m_RotVel;
    m_RotVel -= 0.04f * m_RotVel;
    m_Radius += 0.05f * (m_CircleGemRadius - m_Radius);
    // Gems that are gone or switched off leave first, which lets the loop below use the handles
    // unchecked.
    std::erase_if(m_RingGems, [](const RingGem& g) { return !g.Gem.Get() || !g.Gem.Get()->GetObject().ActiveSelf(); });
    for (const RingGem& g : m_RingGems) {
        // The angle uses the gem's original index and not its place in the list, so the others
        // keep their spacing when one leaves.
        const float theta = m_Delta + static_cast<float>(g.Index) * kTwoPi / static_cast<float>(kRingGems);
        g.Gem.Get()->GetObject().SetPosition({p.x + std::cos(theta) * m_Radius, p.y + std::sin(theta) * m_Radius, p.z});
    }
    if (m_RingStarted && m_RingGems.empty()) ReleaseFromPlan();
}
