// The flame throw: the lantern swings and lobs a flame every 5 steps onto one set of marked spots,
// ordered from one side to the other, then the skeleton goes back to jumping.
#include <algorithm>
#include <memory>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;

// One long enough set is enough, because a throw uses a single set. Empty lists left by
// GetAvailableTargetSetsDict are judged by the same minimum.
bool HasUsableSet(const std::map<int, std::vector<SuperSkeletonProjectile::Target>>& sets)
{
    for (const auto& [priority, set] : sets) {
        if (static_cast<int>(set.size()) >= Self::ThrowProjectilesTele::MIN_TARGETS_IN_SET) return true;
    }
    return false;
}
} // namespace

// Rebuilds the sets on each call from the spots stored on the skeleton, keeping those whose Target
// reports itself valid against the present ground. The telegraph calls it to decide whether the
// move may start and the throw calls it again on entry, so the two results can differ.
std::map<int, std::vector<SuperSkeletonProjectile::Target>> Self::ThrowProjectiles::GetAvailableTargetSetsDict(const SuperSkeleton& s)
{
    std::map<int, std::vector<SuperSkeletonProjectile::Target>> sets;
    auto ground = std::make_shared<const LevelFlameGround>(s.SkeletonLevel());
    for (int priority : s.waypointPrioritiesForProjectiles) {
        // Indexing creates the entry even when the priority has no stored spots, so the result may
        // hold empty lists and callers must check sizes.
        std::vector<SuperSkeletonProjectile::Target>& list = sets[priority];
        const auto found = s.projectileTargetSets.find(priority);
        if (found == s.projectileTargetSets.end()) continue;
        for (const engine::Vec3& p : found->second) {
            SuperSkeletonProjectile::Target t(p, ground);
            if (t.IsValid) list.push_back(std::move(t));
        }
    }
    return sets;
}

bool Self::ThrowProjectilesTele::CanDoMove() const
{
    // The set lookup comes last so that the cheaper checks can rule the move out before any
    // targets are built.
    return SuperSkeletonState::CanDoMove() && !IsAnyMoveStillActive() && HasUsableSet(ThrowProjectiles::GetAvailableTargetSetsDict(*superSkeleton));
}

void Self::ThrowProjectilesTele::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::lantern_swing);
    ProjectileThrowTelSFX();
}

void Self::ThrowProjectilesTele::Step()
{
    if (timerSeconds > kSeconds) ChangeState<ThrowProjectiles>();
}

void Self::ThrowProjectiles::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::lantern_swing);
    targetQueue.clear();
    leaveTimerFrames = 0;
    std::vector<std::vector<SuperSkeletonProjectile::Target>> usable;
    // Map order follows the priority number, but it gives no preference: each set that is long
    // enough goes into one list and the draw below picks among them.
    for (auto& [priority, set] : GetAvailableTargetSetsDict(*superSkeleton)) {
        if (static_cast<int>(set.size()) >= ThrowProjectilesTele::MIN_TARGETS_IN_SET) usable.push_back(std::move(set));
    }
    if (usable.empty()) return;   // the ground changed since the telegraph; the first step leaves
    std::vector<SuperSkeletonProjectile::Target> order = usable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(usable.size())))];
    const bool rightToLeft = engine::Random::Value() < 0.5f;
    // Both comparisons are strict, as the sort requires, and spots with equal x keep their stored
    // order. Spots at x 3, 1, 2 are thrown at as 1, 2, 3, or as 3, 2, 1 when rightToLeft is drawn.
    std::stable_sort(order.begin(), order.end(), [rightToLeft](const SuperSkeletonProjectile::Target& a, const SuperSkeletonProjectile::Target& b) {
        return rightToLeft ? a.Position.x > b.Position.x : a.Position.x < b.Position.x;
    });
    targetQueue.assign(order.begin(), order.end());
    ProjectileThrowSFX();
}

void Self::ThrowProjectiles::Step()
{
    // This countdown must be tested before the empty queue, which would otherwise end the state on
    // the step after the last flame. Set to 3, it changes state on the third step after that
    // throw.
    if (leaveTimerFrames >= 1) {
        if (--leaveTimerFrames == 0) ChangeState<JumpPrep>();
        return;
    }
    // Nothing left to throw at (the ground changed since the telegraph): back to jumping at once.
    if (targetQueue.empty()) {
        ChangeState<JumpPrep>();
        return;
    }
    // Subtracting 1 puts the first throw on frame 1; with a spacing of 5 the next ones fall on 6
    // and 11.
    if ((timerFrames - 1) % kThrowEveryFrames != 0) return;
    SuperSkeletonProjectile::Target target = std::move(targetQueue.front());
    // The target leaves the queue before the flame is made, so a failed template costs one flame
    // and the state still runs to its end.
    targetQueue.pop_front();
    const engine::Vec3 from = superSkeleton->projectileSpawnPoint ? superSkeleton->projectileSpawnPoint->Position() : superSkeleton->GetObject().Position();
    engine::SceneObject* o = engine::Templates::TryInstantiate(SuperSkeletonProjectile::kTemplate, from);
    if (SuperSkeletonProjectile* flame = o ? o->GetComponent<SuperSkeletonProjectile>() : nullptr) {
        flame->Init(from.XY(), std::move(target), superSkeleton->SkeletonLevel());
        engine::Log::Info("super skeleton: flame thrown, " + std::to_string(targetQueue.size()) + " left");
    } else {
        engine::Log::Error("super skeleton: template \"" + std::string(SuperSkeletonProjectile::kTemplate) + "\" cannot be made; flame skipped");
        // An object that was made but lacks the projectile component would otherwise stay in the
        // scene with nothing driving it.
        if (o) engine::Destroy(o);
    }
    if (targetQueue.empty()) leaveTimerFrames = kLeaveAfterFrames;
}

} // namespace Enemies::Super_Skeleton
