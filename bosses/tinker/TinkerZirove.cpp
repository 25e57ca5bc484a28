#include "bosses/tinker/TinkerZirove.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/StoppableCoroutine.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/UICanvas.hpp"

namespace {

float TzDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
void TzSnd(std::string_view key, float volume, int gap = 8, int priority = 128)
{
    SoundManager::Play(key, volume, false, gap, false, 1.0f, priority);
}
float TzDist(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
constexpr float kTzLavaLowering = 112.0f;

} // namespace

// ---- tables ----

const std::map<std::string, TinkerZirove::Routine, std::less<>>& TinkerZirove::HatchMoveRoutines()
{
    static const std::map<std::string, Routine, std::less<>> table = {
        {"ThrowSpannerCor", &TinkerZirove::ThrowSpannerCor},
        {"ThrowSpannerFromWindowCor", &TinkerZirove::ThrowSpannerFromWindowCor},
        {"ThrowSpannerJumpingCor", &TinkerZirove::ThrowSpannerJumpingCor},
        {"WalkAroundShipCor", &TinkerZirove::WalkAroundShipCor},
        {"PopFeetFromHatchCor", &TinkerZirove::PopFeetFromHatchCor},
        {"FirstMoveCor", &TinkerZirove::FirstMoveCor},
        {"ThrowSpannersAsync", &TinkerZirove::ThrowSpannersAsync},
    };
    return table;
}

const std::map<std::string, TinkerZirove::Routine, std::less<>>& TinkerZirove::SubmarineRoutines()
{
    static const std::map<std::string, Routine, std::less<>> table = {
        {"FlameHatchesCor", &TinkerZirove::FlameHatchesCor}, {"FlamePipesCor", &TinkerZirove::FlamePipesCor},
        {"BombsPipesCor", &TinkerZirove::BombsPipesCor},     {"DiveCor", &TinkerZirove::DiveCor},
        {"SlamCor", &TinkerZirove::SlamCor},                 {"MissilesCor", &TinkerZirove::MissilesCor},
    };
    return table;
}

std::vector<std::string_view> TinkerZirove::Names(const std::map<std::string, Routine, std::less<>>& table)
{
    std::vector<std::string_view> names;
    for (const auto& [name, routine] : table) names.push_back(name);
    return names;
}

// ---- life ----

void TinkerZirove::OnAwake() { Instance = this; }

void TinkerZirove::Wire()
{
    Instance = this;
    if (EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::BOSS_HP)) {
        m_FullHealthWithZirovemare = m_FullHealth;
        m_FullHealth *= TinkerRules::kZirovemareHealthFactor;
    } else {
        m_FullHealthWithZirovemare = m_FullHealth;
    }
    if (m_Enemy && m_Enemy->m_Anim) {
        Animated& anim = *m_Enemy->m_Anim;
        anim.SetAnimFrameDelegate("intro crank", 6, [this] {
            if (!m_IntroWeldedOnce) return;
            if (m_BossRoomEvents) m_BossRoomEvents->IntroPartNoLongerSkippable();
            Play("intro startle", true);
        });
        for (int frame : {15, 48, 81}) anim.SetAnimFrameDelegate("intro crank", frame, [] { TzSnd("sign_squeek1", 0.7f); });
        anim.SetAnimFrameDelegate("intro weld", 12, [] { TzSnd("furnace_stays_on", 0.7f); });
        anim.SetEndOfAnimDelegate("intro weld", [this] { m_IntroWeldedOnce = true; });
        anim.SetEndOfAnimDelegate("intro reach", [this] {
            if (m_BossRoomEvents) m_BossRoomEvents->IntroPartNoLongerSkippable();
        });
        anim.SetAnimFrameDelegate("intro pull", 4, [] { TzSnd("capsule_entrance", 0.7f); });
        anim.SetAnimFrameDelegate("intro pull", 9, [this] { PullOffTarp(); });
        anim.SetEndOfAnimDelegate("intro pull", [this] { m_IntroPullAnimOver = true; });
        anim.SetAnimFrameDelegate("intro startle", 3, [] { TzSnd("ridur_soldier_surprise", 0.7f); });
        anim.SetEndOfAnimDelegate("intro startle", [this] { IntroCanPlayDialogue = true; });
        anim.SetAnimFrameDelegate("throw", 3, [this] { ThrowSpanner({}, 16.0f); });
        anim.SetAnimFrameDelegate("windowthrow", 3, [this] {
            const engine::Vec3 from = m_CurrentHatch ? m_CurrentHatch->GetObject().Position() : GetObject().Position();
            const engine::Vec3 to = NearestPlayerPosition();
            engine::Vec2 d{to.x - from.x, to.y - from.y};
            const float len = std::hypot(d.x, d.y);
            d = len < 0.00001f ? engine::Vec2{} : engine::Vec2{d.x / len, d.y / len};
            ThrowSpanner(d, 0.0f);
        });
    }
}

void TinkerZirove::PullOffTarp()
{
    // Once: a replayed pull finds the tarp already lying in the room.
    if (!m_IntroTarp || m_IntroTarp->Parent() != &GetObject()) return;
    engine::Log::Info("tinker boss: the tarp comes off");
    m_IntroTarp->SetParent(GetObject().Parent(), true);
    if (auto* tarp = m_IntroTarp->GetComponent<Animated>()) tarp->PlayAnimation("pull end", true);
}

void TinkerZirove::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
}

bool TinkerZirove::HalfHealth() const { return m_Enemy && TinkerRules::AtHalfHealth(m_Enemy->m_Health, m_FullHealth); }

void TinkerZirove::UpdateBossBar() const
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas || !m_Enemy) return;
    const TinkerRules::BarSlots slots = TinkerRules::HealthBarSlots(m_FullHealth, m_FullHealthWithZirovemare);
    canvas->UpdateBossHealthTotalSlots(slots.perm, 0, slots.permWithoutZirovemare);
    canvas->UpdateBossHealthBar(static_cast<int>(m_Enemy->m_Health));
}

// ---- handlers ----

void TinkerZirove::OnDelvarEnter()
{
    if (engine::SceneObject* parent = GetObject().Parent()) {
        for (HatchScript* h : parent->GetComponentsInChildren<HatchScript>()) m_Hatches.push_back(h);
        m_Pipes = parent->GetComponentsInChildren<TinkerPipeScript>();
        const std::vector<TinkerRidurScript*> ships = parent->GetComponentsInChildren<TinkerRidurScript>(true);
        if (!m_Ridur && !ships.empty()) {
            m_Ridur = ships.front();
            InitRidur(*parent);
        }
    }
    if (!m_Ridur && !m_LoggedNoShip) {
        // The drill ship is not in this room: the boss fights on foot from the room's hatches.
        engine::Log::Error("tinker boss: NULL ship in the room; fighting on foot");
        m_LoggedNoShip = true;
    }
    if (m_Ridur && m_SkipIntroAndPhaseOne) m_Ridur->m_Moving = false;
    if (m_Ridur && !m_SkipIntroAndPhaseOne) {
        // Out of sight until the plane is down.
        engine::SceneObject& ship = m_Ridur->GetObject();
        ship.SetPosition(ship.Position() + engine::Vec3{0.0f, 0.0f, 2.0f});
        ship.SetPosition(ship.Position() + engine::Vec3{0.0f, 800.0f, 0.0f});
    }
    if (!m_SkipIntroAndPhaseOne) {
        if (TinkerLava* lava = TinkerLava::Instance) {
            lava->TakeStartPosition();
            engine::Vec3 p = lava->GetObject().Position();
            p.y -= kTzLavaLowering;
            lava->GetObject().SetPosition(p);
        } else if (!m_LoggedNoLava) {
            engine::Log::Error("tinker boss: NULL lava in the room");
            m_LoggedNoLava = true;
        }
        GetObject().SetLocalPosition(engine::Vec3{m_IntroPosition.x, m_IntroPosition.y, 0.0f});
    }
    if (m_Enemy) m_Enemy->Flip(true);
    Play("intro crank", true);
}

void TinkerZirove::InitRidur(engine::SceneObject& room)
{
    engine::SceneObject* container = m_Ridur->m_Container;
    if (container) {
        std::vector<engine::SceneObject*> riders;
        for (ObjectImporter* placed : room.GetComponentsInChildren<ObjectImporter>(true)) {
            engine::SceneObject& o = placed->GetObject();
            if (&o == &m_Ridur->GetObject() || &o == &GetObject() || o.GetComponentInParent<TinkerRidurScript>(true)) continue;
            std::string name = o.Name();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find("tinker") != std::string::npos || name.find("scaffold") != std::string::npos) riders.push_back(&o);
        }
        for (engine::SceneObject* o : riders) o->SetParent(container, true);
    }
    m_Ridur->Init();
}

void TinkerZirove::OnDialogueEnd()
{
    if (!m_SkipIntroAndPhaseOne) {
        StartRoutine(IntroJumpInPlane());
        return;
    }
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
    OnPhaseOneEnd();
}

void TinkerZirove::OnSkipPreDialogue() { Play("intro startle", true); }
void TinkerZirove::OnSkipPostDialogue() { Play("intro pull", true); }

void TinkerZirove::NextPhase()
{
    if (IsRunning(m_PhaseOneCor)) {
        StartPhaseChange();
        return;
    }
    if (!m_Enemy || !PhaseTwo || HalfHealth()) return;
    m_Enemy->m_Health = m_FullHealth * 0.5f + 1.0f;
    m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

void TinkerZirove::OnTakeHit(Enemy::TakeHitData* data)
{
    if (m_ChangingPhase || !data || !m_Enemy) return;
    const float remaining = m_Enemy->m_Health - data->damage;
    if (IsRunning(m_PhaseOneCor)) {
        if (remaining <= 0.0f) {
            data->CancelHit();   // the plane breaks; phase two starts at full health
            StartPhaseChange();
        }
        return;
    }
    if (remaining <= 0.0f) return;
    m_HitThisMove = true;
    const bool scoop = m_CurrentMove && m_CurrentMove->Scoopable && data->player &&
                       data->player->GetCurrentAttack() && data->player->m_DownToDigDown;
    if (scoop) {
        if (m_CurrentHatch) m_CurrentHatch->Close();
        Bounce(BOUNCE_TYPE::SCOOP);
        return;
    }
    CheckInterruptCurrentMove(data->bopped);
}

void TinkerZirove::OnDeath(Enemy::DeathData*)
{
    if (m_Ridur) m_Ridur->Explode();
    StopRoutineHandle(m_PhaseTwoBossLogicCor);
    StopRoutineHandle(m_SubmarineLogicCor);
    StopRoutineHandle(m_PhaseTwoBounceCor);
    if (m_CurrentMoveCor) m_CurrentMoveCor->Stop();
    m_CurrentMoveCor.reset();
    if (m_BossRoomEvents) {
        if (engine::SceneObject* sequence = m_BossRoomEvents->m_DeathObject.Get()) {
            if (auto* control = sequence->GetComponent<BossDeathControl>()) control->UseBranch(BossDeathControl::BossAnimation::TinkerZirove);
        }
    }
}

void TinkerZirove::OnDeactivate()
{
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) {
        m_IsKinematicStore = body->Type() == engine::BodyType::KINEMATIC;
        m_VelStore = body->Velocity();
        SetKinematic(true);
        body->SetVelocity({});
    }
    m_ParentStore = GetObject().Parent();
}

void TinkerZirove::OnReactivate()
{
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) {
        SetKinematic(m_IsKinematicStore);
        body->SetVelocity(m_VelStore);
    }
    if (m_ParentStore && m_ParentStore != GetObject().Parent()) GetObject().SetParent(m_ParentStore, true);
}

void TinkerZirove::OnPhaseOneEnd()
{
    if (!m_Enemy) return;
    m_Enemy->m_Harmless = false;
    m_Enemy->m_PreventDeath = false;
    if (TinkerLava* lava = TinkerLava::Instance) lava->Activated = true;
    if (m_Enemy->m_Health != m_FullHealth) {
        m_Enemy->m_Health = m_FullHealth;
        UpdateBossBar();
    }
    if (m_Ridur) m_Ridur->SetEnabled(true);
    PhaseTwo = true;
    m_PhaseTwoBossLogicCor = StartRoutine(BossLogicCor());
    m_SubmarineLogicCor = StartRoutine(SubmarineLogicCor());
    if (m_AttackTriggerPlane) m_AttackTriggerPlane->SetActive(false);
}

// ---- the step ----

void TinkerZirove::PhysicsUpdate()
{
    if (IsPaused || !m_Enemy) return;
    if (m_AllowWindOnce && m_Enemy->m_Anim && m_Enemy->m_Anim->IsState(Enemy::PUSHED)) {
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
    }
    if (m_Pivot) {
        if (m_PhaseOneDoBob) {
            const engine::Vec3 at = m_Pivot->LocalPosition();
            const float goal = 3.0f * std::sin(6.0f * static_cast<float>(engine::Time::GameTime()));
            m_Pivot->SetLocalPosition(engine::Vec3{0.0f, at.y + (goal - at.y) * 0.2f, 0.0f});
        } else {
            m_Pivot->SetLocalPosition(engine::Vec3{});
        }
    }
    PlaneFlight();
    if (m_PhaseTwoLockX) {
        const engine::Vec2 v = Velocity();
        SetVelocity({0.0f, v.y});
    }
    if (m_PhaseTwoLockXToHatch && m_CurrentHatch) {
        const engine::Vec3 p = GetObject().Position();
        GetObject().SetPosition(engine::Vec3{m_CurrentHatch->GetPosition().x, p.y, 0.0f});
    }
    CheckInterruptCurrentMove(false);
    if (m_CanBeHurtByLava && CheckLava()) {
        ++m_NumFramesInLava;
        if (m_NumFramesInLava >= 2 && Velocity().y <= 20.0f) Bounce(BOUNCE_TYPE::LAVA);
    } else {
        m_NumFramesInLava = 0;
    }
}

// ---- the draw ----

bool TinkerZirove::IsLegalMove(const TinkerZiroveMove& move, bool allowRepeat) const
{
    return TinkerRules::IsLegalMove(move, allowRepeat, m_Submerged, m_TestMode, m_CurrentMove);
}

const TinkerZirove::TinkerZiroveMove* TinkerZirove::GetRandomMove()
{
    if (!m_HasDoneFirstMove) {
        m_HasDoneFirstMove = true;
        return &m_StartMove;
    }
    if (m_Moves.empty()) return nullptr;
    std::vector<const TinkerZiroveMove*> candidates;
    std::vector<int> weights;
    for (const TinkerZiroveMove& m : m_Moves) {
        if (!IsLegalMove(m, false)) continue;
        candidates.push_back(&m);
        weights.push_back(m.Weight);
    }
    const int i = TinkerRules::DrawByWeight(weights);
    if (i < 0) {
        // Nothing legal to draw: the start move keeps the fight going rather than stopping it.
        if (!m_LoggedEmptyDraw) {
            engine::Log::Error("tinker boss: no legal hatch move to draw; the start move stands in");
            m_LoggedEmptyDraw = true;
        }
        return &m_StartMove;
    }
    return candidates[static_cast<size_t>(i)];
}

std::shared_ptr<StoppableCoroutine> TinkerZirove::GetCurrentMoveCor()
{
    if (!m_CurrentMove) return nullptr;
    const auto& table = HatchMoveRoutines();
    const auto it = table.find(m_CurrentMove->Coroutine);
    if (it == table.end()) return nullptr;
    return StartStoppableRoutine(*this, (this->*(it->second))());
}

void TinkerZirove::CheckInterruptCurrentMove(bool fromBop)
{
    if (!m_CurrentMoveCor || m_CurrentMoveCor->IsTerminated() || !m_CurrentMove || !m_CurrentMove->CanInterrupt) return;
    bool sunk = false;
    if (m_Submerged && m_CurrentHatch && TinkerLava::Instance) {
        sunk = m_CurrentHatch->GetPosition().y < TinkerLava::Instance->GetSeaLevel().y;
    }
    if (!m_HitThisMove && !sunk) return;
    m_CurrentMoveCor->Stop();
    m_CurrentMoveCor.reset();
    m_DoBopAnim = fromBop;
}

engine::Routine TinkerZirove::BossLogicCor()
{
    for (;;) {
        if (!IsEnabled() || !m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
        m_NextMove = GetRandomMove();
        if (!m_NextMove) co_return;
        engine::Log::Info("Next Move: " + m_NextMove->Coroutine);
        if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(-2);
        co_await HatchMovCor();
        m_HitThisMove = false;
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
        m_CurrentMove = m_NextMove;
        m_CurrentMoveCor = GetCurrentMoveCor();
        engine::Log::Info("Do Move: " + m_CurrentMove->Coroutine);
        m_MoveLog.push_back(m_CurrentMove->Coroutine);
        if (m_CurrentMoveCor) co_await m_CurrentMoveCor->WaitFor();
        m_CurrentMoveCor.reset();
        m_HitThisMove = false;
        m_Enemy->SetPushableByWind(false, false);
        m_AllowWindOnce = false;
        if (m_DoBopAnim && m_CurrentHatch && m_CurrentHatch->Type == HatchScript::HatchType::Floor) {
            m_DoBopAnim = false;
            Play(m_CurrentMove && !m_CurrentMove->CustomHatchIn.empty() ? m_CurrentMove->CustomHatchIn : std::string("bopped"), true);
            co_await WaitUntilCurrentAnimFinishedOrWhilePaused();
        }
    }
}

std::vector<std::string> TinkerZirove::CreateSubmarineMovePool(bool forceHalfHealthMoveAtStart)
{
    std::vector<std::string> queue;
    for (int i : TinkerRules::CreateSubmarineQueue(m_SubmarineMoves, HalfHealth(), forceHalfHealthMoveAtStart)) {
        queue.push_back(m_SubmarineMoves[static_cast<size_t>(i)].Coroutine);
    }
    return queue;
}

engine::Routine TinkerZirove::SubmarineLogicCor()
{
    m_SubmarineMoves = TinkerRules::FilterSubmarineMoves(m_SubmarineMoves, m_TestMode, !m_Pipes.empty());
    if (m_SubmarineMoves.empty()) co_return;
    std::vector<std::string> queue = CreateSubmarineMovePool(false);
    bool halfReached = false;
    for (;;) {
        if (!IsEnabled() || !m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
        const float wait = engine::Random::Range(m_TimeBetweenSubMoves.x, m_TimeBetweenSubMoves.y);
        co_await engine::WaitSeconds(wait);
        if (queue.empty()) queue = CreateSubmarineMovePool(false);
        if (queue.empty()) {
            // Nothing fits this health: try again after the next pause.
            continue;
        }
        const std::string name = queue.front();
        queue.erase(queue.begin());
        const auto it = SubmarineRoutines().find(name);
        if (it != SubmarineRoutines().end()) {
            m_SubmarineLog.push_back(name);
            engine::Log::Info("tinker boss: ship attack " + name);
            co_await (this->*(it->second))();
        }
        if (queue.empty()) {
            queue = CreateSubmarineMovePool(false);
        } else if (!halfReached && HalfHealth()) {
            halfReached = true;
            queue = CreateSubmarineMovePool(true);
        }
    }
}

// ---- waits ----

engine::Routine TinkerZirove::WaitWhilePaused()
{
    if (!IsPaused) co_return;
    while (IsPaused) co_await engine::NextFixedStep{};
}

engine::Routine TinkerZirove::WaitUntilOrWhilePaused(std::function<bool()> condition)
{
    for (;;) {
        if (condition()) {
            co_await WaitWhilePaused();
            co_return;
        }
        if (IsPaused) {
            co_await WaitWhilePaused();
            co_await engine::NextFixedStep{};
            continue;
        }
        co_await engine::NextFixedStep{};
    }
}

engine::Routine TinkerZirove::WaitForSecondsOrWhilePaused(float seconds)
{
    float elapsed = 0.0f;
    for (;;) {
        if (elapsed >= seconds) {
            co_await WaitWhilePaused();
            co_return;
        }
        co_await WaitWhilePaused();
        elapsed += TzDt();
        co_await engine::NextFixedStep{};
    }
}

engine::Routine TinkerZirove::WaitForFramesOrWhilePaused(int frames)
{
    int count = 0;
    for (;;) {
        if (count >= frames) {
            co_await WaitWhilePaused();
            co_return;
        }
        co_await WaitWhilePaused();
        ++count;
        co_await engine::NextFixedStep{};
    }
}

engine::Routine TinkerZirove::WaitUntilCurrentAnimFinishedOrWhilePaused()
{
    co_await WaitUntilOrWhilePaused([this] { return !m_Enemy || !m_Enemy->m_Anim || m_Enemy->m_Anim->HasFinished(); });
}

// ---- helpers ----

void TinkerZirove::Play(std::string_view clip, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip, restart);
}

std::string TinkerZirove::CurrentAnimation() const
{
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

engine::Rigidbody* TinkerZirove::Body() const { return m_Enemy ? m_Enemy->m_Body : nullptr; }

void TinkerZirove::SetKinematic(bool kinematic)
{
    if (engine::Rigidbody* body = Body()) body->SetType(kinematic ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
}

engine::Vec2 TinkerZirove::Velocity() const
{
    const engine::Rigidbody* body = Body();
    return body ? body->Velocity() : engine::Vec2{};
}

void TinkerZirove::SetVelocity(engine::Vec2 v)
{
    if (engine::Rigidbody* body = Body()) body->SetVelocity(v);
}

Level* TinkerZirove::CurrentLevel() const
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

engine::Vec3 TinkerZirove::NearestPlayerPosition() const
{
    const engine::Vec3 p = GetObject().Position();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    return hero ? hero->GetObject().Position() : p;
}

void TinkerZirove::StopRoutineHandle(engine::RoutineHandle& handle)
{
    if (IsRunning(handle)) StopRoutine(handle);
    handle = {};
}

void TinkerZirove::FacePlayer()
{
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < NearestPlayerPosition().x);
}

void TinkerZirove::FaceCenter()
{
    // Without the ship the room's middle stands in for its body.
    const Level* level = CurrentLevel();
    float centre = level ? level->GetObject().Position().x + static_cast<float>(level->m_Width) * 8.0f : GetObject().Position().x;
    if (m_Ridur) centre = m_Ridur->GetMainBodyBounds().Center().x;
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < centre);
}

int TinkerZirove::GetFacingDir() const
{
    // The facing is the flippable object's scale (the sprite under it keeps its own).
    const engine::SceneObject* flippable = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject
                                           : m_Enemy && m_Enemy->m_SpriteRenderer ? &m_Enemy->m_SpriteRenderer->GetObject()
                                                                                  : &GetObject();
    return flippable->LocalScale().x >= 0.0f ? 1 : -1;
}

void TinkerZirove::ParentToLevel()
{
    if (Level* level = CurrentLevel()) GetObject().SetParent(&level->GetObject(), true);
}

void TinkerZirove::SetTinkerVisible(bool visible)
{
    if (!m_Enemy) return;
    if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(visible);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(visible);
    if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetEnabled(visible);
    m_Enemy->m_Invincible = !visible;
    m_Enemy->m_IsHidden = !visible;
    m_Enemy->m_IsAttackableByFamiliars = visible;
    if (!visible) m_CanBeHurtByLava = false;
}

HatchScript* TinkerZirove::GetNearestFloorHatch(const HatchScript* exclude, bool includeOccupied) const
{
    HatchScript* best = nullptr;
    float bestD = 0.0f;
    const engine::Vec3 p = GetObject().Position();
    for (HatchScript* h : m_Hatches) {
        if (!h || h == exclude || h->Type != HatchScript::HatchType::Floor || (!includeOccupied && h->Occupied)) continue;
        const float d = TzDist(h->GetPosition(), p);
        if (!best || d < bestD) {
            best = h;
            bestD = d;
        }
    }
    return best;
}

bool TinkerZirove::CheckFloorBelow() const
{
    if (Velocity().y > 0.0f) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_GroundLayer);
    // The body rests a few units over the tiles it stands on.
    return engine::Physics::Get().RayCast({p.x, p.y + 2.0f}, {0.0f, -1.0f}, 10.0f, filter).has_value();
}

bool TinkerZirove::CheckLava() const
{
    const TinkerLava* lava = TinkerLava::Instance;
    return lava && lava->Activated && GetObject().Position().y <= lava->GetObject().Position().y;
}

void TinkerZirove::ThrowSpanner(engine::Vec2 direction, float spawnOffset)
{
    const float facing = static_cast<float>(GetFacingDir());
    if (direction.x == 0.0f && direction.y == 0.0f) direction = {facing, 0.0f};
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{facing * spawnOffset, 12.0f, 0.0f};
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* o = pool ? pool->Create(TinkerSpanner::kPoolName, 0, at, CurrentLevel() ? &CurrentLevel()->GetObject() : nullptr) : nullptr;
    if (!o) return;
    if (auto* spanner = o->GetComponent<TinkerSpanner>()) {
        spanner->Init(direction.x < 0.0f ? 1 : -1, m_SpannerThrowSpeed);
        spanner->SetVel(direction, m_SpannerThrowSpeed);
    }
    ++m_SpannersThrown;
    ThrowSpannerSFX(false);
}

void TinkerZirove::JumpSFX() { TzSnd("mk_jump2", 0.7f); }

void TinkerZirove::ThrowSpannerSFX(bool loud)
{
    const float v = loud ? 0.75f : 0.65f;
    TzSnd("badger turn", v);
    TzSnd("sine_dagger_break", v);
}
