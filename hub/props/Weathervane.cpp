/*
 * Counts the hero's strikes on the vane and, when the last eight match the riddle, flies the
 * fruddle off the roof; the fallen fruddle can then be broken open for the rod. Strikes come in
 * through OnHitByPlayer, which spins the vane and fills the list that OnFixedUpdate empties after
 * a pause. A match calls FlyOff, which starts FlyOffRoutine and advances the quest. The quest is
 * what links the two components: breaking the fallen fruddle completes it, and the vane's OnStart
 * reads it to show the bare spring.
 */
#include "hub/props/Weathervane.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
constexpr std::string_view kSpinStart = "spin start";
constexpr std::string_view kSpinStartReverse = "spin start reverse";
constexpr std::string_view kSpinLoop = "spin loop";
constexpr std::string_view kSpinLoopReverse = "spin loop reverse";
constexpr std::string_view kSpinEnd = "spin end";
constexpr std::string_view kSpinEndReverse = "spin end reverse";
constexpr std::string_view kFlyOffAnticipation = "fly off anticipation";
constexpr std::string_view kFlyOffSpin = "fly off spin";
// At this stage, just as when the quest is complete, OnStart takes the fruddle off the vane.
constexpr int kRiddleSolvedStage = 10;
// The flight: a climb that speeds up, a slanted fall onto the roof, then bounces off screen left.
constexpr float kRiseUnits = 140.0f;
constexpr float kRiseStartSpeed = 2.0f;
constexpr float kRiseAcceleration = 0.1f;
constexpr float kRiseMaxSpeed = 2.8f;
constexpr float kRiseDustSpeed = 2.5f;
constexpr int kFallSortingOrder = 25;
constexpr engine::Vec3 kFallStep{-3.5f, -6.0f, 0.0f};
// The hop starts at 6 up and 4 left and loses 0.35 of its lift a step, so it peaks after 18 steps,
// about 54 units up and 72 to the left. Its loop tests only the sideways position, so the fruddle
// then drops past the roof line.
constexpr float kBounceStartSpeed = 6.0f;
constexpr float kBounceSideways = -4.0f;
constexpr float kBounceDrag = 0.35f;
constexpr float kBounceMinSpeed = -6.0f;
constexpr float kOffScreenMargin = 40.0f;
constexpr int kDustDelayFrames = 3;
// The fallen fruddle's break.
constexpr int kBreakShakeFrame = 2;
constexpr int kBreakRelicFrame = 9;
constexpr engine::Vec3 kRelicOffset{0.0f, 4.0f, 0.0f};

// Looked up at each use, and callers allow for null: without the quest the vane still spins but
// counts no strikes.
Quests::Quest* RoofRiddleQuest() { return Quests::QuestCatalogue::Find(Quests::QuestId::RIDDLE_ON_THE_ROOF); }

void RoofDustPuff(engine::Vec3 at)
{
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst("dust puff", 0, at, nullptr, pooled);
}
} // namespace

void Weathervane::OnStart()
{
    BindAnimations();
    const Quests::Quest* riddle = RoofRiddleQuest();
    if (riddle && (riddle->IsComplete() || riddle->IsStage(kRiddleSolvedStage))) {
        if (engine::SceneObject* fruddle = m_Fruddle.Get()) fruddle->SetActive(false);
        if (engine::SceneObject* spring = m_Spring.Get()) spring->SetActive(true);
        // Later strikes still spin the vane but play no hit clip on the hidden fruddle.
        m_FruddleIsAttached = false;
    }
}

void Weathervane::BindAnimations()
{
    // Both OnStart and OnHitByPlayer call this, so a strike that comes before OnStart finds the
    // delegates in place. The flag keeps a second call from setting them again.
    if (m_Bound) return;
    m_Bound = true;
    // The delegates hold a handle, so one that fires after the vane is gone gets null and does
    // nothing.
    const engine::Handle<Weathervane> self(this);
    if (m_FruddleAnimated) {
        m_FruddleAnimated->SetEndOfAnimDelegate(kFlyOffAnticipation, [self] {
            Weathervane* vane = self.Get();
            if (!vane) return;
            if (engine::SceneObject* spring = vane->m_Spring.Get()) {
                spring->SetActive(true);
                if (Animated* anim = spring->GetComponentInChildren<Animated>(true)) anim->PlayAnimation("spring", true);
            }
            // Free of the vane: the flight moves it in the world.
            if (engine::SceneObject* fruddle = vane->m_Fruddle.Get()) fruddle->SetParent(nullptr, true);
            SoundManager::Play("player_smm_boomerang", 0.7f);
        });
    }
    if (engine::SceneObject* spring = m_Spring.Get()) {
        if (Animated* anim = spring->GetComponentInChildren<Animated>(true)) {
            anim->SetAnimFrameDelegate("spring", 15, [] { SoundManager::Play("mushroom_bounce", 0.3f); });
        }
    }
    if (m_WeathervaneAnimated) {
        m_WeathervaneAnimated->SetEndOfAnimDelegate(kSpinLoop, [self] {
            Weathervane* vane = self.Get();
            // Both spin directions share one counter, which each strike sets back to zero, so
            // striking a turning vane lengthens the spin. The test is for equality, so the end
            // clip is asked for once: after 12 loops for a side strike, after 4 for a down strike.
            if (vane && ++vane->m_WeathervaneLoops == kSideLoops && vane->m_WeathervaneAnimated) {
                vane->m_WeathervaneAnimated->PlayAnimation(kSpinEnd, true);
            }
        });
        m_WeathervaneAnimated->SetEndOfAnimDelegate(kSpinLoopReverse, [self] {
            Weathervane* vane = self.Get();
            if (vane && ++vane->m_WeathervaneLoops == kDownLoops && vane->m_WeathervaneAnimated) {
                vane->m_WeathervaneAnimated->PlayAnimation(kSpinEndReverse, true);
            }
        });
    }
}

void Weathervane::OnHitByPlayer(Player* hero, bool bopped)
{
    if (!hero) return;
    BindAnimations();
    const engine::SceneObject* attack = hero->GetCurrentAttack();
    // The shovel thrust down: pressed in the air, or the bop of a fall shovel first when the hero
    // thrusts by himself.
    const bool down = bopped || (attack && (attack->Name().starts_with(Player::kDownAttack) || attack->Name().starts_with(Player::kBopAttack)));
    const HIT_TYPE hit = down ? HIT_TYPE::DOWN : HIT_TYPE::SIDE;
    if (m_FruddleIsAttached && m_FruddleAnimated) m_FruddleAnimated->PlayAnimation(down ? "hit down" : "hit side", true);
    if (m_WeathervaneAnimated) m_WeathervaneAnimated->PlayAnimation(down ? kSpinStartReverse : kSpinStart, true);
    m_WeathervaneLoops = 0;
    SoundManager::Play("chest_locked", 0.7f);
    const Quests::Quest* riddle = RoofRiddleQuest();
    // Strikes count toward the riddle only at quest stage 0 and with no flight running; otherwise
    // they just spin the vane.
    if (riddle && riddle->IsStage(0) && !IsFlyingOff()) {
        m_LastHits.push_back(hit);
        // Only the last eight strikes are kept, so a wrong start need not be waited out: a stray
        // side strike followed by the eight right ones is dropped at the ninth strike, and the
        // rest match.
        if (m_LastHits.size() > m_Sequence.size()) m_LastHits.pop_front();
        if (m_LastHits.size() == m_Sequence.size() && std::equal(m_LastHits.begin(), m_LastHits.end(), m_Sequence.begin())) FlyOff();
    }
    engine::Log::Debug(std::string("weathervane: ") + (down ? "down" : "side") + " hit, " + std::to_string(m_LastHits.size()) +
                       " toward the riddle");
    m_NoHitTimer = 0;
}

// The timer is set back only by a strike. The list is emptied on the 250th step after one, and
// again without effect on each later step until the next strike.
void Weathervane::OnFixedUpdate()
{
    // A pause this long starts the riddle over.
    if (++m_NoHitTimer >= kNoHitResetFrames) m_LastHits.clear();
}

void Weathervane::AdvanceMission()
{
    if (Quests::Quest* riddle = RoofRiddleQuest()) riddle->Advance();
}

void Weathervane::FlyOff()
{
    engine::Log::Info("FlyOff");
    if (m_FruddleAnimated) m_FruddleAnimated->PlayAnimation(kFlyOffAnticipation, true);
    m_FlyOff = StartRoutine(FlyOffRoutine());
    // Keeps a later strike from playing a hit clip over the flight clips.
    m_FruddleIsAttached = false;
    AdvanceMission();
}

// Flies the fruddle in four parts, each a loop that does one step per fixed update: wait for the
// spin clip, rise, fall, hop away. The fruddle may be destroyed during a wait, so the handle is
// tested after each one before the plain pointer is used again.
engine::Routine Weathervane::FlyOffRoutine()
{
    engine::SceneObject* fruddle = m_Fruddle.Get();
    if (!fruddle) co_return;
    const engine::Handle<engine::SceneObject> handle(fruddle);
    // Read before the wait, so the climb is measured from the perch.
    const float startY = fruddle->Position().y;
    float speed = kRiseStartSpeed;
    // Without its animations the flight starts at once.
    while (m_FruddleAnimated && m_FruddleAnimated->HasAnimation(kFlyOffSpin) && m_FruddleAnimated->GetCurrentAnimation() != kFlyOffSpin) {
        co_await engine::NextFixedStep{};
        if (!handle.Get()) co_return;
    }
    while (fruddle->Position().y < startY + kRiseUnits) {
        engine::Vec3 p = fruddle->Position();
        p.y += speed;
        fruddle->SetPosition(p);
        speed = std::min(speed + kRiseAcceleration, kRiseMaxSpeed);
        if (speed > kRiseDustSpeed && Utilities::srand(0, 7) == 0) RoofDustPuff({p.x + Utilities::srand(-6.0f, 6.0f), p.y - 18.0f, 0.0f});
        co_await engine::NextFixedStep{};
        if (!handle.Get()) co_return;
    }
    if (m_FruddleAnimated) {
        m_FruddleAnimated->PlayAnimation("fall", true);
        if (engine::SpriteRenderer* sr = m_FruddleAnimated->GetSpriteRenderer()) sr->SetSortingOrder(kFallSortingOrder);
    }
    while (fruddle->Position().y > kLandingY) {
        const engine::Vec3 p = fruddle->Position() + kFallStep;
        fruddle->SetPosition(p);
        if (Utilities::srand(0, 2) == 0) StartRoutine(SpawnParticleWithDelay(kDustDelayFrames, {p.x + Utilities::srand(-4.0f, 4.0f), p.y + Utilities::srand(-4.0f, 4.0f), 0.0f}));
        co_await engine::NextFixedStep{};
        if (!handle.Get()) co_return;
    }
    // The last fall step can overshoot by up to 6 units, so the height is set exactly: a step from
    // -5 ends at -11 and is put back to -7.
    fruddle->SetPosition({fruddle->Position().x, kLandingY, 0.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 6.0f, 1.3f, 0.82f, 1.0f, false, true);
    SoundManager::Play("grave_slot", 0.7f);
    speed = kBounceStartSpeed;
    // Worked out again on each step, so it follows a moving camera. With the camera at 0 and a
    // WIDTH of 640, the flight would end at -360.
    auto offScreenX = [] {
        const CameraController* camera = CameraController::Instance();
        return camera ? camera->GetObject().Position().x - camera->WIDTH * 0.5f - kOffScreenMargin : -1.0e9f;
    };
    while (fruddle->Position().x > offScreenX()) {
        const engine::Vec3 p = fruddle->Position() + engine::Vec3{kBounceSideways, speed, 0.0f};
        fruddle->SetPosition(p);
        if (Utilities::srand(0, 2) == 0) StartRoutine(SpawnParticleWithDelay(kDustDelayFrames, {p.x + Utilities::srand(-4.0f, 4.0f), p.y + Utilities::srand(-4.0f, 4.0f), 0.0f}));
        speed = std::max(speed - kBounceDrag, kBounceMinSpeed);
        co_await engine::NextFixedStep{};
        if (!handle.Get()) co_return;
    }
    fruddle->SetActive(false);
    m_FlyOff = {};
}

// Started as a routine of its own, so the flight does not wait for it. The position is fixed at
// the start, so the puff appears behind the fruddle, which has moved on by then.
engine::Routine Weathervane::SpawnParticleWithDelay(int frameDelay, engine::Vec3 pos)
{
    for (int i = 0; i < frameDelay; ++i) co_await engine::NextFixedStep{};
    RoofDustPuff(pos);
}

// --- The fallen fruddle -------------------------------------------------------------------------------

void WeathervaneFruddle::OnStart()
{
    // Frame 2 of the break throws the pieces and frame 9 brings the relic, so the reward comes
    // after the pieces have left. Without an animator nothing is bound, and OnHit calls both steps
    // itself.
    if (m_Bound || !m_Animated) return;
    m_Bound = true;
    const engine::Handle<WeathervaneFruddle> self(this);
    m_Animated->SetAnimFrameDelegate("break", kBreakShakeFrame, [self] {
        if (WeathervaneFruddle* f = self.Get()) f->FlingDebris();
    });
    m_Animated->SetAnimFrameDelegate("break", kBreakRelicFrame, [self] {
        if (WeathervaneFruddle* f = self.Get()) {
            f->SpawnRelic();
            SoundManager::Play("snow globe gem collect 2", 0.4f);
        }
    });
}

void WeathervaneFruddle::OnHit()
{
    // A hit during the break would start the clip again and fire its frames a second time.
    if (m_Animated && m_Animated->GetCurrentAnimation() == "break") return;
    if (!m_Animated) {
        // Nothing to play: it breaks at once.
        FlingDebris();
        SpawnRelic();
    } else {
        m_Animated->PlayAnimation("break", true);
    }
    if (auto* box = GetObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    SoundManager::Play("player_boulder_break", 0.9f, false, 8, false, 1.0f, 110);
}

void WeathervaneFruddle::FlingDebris()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    const engine::Vec3 at = GetObject().Position();
    for (const auto& handle : m_Debris) {
        engine::SceneObject* debris = handle.Get();
        if (!debris) continue;
        // Freed from the fruddle first, so each piece moves on its own.
        debris->SetParent(nullptr, true);
        debris->SetActive(true);
        const engine::Vec3 d = debris->Position();
        float dx = d.x - at.x;
        float dy = d.y - at.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A piece exactly on the centre has no direction, and dividing by a zero length would give
        // NaN. It flies straight up instead.
        if (length < 0.00001f) {
            dx = dy = 0.0f;
        } else {
            dx /= length;
            dy /= length;
        }
        // A piece at offset (3, 4) has the direction (0.6, 0.8) and gets 30 to 60 sideways and 152
        // up. One straight below still gets 80 up, so every piece rises at first.
        if (auto* body = debris->GetComponent<engine::Rigidbody>()) body->SetVelocity({dx * Utilities::srand(50.0f, 100.0f), dy * 40.0f + 120.0f});
    }
}

void WeathervaneFruddle::SpawnRelic()
{
    // Set before the work starts, so the relic, the item and the quest are handled once, however
    // often this is called.
    if (m_SpawnedRelic) return;
    m_SpawnedRelic = true;
    const engine::Vec3 at = GetObject().Position() + kRelicOffset;
    Level* level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y});
    Inventory* inventory = Inventory::Player1Inventory;
    const UpgradeItem* rod = inventory ? inventory->GetItemByID(kRewardItem) : nullptr;
    if (!rod) engine::Log::Error("fruddle: no item \"" + std::string(kRewardItem) + "\" to give");
    // The rod itself lies in the pickup: without it the pickup would draw a random relic instead.
    if (rod) {
        engine::SceneObject* parent = level ? &level->GetObject() : GetObject().Parent();
        if (engine::SceneObject* relic = engine::Templates::TryInstantiate(RelicCollectible::kTemplateName, at, parent)) {
            relic->SetPosition(at);
            if (RelicCollectible* pickup = relic->GetComponent<RelicCollectible>()) {
                pickup->SetType(RelicCollectible::RelicPickupType::Static);
                pickup->SetItem(rod, -1);
                pickup->SetupForFishingRodSecret();
            }
        }
    }
    SoundManager::Play("snow globe gem collect 2", 0.4f);
    // The item goes into the inventory at once, even if the pickup could not be built. The quest
    // is completed even when no rod was found.
    if (rod) inventory->AddPermItem(*rod, true, true);
    if (Quests::Quest* riddle = RoofRiddleQuest()) riddle->Complete();
    engine::Log::Info("fruddle: broken open, the riddle on the roof is solved");
}
