// The follow item's breaking and burning, the hazards that cause them, its glow and sparkles, and
// how it behaves in a shop, a minigame, after a magic-bag room and on the fishing rod.
#include <algorithm>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "terrain/hazards/WeightBlock.hpp"

namespace {

using TYPE = ItemFollow::TYPE;
using D = DifficultySettings::ID;


engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 at, engine::SceneObject* parent = nullptr)
{
    return ObjectPool::CreateIfPooled(name, variant, at, parent);
}

// Plays nothing when no sound service is up, so callers need no check of their own.
void Sound(std::string_view name, float volume, float pitch = 1.0f)
{
    if (SoundManager* s = RunEconomy::SoundService()) s->PlaySound(name, volume, false, 8, false, pitch);
}

engine::SpriteRenderer* RendererOf(engine::SceneObject* o) { return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr; }

constexpr float kGenieSparkRise = 0.3f;   // units per step

// The cage key is on this list but not on the next one: spikes leave it whole, a weight block
// breaks it.
bool SpikeProof(TYPE t) { return t == TYPE::KEY_METAL || t == TYPE::KEY_RELIC || t == TYPE::BOMB || t == TYPE::BOMB_WOOD || t == TYPE::KEY_GENIE_CAGE; }
bool WeightProof(TYPE t) { return t == TYPE::KEY_METAL || t == TYPE::KEY_RELIC || t == TYPE::BOMB || t == TYPE::BOMB_WOOD; }

} // namespace

// ---------------------------------------------------------------- breaking

bool ItemFollow::SparksInsteadOfBreak()
{
    // The cage key is left out, so it breaks even with KEYS_DONT_BREAK on, as eggs and bombs do.
    if (!DifficultySettings::IsOn(D::KEYS_DONT_BREAK) || !IsTypeKey(m_Type) || m_Type == TYPE::KEY_GENIE_CAGE) return false;
    // The sparks use up a scheduled break too; otherwise it would come due again on the next step.
    m_ItemWillBreak = 0;
    // A spark run under way is not restarted.
    if (m_GenieParticleTimer == 0 || m_GenieParticleTimer == GENIE_PARTICLE_TIME - 1) {
        // GlowStep counts the run from 1 to 39 and then sets it back to 0. A contact that lasts
        // can restart it at 39, which joins two runs without a gap. The sound flag is set again
        // only when a run ends by itself, so joined runs play the sound once.
        m_GenieParticleTimer = 1;
        if (m_HasResetGenieParticleSfx) Sound("zanzim cast ice", 1.0f, 0.6f);
        m_HasResetGenieParticleSfx = false;
    }
    return true;
}

// Ends the item in one of three ways: sparks that leave it whole, the one-hit effect that removes
// it at once, or the "break" clip, whose frames throw the debris and release the spirit. Hazards
// call it directly, and ScheduledBreakStep calls it after a hit-fall.
void ItemFollow::BreakItem()
{
    if (SparksInsteadOfBreak()) return;
    const bool oneHit = (IsTypeKey(m_Type) && DifficultySettings::IsOn(D::FOLLOW_KEYS_BREAK_IN_ONE_HIT)) ||
                        (IsTypeEgg(m_Type) && DifficultySettings::IsOn(D::FOLLOW_EGGS_BREAK_IN_ONE_HIT));
    // This way out skips the clip, and with it the debris and the spirit. Without an effect prefab
    // the item breaks in the ordinary way even under the one-hit settings.
    if (oneHit && !m_CurseDestroyEffect_prefab.empty()) {
        engine::Templates::TryInstantiate(m_CurseDestroyEffect_prefab, GetObject().Position());
        Sound("door_close", 1.0f, 0.5f);
        DestroyItem();
        return;
    }
    if (m_Anim && m_Anim->HasAnimation("break")) {
        // The delegates must be in place before the clip starts. The item has to last until frame
        // 5, which is why DestroyItem is not called here when the clip exists.
        m_Anim->SetAnimFrameDelegate("break", 3, [this] { ThrowDebris(); });
        m_Anim->SetAnimFrameDelegate("break", 5, [this] { ReleaseSpirit(); });
        PlayAnimation("break", true);
    }
    // The breaking item is held where it is: no collider, no speed, no gravity on a kinematic
    // body, and no portal that could carry it off in the middle of the clip.
    if (m_ColliderObj) m_ColliderObj->SetActive(false);
    if (m_Body) {
        m_Body->SetVelocity({});
        m_Body->SetType(engine::BodyType::KINEMATIC);
    }
    if (auto* portal = GetObject().GetComponent<Teleportable>()) portal->SetCanTeleport(false);
    switch (m_Type) {
    case TYPE::KEY_WOOD: Sound("player_follow_wood_key_break", 0.7f); break;
    case TYPE::KEY_GLASS:
    case TYPE::KEY_SKELETON: Sound("player_follow_glass_key_break", 1.4f); break;
    case TYPE::EGG: Sound("player_follow_egg_break", 0.7f); break;
    case TYPE::EGG_GLASS: Sound("player_follow_glass_egg_break", 0.7f); break;
    case TYPE::KEY_ZIROVEMARE:
    case TYPE::EGG_ZIROVEMARE: Sound("bugspitter_big_bullet_spit", 0.6f); break;
    default: break;
    }
    if (m_GlowObj) m_GlowObj->SetActive(false);
    // A break without its animation goes at once.
    if (!m_Anim || !m_Anim->HasAnimation("break")) DestroyItem();
}

// Works like BreakItem, but the item stays a solid, dynamic body, so a burning key goes on falling
// and can land while the clip plays. It has no one-hit way out and throws no debris.
void ItemFollow::BurnItem()
{
    if (SparksInsteadOfBreak()) return;
    PlayAnimation("burn", true);
    if (m_ColliderObj) m_ColliderObj->SetActive(true);
    if (m_Body) {
        m_Body->SetType(engine::BodyType::DYNAMIC);
        m_Body->SetVelocity({});
    }
    if (auto* portal = GetObject().GetComponent<Teleportable>()) portal->SetCanTeleport(false);
    Sound("player_follow_wood_key_burn", 0.7f);
    if (m_GlowObj) m_GlowObj->SetActive(false);
    if (!m_Anim || !m_Anim->HasAnimation("burn")) DestroyItem();
}

// Runs from frame 3 of the "break" clip. Either piece may be missing.
void ItemFollow::ThrowDebris()
{
    engine::SceneObject* flip = m_FlippableObject ? m_FlippableObject : m_SpriteObject;
    // The throw is mirrored with the facing. For an item facing left f is -1, so the left piece's
    // -160 to -121 becomes 121 to 160 and its spin turns from -160 to 160. An item with neither
    // part counts as facing right.
    const float f = !flip || flip->LocalScale().x >= 0.0f ? 1.0f : -1.0f;
    const engine::Vec3 at = GetObject().Position();
    Level* level = TrackCurrentLevel::GetLevelAtPosition({at.x, at.y});
    auto launch = [&](engine::SceneObject* piece, int minX, int maxX, float spin) {
        if (!piece) return;
        piece->SetActive(true);
        // The piece is handed to the level, or to no parent when the position lies in none, so it
        // no longer depends on the item. The position is set after the parent, so that it holds
        // under the new one.
        piece->SetParent(level ? &level->GetObject() : nullptr);
        piece->SetPosition(at);
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
            const int vx = engine::Random::Range(minX, maxX + 1);
            const int vy = engine::Random::Range(120, 160);
            body->SetVelocity({f * static_cast<float>(vx), static_cast<float>(vy)});
            body->SetAngularVelocity(f * spin);
        }
    };
    launch(m_DebrisLeft, -160, -121, -160.0f);
    launch(m_DebrisRight, 120, 159, 160.0f);
}

// Runs from frame 5 of the "break" clip, for the two ZIROVEMARE types only. The spirit comes only
// if a break was scheduled: a spike that breaks an unscheduled key releases none.
void ItemFollow::ReleaseSpirit()
{
    if (m_Type != TYPE::KEY_ZIROVEMARE && m_Type != TYPE::EGG_ZIROVEMARE) return;
    // ScheduledBreakStep has already cleared m_ItemWillBreak by the time the clip reaches this
    // frame, so the second flag carries the fact over. The first test covers a hazard that breaks
    // the item while its schedule is still counting.
    if ((m_ItemWillBreak <= 0 && !m_BrokeWhileScheduled) || m_Spirit_prefab.empty()) return;
    const engine::Vec3 at = GetObject().Position();
    engine::Templates::TryInstantiate(m_Spirit_prefab, {at.x - 2.0f, at.y + 5.0f, at.z});
    Sound("book summon", 0.8f);
    for (int i = 0; i < 4; ++i) {
        const float r1 = engine::Random::Range(-16.0f, 16.0f);
        const float r2 = engine::Random::Range(-10.0f, 10.0f);
        FromPool("zirovemare ember", 0, {at.x + r1, at.y + r2 - 4.0f, at.z});
    }
}

void ItemFollow::OnTeleportMove()
{
    // Passes made before the break was scheduled do not count toward it.
    if (m_ItemWillBreak <= 0) return;
    ++m_NumTeleportsWhileWillBreak;
    m_LastTeleportStep = Teleportable::StageStep();
}

// Counts a scheduled break and decides when it goes off. SetItemToBreak starts the count at 1, and
// the break then waits for ground, so that a falling item breaks where it lands, or for enough
// portal passes.
bool ItemFollow::ScheduledBreakStep()
{
    if (m_ItemWillBreak <= 0) return false;
    // The count is read before it is raised: the steps see 1, 2, 3, 4, so the fourth is the first
    // that can break the item. m_BreakImmediately skips both this wait and the ground test.
    const int count = m_ItemWillBreak++;
    bool breaks = m_BreakImmediately;
    if (!breaks && count >= kBreakAfterSteps) {
        // Keeps an item that circles between portals from never breaking because it never lands.
        // After three passes it breaks once more than 10 steps have gone by since the last one;
        // from the sixth pass on it breaks without that pause.
        const bool portals = m_NumTeleportsWhileWillBreak >= kPortalPassesBeforeBreak &&
                             (Teleportable::StageStep() - m_LastTeleportStep > kStepsAfterLastPortal ||
                              m_NumTeleportsWhileWillBreak >= kPortalPassesBreakAnyway);
        breaks = Grounded() || portals;
    }
    if (!breaks) return false;
    // The break ends the schedule, but it was scheduled: the spirit at "break" frame 5 still comes.
    m_BrokeWhileScheduled = true;
    BreakItem();
    // Cleared only after BreakItem. The pass count goes too, so that a later schedule starts from
    // none.
    m_ItemWillBreak = 0;
    m_NumTeleportsWhileWillBreak = 0;
    return true;
}

// ---------------------------------------------------------------- hazards

void ItemFollow::OnTriggerEnter(engine::Collider& other) { OnHazardContact(other.GetObject()); }
// Lasting contacts count as well, because the guards may have turned the first one down: an item
// that comes loose while already touching a spike gets no second enter event.
void ItemFollow::OnTriggerStay(engine::Collider& other) { OnHazardContact(other.GetObject()); }

// The order of the tests decides the outcome: the hero comes first, then the fishing hook, and
// only then what can harm the item.
void ItemFollow::OnHazardContact(const engine::SceneObject& o)
{
    // A count below 1 means the item is in the chain, where hazards do not touch it. Items on
    // their way to a lock or nest are left alone too.
    if (m_NotAttachedTimer < 1 || m_MovingToKeyholeOrNest || TargetKeyhole() || TargetNest() || m_Deactivated) return;
    const std::string anim = GetAnimation();
    // Contacts go on while the clip plays; without this test each one would start the break over.
    if (anim == "break" || anim == "burn") return;
    // Anything below a Player object counts as the hero, and so do the bop attack and a coffer.
    // The result of PickUp is not used: a refused item is simply tried again at the next contact.
    if (o.CompareTag(StageController::PLAYER) || o.Name() == StageController::BOP_ATTACK || o.CompareTag(StageController::COFFER) ||
        o.GetComponentInParent<Player>()) {
        PickUp(true, false);
        return;
    }
    if (!o.CompareTag(StageController::KILL_PLAYER) && !o.CompareTag(StageController::KILL_ENEMIES) &&
        !o.CompareTag(StageController::KILL_ALL)) {
        return;
    }
    // May be null. The kill tag alone then does nothing unless the object belongs to a weight
    // block.
    const DoDamage* source = DoDamage::FindOnObjectOrParents(o);
    // The fishing rod's hook takes the item and nothing else happens.
    if (source && source->m_IsFishingRodHook) {
        auto& hook = ItemsGearLink::Pickups().hookToFishingRod;
        // An item already on a rod is not hooked a second time, but the contact still ends here.
        if (hook && !m_AttachedToFishingRod) hook(source->GetObject(), GetObject(), *this, RendererOf(m_SpriteObject));
        return;
    }
    // While it hangs on the rod, hazards pass it by. The hero test stands above this line, so the
    // hero can still take it.
    if (m_AttachedToFishingRod) return;
    // An explosion that does destroy collectibles gets no case of its own; it goes on to the
    // spike, fire and weight tests.
    if (source && source->m_IsExplosion && !source->m_DestroyCollectibles) return;
    if (source && source->m_IsSpike && !source->m_IsFromPlayer) {
        if (!SpikeProof(m_Type)) BreakItem();
        return;
    }
    // Fire breaks the two plain egg types and burns the wooden key; other types ignore it. Fire
    // from the hero skips this block.
    if (source && source->m_IsFire && !source->m_IsFromPlayer) {
        if (m_Type == TYPE::EGG || m_Type == TYPE::EGG_GLASS) {
            BreakItem();
        } else if (m_Type == TYPE::KEY_WOOD) {
            BurnItem();
        }
        return;
    }
    if (o.GetComponentInParent<WeightBlock>() && !WeightProof(m_Type)) BreakItem();
}

// ---------------------------------------------------------------- glow and sparkles

void ItemFollow::GlowStep()
{
    // Runs the glow and its twinkles, the sparks that stand in for a break, and the glass egg's
    // sparkles. The three parts are independent of one another.
    if (m_GlowObj) {
        const bool on = m_NotAttachedTimer > kGlowAfterLooseSteps && m_SpriteObject && m_SpriteObject->ActiveSelf() &&
                        !TargetNest() && !TargetKeyhole() && m_ItemWillBreak == 0 && !m_AttachedToFishingRod;
        m_GlowObj->SetActive(on);
        if (!on) {
            // Starting again from 0 makes the glow fade in each time it returns.
            m_GlowOpacity = 0;
        } else {
            const int count = m_TwinkleTimer++;
            // The count forces a twinkle on the 45th step after the last one (0 to 44), and the
            // random draw can bring it sooner. The timer starts over even when there is no twinkle
            // prefab.
            if (count == kTwinkleEvery || engine::Random::Range(0, 85) == 0) {
                if (!m_Twinkle_prefab.empty()) {
                    const engine::Vec3 at = GetObject().Position();
                    const float dx = engine::Random::Range(-10.0f, 10.0f);
                    const float dy = engine::Random::Range(2.0f, 10.0f);
                    engine::SceneObject* t = engine::Templates::TryInstantiate(m_Twinkle_prefab, {at.x + dx, at.y + dy, at.z});
                    engine::SpriteRenderer* own = RendererOf(m_SpriteObject);
                    if (engine::SpriteRenderer* sr = t ? t->GetComponentInChildren<engine::SpriteRenderer>() : nullptr; sr && own) {
                        sr->SetSortingOrder(own->SortingOrder() + 1);
                    }
                }
                m_TwinkleTimer = 0;
            }
            // The opacity shown climbs 0, 8, 16 and reaches 80 on the eleventh step. The increase
            // below then leaves 88, which this line brings back to 80 on the next step.
            m_GlowOpacity = std::min(m_GlowOpacity, kGlowMaxOpacity);
            if (engine::SpriteRenderer* sr = RendererOf(m_GlowObj)) sr->SetColor({1.0f, 1.0f, 1.0f, static_cast<float>(m_GlowOpacity) / 255.0f});
            m_GlowOpacity += kGlowOpacityStep;
        }
    }
    if (m_GenieParticleTimer > 0) {
        const engine::Vec3 at = GetObject().Position();
        // The stage step makes sparks come at a regular beat even when the draw keeps missing.
        if (engine::Random::Range(0, 25) == 0 || Teleportable::StageStep() % 25 == 0) {
            const int variant = engine::Random::Range(1, 3);
            const float dx = engine::Random::Range(-11.0f, 11.0f);
            const float dy = engine::Random::Range(-11.0f, 11.0f);
            engine::SceneObject* spark = FromPool("genie spark generic", variant, {at.x + dx, at.y + dy, at.z});
            if (auto* ember = spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) ember->m_VelY = kGenieSparkRise;
        }
        // The count passes 2 once in each run, on the second step after the start, so one effect
        // appears per run, joined runs included.
        if (m_GenieParticleTimer == 2 && !m_GenieSpark_prefab.empty()) engine::Templates::TryInstantiate(m_GenieSpark_prefab, at);
        if (++m_GenieParticleTimer >= GENIE_PARTICLE_TIME) {
            m_GenieParticleTimer = 0;
            m_HasResetGenieParticleSfx = true;
        }
    }
    if (m_Type == TYPE::EGG_GLASS && !m_Hidden) {
        const std::string anim = GetAnimation();
        const bool hatching = anim == "hatch";
        // A hatching egg stops sparkling at frame 65. Until then the lowest sparkle sits at -4
        // instead of -13.
        if ((!hatching || (m_Anim && m_Anim->GetCurrentFrame() < 65)) && engine::Random::Range(0, 6) == 0) {
            const float lx = engine::Random::Range(-13.0f, 13.0f);
            const float ly = engine::Random::Range(hatching ? -4.0f : -13.0f, 13.0f);
            const engine::Vec3 local{lx, ly, 0.0f};
            if (engine::SceneObject* sparkle = FromPool("glass egg sparkle", 0, GetObject().Position() + local, &GetObject())) {
                // SetInShop lifts only the renderers it knows on entry, so a sparkle made during
                // the shop has to be lifted here.
                if (m_IsInShop) {
                    if (engine::SpriteRenderer* sr = sparkle->GetComponentInChildren<engine::SpriteRenderer>()) {
                        sr->SetSortingLayerName("Effects");
                        sr->SetSortingOrder(19);
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------- side modes

void ItemFollow::SetInShop(bool inShop)
{
    // A repeated call must not get through: a second entry would store "Effects" as the layer to
    // go back to, and the real one would be lost.
    if (inShop == m_IsInShop) return;
    m_IsInShop = inShop;
    if (inShop) {
        auto lift = [this](engine::SpriteRenderer* sr) {
            if (!sr) return;
            // Stored as a handle, so that a renderer destroyed during the shop is skipped on the
            // way out.
            m_SortingLayerStoreDatas.emplace_back(engine::Handle<engine::SpriteRenderer>(sr), sr->SortingLayerName());
            sr->SetSortingLayerName("Effects");
        };
        lift(RendererOf(m_SpriteObject));
        for (engine::SpriteRenderer* sr : m_AdditionalRenderersToChangeLayerInShop) lift(sr);
        ToggleTimeScaleBypassInShop(true);
        return;
    }
    for (auto& [renderer, layer] : m_SortingLayerStoreDatas) {
        if (engine::SpriteRenderer* sr = renderer.Get()) sr->SetSortingLayerName(layer);
    }
    m_SortingLayerStoreDatas.clear();
    ToggleTimeScaleBypassInShop(false);
}

void ItemFollow::ToggleTimeScaleBypassInShop(bool on)
{
    for (TimeScaleBypass* bypass : m_TimeScaleBypassesForShop) {
        if (bypass) bypass->SetEnabled(on);
    }
}

void ItemFollow::UpdateInShop()
{
    // Runs the ordinary fixed step by hand, and does nothing outside the shop, where that would
    // add a second step.
    if (m_IsInShop) OnFixedUpdate();
}

void ItemFollow::SetActiveForMinigame(bool active)
{
    // An item already in the wanted state makes no puff. A real change makes one both when the
    // item hides and when it comes back.
    if (GetObject().ActiveSelf() == active) return;
    GetObject().SetActive(active);
    // The pool is asked for the first numbered variant by name before a random one is taken.
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count("death puff0")) {
        if (engine::SceneObject* puff = pool->CreateRandom("death puff", GetObject().Position())) {
            if (Animated* a = puff->GetComponentInChildren<Animated>(); a && !a->Animations().empty()) {
                a->PlayAnimation(a->Animations().front()->name, true);
                a->SetCurrentFrame(2);
            }
        }
    }
}

void ItemFollow::OnMinigameGetUncollectedFollowItemsToDisable(std::vector<ItemFollow*>& list)
{
    // Items in the chain have a count below 1 and stay out of the list.
    if (m_NotAttachedTimer >= 1) list.push_back(this);
}

void ItemFollow::OnPlayerLeaveMagicBag()
{
    const bool dropped = m_WasDroppedInMagicBag;
    // Cleared before the tests, so a drop is answered by one leaving only, even if the item is
    // back in the chain or there is no hero.
    m_WasDroppedInMagicBag = false;
    if (!dropped || m_NotAttachedTimer < 1) return;
    Player* hero = Hero();
    if (!hero) return;
    const engine::Vec3 h = hero->GetObject().Position();
    GetObject().SetPosition(engine::Vec3{h.x, h.y, GetObject().Position().z});
    // The body is moved along with the object, so that the two agree on the position before the
    // pick-up.
    if (m_Body) m_Body->SetPosition({h.x, h.y});
    // The count becomes 100, above the 60 of m_PickupAgainTime, before PickUp is asked. The
    // pick-up itself makes no sound and bypasses the hiding check.
    m_NotAttachedTimer = kNewItemLooseCount;
    PickUp(false, true);
}

void ItemFollow::SetCollidersForFishingRod(bool enabled)
{
    for (engine::Collider* c : GetObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Triggers keep their state; only the solid colliders are switched.
        if (!c->IsTrigger()) c->SetEnabled(enabled);
    }
}

void ItemFollow::OnStartFishingRod()
{
    HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    if (m_Body) {
        // With simulation off, gravity and collisions do not move the item while it is on the rod.
        m_Body->SetSimulated(false);
        m_Body->SetVelocity({});
    }
}

// Lets the item go as a throw toward the hero, starting 5 below the hero's height but at its own
// x.
void ItemFollow::OnEndFishingRod()
{
    HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    const engine::Vec3 at = GetObject().Position();
    Player* hero = Hero();
    // Without a hero the item's own position stands in, so the sideways speed below is 0 and it
    // goes straight up.
    const engine::Vec3 h = hero ? hero->GetObject().Position() : at;
    GetObject().SetPosition(engine::Vec3{at.x, h.y - 5.0f, 0.0f});
    if (m_Body) {
        m_Body->SetPosition({at.x, h.y - 5.0f});
        // The sideways speed grows with the distance: a hero 40 units to the right gives 100 to
        // the right, always with 220 upward. Simulation comes back last, once position and speed
        // are set.
        m_Body->SetVelocity({(h.x - at.x) * 2.5f, 220.0f});
        m_Body->SetSimulated(true);
    }
    // Counts as loose at once, and 50 is past the 30 the glow waits for but still 10 short of
    // m_PickupAgainTime.
    m_NotAttachedTimer = 50;
}
