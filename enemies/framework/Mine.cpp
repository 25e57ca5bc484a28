/*
 * A mine is driven by its animator: the state number says whether it waits, is armed or explodes,
 * and the state's timer says what is due. Build assembles body, picture, outline and a
 * switched-off damage area, OnAwake hangs the armed state's steps and the final removal on the
 * animator, and OnFixedUpdate handles arming and the steps of the blast. Activate and Explode make
 * the changes of state. OnStart enters the mine in its level's list, which Blast walks to arm
 * neighbours, and RemoveFromLevel takes it out again.
 */
#include "enemies/framework/Mine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr std::string_view kTelegraphEffect = "mine telegraph";
constexpr std::string_view kExplosionEffect = "mine explosion";
constexpr std::string_view kBlastPuff = "explosion standard";
constexpr std::string_view kSmokePuff = "smoke puff";
constexpr std::string_view kTelegraphSound = "mine_telegraph";
constexpr std::string_view kExplodeSound = "mine_explode";
constexpr float kTelegraphVolume = 0.5f;
constexpr int kTelegraphPriority = 10;
constexpr float kExplodeVolume = 0.7f;
// The armed mine's shake.
constexpr float kArmShake = 2.0f;
constexpr float kArmShakeSpeed = 2.0f;
constexpr float kArmShakeDecrease = 0.87f;
// The blast's camera shake.
constexpr float kBlastShake = 14.0f;
// Puffs while the blast plays: steps 2 to 15, each kind on half the steps, within 45 either way.
constexpr int kPuffsFrom = 2;
constexpr int kPuffsTo = 15;
constexpr float kPuffSpread = 45.0f;
constexpr float kOffscreenSlack = 20.0f;
constexpr float kCellSize = 8.0f;
constexpr float kEditorTile = 16.0f;
// Template defaults (data/templates/Mine.json may override them).
constexpr float kBodyRadius = 8.0f;
constexpr float kDamageRadius = 40.0f;
constexpr int kDamagePoints = 2;

void Build(engine::SceneObject& root, const engine::Value& authored)
{
    // A value of the wrong type is logged once and the code's value kept.
    const HazardValues v(Mine::kTemplateName, authored);
    engine::CircleCollider& body = root.AddComponent<engine::CircleCollider>();
    body.SetRadius(v.Float("radius", kBodyRadius, 0.0f));
    body.SetTrigger(true);

    engine::SceneObject& spriteObject = root.CreateChild("sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    Animated& anim = spriteObject.AddComponent<Animated>();
    // Each clip carries the state number that State() reads back. The follow-up clip is cleared,
    // so a mine stays in a state until Activate or Explode plays another clip.
    const struct {
        std::string_view name;
        int state;
        bool loop;
    } clips[] = {{Mine::kIdle, Mine::DEFAULT, true}, {Mine::kPreExplode, Mine::ACTIVATED, true}, {Mine::kExplode, Mine::EXPLODE, false}};
    for (const auto& c : clips) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string("mine ") + std::string(c.name));
        a.name = std::string(c.name);
        a.stateID = c.state;
        a.loop = c.loop;
        a.nextAnimation.clear();
    }
    Shake& shake = spriteObject.AddComponent<Shake>();
    shake.SetScaledTime(true);

    engine::SceneObject& outline = root.CreateChild("dirt outline");
    outline.AddComponent<engine::SpriteRenderer>();

    engine::SceneObject& deathTrigger = root.CreateChild("death trigger");
    deathTrigger.SetTag(std::string(StageController::KILL_ALL));
    engine::CircleCollider& area = deathTrigger.AddComponent<engine::CircleCollider>();
    area.SetRadius(v.Float("damageRadius", kDamageRadius, 0.0f));
    area.SetTrigger(true);
    DoDamage& damage = deathTrigger.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", kDamagePoints, 0);
    damage.m_IsExplosion = true;
    deathTrigger.SetActive(false);

    Destructible& hittable = root.AddComponent<Destructible>();
    Mine& mine = root.AddComponent<Mine>();
    mine.m_Sr = &sprite;
    mine.m_Anim = &anim;
    mine.m_Shake = &shake;
    mine.m_DeathTriggerObject = engine::Handle<engine::SceneObject>(&deathTrigger);
    mine.m_DirtOutlineObject = engine::Handle<engine::SceneObject>(&outline);
    // The callbacks hold a handle and look it up on each call, so one that outlives the mine does
    // nothing.
    engine::Handle<Mine> self(&mine);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& data) {
        if (Mine* m = self.Get()) m->OnHit(data);
    });
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = {kEditorTile * 0.5f, -kEditorTile * 0.5f, 0.0f};   // in its tile's middle
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (Mine* m = self.Get()) m->Init(data);
    });
}

void CreateEffect(std::string_view name, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(name, 0, at);
}

// Truncated toward zero, as the grid's own arithmetic.
int CellOf(float units) { return static_cast<int>(units / kCellSize); }
} // namespace

void Mine::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), Build); }

// The armed timeline: the shake ends at step 25, the telegraph effect shows at 40 and the
// explosion starts at 55. In the explode state, step 28 removes the mine.
void Mine::OnAwake()
{
    if (!m_Anim) return;
    engine::Handle<Mine> self(this);
    m_Anim->SetStateTimerDelegate(ACTIVATED, kStopShakeAt, [self] {
        if (Mine* m = self.Get(); m && m->m_Shake) m->m_Shake->StopShake();
    });
    m_Anim->SetStateTimerDelegate(ACTIVATED, kTelegraphAt, [self] {
        if (Mine* m = self.Get()) CreateEffect(kTelegraphEffect, m->GetObject().Position());
    });
    m_Anim->SetStateTimerDelegate(ACTIVATED, kExplodeAt, [self] {
        if (Mine* m = self.Get()) m->Explode();
    });
    m_Anim->SetStateTimerDelegate(EXPLODE, kRemoveAt, [self] {
        Mine* m = self.Get();
        if (!m) return;
        // Off the list first, so no later blast finds this mine; OnDestroy calls RemoveFromLevel
        // again, which then does nothing.
        m->RemoveFromLevel();
        engine::Destroy(&m->GetObject());
    });
}

void Mine::Init(const ObjectImporter::INIT_DATA& data) { m_Level = data.level; }

void Mine::OnStart()
{
    // Init supplies the level for an imported mine; one placed directly under a level finds it
    // through its parent.
    if (!m_Level && GetObject().Parent()) m_Level = GetObject().Parent()->GetComponent<Level>();
    if (!m_Level) return;
    const engine::Vec3 local = GetObject().LocalPosition();
    TileGrid* grid = m_Level->FrontTileGrid();
    // Levels run downwards from their top-left corner, so y is negative and the row needs its sign
    // turned: local (24, -40) is column 3, row 5.
    const bool inDirt = grid && grid->GetDiggableTile(CellOf(local.x), -CellOf(local.y), false);
    if (!inDirt) {
        if (engine::SceneObject* outline = m_DirtOutlineObject.Get()) outline->SetActive(false);
    }
    m_Level->m_Mines.emplace_back(&GetObject());
    m_LevelAlive = engine::Handle<Level>(m_Level);
    m_Registered = true;
}

void Mine::OnDestroy() { RemoveFromLevel(); }

void Mine::RemoveFromLevel()
{
    if (!m_Registered || !m_Level) return;
    m_Registered = false;
    // m_Level is a plain pointer and may dangle when a scene unloads, so the handle is asked
    // before the list is touched.
    const Level* alive = m_LevelAlive.Get();
    if (!alive || alive->GetObject().IsDestroyed()) return;
    std::vector<engine::Handle<engine::SceneObject>>& mines = m_Level->m_Mines;
    const engine::SceneObject* me = &GetObject();
    // Entries whose object is already gone are swept out along with this one.
    mines.erase(std::remove_if(mines.begin(), mines.end(), [me](const engine::Handle<engine::SceneObject>& h) {
                    return !h.Get() || h.Get() == me;
                }),
                mines.end());
}

int Mine::State() const { return m_Anim ? m_Anim->GetCurrentUniqueState() : DEFAULT; }

int Mine::StateTimer() const { return m_Anim ? m_Anim->GetStateTimer(-1) : 0; }

// The distance includes z and must be strictly smaller than the limit. Without a stage or hero, or
// in debug flight, nobody counts as near.
bool Mine::PlayerProximityCheck(float distance) const
{
    const StageController* stage = StageController::Instance();
    if (!stage || stage->DEBUG_FLIGHT_MODE) return false;
    const engine::Vec3 p = GetObject().Position();
    const Player* hero = stage->GetNearestPlayer(p.x, p.y);
    if (!hero) return false;
    const engine::Vec3 d = hero->GetObject().Position() - p;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < distance;
}

// Only the vertical distance to the camera counts. With no camera the mine passes as on screen, so
// it can still arm.
bool Mine::IsOffscreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float dy = GetObject().Position().y - camera->GetObject().Position().y;
    return std::fabs(dy) > camera->HEIGHT + kOffscreenSlack;
}

void Mine::OnFixedUpdate()
{
    const int state = State();
    if (state == DEFAULT) {
        if (!IsOffscreen() && PlayerProximityCheck(kArmDistance)) Activate(false);
        return;
    }
    if (state != EXPLODE) return;
    const int t = StateTimer();
    // The damage area goes on at step 4 and off at 6, before the picture is hidden at 11. The
    // object itself stays until step 28, so the last puffs, at step 15, still have a mine to spawn
    // them.
    if (t == kBlastAt) Blast();
    if (t == kDamageOffAt) {
        if (engine::SceneObject* area = m_DeathTriggerObject.Get()) area->SetActive(false);
    }
    if (t == kHideAt && m_Sr) m_Sr->SetEnabled(false);
    if (t >= kPuffsFrom && t <= kPuffsTo) SpawnBlastPuffs();
}

void Mine::Blast()
{
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Debug("mine exploded at " + std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(at.y))));
    // The camera shake is the one part of the blast that depends on being on screen; digging,
    // damage and the chain run regardless.
    if (!IsOffscreen()) {
        if (CameraController* camera = CameraController::Instance()) {
            camera->ScreenShake(kBlastShake, kBlastShake);
        }
    }
    if (m_Level) {
        if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(at, m_Level, kDigRadius, true, false, 0);
    }
    if (engine::SceneObject* area = m_DeathTriggerObject.Get()) area->SetActive(true);
    if (m_Level) {
        // Copied: a neighbour set off here may not change the list under the loop.
        const std::vector<engine::Handle<engine::SceneObject>> mines = m_Level->m_Mines;
        for (const engine::Handle<engine::SceneObject>& handle : mines) {
            engine::SceneObject* object = handle.Get();
            Mine* other = object ? object->GetComponent<Mine>() : nullptr;
            // Handles of removed mines come back empty, and the mine skips itself. A neighbour
            // exactly 70 away is not reached, and one already armed or exploding ignores the call
            // in Activate, so a chain cannot run in circles.
            if (!other || other == this) continue;
            const engine::Vec3 d = object->Position() - at;
            if (d.x * d.x + d.y * d.y + d.z * d.z < kChainDistance * kChainDistance) other->Activate(true);
        }
    }
    CreateEffect(kExplosionEffect, at);
}

// Run draws, in order: the chance, then x and y of each puff made.
void Mine::SpawnBlastPuffs() const
{
    const engine::Vec3 at = GetObject().Position();
    for (std::string_view puff : {kBlastPuff, kSmokePuff}) {
        // Zero out of 0 and 1 makes a puff, an even chance. Over the 14 steps from 2 to 15 the two
        // kinds together average 14 puffs.
        if (engine::Random::Range(0, 2) != 0) continue;
        const float dx = engine::Random::Range(-kPuffSpread, kPuffSpread);
        const float dy = engine::Random::Range(-kPuffSpread, kPuffSpread);
        CreateEffect(puff, at + engine::Vec3{dx, dy, 0.0f});
    }
}

void Mine::Activate(bool fastTrigger)
{
    // Only a waiting mine can be armed; a second call would otherwise restart the clip and put off
    // the explosion.
    if (State() != DEFAULT || !m_Anim) return;
    m_Anim->PlayAnimation(kPreExplode);
    if (m_Shake) m_Shake->StartShake(kArmShake, kArmShake, true, kArmShakeSpeed, kArmShakeDecrease);
    if (engine::SceneObject* outline = m_DirtOutlineObject.Get()) outline->SetActive(false);
    // The timer is set after PlayAnimation has chosen the armed clip. Starting at 30 leaves 10
    // steps to the telegraph at 40 and 25 to the explosion at 55.
    if (fastTrigger) m_Anim->SetUniqueStateTimer(ACTIVATED, kFastTriggerTimer);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(kTelegraphSound, kTelegraphVolume, false, 8, false, 1.0f, kTelegraphPriority);
    }
}

void Mine::Explode()
{
    // A waiting mine may come straight here, skipping the armed state. A hit or touch during the
    // explosion is ignored, or the clip would start over and Blast would run again.
    if (State() == EXPLODE || !m_Anim) return;
    m_Anim->PlayAnimation(kExplode);
    SoundManager::Play(kExplodeSound, kExplodeVolume);
}

// Damage areas are children of their mine, so a search up the parents tells a mine's blast from
// other sources. Data with no hit object counts as an ordinary hit.
void Mine::OnHit(const Destructible::HitData& data)
{
    // A neighbour's damage area arms this mine through its blast only.
    if (data.hitObject && data.hitObject->GetComponentInParent<Mine>(true)) return;
    Explode();
}

void Mine::OnTriggerEnter(engine::Collider& other)
{
    if (other.GetObject().Tag() == StageController::PLAYER) Explode();
}
