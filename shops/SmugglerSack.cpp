/*
 * Carries the hero about in a hopping sack until a hazard breaks it or it bursts. Build assembles
 * the object from template data, and SetPlayerInside hides the hero and hands the movement to the
 * sack's own body. Rendered frames drag the hero along and start hops, while fixed steps settle
 * the velocity, count the time on the ground and choose the animation. SetPlayerOutside gives the
 * hero back what SetPlayerInside switched off. LiveHero is the shared gate: once it gives null,
 * input, movement and hazards no longer act.
 */
#include "shops/SmugglerSack.hpp"

#include <algorithm>
#include <string>

#include "enemies/framework/Enemy.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsLinks.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "shops/ShopWorld.hpp"
#include "terrain/moving/FlameThrower.hpp"

namespace {
using DIR = PlayerInput::HOR_DIRECTION;
constexpr float kSackSize = 18.0f;
constexpr int kBodyOrder = 5;

void Play(std::string_view sound, float volume) { IShopWorld::Get().PlaySound(sound, volume); }

void Build(engine::SceneObject& root, const engine::Value& v)
{
    const float size = v["size"].AsFloat(kSackSize);
    // A negative number means there is no such layer, and the root then keeps the one it has.
    if (const int layer = engine::Layers::NameToLayer("Player"); layer >= 0) root.SetLayer(layer);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(Player::NORMAL_GRAVITY_SCALE);
    body.SetFreezeRotation(true);
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({size, size});
    // The root is the sack's foot. At size 18 the box is raised by 9 to stand on it, and the
    // ground points lie 1 below at x -7.2, 0 and 7.2.
    box.SetOffset({0.0f, size * 0.5f});
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-size * 0.4f, -1.0f}, {0.0f, -1.0f}, {size * 0.4f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});

    engine::PlaceholderDesc desc;
    desc.width = static_cast<int>(size);
    desc.height = static_cast<int>(size);
    engine::SceneObject& picture = root.CreateChild("picture");
    picture.SetLocalPosition(engine::Vec3{0.0f, size * 0.5f, 0.0f});
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("shops/smuggler sack", desc));
    renderer.SetSortingLayerName("Effects");
    renderer.SetSortingOrder(kBodyOrder);
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"idle", "hop", "jump", "fall", "land"}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string("smuggler sack ") + clip);
        a.name = clip;
        // Idle and fall last as long as their state does. Hop and land must be able to end,
        // because Animate waits for HasFinished on them.
        a.loop = std::string_view(clip) == "idle" || std::string_view(clip) == "fall";
    }

    // The torn sack left behind when it bursts.
    engine::SceneObject& torn = root.CreateChild("sack breaking");
    torn.SetLocalPosition(engine::Vec3{0.0f, size * 0.5f, 0.0f});
    engine::SpriteRenderer& tornSprite = torn.AddComponent<engine::SpriteRenderer>();
    tornSprite.SetSprite(engine::SpriteLibrary::Get("shops/smuggler sack torn", desc));
    tornSprite.SetSortingLayerName("Effects");
    torn.SetActive(false);

    SmugglerSack& sack = root.AddComponent<SmugglerSack>();
    sack.m_Body = &body;
    sack.m_GroundDetection = &ground;
    sack.m_Sr = &renderer;
    sack.m_Anim = &anim;
    sack.m_SackBreaking = &torn;
    // The component's own values are the fallbacks, so it has to be added before these keys are
    // read.
    sack.m_HopForceX = v["hopForceX"].AsFloat(sack.m_HopForceX);
    sack.m_HopForceY = v["hopForceY"].AsFloat(sack.m_HopForceY);
    sack.m_JumpForce = v["jumpForce"].AsFloat(sack.m_JumpForce);
}
} // namespace

void SmugglerSack::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), Build); }

// The handle is tested before the raw pointer is given out, so a destroyed hero reads as none.
// m_Out makes it null from the moment the sack opens, whatever calls still reach the sack.
Player* SmugglerSack::LiveHero() const { return m_PlayerObject.Get() && !m_Out ? m_Player : nullptr; }
bool SmugglerSack::HasPlayerInside() const { return LiveHero() != nullptr; }

DIR SmugglerSack::HeldDirection() const
{
    const Player* hero = LiveHero();
    const PlayerInput* input = hero ? hero->Input() : nullptr;
    // Input that is not live counts as no direction, so the sack neither hops nor steers.
    return input && hero->InputLive() ? input->GetHorDirection() : DIR::NONE;
}

bool SmugglerSack::JumpHeld() const
{
    const Player* hero = LiveHero();
    const PlayerInput* input = hero ? hero->Input() : nullptr;
    return input && hero->InputLive() && input->m_HoldingJump;
}

// Gives the vertical speed for one fixed step of a jump. Up to step kVariableJumpHoldSteps the
// speed is set to the full value, and after that vy passes through. A release counts from step 2
// on and cuts the speed once: at t = 2 the divisor is the base alone, at t = 5 it is the base plus
// three per-step parts.
float SmugglerSack::VariableJumpSpeed(float vy)
{
    if (m_JumpTimer < 0 || m_HasLetGoJumpButton) return vy;
    const int t = m_JumpTimer++;
    const float held = m_VariableJumpVel * m_BuffJumpMultiplier;
    const bool holding = JumpHeld();
    if (t <= kVariableJumpHoldSteps) vy = held;
    if (t > 1 && !holding) {
        m_HasLetGoJumpButton = true;
        return held / (kReleaseDivisorBase + kReleaseDivisorPerStep * static_cast<float>(t - 2));
    }
    if (t >= kVariableJumpEndStep) {
        // The flag is set on both ways out, so later steps return vy unchanged until the next
        // Jump.
        m_HasLetGoJumpButton = true;
        if (holding) vy = held / kVariableJumpEndDivisor;
    }
    return vy;
}

bool SmugglerSack::Grounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

bool SmugglerSack::Playing(std::string_view animation)
{
    // A stopped clip is still the current one, so the name alone would not tell that it is
    // running.
    return m_Anim && m_Anim->GetCurrentAnimation() == animation && !m_Anim->Stopped();
}

void SmugglerSack::SetPlayerInside(Player& hero)
{
    m_Player = &hero;
    m_PlayerObject = engine::MakeHandle(&hero.GetObject());
    m_Out = false;
    // Without colliders and with a kinematic body the hero neither bumps into the sack nor falls
    // away from it. Anything switched off here needs its counterpart in SetPlayerOutside.
    if (engine::SceneObject* colliders = hero.Colliders()) colliders->SetActive(false);
    if (engine::Rigidbody* body = hero.Body()) {
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
    }
    hero.m_HasJumpedBeforeAir = false;
    hero.StopState(Player::AIR);
    hero.StopState(Player::BOP);
    if (engine::SpriteRenderer* sprite = hero.SpriteRenderer()) sprite->SetEnabled(false);
    if (CameraController* camera = CameraController::Instance()) m_HighestCameraPoint = camera->GetObject().Position().y;
    if (m_Anim) m_Anim->PlayAnimation("fall", true);
}

void SmugglerSack::Jump()
{
    // The ground check rules out a second jump in mid-air.
    if (!HasPlayerInside() || !Grounded() || !m_Body) return;
    m_Body->SetVelocity({m_Body->Velocity().x, m_JumpForce});
    // Holding jump carries the sack higher, as it does the hero.
    m_JumpTimer = 0;
    // A timer of 0 with this flag down arms VariableJumpSpeed; landing puts back -1 and the raised
    // flag.
    m_HasLetGoJumpButton = false;
    Play("player_buff_feather_jump", 0.6f);
}

void SmugglerSack::OnUpdate()
{
    Player* hero = LiveHero();
    if (!hero) return;
    const engine::Vec3 at = GetObject().Position();
    // The hero's own body is at rest, so he travels only by being placed here each frame.
    hero->GetObject().SetPosition(engine::Vec3{at.x, at.y - kHeroBelowSack, at.z});
    const DIR held = HeldDirection();
    if (m_GroundedTimer >= kHopAfterGroundedSteps && held != DIR::NONE && m_Body) {
        const float x = held == DIR::LEFT ? -m_HopForceX : m_HopForceX;
        m_Body->SetVelocity({x, m_HopForceY});
        if (m_Anim) m_Anim->PlayAnimation("hop", true);
        m_LastDirection = held;
        // The timer counts fixed steps but is read in rendered frames. Without this reset, a
        // second frame before the next fixed step would hop again.
        m_GroundedTimer = 0;
        Play("player_jump", 0.3f);
    }
}

void SmugglerSack::OnFixedUpdate()
{
    Player* hero = LiveHero();
    if (!hero || !m_Body) return;
    if (m_Sr) m_Sr->SetFlipX(!hero->m_GoingRight);
    m_VelocityLast = m_Velocity;
    engine::Vec2 v = m_Body->Velocity();
    // The ground points can still touch just after take-off. Without the limit on rising speed,
    // that step would count as landed, end the jump and wipe out the hop's sideways speed.
    const bool grounded = Grounded() && v.y <= kGroundedRiseLimit;
    // At 0 Animate has not yet had a step to start the jump clip, so that step is let through;
    // after it the clip must be running.
    if (!grounded && m_JumpTimer >= 0 && (m_JumpTimer == 0 || Playing("jump"))) v.y = VariableJumpSpeed(v.y);
    if (grounded) {
        m_JumpTimer = -1;
        m_HasLetGoJumpButton = true;
        // The sack stops dead on the ground, so it gets along by hops, each after a new count of
        // grounded steps.
        v.x = 0.0f;
        ++m_GroundedTimer;
    } else {
        m_GroundedTimer = 0;
        // A hop keeps the sideways speed it was given. In other clips the held direction steers,
        // and letting go stops the drift at once.
        if (!Playing("hop")) {
            const DIR held = HeldDirection();
            v.x = held == DIR::LEFT ? -kSteerSpeed : held == DIR::RIGHT ? kSteerSpeed : 0.0f;
        }
    }
    // Limits falling only: were the limit 300, -350 would become -300 and a rise of 200 would
    // stay.
    v.y = std::max(v.y, -hero->m_MaxFallSpeed);
    m_Body->SetVelocity(v);
    m_Velocity = v;
    Animate(grounded, v.y);
}

void SmugglerSack::Animate(bool grounded, float vy)
{
    if (!m_Anim) return;
    const Player* hero = LiveHero();
    if (hero && hero->IsCameraPanningMovement()) {
        // The clip is frozen while the camera pans. The first step after the pan finds it stopped,
        // wakes it and restarts from "fall"; the steps after that choose by ground and speed
        // again.
        m_Anim->StopCurrentAnimation();
        return;
    }
    if (m_Anim->Stopped()) {
        m_Anim->ContinueCurrentAnimation();
        m_Anim->PlayAnimation("fall", true);
        return;
    }
    const std::string current = m_Anim->GetCurrentAnimation();
    // A hop plays to its end even if the sack touches ground sooner.
    if (current == "hop" && !m_Anim->HasFinished()) return;
    if (grounded) {
        // Only "fall" leads to "land", which runs out before "idle" follows. A sack grounded in
        // any other clip goes straight to "idle".
        if (current == "fall") m_Anim->PlayAnimation("land");
        else if (current != "land" || m_Anim->HasFinished()) m_Anim->PlayAnimation("idle");
    } else {
        // A slow rise shows "fall" too, and that also ends the jump's control, as OnFixedUpdate
        // asks for the "jump" clip.
        m_Anim->PlayAnimation(vy > kJumpAnimationSpeed ? "jump" : "fall");
    }
}

bool SmugglerSack::TriggerBreaksSack(const engine::SceneObject& other)
{
    if (!other.CompareTag("kill player") && !other.CompareTag("kill all")) return false;
    // A flame thrower's trigger is spared unless an enemy stands above it in the hierarchy. A
    // tagged trigger with neither above it breaks the sack.
    return other.GetComponentInParent<Enemy>() != nullptr || other.GetComponentInParent<FlameThrower>() == nullptr;
}

// Solid contact is stricter than a trigger: "deadly" counts as well, and flame throwers get no
// exception.
bool SmugglerSack::CollisionBreaksSack(const engine::SceneObject& other)
{
    return other.CompareTag("deadly") || other.CompareTag("kill player") || other.CompareTag("kill all");
}

void SmugglerSack::OnTriggerEnter(engine::Collider& other)
{
    if (HasPlayerInside() && TriggerBreaksSack(other.GetObject())) SetPlayerOutside(true);
}

void SmugglerSack::OnCollisionEnter(const engine::Collision& c)
{
    if (HasPlayerInside() && c.object && CollisionBreaksSack(*c.object)) SetPlayerOutside(true);
}

void SmugglerSack::SetPlayerOutside(bool hurt)
{
    // Fetched before m_Out is set, as LiveHero gives null afterwards. A second hazard therefore
    // returns here and the hero is not hurt twice.
    Player* hero = LiveHero();
    if (!hero) return;
    m_Out = true;
    if (engine::SceneObject* torn = m_SackBreaking) {
        // Moved to the sack's parent first; as a child it would be destroyed along with the sack.
        torn->SetParent(GetObject().Parent(), true);
        torn->SetActive(true);
        m_SackBreaking = nullptr;
    }
    engine::Destroy(&GetObject());
    if (engine::SceneObject* colliders = hero->Colliders()) colliders->SetActive(true);
    if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(false);
    if (engine::SpriteRenderer* sprite = hero->SpriteRenderer()) sprite->SetEnabled(true);
    hero->StopState(Player::INSIDE_COFFER);
    // Cleared before the item display is refreshed, so the hero no longer refers to a sack that is
    // going away.
    hero->m_SmugglerSack = {};
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    // Comes after the colliders, body and sprite are back, because the hurt or the launch acts on
    // the hero himself.
    if (hurt) hero->GetHurt(nullptr, 1, false, nullptr);
    else hero->LaunchDig(false, false);
    IHeroGearLink& gear = HeroGearLink::Current();
    gear.StopArmourRoulette();
    gear.StartComboCounter(*hero);
    Play("player_buff_horn_dig", 0.9f);
    Play("player_wind_wand_cast", 0.9f);
    engine::Log::Info(std::string("smuggler sack: ") + (hurt ? "broken by a hazard" : "burst open"));
}
