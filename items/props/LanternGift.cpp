/*
 * Builds a hanging lantern sign and runs its one-time gift. The ring child takes the hits and
 * forwards them to LanternGift on the root, which also checks the hero's buff each fixed step and
 * lights or dims the ring. A hit on the lit ring marks the gift as given, pushes the swing, draws
 * one reward from the flag set and starts a separate ring-out object. RegisterTemplate must run
 * before a lantern or its ring-out can be instantiated by name.
 */
#include "items/props/LanternGift.hpp"

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/Modifiers.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/props/SignSwing.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kMinThrow = 180.0f;
constexpr float kMaxThrow = 280.0f;
constexpr int kCollectDelay = 5;
constexpr float kHorSpeed = 70.0f;
// Farthest a sparkle appears from the ring on either axis, so the area is a square 40 wide, not a
// circle.
constexpr float kSparkleSpread = 20.0f;
constexpr float kSparkleRise = 20.0f;

void Sound(std::string_view clip, float volume, int priority)
{
    SoundManager::Play(clip, volume, false, 8, false, 1.0f, priority);
}

// Adds a library clip under a local name, the one PlayAnimation and the frame delegates use. With
// no clip at all, an empty animation still gets that name.
void AddAnim(Animated& anim, std::string_view clipName, std::string_view name, bool loop)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    anim.AddAnimation(std::move(a));
}

// Pool stock is keyed by name plus variant number: "gold sparkle" with variant 2 is looked up as
// "gold sparkle2". Returns null with no pool or when variant 0 is missing too, so a caller that
// uses the object must check it.
engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // A picture with fewer variants than drawn shows its first one.
    if (!pool->objNames.count(std::string(name) + std::to_string(variant))) variant = 0;
    if (!pool->objNames.count(std::string(name) + std::to_string(variant))) return nullptr;
    return pool->Create(name, variant, at);
}

// The ring-out that plays when the gift leaves: it calls back at its fourth frame and goes.
class LanternRingOut : public engine::Component {
public:
    // Read when the frame arrives, not when the delegate is set, so OnHit may assign it after the
    // object is instantiated.
    std::function<void()> m_AtFrame4;
    int m_Steps = 0;

protected:
    void OnStart() override
    {
        if (Animated* anim = GetObject().GetComponent<Animated>()) {
            LanternRingOut* self = this;
            anim->SetAnimFrameDelegate("a", LanternGift::kRingOutFrame, [self] {
                if (self->m_AtFrame4) self->m_AtFrame4();
            });
            // The template adds "a" as non-looping, which gives the animation an end to call this
            // on.
            anim->SetEndOfAnimDelegate("a", [self] { engine::Destroy(&self->GetObject()); });
        }
    }
};
} // namespace

// Board and ring are both children of the sign object that SignSwing rotates, so they swing as one
// while the root, which holds the gift, stays still.
void LanternGift::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        auto& gift = root.AddComponent<LanternGift>();
        gift.m_Rewards = v["rewards"].AsInt(GEMS);
        engine::SceneObject& sign = root.CreateChild("sign");
        auto& swing = sign.AddComponent<SignSwing>();
        engine::PlaceholderDesc desc;
        desc.width = 16;
        desc.height = 20;
        auto& signSprite = sign.CreateChild("board").AddComponent<engine::SpriteRenderer>();
        signSprite.SetSprite(engine::SpriteLibrary::Get("items/lantern_sign", desc));
        signSprite.GetObject().SetLocalPosition(engine::Vec3{0.0f, -12.0f, 0.0f});
        signSprite.SetSortingLayerName("Default");
        engine::SceneObject& ring = sign.CreateChild("ring");
        // Placed by the swing's own m_RingDrop, the length RingX calculates with, so the two must
        // stay equal.
        ring.SetLocalPosition(engine::Vec3{0.0f, -swing.m_RingDrop, 0.0f});
        ring.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Default");
        auto& anim = ring.AddComponent<Animated>();
        AddAnim(anim, "lantern ring normal", "normal", true);
        AddAnim(anim, "lantern ring treasure", "treasure", true);
        auto& box = ring.AddComponent<engine::BoxCollider>();
        box.SetSize({12.0f, 12.0f});
        box.SetTrigger(true);
        LanternGift* self = &gift;
        ring.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& d) { self->OnHit(d); });
        gift.m_Ring = &ring;
        gift.m_RingAnim = &anim;
    });
    engine::Templates::Register("lantern ring out", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        auto& anim = root.AddComponent<Animated>();
        AddAnim(anim, "lantern ring out a", "a", false);
        root.AddComponent<LanternRingOut>();
    });
}

// Counts the set bits among the lowest six: GEMS | KEY = 10 gives 2, and higher bits are ignored.
int LanternGift::CountRewards(int flags)
{
    int n = 0;
    for (int i = 0; i < kRewardKinds; ++i) n += (flags >> i) & 1;
    return n;
}

// Counts the draw down over the set flags. With flags 42 (GEMS, KEY, MAGIC_BOTTLE) and draw 1, bit
// 1 lowers the draw to 0 and bit 3 returns 8, KEY. A draw at or above the count runs off the end
// and gives 0.
int LanternGift::PickReward(int flags, int draw)
{
    for (int i = 0; i < kRewardKinds; ++i) {
        if (!((flags >> i) & 1)) continue;
        if (draw-- == 0) return 1 << i;
    }
    return 0;
}

void LanternGift::OnFixedUpdate()
{
    const Player* hero = StageController::CurrentHero();
    // A given gift counts as not wanted, so the ring goes back to normal on the step after the hit
    // even while the buff lasts.
    const bool wants = hero && hero->BUFF_LANTERN_GIFT && !m_HasSpawnedGift;
    if (m_Enabled && !wants) {
        if (m_RingAnim) m_RingAnim->PlayAnimation("normal", true);
        m_Enabled = false;
        return;
    }
    if (!m_Enabled && wants) {
        if (m_RingAnim) m_RingAnim->PlayAnimation("treasure", true);
        m_Enabled = true;
    }
    if (!m_Enabled || !m_Ring) return;
    const StageController* stage = StageController::Instance();
    // On the step count's multiples of 15 no chance is drawn; the sparkle's variant and offset always are.
    const bool due = (stage && stage->Timer() % kSparkleEvery == 0) || engine::Random::Range(0, kSparkleEvery) == 0;
    // With a stage, one step in 15 is certain and the other 14 have a chance of 1 in 15 each,
    // about 1.9 sparkles per 15 steps.
    if (!due) return;
    const engine::Vec3 p = m_Ring->Position();
    const int variant = engine::Random::Range(0, 3);
    const float dx = engine::Random::Range(-kSparkleSpread, kSparkleSpread);
    const float dy = engine::Random::Range(-kSparkleSpread, kSparkleSpread);
    if (engine::SceneObject* sparkle = FromPool("gold sparkle", variant, {p.x + dx, p.y + dy, p.z})) {
        if (auto* body = sparkle->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, kSparkleRise});
    }
}

void LanternGift::OnHit(const Destructible::HitData& data)
{
    // One reward per lantern: the gift counts as given from the hit on, not from the ring-out.
    if (!m_Enabled || m_HasSpawnedGift) return;
    m_HasSpawnedGift = true;
    const engine::Vec3 ring = m_Ring ? m_Ring->Position() : GetObject().Position();
    FromPool("smack effect", 0, ring);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (SignSwing* swing = GetObject().GetComponentInChildren<SignSwing>()) {
        // Without any hero the comparison below is false and the hit counts as coming from the
        // left.
        const Player* hero = data.player ? data.player : StageController::CurrentHero();
        swing->OnHit(hero && hero->GetObject().Position().x > ring.x);
    }
    // Counting first keeps the draw in 0 to count - 1, the range PickReward expects. An empty set
    // skips draw and spawn, but the ring-out and sounds still follow.
    const int count = CountRewards(m_Rewards);
    if (count == 0) {
        engine::Log::Warning("lantern gift '" + GetObject().Name() + "': no reward set; it gives nothing");
    } else {
        SpawnReward(static_cast<REWARD>(PickReward(m_Rewards, engine::Random::Range(0, count))));
    }
    if (engine::SceneObject* out = engine::Templates::TryInstantiate("lantern ring out", ring)) {
        if (auto* ringOut = out->GetComponent<LanternRingOut>()) {
            LanternGift* self = this;
            ringOut->m_AtFrame4 = [self] { self->BackToNormal(); };
        }
    }
    Sound("capsule_glass_destroy", 0.9f, 0);
    Sound("player_familiar_fruddle_kiss", 0.7f, 128);
}

// Rewards start 12 above the ring. A value that matches no single flag, 0 included, spawns
// nothing.
void LanternGift::SpawnReward(REWARD reward)
{
    const engine::Vec3 base = m_Ring ? m_Ring->Position() : GetObject().Position();
    const engine::Vec3 p{base.x, base.y + kRewardAbove, base.z};
    using D = HorDirection;
    switch (reward) {
    case FOOD:
        Collectible::SpawnFood(engine::Random::Range(0, 2), p, D::NONE, kMinThrow, kMaxThrow, kCollectDelay, kHorSpeed, -1, false, false);
        break;
    case GEMS:
        // Three spawns whose values add up to 80.
        for (int value : {38, 38, 4}) {
            Collectible::SpawnGems(value, p, D::NONE, kMinThrow, kMaxThrow, kCollectDelay, 0, false, kHorSpeed, -1, false, false);
        }
        break;
    case RELIC: {
        // Used as it stands if the catalogue is absent or has no entry for it.
        std::string name = "RelicPickup_Body";
        if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
            name = catalogue->GetObject(name);
        }
        engine::Templates::TryInstantiate(name, p, GetObject().Parent());
        break;
    }
    case KEY:
        if (engine::SceneObject* key = Inventory::SpawnKey(Modifiers::GetRandomKeySpawn(), p, true)) {
            if (ItemFollow* item = key->GetComponent<ItemFollow>()) item->HopWhenSpawned(kHopSpeed, 0.0f);
        }
        break;
    case EGG:
        // As with the key, a failed spawn gives nothing and the gift still counts as given.
        if (engine::SceneObject* egg = Inventory::SpawnEgg(Modifiers::GetRandomEggSpawn(), p)) {
            if (ItemFollow* item = egg->GetComponent<ItemFollow>()) item->HopWhenSpawned(kHopSpeed, 0.0f);
        }
        break;
    case MAGIC_BOTTLE:
        Collectible::SpawnPotion(p, D::NONE, kMinThrow, kMaxThrow, kCollectDelay, -1, false);
        break;
    }
}
