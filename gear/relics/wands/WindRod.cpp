/*
 * Drives a gust that falls, lands, and then crawls along solid surfaces, rotating its whole object
 * by 90 degrees at walls and ledges. Its probe markers are children and turn with it, and GetCols
 * does the overlap query for each of them. Every step first settles the fall, then the reasons to
 * end, then the turns, and sets the crawling velocity last. Stop starts the dissipate clip, and
 * the end of that clip destroys the object. Gusts of the hero are counted in a shared total from
 * Spawn until they are disabled or destroyed.
 */
#include "gear/relics/wands/WindRod.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Reset.hpp"
#include "gear/relics/RelicKit.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "items/ItemsLinks.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kDegToRad = 0.017453293f;
constexpr float kPortalEntry = 0.01f;
constexpr float kDoubleWandAhead = 42.0f;
// OnAwake pairs these names with its links by index, so both lists must keep the same order.
constexpr std::string_view kMarkers[] = {"floor back", "floor point", "floor front", "floor ahead", "wall point"};

// The player flag picks the attack's layer and tag and whether the gust can be struck. isPlayer
// starts from it but can be overridden by the authored data; it decides about counting and the
// tighter screen limits.
void Build(engine::SceneObject& root, const engine::Value& authored, std::string_view name, bool player)
{
    const HazardValues v(name, authored);
    root.SetLayer(RelicKit::ProjectileLayer());
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // Gravity acts during the fall; landing makes the body kinematic, which ends its pull.
    body.SetGravityScale(v.Float("gravityScale", 30.0f));
    body.SetFreezeRotation(true);
    engine::SceneObject& sprite = root.CreateChild("sprite");
    sprite.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    Animated& anim = sprite.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("wind rod gust").name = "idle";
    RelicKit::AddWaitedClip(anim, name, "wind rod dissipate", WindRod::kDissipate);
    for (std::string_view marker : kMarkers) root.CreateChild(std::string(marker));

    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetLayer(engine::Layers::NameToLayer(player ? "Player Attack" : "Default"));
    attack.SetTag(std::string(player ? StageController::KILL_ENEMIES : StageController::KILL_PLAYER));
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("attackRadius", 9.0f, 0.5f));
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = player;
    damage.m_IsWind = true;

    WindRod& gust = root.AddComponent<WindRod>();
    gust.isPlayer = v.Bool("isPlayer", player);
    gust.solidLayer = v.Layers("solidLayer", RelicKit::SolidLayers());
    gust.animated = &anim;
    gust.body = &body;
    gust.spriteObject = &sprite;
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Ground detection and the probes share one layer mask, so they agree on what counts as
    // ground.
    ground.m_GroundLayer = gust.solidLayer;
    ground.m_UseMovingProperty = true;
    gust.movingPropertyDetect = &ground;
    Teleportable& portal = RelicKit::AddPortalTraveller(root, &body, true);
    engine::Handle<WindRod> self(&gust);
    portal.onTeleportMove.Add([self](const Teleportable::OnTeleportData& data) {
        // Equal rotations mean both portals face the same way, the case in which a crawling gust
        // has to reverse.
        const bool sameRotation = RelicKit::PortalRotation(data.inTeleporter) == RelicKit::PortalRotation(data.outTeleporter);
        if (WindRod* g = self.Get()) g->OnTeleportMove(data.standardOutVelocity, sameRotation);
    });
    if (!player) {
        engine::SceneObject& hittable = root.CreateChild("hittable");
        hittable.SetLayer(engine::Layers::NameToLayer("Destructible"));
        engine::CircleCollider& hit = hittable.AddComponent<engine::CircleCollider>();
        hit.SetRadius(v.Float("hittableRadius", 9.0f, 0.5f));
        hit.SetTrigger(true);
        hittable.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& d) {
            if (WindRod* g = self.Get()) g->OnTakeHit(d);
        });
    }
    // Stop itself destroys nothing; the gust goes when this clip ends, unless it has already been
    // removed.
    anim.SetEndOfAnimDelegate(WindRod::kDissipate, [self] {
        if (WindRod* g = self.Get(); g && !g->Removed()) engine::Destroy(&g->GetObject());
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([self] {
        if (WindRod* g = self.Get()) g->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (WindRod* g = self.Get()) g->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (WindRod* g = self.Get()) g->OnReactivate();
    });
}

void RefreshSlot()
{
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
}
} // namespace

void WindRod::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { Build(root, v, kTemplate, true); });
    engine::Templates::Register(std::string(kEnemyTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { Build(root, v, kEnemyTemplate, false); });
}

// Searches up through the parents, so the gust's attack, sprite and marker children count as well.
bool WindRod::BelongsToWindRod(const engine::SceneObject& object) { return object.GetComponentInParent<WindRod>(true) != nullptr; }

// Returns null when the template fails or carries no WindRod, destroying the useless object. The
// caster may be null; then the check that ends a gust near its caster does not apply.
engine::SceneObject* WindRod::Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position,
                                    engine::SceneObject* caster, int number)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, position);
    WindRod* gust = object ? object->GetComponent<WindRod>() : nullptr;
    if (!gust) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    gust->m_MoveFactor = goingRight ? 1 : -1;
    if (gust->spriteObject) gust->spriteObject->SetLocalScale(engine::Vec3{goingRight ? -1.0f : 1.0f, 1.0f, 1.0f});
    gust->firer = caster ? engine::MakeHandle(caster) : engine::Handle<engine::SceneObject>{};
    gust->hasFirer = caster != nullptr;
    gust->outTurnTimer = outTurnDelay;
    // m_Counted ties each gust to one count, which Uncount gives back once.
    if (gust->isPlayer && !gust->m_Counted) {
        gust->m_Counted = true;
        ++TotalPlayerWindRods;
        RefreshSlot();
    }
    if (number == 2) {
        if (Player* hero = StageController::CurrentHero()) {
            const engine::Vec3 h = hero->GetObject().Position();
            RelicKit::Effect("double wand effect", 0, h + engine::Vec3{hero->m_GoingRight ? kDoubleWandAhead : -kDoubleWandAhead, 0.0f, 0.0f});
        }
    }
    // Placed after m_MoveFactor is set, because the forward markers change sides with it.
    gust->PlaceMarkers();
    gust->PlaceGroundPoints();
    return object;
}

// Links that are already set are kept and the others are found by name. One missing marker is
// enough for the gust to remove itself in its first unpaused step.
void WindRod::OnAwake()
{
    engine::SceneObject** links[] = {&floorBack, &floorPoint, &floorFront, &floorAheadPoint, &wallPoint};
    for (size_t i = 0; i < std::size(kMarkers); ++i) {
        if (!*links[i]) *links[i] = GetObject().FindChild(kMarkers[i]);
        m_NoProbes = m_NoProbes || !*links[i];
    }
}

// The heading along the surface. At rotation 90 a factor of 1 gives (0, 1), up a wall, and a
// factor of -1 gives (0, -1), down it.
engine::Vec2 WindRod::MoveDir() const
{
    const float r = GetObject().Rotation() * kDegToRad;
    return engine::Vec2{std::cos(r), std::sin(r)} * static_cast<float>(m_MoveFactor);
}

// Points away from the surface the gust runs on: at rotation 90 it is (-1, 0), with the wall on
// the right.
engine::Vec2 WindRod::Up() const
{
    const float r = GetObject().Rotation() * kDegToRad;
    return {-std::sin(r), std::cos(r)};
}

// The positions are local, so rotation needs no new placing, but each change of m_MoveFactor does.
void WindRod::PlaceMarkers()
{
    // In the gust's own axes: forward is x times the move factor, up is y.
    const float f = static_cast<float>(m_MoveFactor);
    const auto place = [](engine::SceneObject* o, float x, float y) {
        if (o) o->SetLocalPosition(engine::Vec3{x, y, 0.0f});
    };
    place(floorBack, -kFloorSpread * f, -kProbeReach);
    place(floorPoint, 0.0f, -kProbeReach);
    place(floorFront, kFloorSpread * f, -kProbeReach);
    place(floorAheadPoint, kProbeReach * f, -kProbeReach);
    place(wallPoint, kProbeReach * f, 0.0f);
}

// Gives ground detection five offsets already turned to the heading, which is why it runs again
// each step. At rotation 0 going right they are (-7, -11), (0, -11), (11, -11), (11, 0) and (11,
// 7) before scaling. They are scaled by kMovingGroundReach on a moving object, and far off screen
// the detection updates at another frequency.
void WindRod::PlaceGroundPoints()
{
    GroundDetection* ground = movingPropertyDetect;
    if (!ground) return;
    const float s = ground->m_MovingObject ? kMovingGroundReach : 1.0f;
    const engine::Vec2 f = MoveDir();
    const engine::Vec2 u = Up();
    ground->m_GroundPoints = {(f * -7.0f - u * 11.0f) * s, (u * -11.0f) * s, (f * 11.0f - u * 11.0f) * s, (f * 11.0f) * s,
                              (f * 11.0f + u * 7.0f) * s};
    ground->m_UpdateFreq = RelicKit::OffScreen(GetObject().Position2D(), kFarOffScreen) ? kFarGroundFrequency : 1;
}

// A crawling gust enters when it heads against the portal's up direction: going right into a
// portal at rotation 90, whose up is (-1, 0), the dot is -1. A floor portal at rotation 0 gives 0,
// so the gust runs across it. While falling, any portal that does not face downward counts.
bool WindRod::IsMovingIntoPortal(const engine::Collider& collider) const
{
    if (StageLink::Theme() != ThemeId::MAGIC_LANDFILL) return false;
    const engine::SceneObject& o = collider.GetObject();
    if (!o.CompareTag("portal") || !o.GetComponentInParent<PortalEnd>(true)) return false;
    const float r = o.Rotation() * kDegToRad;
    const engine::Vec2 portalUp{-std::sin(r), std::cos(r)};
    if (isFalling) return !(-portalUp.y > kPortalEntry);
    return -engine::Vec2::Dot(MoveDir(), portalUp) > kPortalEntry;
}

// Fills the shared detectionOutput, so its contents hold only until the next probe. Point j owns
// the kScratch slots from j * kScratch, and unused slots stay null. Portal and ship findings go
// into data.
bool WindRod::GetCols(const engine::SceneObject* const* points, int count, float radius, bool ignoreTriggers, bool returnAtOnce,
                      DETECT_DATA& data)
{
    detectionResults.fill(nullptr);
    detectionOutput.fill(nullptr);
    bool any = false;
    // The trigger choice is made in the query and tested again on each result.
    const engine::QueryFilter filter{solidLayer, !ignoreTriggers};
    // In the smelt works the tinker's pipes are no ground for a gust.
    const bool pipesAround = StageLink::Theme() == ThemeId::SMELT_WORKS;
    for (int j = 0; j < count && j * kScratch < kOutput; ++j) {
        const engine::SceneObject* point = points[j];
        if (!point || !point->ActiveInHierarchy()) continue;
        const int n = engine::Physics::Get().OverlapCircle(point->Position2D(), radius, filter, detectionResults);
        int k = 0;
        for (int i = 0; i < n && i < kScratch; ++i) {
            engine::Collider* c = detectionResults[static_cast<size_t>(i)];
            if (!c) continue;
            if (ignoreTriggers && c->IsTrigger()) continue;
            if (c->GetObject().CompareTag(INVISIBLE_SOLID_WALL)) continue;
            if (pipesAround && RelicLinks::Get().partOfTinkerPipe(*c)) continue;
            // Leaves out the gust's own colliders as well as other gusts, which would otherwise
            // pass for walls or floor.
            if (c->GetObject().GetComponentInParent<WindRod>(true)) continue;
            detectionOutput[static_cast<size_t>(k + kScratch * j)] = c;
            // Taken from the first accepted collider alone; later ones do not change it.
            if (!any) data.isTinkerSub = RelicLinks::Get().partOfTinkerShip(*c);
            ++k;
            any = true;
            if (IsMovingIntoPortal(*c)) data.isPortal = true;
            // With returnAtOnce the remaining colliders go unseen, so data then describes just
            // this one.
            if (returnAtOnce) return true;
        }
    }
    return any;
}

// Tests the gust's centre against solid colliders, with a wider circle while it falls.
bool WindRod::Inside(DETECT_DATA& data)
{
    const engine::SceneObject* self[] = {&GetObject()};
    return GetCols(self, 1, isFalling ? 2.0f : 1.0f, true, false, data);
}

// Triggers are let into the query so that one belonging to a portal can set isPortal, but only a
// solid collider counts as a wall. The result can therefore be false with isPortal set.
bool WindRod::IsWallAhead(DETECT_DATA& data)
{
    const engine::SceneObject* points[] = {wallPoint};
    if (!GetCols(points, 1, kProbeRadius, false, false, data)) return false;
    for (engine::Collider* c : detectionOutput) {
        if (c && !c->IsTrigger()) return true;
    }
    return false;
}

// Ground under any one active point is enough, so a gust with its middle past an edge still has
// floor while the back point touches.
bool WindRod::IsFloorBelow(DETECT_DATA& data)
{
    const engine::SceneObject* points[] = {floorBack, floorPoint, floorFront};
    return GetCols(points, 3, kFloorRadius, true, false, data);
}

// Used right after an outward turn, to see whether the new side has a surface to run on.
bool WindRod::IsFloorAhead()
{
    DETECT_DATA data;
    const engine::SceneObject* points[] = {floorAheadPoint};
    return GetCols(points, 1, kProbeRadius, true, true, data);
}

// The object turns with its probes, while the sprite's world rotation is set back to 0 so that the
// picture stays upright.
void WindRod::Rotate(float degrees)
{
    GetObject().SetRotation(GetObject().Rotation() + degrees);
    if (spriteObject) spriteObject->SetRotation(0.0f);
}

bool WindRod::IsDissipating() const { return animated && animated->GetCurrentAnimation() == kDissipate; }

void WindRod::OnFixedUpdate()
{
    if (m_Removed || isPaused) return;
    if (m_NoProbes) {
        // Static, so the error is logged once for all gusts rather than once for each.
        static bool s_Said = false;
        if (!s_Said) engine::Log::Error("wind rod: a probe marker is missing; the gust removes itself");
        s_Said = true;
        m_Removed = true;
        engine::Destroy(&GetObject());
        return;
    }
    // Comes before the dissipating test, so a gust that fades in the air still falls within the
    // speed limits.
    if (isFalling && body) {
        const engine::Vec2 v = body->Velocity();
        body->SetVelocity({v.x * kFallDrag, std::clamp(v.y, kFallMin, kFallMax)});
    }
    if (IsDissipating()) return;
    PlaceGroundPoints();
    const engine::Vec2 p = GetObject().Position2D();
    if (RelicKit::AboveTop(p) > kFarAboveOrBelow) {
        Stop();
        return;
    }
    DETECT_DATA inside;
    // A centre inside a solid ends the gust, except when it is on its way into a portal.
    if (Inside(inside) && !inside.isPortal) {
        Stop();
        return;
    }
    bool landedOnWall = false;
    // A wall ahead or floor below ends the fall; otherwise the step stops here. A portal below is
    // not landed on, so the gust falls on into it.
    if (isFalling) {
        DETECT_DATA wall;
        const bool wallAhead = IsWallAhead(wall) && !wall.isPortal;
        if (!wallAhead) {
            DETECT_DATA floor;
            const bool floorBelow = IsFloorBelow(floor);
            if (floor.isPortal || !floorBelow) {
                if (RelicKit::BelowBottom(p) > kFarAboveOrBelow) Stop();
                return;
            }
        }
        landedOnWall = wallAhead;
        // From here on the body moves by the velocity set at the end of the step, not by gravity.
        if (body) {
            body->SetKinematic(true);
            body->SetVelocity({});
        }
        isFalling = false;
        // GetCols skips inactive markers, so landing can use the front point while crawling rests
        // on the middle and back ones.
        if (floorFront) floorFront->SetActive(false);
    }
    // A falling step has returned by now, so lifetime and grace steps count from the landing.
    ++timer;
    if (timer >= lifetime) {
        Stop();
        return;
    }
    engine::SceneObject* caster = firer.Get();
    // The grace steps let a gust get away from its caster before meeting him ends it.
    if (timer > kCasterGraceSteps && caster && (caster->Position2D() - p).Length() < kCasterRange) {
        Stop();
        return;
    }
    if (isPlayer && timer > kHeroScreenSteps && (RelicKit::AboveTop(p) > kHeroAboveTop || RelicKit::BelowBottom(p) > kHeroBelowBottom)) {
        Stop();
        return;
    }
    ++outTurnTimer;
    DETECT_DATA wall;
    const bool wallAhead = IsWallAhead(wall);
    // A turn needs more than 1, so a wall must be seen in two steps running. Landing on a wall
    // sets 2 at once, so the gust turns in that same step.
    wallAheadTimer = landedOnWall ? 2 : (wallAhead ? wallAheadTimer + 1 : 0);
    DETECT_DATA floor;
    noFloorBelowTimer = IsFloorBelow(floor) ? 0 : noFloorBelowTimer + 1;
    // On the tinker's ship a gust that runs down its side below the deck ends there.
    if (floor.isTinkerSub && StageLink::Theme() == ThemeId::SMELT_WORKS && MoveDir().y < 0.0f) {
        // Without a known deck height the check is skipped. With the deck at 100, the gust ends
        // below 84.
        const std::optional<float> deck = RelicLinks::Get().tinkerShipFloorY();
        if (deck && GetObject().Position().y < *deck - 16.0f) {
            Stop();
            return;
        }
    }

    // Kept to undo a turn that leads to no surface.
    const float rotation = GetObject().Rotation();
    const float f = static_cast<float>(m_MoveFactor);
    // At an outer corner the gust turns over the edge: going right it rotates by -90 and heads
    // down. The turn sets outTurnTimer to 0, so another can come on the sixth step after it at the
    // earliest, which gives the gust time to reach the new surface. Until then a step without
    // floor just moves on.
    if (noFloorBelowTimer > 0 && outTurnTimer > 5) {
        Rotate(-f * 90.0f);
        outTurnTimer = 0;
        if (!IsFloorAhead()) {
            GetObject().SetRotation(rotation);
            if (spriteObject) spriteObject->SetRotation(0.0f);
            Stop();
        } else if (body) {
            // The gust rests for the remainder of this step and takes up the new heading in the
            // next.
            body->SetVelocity({});
        }
        return;
    }
    // At an inner corner the gust turns up the wall: going right it rotates by 90, and the wall
    // has to show up as floor below it. Before a portal it neither turns nor changes velocity, so
    // it runs on into it.
    if (wallAheadTimer > 1) {
        if (!wall.isPortal) {
            Rotate(f * 90.0f);
            DETECT_DATA after;
            if (!IsFloorBelow(after)) {
                GetObject().SetRotation(rotation);
                if (spriteObject) spriteObject->SetRotation(0.0f);
                Stop();
            } else if (body) {
                body->SetVelocity({});
            }
        }
        return;
    }
    // Set anew each step, because landing and turning leave the velocity at zero.
    if (body) body->SetVelocity(MoveDir() * moveSpeed);
}

// Starts the clip once; later calls do not restart it, so they cannot put off the gust's end. With
// stopMoving false the body keeps its motion while the clip plays.
void WindRod::Stop(bool stopMoving)
{
    if (stopMoving && body) {
        body->SetKinematic(true);
        body->SetVelocity({});
    }
    if (IsDissipating() || !animated) return;
    animated->PlayAnimation(kDissipate, true);
    if (movingPropertyDetect) movingPropertyDetect->SetEnabled(false);
}

// Striking a gust ends it but throws the hero back. Bops are ignored.
void WindRod::OnTakeHit(const Destructible::HitData& hit)
{
    if (hit.bopped || m_Removed) return;
    Stop();
    RelicKit::ImpactShake();
    if (hit.player) hit.player->InstantKnockBack(kKnockBack);
    RelicKit::Sound("player_flare_wand_impact", 0.7f);
}

// A falling gust fades as it leaves the portal but keeps the exit velocity, hence Stop(false). A
// crawling one that went right into a portal facing left leaves one that also faces left, so it
// must now go left, and the markers change sides with it.
void WindRod::OnTeleportMove(engine::Vec2 standardOutVelocity, bool sameRotation)
{
    if (isFalling) {
        Stop(false);
        if (body) body->SetVelocity(standardOutVelocity);
    } else if (sameRotation) {
        m_MoveFactor = -m_MoveFactor;
        PlaceMarkers();
    }
}

// Ends a gust that is off screen by the margin of 16; others go on through the reset.
void WindRod::OnReset()
{
    if (RelicKit::OffScreen(GetObject().Position2D(), 16.0f)) Stop();
}

// A second call returns early; otherwise it would store the zero velocity and kinematic state set
// here over the real ones.
void WindRod::OnDeactivate()
{
    if (isPaused || !body) return;
    isPaused = true;
    isKinematicStore = body->IsKinematic();
    velStore = body->Velocity();
    body->SetKinematic(true);
    body->SetVelocity({});
}

// Gives back the stored state, so a falling gust falls on at its old speed and a crawling one
// stays kinematic.
void WindRod::OnReactivate()
{
    if (!isPaused || !body) return;
    isPaused = false;
    body->SetKinematic(isKinematicStore);
    body->SetVelocity(velStore);
}

// The floor of 0 keeps the shared total from going negative if it has been changed elsewhere.
void WindRod::Uncount()
{
    if (!m_Counted) return;
    m_Counted = false;
    TotalPlayerWindRods = std::max(0, TotalPlayerWindRods - 1);
    RefreshSlot();
}

// Uncounted once, by its flag: disabling and then destroying must not free a third gust.
void WindRod::OnDisable() { Uncount(); }

void WindRod::OnDestroy() { Uncount(); }
