// The hive boss's net: a lunge whose catch window is three frames of its "net" clip, the hold
// while its partner swoops over the net (each pass costs the caught hero a point) and the hero
// mashes the action button to break out, and the release that gives him back his body.
#include <cmath>
#include <string>

#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/armour/PlayerGildedMail.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace {
// These indices order the lunge: the impulse comes on 7, frames 8 to 10 test for a hero while the
// speed decays, and from 11 on the boss is held still. A clip with a different number of frames
// needs all four moved together.
constexpr int kHnLungeFrame = 7;
constexpr int kHnCatchFirst = 8;
constexpr int kHnCatchLast = 10;
constexpr int kHnStopFrame = 11;

void HnUpdateCanvas()
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
}

void HnResetHero(Player& hero, bool playIdle)
{
    hero.ResetStates(playIdle, true, true, true, true, false, false, false, nullptr, true);
}

std::string HnNum(float v) { return std::to_string(v); }
} // namespace

bool HiveZirove::IsPlayerInNet() const { return m_PlayerInNet != nullptr; }

// A hero counts when his position, a single point, lies inside the area's bounds, edges included;
// his collider plays no part. Dead heroes are skipped, and if both are inside one is drawn at
// random. The upper bound of the draw has to be exclusive, since n can equal the size of the
// array.
Player* HiveZirove::GetPlayerInNetRange() const
{
    const engine::Collider* area = IsAngry() ? m_AngryNetTrigger : m_NetTrigger;
    const StageController* stage = StageController::Instance();
    if (!area || !stage) return nullptr;
    const engine::Rect r = area->Bounds();
    Player* candidates[2] = {};
    int n = 0;
    for (int i : {1, 2}) {
        Player* hero = stage->GetPlayer(i);
        if (!hero || hero->IsDead()) continue;
        const engine::Vec3 h = hero->GetObject().Position();
        if (h.x >= r.x && h.x <= r.x + r.width && h.y >= r.y && h.y <= r.y + r.height) candidates[n++] = hero;
    }
    if (n == 0) return nullptr;
    return candidates[engine::Random::Range(0, n)];
}

// Casts two rays, 17 and 4 above the boss's position, 52 ahead in the facing direction; either one
// hitting ground means a wall is near. Without a world or ground detection the answer is "far", so
// the lunge keeps its lighter damping.
bool HiveZirove::IsFarFromWallForNet() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return true;
    const engine::Vec2 p = GetObject().Position().XY();
    const engine::Vec2 dir{static_cast<float>(GetFacingDir()), 0.0f};
    const auto filter = engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer);
    for (float h : {17.0f, 4.0f})
        if (engine::Physics::Of(*world).RayCast({p.x, p.y + h}, dir, 52.0f, filter)) return false;
    return true;
}

// One press of the action button, arriving through the mashNet link. It lowers the count on which
// NetCatchCor waits, and does nothing while the net is empty.
void HiveZirove::PlayerMashNet()
{
    if (!m_PlayerInNet) return;
    static const char* const kDirections[] = {"up", "right", "left"};
    const std::string dir = kDirections[engine::Random::Range(0, 3)];
    Play("netstruggle" + dir, true);
    PlayerMashNetSFX();
    if (CameraController* camera = CameraController::Instance()) {
        const bool up = dir == "up";
        camera->ScreenShake(up ? 0.0f : 10.0f, up ? 10.0f : 0.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    --m_NetHealth;
    ++m_NetMashes;
}

// The clip is chosen relative to the boss's facing: direction 1 with the boss facing -1 gives -1,
// so "nethitleft" plays.
void HiveZirove::OnZerarHitNet(int direction)
{
    Player* hero = m_PlayerInNet;
    if (!hero) return;
    const std::string clip = CurrentAnimation();
    // A swoop counts only while the boss shows one of the net clips, such as "netcapture" or
    // "netstruggleup"; "netfree" also contains "net" and so has to be excluded by name.
    if (clip.find("net") == std::string::npos || clip == "netfree") return;
    Play(direction * GetFacingDir() > 0 ? "nethitright" : "nethitleft", true);
    SoundManager::Play("player_hurt", 1.0f, false, 8, false, 1.0f, 128);
    ++m_NetHits;
    if (hero->CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL) {
        PlayerGildedMail::DoGildedMailHit(*hero, 1);
    } else {
        hero->ChangeHealth(-1, true, true, true, false, false);
    }
}

// Puts the hero back where he was caught, then asks his body to move to the net. With the default
// area, whose centre is 36 ahead and 16 up, a boss at (100, 0) facing right gives the target (136,
// 16). m_PlayerInNet stays set, because ResetPlayerFromNet still needs it.
void HiveZirove::MovePlayerOutOfNet()
{
    Player* hero = m_PlayerInNet;
    if (!hero) return;
    const engine::Vec3 bossAt = GetObject().Position();
    const engine::Vec3 heroAt = hero->GetObject().Position();
    const float targetX = m_NetTrigger ? m_NetTrigger->GetObject().Position().x : bossAt.x;
    const float targetY = bossAt.y + 16.0f;
    engine::Log::Info("MovePlayerOutOfNet");
    if (const Level* level = m_Enemy ? m_Enemy->m_Level : nullptr) {
        engine::Log::Info("Level X: " + HnNum(level->GetObject().Position().x));
        engine::Log::Info("Level Y: " + HnNum(level->GetObject().Position().y));
    }
    engine::Log::Info("Hive Zirove X: " + HnNum(bossAt.x));
    engine::Log::Info("Hive Zirove Y: " + HnNum(bossAt.y));
    engine::Log::Info("Player Start X: " + HnNum(heroAt.x));
    engine::Log::Info("Player Start Y: " + HnNum(heroAt.y));
    engine::Log::Info("Player Target X: " + HnNum(targetX));
    engine::Log::Info("Player Target Y: " + HnNum(targetY));
    hero->GetObject().SetPosition(m_PlayerInNetStartPos);
    HnResetHero(*hero, true);
    if (engine::Rigidbody* body = hero->Body()) {
        // The body was made kinematic at the catch and has to be dynamic again before it is placed
        // and moved.
        body->SetKinematic(false);
        body->SetPosition(m_PlayerInNetStartPos.XY());
        body->MovePosition({targetX, targetY});
    }
}

// Undoes the locks of the catch. The position, velocity and screen test at the top feed only the
// log, and are read before the reset can change them.
void HiveZirove::ResetPlayerFromNet()
{
    Player* hero = m_PlayerInNet;
    if (!hero) return;
    const engine::Vec3 at = hero->GetObject().Position();
    const engine::Rigidbody* body = hero->Body();
    const engine::Vec2 v = body ? body->Velocity() : engine::Vec2{};
    const CameraController* camera = CameraController::Instance();
    const bool below = camera && at.y < camera->GetScreenBottom() - 16.0f;
    engine::Log::Info("ResetPlayerFromNet");
    engine::Log::Info("Player Reset X: " + HnNum(at.x));
    engine::Log::Info("Player Reset Y: " + HnNum(at.y));
    engine::Log::Info("Player Velocity: (" + HnNum(v.x) + ", " + HnNum(v.y) + ")");
    engine::Log::Info(std::string("Player Below Screen: ") + (below ? "True" : "False"));
    HnResetHero(*hero, false);
    if (engine::Rigidbody* b = hero->Body()) b->SetKinematic(false);
    hero->ReEnablePlayerInput();
    if (engine::SceneObject* sprite = hero->SpriteObject()) sprite->SetActive(true);
    // Replaces the open-ended invincibility of the catch with a limited one.
    hero->SetInvincible(90, true);
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->Amiibo_Cheer(100.0f);
    // Cleared last, because it marks the hero as held: a second call returns at once, and the
    // canvas refresh that follows already finds the net empty.
    m_PlayerInNet = nullptr;
    HnUpdateCanvas();
}

// Releases the hero at once, without waiting for NetCatchCor to reach its own release. Calling it
// with an empty net does nothing.
void HiveZirove::FreeHeroFromNet()
{
    if (!m_PlayerInNet) return;
    if (ZerarScript* zerar = ZerarScript::Instance(); zerar && zerar->m_Net_IsSwooping) zerar->StopNet();
    MovePlayerOutOfNet();
    ResetPlayerFromNet();
}

// Runs the move in three phases: the lunge with its catch test, the hold, and the release.
// m_NetEndedWithCatch turns true only at the very end, so a miss or the boss's death at the moment
// of the catch leaves it false.
engine::Routine HiveZirove::NetCatchCor()
{
    m_NetEndedWithCatch = false;
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    Play("net", true);
    if (anim) {
        // The rate is written on each use because the clip keeps it after an angry net. It also
        // sets how long the catch window lasts: three frames take 0.15 s at 20 fps and about 0.09
        // s at 35.
        if (Animated::ANIMATION* net = anim->GetAnimation("net"); net && net->name == "net") net->fps = IsAngry() ? 35.0f : 20.0f;
    }
    bool lunged = false;
    Player* caught = nullptr;
    // Ends too when another clip replaces "net"; without an animator the move counts as a miss.
    while (anim && !anim->HasFinished() && anim->GetCurrentAnimation() == "net") {
        const int frame = anim->GetCurrentFrame();
        engine::Rigidbody* body = Body();
        if (body) {
            engine::Vec2 v = body->Velocity();
            // One clip frame can last several passes, so the flag keeps the impulse from being
            // given again.
            if (frame == kHnLungeFrame && !lunged) {
                lunged = true;
                v.x = static_cast<float>(GetFacingDir()) * (IsAngry() ? 1200.0f : 700.0f);
            }
            // Applies on the lunge pass as well: 700 becomes 630 in the open and 210 near a wall.
            v.x *= IsFarFromWallForNet() ? 0.9f : 0.3f;
            if (frame >= kHnStopFrame) {
                v.x = 0.0f;
                body->SetVelocity(v);
                SetConstraintsX();
            } else {
                body->SetVelocity(v);
            }
        }
        if (frame >= kHnCatchFirst && frame <= kHnCatchLast && !caught) {
            caught = GetPlayerInNetRange();
            if (caught) {
                Play("netcapture", true);
                break;
            }
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (!caught) {
        SetConstraintsR();
        co_return;
    }

    // The catch.
    if (m_Enemy) m_Enemy->SetPushableByWind(false, true);
    // Leaves before the hero is touched, so there is nothing to give back.
    if (m_Enemy && m_Enemy->IsDead()) co_return;
    m_CurrentMoveAllowsDistress = false;
    // From here on the mash and swoop handlers act. m_NetHealth is set further down with no wait
    // in between, so no press can count against an old value.
    m_PlayerInNet = caught;
    if (engine::Rigidbody* body = Body()) body->SetVelocity({0.0f, body->Velocity().y});
    SetConstraintsX();
    HnResetHero(*caught, true);
    // Input, body, sprite and invincibility are taken here and given back in ResetPlayerFromNet; a
    // further lock added here needs its counterpart there.
    caught->DisablePlayerInput();
    if (engine::Rigidbody* body = caught->Body()) body->SetKinematic(true);
    if (engine::SceneObject* sprite = caught->SpriteObject()) sprite->SetActive(false);
    caught->SetInvincible(-1, false);
    m_PlayerInNetStartPos = caught->GetObject().Position();
    HnUpdateCanvas();
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(caught)) familiars->Amiibo_Cry(100.0f);
    m_NetHealth = engine::Random::Range(8, 12);
    ++m_NetCatches;
    engine::Log::Info("hive boss: the net holds the hero at health " + std::to_string(StageController::Health()) + " (" +
                      std::to_string(m_NetHealth) + " presses to break out)");
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoNetAttack(m_NetTrigger ? &m_NetTrigger->GetObject() : &GetObject());

    // The hold: it breaks on an escape or on the caught hero's death, whatever clip he shows (a
    // death in another clip would leave him hidden, locked and invincible for good).
    co_await WaitUntilOrWhilePaused([this, caught] { return m_NetHealth < 1 || caught->IsDead(); });
    engine::Log::Info(m_NetHealth < 1 ? "hive boss: the hero broke out of the net" : "hive boss: the hero died in the net");

    // The partner is stopped first, while the hero is still in the net, so that its swoops end
    // before he is moved.
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->StopNet();
    MovePlayerOutOfNet();
    co_await WaitForFramesOrWhilePaused(1);
    ResetPlayerFromNet();
    SetConstraintsR();
    Play("netfree", true);
    BigSquishyImpactSFX();

    // Skipped when the hero died in the net with presses still left.
    if (m_NetHealth <= 0) {
        // Thrown back by the hero breaking out.
        if (engine::Rigidbody* body = Body()) {
            body->SetKinematic(false);
            body->SetVelocity({-800.0f * static_cast<float>(GetFacingDir()), 0.0f});
        }
        for (;;) {
            engine::Rigidbody* body = Body();
            // Multiplying by 0.85 only approaches zero, hence the cut-off at 3: from 800 it takes
            // about 35 passes if nothing else slows the boss.
            if (!body || std::fabs(body->Velocity().x) <= 3.0f) break;
            const float speed = std::fabs(body->Velocity().x);
            const StageController* stage = StageController::Instance();
            const int step = stage ? stage->Timer() : 0;
            if (IsGrounded() && step % (speed > 20.0f ? 2 : 3) == 0) {
                // Cosmetic scatter: the system generator, not the run's.
                engine::SystemRandom& cosmetic = Utilities::SystemRandom();
                const float a = static_cast<float>(cosmetic.Next(0, 360)) * 0.0174533f;
                // The square root spreads the puffs evenly over a disc of radius 3; a plain random
                // radius would crowd them at the centre.
                const float r = 3.0f * std::sqrt(static_cast<float>(cosmetic.Next(0, 1000)) / 1000.0f);
                ObjectPool::CreateIfPooled("dust puff small", 0, GetObject().Position() + engine::Vec3{r * std::cos(a), r * std::sin(a), 0.0f});
            }
            body->SetVelocity({body->Velocity().x * 0.85f, body->Velocity().y});
            co_await WaitForFramesOrWhilePaused(1);
        }
    }
    co_await WaitUntilCurrentAnimFinishedOrWhilePaused();
    m_NetEndedWithCatch = true;
}

void HiveZirove::InstallLinks()
{
    // The links look up Instance on each call instead of holding a boss, so they answer false or
    // do nothing when there is none.
    FamiliarLinks::Bosses().heroCaughtInNet = [] { return Instance && Instance->IsPlayerInNet(); };
    FamiliarLinks::Bosses().mashNet = [] {
        if (Instance) Instance->PlayerMashNet();
    };
}
