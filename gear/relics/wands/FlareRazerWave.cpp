/*
 * Sends an invisible walker along the ground that plants flames at fixed gaps, and runs each
 * flame's life. The wave checks its present spot, plants a flame, spreads fire and only then moves
 * on, so the next spot is tested when the next flame is due. Lost ground, a wall, water, a failed
 * flame or the flame limit ends the wave. Flames already planted do not depend on it: each digs,
 * turns its attack on and off by its own step count, and is destroyed when its clip ends.
 */
#include "gear/relics/wands/FlareRazerWave.hpp"

#include <cmath>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/relics/RelicKit.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr int kFireSideCells = 1;
constexpr int kFireUpDownCells = 3;
constexpr std::string_view kBurn = "burn";
} // namespace

void FlareRazerWave::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& authored) {
        const HazardValues v(kTemplate, authored);
        FlareRazerWave& wave = root.AddComponent<FlareRazerWave>();
        // The flame is looked up by name at spawn time, so an authored wave can plant another
        // template, provided that one carries a FlareRazerFlame.
        wave.m_Flame_prefab = v.String("flame", FlareRazerFlame::kTemplate);
        wave.autoStepFilter = RelicKit::SolidLayers();
    });
    engine::Templates::Register(std::string(FlareRazerFlame::kTemplate), [](engine::SceneObject& root, const engine::Value& authored) {
        const HazardValues v(FlareRazerFlame::kTemplate, authored);
        engine::SceneObject& sprite = root.CreateChild("sprite");
        sprite.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
        sprite.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        Animated& anim = sprite.AddComponent<Animated>();
        RelicKit::AddWaitedClip(anim, FlareRazerFlame::kTemplate, "flare razer flame burn", kBurn);
        RelicKit::AddWaitedClip(anim, FlareRazerFlame::kTemplate, "flare razer flame in water", FlareRazerFlame::kInWater);
        engine::SceneObject& attack = root.CreateChild("attack");
        attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        attack.SetTag(std::string(StageController::KILL_ENEMIES));
        // Raised by half the default box height of 32, level with the sprite, so the attack stands
        // on the flame's own position. A different authored height needs this offset looked at
        // too.
        attack.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
        engine::BoxCollider& box = attack.AddComponent<engine::BoxCollider>();
        box.SetSize(v.Vec2("attackSize", {16.0f, 32.0f}));
        box.SetTrigger(true);
        DoDamage& damage = attack.AddComponent<DoDamage>();
        damage.m_DamagePoints = v.Int("damage", 2, 0);
        damage.m_IsFromPlayer = true;
        FlareRazerFlame& flame = root.AddComponent<FlareRazerFlame>();
        flame.m_AttackTrigger = &attack;
        flame.m_Anim = &anim;
        engine::Handle<engine::SceneObject> self(&root);
        // The end of either clip is what destroys the flame; the step timer only switches its
        // attack.
        for (std::string_view clip : {kBurn, FlareRazerFlame::kInWater}) {
            anim.SetEndOfAnimDelegate(clip, [self] {
                if (engine::SceneObject* o = self.Get()) engine::Destroy(o);
            });
        }
    });
}

FlareRazerWave* FlareRazerWave::Spawn(engine::Vec3 position, engine::Vec2 direction)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplate, position);
    FlareRazerWave* wave = object ? object->GetComponent<FlareRazerWave>() : nullptr;
    if (!wave) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    wave->Init(position, direction);
    return wave;
}

// Only the sign of direction.x matters: (-0.2, 5) becomes (-1, 0), and a zero x goes right. The
// layer filter is filled in only if the template left it empty.
void FlareRazerWave::Init(engine::Vec3 position, engine::Vec2 direction)
{
    GetObject().SetPosition(position);
    m_MoveDir = {direction.x < 0.0f ? -1.0f : 1.0f, 0.0f};
    if (autoStepFilter == engine::LayerMask{}) autoStepFilter = RelicKit::SolidLayers();
}

// Two probes: a point half the probe depth below the position, then a ray from 0.5 above it.
// Starting above lets the ray meet a surface lying exactly at the position.
bool FlareRazerWave::Grounded() const
{
    const engine::Vec2 p = GetObject().Position2D();
    return engine::Physics::Get().OverlapPoint({p.x, p.y - kGroundProbe * 0.5f}, engine::QueryFilter::Solid(autoStepFilter)) ||
           engine::Physics::Get().RayCast({p.x, p.y + 0.5f}, {0.0f, -1.0f}, kGroundProbe, engine::QueryFilter::Solid(autoStepFilter));
}

// Repeats Grounded's probes in the same order, this time to learn which collider is underfoot, and
// returns the movement RelicKit reports for it.
engine::Vec2 FlareRazerWave::GroundMove() const
{
    const engine::Vec2 p = GetObject().Position2D();
    const engine::QueryFilter filter = engine::QueryFilter::Solid(autoStepFilter);
    const engine::Collider* ground = engine::Physics::Get().OverlapPoint({p.x, p.y - kGroundProbe * 0.5f}, filter);
    if (!ground) {
        if (const auto hit = engine::Physics::Get().RayCast({p.x, p.y + 0.5f}, {0.0f, -1.0f}, kGroundProbe, filter)) ground = hit->collider;
    }
    return RelicKit::PlatformMove(ground);
}

void FlareRazerWave::OnFixedUpdate()
{
    if (m_Removed) return;
    // Tested before the timer is raised, so a count of 0 is already due and the first flame does
    // not wait a full Frequency.
    if (m_Timer % Frequency == 0 && m_TotalFlames <= 1) SpawnFlame();
    ++m_Timer;
}

void FlareRazerWave::Remove()
{
    if (m_Removed) return;
    m_Removed = true;
    engine::Destroy(&GetObject());
}

// Plants one flame at the present position, or ends the wave. The order matters: ground and wall
// are tested before anything is created, and the step forward comes last.
void FlareRazerWave::SpawnFlame()
{
    const engine::Vec2 p = GetObject().Position2D();
    // The circle is lifted off the floor so that it looks for walls at this spot and not for the
    // ground the wave stands on.
    const bool blocked =
        engine::Physics::Get().OverlapCircle({p.x, p.y + kBlockingLift}, kBlockingRadius, engine::QueryFilter::Solid(autoStepFilter));
    if (!Grounded() || blocked) {
        Remove();
        return;
    }
    // On a moving platform the flame lands where the platform is taking the ground this step.
    const engine::Vec2 carried = GroundMove();
    engine::SceneObject* object =
        engine::Templates::TryInstantiate(m_Flame_prefab, GetObject().Position() + engine::Vec3{carried.x, carried.y, 0.0f});
    FlareRazerFlame* flame = object ? object->GetComponent<FlareRazerFlame>() : nullptr;
    if (!flame) {
        // The static flag is shared by all waves, so a bad template name is logged once and not
        // for each cast.
        static bool s_Said = false;
        if (!s_Said) engine::Log::Error("flare razer wave: no \"" + m_Flame_prefab + "\" flame; the wave ends");
        s_Said = true;
        if (object) engine::Destroy(object);
        Remove();
        return;
    }
    // The flame is already made and stays behind to play its water clip; the wave ends without
    // spreading fire or moving on.
    if (RelicKit::WaterAt({p.x, p.y + kWaterLift})) {
        flame->PlayInWater();
        Remove();
        return;
    }
    // Uses the spot read at the start, lowered by kFireDrop, so the fire catches in the ground
    // under this flame and not under the next.
    CircularFloodFill::LaunchFireSpread(RelicKit::CurrentLevel(), {p.x, p.y - kFireDrop}, kFireSideCells, kFireUpDownCells);
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{m_MoveDir.x * Gap, m_MoveDir.y * Gap, 0.0f});
    if (++m_TotalFlames >= kMaxFlames) Remove();
}

// The attack starts off and waits for the dig step. The water check keeps the burn clip from
// replacing the water one if the flame is enabled again.
void FlareRazerFlame::OnEnable()
{
    m_Timer = 0;
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    if (m_Anim && !m_InWater) m_Anim->PlayAnimation(kBurn, true);
}

void FlareRazerFlame::PlayInWater()
{
    // This flag also keeps the dig step from turning the attack back on, so a flame in water does
    // no harm for its whole life.
    m_InWater = true;
    if (m_Anim) m_Anim->PlayAnimation(kInWater, true);
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
}

bool FlareRazerFlame::InWater() const { return m_InWater; }

// The timer is raised first, so the first step counts as 1. The attack goes on in the dig step and
// off at kBurnEnd + 1, which leaves step kBurnEnd itself still burning.
void FlareRazerFlame::OnFixedUpdate()
{
    ++m_Timer;
    if (m_Timer == kDigStep) {
        const engine::Vec3 p = GetObject().Position();
        float side = 0.0f;
        if (Player* hero = StageController::CurrentHero()) {
            const float dx = hero->GetObject().Position().x - p.x;
            // The hole is shifted toward the hero's side. With the hero at the same x, or no hero,
            // it is dug straight at the flame.
            side = dx > 0.0f ? kDigTowardHero : (dx < 0.0f ? -kDigTowardHero : 0.0f);
        }
        Level* level = RelicKit::CurrentLevel();
        // Digging needs both a level and a Vazovi instance; without them the flame skips the hole
        // but still turns its attack on.
        if (Vazovi* shovel = level ? Vazovi::Instance() : nullptr) {
            shovel->Dig(p + engine::Vec3{side, kDigLift, 0.0f}, level, engine::Vec2{kDigWidth, kDigHeight}, false, 0, kDigPuffs,
                        nullptr, &GetObject());
        }
        if (m_AttackTrigger && !m_InWater) m_AttackTrigger->SetActive(true);
    } else if (m_Timer == kBurnEnd + 1) {
        if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    }
}
