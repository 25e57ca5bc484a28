/*
 * Builds relic pickups and runs them from spawn to collection and back. Templates assemble the
 * body, sensors and sprite; OnStart gives the relic its item, and OnFixedUpdate drives landing,
 * sway, sparkles and the flicker after a drop. Touches, the fishing rod's hook and well pedestals
 * lead to Collect, which merges the relic into a carried one or makes room through
 * CheckForRelicToDrop and hands it to the inventory. A relic that is not merged stays the same
 * object, inactive under the hero, so a later drop can wake it with its state intact. The "appear"
 * animation's timer decides when an animated relic can be taken again.
 */
#include "items/relics/RelicCollectible.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "items/armour/ArmourLinks.hpp"
#include "items/Inventory.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/ItemsLinks.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kMagicScrewdriver = "MAGIC_SCREWDRIVER";
constexpr std::string_view kGoldSparkle = "gold sparkle";
constexpr std::string_view kScrewdriverSparkle = "screwdriver particle";
constexpr std::string_view kGenieSpark = "genie spark generic";
constexpr std::string_view kCollectEffect = "relic collect";
constexpr std::string_view kGrimeSprite = "items/relic_grime";
constexpr float kPickupVolume = 0.7f;
constexpr float kDropSideSpeed = 70.0f;
constexpr float kDropUpSpeed = 200.0f;
constexpr float kMaxFallSpeed = -250.0f;
// Compared with a strict "greater than", so the hero's touch first counts on the relic's 11th
// fixed step.
constexpr int kTouchAfterSteps = 10;
constexpr int kSparkleEvery = 30;
constexpr int kGenieSparkEvery = 80;
constexpr float kGenieSparkRise = 0.22f;
constexpr float kRodThrowSideFactor = 1.8f;
constexpr float kRodThrowUpSpeed = 200.0f;

// Any index other than 2 falls back to the first player's inventory.
Inventory* InventoryOf(const Player& player) { return Inventory::GetInventory(player.PlayerIndex() == 2 ? 2 : 1); }

bool WearsConjurersCoat(const Inventory& inventory)
{
    const UpgradeItem* armour = inventory.GetCurrentArmour();
    return armour && armour->m_ID == Inventory::kConjurersCoat;
}

bool InRelicRoom()
{
    const ItemsRunState run = ItemsRunLink::Current();
    return run.hasLevel && run.levelSpecialType == static_cast<int>(SpecialRoomType::RELIC_ROOM);
}

engine::Vec3 CameraPosition()
{
    const CameraController* camera = CameraController::Instance();
    // With no camera this gives the origin, so offsets computed from it become plain world
    // positions.
    return camera ? camera->GetObject().Position() : engine::Vec3{};
}

engine::SpritePtr SpriteFor(std::string_view address)
{
    // An item without a picture gives a null sprite here, not a 16 by 16 placeholder.
    if (address.empty()) return nullptr;
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 16;
    return engine::SpriteLibrary::Get(address, desc);
}

engine::SceneObject* SpawnPooled(std::string_view name, int variant, engine::Vec3 at)
{
    return ObjectPool::CreateIfPooled(name, variant, at);
}
} // namespace

// ---------------------------------------------------------------- template

namespace {
void BuildRelicBody(engine::SceneObject& root)
{
    const int layer = engine::Layers::NameToLayer("collectible");
    // NameToLayer gives a negative number for an unknown name, which can't serve as a layer, so
    // the default layer stands in.
    root.SetLayer(layer < 0 ? engine::Layers::kDefault : layer);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    // The relic hangs still until UpdateBody frees the body for a Body relic.
    body.SetKinematic(true);
    root.AddComponent<engine::BoxCollider>().SetSize({10.0f, 10.0f});
    // Portals carry a falling relic.
    root.AddComponent<Teleportable>().body = &body;
    // Only a falling relic senses the ground (switched with its kind each step).
    auto& ground = root.AddComponent<GroundDetection>();
    // The points sit half a unit below the 10-unit box's lower edge (-5.5 against -5) and inside
    // its sides, so they reach the floor under a resting relic without reaching past its walls.
    ground.m_GroundPoints = {{-4.0f, -5.5f}, {0.0f, -5.5f}, {4.0f, -5.5f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.m_UpdateFreq = 1;
    ground.SetEnabled(false);
    engine::SceneObject& trigger = root.CreateChild("trigger");
    trigger.SetLayer(root.Layer());
    auto& circle = trigger.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    // Wider than the solid box, whose half width is 5, so a touch is noticed before the solid
    // parts meet.
    circle.SetRadius(9.0f);
    engine::SceneObject& sprite = root.CreateChild("sprite");
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Gems");
    auto& anim = sprite.AddComponent<Animated>();
    for (std::string_view name : {RelicCollectible::ANIM_FALL, RelicCollectible::ANIM_APPEAR}) {
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("relic " + std::string(name));
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(name);
        // "fall" repeats until landing; "appear" runs once and so rests on its last frame, which
        // BuildAppearFrames makes the relic's picture.
        a.loop = name == RelicCollectible::ANIM_FALL;
        anim.AddAnimation(std::move(a));
    }
    // Only a dropped relic animates.
    anim.SetEnabled(false);
}
} // namespace

void RelicCollectible::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        BuildRelicBody(root);
        root.AddComponent<RelicCollectible>();
    });
    // The omega driver the owl lets fall on the castle's first stage: a relic that falls from its talons.
    engine::Templates::Register(std::string(kDroppedScrewdriverTemplate), [](engine::SceneObject& root, const engine::Value&) {
        BuildRelicBody(root);
        // OnStart reads this id, so it has to be set while the template is being built.
        root.AddComponent<RelicCollectible>().m_DropItemIdOnStart = std::string(kMagicScrewdriver);
        PickupStoryLinks::Get().dressDroppedScrewdriver(root);
    });
    // The flash where a relic is taken: plays once and goes.
    engine::Templates::Register(std::string(kCollectEffect), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        auto& anim = root.AddComponent<Animated>();
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(kCollectEffect);
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(kCollectEffect);
        a.loop = false;
        a.destroyOnEnd = true;
        anim.AddAnimation(std::move(a));
    });
}

// ---------------------------------------------------------------- set-up

void RelicCollectible::FindReferences()
{
    // Fills in the pointers that are still null, so it can run again at no cost. SetItem and
    // UpdateBody call it because they may run before OnAwake has. The child name "sprite" must
    // match the one given in BuildRelicBody.
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_GroundedDetection) m_GroundedDetection = GetObject().GetComponent<GroundDetection>();
    if (engine::SceneObject* sprite = GetObject().FindChild("sprite")) {
        if (!m_Rend) m_Rend = sprite->GetComponent<engine::SpriteRenderer>();
        if (!m_Animated) m_Animated = sprite->GetComponent<Animated>();
    }
}

void RelicCollectible::OnAwake()
{
    FindReferences();
    if (Teleportable* portal = GetObject().GetComponent<Teleportable>()) {
        portal->onTeleport.Add([this](const Teleportable::OnTeleportData&) { OnTeleport(); });
    }
}

void RelicCollectible::OnTeleport()
{
    // Out of a portal mid-fall it shows itself again.
    if (m_Animated && m_Animated->IsEnabled() && m_Animated->GetCurrentAnimation() == ANIM_FALL) {
        m_Animated->PlayAnimation(ANIM_APPEAR, true);
    }
}

void RelicCollectible::OnStart()
{
    // An item handed over before the start wins over the template's id.
    if (!m_DropItemIdOnStart.empty() && !m_Item) {
        const UpgradeItem* item = Inventory::Player1Inventory ? Inventory::FindItemByID(m_DropItemIdOnStart) : nullptr;
        if (!item) {
            engine::Log::Error("relic pickup '" + GetObject().Name() + "': no item '" + m_DropItemIdOnStart + "' to drop; removed");
            engine::Destroy(&GetObject());
            return;
        }
        SetItem(item, -1);
        const Player* hero = StageController::CurrentHero();
        SetMagicPoints(Inventory::GetMaxMagicForItem(*item, hero ? hero->PlayerIndex() : 1));
        // Let go, not thrown: it falls straight down.
        SetFallingState(true, 0.0f);
        // SetFallingState leaves an upward speed of 200 even when the side factor is 0, so it is
        // cleared here.
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
    }
    // A placed relic that nobody gave an item picks a random one. If that fails, SetItem has
    // already destroyed the object, so nothing more may be done with it.
    if (!m_Dropped && !m_Item) {
        SetItem(nullptr, -1);
        if (!m_Item) return;
    }
    // The sprite's rest position: the sway swings around it, and UpdateBody puts the sprite back
    // on it for a Body relic, so it is read before that call.
    if (m_Rend) m_StartPos = m_Rend->GetObject().LocalPosition();
    // A dropped relic already has its velocity; UpdateBody would replace it with a random hop.
    if (!m_Dropped) UpdateBody();
    const ItemsRunState run = ItemsRunLink::Current();
    if (m_Type == RelicPickupType::Static && run.well && run.well->wellType == WellType::RELICS) m_IsOnRelicPedestal = true;
}

// Callers that pass null must check m_Item afterwards, since a failed random pick destroys this
// object. It can run again later: the sprite and the "appear" frames are rebuilt for the new item.
void RelicCollectible::SetItem(const UpgradeItem* item, int mudCoverIndex)
{
    if (item) {
        m_Item = item;
        if (item->m_ID == kMagicScrewdriver) {
            if (StageController* stage = StageController::Instance()) stage->m_ScrewDriverRelicForOwl = &GetObject();
        }
    } else {
        const Inventory* inventory = Inventory::Player1Inventory;
        m_Item = inventory ? inventory->GetRandomRelicFromUnlocked() : nullptr;
    }
    // Stored before the sprite is chosen, because GetSmallSprite reads the grime from it.
    m_MudCoverIndex = mudCoverIndex;
    if (!m_Item) {
        engine::Log::Warning("relic pickup '" + GetObject().Name() + "': no owned relic to show; removed");
        engine::Destroy(&GetObject());
        return;
    }
    FindReferences();
    if (m_Rend) m_Rend->SetSprite(SpriteFor(GetSmallSprite()));
    BuildAppearFrames();
}

std::string_view RelicCollectible::GetSmallSprite() const
{
    // Grime comes first, so a covered relic doesn't give away its item.
    if (IsGrimey()) return kGrimeSprite;
    return m_Item ? std::string_view(m_Item->m_ItemRelicPickupSprite) : std::string_view();
}

std::string_view RelicCollectible::GetSparkle() const
{
    return m_Item && m_Item->m_ID == kMagicScrewdriver ? kScrewdriverSparkle : kGoldSparkle;
}

// Forces "appear" to exactly seven slots with the relic's picture in the last. A clip of 5 frames
// keeps them in slots 0 to 4, leaves slot 5 null and shows the relic in slot 6; a clip of 9 keeps
// its first 6. Running it again replaces just the last picture, so it can follow a change of
// grime.
void RelicCollectible::BuildAppearFrames()
{
    if (!m_Animated) return;
    Animated::ANIMATION* appear = m_Animated->GetAnimation(ANIM_APPEAR);
    if (!appear) return;
    if (appear->FrameCount() != kAppearFrames) {
        engine::Log::Warning("relic pickup '" + GetObject().Name() + "': \"appear\" has " +
                             std::to_string(appear->FrameCount()) + " frames, not 7; its last shows the relic");
    }
    std::vector<engine::SpritePtr> frames(static_cast<size_t>(kAppearFrames));
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        if (i < appear->sprites.size()) frames[i] = appear->sprites[i];
    }
    frames.back() = SpriteFor(GetSmallSprite());
    appear->sprites = std::move(frames);
}

void RelicCollectible::OnGrimeyCleared(int newMudCoverIndex)
{
    m_MudCoverIndex = newMudCoverIndex;
    // The last "appear" frame still holds the old cover and must be made again from the new index.
    BuildAppearFrames();
}

// For example, 120 becomes 99 and -5 becomes 0.
void RelicCollectible::SetMagicPoints(int32_t points) { m_MagicPoints = std::clamp(points, 0, kMaxMagicPoints); }

void RelicCollectible::SetGenieMagicPoints(int32_t points)
{
    m_GenieMagicPoints = std::clamp(points, 0, MaxGenieMagicPoints);
}

void RelicCollectible::SetMagicToLastStore()
{
    // A negative store means nothing is saved. The store is emptied after use, so a second call
    // without a new StoreMagic changes nothing.
    if (m_MagicPointsStore < 0) return;
    m_MagicPoints = std::min(m_MagicPointsStore, kMaxMagicPoints);
    m_MagicPointsStore = -1;
}

std::vector<const UpgradeItem*> RelicCollectible::GetRelicList()
{
    std::vector<const UpgradeItem*> relics;
    // Without a first-player inventory the list comes back empty.
    if (const Inventory* inventory = Inventory::Player1Inventory) {
        for (const UpgradeItem* item : inventory->PermItems()) {
            if (item && item->m_Type == UpgradeItem::TYPE::RELIC) relics.push_back(item);
        }
    }
    return relics;
}

// ---------------------------------------------------------------- body and falling

void RelicCollectible::UpdateBody()
{
    FindReferences();
    if (!m_Body) return;
    if (m_Type == RelicPickupType::Static) {
        // Held by hand: gravity and contacts no longer move it, and any speed left from a fall is
        // cleared.
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
        return;
    }
    m_Body->SetKinematic(false);
    // The side speed is random between -60 and 60 by default, with 200 upward. Callers that want a
    // definite throw set their own velocity after this call.
    m_Body->SetVelocity({engine::Random::Range(-m_SpawnHop.x, m_SpawnHop.x), m_SpawnHop.y});
    // Undoes the sway offset, so the picture lies on the collider again.
    if (m_Rend) m_Rend->GetObject().SetLocalPosition(m_StartPos);
}

// The type has to be Body before UpdateBody, or the body would stay kinematic. The throw's
// velocity comes after it and overwrites the random hop. A factor of 0.5 gives a side speed of 35,
// a factor of 0 a straight hop.
void RelicCollectible::SetFallingState(bool right, float xVelMultiplier)
{
    m_Dropped = true;
    m_Collected = false;
    m_Type = RelicPickupType::Body;
    UpdateBody();
    const float side = kDropSideSpeed * xVelMultiplier;
    if (m_Body) m_Body->SetVelocity({right ? side : -side, kDropUpSpeed});
    if (m_Animated) {
        m_Animated->SetEnabled(true);
        m_Animated->PlayAnimation(ANIM_FALL, false);
    }
}

void RelicCollectible::SetupForFishingRodSecret()
{
    SetFallingState(true, 0.0f);
    m_DropFlicker = true;
    // Both the flicker and the gate in Collect read this, so the relic from the secret is ready
    // sooner than a normal drop: 35 instead of 91.
    m_CoolDownTotalTime = kFishingRodSecretCoolDown;
    const int points = IsGrimey() || !m_Item ? 1 : Inventory::GetMaxMagicForItem(*m_Item, 1);
    SetMagicPoints(points);
    // Marks the points as already given, so Collect keeps them even if the dropped flag is cleared
    // later.
    m_HasBeenCollectedBefore = true;
}

// ---------------------------------------------------------------- fixed step

void RelicCollectible::SpawnSparkle(engine::Vec3 at, int variant) const { SpawnPooled(GetSparkle(), variant, at); }

void RelicCollectible::OnFixedUpdate()
{
    if (m_Collected) return;
    ++m_Timer;
    const engine::Vec3 at = GetObject().Position();
    // The waiting state ends once a circle of radius 5 around the relic touches nothing solid.
    // Without a ground sensor, the layers the relic collides with are tested instead.
    if (m_WaitingForNoOverlapState) {
        const GroundDetection* ground = m_GroundedDetection;
        const engine::QueryFilter filter = ground ? engine::QueryFilter::Solid(ground->m_GroundLayer)
                                                  : engine::QueryFilter::Solid(engine::Layers::CollisionMask(GetObject().Layer()));
        if (!engine::Physics::Get().OverlapCircle(at.XY(), kNoOverlapRadius, filter)) SetWaitingForNoOverlapState(false);
    }
    // Name and state are taken before the landing check below may switch to "appear", so the
    // flicker code at the end starts on the following step.
    const std::string current = m_Animated ? m_Animated->GetCurrentAnimation() : std::string();
    const bool animating = m_Animated && m_Animated->IsEnabled();

    // Landed after a drop: the relic shows itself again.
    if (m_Dropped && m_Body && m_Type == RelicPickupType::Body && current != ANIM_APPEAR) {
        const bool onGround = m_GroundedDetection ? m_GroundedDetection->m_Grounded : m_Body->IsTouchingLayers();
        // A relic thrown from the floor can still sense ground while it moves up at 200; the speed
        // limit keeps that from counting as a landing.
        const bool grounded = onGround && m_Body->Velocity().y <= 0.5f;
        if (grounded && m_Animated) {
            m_Animated->PlayAnimation(ANIM_APPEAR, false);
            if (m_DropFlicker && m_Rend) m_Rend->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
        }
    }

    // A relic-well pedestal gives its relic once the hero has dropped well below it.
    if (m_IsOnRelicPedestal) {
        Player* hero = StageController::CurrentHero();
        // With the relic at y 400, the hero has to be below 250.
        if (hero && hero->GetObject().Position().y < at.y - kRelicWellCollectDrop) {
            const CameraController* camera = CameraController::Instance();
            const engine::Vec3 cam = CameraPosition();
            float y = at.y;
            // The relic may be far above the view by now, so the trail's start is capped. With the
            // camera at 100 and a HEIGHT of 180, a relic at 400 starts its trail at 280, which is
            // 180 above the camera.
            if (camera) y = std::min(y, cam.y + camera->HEIGHT);
            Collect(*hero, true, true, {at.x - cam.x, y - cam.y, 0.0f}, false, true, false);
            // Collect can refuse, in which case the step goes on and the next one tries again.
            // Once taken, the relic is inactive or destroyed and must not be animated further.
            if (m_Collected) return;
        }
    }

    if (m_Type == RelicPickupType::Static && m_Rend) {
        const engine::World* world = engine::World::Current();
        const float t = world ? static_cast<float>(world->TimeNow().gameTime) : 0.0f;
        // Moves the sprite alone; body and trigger stay put. By default x doesn't move, while y
        // swings 2 units either way with a period of 2π/3, about 2.1 in game time.
        m_Rend->GetObject().SetLocalPosition({m_StartPos.x + m_SwayAmpl.x * std::sin(t * m_SwayFreq.x),
                                              m_StartPos.y + m_SwayAmpl.y * std::sin(t * m_SwayFreq.y), m_StartPos.z});
    }

    if (m_GroundedDetection) m_GroundedDetection->SetEnabled(m_Type == RelicPickupType::Body);

    ++m_SparkleTimer;
    if (!m_DropFlicker && m_SparkleTimer % kSparkleEvery == 0) {
        const int dx = engine::Random::Range(-12, 12);
        const int dy = engine::Random::Range(-12, 12);
        SpawnSparkle({at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), at.z}, 0);
    }
    // The regular beat and a random chance of about one in 80 per step add up to roughly two
    // sparks every 80 steps.
    if (m_GenieMagicPoints > 0 && (m_SparkleTimer % kGenieSparkEvery == 0 || engine::Random::Range(0, kGenieSparkEvery) == 0)) {
        const int variant = engine::Random::Range(1, 3);
        const float dx = engine::Random::Range(-8.0f, 8.0f);
        const float dy = engine::Random::Range(-8.0f, 8.0f);
        engine::SceneObject* spark = SpawnPooled(kGenieSpark, variant, {at.x + dx, at.y + dy, at.z});
        if (ZirovemareEmberParticle* ember = spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) {
            ember->m_VelY = kGenieSparkRise;
        }
    }

    // Caps the fall speed and leaves the side speed alone.
    if (m_Body && m_Body->Velocity().y < kMaxFallSpeed) m_Body->SetVelocity({m_Body->Velocity().x, kMaxFallSpeed});

    if (m_DropFlicker && animating && current == ANIM_APPEAR && m_Rend) {
        const int t = m_Animated->AnimationTimer();
        // Matches the gate in Collect: the flicker ends at the same timer value that first lets
        // the relic be taken, so full colour means ready.
        if (t > m_CoolDownTotalTime) {
            m_Rend->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
            m_DropFlicker = false;
            // The next step raises this to 0, a multiple of 30, so a sparkle appears at once when
            // the relic becomes ready.
            m_SparkleTimer = -1;
        } else if (t % 7 == 0) {
            // The shade changes every 7 ticks: 7 gives 0.75, 14 gives 0.5, 21 gives 0.75 again.
            const float grey = (t / 7) % 2 == 1 ? 0.75f : 0.5f;
            m_Rend->SetColor({grey, grey, grey, 1.0f});
        }
    }
}

// ---------------------------------------------------------------- touch and collect

void RelicCollectible::OnTriggerEnter(engine::Collider& other) { OnTouch(other); }
// Collect may refuse during the cool-down, so a hero who is already standing on the relic needs
// this repeated try.
void RelicCollectible::OnTriggerStay(engine::Collider& other) { OnTouch(other); }

void RelicCollectible::OnTouch(engine::Collider& other)
{
    if (m_Collected) return;
    engine::SceneObject& o = other.GetObject();
    Player* hero = o.GetComponentInParent<Player>();
    // The tag is checked on the touching object itself, so a differently tagged collider under the
    // player doesn't collect. It goes on to the hook check instead.
    if (hero && m_Timer > kTouchAfterSteps && o.CompareTag(StageController::PLAYER)) {
        Collect(*hero, true, true, {}, false, true, false);
        return;
    }
    // The fishing rod's hook takes a relic it touches.
    const DoDamage* source = DoDamage::FindOnObjectOrParents(o);
    if (source && source->m_IsFishingRodHook && !m_AttachedToFishingRod) {
        if (auto& hook = ItemsGearLink::Pickups().hookToFishingRod; hook) hook(source->GetObject(), GetObject(), *this, m_Rend);
    }
}

void RelicCollectible::SetCollidersForFishingRod(bool enabled)
{
    for (engine::Collider* collider : GetObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Triggers stay as they are, so the relic goes on reporting touches while its solid parts
        // are off.
        if (!collider->IsTrigger()) collider->SetEnabled(enabled);
    }
}

void RelicCollectible::OnStartFishingRod()
{
    HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    if (m_Body) {
        // Physics must not pull at the relic while it hangs on the rod; OnEndFishingRod switches
        // the simulation back on.
        m_Body->SetSimulated(false);
        m_Body->SetVelocity({});
    }
}

void RelicCollectible::OnEndFishingRod()
{
    HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    m_Collected = false;
    m_Type = RelicPickupType::Body;
    UpdateBody();
    if (Player* hero = StageController::CurrentHero(); hero && m_Body) {
        const engine::Vec3 h = hero->GetObject().Position();
        const engine::Vec3 p = GetObject().Position();
        GetObject().SetPosition(engine::Vec3{p.x, h.y, p.z});
        // The side speed grows with the distance: a relic 50 units right of the hero gets -90,
        // toward him. It overwrites UpdateBody's random hop, which remains in use when there is no
        // hero.
        m_Body->SetVelocity({(h.x - p.x) * kRodThrowSideFactor, kRodThrowUpSpeed});
    }
    // Comes last, so the body wakes with its new position and velocity.
    if (m_Body) m_Body->SetSimulated(true);
}

// The checks come first and return false before the inventory is touched, so a later touch or
// pedestal step can try again. After them the order matters: points, stacking or making room,
// registering, trail and effects, and last putting the object away.
bool RelicCollectible::Collect(Player& player, bool usePickupEffect, bool useTrail, engine::Vec3 customTrailStartPos,
                               bool destroyDroppedRelic, bool showNotificationIfFirstTime, bool fromGenieRoulette)
{
    if (m_Collected) return false;
    if (auto& ghost = ItemsGearLink::Pickups().ghostCastActive; ghost && ghost()) return false;
    // A lying relic waits while a cutscene holds the hero off screen.
    if (ArmourLinks::Get().inGameCutscenePlaying() && GetObject().ActiveSelf() && player.IsInputLocked() &&
        !CameraController::IsOnScreen(player.GetObject().Position().XY())) {
        return false;
    }
    if (!m_Item) {
        SetItem(nullptr, -1);
        if (!m_Item) return false;
    }
    if (m_Animated && m_Animated->IsEnabled()) {
        // A falling relic can't be taken, and a landed one must be past the cool-down: at the
        // normal 91 it is refused, at 92 it is taken. Relics whose animation is off, such as
        // floating ones, skip this gate.
        if (m_Animated->GetCurrentAnimation() != ANIM_APPEAR || m_Animated->AnimationTimer() <= m_CoolDownTotalTime) {
            return false;
        }
    }
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    // One collect sequence at a time; a second relic waits for the first to finish.
    if (canvas && canvas->IsCollectingRelic()) return false;
    Inventory* inventory = InventoryOf(player);
    if (!inventory) return false;

    // Replaces the short cool-down of the fishing rod secret, so a later drop waits the normal
    // time.
    m_CoolDownTotalTime = COOL_DOWN_NORMAL;
    m_Type = RelicPickupType::Body;
    UpdateBody();

    // A first pickup fills the relic, or gives 1 point if it is grimy. Dropped or previously
    // collected relics keep what they have left, and so does the one item exempted by id.
    if (!m_Dropped && !m_HasBeenCollectedBefore && m_Item->m_ID != Inventory::kFireRodLvl99) {
        SetMagicPoints(IsGrimey() ? 1 : Inventory::GetMaxMagicForItem(*m_Item, player.PlayerIndex()));
        m_HasBeenCollectedBefore = true;
    }

    // A clean relic adds its points to a carried one of the same kind.
    RelicCollectible* stackedInto = nullptr;
    bool stackedIntoSecond = false;
    if (!IsGrimey()) {
        const std::vector<RelicCollectible*> carried = inventory->CarriedRelics();
        for (size_t i = 0; i < carried.size(); ++i) {
            RelicCollectible* r = carried[i];
            // Relics merge when both are clean, share an item id and agree on UseGenieMagic.
            if (r == this || r->IsGrimey() || !r->Item() || r->Item()->m_ID != m_Item->m_ID || r->UseGenieMagic != UseGenieMagic) {
                continue;
            }
            // The sum is clamped, so 60 and 50 make 99 and the rest is lost.
            r->SetMagicPoints(r->MagicPoints() + m_MagicPoints);
            stackedInto = r;
            stackedIntoSecond = i == 1;
            break;
        }
    }
    // Has to run before the inventory takes this relic, while the carried list still shows just
    // the old ones.
    if (!stackedInto) CheckForRelicToDrop(player, destroyDroppedRelic, fromGenieRoulette);

    // Counted after the drop and before this relic is added: one carried relic under the coat
    // means the new one goes second and doesn't become the current one.
    const bool coatSecond = !stackedInto && WearsConjurersCoat(*inventory) && inventory->CarriedRelics().size() == 1;
    const bool shows = !coatSecond;
    // The screwdriver and relic rooms go without this notice; the first screwdriver and relic
    // rooms open the new item box after the trail.
    const bool notice = showNotificationIfFirstTime && m_Item->m_ID != kMagicScrewdriver && !InRelicRoom();
    if (!stackedInto) inventory->PickupRelicCollectible(*this, notice, fromGenieRoulette);
    PickupStoryLinks& questline = PickupStoryLinks::Get();
    // Read before the flag is set further down, or the first pickup would look like a repeat. The
    // static flag answers when no story link is installed.
    const bool pickedUpBefore = questline.omegaDriverPickedUp ? questline.omegaDriverPickedUp() : s_ScrewdriverPickedUp;
    const bool firstOmegaDriver = m_Item->m_ID == kMagicScrewdriver && !pickedUpBefore;

    IsHiddenDuringCollectSequence = false;
    const bool becomesCurrent = shows && !stackedIntoSecond;
    if (becomesCurrent && !fromGenieRoulette && canvas) canvas->StopGenieMagicRoulette();

    const UpgradeItem* item = m_Item;
    const engine::Vec3 at = GetObject().Position();
    if (useTrail) {
        engine::Vec3 start = customTrailStartPos;
        // A start of practically zero length means none was given, as from OnTouch; the relic's
        // own place relative to the camera is used then.
        if (start.x * start.x + start.y * start.y + start.z * start.z < 1e-10f) {
            const engine::Vec3 cam = CameraPosition();
            start = {at.x - cam.x, at.y - cam.y, 0.0f};
        }
        const bool openBox = firstOmegaDriver || InRelicRoom();
        // The sequence may finish after this call has returned, and a stacked relic is destroyed
        // by then. The handle gives null in that case where a plain pointer would dangle.
        engine::Handle<RelicCollectible> self(this);
        const bool relicRoom = InRelicRoom();
        auto done = [self, openBox, firstOmegaDriver, relicRoom, item] {
            if (RelicCollectible* r = self.Get()) r->IsHiddenDuringCollectSequence = false;
            if (!openBox) return;
            if (relicRoom) {
                StageController* stage = StageController::Instance();
                if (stage && stage->m_CurrentLevel) stage->m_CurrentLevel->m_IsInfiniteMagicZone = true;
            }
            IItemsCanvas* c = ItemsCanvasLink::Current();
            if (c) c->UpdateItemState();
            engine::Log::Info("OPEN RELIC NEW ITEM BOX ON COLLECT");
            std::function<void()> onClose;
            if (firstOmegaDriver) {
                onClose = [] {
                    if (StageController::Theme == ThemeId::DK_CASTLE && StageController::Stage == 1) {
                        if (auto& owl = PickupStoryLinks::Get().closeOmegaDriverDescription; owl) owl();
                        return;
                    }
                    engine::Log::Info("NOT ENTER CORRECTLY IN OMEGA DRIVER AFTER ITEM " +
                                      std::string(ThemeIdName(StageController::Theme)) + " " +
                                      std::to_string(StageController::Stage));
                };
            }
            if (c && item) {
                c->OpenNewItemUI(*item, true, std::move(onClose), !firstOmegaDriver);
            } else if (onClose) {
                // Without a box to close, the story step runs straight away so that it isn't lost.
                onClose();
            }
        };
        if (canvas) {
            canvas->StartAddingSequenceForRelic(start, stackedInto ? *stackedInto : *this, done, UseGenieMagic);
        } else {
            done();
        }
        if (becomesCurrent && !stackedInto) {
            IsHiddenDuringCollectSequence = true;
            if (canvas) canvas->UpdateItem(item);
        }
    } else if ((becomesCurrent || fromGenieRoulette) && canvas) {
        canvas->UpdateItem(item);
    }

    if (usePickupEffect) {
        if (engine::Templates::Has(kCollectEffect)) engine::Templates::Instantiate(kCollectEffect, at);
        for (int i = 0; i < 4; ++i) {
            const int dx = engine::Random::Range(-16, 16);
            const int dy = engine::Random::Range(-16, 16);
            SpawnSparkle({at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), at.z}, 0);
        }
    }
    if (canvas) canvas->UpdateItemState();

    // From here touches and fixed steps return early. CheckForRelicToDrop undoes these steps when
    // the relic is dropped: flag, active state and parent.
    m_Collected = true;
    m_DropFlicker = false;
    if (m_Rend) m_Rend->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    if (m_Animated) m_Animated->SetEnabled(false);
    GetObject().SetActive(false);
    GetObject().SetParent(&player.GetObject(), true);

    if (SoundManager* sound = RunEconomy::SoundService()) {
        // The first screwdriver gets the big reward sound below in place of the normal one.
        if (!firstOmegaDriver) sound->PlaySound(kPickupSound, kPickupVolume);
    }
    if (firstOmegaDriver) Collectible::BigRewardSFX();
    if (m_Item->m_ID == kMagicScrewdriver) {
        s_ScrewdriverPickedUp = true;
        questline.recordOmegaDriverPickedUp();
    }
    m_IsOnRelicPedestal = false;
    if (stackedInto) {
        // Its points now live in the carried relic; nothing keeps this object.
        GetObject().SetName(GetObject().Name() + std::string(kStackedSuffix));
        engine::Destroy(&GetObject());
    }
    return true;
}

void RelicCollectible::CheckForRelicToDrop(Player& player, bool destroyDroppedRelic, bool replaceItemFromRoulette)
{
    Inventory* inventory = InventoryOf(player);
    if (!inventory) return;
    const std::vector<RelicCollectible*> carried = inventory->CarriedRelics();
    const size_t n = carried.size();
    int index = -1;
    // Picks the slot to empty. A roulette win replaces the first relic. Otherwise the coat allows
    // two, so its second is dropped when both slots are full; without the coat, a single carried
    // relic is dropped. An index of -1 means there is room.
    if (replaceItemFromRoulette && n > 0) {
        index = 0;
    } else if (WearsConjurersCoat(*inventory)) {
        index = n == 2 ? 1 : -1;
    } else {
        index = n == 1 ? 0 : -1;
    }
    if (index < 0) return;
    RelicCollectible& drop = *carried[static_cast<size_t>(index)];
    inventory->ReleaseCarriedRelic(drop);
    // While this is set, OnFixedUpdate, OnTouch and Collect all return at once, and the relic
    // would lie there dead.
    drop.m_Collected = false;
    engine::SceneObject& o = drop.GetObject();
    o.SetActive(true);
    StageController* stage = StageController::Instance();
    engine::SceneObject* level = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
    // Moves it out from under the hero, who would otherwise carry it along. With no current level
    // it gets no parent.
    o.SetParent(level, true);
    o.SetPosition(player.GetObject().Position());
    drop.m_Dropped = true;
    drop.m_Type = RelicPickupType::Body;
    drop.UpdateBody();
    // Out behind the hero.
    if (drop.m_Body) drop.m_Body->SetVelocity({player.IsFacingRight() ? -kDropSideSpeed : kDropSideSpeed, kDropUpSpeed});
    if (drop.m_Animated) {
        drop.m_Animated->SetEnabled(true);
        drop.m_Animated->PlayAnimation(ANIM_FALL, true);
    }
    // The relic drops right at the hero, and its step counter isn't reset, so the animation gate
    // in Collect is what keeps it from being taken back at once. The flicker shows that wait.
    drop.m_DropFlicker = true;
    // The relic has already left the inventory, so its remaining points go with it.
    if (destroyDroppedRelic) engine::Destroy(&o);
}
