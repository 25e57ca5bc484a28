/*
 * Carries objects between paired portals. Each trigger contact goes through ProcessContact, which
 * filters the collider, picks the out portal and, once the object moves or faces inward and is
 * deep enough, starts the Teleport routine. That routine works out the exit with ComputeExit,
 * moves the object, switches masks, applies the hero's rules, waits, and then raises onTeleport
 * and starts NotifyClear for the last event. Offsets are relative to a portal's position, and
 * directions are expressed through its Up and Right. IsTeleporting on the teleportable is the
 * shared guard that keeps contacts from starting a second pass during the first.
 */
#include "stage/portals/Teleporter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "stage/portals/PortalMasker.hpp"
#include "stage/portals/Teleportable.hpp"

namespace {

constexpr float kMovingEpsilon = 0.01f;
constexpr float kNormaliseEpsilon = 0.00001f;
constexpr float kTeleportSoundVolume = 0.7f;
constexpr float kOffScreenBox = 80.0f;
constexpr float kHeroDigHeight = 24.0f;
constexpr float kHeroDigWidthHorizontal = 24.0f;
constexpr float kHeroDigWidthWall = 32.0f;
constexpr float kSplashRise = 9.0f;
constexpr float kSmallSplashMargin = 16.0f;
constexpr float kBigSplashMargin = 26.0f;
constexpr float kScrapDashSeconds = 0.8f;
constexpr float kScrapExitDepth = 32.0f;
constexpr float kScrapExitDrop = 16.0f;
constexpr std::string_view kPlayerAttackLayer = "Player Attack";

engine::Vec2 XY(engine::Vec3 v) { return {v.x, v.y}; }
float Dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

engine::Vec2 RotateBy(engine::Vec2 v, int degrees)
{
    // Quarter turns only: exact, so offsets survive a pass unchanged.
    int d = ((degrees % 360) + 360) % 360;
    // Negative differences have been wrapped by now: -90 arrives as 270 and turns (1, 0) into (0,
    // -1). An angle that is not a quarter turn leaves the vector as it was.
    switch (d) {
    case 90: return {-v.y, v.x};
    case 180: return {-v.x, -v.y};
    case 270: return {v.y, -v.x};
    default: return v;
    }
}

}   // namespace

int Teleporter::ZRot() const { return Data.primaryEnd ? Data.primaryEnd->ZRot() : m_FallbackZRot; }
// Rotation is counter-clockwise, so Up is (0, 1) at 0, a floor; (-1, 0) at 90, a wall opening to
// the left; (0, -1) at 180, a ceiling; and (1, 0) at 270, a wall opening to the right.
engine::Vec2 Teleporter::Up() const { return RotateBy({0.0f, 1.0f}, ZRot()); }
engine::Vec2 Teleporter::Right() const { return RotateBy({1.0f, 0.0f}, ZRot()); }

bool Teleporter::IsMovingIntoPortal(const Teleportable& t) const
{
    return -Dot(XY(t.CurrentVelocity), Up()) > kMovingEpsilon;
}

bool Teleporter::PlayerIsDefaultingIntoPortal(const Teleportable& t) const
{
    // Uses the displacement of the last step instead of the velocity, so a hero that is really
    // being moved inward counts even when CurrentVelocity does not say so.
    return t.IsDelvar() && -Dot(XY(t.DefaultVelocity), Up()) > kMovingEpsilon;
}

bool Teleporter::IsMovingOutOfPortal(const Teleportable& t) const
{
    engine::Vec2 v = XY(t.CurrentVelocity);
    const float length = std::hypot(v.x, v.y);
    // The velocity is normalised, so the threshold tests direction and not speed: (0, 0.005) over
    // a floor counts as moving out, though the same speed downward is too slow for
    // IsMovingIntoPortal. A near-zero vector becomes zero, which avoids the division and gives
    // false.
    v = length <= kNormaliseEpsilon ? engine::Vec2{} : engine::Vec2{v.x / length, v.y / length};
    return Dot(v, Up()) > kMovingEpsilon;
}

bool Teleporter::PlayerIsFacingIntoPortal(const Teleportable& t) const
{
    const IPortalHero* hero = t.Player();
    // Lets a hero that stands still in a wall opening pass by facing it. Floors and ceilings have
    // no such case, and a hero already on the way out is refused, or turning back towards the
    // portal would pull it in again.
    if (!t.IsDelvar() || !hero || IsMovingOutOfPortal(t)) return false;
    const int z = ZRot();
    return (z == 270 && hero->FacesLeft()) || (z == 90 && hero->FacesRight());
}

bool Teleporter::IsPastInThreshold(const Teleportable& t) const
{
    const engine::Vec3 o = t.GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    // Each case measures how far the object lies behind the opening, against Up. On a floor at y
    // 100 with a threshold of 8, an object at y 92 is not yet past, because the comparison is
    // strict, but one at y 91 is.
    switch (ZRot()) {
    case 0: return p.y - o.y > static_cast<float>(t.entranceThresholdDown);
    case 90: return o.x - p.x > static_cast<float>(t.entranceThresholdRight);
    case 180: return o.y - p.y > static_cast<float>(t.entranceThresholdUp);
    default: return p.x - o.x > static_cast<float>(t.entranceThresholdLeft);
    }
}

void Teleporter::ProcessContact(engine::Collider& other)
{
    static const int kAttackLayer = engine::Layers::NameToLayer(kPlayerAttackLayer);
    if (other.GetObject().Layer() == kAttackLayer && !PortalLinks::Get().isPhasingForm(other.GetObject())) return;
    Teleportable* t = nullptr;
    // The IsTeleporting test also covers the out portal: the object lands in that trigger, and its
    // contacts there must not send it straight back.
    if (!Teleportable::TryGetTeleportable(other, t) || !t || t->IsTeleporting || !t->CanTeleport()) return;
    // Recorded before the movement tests, so mere overlap with a ceiling portal counts.
    if (t->IsDelvar() && ZRot() == 180) t->LastFrameInsideTopTeleporterTriggerForPlayer = Teleportable::StageStep();

    Teleporter* out = Out_teleporter;
    if (t->exitRandomPortalInLevel) {
        std::vector<PortalEnd*> candidates;
        PortalEnd* primary = Data.primaryEnd;
        if (Level* level = primary ? primary->GetLevel() : nullptr) {
            for (IPortalEnd* end : level->m_PortalEnds) {
                auto* portal = dynamic_cast<PortalEnd*>(end);
                if (!portal || portal == primary || portal == primary->OtherEnd()) continue;
                candidates.push_back(portal);
            }
        }
        // A level with no other portal keeps the paired one, and draws nothing.
        if (!candidates.empty()) {
            // The draw happens on every contact step that gets this far, before the movement
            // tests, so the destination can change from step to step until a pass starts.
            PortalEnd* chosen = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
            out = chosen->DATA.teleporter;
        }
    }
    if (IsMovingIntoPortal(*t) || PlayerIsDefaultingIntoPortal(*t) || PlayerIsFacingIntoPortal(*t)) {
        // Reset on the intent to enter, even if the object is not deep enough yet or the portal
        // has no way out.
        t->ResetTimeSinceMovingIntoPortal();
        // A portal without a paired one never passes.
        if (out && IsPastInThreshold(*t)) StartRoutine(Teleport(t, out));
    }
}

engine::Vec3 Teleporter::OptionalClamp(const Teleportable& t, engine::Vec3 offset) const
{
    if (!t.clampWithinPortal) return offset;
    const engine::Vec2 p = XY(offset);
    const float a = Dot(p, Right());
    // The object's own half extent is taken off half the opening, so its edge and not its centre
    // stops at the rim. With Width 64 and a bound of 10 the limit is 22: an offset of 30 along
    // Right becomes 22, while the depth along Up is kept.
    const float m = Width * 0.5f - (IsHorizontal() ? t.clampHorizontalBounds : t.clampVerticalBounds);
    if (std::fabs(a) <= m) return offset;
    const float sign = a >= 0.0f ? 1.0f : -1.0f;
    const engine::Vec2 clamped = Up() * Dot(p, Up()) + Right() * (m * sign);
    return engine::Vec3{clamped.x, clamped.y, offset.z};
}

engine::Vec3 Teleporter::ResolveWidthDifference(engine::Vec3 offset, const Teleporter& out) const
{
    // Keeps the relative place across the opening: from a width of 64 to one of 96, an offset of
    // 10 becomes 15. The offset is not rotated yet, so the axis to scale is chosen by this portal.
    // A zero width here leaves the offset alone.
    const float ratio = Width > 0.0f ? out.Width / Width : 1.0f;
    if (IsHorizontal()) {
        offset.x *= ratio;
    } else {
        offset.y *= ratio;
    }
    return offset;
}

engine::Vec3 Teleporter::ResolveBounds(const Teleportable& t, engine::Vec3 offset, const Teleporter& out) const
{
    if (!t.pushOutOfCollision) return offset;
    float b = 0.0f;
    // The bound depends on the out portal, because it is the side of the object that will face
    // that opening: the extent below the position for a floor, the one above for a ceiling.
    switch (out.ZRot()) {
    case 0: b = t.verticalBounds.x; break;
    case 180: b = t.verticalBounds.y; break;
    case 90:
    case 270: b = t.horizontalBounds; break;
    default: break;
    }
    // The push runs along this portal's Up, which the later rotation turns into the out portal's
    // Up. With a at -4 and b at 12 the push is 16, so the object comes out 12 in front of the
    // opening.
    const float a = Dot(XY(offset), Up());
    if (a < b) {
        const engine::Vec2 push = Up() * (b - a);
        offset.x += push.x;
        offset.y += push.y;
    }
    return offset;
}

engine::Vec2 Teleporter::CorrectVelocity(const Teleportable& t, engine::Vec2 v, const Teleporter& out) const
{
    float m = t.minSidewaysLeaveSpeed;
    switch (out.ZRot()) {
    case 180: m = t.minDownwardLeaveSpeed; break;
    // Floor to floor has its own minimum, because a fall is turned into a leap there.
    case 0: m = ZRot() == 0 ? t.minFallingUpwardLeaveSpeed : t.minUpwardLeaveSpeed; break;
    default: break;
    }
    const engine::Vec2 inward = Up() * -1.0f;
    // The part along the opening is kept, and only the inward part is raised to the minimum.
    // Falling at (30, -200) from floor to floor with a minimum of 550 gives (30, -550), still
    // pointing into this portal; ComputeExit then flips it to (30, 550).
    return Right() * Dot(v, Right()) + inward * std::max(Dot(v, inward), m);
}

void Teleporter::ComputeExit(const Teleportable& t, engine::Vec3 offset, engine::Vec2 v, const Teleporter& out,
                             engine::Vec3& exitOffset, engine::Vec2& exitVelocity) const
{
    int diff = out.ZRot() - ZRot();
    // The order matters: clamping, scaling and pushing all work in this portal's axes, so they
    // must come before the rotation.
    engine::Vec3 p = OptionalClamp(t, offset);
    p = ResolveWidthDifference(p, out);
    p = ResolveBounds(t, p, out);
    const engine::Vec2 q2 = RotateBy(XY(p), diff);
    engine::Vec2 q = q2;
    engine::Vec2 e = CorrectVelocity(t, v, out);
    if (std::abs(diff) == 180) {
        // Opposite portals: the half turn would also swap left and right, so the part along Right
        // is mirrored back. An offset of (10, 5) from floor to ceiling rotates to (-10, -5) and
        // ends as (10, -5), keeping its world x. The velocity needs no change, since into one
        // portal is already out of the other.
        q = out.Up() * Dot(q, out.Up()) - out.Right() * Dot(q, out.Right());
    } else if (diff == 0) {
        e = out.Right() * Dot(e, out.Right()) - out.Up() * Dot(e, out.Up());
    }
    exitOffset = engine::Vec3{q.x, q.y, p.z};
    exitVelocity = e;
}

void Teleporter::PositionTeleportable(Teleportable& t, engine::Vec3 position)
{
    engine::SceneObject& object = t.ObjectToTeleport();
    object.SetPosition(position);
    // The body is set along with the object, so that both hold the new position.
    if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetPosition(XY(position));
}

engine::Routine Teleporter::Teleport(engine::Handle<Teleportable> handle, Teleporter* outRaw)
{
    Teleportable* t = handle.Get();
    if (!t || !outRaw) co_return;
    engine::Handle<Teleporter> outHandle(outRaw);
    IPortalHero* hero = t->IsDelvar() ? t->Player() : nullptr;
    if (hero && hero->IsOnMobileGear()) co_return;   // the gear carries the hero through
    const bool movingGear = PortalLinks::Get().isMobileGearCarryingHero(t->GetObject());
    t->IsTeleporting = true;

    Teleporter& out = *outRaw;
    const engine::Vec3 objectPosition = t->GetObject().Position();
    const engine::Vec3 inPosition = GetObject().Position();
    // Depth is dropped from the offset; the object keeps its own z when it is placed below.
    const engine::Vec3 p{objectPosition.x - inPosition.x, objectPosition.y - inPosition.y, 0.0f};
    SpawnFX(*t, p, true);
    if (t->playsSound && CameraController::IsOnScreen(objectPosition, engine::Vec3{kOffScreenBox, kOffScreenBox, 0.0f}) !=
                             CameraController::OnScreenState::OffScreen) {
        SoundManager::Play(kTeleportSound, kTeleportSoundVolume);
    }
    engine::Vec3 q;
    engine::Vec2 e;
    ComputeExit(*t, p, XY(t->CurrentVelocity), out, q, e);
    const bool scrapDash = t->scrapZirove.Get() && t->isScrapZiroveZooming;
    if (scrapDash) {
        // The points are stored on the out portal and reused by later passes; an empty result is
        // looked up again each time.
        if (out.exitPointsNearThis.empty()) out.exitPointsNearThis = out.GetScrapZiroveExitsNearThis();
        // With no exit point near the out portal the boss passes without its dash offset.
        const std::vector<engine::Vec3>& points = out.exitPointsNearThis;
        if (!points.empty() && (out.ZRot() == 270 || out.ZRot() == 90)) {
            const engine::Vec3 point = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
            // Chosen so that adding the out portal's y gives the point's height less the drop: a
            // point at y 200 and a portal at y 150 make q.y 34, and the object lands at y 184.
            q.y = point.y - kScrapExitDrop - out.GetObject().Position().y;
        }
    }
    const engine::Vec3 outPosition = out.GetObject().Position();
    PositionTeleportable(*t, engine::Vec3{outPosition.x + q.x, outPosition.y + q.y, t->ObjectToTeleport().Position().z});
    const Teleportable::OnTeleportData data(this, outRaw, e);
    // Raised right after the move and before the masks switch and any wait, whereas onTeleport
    // comes at the end of the pass.
    t->onTeleportMove.Invoke(data);
    if (m_PortalMasker) m_PortalMasker->ToggleMask(*t, false);
    if (out.m_PortalMasker) out.m_PortalMasker->ToggleMask(*t, true);
    if (hero) {
        const int outZ = out.ZRot();
        const bool horizontalOut = outZ == 0 || outZ == 180;
        if (horizontalOut) hero->SetJumpReleased();
        if (outZ == 180) hero->StopVerticalVelocity();
        if (horizontalOut && hero->IsInFlareRazer()) hero->InterruptFlareRazer();
        hero->ResetTimeSinceLastTeleport();
        hero->DigRectangle(t->GetObject().Position(), horizontalOut ? kHeroDigWidthHorizontal : kHeroDigWidthWall, kHeroDigHeight);
        // A hero that is already invincible is left alone, so a longer protection is not replaced
        // by this short one.
        if (!hero->IsInvincible()) hero->SetInvincible(kHeroInvincibleSteps, false);
        hero->DestroyFishingRod();
    }
    t->TimeLastTeleported = Teleportable::StageStep();
    if (scrapDash) SpawnScrapZiroveTelegraph(engine::Vec3{q.x, q.y + 8.0f, q.z});
    if (!movingGear) {
        co_await engine::NextFixedStep();
        co_await engine::NextFixedStep();
    }
    if (scrapDash) co_await engine::WaitSeconds(kScrapDashSeconds);
    // Either object may have been destroyed during the waits, so the handles are resolved again
    // before t or out is touched.
    t = handle.Get();
    if (!t || !outHandle.Get()) co_return;
    const int turn = std::abs(out.ZRot() - ZRot());
    // A quarter turn can appear as 90 or as 270, for instance between portals at 0 and 270.
    const bool quietGoon = (turn == 90 || turn == 270) && PortalLinks::Get().isTrashGoon(t->GetObject());
    if (!quietGoon) out.SpawnFX(*t, q, false);
    t->onTeleport.Invoke(data);
    t->IsTeleporting = false;
    if (movingGear && hero) hero->StopVerticalVelocity();
    // Runs as a routine of its own, so the object can be teleported again without waiting for it
    // to clear the platform.
    StartRoutine(NotifyClear(handle, e, outRaw));
}

bool Teleporter::IsClippingOutEffector(const Teleportable& t, const Teleporter& out) const
{
    const engine::SceneObject* platform = out.PlatformEffector.Get();
    // Without a platform there is nothing to clear, and onTeleportClear follows at once.
    if (!platform) return false;
    const engine::Vec3 P = platform->Position();
    const engine::Vec3 o = t.GetObject().Position();
    switch (out.ZRot()) {
    case 180: return o.y + t.verticalBounds.y >= P.y;
    case 90: return o.x + t.horizontalBounds >= P.x;
    // The object's lower edge must rise above the platform's position: with P.y 100 and an extent
    // of 12, an object at y 112 still clips and one at y 113 does not. The other cases do the same
    // for the edge facing their portal.
    case 0: return P.y >= o.y - t.verticalBounds.x;
    default: return P.x >= o.x - t.horizontalBounds;
    }
}

engine::Routine Teleporter::NotifyClear(engine::Handle<Teleportable> handle, engine::Vec2 exitVelocity, Teleporter* outRaw)
{
    engine::Handle<Teleporter> outHandle(outRaw);
    while (true) {
        Teleportable* t = handle.Get();
        Teleporter* out = outHandle.Get();
        // The handles are resolved anew each frame; if the object or the out portal is gone, the
        // routine ends without raising the event.
        if (!t || !out) co_return;
        if (!IsClippingOutEffector(*t, *out)) break;
        co_await engine::NextFrame();
    }
    if (Teleportable* t = handle.Get()) t->onTeleportClear.Invoke(Teleportable::OnTeleportData(this, outRaw, exitVelocity));
}

void Teleporter::SpawnFX(const Teleportable& t, engine::Vec3 localOffset, bool isIn)
{
    bool small = isIn ? t.inEffectIsSmall : t.outEffectIsSmall;
    if (!isIn && t.IsDelvar() && ZRot() == 0) small = false;   // the hero always leaves a floor with the big splash
    SpawnSplash(localOffset, small);
}

void Teleporter::SpawnScrapZiroveTelegraph(engine::Vec3 localOffset)
{
    SpawnSplash(localOffset, true);
}

void Teleporter::SpawnSplash(engine::Vec3 localOffset, bool small)
{
    // With Width 64 the centre of a small splash may stray 16 from the middle and a big one 6. The
    // floor of 0 centres the splash in a narrow portal and keeps the bounds given to std::clamp in
    // order.
    const float limit = std::max(Width * 0.5f - (small ? kSmallSplashMargin : kBigSplashMargin), 0.0f);
    const float a = std::clamp(Dot(XY(localOffset), Right()), -limit, limit);
    const bool blue = Data.primaryEnd && Data.primaryEnd->colour == PortalEnd::COLOUR::blue;
    // The result must match a registered pool name, such as "portal fx blue small"; a portal with
    // no primary end uses the red ones.
    const std::string name = std::string("portal fx ") + (blue ? "blue" : "red") + (small ? " small" : " big");
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 at = XY(p) + Up() * kSplashRise + Right() * a;
    engine::SceneObject* fx = pool->Create(name, 0, engine::Vec3{at.x, at.y, p.z});
    if (!fx) return;
    fx->SetRotation(GetObject().Rotation());
    if (Animated* anim = fx->GetComponent<Animated>()) anim->PlayAnimation(kSplashAnimation, true);
}

std::vector<engine::Vec3> Teleporter::GetScrapZiroveExitsNearThis()
{
    std::vector<engine::Vec3> out;
    const int z = ZRot();
    if (z != 90 && z != 270) return out;
    Level* level = Data.primaryEnd ? Data.primaryEnd->GetLevel() : nullptr;
    if (!level) return out;
    const engine::Vec3 origin = level->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    const float halfY = Width * 0.5f + 2.0f;
    for (const engine::Vec2& local : level->m_ScrapZirovePortalExitPositions) {
        // The level stores these positions relative to its own origin, while the portal's position
        // is in world space.
        const engine::Vec3 w{origin.x + local.x, origin.y + local.y, 0.0f};
        if (w.y < p.y - halfY || w.y > p.y + halfY) continue;
        // Accepts points up to 32 in front of the opening, which is towards smaller x at 90 and
        // larger x at 270.
        const bool inX = z == 90 ? (w.x >= p.x - kScrapExitDepth && w.x <= p.x) : (w.x >= p.x && w.x <= p.x + kScrapExitDepth);
        if (inX) out.push_back(w);
    }
    return out;
}
