// The level's own fixed step (timers, lava sparks, the genie boss room's environment) and what
// switching its object on and off does.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr std::string_view kLavaParticle = "lava_particle";
constexpr float kSparkDepth = 10.0f;

} // namespace

// Counts the step before anything reads the timer. The second timer holds the unbroken run of
// steps during which the current location was another one, and returns to 0 as soon as this room
// is current again.
void Level::OnFixedUpdate()
{
    ILevelContext& context = Context();
    ++m_Timer;
    if (m_LocationId == context.CurrentLocationId()) {
        m_NotCurrentLocationTimer = 0;
    } else {
        ++m_NotCurrentLocationTimer;
    }
    DropLavaSparks();
    // The environment waits until the room has been activated, its grid exists and has finished
    // its first activation, and the timer has passed 1.
    if (m_SpecialType == ::SpecialRoomType::GENIE_BOSS && HasBeenActivated && m_TileGrid &&
        m_TileGrid->m_FirstActivationIsComplete && m_Timer > 1) {
        context.StepGenieBossEnvironment(*this);
    }
}

// Rolls once per step for a burst of sparks. Sparks need the smelt works theme or an active flame
// jump, and the excluded stages and room types return before any random draw is made.
void Level::DropLavaSparks()
{
    ILevelContext& context = Context();
    if (context.Stage() <= kNoLavaSparksAboveStage || m_IsBlackZiroveBossLevel) return;
    if (m_SpecialType == ::SpecialRoomType::MAZE_START || m_SpecialType == ::SpecialRoomType::MAZE_NORMAL ||
        m_SpecialType == ::SpecialRoomType::GENIE_BOSS) {
        return;
    }
    const bool flameJump = context.IsFlameJumpActiveInLevel(*this);
    if (context.Theme() != ThemeId::SMELT_WORKS && !flameJump) return;

    // An active lava tide sets the odds first, then a flame jump, then the theme alone. The result
    // is a one in odds chance per step, so a larger number means fewer sparks.
    const int odds = context.IsLavaActive() ? kSparkOddsWithLavaTide
                     : flameJump            ? kSparkOddsWithFlameJump
                                            : kSparkOddsInSmeltWorks;
    if (engine::Random::Range(0, odds) != 0) return;
    // The upper bound is left out, so a burst has one or two sparks.
    const int count = engine::Random::Range(1, 3);
    const engine::Vec2 origin = GetObject().Position2D();
    for (int i = 0; i < count; ++i) {
        // Every spark takes its draws, also when the spark template is missing.
        const float x = engine::Random::Range(origin.x, origin.x + 16.0f * m_Width);
        // The room extends downwards from its origin at 16 units per tile, so y runs from the
        // bottom edge up to the origin.
        const float y = engine::Random::Range(origin.y - 16.0f * m_Height, origin.y);
        const float a = engine::Random::Range(-40.0f, 40.0f);
        const float b = engine::Random::Range(20.0f, 30.0f);
        // Scaling to length 1 gives sparks the same speed whatever their angle: a = 15 and b = 20
        // have length 25 and direction (0.6, 0.8). As b starts at 20, sparks always head upwards.
        const float length = std::sqrt(a * a + b * b);
        const engine::Vec2 direction = length > 0.00001f ? engine::Vec2{a / length, b / length} : engine::Vec2{};
        if (!engine::Templates::Has(kLavaParticle)) {
            LogSkippedTemplate(std::string(kLavaParticle));
            continue;
        }
        engine::SceneObject* spark = engine::Templates::TryInstantiate(kLavaParticle, {}, &GetObject());
        if (!spark) continue;
        spark->SetPosition(engine::Vec3{x, y, kSparkDepth});
        if (auto* body = spark->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(engine::Vec2{kSparkSpeed * direction.x, kSparkSpeed * direction.y});
        }
    }
}

void Level::OnEnable() { Context().UpdatePDirtOnLevelEnabled(*this); }

void Level::OnDisable() { Context().StopPDirtCoroutines(*this); }

void Level::Clear()
{
    // The level owns its dirt tiles, so only empty entries can go stale.
    std::erase(m_DiggableTilesForInitialBorders, nullptr);
}
