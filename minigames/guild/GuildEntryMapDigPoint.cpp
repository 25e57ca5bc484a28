/*
 * Decides what a dig-down hit on a spot of the entry-map game does and runs the effects and
 * countdowns that follow. OnHitTrigger filters the hit, reports a success to the tracker and to a
 * static event, moves the game on and then calls the virtual OnHit, where the boot, water and
 * failed-dig kinds differ. The failed-dig detector listens to that static event, so a success at
 * one spot cancels a failure waiting in it. Delays are integer counters that Step advances once
 * per fixed update, with zero meaning idle.
 */
#include "minigames/guild/GuildEntryMapDigPoint.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "minigames/MinigameDebris.hpp"
#include "stage/StageController.hpp"
#include "minigames/guild/GuildEntryMapBoot.hpp"
#include "minigames/guild/GuildEntryMapMinigame.hpp"

namespace {
constexpr float kDirtSideOffset = 8.0f;
constexpr float kDirtDown = 16.0f;
constexpr int kSparklePoints = 14;
constexpr float kSparkleBand = 4.0f;
struct Ring {
    int step;     // the timer's value before its rise
    float radius;
};
// The steps count from the dig: SuccessfulDigEffect sets the timer to 1, so the rings appear on
// the 9th, 16th and 23rd step after it. The last step must not lie beyond kSparkleEndStep, or the
// timer would be reset before reaching it.
constexpr Ring kRings[] = {{9, 16.0f}, {16, 22.0f}, {23, 28.0f}};
} // namespace

GuildEntryMapDigPoint::OnSuccessfulDig& GuildEntryMapDigPoint::OnSuccessfulDigEvent()
{
    // One event shared by all spots, created on first use. It outlives the components, so a
    // listener has to remove itself.
    static OnSuccessfulDig event;
    return event;
}

GuildEntryMapDigPoint::Effects& GuildEntryMapDigPoint::Fx()
{
    static Effects fx;
    return fx;
}

namespace {
void DigSound(std::string_view key, float volume, float pitch)
{
    // The hook runs in addition to the real sound, not in place of it; an empty function is
    // skipped. The pool and shake helpers work the same way.
    if (auto& fn = GuildEntryMapDigPoint::Fx().sound) fn(key, volume, pitch);
    SoundManager::Play(key, volume, false, 8, false, pitch);
}
void DigPooled(std::string_view pool, engine::Vec3 at)
{
    if (auto& fn = GuildEntryMapDigPoint::Fx().pooled) fn(pool, at);
    ObjectPool::CreateIfPooled(pool, 0, at);
}
void DigShake(float x, float y, float frequency, float decrease)
{
    if (auto& fn = GuildEntryMapDigPoint::Fx().shake) fn(x, y, frequency, decrease);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, frequency, decrease, 1.0f, false, true);
}
} // namespace

void GuildEntryMapDigPoint::Init(GuildEntryMapMinigame& game) { m_Minigame = engine::Handle<GuildEntryMapMinigame>(&game); }

void GuildEntryMapDigPoint::SetActive(bool active)
{
    if (engine::SceneObject* toggle = toggleObject.Get()) toggle->SetActive(active);
}

bool GuildEntryMapDigPoint::IsShown() const
{
    // A spot without a toggle object counts as hidden, and so can't be dug.
    const engine::SceneObject* toggle = toggleObject.Get();
    return toggle && toggle->ActiveInHierarchy();
}

void GuildEntryMapDigPoint::OnHitTrigger(const DigHit& hit)
{
    if (!hit.byHero || !hit.digDown || !IsShown()) return;
    // Only height above the spot is limited: with the spot at y 100, a hero at 118 still digs it
    // and one at 119 does not. The detector covers the whole ground and skips this test.
    if (countsAsSuccessfulDig && hit.heroPosition.y - GetObject().Position().y > kMaxHeightAboveSpot) return;
    const Level* level = GuildEntryMapMinigame::StageLevel();
    if (!level || level->LevelName() != GuildEntryMapMinigame::kLevelName) return;
    GuildEntryMapMinigame* game = m_Minigame.Get();
    if (countsAsSuccessfulDig) {
        engine::Log::Info("entry-map game: spot '" + GetObject().Name() + "' dug");
        if (GuildEntryMapMinigameDigTrackerWidget* tracker = game ? game->Tracker() : nullptr) tracker->OnSuccess();
        // Invoked before OnHit, so the detector is already blocked when this spot's own effects
        // run.
        OnSuccessfulDigEvent().Invoke();
    }
    if (automaticallyAdvanceSequenceOnHit && game) game->NextStep();
    OnHit(hit);
}

engine::Vec3 GuildEntryMapDigPoint::FeetDirt(const DigHit& hit)
{
    // A hero at (100, 50) facing right gets dirt at (108, 34); facing left, at (92, 34).
    return {hit.heroPosition.x + (hit.heroGoingRight ? kDirtSideOffset : -kDirtSideOffset), hit.heroPosition.y - kDirtDown,
            hit.heroPosition.z};
}

void GuildEntryMapDigPoint::OnHit(const DigHit& hit)
{
    SpawnDirt(kDirtClods, FeetDirt(hit));
    if (countsAsSuccessfulDig) SuccessfulDigEffect();
}

const std::vector<std::string>& GuildEntryMapDigPoint::DirtTemplates()
{
    static const std::vector<std::string> names = {"overworld_dirt_clod_1", "overworld_dirt_clod_2", "overworld_dirt_clod_3"};
    return names;
}

void GuildEntryMapDigPoint::SpawnDirt(int count, engine::Vec3 position)
{
    // The clods go with the level they fall in.
    const StageController* stage = StageController::Instance();
    engine::SceneObject* parent = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
    for (int i = 0; i < count; ++i) {
        // The position is a by-value copy that keeps moving, so each clod starts from the previous
        // one's place and always lower, which makes a falling trail and not a cluster.
        position.x += static_cast<float>(Utilities::srand(-6, 6));
        position.y += static_cast<float>(Utilities::srand(-6, -2));
        if (auto& fn = Fx().dirt) fn(position);
        const engine::Vec2 velocity{static_cast<float>(Utilities::srand(kDirtMinXSpeed, kDirtMaxXSpeed)),
                                    static_cast<float>(Utilities::srand(kDirtMinYSpeed, kDirtMaxYSpeed))};
        engine::SceneObject* clod = MinigameDebris::Throw(DirtTemplates(), parent, {position.x, position.y}, velocity);
        // Throw takes only x and y; this puts the depth back.
        if (clod) clod->SetPosition(position);
    }
}

void GuildEntryMapDigPoint::SuccessfulDigEffect()
{
    int n = 0;
    // The count lives in the game, so it runs on across spots and the pitch climbs with each
    // success: 0.90, 0.98, 1.06. Without a game the pitch stays at the base.
    if (GuildEntryMapMinigame* game = m_Minigame.Get()) n = game->SuccessfulEffectCount++;
    DigSound(kSuccessSound, kSuccessVolume, kSuccessPitchBase + kSuccessPitchStep * static_cast<float>(n));
    DigPooled("death puff", GetObject().Position());
    // Starting again at 1 restarts the rings if an earlier set is still running.
    m_SparkleTimer = 1;
}

void GuildEntryMapDigPoint::DoSparklesInCircle(float radius)
{
    const engine::Vec3 at = GetObject().Position();
    // Cosmetic: the points' own draws come from the global generator, so the ring is spread by the
    // cosmetic one here instead.
    for (int i = 0; i < kSparklePoints; ++i) {
        // Angles are even, about 25.7 degrees apart; only the distance varies, between 12 and 16
        // for the first ring.
        const float angle = 6.2831853f * static_cast<float>(i) / kSparklePoints;
        const float r = Utilities::srand(radius - kSparkleBand, radius);
        DigPooled("pixie_sparkle", {at.x + std::cos(angle) * r, at.y + std::sin(angle) * r, at.z});
    }
}

void GuildEntryMapDigPoint::Step()
{
    if (m_SparkleTimer < 1) return;
    const int before = m_SparkleTimer++;
    for (const Ring& ring : kRings) {
        if (before == ring.step) DoSparklesInCircle(ring.radius);
    }
    // Reset only after the ring test, because the last ring falls on this same step.
    if (before == kSparkleEndStep) m_SparkleTimer = 0;
}

// --- The boot spot ---------------------------------------------------------------------------

void GuildEntryMapDigPointBoot::OnHit(const DigHit& hit)
{
    GuildEntryMapDigPoint::OnHit(hit);
    // The boot starts from the spot's own position, not from the hero's.
    Overworld::FireGuildEntryMapBoot(GetObject().Position());
}

// --- The water spout spot ---------------------------------------------------------------------

void GuildEntryMapDigPointWaterSpout::OnHit(const DigHit& hit)
{
    GuildEntryMapDigPoint::OnHit(hit);
    DigShake(3.5f, 0.0f, 1.3f, 0.96f);
    // Hiding the spot makes IsShown fail, so further hits can't restart the countdown below.
    SetActive(false);
    GuildEntryMapMinigame* game = m_Minigame.Get();
    if (game) game->OnWaterDugOut();
    m_DoEndGameTimerFrames = kEndGameSteps;
    if (GuildEntryMapMinigameDigTrackerWidget* tracker = game ? game->Tracker() : nullptr) tracker->Remove(false);
}

void GuildEntryMapDigPointWaterSpout::Step()
{
    GuildEntryMapDigPoint::Step();
    if (m_DoEndGameTimerFrames <= 0) return;
    // The win comes on the 30th step after the hit; at zero the early return keeps it from firing
    // again.
    if (--m_DoEndGameTimerFrames == 0) {
        if (GuildEntryMapMinigame* game = m_Minigame.Get()) game->EndGame(true, false, nullptr);
    }
}

// --- The failed-dig detector ------------------------------------------------------------------

void GuildEntryMapDigPointFailedDigDetector::OnEnable()
{
    const engine::Handle<GuildEntryMapDigPointFailedDigDetector> self(this);
    // The listener holds a handle and not a bare pointer, so a call that comes after the component
    // is gone does nothing.
    m_BlockToken = OnSuccessfulDigEvent().Add([self] {
        if (auto* d = self.Get()) d->BlockFailedDig();
    });
}

void GuildEntryMapDigPointFailedDigDetector::OnDisable()
{
    // Zero stands for no subscription; clearing the token keeps a second disable from removing it
    // twice.
    if (m_BlockToken) OnSuccessfulDigEvent().Remove(m_BlockToken);
    m_BlockToken = 0;
}

void GuildEntryMapDigPointFailedDigDetector::OnHit(const DigHit& hit)
{
    // Doesn't call the base OnHit: dirt must wait until the dig is known to have failed. One swing
    // can hit both a spot and this detector, in either order. If the spot came first, the block is
    // already running and the hit is dropped here; if it comes later, BlockFailedDig clears the
    // pending count.
    if (m_BlockFailedDigBufferFrames >= 1) return;
    m_LastHit = hit;
    m_InvokeFailedDigTimerFrames = kPendingSteps;
}

void GuildEntryMapDigPointFailedDigDetector::Step()
{
    GuildEntryMapDigPoint::Step();
    if (m_BlockFailedDigBufferFrames > 0) --m_BlockFailedDigBufferFrames;
    // A hit sets 3, and the third step brings it to 0 and fails the dig. Another hit before then
    // sets it back to 3, so both give one failure.
    if (m_InvokeFailedDigTimerFrames >= 1 && --m_InvokeFailedDigTimerFrames == 0) FailedDig();
}

void GuildEntryMapDigPointFailedDigDetector::BlockFailedDig()
{
    m_InvokeFailedDigTimerFrames = 0;
    m_BlockFailedDigBufferFrames = kBlockSteps;
}

void GuildEntryMapDigPointFailedDigDetector::FailedDig()
{
    SpawnDirt(kDirtClods, FeetDirt(m_LastHit));
    DigShake(2.0f, 2.0f, 1.3f, 0.82f);
    DigSound("player_land_rock", 0.85f, 1.0f);
    DigSound("player_buff_super_knockback", 0.7f, 1.0f);
    ++m_NumFailedDigsCounter;
    engine::Log::Info("entry-map game: failed dig " + std::to_string(m_NumFailedDigsCounter));
    GuildEntryMapMinigame* game = m_Minigame.Get();
    if (GuildEntryMapMinigameDigTrackerWidget* tracker = game ? game->Tracker() : nullptr) tracker->OnFail();
    // Tested for equality, so the loss is called once, on the third failure, and not again for
    // later ones.
    if (m_NumFailedDigsCounter == kFailedDigsToLose && game) game->EndGame(false, true, nullptr);
}
