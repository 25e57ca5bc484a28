/*
 * Runs drills that come in through a level's side wall, and the manager that decides when and
 * where one appears. SideRidurManager::OnFixedUpdate tracks the players' height and calls
 * AddRidur, which builds a drill from the template, places it outside the wall and hands it to
 * SideRidur::Init. From then on the drill runs by itself: its step counter takes it from edging
 * forward, through a pause, to the rush, and it removes itself once far from the camera or when
 * the current level is a side room. RegisterTemplate must have run before the first AddRidur,
 * because a missing template turns the manager off for good.
 */
#include "enemies/threats/SideRidur.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/effects/particles/Spark.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace {

constexpr int kLastSortingOrder = 10;
// Used both as the picture width and, halved, as the distance AddRidur puts a new drill's centre
// outside the wall.
constexpr float kBodyWidth = 96.0f;

// A level's position is its top-left corner: x grows to the right, y falls towards the bottom, and
// one cell is 16 units.
float LevelLeft(const Level& level) { return level.GetObject().Position().x; }
float LevelRight(const Level& level) { return level.GetObject().Position().x + 16.0f * static_cast<float>(level.m_Width); }
float LevelBottom(const Level& level) { return level.GetObject().Position().y - 16.0f * static_cast<float>(level.m_Height); }

// Accepts null, so it can be asked about a second player who isn't there.
bool HeroBusyWithChest(const Player* hero) { return hero && hero->IsState(Player::CHEST_COLLECT); }

} // namespace

// --- SideRidur ---------------------------------------------------------------------------------

bool SideRidur::IsSideRoom()
{
    const Level* level = StageQuery::CurrentLevel();
    return level && level->m_IsSideRoom;
}

// Padding widens the screen on both sides. With no camera the answer is false, so callers treat
// the drill as off screen.
bool SideRidur::IsOnScreenX(float padding) const
{
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return false;
    const float x = GetObject().Position().x;
    return x >= camera->GetScreenLeft() - padding && x <= camera->GetScreenRight() + padding;
}

// The band reaches HEIGHT plus yBuffer above and below the camera's centre, not half of HEIGHT.
bool SideRidur::IsOnScreenY(float yBuffer) const
{
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return false;
    const float y = GetObject().Position().y;
    const float cy = camera->GetObject().Position().y;
    return y >= cy - camera->HEIGHT - yBuffer && y <= cy + camera->HEIGHT + yBuffer;
}

void SideRidur::RemoveRidur() { engine::Destroy(&GetObject()); }

// Resets the drill for a run in direction dir (1 rightward, -1 leftward) and may lower it from the
// requested row. The position set here replaces the one the caller gave the object.
void SideRidur::Init(int dir, engine::Vec3 start, bool hardVersion)
{
    m_State = State::IDLE;
    m_RidurDir = dir;
    m_RidurSpeed = hardVersion ? 6.0f : 4.0f;
    m_RidurSpeedDigging = hardVersion ? 4.5f : 3.0f;
    m_Counter = 0;
    // The tag stays neutral while the drill emerges; OnFixedUpdate sets kKillAllTag shortly before
    // the edging phase ends.
    GetObject().SetTag("Untagged");
    if (m_Sr) {
        m_Sr->SetSortingOrder(m_LastSortingOrder);
        // The order climbs to 10 and then starts again at 0, which keeps it within a fixed range.
        m_LastSortingOrder = m_LastSortingOrder >= kLastSortingOrder ? 0 : m_LastSortingOrder + 1;
    }

    // Free row: down in 16-unit steps while another drill lies on this row's way across the
    // level. Our own colliders never count, and the search stops at the level's bottom.
    const Level* level = StageQuery::CurrentLevel();
    engine::World* world = engine::World::Current();
    float y = start.y;
    if (level && world) {
        const engine::Physics& physics = engine::Physics::Of(*world);
        // Probing starts 100 units ahead of the start and goes on in steps of 24 until it leaves
        // the level. For a rightward start at x = -48 in a level from 0 to 256, the probes are 52,
        // 76 and so on up to 244; 268 ends the search with the row accepted.
        const float firstProbe = start.x + 100.0f * static_cast<float>(dir);
        float probeX = firstProbe;
        const float bottom = LevelBottom(*level);
        for (;;) {
            bool blocked = false;
            for (engine::Collider* c : physics.OverlapCircleAll({probeX, y}, kRowProbeRadius, engine::QueryFilter{m_Mask, true})) {
                // The collider may sit on a child object, so the drill is looked up through its
                // parents. Hits that belong to no drill don't block the row.
                const SideRidur* other = c ? c->GetObject().GetComponentInParent<SideRidur>(true) : nullptr;
                if (other && other != this) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) {
                y -= kRowStep;
                // A lower row has to be checked along its whole length, so the probe goes back to
                // its first position.
                probeX = firstProbe;
                if (y < bottom) {
                    engine::Log::Warning("side drill: no free row above the level's bottom; it keeps the lowest row");
                    // This ends the loop even when the level is full; the drill may then share the
                    // lowest row with another.
                    y = bottom;
                    break;
                }
                continue;
            }
            probeX += 24.0f * static_cast<float>(dir);
            if (probeX < LevelLeft(*level) || probeX > LevelRight(*level)) break;
        }
    }
    // EdgeForward shakes around this height, so it must hold the row found by the search and not
    // the one asked for.
    m_StartPos = {start.x, y, start.z};
    GetObject().SetPosition(m_StartPos);
    if (m_Anim) m_Anim->PlayAnimation("spin");

    // An active cog close to this row's height delays the entry: OnFixedUpdate runs this timer
    // down before the step counter moves at all.
    if (StageController* stage = StageController::Instance()) {
        for (const auto& cog : stage->m_Cogs) {
            if (cog && cog->ActiveInHierarchy() && std::fabs(cog->Position().y - y) < kCogRange) {
                m_WillHitCogTimer = kCogWait;
                break;
            }
        }
    }
}

// Switching the state is what makes later steps go to PuffOutStep and lets UpdateAttackTrigger
// turn the trigger off.
void SideRidur::StartPuffOut()
{
    m_State = State::PUFF_OUT;
    m_PuffOutFlashIntensity = 0.2f;
    if (m_Sr && m_Sr->GetMaterial()) {
        m_Sr->GetMaterial()->SetColor("_Color", engine::Color::White());
        m_Sr->GetMaterial()->SetFloat("_Intensity", m_PuffOutFlashIntensity);
    }
}

void SideRidur::PuffOutStep()
{
    UpdateAttackTrigger();
    ++m_PuffOutTimer;
    // Starting from 0.2, the flash goes to about 0.4, 0.6, 0.8 and then full on the fourth step,
    // where it is capped at 1.
    m_PuffOutFlashIntensity = std::min(m_PuffOutFlashIntensity + 0.2f, 1.0f);
    if (m_Sr && m_Sr->GetMaterial()) m_Sr->GetMaterial()->SetFloat("_Intensity", m_PuffOutFlashIntensity);
    if (m_PuffOutTimer == 4 && IsOnScreenX(64.0f)) {
        SoundManager::Play("book defeat", 1.0f);
    }
    if (m_PuffOutTimer == 5) {
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        engine::SceneObject* puff = pool ? pool->CreateRandom("death puff", GetObject().Position()) : nullptr;
        if (Animated* anim = puff ? puff->GetComponent<Animated>() : nullptr) {
            if (!anim->Animations().empty()) anim->PlayAnimation(anim->Animations().front()->name, true);
            // The puff skips its opening frames and starts at index 2. A missing pool, puff or
            // animation only loses the effect; the drill is still removed on the next step.
            anim->SetCurrentFrame(2);
        }
    }
    if (m_PuffOutTimer == 6) RemoveRidur();
}

// The order of these early returns matters. A panning camera freezes even the puff, while an
// opened chest or a cog delay holds only the normal run. m_Counter moves only after all of them,
// so the phases below stretch over any wait instead of being skipped.
void SideRidur::OnFixedUpdate()
{
    const CameraController* camera = StageQuery::Camera();
    if (camera && camera->Panning()) return;
    if (m_State == State::PUFF_OUT) {
        PuffOutStep();
        return;
    }
    if (IsSideRoom()) {
        // Near the screen the drill goes out with a flash and a puff; farther away it is dropped
        // at once.
        if (IsOnScreenY(64.0f) && IsOnScreenX(80.0f)) {
            StartPuffOut();
        } else {
            RemoveRidur();
        }
        return;
    }
    const StageController* stage = StageController::Instance();
    if (stage && (HeroBusyWithChest(stage->m_Player) || HeroBusyWithChest(stage->m_Player2))) return;
    if (m_WillHitCogTimer > 0) {
        --m_WillHitCogTimer;
        return;
    }
    ++m_Counter;
    if (m_Counter == 36) {
        SoundManager::Play("side_ridur_enter", 0.3f);
    }
    // Three phases follow from m_Counter: edging below m_NosePickingTime, standing still through
    // m_AnticipationPause, then the rush. The rush also waits until the row is vertically near the
    // screen, but once begun it no longer depends on that.
    if (m_Counter < m_NosePickingTime) {
        EdgeForward();
        if (m_Counter == m_NosePickingTime - 2) GetObject().SetTag(std::string(kKillAllTag));
    } else if (m_State == State::RUSH) {
        MoveAcross();
    } else if (m_Counter > m_NosePickingTime + m_AnticipationPause && IsOnScreenY(64.0f)) {
        m_State = State::RUSH;
        m_HasEnteredGameArea = true;
        SoundManager::Play("side_ridur_moving", 0.35f, false, 8, false, 0.7f);
        MoveAcross();
    }
    // MoveAcross may have just removed the drill, in which case its trigger must be left alone.
    if (!GetObject().IsDestroyed()) UpdateAttackTrigger();
}

// Creeps one unit per step until m_NosePickingMovingTime, then only shakes in place.
void SideRidur::EdgeForward()
{
    engine::Vec3 p = GetObject().Position();
    if (m_Counter < m_NosePickingMovingTime) p.x += static_cast<float>(m_RidurDir);
    // The shake is taken from the starting height, not the current one, so the offsets can't add
    // up to a drift. A random 0.3 gives floor(1.2) - 2 = -1.
    p.y = m_StartPos.y + std::floor(4.0f * engine::Random::Value()) - 2.0f;
    GetObject().SetPosition(p);
    if (m_Counter % 4 != 0) return;
    const float dir = static_cast<float>(m_RidurDir);
    const float r = engine::Random::Value();
    const float s = engine::Random::Range(-28.0f, 28.0f);
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    const engine::Vec3 at{p.x + 32.0f * r * dir + 24.0f * dir - std::fabs(s), p.y + s, p.z};
    engine::SceneObject* spark = pool ? pool->Create("ridur spark", 0, at) : nullptr;
    if (Spark* sp = spark ? spark->GetComponent<Spark>() : nullptr) {
        const engine::Vec2 v{32.0f * r * dir, s};
        // A vector of nearly zero length has no direction, and normalizing it would divide by
        // almost nothing, so the spark gets a zero vector instead.
        sp->Init(v.Length() < 0.00001f ? engine::Vec2{} : v.Normalized());
    }
}

// Moves the drill one step, digging on every eighth count. m_Digging keeps its last result between
// digs, so the slower limit holds until the next check.
void SideRidur::MoveAcross()
{
    engine::Vec3 p = GetObject().Position();
    const float dir = static_cast<float>(m_RidurDir);
    if (m_Counter % 8 == 0) {
        Level* level = StageQuery::CurrentLevel();
        Vazovi* shovel = Vazovi::Instance();
        if (shovel && level) {
            m_Digging = shovel->Dig(p, level, 32.0f, false, false, 0).digging;
            if (m_Digging) {
                if (SoundManager* sound = SoundManager::Instance()) {
                    sound->PlaySound(SFX_CHASER_CHOPPING, 0.25f, false, 3, false, 0.9f + 0.2f * engine::Random::Value(), 256);
                }
            }
        }
    }
    // The limit cuts speed at once but gives it back slowly. A hard drill at 6.0 that starts
    // digging drops to 4.5 in the same step, then regains speed by m_Acceleration per step once
    // the way is clear.
    m_CurrentSpeed = std::min(m_CurrentSpeed + m_Acceleration, m_Digging ? m_RidurSpeedDigging : m_RidurSpeed);
    p.x += m_CurrentSpeed * dir;
    GetObject().SetPosition(p);
    if (m_Counter % 6 == 0) {
        const float jx = engine::Random::Range(-6.0f, 6.0f);
        // Rounding the random value picks a side: 0.3 becomes 0 and puts the smoke below the
        // centre line, 0.8 becomes 1 and puts it above.
        const float sign = std::nearbyint(engine::Random::Value()) == 0.0f ? -1.0f : 1.0f;
        const float jy = engine::Random::Range(-3.0f, 3.0f);
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create("smoke puff", 0, {p.x - 64.0f * dir + jx, p.y + 12.0f * sign + jy, p.z});
    }
    const CameraController* camera = StageQuery::Camera();
    if (m_HasEnteredGameArea && camera && std::fabs(p.x - camera->GetObject().Position().x) > camera->WIDTH + 120.0f) RemoveRidur();
}

// Keeps the damage trigger on only while its circle overlaps the screen horizontally and the drill
// isn't puffing out. With the template's radius of 20, a centre 15 units past the left edge still
// counts, but 25 doesn't.
void SideRidur::UpdateAttackTrigger()
{
    if (!m_AttackTrigger) return;
    const CameraController* camera = StageQuery::Camera();
    // The scale's x is negative for a leftward drill, so multiplying by it mirrors the offset to
    // the side the drill faces.
    const float centre = GetObject().Position().x + GetObject().LocalScale().x * m_TriggerOffsetX;
    const float r = m_AttackTrigger->Radius();
    const bool touches = camera && centre + r >= camera->GetScreenLeft() && centre - r <= camera->GetScreenRight();
    m_AttackTrigger->SetEnabled(touches && m_State != State::PUFF_OUT);
}

void SideRidur::RegisterTemplate()
{
    engine::Value defaults;
    defaults.Set("damage", 2);
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        SideRidur& drill = root.AddComponent<SideRidur>();
        engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
        engine::PlaceholderDesc art;
        art.width = static_cast<int>(kBodyWidth);
        art.height = 32;
        const engine::SpritePtr body = engine::SpriteLibrary::Get("enemies/side ridur", art);
        sr.SetSprite(body);
        Animated& anim = root.AddComponent<Animated>();
        Animated::ANIMATION spin;
        spin.name = "spin";
        spin.fps = 25.0f;
        spin.sprites.assign(3, body);
        anim.AddAnimation(std::move(spin));
        // The drill is moved by setting its position, so the body is kinematic and forces don't
        // push it.
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        engine::CircleCollider& trigger = root.AddComponent<engine::CircleCollider>();
        trigger.SetRadius(20.0f);
        // UpdateAttackTrigger computes the circle's centre from this same offset; the two must
        // agree.
        trigger.SetOffset({drill.m_TriggerOffsetX, 0.0f});
        trigger.SetTrigger(true);
        DoDamage& damage = root.AddComponent<DoDamage>();
        damage.m_DamagePoints = values["damage"].AsInt(2);
        root.SetLayer(engine::Layers::NameToLayer("enemy"));
        // The drill's methods reach the animation, sprite and trigger through these pointers, so
        // they are linked as part of building the object.
        drill.m_Anim = &anim;
        drill.m_Sr = &sr;
        drill.m_AttackTrigger = &trigger;
    }, defaults);
    // The sparks it throws while picking at the wall: stand-in pictures that fade.
    for (const char* name : {"ridur spark"}) {
        // Capturing the pointer by value is fine here because it refers to a string literal, which
        // outlives the loop.
        engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value&) {
            engine::PlaceholderDesc art;
            art.width = art.height = 3;
            engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(engine::SpriteLibrary::Get(std::string("effects/") + name, art));
            r.SetSortingLayerName("Effects");
            PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
            fade.m_LifeSteps = 16;
            fade.m_RisePerStep = 0.3f;
            fade.m_Renderer = &r;
        });
    }
}

// --- SideRidurManager --------------------------------------------------------------------------

void SideRidurManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("SideRidurManager", [](engine::SceneObject& stage) {
        // Added switched off; Init turns it on for levels that allow side drills.
        stage.AddComponent<SideRidurManager>().SetEnabled(false);
    });
}

// Decides for one level whether drills may appear. m_TemplateMissing is checked first, so after a
// failed spawn no later level turns the manager back on.
void SideRidurManager::Init(Level& level)
{
    if (m_TemplateMissing || !level.m_HasSideRidurGameplay || level.m_IsBossLevel || level.m_IsBossConnectionLevel || level.m_HasTunnelEntrance ||
        !level.HasTopEntrance()) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    const LevelGenerator* generator = LevelGenerator::Current();
    hardVersion = generator && generator->m_WellParameters && generator->m_WellParameters->harderThreat;
    m_PostRidurCreationPause = hardVersion ? 60 : 90;
}

void SideRidurManager::OnStart()
{
    m_PlayerReady = false;
    m_Counter = 0;
}

void SideRidurManager::OnDisable() { m_Counter = 0; }

// Classifies the level containing p: 1 for a side room or a level with a side entrance, 2 for a
// boss or boss connection level, 0 otherwise. Bounds are strict, so a point exactly on an edge
// belongs to no level.
int SideRidurManager::RoomType(engine::Vec3 p)
{
    const StageController* stage = StageController::Instance();
    if (!stage) return 0;
    for (const Level* level : stage->levels) {
        if (!level) continue;
        const float top = level->GetObject().Position().y;
        if (!(p.x > LevelLeft(*level) && p.x < LevelRight(*level) && p.y > LevelBottom(*level) && p.y < top)) continue;
        if (level->m_IsSideRoom || level->HasLeftEntrance() || level->HasRightEntrance()) return 1;
        if (level->m_Boss || level->m_IsBossConnectionLevel) return 2;
    }
    return 0;
}

// Returns null when a boss area lies ahead or the template fails. The counter is cleared first, so
// a refused spawn also starts the wait again.
SideRidur* SideRidurManager::AddRidur(engine::Vec3 start, int dir)
{
    m_Counter = 0;
    m_LastRidurY = m_StartPos.y;
    const Level* level = StageQuery::CurrentLevel();
    // Looks 16 units beyond the wall the drill would come through. With the left wall at x = 0
    // that is x = -16; if a side room or a level with a side entrance lies there, the drill comes
    // from the right wall instead.
    const float a = start.x - 16.0f * static_cast<float>(dir);
    if (level && RoomType({a, start.y, start.z}) == 1) {
        dir = -dir;
        start.x = dir > 0 ? LevelLeft(*level) : LevelRight(*level);
    }
    if (RoomType({a + 200.0f * static_cast<float>(dir), start.y, start.z}) == 2) return nullptr;
    engine::SceneObject* obj =
        engine::Templates::Has(SideRidur::kTemplateName) ? engine::Templates::TryInstantiate(SideRidur::kTemplateName, start) : nullptr;
    SideRidur* drill = obj ? obj->GetComponent<SideRidur>() : nullptr;
    if (!drill) {
        engine::Log::Error("side drills: no \"" + std::string(SideRidur::kTemplateName) + "\" template with a drill; the side drills stay off");
        if (obj) engine::Destroy(obj);
        // Remembered so that the error isn't met again at each attempt; any object built without a
        // drill is destroyed first.
        m_TemplateMissing = true;
        SetEnabled(false);
        return nullptr;
    }
    m_RidurDir = dir;
    engine::Vec3 scale = obj->LocalScale();
    scale.x = static_cast<float>(dir);
    obj->SetLocalScale(scale);
    // Moves the centre half a body outside the wall: a rightward drill at wall x = 0 starts at
    // -48.
    start.x -= static_cast<float>(dir) * kBodyWidth / 2.0f;
    obj->SetPosition(start);
    m_StartPos = start;
    drill->Init(dir, start, hardVersion);
    // A negative start adds the pause to the idle time. With a pause of 90, the count needs 90
    // steps just to return to zero before m_MaxIdleTime begins to matter.
    m_Counter = -m_PostRidurCreationPause;
    return drill;
}

void SideRidurManager::OnFixedUpdate()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    Player* hero = stage->m_Player;
    Player* hero2 = stage->m_Player2;
    if (!hero || hero->IsDead() || (hero2 && hero2->IsDead())) return;
    // Nothing is counted until one of the players has stood on the ground; the step that notices
    // it still returns.
    if (!m_PlayerReady) {
        const bool grounded = (hero->Ground() && hero->Ground()->m_Grounded) || (hero2 && hero2->Ground() && hero2->Ground()->m_Grounded);
        if (grounded) m_PlayerReady = true;
        return;
    }
    Level* level = stage->m_CurrentLevel;
    if (!level || level->HasLeftEntrance() || level->HasRightEntrance() || level->m_IsBossLevel || level->m_HasTunnelEntrance ||
        level->m_IsBossConnectionLevel || (!stage->levels.empty() && stage->levels.front() == level)) {
        return;
    }
    ++m_Counter;
    float y = hero->GetObject().Position().y;
    if (hero2) y = (y + hero2->GetObject().Position().y) / 2.0f;
    // Only new depth below m_PlayerLastY adds to this value; rising adds nothing. It is a fading
    // sum, not a speed per step: falling 5 units each step from 0 gives -5, then -9.5, then
    // -13.55, and the clamp stops it at -35.
    const float vel = std::clamp(m_MeanPlayerVel + std::min(y - m_PlayerLastY, 0.0f), -35.0f, -1.0f);
    // A step that reaches a new low only records it. A drill can appear only on a step without
    // one, after the idle time and with enough distance or waiting since the last.
    if (y < m_PlayerLastY) {
        m_PlayerLastY = y;
    } else if (m_Counter > m_MaxIdleTime &&
               (std::fabs(y - m_LastRidurY) > m_RidurMinDistApart || m_Counter > m_PostRidurCreationPause)) {
        const float r = engine::Random::Value();
        if (vel <= -10.0f) {
            // After a fast fall the drill is aimed well below the players: a value of -20 with r =
            // 0.5 lowers it by 20 * 11 = 220 units.
            y += vel * (2.0f * r + 10.0f);
        } else if (r > 0.6f) {
            y -= engine::Random::Range(8.0f, 48.0f);
        }
        // Left half of the level (its own x counted): from the left wall rightward.
        const bool leftHalf = hero->GetObject().Position().x < LevelLeft(*level) + 8.0f * static_cast<float>(level->m_Width);
        const float edge = leftHalf ? LevelLeft(*level) : LevelRight(*level);
        AddRidur({edge, y, level->GetObject().Position().z}, leftHalf ? 1 : -1);
    }
    // Keeping nine tenths per step lets a recent fall still count for a while after the players
    // stop.
    m_MeanPlayerVel = vel * 0.9f;
}
