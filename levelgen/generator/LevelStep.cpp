// The level's own fixed step (timers, lava sparks, the genie boss room's environment), what
// switching its object on and off does, and the developer print of its first update.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/ThemeElements.hpp"
#include "levelgen/dressing/GenieRoom.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr std::string_view kLavaParticle = "lava_particle";
constexpr float kSparkDepth = 10.0f;

// Flagged names of a chunk whose cracks never open on their own.
constexpr std::string_view kAlwaysSecretFlags[] = {"Wall_crack_always_secret", "Editor_screw_side_always_secret"};

// The flag's position in ElementFlags() is its bit number in flaggedContent: a name at index 3 is
// set when the value has 8 in it. A name the list lacks answers false instead of reading some
// other bit.
bool HasFlag(int32_t flaggedContent, std::string_view flag)
{
    const auto& flags = ThemeElements::ElementFlags();
    const auto it = std::find(flags.begin(), flags.end(), flag);
    return it != flags.end() && (flaggedContent >> (it - flags.begin()) & 1) != 0;
}

} // namespace

// Each guard leaves without a word, so silence is the usual result. What gets printed is a
// main-path level entered from the top, with an open, locked or bombable side exit, whose
// catalogue entry carries an always-secret flag.
void Level::LogLevelData() const
{
    if (!m_Entrance || m_IsSideRoom) return;
    if (m_Entrance->m_Geometry != RoomExit::GEOMETRY::TOP_WIDE && m_Entrance->m_Geometry != RoomExit::GEOMETRY::TOP_NARROW)
        return;
    const SideExitType exitType = m_SideRoomInfo.exitType;
    if (exitType != SideExitType::OPEN && exitType != SideExitType::LOCKED && exitType != SideExitType::BOMBABLE_WALL)
        return;
    // The local shared pointer keeps the catalogue alive while vertical and entry point into it.
    const std::shared_ptr<const LevelContentData> catalogue = LevelContentData::Instance;
    if (!catalogue) return;
    const auto* vertical = catalogue->GetLevelList(Context().Theme(), LevelContentData::VERTICAL);
    if (!vertical) return;
    const auto entry = std::find_if(vertical->begin(), vertical->end(), [&](const LevelContentData::LEVEL_DATA& d) {
        return d.level && d.level->name == m_LevelName;
    });
    if (entry == vertical->end()) return;
    if (std::none_of(std::begin(kAlwaysSecretFlags), std::end(kAlwaysSecretFlags),
                     [&](std::string_view flag) { return HasFlag(entry->flaggedContent, flag); })) {
        return;
    }
    namespace Log = engine::Log;
    Log::Info("****** LEVEL DATA: " + m_LevelName);
    Log::Info("data.flaggedContent: " + std::to_string(entry->flaggedContent));
    Log::Info("SIDE ROOM INFO:");
    Log::Info("Element: " + std::string(KeyElementName(m_SideRoomInfo.element)));
    Log::Info("Exit type: " + std::string(SideExitTypeName(exitType)));
    Log::Info("Quest ID: " + m_SideRoomInfo.questID);
    Log::Info("THEME FILTER:");
    for (const std::string& name : m_ThemeFilter) Log::Info(name);
    Log::Info("BANNED FILTER:");
    for (const std::string& name : m_BannedFilter) Log::Info(name);
    Log::Info("ADDED BANNED LIST:");
    for (const std::string& name : m_AddedBannedList) Log::Info(name);
}

void Level::OnFixedUpdate()
{
    ILevelContext& context = Context();
    ++m_Timer;
    // The second timer counts the steps since this level's location was last the current one, and
    // it drops to 0 at once on return.
    if (m_LocationId == context.CurrentLocationId()) {
        m_NotCurrentLocationTimer = 0;
    } else {
        ++m_NotCurrentLocationTimer;
    }
    DropLavaSparks();
    // The timer has already been raised in this step, so a level whose count began at 0 gets here
    // on its second step at the earliest. The tile grid must also have finished its first
    // activation.
    if (m_SpecialType == ::SpecialRoomType::GENIE_BOSS && HasBeenActivated && m_TileGrid &&
        m_TileGrid->m_FirstActivationIsComplete && m_Timer > 1) {
        context.StepGenieBossEnvironment(*this);
        if (genieBossLevelStateMachine) {
            // The cast gives null when there is no current state or the state lacks the
            // environment interface, and such a state is passed over.
            auto* environment = dynamic_cast<IGenieBossEnvironmentState*>(genieBossLevelStateMachine->GetCurrentState());
            if (environment) environment->CallFixedUpdateEvents(static_cast<float>(engine::Time::FixedDeltaTime()));
        }
    }
}

void Level::DropLavaSparks()
{
    ILevelContext& context = Context();
    // Stages up to and including the constant drop no sparks; the first one that can is one
    // higher.
    if (context.Stage() <= kNoLavaSparksAboveStage || m_IsBlackZiroveBossLevel) return;
    if (m_SpecialType == ::SpecialRoomType::MAZE_START || m_SpecialType == ::SpecialRoomType::MAZE_NORMAL ||
        m_SpecialType == ::SpecialRoomType::GENIE_BOSS) {
        return;
    }
    const bool flameJump = context.IsFlameJumpActiveInLevel(*this);
    if (context.Theme() != ThemeId::SMELT_WORKS && !flameJump) return;

    // The order decides when two conditions hold: an active lava tide sets the odds even while a
    // flame jump is running.
    const int odds = context.IsLavaActive() ? kSparkOddsWithLavaTide
                     : flameJump            ? kSparkOddsWithFlameJump
                                            : kSparkOddsInSmeltWorks;
    // The upper bound is left out of integer draws, so a step drops sparks with a chance of one in
    // odds, and the count drawn next is 1 or 2.
    if (engine::Random::Range(0, odds) != 0) return;
    const int count = engine::Random::Range(1, 3);
    const engine::Vec2 origin = GetObject().Position2D();
    for (int i = 0; i < count; ++i) {
        // Every spark takes its draws, also when the spark template is missing.
        const float x = engine::Random::Range(origin.x, origin.x + 16.0f * m_Width);
        // The room's position is its top left corner and heights run downwards, 16 units to a
        // tile. A room 10 tiles high at y 0 gets sparks between -160 and 0.
        const float y = engine::Random::Range(origin.y - 16.0f * m_Height, origin.y);
        // The sideways part may go either way but the upward part is at least 20, so a spark
        // starts upwards. Dividing by the length gives the sparks one speed whatever their angle.
        const float a = engine::Random::Range(-40.0f, 40.0f);
        const float b = engine::Random::Range(20.0f, 30.0f);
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

// The level's own dirt update runs first, then the context's for this level; OnDisable stops both
// in the same order, so a change to one pair needs its match in the other.
void Level::OnEnable()
{
    UpdatePDirtOnLevelEnabled();
    Context().UpdatePDirtOnLevelEnabled(*this);
}

void Level::OnDisable()
{
    StopPDirtCoroutines();
    Context().StopPDirtCoroutines(*this);
}

void Level::Clear()
{
    // The level owns its dirt tiles, so only empty entries can go stale.
    std::erase(m_DiggableTilesForInitialBorders, nullptr);
}
