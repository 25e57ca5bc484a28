/*
 * Spawns columns of floating crystals on a timer and keeps the pool they are reused from.
 * InitThreatInLevel switches it on or off by room type. While enabled, the fixed step derives a
 * centre from the camera, snaps the spawn points to rows m_Spacing apart and, once the interval
 * has passed, tries one crystal per point. SpawnCrystal takes a crystal from the pool, places it
 * and calls Init, after which the crystal moves itself. SetUp must come before the spawn points
 * and interval are used, so awake, level set-up and the step all call it.
 */
#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"

#include <cmath>
#include <limits>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kGemborePercent = 20;
constexpr int kSpikePercent = 10;
constexpr float kTombRoomMargin = 40.0f;
constexpr float kQueryScreenPadding = 32.0f;
constexpr int kRowsBelowCentre = 2;

// Halves go to the even neighbour, in double precision.
int LatticeRow(double v) { return static_cast<int>(std::nearbyint(v)); }

bool IsStagesFirstLevel(const Level& level)
{
    const StageController* stage = StageController::Instance();
    // Compares addresses, so it must be given the very level object that the stage's list holds.
    return stage && !stage->levels.empty() && stage->levels.front() == &level;
}
} // namespace

void CrystalContThreatGenerator::RegisterOnStage()
{
    StageController::RegisterThreatManager("CrystalContThreatGenerator", [](engine::SceneObject& stage) {
        stage.AddComponent<CrystalContThreatGenerator>().SetEnabled(false);
    });
}

void CrystalContThreatGenerator::SetUp()
{
    // Several callers reach this, and a second pass would wipe the spawn points already worked
    // out.
    if (m_SetUp) return;
    m_SetUp = true;
    s_Instance = this;
    m_SpawnPos.assign(static_cast<size_t>(std::max(0, m_SpawnCount)), engine::Vec3{});
    m_CrystalXSpeed = kCrystalXSpeed;
    // The time a crystal needs to drift half a spacing in x: 500 * 0.5 / 17.67767 is about 14.14
    // s. It is worked out once, so changing m_Spacing after set-up moves the rows but not the
    // interval.
    m_SpawnInterval = m_Spacing * 0.5f / kCrystalXSpeed;
}

void CrystalContThreatGenerator::OnDestroy()
{
    // A later generator may have taken over the instance, and it must not be cleared by this one.
    if (s_Instance == this) s_Instance = nullptr;
}

// ------------------------------------------------------------------ level set-ups

void CrystalContThreatGenerator::InitThreatInLevel(Level& level)
{
    SetUp();
    const SpecialRoomType type = level.m_SpecialType;
    // The stage's first level counts as a crystal core in that theme even when its own room type
    // says otherwise.
    if (type == SpecialRoomType::CRYSTAL_CORE || type == SpecialRoomType::CRYSTAL_CORE_END ||
        (StageController::Theme == StageController::THEME_ID::CHRYSTAL_CORE && IsStagesFirstLevel(level))) {
        InitCrystalCore(level);
    } else if (type == SpecialRoomType::TOMB_ROOM) {
        InitTombRoom(level);
    } else if (type == SpecialRoomType::ENDLESS_TOWER) {
        InitEndlessTower(level);
    }
    // Any other level leaves a running generator running.
}

void CrystalContThreatGenerator::EnableGenerator()
{
    // The timer restarts only when the generator was off, so going from one crystal level to the
    // next does not delay the column that is due.
    if (!IsEnabled()) m_Time = 0.0f;
    SetEnabled(true);
}

void CrystalContThreatGenerator::InitCrystalCore(Level& level)
{
    EnableGenerator();
    if (IsStagesFirstLevel(level) && !m_PrespawnedCrystals) PrespawnLattice();
    m_CurrentSpawnType = SPAWN_TYPE::CRYSTAL_CORE;
}

void CrystalContThreatGenerator::InitEndlessTower(Level&)
{
    EnableGenerator();
    m_CurrentSpawnType = SPAWN_TYPE::BOSS_CRYSTAL;
}

void CrystalContThreatGenerator::InitTombRoom(Level&)
{
    // Done once, and only if the generator was running: crystals beyond the view's margin are
    // hidden, while those in sight drift on by themselves. The test needs the enabled state, so
    // SetEnabled(false) comes last.
    if (IsEnabled() && !m_HasRemovedCrystalsInTombRoom) {
        m_HasRemovedCrystalsInTombRoom = true;
        const StageController* stage = StageController::Instance();
        for (const auto& c : m_CrystalPool) {
            FloatingCrystal* crystal = c.Get();
            if (crystal && stage && stage->IsObjectOffscreen(crystal->GetObject(), kTombRoomMargin)) crystal->GetObject().SetActive(false);
        }
    }
    SetEnabled(false);
}

// ------------------------------------------------------------------ spawning

void CrystalContThreatGenerator::UpdateCentre()
{
    const CameraController* cam = CameraController::Instance();
    const float camY = cam ? cam->GetObject().Position().y : 0.0f;
    // Only y follows the camera. With the default offset x stays at -290 + 264 = -26.
    m_Origin = engine::Vec3{m_AreaOffset.x + kCentreX, m_AreaOffset.y + camY, 0.0f};
}

void CrystalContThreatGenerator::PrespawnLattice()
{
    m_PrespawnedCrystals = true;
    UpdateCentre();
    const float s = m_Spacing;
    if (s <= 0.0f) {
        engine::Log::Error("CrystalContThreatGenerator: m_Spacing " + std::to_string(s) + " is not above 0; no lattice");
        return;
    }
    const int r = LatticeRow(static_cast<double>(m_Origin.y) / s);
    for (int i = 0; i < 3; ++i) {
        for (int j = -5; j <= -1; ++j) {
            // The three columns lie half a spacing apart, and each is raised half a spacing over
            // the one before, which makes the diagonal. Skipping two rows of the middle column
            // leaves 5 + 3 + 5 = 13 places, of which SpawnCrystal drops those that are already
            // past removal.
            if (i == 1 && j >= -2) continue;
            const float x = m_Origin.x + s * static_cast<float>(i) * 0.5f;
            const float y = m_GlobalOffset.y + (3.0f * s + s * static_cast<float>(r)) + s * static_cast<float>(j) + s * static_cast<float>(i) * 0.5f;
            SpawnCrystal(engine::Vec3{x, y, 0.0f});
        }
    }
}

void CrystalContThreatGenerator::OnFixedUpdate()
{
    SetUp();
    UpdateCentre();
    if (m_Spacing <= 0.0f) return;
    const engine::Vec3 moved = m_Origin - m_PrevCenter;
    // The limit is a squared length, so moves below 0.00001 units do not recompute the points.
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z >= 1e-10f) {
        const int r = LatticeRow(static_cast<double>(m_Origin.y) / m_Spacing);
        for (size_t k = 0; k < m_SpawnPos.size(); ++k) {
            // Rows sit on multiples of the spacing, so a small camera move does not shift the
            // lattice. With the camera at y 1000 the origin is at 100 and the row is 0; the eight
            // points then run from 240 - 1000 = -760 to 240 + 2500 = 2740.
            m_SpawnPos[k] = engine::Vec3{m_Origin.x, m_GlobalOffset.y + m_Spacing * static_cast<float>(r + static_cast<int>(k) - kRowsBelowCentre), 0.0f};
        }
        m_PrevCenter = m_Origin;
    }
    m_Time += static_cast<float>(engine::Time::FixedDeltaTime());
    if (m_Time >= m_SpawnInterval) {
        m_Time = 0.0f;
        for (int k = 0; k < static_cast<int>(m_SpawnPos.size()); ++k) SpawnCrystal(k);
    }
}

void CrystalContThreatGenerator::SpawnCrystal(int i)
{
    if (i >= 0 && i < static_cast<int>(m_SpawnPos.size())) SpawnCrystal(m_SpawnPos[static_cast<size_t>(i)]);
}

void CrystalContThreatGenerator::SpawnCrystal(engine::Vec3 pos)
{
    // Tested before the pool is touched, so no crystal is activated for a place where it would be
    // removed at once.
    if (FloatingCrystal::ShouldRemove(pos)) return;
    FloatingCrystal* crystal = GetCrystalFromPool();
    if (!crystal) return;
    crystal->GetObject().SetPosition(pos);
    FloatingCrystal::TYPE type = FloatingCrystal::TYPE::STANDARD;
    const EnchantressMoveSettings* settings = EnchantressMoveSettings::Instance();
    // The spike roll is made only when no captured boss was chosen. With boss crystals allowed and
    // the debug switch off, 20 in 100 take the boss branch and 10 per cent of the other 80, so 8
    // in 100, become spikes.
    if (m_CurrentSpawnType == SPAWN_TYPE::BOSS_CRYSTAL &&
        ((m_CanSpawnGemboreCrystals && Utilities::GetRandomPercent(kGemborePercent)) || (settings && settings->DEBUG_GEMBORE()))) {
        type = FloatingCrystal::GetRandomBossCrystalType();
    } else if (Utilities::GetRandomPercent(kSpikePercent)) {
        type = FloatingCrystal::TYPE::SPIKE;
    }
    // Init is required here: a reused crystal still carries the type, course and flags of its last
    // flight.
    crystal->Init(type);
}

// ------------------------------------------------------------------ the pool

FloatingCrystal* CrystalContThreatGenerator::GetCrystalFromPool()
{
    for (const auto& c : m_CrystalPool) {
        FloatingCrystal* crystal = c.Get();
        if (crystal && !crystal->GetObject().ActiveInHierarchy()) {
            // Activated before it is handed out, so the next call in the same column cannot pick
            // it again.
            crystal->GetObject().SetActive(true);
            return crystal;
        }
    }
    engine::SceneObject* made = engine::Templates::TryInstantiate(FloatingCrystal::kTemplate);
    FloatingCrystal* crystal = made ? made->GetComponent<FloatingCrystal>() : nullptr;
    if (!crystal) {
        if (!m_LoggedMissingTemplate) engine::Log::Error("CrystalContThreatGenerator: the template \"FloatingCrystal\" is missing or has no FloatingCrystal; no crystals");
        // Set after the first report, so a missing template does not fill the log with an error
        // for every spawn.
        m_LoggedMissingTemplate = true;
        if (made) engine::Destroy(made);
        return nullptr;
    }
    crystal->SetGenerator(this);
    AddCrystalToPool(*crystal);
    return crystal;
}

std::vector<FloatingCrystal*> CrystalContThreatGenerator::GetPoolCopy() const
{
    std::vector<FloatingCrystal*> out;
    out.reserve(m_CrystalPool.size());
    // Entries may be null where a crystal has died, so the caller must check each one.
    for (const auto& c : m_CrystalPool) out.push_back(c.Get());
    return out;
}

void CrystalContThreatGenerator::AddCrystalToPool(FloatingCrystal& crystal)
{
    for (const auto& c : m_CrystalPool) {
        // A crystal is listed once; a duplicate would leave an entry behind, as
        // RemoveCrystalFromPool erases just the first match.
        if (c.Get() == &crystal) return;
    }
    m_CrystalPool.emplace_back(&crystal);
}

void CrystalContThreatGenerator::RemoveCrystalFromPool(FloatingCrystal* crystal)
{
    for (auto it = m_CrystalPool.begin(); it != m_CrystalPool.end(); ++it) {
        if (it->Get() == crystal) {
            m_CrystalPool.erase(it);
            return;
        }
    }
}

void CrystalContThreatGenerator::DisableAllCrystals()
{
    // Hiding keeps the crystals in the pool for reuse. Destroying them here would be different,
    // because their OnDestroy erases entries from the vector being walked.
    for (const auto& c : m_CrystalPool) {
        if (FloatingCrystal* crystal = c.Get()) crystal->GetObject().SetActive(false);
    }
}

void CrystalContThreatGenerator::Stop()
{
    DisableAllCrystals();
    SetEnabled(false);
}

FloatingCrystal* CrystalContThreatGenerator::GetClosestBossCrystalBetween(engine::Vec3 min, engine::Vec3 max) const
{
    const EnchantressMoveSettings* settings = EnchantressMoveSettings::Instance();
    if (!settings) return nullptr;
    const float range = settings->m_ChooseCrystal.m_RangeX;
    FloatingCrystal* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (const auto& c : m_CrystalPool) {
        FloatingCrystal* crystal = c.Get();
        if (!crystal || crystal->State() != FloatingCrystal::STATE::FLOAT || !crystal->GetObject().ActiveInHierarchy()) continue;
        const engine::Vec3 p = crystal->GetObject().Position();
        if (!(min.y < p.y && p.y < max.y)) continue;
        // The two paddings cancel in x, so the crystal must be within the plain width, while in y
        // it may be up to 32 units outside.
        if (FloatingCrystal::IsOffScreen(p, kQueryScreenPadding, -kQueryScreenPadding)) continue;
        // The x window is centred on min.x and runs range units to both sides; of max only the
        // height is used.
        if (p.x < min.x - range || p.x > min.x + range) continue;
        const engine::Vec3 d3 = p - min;
        const float d = d3.x * d3.x + d3.y * d3.y + d3.z * d3.z;
        // Any captured-boss crystal beats the plain ones; among the plain ones the nearest wins.
        if ((d < bestD && (!best || !best->IsGembore())) || crystal->IsGembore()) {
            // Once a captured-boss crystal is held, a plain one cannot replace it, but another
            // captured-boss crystal does so without regard to distance.
            best = crystal;
            bestD = d;
        }
    }
    return best;
}
