/*
 * Builds the chests and carries each from placement to payout. A normal chest opens when hit; a
 * locked one takes keys that fly to its keyhole. Opening starts m_OpenTimer, which runs the shine
 * and, after a wait, looks for a hero in reach. Collecting then starts m_CollectTimer, which
 * sprays food and gems burst by burst, sets both timers back to zero and lets the hero go. Init
 * must run before OnStart, because the tile it stores finds the save bit of a chest on stage 0.
 */
#include "items/follow/Chest.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "enemies/framework/Destructible.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/IGroundStage.hpp"

namespace {

constexpr float kSoundVolume = 1.5f;
constexpr float kHitSoundVolume = 0.7f;
constexpr int kHitSoundGap = 4;
constexpr float kGemBurstVolume = 0.4f;
constexpr std::string_view kLockParticle = "lock particle";
constexpr std::string_view kChestOpenEffect = "chest open";
constexpr std::string_view kGoldSparkle = "gold sparkle";
constexpr int kGoldSparkleVariants = 3;
constexpr int kSparkleEvery = 16;
constexpr int kSparkleHalf = 8;
constexpr int kFirstBurstStep = 8;
constexpr int kBurstEvery = 8;
// Added to the multiples of 8, this gives bursts at steps 8, 11, 16, 19, 24, 27, so the gaps
// alternate between 3 and 5 steps.
constexpr int kSecondBurstOffset = 3;
constexpr float kSprayLeft = -7.0f;
constexpr float kSprayRight = 15.0f;
constexpr float kSprayAbove = 26.0f;
constexpr float kSprayMinHeight = 240.0f;
constexpr float kSprayMaxHeight = 320.0f;
constexpr int kSprayCollectDelay = 15;
constexpr float kSprayHorSpeed = 70.0f;
constexpr int kMeatFood = 2;
// The share of gem bursts that turn lucky when the more-gems modifier is on.
constexpr float kLuckyShare = 0.2f;
constexpr float kHeroOffsetX = 6.0f;
constexpr float kHeroOffsetXMirrored = 12.0f;
constexpr float kHeroAbove = 16.0f;
constexpr float kOwlAbove = 38.0f;
constexpr int kLockParticleLife = 60;

struct ChestShape {
    std::string_view name;
    Chest::TYPE type;
    bool canBeReplaced;
};
constexpr ChestShape kChests[] = {
    {Chest::kNormalTemplate, Chest::TYPE::NORMAL, true},
    {Chest::kLockedTemplate, Chest::TYPE::LOCKED, true},
    // A forced lock stays where the stage put it: it pairs through its wall secret.
    {Chest::kLockedForcedTemplate, Chest::TYPE::LOCKED, false},
};

SoundManager* Sound() { return RunEconomy::SoundService(); }


engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 at, engine::SceneObject* parent = nullptr)
{
    // The flag separates two kinds of null: a pooled name that yielded nothing stays null, while a
    // name the pool does not handle is built from its template.
    bool pooled = false;
    engine::SceneObject* made = ObjectPool::CreateIfPooledOrFirst(name, variant, at, parent, pooled);
    return pooled ? made : engine::Templates::TryInstantiate(name, at, parent);
}

void AddClip(Animated& anim, std::string_view name, int frames, bool loop, std::string_view sprite)
{
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.loop = loop;
    engine::PlaceholderDesc desc;
    desc.width = 24;
    desc.height = 16;
    // The same sprite is repeated for the whole clip, so the frame count sets the clip's length.
    // The frame delegates in OnStart need that length: the locked chest's last one sits on frame
    // 22 of 26.
    for (int i = 0; i < frames; ++i) a.sprites.push_back(engine::SpriteLibrary::Get(std::string(sprite), desc));
    anim.AddAnimation(std::move(a));
}

// The lock piece a normal chest throws off: it flies, falls and goes.
class LockParticle : public engine::Component {
protected:
    void OnFixedUpdate() override
    {
        // Removes itself on its 60th fixed step.
        if (++m_Steps >= kLockParticleLife) engine::Destroy(&GetObject());
    }

private:
    int m_Steps = 0;
};

void BuildChest(engine::SceneObject& root, const ChestShape& shape)
{
    const bool locked = shape.type == Chest::TYPE::LOCKED;
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetFreezeRotation(true);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({24.0f, 16.0f});
    // Half the box's height, so its lower edge lies on the object's origin and the chest stands on
    // the floor.
    box.SetOffset({0.0f, 8.0f});
    root.AddComponent<Destructible>();
    engine::SceneObject& sprite = root.CreateChild("sprite");
    sprite.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    auto& anim = sprite.AddComponent<Animated>();
    const std::string art = locked ? "items/chest_locked" : "items/chest";
    AddClip(anim, "idle", 1, true, art);
    // A locked chest's lock turns and falls before the lid lifts.
    AddClip(anim, "open", locked ? 26 : 14, false, art + "_open");
    AddClip(anim, "hit", 4, false, art);
    // A locked chest falls back to "idle" after the hit clip, ready to show the next one.
    anim.GetAnimation("hit")->nextAnimation = "idle";
    engine::SceneObject& shine = root.CreateChild("shine");
    shine.SetLocalPosition(engine::Vec3{0.0f, 14.0f, 0.0f});
    engine::PlaceholderDesc glow;
    glow.width = 32;
    glow.height = 24;
    auto& shineRenderer = shine.AddComponent<engine::SpriteRenderer>();
    shineRenderer.SetSprite(engine::SpriteLibrary::Get("items/chest_shine", glow));
    shineRenderer.SetSortingLayerName("Default");
    shineRenderer.SetSortingOrder(1);
    shine.SetActive(false);
    engine::SceneObject& lock = root.CreateChild("lock particle position");
    lock.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
    engine::SceneObject& keyhole = root.CreateChild("keyhole");
    keyhole.SetLocalPosition(engine::Vec3{0.0f, 9.0f, 0.0f});
    // A hero touching a locked chest hands over its keys.
    engine::SceneObject& touch = root.CreateChild("touch");
    auto& trigger = touch.AddComponent<engine::BoxCollider>();
    // Four wider than the solid box on either side, so a hero standing against the chest still
    // touches the trigger.
    trigger.SetSize({32.0f, 24.0f});
    trigger.SetOffset({0.0f, 8.0f});
    trigger.SetTrigger(true);
    // Only the forced lock carries the wall secret; Init reads it to decide whether this lock
    // takes part in key matching.
    if (!shape.canBeReplaced) root.AddComponent<InsideWallSecret>().m_Reward = InsideWallSecret::kChest;
    auto& chest = root.AddComponent<Chest>();
    chest.m_Type = shape.type;
    chest.m_CanBeReplaced = shape.canBeReplaced;
    chest.m_Anim = &anim;
    chest.m_Renderer = &renderer;
    chest.m_Shine = &shine;
    chest.m_LockParticlePosition = &lock;
    chest.m_KeyholeObj = &keyhole;
    auto& importer = root.AddComponent<ObjectImporter>();
    // Placed in the open cell above the floor: centred on it, standing on the floor.
    importer.m_EditorToGamePositionOffset = engine::Vec3{8.0f, -16.0f, 0.0f};
    // The event's lambda holds a plain pointer, which works because importer and chest are
    // components of the same object.
    Chest* c = &chest;
    importer.m_InitEvent.Add([c](const ObjectImporter::INIT_DATA& data) { c->Init(data); });
}

bool HeroTag(const engine::Collider& other)
{
    // The hero is recognised by the collider's own tag, by a Player further up its parents, or by
    // the tag of the body it belongs to, since his colliders sit on child objects.
    if (other.GetObject().CompareTag("Player") || other.GetObject().GetComponentInParent<Player>()) return true;
    const engine::Rigidbody* rb = other.AttachedRigidbody();
    return rb && rb->GetObject().CompareTag("Player");
}

} // namespace

void Chest::RegisterTemplates()
{
    for (const ChestShape& shape : kChests) {
        // The shape is captured by copy, so the builder does not lean on the loop variable after
        // registration.
        engine::Templates::Register(std::string(shape.name), [shape](engine::SceneObject& root, const engine::Value& v) {
            BuildChest(root, shape);
            Chest* chest = root.GetComponent<Chest>();
            // The value already on the chest is passed as the fallback, so a template without the
            // entry keeps it.
            chest->m_KeysRequiredLeft = v["keysRequired"].AsInt(chest->m_KeysRequiredLeft);
            chest->m_OpenEffectsFrame = v["openEffectsFrame"].AsInt(chest->m_OpenEffectsFrame);
            chest->m_UsePerspective = v["usePerspective"].AsBool(chest->m_UsePerspective);
            if (v["gemValues"].IsArray()) {
                // A given list replaces the default instead of adding to it, and an empty array
                // leaves no bursts, which CollectStep has to cope with.
                chest->m_GemValues.clear();
                for (size_t i = 0; i < v["gemValues"].Size(); ++i) chest->m_GemValues.push_back(v["gemValues"][i].AsInt(0));
            }
        });
    }
    engine::Templates::Register(std::string(kLockParticle), [](engine::SceneObject& root, const engine::Value&) {
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(30.0f);
        engine::PlaceholderDesc desc;
        desc.width = desc.height = 4;
        auto& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(engine::SpriteLibrary::Get("items/chest_lock_particle", desc));
        sr.SetSortingLayerName("Effects");
        root.AddComponent<LockParticle>();
    });
}

void Chest::OnAwake()
{
    m_Box = GetObject().GetComponent<engine::BoxCollider>();
    // Fills in the parts that were not set by the builder, looking them up through the "sprite"
    // child.
    if (!m_Anim) {
        if (engine::SceneObject* sprite = GetObject().FindChild("sprite")) m_Anim = sprite->GetComponent<Animated>();
    }
    if (!m_Renderer && m_Anim) m_Renderer = m_Anim->GetObject().GetComponent<engine::SpriteRenderer>();
    if (Destructible* hittable = GetObject().GetComponent<Destructible>()) {
        // Hits reach the chest through this event; OnHit is where normal and locked chests part
        // ways.
        hittable->m_OnHitEvent.Add([this](const Destructible::HitData& data) { OnHit(data.player, data.bopped); });
    }
}

int Chest::GuildBit() const
{
    IGroundStage* stage = GroundStage::Current();
    // The index comes from the tile stored by Init, so the read in OnStart and the write in
    // StartCollecting meet on the same bit. Minus one means there is no bit, and zero is a valid
    // one.
    if (!stage) return -1;
    return stage->GuildSavedObjectIndex(m_ObjectImporterData.level, m_ObjectImporterData.xEditorTile,
                                        m_ObjectImporterData.yEditorTile);
}

void Chest::Init(const ObjectImporter::INIT_DATA& data)
{
    StageController* stage = StageController::Instance();
    m_ObjectImporterData = data;
    m_Level = data.level;
    const bool sideRoom = m_Level && m_Level->m_IsSideRoom;
    // Replaceable chests in the main level are listed for the stage from stage 1 on. Side-room
    // chests go to their level's own list further down.
    if (stage && !sideRoom && m_CanBeReplaced && StageController::Stage > 0) {
        stage->m_NonSideRoomSecretItems.emplace_back(&GetObject());
    }
    if (m_Type == TYPE::LOCKED && stage) {
        const InsideWallSecret* secret = GetObject().GetComponent<InsideWallSecret>();
        bool pairs = m_CanBeReplaced;
        // A wall secret pairs when it is outside the wall or its cracks lead to it.
        if (!pairs && secret) pairs = !secret->m_InsideWall || secret->m_IsAccessible;
        if (pairs) {
            // Locks the stage still has to force use up that number and register no pair. With 1
            // left, the first lock lowers it to 0 and the second is added to the matches, where
            // ChooseTreasureType can find it.
            if (stage->NumberOfLocksLeftToForce < 1) {
                StageController::OBJECT_PAIR_MATCH pair;
                pair.objectToMatch = engine::Handle<engine::SceneObject>(&GetObject());
                stage->KeyLockMatches.push_back(pair);
            } else {
                --stage->NumberOfLocksLeftToForce;
            }
        }
    }
    // What follows is for side rooms. The flag can be true only with a level set, so the level may
    // be used without another check.
    if (!sideRoom) return;
    if (m_Level->m_SideRoomInfo.questID == kFindOwlQuest) {
        // The returned callback is kept until Open runs it. In this room the chest is left out of
        // the items that can be swapped, even when no owl could be perched.
        m_OnOpenForOwl = PickupStoryLinks::Get().perchOwlOnChest(GetObject(), m_Level, data.xEditorTile, data.yEditorTile);
        if (!m_OnOpenForOwl) engine::Log::Warning("chest: no owl character to perch on the chest in the \"FIND_OWL\" room");
        return;
    }
    m_Level->m_SwapOnTheGoItems.emplace_back(&GetObject());
}

void Chest::OnStart()
{
    if (m_Anim) {
        // The locked clip spends its first frames on the lock, so its sound waits for frame 17 and
        // its effect for frame 22; a normal chest uses frames 0 and 1.
        const int soundFrame = m_Type == TYPE::LOCKED ? 17 : 0;
        const int effectFrame = m_Type == TYPE::LOCKED ? 22 : 1;
        m_Anim->SetAnimFrameDelegate("open", soundFrame, [] {
            if (SoundManager* s = Sound()) s->PlaySound("chest open", kSoundVolume, false, 8, false, 1.0f, 128);
        });
        m_Anim->SetAnimFrameDelegate("open", effectFrame, [this] {
            const engine::Vec3 at = GetObject().Position();
            FromPool(kChestOpenEffect, 0, at);
        });
    }
    if (StageController::Stage == 0) {
        if (m_Renderer) {
            m_Renderer->SetSortingLayerName("Default");
            m_Renderer->SetSortingOrder(0);
        }
        const int bit = GuildBit();
        // A reward already taken from this tile on stage 0 is not offered again: the chest removes
        // itself when its bit is set.
        if (bit >= 0 && SaveManager::GetBitValue(kGuildRewardKey, bit)) engine::Destroy(&GetObject());
    }
}

void Chest::Flip(bool flipped)
{
    engine::Vec3 s = GetObject().LocalScale();
    // Writes the sign with a size of 1, whatever the width was before. StartCollecting reads this
    // sign to place the hero.
    s.x = flipped ? -1.0f : 1.0f;
    GetObject().SetLocalScale(s);
}

// Worked out from two facts: a closed chest has timer 0 and its box on, an opened one has the
// timer running and its box off, and a collected one has timer 0 and its box off. A chest without
// a box does not count as collected.
bool Chest::HasBeenCollected() const { return m_OpenTimer == 0 && m_Box && !m_Box->IsEnabled(); }

bool Chest::ShineShown() const { return m_Shine && m_Shine->ActiveSelf(); }

engine::Vec3 Chest::Keyhole() const
{
    return m_KeyholeObj ? m_KeyholeObj->Position() : GetObject().Position();
}

std::string Chest::GetSortingLayerName() const { return m_Renderer ? m_Renderer->SortingLayerName() : "Default"; }

int Chest::GetSortingOrder() const { return m_Renderer ? m_Renderer->SortingOrder() : 0; }

void Chest::OnHit(Player* hero, bool bopped)
{
    if (m_Type == TYPE::NORMAL) {
        // Both tests are needed, since the timer is back at 0 after collecting and would let a
        // spent chest open again.
        if (!IsOpen() && !HasBeenCollected()) Open(hero);
        return;
    }
    const bool opening = m_Anim && m_Anim->GetCurrentAnimation() == "open";
    // No reaction once the lid is moving or when enough keys are already on their way.
    if (opening || m_KeysRequiredLeft <= 0) return;
    if (m_Anim) m_Anim->PlayAnimation("hit", true);
    if (SoundManager* s = Sound()) {
        s->PlaySound("chest_locked", kHitSoundVolume, false, kHitSoundGap, false, 1.0f, 128);
        s->PlaySound("player_buff_super_knockback", kHitSoundVolume, false, kHitSoundGap, false, 1.0f, 128);
    }
    // A bop also hands over a key, just as touching the chest does; other hits merely rattle it.
    if (bopped) {
        if (SoundManager* s = Sound()) s->PlaySound("enemy_bopped", kHitSoundVolume, false, 8, false, 1.0f, 128);
        HandOverKey();
    }
}

void Chest::OnTriggerStay(engine::Collider& other)
{
    // This repeats for as long as the hero stays in contact; HandOverKey's own checks keep one key
    // from being sent twice.
    if (HeroTag(other)) OnPlayerContact();
}

void Chest::OnPlayerContact()
{
    if (m_Type == TYPE::LOCKED && m_KeysRequiredLeft > 0) HandOverKey();
}

void Chest::HandOverKey()
{
    Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory || m_KeysRequiredLeft <= 0) return;
    ItemFollow* key = inventory->FindKeyForDoor(Inventory::kSideLockedDoor, false, 1);
    // A key that already has a keyhole is in flight and must not be counted again, so this call
    // leaves the chest unchanged.
    if (!key || key->TargetKeyhole()) return;
    key->TravelToKeyhole(*this, Keyhole());
    // The count drops when the key sets out, not when it arrives. A skeleton key is worth three,
    // so a chest needing one ends at -2; that is why the tests ask for zero or less.
    m_KeysRequiredLeft -= key->m_Type == ItemFollow::TYPE::KEY_SKELETON ? 3 : 1;
}

// Does not look at m_KeysRequiredLeft, so the caller has to decide when the keys are complete.
void Chest::OpenWithKey() { Open(StageController::CurrentHero()); }

void Chest::Open(Player* player)
{
    // The callback is taken out before it is called, so it runs once even if it leads back into
    // Open.
    if (m_OnOpenForOwl) std::exchange(m_OnOpenForOwl, nullptr)();
    if (m_Anim) m_Anim->PlayAnimation("open", true);
    // The box goes off for good here; together with the timer it tells the closed, open and
    // collected states apart.
    if (m_Box) m_Box->SetEnabled(false);
    // Only a normal chest throws off a separate lock piece; on a locked one the lock falls within
    // the clip.
    if (m_Type == TYPE::NORMAL && m_LockParticlePosition) {
        engine::Vec3 at = m_LockParticlePosition->Position();
        at.z = 0.0f;
        if (engine::SceneObject* lock = FromPool(kLockParticle, 0, at)) {
            if (auto* body = lock->GetComponent<engine::Rigidbody>()) {
                const float vx = engine::Random::Range(-70.0f, 70.0f);
                const float vy = engine::Random::Range(180.0f, 260.0f);
                body->SetVelocity({vx, vy});
            }
        }
    }
    // Any value above zero makes OnFixedUpdate run OpenStep.
    m_OpenTimer = 1;
    m_Player = player;
    engine::Log::Debug("chest opened: " + GetObject().Name());
}

Player* Chest::CheckPlayerProximity() const
{
    const StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    const engine::Vec3 at = GetObject().Position();
    Player* hero = stage->GetNearestPlayer(at.x, at.y);
    // Only a hero moved by physics can collect; one whose body is missing or of another type is
    // treated as out of reach.
    if (!hero || !hero->Body() || hero->Body()->Type() != engine::BodyType::DYNAMIC) return nullptr;
    const engine::Vec2 h = hero->Position();
    const float dx = at.x - h.x;
    const float dy = at.y - (h.y - kReachBelowHero);
    // The distance is taken from a point kReachBelowHero under the hero's position. Comparing
    // squares avoids the root, and a hero exactly at the limit counts as in reach.
    return dx * dx + dy * dy <= kReach * kReach ? hero : nullptr;
}

void Chest::OnFixedUpdate()
{
    // The order matters: when OpenStep starts collecting, CollectStep runs in the same fixed step
    // and raises the timer from 1 to 2, the value at which the food comes out.
    if (m_OpenTimer > 0) OpenStep();
    if (m_CollectTimer >= 1) CollectStep();
}

void Chest::GoldSparkle()
{
    const engine::Vec3 at = GetObject().Position();
    // The upper bound is left out of an integer draw, so the variant is 0, 1 or 2.
    const int variant = engine::Random::Range(0, kGoldSparkleVariants);
    const float dx = engine::Random::Range(-16.0f, 16.0f);
    const float dy = engine::Random::Range(-4.0f, 18.0f);
    const engine::Vec3 p{at.x + dx, at.y + 16.0f + dy, at.z};
    if (engine::SceneObject* sparkle = FromPool(kGoldSparkle, variant, p)) {
        if (auto* body = sparkle->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, 20.0f});
    }
}

void Chest::OpenStep()
{
    ++m_OpenTimer;
    // A latch: once the clip has reached the effects frame the shine stays on, whatever the
    // animation shows afterwards, until CollectStep clears it.
    if (m_Anim && m_Anim->GetCurrentAnimation() == "open" && m_Anim->GetCurrentFrame() >= m_OpenEffectsFrame) m_ShineOn = true;
    if (m_ShineOn) {
        if (m_Shine && !m_Shine->ActiveSelf()) m_Shine->SetActive(true);
        // The wait before collecting is counted from the shine, not from the opening, so a long
        // lid clip does not shorten it.
        ++m_ReadyToCollectTimer;
        if (m_Shine) {
            if (auto* sr = m_Shine->GetComponent<engine::SpriteRenderer>()) {
                // The cosine is brought to 0 to 1, so alpha swings between 0.15 and 0.35, with one
                // full swing about every 50 steps.
                const float alpha = 0.15f + 0.2f * (std::cos(static_cast<float>(m_OpenTimer) * 0.125f) + 1.0f) / 2.0f;
                sr->SetColor({1.0f, 1.0f, 1.0f, alpha});
            }
        }
        if (m_DoGoldSparkles) {
            if (m_OpenTimer % kSparkleEvery == 0) GoldSparkle();
            // Halfway between the certain sparkles one more comes at even odds, which averages
            // three sparkles per 32 steps.
            if (m_OpenTimer % kSparkleEvery == kSparkleHalf && engine::Random::Range(0, 2) == 0) GoldSparkle();
        }
    }
    // A running collect timer keeps the chest from being collected a second time while OpenStep
    // goes on animating the shine.
    if (m_CollectTimer != 0 || m_ReadyToCollectTimer < kReadyToCollectSteps) return;
    Player* hero = CheckPlayerProximity();
    // A hero in one of these states, or standing on a moving object, is not refused for good: the
    // checks are made again on the next step.
    if (!hero || hero->GetCurrentAnimation() == "hurt" || hero->IsDead() || hero->IsState(Player::INSIDE_COFFER)) return;
    if (const GroundDetection* ground = hero->GetObject().GetComponent<GroundDetection>(); ground && ground->m_MovingObject.Get()) return;
    StartCollecting(*hero);
}

Player::CollectTreasureType Chest::ChooseTreasureType() const
{
    using T = Player::CollectTreasureType;
    // The first match wins: a locked chest's modifier comes before the stage, then a lock waiting
    // for a key, then a nest waiting for an egg, and a random treasure last.
    if (m_Type == TYPE::LOCKED) {
        switch (Modifiers::GetLockedChestTempHealthOrMagic()) {
        case Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH: return T::TEMP_HEART_CONTAINER;
        case Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_MAGIC: return T::MAX_MAGIC_CONTAINER;
        case Modifiers::TEMP_HEALTH_OR_MAGIC::OTHER: break;
        }
    }
    if (StageController::Stage < 1) return T::GEM;
    const engine::Vec3 at = GetObject().Position();
    // A lock's pair asks for a key on the way to it: the opened chest's own pair gives no key for itself.
    if (const auto* lock = StageController::ShouldForceMatch(at, StageController::OBJECT_PAIR_TYPE::LOCK);
        lock && lock->objectToMatch.Get() != &GetObject()) {
        return T::KEY;
    }
    if (StageController::ShouldForceMatch(at, StageController::OBJECT_PAIR_TYPE::NEST)) return T::EGG;
    return T::RANDOM;
}

void Chest::SetHeroLayer(Player& hero, std::string_view layer)
{
    const int id = engine::Layers::NameToLayer(layer);
    engine::SceneObject* colliders = hero.GetObject().FindChild("colliders");
    // An unknown layer name or a missing "colliders" child leaves the layers alone. The change
    // covers that child and its direct children, not deeper ones.
    if (id < 0 || !colliders) return;
    colliders->SetLayer(id);
    for (int i = 0; i < colliders->ChildCount(); ++i) colliders->Child(i)->SetLayer(id);
}

void Chest::StartCollecting(Player& hero)
{
    engine::Log::Debug("chest collected: " + GetObject().Name());
    m_CollectTimer = 1;
    if (StageController::Stage == 0) {
        const int bit = GuildBit();
        // Saved as collecting starts, before the gems are out, so leaving in the middle of the
        // spray still counts the chest as taken.
        if (bit >= 0) SaveManager::SetBitValue(kGuildRewardKey, bit, true, 0);
    }
    m_Player = &hero;
    const engine::Vec3 at = GetObject().Position();
    const bool mirrored = GetObject().LocalScale().x < 0.0f;
    const engine::Vec3 h = hero.GetObject().Position();
    // The hero is put left of the chest's origin in both directions: with the chest at 100 he
    // stands at 94, or at 88 when it is mirrored. The body is given the same place below so that
    // physics does not go on from the old one.
    hero.GetObject().SetPosition(engine::Vec3{at.x - (mirrored ? kHeroOffsetXMirrored : kHeroOffsetX), at.y + kHeroAbove, h.z});
    if (hero.Body()) hero.Body()->SetPosition({at.x - (mirrored ? kHeroOffsetXMirrored : kHeroOffsetX), at.y + kHeroAbove});
    hero.CollectTreasure(ChooseTreasureType(), true, true);
    // Lasts for the whole spray; CollectStep puts the "Player" layer back when the last burst is
    // out.
    SetHeroLayer(hero, "Invincible");
    m_LuckyStates.clear();
    if (Modifiers::MORE_GEMS()) {
        const int bursts = static_cast<int>(m_GemValues.size());
        // Two bursts give 0.4 and so none lucky, five give 1, and eight give 1.6, which rounds to
        // 2. With none the list stays empty, and CollectStep reads that as no lucky burst.
        const int n = static_cast<int>(std::lround(kLuckyShare * static_cast<float>(bursts)));   // halves away from zero
        if (n > 0) {
            m_LuckyStates.assign(static_cast<size_t>(bursts), false);
            for (int k = 0; k < n && k < bursts;) {
                const int i = engine::Random::Range(0, bursts);
                // An index drawn twice is drawn again without counting, so exactly n different
                // bursts become lucky.
                if (m_LuckyStates[static_cast<size_t>(i)]) continue;
                m_LuckyStates[static_cast<size_t>(i)] = true;
                ++k;
            }
            m_DoGoldSparkles = false;
            Collectible::ResetLuckyGemParity();
        }
    }
}

int Chest::BurstValue(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_GemValues.size())) return 0;
    // Rounded down after scaling: a gem value of 5 at a factor of 1.5 gives 7. An index outside
    // the list is worth 0.
    return static_cast<int>(std::floor(Modifiers::GetChestGemSpawn(m_Type == TYPE::LOCKED) *
                                       static_cast<float>(m_GemValues[static_cast<size_t>(i)])));
}

void Chest::CollectStep()
{
    const int t = ++m_CollectTimer;
    const engine::Vec3 at = GetObject().Position();
    if (t == 2) {
        const std::array<int, 2> food = Modifiers::GetChestFoodSpawn();
        if (food[0] != 0 || food[1] != 0) {
            // One is added because the upper bound is left out, so a pair of 1 and 2 gives one or
            // two pieces. A pair of zeros skips the draw altogether.
            const int count = engine::Random::Range(food[0], food[1] + 1);
            for (int i = 0; i < count; ++i) {
                const bool rotten = DifficultySettings::IsOn(DifficultySettings::ID::HP_DROP_AMOUNT);
                int kind = 0;
                if (!rotten) {
                    kind = engine::Random::Range(0, 2);
                    // One roll in ten replaces the first pick with meat, so kinds 0 and 1 come up
                    // 45 percent of the time each and meat 10. Rotten food keeps kind 0 and makes
                    // neither draw.
                    if (engine::Random::Range(0, 10) == 0) kind = kMeatFood;
                }
                const engine::Vec3 p{at.x + engine::Random::Range(kSprayLeft, kSprayRight), at.y + kSprayAbove, at.z};
                Collectible::SpawnFood(kind, p, HorDirection::NONE, kSprayMinHeight, kSprayMaxHeight, kSprayCollectDelay,
                                       kSprayHorSpeed, -1, true, rotten);
            }
        }
    }
    const int bursts = static_cast<int>(m_GemValues.size());
    if (bursts == 0 && t == kFirstBurstStep) {
        static bool logged = false;
        // The static flag is shared by the chests, so the error is logged once per run of the
        // program.
        if (!logged) engine::Log::Error("chest: no gem values; the chest sprays no gems");
        logged = true;
    }
    // At most one burst per step, and the count of bursts already made picks the next value. Five
    // values go out at steps 8, 11, 16, 19 and 24.
    if (t >= kFirstBurstStep && (t % kBurstEvery == 0 || t % kBurstEvery == kSecondBurstOffset) && m_TotalGemsSpawned < bursts) {
        const int i = m_TotalGemsSpawned;
        const bool lucky = !m_LuckyStates.empty() && m_LuckyStates[static_cast<size_t>(i)];
        const engine::Vec3 p{at.x + engine::Random::Range(kSprayLeft, kSprayRight), at.y + kSprayAbove, at.z};
        Collectible::SpawnGems(true, BurstValue(i), p, HorDirection::NONE, kSprayMinHeight, kSprayMaxHeight, kSprayCollectDelay,
                               0, false, kSprayHorSpeed, -1, false, lucky);
        ++m_TotalGemsSpawned;
        if (SoundManager* s = Sound()) s->PlaySound("player_pickup_big_gem", kGemBurstVolume, false, 8, false, 1.0f, 128);
    }
    // Ends in the same step as the last burst. A chest without values would pass the first test at
    // once, so it waits for step 8 before letting the hero go.
    if (m_TotalGemsSpawned >= bursts && (bursts > 0 || t >= kFirstBurstStep)) {
        // With the box already off, a zero here is what makes HasBeenCollected true; it also stops
        // OpenStep.
        m_OpenTimer = 0;
        m_CollectTimer = 0;
        m_ShineOn = false;
        if (m_Shine) m_Shine->SetActive(false);
        if (Player* hero = m_Player) {
            // Ends the hero's treasure pose and lifts the protection given in StartCollecting, so
            // this block has to be reached for each collected chest.
            hero->CollectTreasureBigGem(true);
            SetHeroLayer(*hero, "Player");
        }
    }
}
