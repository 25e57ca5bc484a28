/*
 * Runs a block that waits for the hero to come in front of it, shakes as a warning, then charges
 * in one direction, digging through dirt until a tile stops it. The fixed step first skips waiting
 * blocks far from the camera, then settles contact with the hero, and last hands over to the
 * stopped or the moving step. The two steps share the blocked timer, which tells a fresh impact
 * from a continued stop, and the moving property, through which riders learn speed and direction.
 * The start position has to be recorded before either step runs, as both realign the block to it.
 */
#include "terrain/hazards/WeightBlock.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr float kCell = 8.0f;
// Extra reach on either side of the block's path when looking for the hero: a small block, 16
// units from centre to side, reacts within 24.
constexpr float kBandSpare = 8.0f;
constexpr float kShakeAmplitude = 3.0f;
// Divides the step count inside the cosine, so one full swing takes 2 pi times 0.8, about 5 steps.
constexpr float kShakePeriod = 0.8f;
constexpr int kDigEvery = 3;
constexpr float kSpeedAfterDig = 1.4f;
constexpr float kDigDepth = 4.0f;   // the strip dug ahead of the leading edge
constexpr uint32_t kAnyDirt = 0;    // the dig's set mask: every set
constexpr int kDigPuffs = 3;
// A moving block below this speed lets an overlapping hero pass through and hurts them; at or
// above it, overlap alone does neither.
constexpr float kSlowForPassThrough = 3.0f;
constexpr int kContactFrames = 10;
constexpr int kHurtHalfPips = 2;
constexpr float kCrushProbeDown = 19.0f;
constexpr float kCrushProbeSide = 13.0f;
// Waiting blocks sleep beyond these margins outside the view. The one above is wider, so blocks
// stay awake longer over the hero than under.
constexpr float kAboveCameraMargin = 60.0f;
constexpr float kBelowCameraMargin = 20.0f;
constexpr float kSmallHeroDrop = 2.75f;
constexpr float kSmallHeroMargin = 3.0f;
constexpr float kHeroMargin = 5.0f;
constexpr std::string_view kKillPlayer = "kill player";
constexpr std::string_view kKillAll = "kill all";
constexpr std::string_view kPlayerTag = "Player";

// A negative lookup means the layer name is unknown. The fallback is tried next, and if that is
// unknown too, the result is clamped to layer 0 so it can always be assigned.
int LayerNamed(std::string_view name, std::string_view fallback)
{
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : std::max(0, engine::Layers::NameToLayer(fallback));
}

// Returns the point to test for overlap and writes the margin that goes with it. The small hero's
// point is lowered by 2.75, so the two values are only meaningful together.
engine::Vec2 HeroPoint(const HazardHero& hero, float& margin)
{
    margin = hero.isSmall ? kSmallHeroMargin : kHeroMargin;
    return hero.isSmall ? engine::Vec2{hero.position.x, hero.position.y - kSmallHeroDrop} : hero.position;
}

} // namespace

// The margin widens the rectangle on each side and the border itself is outside: with a size of 32
// and a margin of 5, a point must be less than 21 from the centre on both axes.
bool WeightBlock::IsPointInsideRectangle(engine::Vec2 point, engine::Vec2 centre, engine::Vec2 size, float margin)
{
    return std::abs(point.x - centre.x) < size.x * 0.5f + margin && std::abs(point.y - centre.y) < size.y * 0.5f + margin;
}

void WeightBlock::Init(const ObjectImporter::INIT_DATA& data) { m_Level = Hazards::TerrainOf(data.level); }

// Records the rest state that the later steps rely on. Width and height are in cells, 4 or 8, and
// always equal.
void WeightBlock::OnStart()
{
    m_StartPos = GetObject().LocalPosition();
    m_Width = m_Height = m_IsSmall ? 4 : 8;
    m_Triggered = false;
    if (m_Anim) m_Anim->PlayAnimation("inactive", true);
    // The tag marks the state of the deadly part: this one while the block rests, the other once
    // it has been triggered.
    if (m_DeadlyPart) m_DeadlyPart->SetTag(std::string(kKillPlayer));
    // The travel direction is copied because a stop may write the opposite direction into the
    // moving property for its riders. The copy, not the property, decides where the block goes.
    if (m_MovingProperty) m_Dir_save = m_MovingProperty->m_Direction;
}

// Looks one unit ahead of each probe on the leading edge; a single tile at one of them blocks the
// way. Without a grid nothing can block it.
bool WeightBlock::ShouldMove() const
{
    const TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) return true;
    const engine::Vec3 origin = m_Level->LevelObject().Position();
    for (const engine::Vec2 local : m_DigPoints) {
        engine::Vec2 p = GetObject().TransformPoint(engine::Vec3{local.x, local.y, 0.0f}).XY();
        // The step ahead matters on cell borders. A left edge at x 48 would read cell 6, a column
        // the block itself fills; at 47 it reads cell 5, the one in front.
        if (m_Dir_save == DIRECTION::LEFT) p.x -= 1.0f;
        if (m_Dir_save == DIRECTION::RIGHT) p.x += 1.0f;
        if (m_Dir_save == DIRECTION::DOWN) p.y -= 1.0f;
        const int x = static_cast<int>(std::trunc((p.x - origin.x) / kCell));
        const int y = -static_cast<int>(std::trunc((p.y - origin.y) / kCell));
        if (grid->GetAutoTile(x, y) || grid->GetGenericTile(x, y)) return false;
    }
    return true;
}

// Tells whether the hero is in the block's path and near enough, and only if the way is free, so a
// walled-in block never starts.
bool WeightBlock::ShouldBeTriggered(const HazardHero& hero) const
{
    if (!ShouldMove()) return false;
    const engine::Vec2 c = GetObject().Position2D();
    const engine::Vec2 h = hero.position;
    // Four units per cell of width is half of the 8-unit cell, which gives 16 for a small block
    // and 32 for a big one.
    const float halfW = static_cast<float>(m_Width) * 4.0f;
    const float halfH = static_cast<float>(m_Height) * 4.0f;
    const bool inRow = h.y - kBandSpare < c.y + halfH && h.y + kBandSpare > c.y - halfH;
    switch (m_Dir_save) {
    // Sideways, the trigger distance is counted from one half width beyond the edge: a small block
    // reacts from 16 units out to 32 plus kTriggerDistance. Downward it is counted from the edge
    // itself.
    case DIRECTION::LEFT: return inRow && h.x < c.x - halfW && (c.x - 2.0f * halfW) - h.x < kTriggerDistance;
    case DIRECTION::RIGHT: return inRow && h.x > c.x + halfW && (c.x + 2.0f * halfW) - h.x > -kTriggerDistance;
    case DIRECTION::DOWN:
        // The half width stands in for the half height here, which holds only as long as blocks
        // are square.
        return std::abs(h.x - c.x) < halfW + kBandSpare && h.y < c.y - halfW && (c.y - halfW) - h.y < kTriggerDistance;
    default: return false;
    }
}

// Checks for solid ground just beyond the hero on the side away from the block. A hero already
// behind the centre, against the direction of travel, cannot be crushed. Only whether something
// was found matters, so the small result array is enough.
bool WeightBlock::IsPlayerBeingCrushed(const HazardHero& hero) const
{
    const engine::Vec2 c = GetObject().Position2D();
    engine::Vec2 probe = hero.position;
    switch (m_Dir_save) {
    case DIRECTION::DOWN:
        if (hero.position.y > c.y) return false;
        probe.y -= kCrushProbeDown;
        break;
    case DIRECTION::RIGHT:
        if (hero.position.x < c.x) return false;
        probe.x += kCrushProbeSide;
        break;
    case DIRECTION::LEFT:
        if (hero.position.x > c.x) return false;
        probe.x -= kCrushProbeSide;
        break;
    default: return false;
    }
    engine::Collider* found[3] = {};
    const int n = engine::Physics::Get().OverlapCircle(
        probe, 1.0f, engine::QueryFilter::Solid(engine::LayerMask(hero.groundLayers)), std::span(found));
    return n > 0;
}

// The block and its deadly part must change layer together, or one of them would still meet the
// hero while the other lets them through.
void WeightBlock::SetPassLayer(bool passThrough)
{
    const int layer = passThrough ? LayerNamed("Invincible pass through", "Invincible") : LayerNamed("Default", "Default");
    GetObject().SetLayer(layer);
    if (m_DeadlyPart) m_DeadlyPart->SetLayer(layer);
}

// The order matters: the contact part uses last step's speed and timers, before the steps at the
// end change them. A block in its warning or its run is not put to sleep, so it finishes even out
// of view.
void WeightBlock::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    const GroundObjectServices& view = GroundObjectLinks::Services();
    // Off-camera blocks that have not started (or have stopped) wait.
    if ((!m_Triggered && m_WarningTimer == 0) || m_BlockedTimer > 0) {
        const float dy = self.Position().y - view.cameraPosition().y;
        const float half = view.cameraHalfHeight();
        // With a half height of 100, a waiting block sleeps when more than 160 above or 120 below
        // the camera. The return also freezes the blocked timer, so a stopped block cannot set off
        // again out of view.
        if (dy > half + kAboveCameraMargin || -dy > half + kBelowCameraMargin) {
            if (m_MovingProperty) m_MovingProperty->m_CurrentSpeed = 0.0f;
            return;
        }
    }
    if (m_Deactivated) return;

    HazardServices& links = HazardLinks::Services();
    const std::optional<HazardHero> hero = links.hero();
    const float speed = m_MovingProperty ? m_MovingProperty->m_CurrentSpeed : 0.0f;
    bool crushed = false;
    // Being crushed needs a touch within the last 10 steps. The contact callbacks set the timer to
    // 0, and the increment further down ages it.
    if (hero && m_Triggered && m_BlockedTimer == 0 && m_LastHitPlayerTimer <= kContactFrames) {
        crushed = IsPlayerBeingCrushed(*hero);
    }
    bool inside = false;
    if (hero) {
        float margin = 0.0f;
        const engine::Vec2 p = HeroPoint(*hero, margin);
        inside = IsPointInsideRectangle(p, self.Position2D(), {Extent(), Extent()}, margin);
    }
    // Both conditions can be true only when there is a hero, which is why the pointer is not
    // tested again inside.
    if (crushed || (inside && (!m_Triggered || m_BlockedTimer > 0 || speed < kSlowForPassThrough))) {
        SetPassLayer(true);
        if (!hero->invincible && !hero->kinematic) links.hurtHero(kHurtHalfPips);
    } else {
        SetPassLayer(false);
    }
    ++m_LastHitPlayerTimer;

    if (!m_Triggered) {
        if (hero && ShouldBeTriggered(*hero)) {
            m_Triggered = true;
            if (m_Anim) m_Anim->PlayAnimation("active", true);
            if (m_DeadlyPart) {
                m_DeadlyPart->SetTag(std::string(kKillAll));
                // The deadly part stays off for the rest of this step and comes back with the
                // first moving step, already under its new tag.
                m_DeadlyPart->SetActive(false);
            }
            GroundObjects::PlaySound("warning", 0.7f, 8, 10);
        }
        // Movement starts on the step after the trigger, since this return also covers the step
        // that sets it.
        return;
    }
    // Once stopped, a block rests for a minimum number of steps even if its way clears at once.
    // The warning count is not reset by a stop, so a block that was past its shake moves on
    // without a second warning.
    if (!ShouldMove() || (m_BlockedTimer > 0 && m_BlockedTimer < kMinStoppedFrames)) {
        StoppedStep();
    } else {
        MovingStep();
    }
}

// The first stopped step does the impact: it aligns the block to the grid, shakes the view and
// plays the sound. Later ones clear the speed left by the alignment and keep counting.
void WeightBlock::StoppedStep()
{
    engine::SceneObject& self = GetObject();
    if (m_BlockedTimer == 0) {
        GroundObjectLinks::Services().shake(static_cast<float>(-engine::Random::Range(0, 2)), 6.0f, 1.3f, 0.82f);   // one run draw
        engine::Vec3 p = self.LocalPosition();
        float moved = 0.0f;
        switch (m_Dir_save) {
        case DIRECTION::RIGHT: {
            // Aligns to the 8-unit border just reached, or back to the one passed. From x 47.3
            // this gives 48, moved 0.7 forward; from 50 it also gives 48, moved -2. The other two
            // directions mirror this.
            const float snapped = kCell * std::floor((p.x + 1.0f) / kCell);
            moved = snapped - p.x;
            p.x = snapped;
            // The cross axis returns to its start value, since a stop during the warning would
            // leave the shake's offset in place.
            p.y = m_StartPos.y;
            break;
        }
        case DIRECTION::LEFT: {
            const float snapped = kCell * std::floor((p.x - 1.0f) / kCell) + kCell;
            moved = p.x - snapped;
            p.x = snapped;
            p.y = m_StartPos.y;
            break;
        }
        default: {
            const float snapped = kCell * std::ceil((p.y - 1.0f) / kCell);
            moved = p.y - snapped;
            p.y = snapped;
            p.x = m_StartPos.x;
            break;
        }
        }
        self.SetLocalPosition(p);
        if (m_MovingProperty) {
            // Riders follow the snap: forward along the travel, or back against it.
            m_MovingProperty->m_CurrentSpeed = std::abs(moved);
            DIRECTION d = m_Dir_save;
            if (moved < 0.0f) {
                d = d == DIRECTION::RIGHT ? DIRECTION::LEFT : d == DIRECTION::LEFT ? DIRECTION::RIGHT : DIRECTION::UP;
            }
            m_MovingProperty->m_Direction = d;
        }
        GroundObjects::PlaySound("block_impact", 0.7f, 8);
        if (!HazardLinks::Services().persistentChaserDrillExists()) {
            if (CameraController* camera = CameraController::Instance()) camera->ResetCenterYOffset();
        }
    } else if (m_MovingProperty) {
        m_MovingProperty->m_CurrentSpeed = 0.0f;
        m_MovingProperty->m_Direction = m_Dir_save;
    }
    if (m_Anim) m_Anim->PlayAnimation("inactive", true);
    if (m_DeadlyPart) m_DeadlyPart->SetTag(std::string(kKillPlayer));
    ++m_BlockedTimer;
}

// Counts through the warning first, then accelerates and digs. All changes are gathered in p and
// written once near the end, so the object still has its old position while offsets and the dig
// spot are worked out.
void WeightBlock::MovingStep()
{
    engine::SceneObject& self = GetObject();
    if (m_DeadlyPart) m_DeadlyPart->SetActive(true);
    ++m_WarningTimer;
    MovingProperty* mp = m_MovingProperty;
    engine::Vec3 p = self.LocalPosition();
    const bool vertical = m_Dir_save != DIRECTION::LEFT && m_Dir_save != DIRECTION::RIGHT;
    if (m_WarningTimer < kShakeFrames) {
        // The shake goes across the direction of travel. At a count of 1 the offset is 3 *
        // cos(1.25), about 0.95; at 2 it is about -2.4.
        const float offset = kShakeAmplitude * std::cos(static_cast<float>(m_WarningTimer) / kShakePeriod);
        if (vertical) {
            p.x = m_StartPos.x + offset;
        } else {
            p.y = m_StartPos.y + offset;
        }
        if (mp) {
            // This is the change since the last step, not the distance from the start: going from
            // 0.95 to -2.4 gives about -3.35.
            mp->m_ShakeOffset = vertical ? engine::Vec3{p.x - self.LocalPosition().x, 0.0f, 0.0f}
                                         : engine::Vec3{0.0f, p.y - self.LocalPosition().y, 0.0f};
            mp->m_Shaking = true;
        }
        if (m_Anim) m_Anim->PlayAnimation("active", false);
        // A falling block keeps the view centred on the hero while it shakes.
        if (vertical && !HazardLinks::Services().persistentChaserDrillExists()) {
            if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(0.0f, false);
        }
    } else if (mp) {
        mp->m_Shaking = false;
        // Removes the last shake offset, so the run follows the exact line the block started on.
        if (vertical) {
            p.x = m_StartPos.x;
        } else {
            p.y = m_StartPos.y;
        }
        mp->m_CurrentSpeed = std::min(mp->m_CurrentSpeed + mp->m_Acceleration, mp->m_MaxSpeed);
        // Digging on every third step limits the cost and the number of puffs and sounds.
        if (m_WarningTimer % kDigEvery == 0 && m_Level) {
            const engine::Vec2 at = self.TransformPoint(engine::Vec3{m_DigPos.x, m_DigPos.y, 0.0f}).XY();
            // The strip is 4 units shorter than the edge, 2 at each end, so dirt beside the
            // block's path is left standing.
            const float across = Extent() - 4.0f;
            const engine::Vec2 size = vertical ? engine::Vec2{across, kDigDepth} : engine::Vec2{kDigDepth, across};
            const HazardServices::DigOutcome dug =
                HazardLinks::Services().digBoxBy(*m_Level, at, size, kAnyDirt, kDigPuffs, self);
            if (dug.removed) {
                // Two run draws: the shake's x, then the dig sound's pitch.
                GroundObjectLinks::Services().shake(static_cast<float>(-engine::Random::Range(0, 2)), 2.0f, 1.3f, 0.82f);
                // Cutting dirt slows the block to 1.4, and meeting something indestructible brings
                // it to 0. The speed is read again below, so this already counts for the present
                // step.
                mp->m_CurrentSpeed = dug.indestructible ? 0.0f : kSpeedAfterDig;
                Hazards::PlaySound("dig_dirt", 0.4f, 8, engine::Random::Range(0.9f, 1.1f));
            }
        }
    }
    const float speed = mp ? mp->m_CurrentSpeed : 0.0f;
    if (m_Dir_save == DIRECTION::LEFT) {
        p.x -= speed;
    } else if (m_Dir_save == DIRECTION::RIGHT) {
        p.x += speed;
    } else {
        p.y -= speed;
    }
    self.SetLocalPosition(p);
    // Puts the true direction back after a stop may have reversed it for the riders.
    if (mp) mp->m_Direction = m_Dir_save;
    // Zero marks the block as running, so the next stop counts as a new impact and is aligned
    // again.
    m_BlockedTimer = 0;
}

// Trigger colliders on the hero do not count, so only the solid body renews the contact timer.
void WeightBlock::OnTriggerStay(engine::Collider& other)
{
    if (other.GetObject().CompareTag(kPlayerTag) && !other.IsTrigger()) m_LastHitPlayerTimer = 0;
}

void WeightBlock::OnCollisionStay(const engine::Collision& c)
{
    if (c.object && c.object->CompareTag(kPlayerTag)) m_LastHitPlayerTimer = 0;
}

// Registers six kinds that share one builder. Size and direction come from the kind unless the
// level's values override them, so what follows uses the resolved values and not the kind's own.
void WeightBlock::RegisterTemplates()
{
    struct Kind {
        const char* name;
        bool small;
        DIRECTION direction;
    };
    static constexpr Kind kKinds[] = {
        {"Weight_block_down", true, DIRECTION::DOWN},       {"Weight_block_left", true, DIRECTION::LEFT},
        {"Weight_block_right", true, DIRECTION::RIGHT},     {"Weight_block_big_down", false, DIRECTION::DOWN},
        {"Weight_block_big_left", false, DIRECTION::LEFT}, {"Weight_block_big_right", false, DIRECTION::RIGHT},
    };
    for (const Kind& kind : kKinds) {
        engine::Templates::Register(kind.name, [kind](engine::SceneObject& root, const engine::Value& values) {
            const HazardValues v(kind.name, values);
            const bool small = v.Bool("isSmall", kind.small);
            const float size = small ? 32.0f : 64.0f;
            const float half = size * 0.5f;
            WeightBlock& block = root.AddComponent<WeightBlock>();
            block.m_IsSmall = small;
            root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Solid");
            Animated& anim = root.AddComponent<Animated>();
            for (const char* a : {"inactive", "active"}) {
                // The short names let the same calls play the right animation for both sizes.
                anim.AddAnimationFromLibrary(std::string(small ? "weight block " : "weight block big ") + a).name = a;
            }
            block.m_Anim = &anim;
            root.AddComponent<engine::BoxCollider>().SetSize({size, size});
            MovingProperty& moving = root.AddComponent<MovingProperty>();
            block.m_MovingProperty = &moving;
            const DIRECTION direction = v.Choice(
                "direction", kind.direction, {{"DOWN", DIRECTION::DOWN}, {"LEFT", DIRECTION::LEFT}, {"RIGHT", DIRECTION::RIGHT}});
            // This has to be set before the block starts, because OnStart takes its lasting
            // direction from here.
            moving.m_Direction = direction;
            moving.m_Acceleration = v.Float("acceleration", moving.m_Acceleration, 0.0f);
            moving.m_MaxSpeed = v.Float("maxSpeed", moving.m_MaxSpeed, 0.0f);
            // The leading edge: probes a little inside each end and the middle, the strip just ahead.
            engine::Vec2 edge{0.0f, -half};
            engine::Vec2 along{1.0f, 0.0f};
            if (direction == DIRECTION::LEFT) {
                edge = {-half, 0.0f};
                along = {0.0f, 1.0f};
            } else if (direction == DIRECTION::RIGHT) {
                edge = {half, 0.0f};
                along = {0.0f, 1.0f};
            }
            // A small block gets probes at -14, 0 and 14 along its edge, a big one at -30, 0 and
            // 30. Staying 2 units inside keeps tiles beside the path from stopping the block.
            for (float t : {-half + 2.0f, 0.0f, half - 2.0f}) block.m_DigPoints.push_back(edge + along * t);
            block.m_DigPos = edge;
            engine::SceneObject& deadly = root.CreateChild("deadly part");
            deadly.SetLocalPosition(engine::Vec3{edge.x, edge.y, 0.0f});
            engine::BoxCollider& hurt = deadly.AddComponent<engine::BoxCollider>();
            // The trigger lies along the leading edge: 28 by 4 for a small falling block, 4 by 28
            // for one that moves sideways.
            hurt.SetSize(along.x > 0.0f ? engine::Vec2{size - 4.0f, 4.0f} : engine::Vec2{4.0f, size - 4.0f});
            hurt.SetTrigger(true);
            HazardLinks::Services().addDamage(deadly, kHurtHalfPips);
            block.m_DeadlyPart = &deadly;
            ::Reset& reset = root.AddComponent<::Reset>();
            reset.m_ResetPosition = false;
            // The reset events hold a handle, so a call that arrives after the block is gone does
            // nothing.
            engine::Handle<WeightBlock> handle(&block);
            reset.m_DeactivateEvent.Add([handle] {
                if (WeightBlock* b = handle.Get()) b->OnDeactivate();
            });
            reset.m_ReactivateEvent.Add([handle] {
                if (WeightBlock* b = handle.Get()) b->OnReactivate();
            });
            GroundObjects::AddImporter<WeightBlock>(root, {half, -half, 0.0f});
        });
    }
}
