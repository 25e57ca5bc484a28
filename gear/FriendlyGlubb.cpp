/*
 * Drives a ground-bound familiar that hops after enemies and the hero, and builds its template
 * together with that of its puff. Each fixed step takes one of two paths: GroundedStep picks a
 * target, plays the prepare clip and jumps when the clip ends, or the phasing path hides the
 * glubb, circles it unseen around the hero and lets it reappear at a clear spot.
 * ShouldStartPhasing opens the second path and StopPhasing closes it. While hopping, the playing
 * clip is itself the state, so clip names and clip ends matter to the logic. The glubbs also share
 * a list of enabled instances, used to keep them from crowding one another.
 */
#include "gear/FriendlyGlubb.hpp"

#include <algorithm>
#include <cmath>
#include <string>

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
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/FamiliarHealthBar.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/relics/RelicKit.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
// One full turn in radians, the range of the random starting angle on the circle around the hero.
constexpr float kGlubbTwoPi = 6.28318530718f;

// Builds a clip from numbered sprites: "idle" with 4 frames asks for "gear/familiar glubb idle 0"
// up to "gear/familiar glubb idle 3". The descriptor gives the size of the placeholder picture.
void GlubbClip(Animated& anim, std::string_view name, int frames, float fps, bool loop, std::string_view next = {})
{
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.fps = fps;
    a.loop = loop;
    a.nextAnimation = std::string(next);
    engine::PlaceholderDesc desc;
    desc.width = 14;
    desc.height = 12;
    for (int i = 0; i < frames; ++i)
        a.sprites.push_back(engine::SpriteLibrary::Get("gear/familiar glubb " + std::string(name) + " " + std::to_string(i), desc));
    anim.AddAnimation(std::move(a));
}

// The puff has two one-frame clips, and PhasePuff picks one by name each time it makes a puff, so
// both names must match the ones used there.
void RegisterGlubbPuff()
{
    engine::Templates::Register(FriendlyGlubb::kPhasePuffPool, [](engine::SceneObject& root, const engine::Value&) {
        engine::SceneObject& sprite = root.CreateChild("sprite");
        auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName("Effects");
        auto& anim = sprite.AddComponent<Animated>();
        engine::PlaceholderDesc desc;
        desc.width = 16;
        desc.height = 16;
        for (const char* name : {"puff", "genie puff"}) {
            Animated::ANIMATION a;
            a.name = name;
            a.loop = false;
            a.sprites.push_back(engine::SpriteLibrary::Get(std::string("effects/glubb ") + name, desc));
            anim.AddAnimation(std::move(a));
        }
        auto& effect = root.AddComponent<PlaceholderEffect>();
        effect.m_LifeSteps = 16;
        effect.m_Renderer = &renderer;
        // A puff made in a shop keeps playing while the shop holds time still.
        TimeScaleBypass& bypass = root.AddComponent<TimeScaleBypass>();
        // Starts off; PhasePuff decides it anew for each puff.
        bypass.SetEnabled(false);
        anim.StepThroughFreezes(bypass);
    });
}
} // namespace

void FriendlyGlubb::RegisterTemplate()
{
    RegisterGlubbPuff();
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& authored) {
        const HazardValues v(kTemplateName, authored);
        root.SetLayer(RelicKit::ProjectileLayer());
        auto& body = root.AddComponent<engine::Rigidbody>();
        // Without this a contact at a corner could tip the body over, and the ground points and
        // wall points would turn with it.
        body.SetFreezeRotation(true);
        auto& box = root.AddComponent<engine::BoxCollider>();
        // With the offset of 4.5 the box covers y 0 to 9 and x -5 to 5, which puts the root's
        // position at the glubb's feet.
        box.SetSize({10.0f, 9.0f});
        box.SetOffset({0.0f, 4.5f});
        auto& ground = root.AddComponent<GroundDetection>();
        // One unit below the feet and one unit in from each side of the box, so a wall beside the
        // glubb does not count as ground.
        ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
        ground.m_GroundLayer = RelicKit::SolidLayers();
        ground.m_UpdateFreq = 1;
        auto& crush = root.AddComponent<CrushDetection>();
        crush.m_GroundDetection = &ground;
        // The four crush distances repeat the box's extents: 5 to each side, 9 up and 0 down.
        // Change them together with the box.
        crush.m_Left = 5.0f;
        crush.m_Right = 5.0f;
        crush.m_Top = 9.0f;
        crush.m_Bottom = 0.0f;

        engine::SceneObject& pivot = root.CreateChild("flip");
        engine::SceneObject& bodyObject = pivot.CreateChild("body");
        bodyObject.SetLocalPosition(engine::Vec3{0.0f, 6.0f, 0.0f});
        auto& sprite = bodyObject.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName(Familiar::kDefaultSortingLayer);
        sprite.SetSortingOrder(Familiar::kDefaultSortingOrder);
        sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
        Animated& anim = bodyObject.AddComponent<Animated>();
        GlubbClip(anim, ANIM_IDLE, 4, 8.0f, true);
        // Must not loop: the end of this clip is what launches the jump. Its speed is only a start
        // value, which ApplyPowerLevel replaces.
        GlubbClip(anim, ANIM_PREPARE, 6, kPrepareFpsLevel1, false);
        // Loops because the time in the air varies; GroundedStep ends it on landing.
        GlubbClip(anim, ANIM_JUMP, 4, 12.0f, true);
        GlubbClip(anim, "dead", 1, 8.0f, true);
        Shake& shake = bodyObject.AddComponent<Shake>();

        // The body hurts enemies while in the air.
        engine::SceneObject& hit = root.CreateChild("hitbox");
        // The hitbox is an object of its own, so it can be switched on and off without touching
        // the body's collider.
        hit.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        hit.SetTag(std::string(StageController::KILL_ENEMIES));
        hit.SetLocalPosition(engine::Vec3{0.0f, 5.0f, 0.0f});
        auto& circle = hit.AddComponent<engine::CircleCollider>();
        circle.SetRadius(v.Float("hitRadius", 7.0f, 0.5f));
        circle.SetTrigger(true);
        DoDamage& damage = hit.AddComponent<DoDamage>();
        damage.m_DamagePoints = v.Int("damage", 1, 0);
        damage.m_IsFromPlayer = true;

        FriendlyGlubb& glubb = root.AddComponent<FriendlyGlubb>();
        glubb.m_GroundDetection = &ground;
        glubb.m_CrushDetection = &crush;
        glubb.m_Body = &body;
        glubb.m_Anim = &anim;
        glubb.m_Shake = &shake;
        glubb.m_SpriteRenderer = &sprite;
        glubb.m_Renderers = {&sprite};
        glubb.m_FlipPivot = &pivot;
        glubb.m_ColliderForFriendlyGlubb = &hit;
        glubb.m_AttackRange = {v.Float("attackRangeX", 100.0f, 1.0f), v.Float("attackRangeY", 40.0f, 1.0f)};
        glubb.m_AttackOffset = {v.Float("attackOffsetX", 0.0f), v.Float("attackOffsetY", 0.0f)};
        glubb.m_PhaseToPlayerDistanceFromCamera = v.Float("phaseMargin", 64.0f, 0.0f);
        glubb.m_JumpForce = v.Float("jumpForce", 160.0f, 1.0f);
        glubb.m_JumpSideForce = v.Float("jumpSideForce", 45.0f, 0.0f);
        glubb.Health = v.Int("health", 3, 1);
        glubb.m_HasHealthBar = v.Bool("healthBar", true);
        // A wall at the first (right) point sends the jump left, one at the second (left) point right.
        for (float side : {1.0f, -1.0f}) {
            engine::SceneObject& point = root.CreateChild(side > 0 ? "wall point right" : "wall point left");
            point.SetLocalPosition(engine::Vec3{side * v.Float("wallPointX", 8.0f), v.Float("wallPointY", 6.0f), 0.0f});
            // Index 0 is the right point and 1 the left, the order Jump relies on. With an x of 8
            // the points lie 3 units outside the box's sides.
            glubb.m_WallPoints[side > 0 ? 0 : 1] = &point;
        }
        // Two points inside the box, 3 units left and right of the middle, which InMushDoomDirt
        // tests against the tiles.
        for (float x : {-3.0f, 3.0f}) {
            engine::SceneObject& anchor = root.CreateChild("inside tile check");
            anchor.SetLocalPosition(engine::Vec3{x, 4.0f, 0.0f});
            glubb.m_InsideTileCheckAnchors.push_back(&anchor);
        }
        engine::SceneObject& barObject = root.CreateChild("health bar");
        barObject.SetLocalPosition(engine::Vec3{v.Float("healthBarX", -6.0f), v.Float("healthBarY", 16.0f), 0.0f});
        glubb.m_HealthBar = &barObject.AddComponent<FamiliarHealthBar>();

        Reset& reset = root.AddComponent<Reset>();
        reset.m_ResetPosition = false;
        // The callbacks below hold a handle, so one that fires after the glubb is gone does
        // nothing.
        engine::Handle<FriendlyGlubb> self(&glubb);
        // Bound to the glubb's own pair of methods, which call the familiar's versions and also
        // hold the rigidbody still.
        reset.m_DeactivateEvent.Add([self] {
            if (FriendlyGlubb* g = self.Get()) g->OnGlubbDeactivate();
        });
        reset.m_ReactivateEvent.Add([self] {
            if (FriendlyGlubb* g = self.Get()) g->OnGlubbReactivate();
        });
        AddShopBypass(root, glubb);
        Teleportable& portal = root.AddComponent<Teleportable>();
        portal.onTeleport.Add([self](const Teleportable::OnTeleportData& data) {
            if (FriendlyGlubb* g = self.Get()) g->OnTeleport(data);
        });
    });
}

void FriendlyGlubb::OnAwake()
{
    // The hitbox starts off and is only switched on by GroundedStep in mid-jump.
    if (m_ColliderForFriendlyGlubb) m_ColliderForFriendlyGlubb->SetActive(false);
    // Guards against adding the handlers a second time should this method run again.
    if (!m_BoundEvents) {
        m_BoundEvents = true;
        m_OnDeath.Add([this] { OnDeath(); });
        m_OnLeaveShop.Add([this] { OnLeaveShop(); });
    }
}

void FriendlyGlubb::OnEnable()
{
    instances.push_back(this);
    // Each glubb gets its own angle, so several that phase together spread around the hero and do
    // not reappear in one spot.
    m_RandomReappearOffset = engine::Random::Range(0.0f, kGlubbTwoPi);
}

// Needed for the lifetime of the list: it holds plain pointers, and GroundedStep reads the
// position of each entry.
void FriendlyGlubb::OnDisable() { instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end()); }

// Gravity and prepare speed are written here once and not read again each step, so a later change
// of m_PowerLevel needs another call. Jump, by contrast, reads the level every time.
void FriendlyGlubb::ApplyPowerLevel()
{
    if (m_Body) m_Body->SetGravityScale(GravityForPower());
    if (m_Anim) {
        // The name is compared as well as the pointer, so that the speed of a different clip is
        // never changed.
        if (Animated::ANIMATION* prepare = m_Anim->GetAnimation(ANIM_PREPARE); prepare && prepare->name == ANIM_PREPARE)
            prepare->fps = PrepareFpsForPower();
    }
}

void FriendlyGlubb::OnStart()
{
    ApplyPowerLevel();
    if (m_Anim && !m_Anim->HasAnimation(ANIM_JUMP))
        engine::Log::Error("glubb \"" + GetObject().Name() + "\": the body has no \"jump\" animation");
    PhasePuff(true);
    // A glubb from an egg leaps at once, without the prepare clip. No target has set a direction
    // at this point, so it goes the way m_NextJumpDirection already points unless a wall or a
    // forced direction overrides that.
    if (m_AppearType == APPEAR_TYPE::FROM_EGG || m_AppearType == APPEAR_TYPE::FROM_EGG_TWINS) Jump();
}

bool FriendlyGlubb::IsPlaying(std::string_view name) const
{
    return m_Anim && m_Anim->GetCurrentAnimation() == name;
}

// Ranks two glubbs by power level, then by instance id. Level 1 with id 9 ranks below level 2 with
// id 3; at equal levels id 3 ranks below id 9. With different ids exactly one of a pair is lower,
// so two neighbours never both wait for each other.
bool FriendlyGlubb::IsLowerPriorityThan(const FriendlyGlubb& other) const
{
    if (other.m_PowerLevel != m_PowerLevel) return other.m_PowerLevel > m_PowerLevel;
    return m_InstanceID < other.m_InstanceID;
}

void FriendlyGlubb::OnFixedUpdate()
{
    Familiar::OnFixedUpdate();
    if (Dead() || !m_Player || IsPaused) return;
    // Asked on every step, also during a phase. The timer restarts only when a phase begins;
    // otherwise a glubb still out of range would stay at the first step, repeating its puff and
    // flash.
    if (ShouldStartPhasing()) {
        if (!IsPhasing()) m_PhaseTimer = 0;
        m_Phasing = true;
    }
    if (IsPhasing()) {
        if (m_ColliderForFriendlyGlubb) m_ColliderForFriendlyGlubb->SetActive(false);
        // The timer comes first, as the position step reads it to know whether the body is hidden.
        // The return keeps ground logic from steering a phasing body.
        UpdatePhaseTimer();
        UpdatePhasePosition();
        return;
    }
    GroundedStep();
}

void FriendlyGlubb::GroundedStep()
{
    GroundDetection* ground = m_GroundDetection;
    // Taken once before anything below changes the clip, so the whole step judges by the same
    // state.
    const bool jumping = IsPlaying(ANIM_JUMP);
    const int jumpSteps = m_Anim ? m_Anim->AnimationTimerWithResetOnStart() : 0;
    // The take-off does not count as landing.
    if (ground && jumping && jumpSteps <= kTakeOffSteps) ground->m_Grounded = false;
    const bool grounded = ground && ground->m_Grounded;
    if (m_ColliderForFriendlyGlubb) {
        // The hitbox needs the jump clip, a few steps of flight, no ground contact and permission
        // to act. Landing therefore switches it off in the same step.
        const bool hitting = jumping && jumpSteps >= kHitboxFromStep && !grounded && FlyingFamiliar::CanDoAction();
        m_ColliderForFriendlyGlubb->SetActive(hitting);
    }
    const engine::Vec3 here = GetObject().Position();
    if (grounded) {
        // While the prepare clip runs nothing is chosen again, so the direction set by PrepareJump
        // stands until the jump.
        if (!IsPlaying(ANIM_PREPARE)) {
            if (m_Anim) m_Anim->PlayAnimation(ANIM_IDLE, false);
            Enemy* enemy = nullptr;
            engine::SceneObject* target = GetNearestTarget(&enemy);
            bool yield = false;
            // A forced direction skips the courtesy check, so that jump is not held back by a
            // neighbour.
            if (m_ForcedJumpDirection == HOR_DIRECTION::NONE) {
                for (const FriendlyGlubb* other : instances) {
                    // One higher-ranked glubb within kYieldDistance is enough. The lower one stays
                    // idle for this step and asks again on the next, by which time the other may
                    // have jumped away.
                    if (other == this || !IsLowerPriorityThan(*other)) continue;
                    const engine::Vec3 o = other->GetObject().Position();
                    if (std::hypot(o.x - here.x, o.y - here.y) <= kYieldDistance) {
                        yield = true;
                        break;
                    }
                }
            }
            if (!yield && target) {
                const engine::Vec3 t = target->Position();
                // An enemy is always worth a jump, however near. The hero is only followed when
                // not already beside the glubb, which keeps it from hopping on the spot.
                if (enemy) {
                    PrepareJump(t);
                } else {
                    // Both distances must be small: a hero straight overhead but beyond kStayY
                    // still draws a jump.
                    const bool beside = std::abs(t.y - here.y) <= kStayY && std::abs(t.x - here.x) <= kStayX;
                    if (!beside) PrepareJump(t);
                }
            }
        }
        // Stops sliding after a landing but leaves the vertical speed to gravity. A prepared jump
        // is not harmed, because its speed is set later, when the clip ends.
        if (m_Body) m_Body->SetVelocity({0.0f, m_Body->Velocity().y});
    } else if (m_Anim) {
        // Also covers walking off or losing the ground without a jump: the jump clip replaces a
        // prepare clip, whose callback then finds another clip playing and does not launch.
        m_Anim->PlayAnimation(ANIM_JUMP, false);
    }
    if (m_Body) {
        const engine::Vec2 vel = m_Body->Velocity();
        // Caps the fall. Sideways speed is damped on each step in which the cap applies, so a long
        // fall turns steadily steeper.
        if (vel.y < -kMaxFallSpeed) m_Body->SetVelocity({vel.x * kFallSideDamping, -kMaxFallSpeed});
    }
}

// Returns the nearest enemy in the attack box, or else the hero. The out value tells the two
// apart: it is null for the hero, and it is cleared first so no earlier value survives. The result
// is null when there is neither.
engine::SceneObject* FriendlyGlubb::GetNearestTarget(Enemy** enemyOut) const
{
    if (enemyOut) *enemyOut = nullptr;
    const engine::Vec3 here = GetObject().Position();
    // The offset moves only the search box; nearness is still measured from the glubb itself. On a
    // tie the enemy found first is kept.
    const engine::Vec3 centre{here.x + m_AttackOffset.x, here.y + m_AttackOffset.y, here.z};
    const std::vector<Enemy*> enemies = FlyingFamiliar::GetEnemiesInRange(
        [&](const Enemy& e) { return FlyingFamiliar::IsEnemyInBox(e, centre, m_AttackRange.x, m_AttackRange.y); }, true);
    Enemy* nearest = nullptr;
    float best = 0.0f;
    for (Enemy* e : enemies) {
        const engine::Vec3 p = e->GetObject().Position();
        const float d = std::hypot(p.x - here.x, p.y - here.y);
        if (!nearest || d < best) {
            nearest = e;
            best = d;
        }
    }
    // When actions are not allowed an enemy in range is passed over and the glubb follows the
    // hero.
    if (nearest && FlyingFamiliar::CanDoAction()) {
        if (enemyOut) *enemyOut = nearest;
        return &nearest->GetObject();
    }
    return m_Player ? &m_Player->GetObject() : nullptr;
}

void FriendlyGlubb::PrepareJump(engine::Vec3 target)
{
    // The side is fixed now, before the clip plays, and a target that moves meanwhile is not
    // tracked. Equal x counts as right.
    m_NextJumpDirection = target.x < GetObject().Position().x ? HOR_DIRECTION::LEFT : HOR_DIRECTION::RIGHT;
    if (!m_Anim) {
        Jump();
        return;
    }
    m_Anim->PlayAnimation(ANIM_PREPARE, true);
    if (Animated::ANIMATION* prepare = m_Anim->GetAnimation(ANIM_PREPARE); prepare && prepare->name == ANIM_PREPARE) {
        // The check inside matters because the clip may have been replaced before its end, for
        // instance by a fall.
        prepare->m_EndOfAnimationDelegate = AnimCallback([this] {
            if (IsPlaying(ANIM_PREPARE)) Jump();
        });
    }
}

// Takes 0 for the right point or 1 for the left; the index is not checked. Without a point or
// ground detection the side counts as open.
bool FriendlyGlubb::WallPointBlocked(int index) const
{
    const engine::SceneObject* point = m_WallPoints[static_cast<size_t>(index)];
    if (!point || !m_GroundDetection) return false;
    const engine::Physics& physics = engine::Physics::Get();
    return physics.OverlapCircle(point->Position2D(), kWallPointRadius, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) != nullptr;
}

void FriendlyGlubb::Jump()
{
    // Clears the old contact so that the take-off is not read as a landing, which would zero the
    // sideways speed.
    if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
    // Later lines win: the target's side, then the right wall, then the left wall, then a forced
    // direction. With walls on both sides the glubb jumps right. A forced direction ignores walls
    // and is used up by one jump.
    if (WallPointBlocked(0)) m_NextJumpDirection = HOR_DIRECTION::LEFT;
    if (WallPointBlocked(1)) m_NextJumpDirection = HOR_DIRECTION::RIGHT;
    if (m_ForcedJumpDirection != HOR_DIRECTION::NONE) {
        m_NextJumpDirection = m_ForcedJumpDirection;
        m_ForcedJumpDirection = HOR_DIRECTION::NONE;
    }
    // One factor scales both speeds, so jumps differ in strength but not in angle. With forces of
    // 45 and 160, a factor of 1.1 gives 49.5 sideways and 176 up.
    float r = engine::Random::Range(kJumpRandomMin, kJumpRandomMax);
    if (m_PowerLevel > 1) r *= kJumpPowerFactor;
    // Anything but left counts as right, including no direction at all.
    const float side = m_NextJumpDirection == HOR_DIRECTION::LEFT ? -1.0f : 1.0f;
    if (m_Body) m_Body->SetVelocity({side * r * m_JumpSideForce, r * m_JumpForce});
    SetFacing(side > 0.0f);
    if (m_Anim) m_Anim->PlayAnimation(ANIM_JUMP, true);
    ++m_JumpsMade;
}

// True when at least one anchor lies in a dirt tile of the MUSHDOOM set. Any gap in the chain from
// stage to grid answers false, so no phase starts from it.
bool FriendlyGlubb::InMushDoomDirt() const
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 g = grid->GetObject().Position();
    for (const engine::SceneObject* anchor : m_InsideTileCheckAnchors) {
        if (!anchor) continue;
        const engine::Vec3 p = anchor->Position();
        // The grid's own position is subtracted first, because cells are counted from the grid and
        // not from the world's origin.
        const Int2 cell = TileGrid::GridPositionFromPosition({p.x - g.x, p.y - g.y});
        const DiggableTile* dirt = grid->GetDiggableTile(cell.x, cell.y, true);
        if (dirt && dirt->m_DiggableTileSet && dirt->m_DiggableTileSet->m_Id == DiggableTileSet::MUSHDOOM) return true;
    }
    return false;
}

// Collects the reasons to leave the ground path: too far from the camera, crushed, fallen too low
// in certain rooms, or stuck in doom dirt. The tests after the camera check are spread over the
// stage timer, as they need not run on each step.
bool FriendlyGlubb::ShouldStartPhasing()
{
    const engine::Vec3 here = GetObject().Position();
    if (const CameraController* camera = CameraController::Instance()) {
        const engine::Vec3 c = camera->GetObject().Position();
        // Only too far above is tested here. Falling below the view is left to the room checks
        // further down.
        if (here.y > c.y + camera->HEIGHT + m_PhaseToPlayerDistanceFromCamera) return true;
        if (std::abs(here.x - c.x) > camera->WIDTH + m_PhaseToPlayerDistanceFromCamera) return true;
    }
    const StageController* stage = StageController::Instance();
    const int timer = stage ? stage->Timer() : 0;
    if (m_CrushDetection) {
        engine::SceneObject* crusher = nullptr;
        // The two crush tests take turns, so they never share a step: timer 7 tests up and down,
        // timer 9 left and right. With no stage the timer is 0 and neither runs.
        if (timer % 4 == 3 && m_CrushDetection->Detect(crusher, CrushDetection::SIDE::UP_DOWN)) return true;
        if (timer % 4 == 1 && m_CrushDetection->Detect(crusher, CrushDetection::SIDE::LEFT_RIGHT)) return true;
    }
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (level && timer % 50 == 0 && level->m_SpecialType == SpecialRoomType::DECISION_ROOM &&
        here.y < level->GetObject().Position().y - kDecisionRoomDrop)
        return true;
    if (level && timer % 20 == 0) {
        if (level->m_IsBlackZiroveBossLevel && here.y < level->m_BlackZiroveLavaY) return true;
        if (level->m_SpecialType == SpecialRoomType::GENIE_BOSS) {
            if (const CameraController* camera = CameraController::Instance()) {
                if (here.y < camera->GetObject().Position().y - camera->HEIGHT - kGenieRoomDrop) return true;
            }
        }
    }
    // The instance id shifts the step, so glubbs with different ids usually test at different
    // times: id 7 tests when the timer is 43, then 93.
    if (StageController::Theme == ThemeId::MUSHROOM && (timer + m_InstanceID) % 50 == 0 && InMushDoomDirt()) return true;
    return false;
}

void FriendlyGlubb::UpdatePhaseTimer()
{
    if (!IsPhasing()) return;
    // Tested before the timer is raised, so the bar, flash and puff happen once per phase.
    if (m_PhaseTimer == 0) {
        if (m_HasHealthBar && m_HealthBar) m_HealthBar->HideBar(true);
        DoAppearFlash(0);
        PhasePuff(false);
    }
    // The sprite stays visible for the first steps, which gives the flash and puff time to cover
    // its going.
    if (m_PhaseTimer == kHideBodyAtStep && m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
    ++m_PhaseTimer;
    if (m_Body) {
        // Repeated on each phasing step, so gravity or a leftover speed cannot carry the hidden
        // body away from the circle.
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
}

bool FriendlyGlubb::HasFinishedPhaseAnimation() const
{
    // A glubb without a health bar needs only the steps; one with a bar also waits until the bar
    // has gone, so the bar is not seen jumping to the hero.
    return m_PhaseTimer >= kPhaseOutSteps && (!m_HasHealthBar || !m_HealthBar || m_HealthBar->IsFullyHidden());
}

void FriendlyGlubb::UpdatePhasePosition()
{
    if (!IsPhasing() || !HasFinishedPhaseAnimation() || !m_Player) return;
    const float t = static_cast<float>(engine::Time::GameTime());
    const engine::Vec3 hero = m_Player->GetObject().Position();
    // The angle follows game time, so the point keeps circling as the hero moves. At angle 0 it is
    // straight above the hero, at a quarter turn to the right.
    const float a = kCircleSpeed * t + m_RandomReappearOffset;
    const engine::Vec3 at{hero.x + kCircleRadius * std::sin(a), hero.y + kCircleRadius * std::cos(a), GetObject().Position().z};
    GetObject().SetPosition(at);
    // The rigidbody is moved with the object, so that physics and scene agree on the place before
    // the spot is tested.
    if (m_Body) m_Body->SetPosition({at.x, at.y});
    const StageController* stage = StageController::Instance();
    const int timer = stage ? stage->Timer() : 0;
    // A forced phase goes on until OnSetPhasing has allowed it to end; an ordinary one may end as
    // soon as a spot is clear.
    const bool mayStop = !m_ForcePhasing || m_ForcePhasingCanStop;
    // The overlap query stands last, so it only runs on the few steps that pass the cheaper tests.
    if (m_PhaseTimer > kReappearAfterSteps && mayStop && timer % kReappearEvery == 0 && CanStopPhaseAtPosition(at))
        StopPhasing();
}

// Looks for solid colliders in a small box just above the position; triggers do not block. In the
// MAGIC_LANDFILL theme a portal cell blocks as well, so the glubb does not reappear inside one.
bool FriendlyGlubb::CanStopPhaseAtPosition(engine::Vec3 position)
{
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : RelicKit::SolidLayers();
    const engine::Physics& physics = engine::Physics::Get();
    const int n = physics.OverlapBox({position.x, position.y + kSpotBoxRise}, {kSpotBoxSize, kSpotBoxSize}, 0.0f,
                                     engine::QueryFilter{layers, true}, m_StopPhaseResults);
    bool blocked = false;
    for (int i = 0; i < n; ++i) {
        if (m_StopPhaseResults[static_cast<size_t>(i)] && !m_StopPhaseResults[static_cast<size_t>(i)]->IsTrigger()) blocked = true;
    }
    if (!blocked && StageController::Theme == ThemeId::MAGIC_LANDFILL) {
        const StageController* stage = StageController::Instance();
        const Level* level = stage ? stage->m_CurrentLevel : nullptr;
        if (const TileGrid* grid = level ? level->FrontGrid() : nullptr) {
            const engine::Vec3 g = grid->GetObject().Position();
            const Int2 cell = TileGrid::GridPositionFromPosition({position.x - g.x, position.y - g.y});
            // The bounds test comes first, as the circling point may lie outside the grid.
            if (grid->IsInside(cell.x, cell.y) && grid->GetPropertyWithinLevel(cell.x, cell.y, TileGrid::PORTAL)) blocked = true;
        }
    }
    // Emptied after use so the buffer keeps no pointers to colliders that may be destroyed before
    // the next call.
    m_StopPhaseResults.fill(nullptr);
    return !blocked;
}

// Undoes what the phase did to body, sprite and bar, and clears the ordinary and forced flags
// together, so neither can keep the phase alive. It does not test the spot; callers do that or
// choose the place themselves.
void FriendlyGlubb::StopPhasing()
{
    m_PhaseTimer = 0;
    m_Phasing = false;
    m_ForcePhasing = false;
    m_ForcePhasingCanStop = false;
    if (m_Body) {
        m_Body->SetKinematic(false);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    if (m_ColliderForFriendlyGlubb) m_ColliderForFriendlyGlubb->SetActive(false);
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
    if (m_Anim) m_Anim->PlayAnimation(ANIM_IDLE, false);
    if (m_HasHealthBar && m_HealthBar) {
        // The bar was hidden by the phase, so it is allowed to show again before it is asked to.
        m_HealthBar->AllowShowingAgain();
        m_HealthBar->ShowBar(true);
    }
    DoAppearFlash(8);
    PhasePuff(false);
}

void FriendlyGlubb::PhasePuff(bool isSpawnPuff)
{
    ObjectPool* pool = ObjectPool::Instance();
    // The pool lists an object by its name followed by the index given to Create, here 0. A puff
    // that is not listed is skipped quietly, as it is only decoration.
    if (!pool || !pool->objNames.count(std::string(kPhasePuffPool) + "0")) return;
    engine::SceneObject* puff = pool->Create(kPhasePuffPool, 0, GetObject().Position() + engine::Vec3{0.0f, kPuffRise, 0.0f});
    if (!puff) return;
    // Endless health from the genie changes every puff of this glubb; twins from an egg get the
    // genie look for the spawn puff alone.
    const bool genie = m_HasInfiniteHealthFromGenie || (isSpawnPuff && m_AppearType == APPEAR_TYPE::FROM_EGG_TWINS);
    if (Animated* anim = puff->GetComponentInChildren<Animated>()) anim->PlayAnimation(genie ? "genie puff" : "puff", true);
    // Pooled puffs are reused: the bypass is set each time, on only while this glubb is in a shop.
    if (TimeScaleBypass* bypass = puff->GetComponent<TimeScaleBypass>()) bypass->SetEnabled(m_ShopState != SHOP_STATE::NONE);
}

void FriendlyGlubb::ForcePhasing(bool shouldPhase, bool stopCurrentPhase)
{
    // Cleared before the call because OnSetPhasing reads it: without an ordinary phase, ending a
    // forced one only allows it to stop and does not drop it at once.
    if (stopCurrentPhase) m_Phasing = false;
    OnSetPhasing(shouldPhase);
}

// Turning the force on holds the phase until it is turned off again. Turning it off has two
// outcomes: a phase that was only forced goes on until a clear spot is found, while one that also
// has an ordinary reason loses the force and ends by the ordinary rules.
void FriendlyGlubb::OnSetPhasing(bool shouldPhase)
{
    if (shouldPhase) {
        // A phase already under way keeps its timer, so the hidden body does not go through the
        // vanishing steps again.
        if (!IsPhasing()) m_PhaseTimer = 0;
        m_ForcePhasing = true;
        m_ForcePhasingCanStop = false;
    } else if (m_ForcePhasing && !m_Phasing) {
        m_ForcePhasingCanStop = true;
    } else {
        m_ForcePhasing = false;
        m_ForcePhasingCanStop = false;
    }
}

void FriendlyGlubb::SnapToPlayer()
{
    if (m_Player) {
        const engine::Vec3 p = m_Player->GetObject().Position();
        GetObject().SetPosition(p);
        if (m_Body) m_Body->SetPosition({p.x, p.y});
    }
    if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
    if (m_Anim) m_Anim->PlayAnimation(ANIM_IDLE, false);
}

void FriendlyGlubb::OnDeath()
{
    // A glubb that is not phasing stays where it is. Otherwise it is moved to the hero before the
    // phase ends, so it becomes visible there and not at some point of the circle.
    if (!IsPhasing()) return;
    SnapToPlayer();
    StopPhasing();
}

void FriendlyGlubb::OnLeaveShop()
{
    // Ends the phase at the hero's place without looking for a clear spot. With no hero it
    // reappears where it is.
    if (!IsPhasing()) return;
    if (m_Player) {
        const engine::Vec3 p = m_Player->GetObject().Position();
        GetObject().SetPosition(p);
        if (m_Body) m_Body->SetPosition({p.x, p.y});
    }
    StopPhasing();
}

void FriendlyGlubb::OnGlubbDeactivate()
{
    OnDeactivate();
    if (m_Body) {
        // Both values are saved before they are overwritten. The kinematic flag has to be saved,
        // not assumed, because a phasing glubb is already kinematic.
        m_IsKinematicStore = m_Body->IsKinematic();
        m_VelStore = m_Body->Velocity();
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    // Only the clips that drive the jump are halted, so that the prepare clip cannot launch one
    // during the freeze.
    if (IsPlaying(ANIM_JUMP) || IsPlaying(ANIM_PREPARE)) m_Anim->StopCurrentAnimation();
}

void FriendlyGlubb::OnGlubbReactivate()
{
    OnReactivate();
    if (m_Body) {
        // The flag goes back before the speed, so a jump cut off by the freeze goes on with the
        // speed it had.
        m_Body->SetKinematic(m_IsKinematicStore);
        m_Body->SetVelocity(m_VelStore);
    }
    if (IsPlaying(ANIM_JUMP) || IsPlaying(ANIM_PREPARE)) m_Anim->ContinueCurrentAnimation();
}

void FriendlyGlubb::OnTeleport(const Teleportable::OnTeleportData& data)
{
    if (!m_Body || !data.inTeleporter) return;
    // Rounds to whole degrees and wraps into 0 to 359, so 89.9999 gives 90 and -90 gives 270. The
    // remainder of a negative number is negative in C++, hence the added 360.
    const auto quarter = [](float degrees) {
        const int d = static_cast<int>(std::lround(degrees)) % 360;
        return d < 0 ? d + 360 : d;
    };
    const int in = quarter(data.inTeleporter->GetObject().Rotation());
    const engine::Vec2 vel = m_Body->Velocity();
    // An entrance that is not at 90 or 270 degrees keeps the sideways speed and takes the vertical
    // speed from the teleporter's own result.
    if (in != 90 && in != 270) {
        m_Body->SetVelocity({vel.x, data.standardOutVelocity.y});
    } else if (data.outTeleporter && in == quarter(data.outTeleporter->GetObject().Rotation())) {
        // Two teleporters at the same 90 or 270 degrees face the same way, so the glubb has to
        // come out in reverse: a speed of 45, 10 becomes -45, 10. In the remaining cases the speed
        // is left alone.
        m_Body->SetVelocity({-vel.x, vel.y});
    }
}
