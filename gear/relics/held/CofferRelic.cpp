/*
 * Moves the hero around inside a coffer. SetPlayerInside hides him and hands his velocity to the
 * coffer's body; from then on OnUpdate drags him along and turns input into hops and air steering.
 * A hazard reported by Contact or Trigger switches to bouncing through StartBounce, and a slow
 * enough contact switches back through EndBounce. OnFixedUpdate runs the step of the current mode
 * and keeps the timers that the other methods test. GetOut gives the hero his body back and
 * destroys the coffer, either at once or on a later frame when SetPlayerOutside defers it.
 */
#include "gear/relics/held/CofferRelic.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
// Compared with "greater than", so a hop needs the fifth grounded step.
constexpr int kHopAfterGroundedSteps = 4;
constexpr float kHopAirSpeed = 130.0f;
constexpr float kSteer = 10.0f;
constexpr float kSteerKick = 80.0f;
constexpr float kSteerTop = 120.0f;
constexpr float kSteerDrift = 0.9f;
constexpr float kGroundedMaxRise = 100.0f;
constexpr int kAirborneDragAfter = 20;
constexpr float kAirborneDrag = 0.96f;
// Only the ratio counts, since StartBounce normalises it to about (0.62, 0.78).
constexpr engine::Vec2 kBounceDirection{4.0f, 5.0f};
constexpr float kSlowContactX = 50.0f;
constexpr float kSlowContactY = 280.0f;
constexpr engine::Vec2 kCrushDigSize{22.0f, 30.0f};
constexpr float kCrushDigBelow = 6.0f;
constexpr int kDigDustPuffs = 3;
constexpr int kEffectGapSteps = 3;
constexpr float kEffectBack = 15.0f;
constexpr float kLavaThrow = 350.0f;
constexpr float kLidSpread = 60.0f;
constexpr float kLidRise = 260.0f;
constexpr int kLidTransitionOrder = 50;
constexpr int kMushroomAirSteps = 2;

void Play(std::string_view clip, float volume, float pitch = 1.0f, int priority = 128)
{
    SoundManager::Play(clip, volume, false, 8, false, pitch, priority);
}

// The dig sound's pitch: one draw of the run's generator.
float DigPitch() { return 0.9f + 0.2f * engine::Random::Value(); }

// Null without a stage controller, and callers must also expect a controller that has no level.
Level* CurrentLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
} // namespace

// Starts at the object itself and climbs, so a collider on a child of the coffer finds it too.
CofferRelic* CofferRelic::FindFrom(engine::SceneObject& object)
{
    for (engine::SceneObject* at = &object; at; at = at->Parent()) {
        if (CofferRelic* coffer = at->GetComponent<CofferRelic>()) return coffer;
    }
    return nullptr;
}

// The hero's velocity is copied before his own body is zeroed, so the coffer carries on his
// motion. His body then turns kinematic and his colliders go off, leaving the coffer's body to do
// the moving; GetOut reverses this.
void CofferRelic::SetPlayerInside(Player& hero)
{
    m_Player = &hero;
    m_PlayerObject = engine::MakeHandle(&hero.GetObject());
    if (m_Body) {
        m_Body->SetVelocity(hero.Velocity());
        m_Body->SetGravityScale(GRAVITY_NORMAL);
        if (m_NormalMaterial) m_Body->SetSharedMaterial(m_NormalMaterial);
    }
    if (engine::SceneObject* colliders = hero.Colliders()) colliders->SetActive(false);
    if (engine::Rigidbody* body = hero.Body()) {
        body->SetVelocity({0.0f, 0.0f});
        body->SetKinematic(true);
    }
    hero.m_HasJumpedBeforeAir = false;
    hero.StopState(Player::AIR);
    hero.StopState(Player::BOP);
    if (engine::SpriteRenderer* sprite = hero.SpriteRenderer()) sprite->SetEnabled(false);
    // The height from which DeadToUsStep measures the descent.
    m_Feat_DeadToUs_StartingY = GetObject().Position().y;
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    if (m_RecolourDelvar) {
        m_RecolourDelvar->RecolourForArmour(Inventory::Player1Inventory ? Inventory::Player1Inventory->GetCurrentArmour() : nullptr);
    }
    if (m_Anim) {
        // The armour's colours last for the "appear" clip and are dropped at its end. The handle
        // covers a recolourer that is gone by then.
        engine::Handle<RecolourDelvar> look(m_RecolourDelvar);
        m_Anim->SetEndOfAnimDelegate("appear", [look] {
            if (RecolourDelvar* l = look.Get()) l->RecolourForArmour(nullptr);
        });
        m_Anim->PlayAnimation("appear", true);
    }
    Play("player_coffer", 0.7f);
}

// The jump strength is stored first because GetOut reads it, whether it runs now or later. A
// strength of 0 means no jump.
void CofferRelic::SetPlayerOutside(bool waitForNextFrame, bool fromEnteringTunnelTransition, float jumpStrength)
{
    m_JumpWhenOut = jumpStrength;
    if (!waitForNextFrame) {
        GetOut(fromEnteringTunnelTransition);
        return;
    }
    m_OutPending = true;
    m_OutForTransition = fromEnteringTunnelTransition;
    // OnUpdate needs a greater frame count, so a request made in frame 100 is carried out in frame
    // 101 at the earliest.
    m_OutPendingFrame = engine::Time::FrameCount();
}

// Does nothing unless the hero is still in INSIDE_COFFER, and m_Out keeps a second call from
// releasing him twice.
void CofferRelic::GetOut(bool fromTransition)
{
    m_OutPending = false;
    Player* hero = LiveHero();
    if (m_Out || !hero || !hero->IsState(Player::INSIDE_COFFER)) return;
    m_Out = true;
    const engine::Vec3 at = GetObject().Position();
    // He is moved before his colliders come back, so they don't switch on at the place of the last
    // OnUpdate.
    hero->GetObject().SetPosition(at);
    if (engine::SceneObject* colliders = hero->Colliders()) colliders->SetActive(true);
    if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(false);
    if (engine::SpriteRenderer* sprite = hero->SpriteRenderer()) sprite->SetEnabled(true);
    hero->StopState(Player::INSIDE_COFFER);
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    if (engine::SceneObject* lid = m_BrokenCoffer) {
        // Handed to the coffer's parent, because as a child it would be destroyed together with
        // the coffer below.
        lid->SetParent(GetObject().Parent(), true);
        lid->SetActive(true);
        if (fromTransition) {
            for (engine::SpriteRenderer* sprite : lid->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                sprite->SetSortingLayerName("Effects");
                sprite->SetSortingOrder(kLidTransitionOrder);
            }
        }
        if (auto* body = lid->GetComponent<engine::Rigidbody>()) {
            const float x = engine::Random::Range(-kLidSpread, kLidSpread);
            body->SetVelocity({x, kLidRise});
        }
        m_BrokenCoffer = nullptr;
    }
    hero->SetInvincible(kOutInvincibleSteps, true);
    Play("player_coffer", 0.7f);
    // Jumps only now that his body is no longer kinematic and his state has been left.
    if (m_JumpWhenOut > 0.0f) hero->Jump(true, m_JumpWhenOut, false);
    engine::Destroy(&GetObject());
}

// True from the third airborne step in a row, so a brief loss of ground contact doesn't count.
bool CofferRelic::CheckForMushroomBounce() const
{
    return m_GroundDetection && !m_GroundDetection->m_Grounded && m_NotGroundedTimer > kMushroomAirSteps;
}

void CofferRelic::OnUpdate()
{
    // After the exit the hero moves by himself; going on would pull him back to the coffer.
    if (m_Out) return;
    if (m_OutPending && engine::Time::FrameCount() > m_OutPendingFrame) {
        GetOut(m_OutForTransition);
        return;
    }
    // Waits out one full frame: an effect noted in frame 100 plays in frame 102 or later.
    if (m_EffectPending && engine::Time::FrameCount() > m_EffectFrame + 1) StepBounceEffect();
    Player* hero = LiveHero();
    if (!hero || !m_Body) return;
    hero->GetObject().SetPosition(GetObject().Position());
    engine::Vec2 v = m_Body->Velocity();
    // A hop rising faster than 130 puts the hero in the AIR state even when it wasn't set at
    // take-off.
    if (m_Anim && m_Anim->GetCurrentAnimation() == "hop" && v.y > kHopAirSpeed) hero->SetState(Player::AIR, true);
    const PlayerInput* input = hero->Input();
    const auto direction = input && hero->InputLive() ? input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const bool left = direction == PlayerInput::HOR_DIRECTION::LEFT;
    const bool right = direction == PlayerInput::HOR_DIRECTION::RIGHT;
    const bool grounded = m_GroundDetection && m_GroundDetection->m_Grounded;
    if (grounded) {
        // Holding a direction gives one hop after another, and clearing the timer forces the pause
        // on the ground between them. Without a direction the coffer stays put.
        if (m_GroundedTimer > kHopAfterGroundedSteps && (left || right)) {
            m_Body->SetVelocity({left ? -HopXVelocity : HopXVelocity, HopYVelocity});
            if (m_Anim) m_Anim->PlayAnimation("hop", true);
            m_GroundedTimer = 0;
            Play("player_jump", 0.2f, 2.0f);
            hero->SetState(Player::AIR, true);
        }
        return;
    }
    // A bounce can't be steered in the air.
    if (IsBouncing()) return;
    if (left) {
        v.x -= kSteer;
        // Speed grows by 10 per frame, then snaps to the top once past 80. From rest that is 10,
        // 20 and so on to 80, and the ninth frame reaches 90 and becomes 120, which is also the
        // limit.
        if (v.x < -kSteerKick) v.x = -kSteerTop;
    } else if (right) {
        v.x += kSteer;
        if (v.x > kSteerKick) v.x = kSteerTop;
    } else {
        // Without input the speed fades by a tenth per frame: 100, 90, 81.
        v.x *= kSteerDrift;
    }
    m_Body->SetVelocity(v);
}

void CofferRelic::OnFixedUpdate()
{
    if (m_Out) return;
    ++m_Timer;
    CameraController* camera = CameraController::Instance();
    if (m_Anim && m_Anim->GetCurrentAnimation() == "bounce") {
        CameraCannotMoveup = true;
        // The minimum lets this height only sink during a bounce: camera heights 300, 280, 290
        // leave 280. StartBounce sets it afresh.
        if (camera) CameraHighestPoint = std::min(CameraHighestPoint, camera->GetObject().Position().y);
    } else {
        CameraCannotMoveup = false;
    }
    // Comes before the mode is chosen because it can start a bounce, which then gets its first
    // BouncingStep in this same step.
    CrushTest();
    if (m_Out) return;
    if (IsBouncing()) {
        BouncingStep();
    } else {
        NormalStep();
    }
    // Taken after the step, so a contact that follows can compare the velocity before and after
    // the hit.
    if (m_Body) m_VelocityLast = m_Body->Velocity();
    DeadToUsStep();
}

// The target is a depth in tiles of 16 units: a target of 10 needs the coffer more than 160 below
// its starting height. The flag stops the test after the first success.
void CofferRelic::DeadToUsStep()
{
    if (m_DeadToUsUnlocked) return;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(kDeadToUsFeat);
    const std::optional<int> target = hooks.featTarget(feat);
    if (!target) return;
    if (GetObject().Position().y >= m_Feat_DeadToUs_StartingY - 16.0f * static_cast<float>(*target)) return;
    m_DeadToUsUnlocked = true;
    hooks.unlockFeat(feat);
}

void CofferRelic::NormalStep()
{
    ++m_NormalStateTimer;
    if (m_Sr && LiveHero()) m_Sr->SetFlipX(!LiveHero()->IsFacingRight());
    if (!m_Body) return;
    engine::Vec2 v = m_Body->Velocity();
    const bool grounded = m_GroundDetection && m_GroundDetection->m_Grounded;
    // A coffer still flagged as grounded but rising faster than 100 is taking off; treating it as
    // standing would wipe out the hop's sideways speed.
    if (grounded && v.y <= kGroundedMaxRise) {
        v.x = 0.0f;
        ++m_GroundedTimer;
        m_NotGroundedTimer = 0;
    } else {
        m_GroundedTimer = 0;
        ++m_NotGroundedTimer;
        // Drag begins with the 21st airborne step. Twenty steps of it leave about 44% of the
        // sideways speed.
        if (m_NotGroundedTimer > kAirborneDragAfter) v.x *= kAirborneDrag;
    }
    const float maxFall = LiveHero() ? LiveHero()->m_MaxFallSpeed : kBounceFallCap;
    v.y = std::max(v.y, -maxFall);
    m_Body->SetVelocity(v);
}

// Holding m_NormalStateTimer at 0 makes StartBounce's guard count from the end of this bounce.
void CofferRelic::BouncingStep()
{
    ++m_BounceStateTimer;
    ++m_LastBounceTimer;
    m_NormalStateTimer = 0;
    if (!m_Body) return;
    engine::Vec2 v = m_Body->Velocity();
    if (CameraController* camera = CameraController::Instance()) {
        const float top = camera->GetObject().Position().y + camera->HEIGHT;
        // Turns the coffer back above the camera's top. It is placed at the top itself, below the
        // trigger height, so the next step doesn't flip it again.
        if (GetObject().Position().y > top + kCeilingAboveCamera) {
            v.y = -v.y;
            engine::Vec3 at = GetObject().Position();
            at.y = top;
            GetObject().SetPosition(at);
            StartBounceEffect();
        }
    }
    const bool fast = v.Length() > kFastSpeed;
    // Counts fast steps in a row, and a single slow one resets it. The attack object therefore
    // comes on only after sustained speed and goes off at once.
    m_FastModeTimer = fast ? m_FastModeTimer + 1 : 0;
    if (m_AttackObject) m_AttackObject->SetActive(m_FastModeTimer > kAttackAfterFastSteps);
    if (fast) {
        const engine::Vec3 at = GetObject().Position();
        // Digs in the direction of travel, before the coffer reaches the dirt. Hitting dirt scales
        // the velocity down, but the colliders below still go by the speed before the dig.
        const engine::Vec2 ahead = v.Normalized() * kBounceDigAhead;
        Vazovi* vazovi = Vazovi::Instance();
        if (vazovi && LiveHero()) {
            const Vazovi::DigData dig = vazovi->Dig({at.x + ahead.x, at.y + ahead.y, 0.0f}, LiveHero()->DigLevel(),
                                                    engine::Vec2{kBounceDigSize, kBounceDigSize}, false, 0, kDigDustPuffs);
            if (dig.hitDirtTile) {
                v = v * kBounceDigSlowing;
                Play("dig_dirt", 0.4f, DigPitch());
            }
        }
    }
    // Exactly one of the two is meant to be on: the small one while fast, the big one otherwise.
    if (m_BigCollider) m_BigCollider->SetEnabled(!fast);
    if (m_SmallCollider) m_SmallCollider->SetEnabled(fast);
    v.y = std::max(v.y, -kBounceFallCap);
    m_Body->SetVelocity(v);
    FaceMotion();
    // Has to follow SetVelocity, because it reads the velocity back from the body and may reverse
    // it.
    if (!(LiveHero() && LiveHero()->m_CameraPanningMovement)) ClampToLevel();
}

// Keeps a bouncing coffer inside the left, right and top edges; the bottom is not tested. The
// level's origin is its top left corner, so 40 tiles put the right edge 640 further on. One edge
// is handled per call, so a corner takes two steps.
void CofferRelic::ClampToLevel()
{
    const Level* level = CurrentLevel();
    if (!level || !m_Body) return;
    const engine::Vec2 origin = level->LevelPosition();
    const float right = origin.x + static_cast<float>(level->WidthTiles()) * 16.0f;
    engine::Vec3 at = GetObject().Position();
    engine::Vec2 v = m_Body->Velocity();
    if (at.x > right - level->DECAL_RIGHT - kClampMargin) {
        at.x = right - level->DECAL_RIGHT - kClampPlace;
        v.x = -v.x;
        engine::Log::Info("stop right");
    } else if (at.x < origin.x + level->DECAL_LEFT + kClampMargin) {
        at.x = origin.x + level->DECAL_LEFT + kClampPlace;
        v.x = -v.x;
        engine::Log::Info("stop left");
    } else if (at.y > origin.y - level->DECAL_UP - kClampMargin) {
        at.y = origin.y - level->DECAL_UP - kClampPlace;
        v.y = -v.y;
    } else {
        return;
    }
    GetObject().SetPosition(at);
    m_Body->SetVelocity(v);
}

void CofferRelic::CrushTest()
{
    if (!m_CrushDetection) return;
    engine::SceneObject* crushing = nullptr;
    // Tests one axis per step, left and right on even steps and up and down on odd ones, so a
    // crush may be noticed one step late.
    const auto side = engine::Time::FixedStepCount() % 2 == 0 ? CrushDetection::SIDE::LEFT_RIGHT : CrushDetection::SIDE::UP_DOWN;
    if (!m_CrushDetection->Detect(crushing, side) || !crushing) return;
    if (StageController::Theme != ThemeId::DK_CASTLE || !crushing->CompareTag("dirt")) return;
    // The reversed bounce heads down and towards the crushing object. The dig below follows even
    // if StartBounce turned the request down.
    if (!IsBouncing()) StartBounce(crushing, true);
    Vazovi* vazovi = Vazovi::Instance();
    if (!vazovi || !LiveHero()) return;
    const engine::Vec3 at = GetObject().Position();
    const Vazovi::DigData dig = vazovi->Dig({at.x, at.y - kCrushDigBelow, 0.0f}, LiveHero()->DigLevel(), kCrushDigSize, false, 0, kDigDustPuffs);
    if (dig.hitDirtTile) Play("dig_dirt", 0.4f, DigPitch());
}

// A hit within the guard time or during a camera pan is ignored and not counted.
void CofferRelic::StartBounce(engine::SceneObject* go, bool reverseBounce)
{
    if (m_Out || m_NormalStateTimer < kBounceGuardSteps) return;
    if (LiveHero() && LiveHero()->m_CameraPanningMovement) return;
    // The old count is compared: with a limit of 2, hits one and two bounce and the third breaks
    // the coffer. The exit is deferred to OnUpdate, out of the collision callback this may run in.
    if (m_EnemyHits++ >= kHazardsBeforeBreaking) {
        SetPlayerOutside(true, false);
        return;
    }
    if (CameraController* camera = CameraController::Instance()) CameraHighestPoint = camera->GetObject().Position().y;
    engine::Vec2 direction = kBounceDirection.Normalized();
    // Sends the coffer up and away from the hazard's side; without an object it goes right.
    // Reversing flips both axes, so (0.62, 0.78) becomes (-0.62, -0.78).
    const bool rightOfIt = !go || GetObject().Position().x > go->Position().x;
    if (!rightOfIt) direction.x = -direction.x;
    if (reverseBounce) direction = direction * -1.0f;
    if (m_Body) {
        m_Body->SetVelocity(direction * m_BounceSpeed);
        m_Body->SetGravityScale(GRAVITY_BOUNCING);
        if (m_BounceMaterial) m_Body->SetSharedMaterial(m_BounceMaterial);
    }
    m_BounceStateTimer = 1;
    SetLayer("enemy");
    if (m_Anim) m_Anim->PlayAnimation("bounce", true);
    Play("player_land_slam", 0.8f);
    Play("radidi_parry", 1.0f, 1.0f, 10);
}

// Takes back StartBounce's gravity, material and layer, and also the attack object and colliders
// that BouncingStep switches. BouncingStep no longer runs after this, so whatever it left on would
// stay on.
void CofferRelic::EndBounce()
{
    m_BounceStateTimer = 0;
    if (m_Body) {
        m_Body->SetGravityScale(GRAVITY_NORMAL);
        if (m_NormalMaterial) m_Body->SetSharedMaterial(m_NormalMaterial);
    }
    SetLayer("Player");
    if (m_AttackObject) m_AttackObject->SetActive(false);
    m_FastModeTimer = 0;
    if (m_BigCollider) m_BigCollider->SetEnabled(true);
    if (m_SmallCollider) m_SmallCollider->SetEnabled(false);
    if (m_Anim) m_Anim->PlayAnimation("hop", true);
    FaceMotion();
    Play("player_trowel", 0.7f);
}

// An unknown layer name gives a negative id and leaves the object on its present layer.
void CofferRelic::SetLayer(std::string_view layer)
{
    const int id = engine::Layers::NameToLayer(std::string(layer));
    if (id >= 0) GetObject().SetLayer(id);
}

// Purely vertical motion keeps the last facing.
void CofferRelic::FaceMotion()
{
    if (m_Sr && m_Body && m_Body->Velocity().x != 0.0f) m_Sr->SetFlipX(m_Body->Velocity().x < 0.0f);
}

void CofferRelic::Contact(const engine::Collision& c)
{
    if (m_Out || !c.object) return;
    if (IsBouncing()) {
        const engine::Vec2 v = m_Body ? m_Body->Velocity() : engine::Vec2{};
        // Both axes must be slow for the bounce to end: (30, 200) ends it, while (60, 100) goes on
        // and plays the effect.
        if (std::fabs(v.x) < kSlowContactX && std::fabs(v.y) < kSlowContactY) {
            EndBounce();
        } else {
            StartBounceEffect();
        }
        return;
    }
    const engine::SceneObject& other = *c.object;
    bool hazard = other.CompareTag(StageController::DEADLY);
    if (!hazard && (other.CompareTag(StageController::KILL_PLAYER) || other.CompareTag(StageController::KILL_ALL))) {
        const DoDamage* damage = DoDamage::FindOnObject(other);
        // A spike with a kill tag is no hazard here, but an object tagged DEADLY is one without
        // this test.
        hazard = !(damage && damage->m_IsSpike);
    }
    if (hazard) StartBounce(c.object, false);
}

// During a bounce only lava matters, and it throws the hero out once the bounce has lasted long
// enough. Otherwise a kill tag starts a bounce.
void CofferRelic::Trigger(engine::Collider& other)
{
    if (m_Out) return;
    engine::SceneObject& object = other.GetObject();
    const bool killPlayer = object.CompareTag(StageController::KILL_PLAYER);
    const bool killAll = object.CompareTag(StageController::KILL_ALL);
    if (IsBouncing()) {
        const Level* level = CurrentLevel();
        const bool lava = (killAll && Contains(object.Name(), StageController::LAVA_TILE)) ||
                          (killPlayer && level && level->IsBossLevel() && Contains(object.Name(), StageController::BLACK_ZIROVE_BOSS_LAVA_TILE));
        if (lava && m_BounceStateTimer > kLavaAfterSteps) {
            Player* hero = LiveHero();
            GetOut(false);
            // Set after GetOut, which makes the body non-kinematic and may have added a jump that
            // this replaces.
            if (hero && hero->Body()) hero->Body()->SetVelocity({0.0f, kLavaThrow});
        }
        return;
    }
    if (!killPlayer && !killAll) return;
    bool enemy = false;
    // The trigger may sit on a child of the enemy, so the parents are searched too. Objects named
    // after "Flame_thrower" are ignored unless they belong to an enemy.
    for (engine::SceneObject* at = &object; at && !enemy; at = at->Parent()) enemy = at->GetComponent<Enemy>() != nullptr;
    if (enemy || !Contains(object.Name(), "Flame_thrower")) StartBounce(&object, false);
}

// Notes position and velocities now, because the coffer will have moved on when the effect plays.
// A further call before then overwrites them and restarts the wait.
void CofferRelic::StartBounceEffect()
{
    if (!m_Body) return;
    m_EffectPending = true;
    m_EffectFrame = engine::Time::FrameCount();
    m_EffectVelocity = m_Body->Velocity();
    m_EffectVelocityLast = m_VelocityLast;
    m_EffectPosition = GetObject().Position();
}

void CofferRelic::StepBounceEffect()
{
    m_EffectPending = false;
    // Drops an effect that comes within three bouncing steps of the last one, so a rattling coffer
    // doesn't repeat the sound and shake.
    if (m_LastBounceTimer <= kEffectGapSteps) return;
    Play("player_trowel", 0.7f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 8.0f, 1.0f, 0.76f, 1.0f, false, true);
    engine::Vec3 at = m_EffectPosition;
    // A changed sign in y means floor or ceiling, anything else counts as a wall. The effect is
    // set 15 back against the old motion: moving up at 200 and then down places it 15 lower.
    const bool flippedUpDown = (m_EffectVelocity.y > 0.0f) != (m_EffectVelocityLast.y > 0.0f);
    if (flippedUpDown) {
        at.y -= m_EffectVelocityLast.y > 0.0f ? kEffectBack : -kEffectBack;
    } else {
        at.x -= m_EffectVelocityLast.x > 0.0f ? kEffectBack : -kEffectBack;
    }
    at.z = 5.0f;
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count("smack short0")) pool->Create("smack short", 0, at);
    m_LastBounceTimer = 0;
}
