/*
 * Launches a bolt at a fixed velocity and removes it exactly once. The template builds the moving
 * root, a damaging hitbox child and a hidden burst child, and links the body and the burst; Init
 * then places and fires the bolt, so it relies on those links being set. Each fixed step ages the
 * bolt and, at spaced intervals, tests it against the camera's view. Leaving the view and the
 * defeat of the bolt's room both end in Despawn, which frees the burst to play on while the bolt
 * itself is destroyed.
 */
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"

#include <string>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kBoltFlyClip = "genie boss projectile";
constexpr std::string_view kBoltBurstClip = "genie boss projectile burst";
constexpr std::string_view kBoltBurstAnim = "shoot";
constexpr float kBoltRadius = 4.0f;
constexpr int kBoltDamageHalfPips = 2;   // an electric hit, as the genie's others
constexpr std::string_view kBoltSortingLayer = "Doors";   // over the room's banks, as the genie is
} // namespace

// The direction is used as given, not normalised, so its length scales the speed: (2, 0) at speed
// 3 moves 6 units per second along x. The z part is dropped.
void GenieBossProjectile::Init(engine::Vec3 position, engine::Vec3 dir, float speed, int roomIndex)
{
    levelIndex = roomIndex;
    GetObject().SetPosition(position);
    // Shifts the steps on which this bolt is tested. With offset 3 the on-screen test falls on
    // steps 7, 17, 27 and the off-screen test on 22, 47, 72.
    timerOffset = timerOffsetLast++;
    if (body) body->SetVelocity(engine::Vec2{dir.x * speed, dir.y * speed});
    if (despawnEffect) despawnEffect->GetObject().SetActive(false);
}

void GenieBossProjectile::OnEnable()
{
    // Token 0 stands for "not subscribed", so enabling twice still leaves one listener.
    if (m_DefeatToken == 0) {
        m_DefeatToken = GenieBoss::GenieBossLevelData::OnDefeatedInRoomEvent.Add([this](int i) { OnDefeatedInRoom(i); });
    }
}

// The listener holds a bare this, so it has to go when the bolt is disabled or the event could
// call into a destroyed bolt. Clearing the token lets a later enable subscribe again.
void GenieBossProjectile::OnDisable()
{
    if (m_DefeatToken != 0) GenieBoss::GenieBossLevelData::OnDefeatedInRoomEvent.Remove(m_DefeatToken);
    m_DefeatToken = 0;
}

void GenieBossProjectile::OnFixedUpdate()
{
    if (m_Despawned) return;
    ++timerFrames;
    // Once true this stays true, and the first condition then skips the camera test.
    if (!hasBeenOnScreen && (timerOffset + timerFrames) % kOnscreenTestFrames == 0) hasBeenOnScreen = IsOnscreen();
    // A bolt fired from outside the view gets 400 steps to fly in before being off-screen can
    // remove it. The spacing still applies after that: an unseen bolt with offset 0 can go at step
    // 400, one with offset 1 at step 424.
    if ((hasBeenOnScreen || timerFrames >= kUnseenLifeFrames) && (timerFrames + timerOffset) % kOffscreenTestFrames == 0 &&
        IsOffscreen()) {
        Despawn();
    }
}

// Counts as seen when the centre is at least a little more than 8 units inside every edge. Between
// this and the 80 unit outer margin a bolt is neither on nor off screen, so one crossing the edge
// isn't cut off in sight.
bool GenieBossProjectile::IsOnscreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec3 p = GetObject().Position();
    return p.x > camera->GetScreenLeft() + kOnscreenInset && p.x < camera->GetScreenRight() - kOnscreenInset &&
           p.y > camera->GetScreenBottom() + kOnscreenInset && p.y < camera->GetScreenTop() - kOnscreenInset;
}

bool GenieBossProjectile::IsOffscreen() const
{
    // Without a camera both tests lean towards removal: the bolt isn't newly marked as seen, and
    // it counts as off-screen.
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;
    const engine::Vec3 p = GetObject().Position();
    return p.x < camera->GetScreenLeft() - kOffscreenMargin || p.x > camera->GetScreenRight() + kOffscreenMargin ||
           p.y < camera->GetScreenBottom() - kOffscreenMargin || p.y > camera->GetScreenTop() + kOffscreenMargin;
}

void GenieBossProjectile::OnDefeatedInRoom(int roomIndex)
{
    if (roomIndex == levelIndex) Despawn();
}

void GenieBossProjectile::Despawn()
{
    if (m_Despawned) return;
    // Set before anything else, so a view test and a room defeat close together can't start the
    // burst or destroy the bolt twice.
    m_Despawned = true;
    if (despawnEffect) {
        engine::SceneObject& burst = despawnEffect->GetObject();
        // The burst must leave the bolt's hierarchy before the bolt is destroyed below, or it
        // would go with its parent.
        burst.SetParent(nullptr, true);
        burst.SetActive(true);
        despawnEffect->PlayAnimation(kBoltBurstAnim, true);
        // Which way the burst is mirrored is only looks: the system generator.
        static engine::SystemRandom s_Looks;
        const float flip = s_Looks.Next(2) == 0 ? 1.0f : -1.0f;
        const engine::Vec3 s = burst.LocalScale();
        // Multiplies the present x scale by 1 or -1, so the size is kept and just the facing
        // changes.
        burst.SetLocalScale(engine::Vec3{flip * s.x, s.y, s.z});
    }
    engine::Destroy(&GetObject());
}

void GenieBossProjectile::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        const int effects = engine::Layers::NameToLayer("Effects");
        // A missing layer name comes back negative; layer 0 is used then.
        root.SetLayer(effects >= 0 ? effects : 0);
        engine::Rigidbody& rb = root.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity or rotation, so the velocity given by Init carries the
        // bolt in a straight line.
        rb.SetKinematic(true);
        rb.SetGravityScale(0.0f);
        rb.SetFreezeRotation(true);
        Animated& anim = root.AddComponent<Animated>();
        anim.AddAnimationFromLibrary(kBoltFlyClip).name = "fly";
        auto& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName(v["sortingLayer"].AsString(std::string(kBoltSortingLayer)));
        engine::SceneObject& hitbox = root.CreateChild("hitbox");
        // The tag, trigger and damage sit on this child, apart from the root that holds the body
        // and the sprite.
        hitbox.SetTag(std::string(StageController::KILL_PLAYER));
        auto& circle = hitbox.AddComponent<engine::CircleCollider>();
        circle.SetRadius(v["radius"].AsFloat(kBoltRadius));
        circle.SetTrigger(true);
        DoDamage& damage = hitbox.AddComponent<DoDamage>();
        damage.m_DamagePoints = v["damage"].AsInt(kBoltDamageHalfPips);
        damage.m_Electrocutes = true;
        engine::SceneObject& burstObject = root.CreateChild("despawn burst");
        Animated& burst = burstObject.AddComponent<Animated>();
        burst.AddAnimationFromLibrary(kBoltBurstClip).name = std::string(kBoltBurstAnim);
        auto& burstSprite = burstObject.AddComponent<engine::SpriteRenderer>();
        burstSprite.SetSortingLayerName(v["sortingLayer"].AsString(std::string(kBoltSortingLayer)));
        engine::SceneObject* burstPtr = &burstObject;
        // Once detached, the burst has no parent to clean it up, so the end of its own animation
        // destroys it. The raw pointer stays valid because the delegate belongs to the burst
        // itself.
        burst.SetEndOfAnimDelegate(kBoltBurstAnim, [burstPtr] { engine::Destroy(burstPtr); });
        burstObject.SetActive(false);
        // Added last, when the body and burst it links to exist.
        GenieBossProjectile& bolt = root.AddComponent<GenieBossProjectile>();
        bolt.body = &rb;
        bolt.despawnEffect = &burst;
    });
}

} // namespace Enemies::Genie_Boss
