/*
 * Builds a relic chest from one of two templates and runs it from spawn to removal. Spawning
 * creates the object, and Init then ties it to a level and, for the floating kind, places it. From
 * there the fixed step does the work, moving a shut chest or counting out the spout of an opened
 * one. A hit chooses between a relic and gems by playing one of two animations, whose end
 * callbacks start the next stage: the relic path goes straight to the despawn animation, the gem
 * path through the spout first. m_PlayerCollected, m_GemSpoutTimer and m_IsPaused carry the state
 * between these parts, and the end of the despawn animation destroys the object.
 */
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
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/Modifiers.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Enters Init's estimate for the run statistics; the spout itself does not read it.
constexpr int kExpectedSpoutGems = 54;
constexpr std::string_view kAnimChest = "chest";
constexpr std::string_view kAnimOpen = "open";
constexpr std::string_view kAnimOpenGems = "open gems";
constexpr std::string_view kAnimOpenRelic = "open relic";
constexpr std::string_view kAnimDespawn = "despawn";
constexpr std::string_view kAnimFall = "fall";
constexpr std::string_view kAnimAppear = "appear";
constexpr std::string_view kDeathPuff = "death puff";
constexpr std::string_view kChanceSuitParticle = "chance suit particle";

// Shakes: the spout's own, the camera's at the opening and at the despawn.
constexpr float kSpoutShakeX = 1.0f;
constexpr float kSpoutShakeSpeed = 1.3f;
constexpr float kSpoutShakeDecrease = 0.87f;
// One short of kBigGemStep, so the shake is not started again on the step that stops it for the
// big gem.
constexpr int kSpoutShakeUntil = 59;
constexpr float kOpenShake = 3.0f;
constexpr float kDespawnShake = 2.0f;
constexpr int kDespawnLayerFrame = 3;
constexpr int kDespawnSortingOrder = 54;

// With more gems: the sparkles at the spout's start.
constexpr float kSparkleSpread = 12.0f;
constexpr float kSparkleDelay = 0.1f;
constexpr int kHeroSparkleFrames = 25;

// The side-room reward's appearance colours, by its effect's frame.
constexpr int kAppearTintFrames = 4;
constexpr engine::Color kAppearTints[kAppearTintFrames] = {
    {182 / 255.0f, 138 / 255.0f, 27 / 255.0f, 1.0f},
    {42 / 255.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 223 / 255.0f, 23 / 255.0f, 1.0f},
};
constexpr float kResetTestWidth = 48.0f;
constexpr float kResetTestHeight = 32.0f;
constexpr float kGroundProbeGap = 1.5f;
constexpr float kGroundProbeHeight = 2.0f;

// Pool entries are looked up under the name with "0" appended, the first variant. A name the pool
// lacks, or a missing pool, falls back to the registered template, which may yield null, so
// callers test the result before using it.
engine::SceneObject* FromPool(std::string_view name, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(name) + "0")) return pool->Create(name, 0, at);
    return engine::Templates::TryInstantiate(name, at);
}
} // namespace

namespace {
// Both templates share this builder; `floating` decides the body type, the reset behaviour and the
// flag on the chest component. The child names are a contract with OnAwake, which finds "picture"
// and "spawn effect" by them.
void BuildChest(engine::SceneObject& root, bool floating)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    // A floating chest is placed by OnFixedUpdate through SetPosition, so physics must not move it
    // as well. The lying one stays dynamic and can fall.
    body.SetKinematic(floating);
    body.SetFreezeRotation(true);
    root.AddComponent<engine::BoxCollider>().SetSize({24.0f, 20.0f});
    root.AddComponent<Destructible>();
    // Back where it started at a level reset only when it lies; a floating one decides itself.
    root.AddComponent<Reset>().m_ResetPosition = !floating;
    engine::SceneObject& picture = root.CreateChild("picture");
    picture.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Gems");
    auto& anim = picture.AddComponent<Animated>();
    for (std::string_view name : {kAnimChest, kAnimOpen, kAnimOpenGems, kAnimOpenRelic, kAnimDespawn, kAnimFall}) {
        // Clips are found under "relics chest <name>" but stored under the short name, which is
        // what PlayAnimation and the delegates in OnStart use.
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("relics chest " + std::string(name));
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(name);
        // The two resting states loop. The opening and despawn clips have to finish, because their
        // end callbacks drive the next stage.
        a.loop = name == kAnimChest || name == kAnimFall;
        anim.AddAnimation(std::move(a));
    }
    picture.AddComponent<Shake>();
    // The side-room reward's appearance: a flash that colours the chest for its first frames.
    engine::SceneObject& effect = root.CreateChild("spawn effect");
    effect.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    auto& effectAnim = effect.AddComponent<Animated>();
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("relics chest appear", 6);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(kAnimAppear);
    a.loop = false;
    effectAnim.AddAnimation(std::move(a));
    // Hidden until Init turns it on for a side-room reward; OnLateUpdate does nothing while it is
    // inactive.
    effect.SetActive(false);
    // Added last, when the components and children OnAwake looks up are in place. The flag is set
    // after the component is added, so OnAwake must not depend on it.
    root.AddComponent<FloatingRelicsChest>().m_FloatingVersion = floating;
}
} // namespace

// Has to run before SpawnRelic, which finds the floating template by name and gives up with a
// logged error if it is absent.
void FloatingRelicsChest::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildChest(root, true); });
    engine::Templates::Register(std::string(kLyingTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildChest(root, false); });
}

// Caches the parts of the object and hooks its events. A part that is not found leaves a null
// pointer, which the other methods check for, so a chest without a picture or body still runs.
void FloatingRelicsChest::OnAwake()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    m_Collider = GetObject().GetComponent<engine::BoxCollider>();
    m_Picture = GetObject().FindChild("picture");
    if (m_Picture) m_Anim = m_Picture->GetComponent<Animated>();
    if (m_Picture) m_Shake = m_Picture->GetComponent<Shake>();
    m_SolidCollision = GetObject().FindChild("solid collision");
    m_SpawnEffect = GetObject().FindChild("spawn effect");
    if (Reset* reset = GetObject().GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add([this] { OnDeactivate(); });
        reset->m_ReactivateEvent.Add([this] { OnReactivate(); });
        reset->m_ResetEvent.Add([this] { OnReset(); });
    }
    if (Destructible* hittable = GetObject().GetComponent<Destructible>()) {
        hittable->m_OnHitEvent.Add([this](const Destructible::HitData& data) { OnHit(data.hitObject); });
    }
}

// Chains the animations. "open gems" ends by setting the spout timer to 0, which wakes SpoutStep;
// "open relic" ends in the despawn. SpoutStep plays the same despawn when it is done, so both
// paths meet at the Destroy below.
void FloatingRelicsChest::OnStart()
{
    if (!m_Anim) return;
    m_Anim->SetEndOfAnimDelegate(kAnimOpenGems, [this] { StartSpout(); });
    // A chest that gave its relic goes once the relic is out.
    m_Anim->SetEndOfAnimDelegate(kAnimOpenRelic, [this] { m_Anim->PlayAnimation(kAnimDespawn, true); });
    m_Anim->SetEndOfAnimDelegate(kAnimDespawn, [this] { engine::Destroy(&GetObject()); });
    m_Anim->SetAnimFrameDelegate(kAnimDespawn, 0, [] {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kDespawnShake, kDespawnShake, 1.3f, 0.82f, 1.0f, false, true);
    });
    // The floating chest changes its drawing layer partway through the despawn; the lying one
    // keeps what it has. The flag is read when the frame is reached, not when the callback is set.
    m_Anim->SetAnimFrameDelegate(kAnimDespawn, kDespawnLayerFrame, [this] {
        if (!m_FloatingVersion) return;
        if (engine::SpriteRenderer* sprite = m_Anim->GetSpriteRenderer()) {
            sprite->SetSortingLayerName("Gems");
            sprite->SetSortingOrder(kDespawnSortingOrder);
        }
    });
}

// The pause makes OnFixedUpdate return at once, so the movement, the fall check and the spout
// timer all hold their values. A spout stopped before step 60 gets its shake back from SpoutStep
// after reactivation.
void FloatingRelicsChest::OnDeactivate()
{
    m_IsPaused = true;
    if (m_Shake) m_Shake->StopShake();
}

void FloatingRelicsChest::OnReactivate() { m_IsPaused = false; }

// A lying chest is left to its Reset component, which puts it back. This does not reopen or refill
// anything: m_PlayerCollected keeps its value.
void FloatingRelicsChest::OnReset()
{
    if (!m_FloatingVersion) return;
    const engine::Vec3 at = GetObject().Position();
    if (CameraController::IsOnScreen(at.XY(), kResetTestWidth, kResetTestHeight) == CameraController::OnScreenState::OffScreen) return;
    FromPool(kDeathPuff, at);
    engine::Destroy(&GetObject());
}

// The fields are stored before the material is checked, so the getters report the tint even when
// there is no sprite or its material lacks the two properties.
void FloatingRelicsChest::SetAppearTint(engine::Color colour, float intensity)
{
    m_AppearTint = colour;
    m_AppearIntensity = intensity;
    engine::SpriteRenderer* sprite = m_Anim ? m_Anim->GetSpriteRenderer() : nullptr;
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function.
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", colour);
    material->SetFloat("_Intensity", intensity);
}

// Runs late so that the tint follows the frame the effect shows now. Frames 0 to 3 pick their
// colour at full strength; a later frame or a finished effect clears the tint once, after which
// the zero intensity stops further writes.
void FloatingRelicsChest::OnLateUpdate()
{
    if (!m_IsSideRoomReward || !m_SpawnEffect || !m_SpawnEffect->ActiveSelf()) return;
    const Animated* effect = m_SpawnEffect->GetComponent<Animated>();
    if (!effect) return;
    const int frame = effect->HasFinished() ? kAppearTintFrames : effect->GetCurrentFrame();
    if (frame < kAppearTintFrames) {
        // A negative frame is raised to 0 to keep the table index in range.
        SetAppearTint(kAppearTints[std::max(0, frame)], 1.0f);
    } else if (m_AppearIntensity != 0.0f) {
        SetAppearTint(engine::Color::White(), 0.0f);
    }
}

// Gives up quietly in a relic well, without a stage, or in editor mode with seven or fewer levels
// that have a top entrance. With fewer legal levels than `amount`, it stops when they run out.
void FloatingRelicsChest::SpawnInRandomLevels(int amount)
{
    const ItemsRunState run = ItemsRunLink::Current();
    if (run.well && run.well->wellType == WellType::RELICS) return;
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    int withTop = 0;
    // The bool adds 0 or 1, and a null level counts as 0.
    for (const Level* level : stage->levels) withTop += level && level->HasTopEntrance();
    if (withTop <= 7 && MoneyBagManager::EditorMode) return;
    std::vector<Level*> levels = MoneyBagManager::GetLegalLevels();
    for (int i = 0; i < amount && !levels.empty(); ++i) {
        // The first of a lazy shuffle: one draw per chest.
        Level* pick = nullptr;
        for (Level* level : Extensions::Shuffle(levels)) {
            pick = level;
            break;
        }
        SpawnRelic(pick, false);
        // Taking the level out keeps a later round from choosing it again. `pick` came from this
        // same vector, so the find succeeds and the erase is valid.
        levels.erase(std::find(levels.begin(), levels.end(), pick));
    }
}

// Returns null when the template is missing or carries no chest component. Init uses the pointers
// cached in OnAwake, so it has to follow the instantiation.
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

// A level's position is its top left corner and its size is in tiles of 16 units, hence 8 per tile
// to the middle. A level at (0, 0) of 20 by 10 tiles has its centre at (160, -80). Without a level
// the result is the origin.
engine::Vec3 FloatingRelicsChest::GetLevelCenter() const
{
    if (!m_Level) return {};
    const engine::Vec3 p = m_Level->GetObject().Position();
    return {p.x + 8.0f * static_cast<float>(m_Level->m_Width), p.y - 8.0f * static_cast<float>(m_Level->m_Height), p.z};
}

void FloatingRelicsChest::Init(Level* level, bool isSideRoomReward)
{
    m_IsSideRoomReward = isSideRoomReward;
    if (isSideRoomReward && m_SpawnEffect) {
        m_SpawnEffect->SetActive(true);
        if (Animated* effect = m_SpawnEffect->GetComponent<Animated>()) effect->PlayAnimation(kAnimAppear, true);
    }
    m_Level = level;
    if (level) GetObject().SetParent(&level->GetObject(), true);
    // The gems it is expected to give: a spout's worth unless it gives a relic.
    const float spoutChance = (100.0f - Modifiers::GetRelicChestRelicChance()) * 0.01f;
    // Counted before the return for lying chests, so both kinds are included. With a relic chance
    // of 30 and no extra gems, 0.7 * 54 = 37.8 is cut to 37.
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_GEMS,
                                static_cast<int>(spoutChance * static_cast<float>(kExpectedSpoutGems + Modifiers::GetNumExtraSmallGemsFromRelicChest())));
    // A lying chest stays where its creator put it; the rest concerns drifting and homing.
    if (!m_FloatingVersion) return;
    // Taken before any bobbing, as the rest position that the bob swings around and an opened
    // chest settles back to.
    if (m_Picture) m_AnimStartPos = m_Picture->LocalPosition();
    m_Direction = engine::Random::Range(0, 2) == 0 ? -1 : 1;
    const engine::Vec3 c = GetLevelCenter();
    // A reward starts at the level's centre. The hero's present height is the first target, and
    // OnFixedUpdate renews it when he stands on ground.
    if (isSideRoomReward) {
        GetObject().SetPosition({c.x, c.y, 0.0f});
        if (const Player* hero = StageController::CurrentHero()) m_PlayerTargetY = hero->GetObject().Position().y;
        return;
    }
    const int height = level ? level->m_Height : 0;
    // Half the height in whole tiles, less a margin of 64. Ten tiles give 16 * 5 - 64 = 16, so the
    // chest starts within 16 units of the centre line.
    const float m = 16.0f * static_cast<float>(height / 2) - 64.0f;
    // Starts beyond the edge it drifts away from. With the centre at 160, a width of 20 and
    // direction 1, x = 160 - (32 + 160) = -32, which is 32 units left of the level.
    const float x = c.x - static_cast<float>(m_Direction) * (m_SpawnDistanceFromLevelEdge + 8.0f * static_cast<float>(level ? level->m_Width : 0));
    GetObject().SetPosition({x, c.y + engine::Random::Range(-m, m), 0.0f});
}

// Works once: m_PlayerCollected turns later hits away and also switches OnFixedUpdate from moving
// to settling. A null hitObject counts as an ordinary hit.
void FloatingRelicsChest::OnHit(const engine::SceneObject* hitObject)
{
    if (m_PlayerCollected) return;
    if (hitObject && hitObject->CompareTag(StageController::KILL_ALL)) return;
    m_PlayerCollected = true;
    // The body is frozen before the collider is switched off; a lying chest left dynamic would
    // drop through the floor.
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_SolidCollision) m_SolidCollision->SetActive(false);
    if (m_Anim) m_Anim->PlayAnimation(kAnimOpen, true);
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("chest open", 1.5f, false, 8, false, 1.0f, 128);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kOpenShake, kOpenShake, 1.3f, 0.82f, 1.0f, false, true);
    // Drawn before the other conditions are looked at, so the random sequence advances the same
    // way whether or not a relic can be given.
    const bool roll = Utilities::GetRandomPercent(Modifiers::GetRelicChestRelicChance());
    Player* hero = StageController::CurrentHero();
    const Inventory* inventory = Inventory::Player1Inventory;
    const auto& ghost = ItemsGearLink::Pickups().ghostCastActive;
    // An unset hook counts as no ghost, and it must be tested before the call.
    const bool ghostOut = ghost && ghost();
    // A failed condition here, or no unlocked relic to pick, falls through to the gems, so an
    // opened chest takes one path or the other.
    if (roll && hero && inventory && !RelicCollectible::GetRelicList().empty() && !ghostOut) {
        if (const UpgradeItem* item = inventory->GetRandomRelicFromUnlocked()) {
            m_GaveRelic = true;
            if (m_Anim) m_Anim->PlayAnimation(kAnimOpenRelic, true);
            const CameraController* camera = CameraController::Instance();
            const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
            const engine::Vec3 at = GetObject().Position();
            // The pickup gets its place relative to the camera, so the camera's position is
            // subtracted from the chest's.
            Inventory::CreateAndGiveRelicPickup(*hero, *item, false, true, {at.x - cam.x, at.y - cam.y, 0.0f}, false, false, true,
                                                false, false);
            return;
        }
    }
    if (m_Anim) m_Anim->PlayAnimation(kAnimOpenGems, true);
}

// One step of the spout, run from OnFixedUpdate while the timer is not negative. `t` is the step
// being handled; the timer moves on near the end, before the check for finishing.
void FloatingRelicsChest::SpoutStep()
{
    const int t = m_GemSpoutTimer;
    const int e = Modifiers::GetNumExtraSmallGemsFromRelicChest();
    const bool more = Modifiers::MORE_GEMS();
    const engine::Vec3 at = GetObject().Position();
    // Drops take the chest's own layer and a higher order, gems one above and potions two, so they
    // are drawn over it.
    const engine::SpriteRenderer* chestSprite = m_Anim ? m_Anim->GetSpriteRenderer() : nullptr;
    const int order = chestSprite ? chestSprite->SortingOrder() : 0;
    const std::string layer = chestSprite ? chestSprite->SortingLayerName() : std::string("Gems");
    if (t == 1 && more) {
        if (StageController* stage = StageController::Instance()) {
            stage->SpawnParticles(std::string(kChanceSuitParticle), at, e + 5, kSparkleSpread, kSparkleDelay);
        }
        if (Player* hero = StageController::CurrentHero()) ChanceSuitEffects::Of(*hero).StartEffects(kHeroSparkleFrames, true);
    }
    // Starts the shake again each time it has died down, until the step before the big gem.
    if (t <= kSpoutShakeUntil && m_Shake && !m_Shake->IsShaking()) {
        m_Shake->StartShake(kSpoutShakeX, 0.0f, true, kSpoutShakeSpeed, kSpoutShakeDecrease);
    }
    // Every fifth step from 0 through 5 * e + 20 gives one drop. With e = 0 that is steps 0, 5,
    // 10, 15 and 20, five drops; e = 2 runs to step 30 and gives seven.
    if (t <= 5 * e + 20 && t % 5 == 0) {
        if (Utilities::GetRandomPercent(m_PotionChance) && m_NumPotionsSpawned < m_MaxPotions) {
            if (engine::SceneObject* potion = FromPool(AutoPotion::kPool, at)) {
                if (AutoPotion* drink = potion->GetComponent<AutoPotion>()) drink->SetSortingLayer(layer, order + 2);
            }
            // The chance is capped at 50 before 10 comes off. If the first drop is a gem, the
            // chance goes from 50 to 75; a potion next makes it 40, and further potions 30 and
            // then 20.
            m_PotionChance = std::min(m_PotionChance, 50) - 10;
            // Counted even if neither pool nor template supplied a potion, so the limit and the
            // recorded order do not depend on the assets.
            ++m_NumPotionsSpawned;
            m_Spouts.push_back({t, true});
        } else {
            if (engine::SceneObject* made = FromPool(AutoGem::kPool, at)) {
                if (AutoGem* gem = made->GetComponent<AutoGem>()) {
                    const float vx = static_cast<float>(engine::Random::Range(-80, 80));
                    const float vy = static_cast<float>(engine::Random::Range(80, 160));
                    gem->Init(more ? 10 : 5, {vx, vy}, true, 5, true, true);
                    gem->SetSortingLayer(layer, order + 1);
                }
            }
            // Gems raise the chance just until the first potion: two gems in a row take it from 50
            // to 100. After that it can only fall.
            if (m_NumPotionsSpawned == 0) m_PotionChance += 25;
            m_Spouts.push_back({t, false});
        }
    }
    if (t == kBigGemStep) {
        if (engine::SceneObject* made = FromPool(AutoGem::kPool, at)) {
            if (AutoGem* gem = made->GetComponent<AutoGem>()) {
                gem->Init(more ? 100 : 50, {0.0f, 170.0f}, false, 5, true, true);
                if (more) gem->StartLuckySparkle();
                gem->SetSortingLayer(layer, order + 1);
                // Held through a handle because the gem may be destroyed or returned to its pool
                // while the chest still waits on it. A gem that is not active after Init is not
                // waited for.
                if (gem->GetObject().ActiveSelf()) m_BigGemInstance = engine::Handle<AutoGem>(gem);
            }
        }
        m_BigGemSpawned = true;
        if (m_Shake) m_Shake->StopShake();
    }
    ++m_GemSpoutTimer;
    // After step 60 the chest stays until the big gem is gone or inactive; if none was made, it
    // leaves on that same step. Setting the timer to -1 stops SpoutStep, which would otherwise
    // restart the despawn animation on each step.
    if (m_GemSpoutTimer > kBigGemStep && (!m_BigGemInstance.Get() || !m_BigGemInstance.Get()->GetObject().ActiveSelf())) {
        if (m_Anim) m_Anim->PlayAnimation(kAnimDespawn, true);
        m_GemSpoutTimer = -1;
    }
}

// Caps the fall and picks the resting or falling animation, for lying chests.
void FloatingRelicsChest::LyingStep()
{
    if (m_Body && !m_Body->IsKinematic()) {
        const engine::Vec2 v = m_Body->Velocity();
        // Limits the downward speed and leaves the sideways one alone: (10, -450) becomes (10,
        // -300).
        if (v.y < -kMaxFallSpeed) m_Body->SetVelocity({v.x, -kMaxFallSpeed});
    }
    // Once opened, the animation belongs to the opening sequence and must not be replaced here.
    if (m_PlayerCollected || !m_Anim) return;
    // With no body, or a kinematic one, the chest cannot fall, so it counts as resting.
    bool grounded = !m_Body || m_Body->IsKinematic();
    // A small vertical speed is not enough by itself, since a body at the top of a toss has one
    // too; the probe below settles it.
    if (!grounded && std::fabs(m_Body->Velocity().y) <= 0.5f) {
        // Something solid just under its collider.
        const engine::Vec2 size = m_Collider ? m_Collider->Size() : engine::Vec2{24.0f, 20.0f};
        const engine::Vec2 p = GetObject().Position2D() + (m_Collider ? m_Collider->Offset() : engine::Vec2{});
        // For a collider 20 high, the probe's centre is 10 + 1.5 = 11.5 below the chest's. Being 2
        // high, it reaches from 10.5 to 12.5 below, clear of the chest's own box. It is also 2
        // narrower, to keep off walls at the sides.
        const engine::Vec2 probe{p.x, p.y - size.y * 0.5f - kGroundProbeGap};
        grounded = engine::Physics::Get().OverlapBox(probe, {size.x - 2.0f, kGroundProbeHeight}, 0.0f,
                                                     engine::QueryFilter::Solid(engine::Layers::CollisionMask(GetObject().Layer()))) != nullptr;
    }
    const std::string_view anim = grounded ? kAnimChest : kAnimFall;
    if (m_Anim->GetCurrentAnimation() != anim) m_Anim->PlayAnimation(anim, false);
}

// The order matters: a pause stops everything, the spout runs for both kinds of chest, and an
// opened chest returns before the movement code.
void FloatingRelicsChest::OnFixedUpdate()
{
    if (m_IsPaused) return;
    if (!m_FloatingVersion) LyingStep();
    if (m_GemSpoutTimer >= 0) SpoutStep();
    if (m_PlayerCollected) {
        if (m_Picture && m_FloatingVersion) {
            const engine::Vec3 lp = m_Picture->LocalPosition();
            const engine::World* world = engine::World::Current();
            // The share of the remaining distance covered in this step. At 0.02 seconds it is 0.3,
            // so an offset of 2 shrinks to 1.4 and then 0.98. The clamp keeps a long step from
            // overshooting.
            const float f = std::clamp(static_cast<float>(world ? world->TimeNow().deltaTime : 0.02) * 15.0f, 0.0f, 1.0f);
            m_Picture->SetLocalPosition({lp.x + (m_AnimStartPos.x - lp.x) * f, lp.y + (m_AnimStartPos.y - lp.y) * f, 0.0f});
        }
        return;
    }
    if (!m_FloatingVersion) return;
    engine::Vec3 p = GetObject().Position();
    const Player* hero = StageController::CurrentHero();
    // Stays set once the hero has come near in height, so the chest drifts on even if he leaves
    // again. Horizontal distance plays no part.
    if (m_IsSideRoomReward || (hero && std::fabs(hero->GetObject().Position().y - p.y) < m_ActivationDistance)) m_Moving = true;
    const engine::World* world = engine::World::Current();
    const float time = world ? static_cast<float>(world->TimeNow().gameTime) : 0.0f;
    if (m_Moving) {
        if (m_IsSideRoomReward && hero) {
            const engine::Vec3 h = hero->GetObject().Position();
            // The height follows the hero just while he is grounded, so a jump does not pull the
            // chest up.
            if (hero->Ground() && hero->Ground()->m_Grounded) m_PlayerTargetY = h.y;
            engine::Vec2 v{0.0f, 0.0f};
            // The chest hangs still for its first 30 steps.
            if (++m_StartTimer > 30) {
                // Aims 32 units in front of the hero, on the side he faces, and 40 above his last
                // ground height.
                const float tx = h.x + (hero->IsFacingRight() ? 32.0f : -32.0f);
                v = {(tx - p.x) / 60.0f, (m_PlayerTargetY + 40.0f - p.y) / 60.0f};
                const float len = std::sqrt(v.x * v.x + v.y * v.y);
                // Each step covers a sixtieth of the gap, at most 1.5 units, a limit reached from
                // 90 units away.
                if (len > 1.5f) v = v * (1.5f / len);
                // The sideways speed changes by no more than 0.03 per step, so the chest swings
                // round gently when the hero turns; reaching 1.5 from rest takes about 50 steps.
                // The vertical speed is not smoothed.
                v.x = std::clamp(v.x, m_XSpeedLast - 0.03f, m_XSpeedLast + 0.03f);
                m_XSpeedLast = v.x;
            }
            p.x += v.x;
            p.y += v.y;
        } else {
            p.x += static_cast<float>(m_Direction) * m_Speed;
            // The sine is added to the position as a speed, so the path waves up and down as the
            // chest drifts. A side-room reward without a hero moves this way too.
            p.y += m_VerticalAmplitude * std::sin((time + m_BobOffset) * m_VerticalFrequency);
        }
        GetObject().SetPosition(p);
    }
    if (m_Picture) {
        // Bobs the picture by up to 2 units around its rest position, even before the chest starts
        // to move. The root and its collider are not affected.
        m_Picture->SetLocalPosition({m_AnimStartPos.x, m_AnimStartPos.y + 2.0f * std::sin((time + m_BobOffset) * 12.0f), 0.0f});
    }
    // Gone once it is off the far side unopened (a side-room reward the hero left behind too).
    const engine::Vec3 c = GetLevelCenter();
    // Requires the chest to have crossed the centre in its direction. Without this, a new chest,
    // which starts equally far out on the other side, could be taken for one that has left.
    const bool past = m_Level && (m_Direction < 0 ? p.x < c.x : p.x > c.x);
    if (past && std::fabs(p.x - c.x) > 8.0f * static_cast<float>(m_Level->m_Width) + 32.0f) {
        const engine::Vec2 size = m_Collider ? m_Collider->Size() : engine::Vec2{24.0f, 20.0f};
        const engine::Vec2 offset = m_Collider ? m_Collider->Offset() : engine::Vec2{};
        // Tests the collider's box rather than the object's origin, so a chest still partly in
        // view is kept until it has left the screen.
        const bool offScreen = CameraController::IsOnScreen(engine::Vec3{p.x + offset.x, p.y + offset.y, p.z}, engine::Vec3{size.x, size.y, 0.0f}) ==
                               CameraController::OnScreenState::OffScreen;
        if (offScreen) engine::Destroy(&GetObject());
    }
}
