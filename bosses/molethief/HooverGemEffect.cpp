/*
 * Spawns gems from one or more origins and winds each into a target, calling back to the owner
 * when a gem leaves and when it arrives. Init turns each origin's total into a random gem
 * sequence, which OnFixedUpdate uses up while it moves and collects the gems under way. Each
 * HooverGem keeps its own spiral as centre, angle and radius. IsFinished turns true once the
 * sequences are used up and no gem is left to catch.
 */
#include "bosses/molethief/HooverGemEffect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"

namespace Enemies::Mole_Thief {

namespace {
float GemStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
} // namespace

// Turns origin and target into a radius and an angle about the target. With target (0,0) and
// origin (30,40) at one z the radius is 50, so the gem starts on its origin.
void HooverGem::Init(engine::Vec3 origin, engine::Vec3 targetPos, int value)
{
    orbitCentre = targetPos;
    const float dx = origin.x - targetPos.x, dy = origin.y - targetPos.y, dz = origin.z - targetPos.z;
    radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    angle = std::atan2(dy, dx);
    Value = value;
    const std::string clip = std::to_string(value);
    if (animated && animated->HasAnimation(clip)) animated->PlayAnimation(clip, true);
    UpdatePosition();
}

void HooverGem::UpdatePosition()
{
    GetObject().SetPosition(engine::Vec3{orbitCentre.x + std::cos(angle) * radius, orbitCentre.y + std::sin(angle) * radius, orbitCentre.z});
}

void HooverGem::Step()
{
    const float s = GemStepLength();
    angle -= 6.0f * s;
    radius -= s * radiusAcceleration;
    // Added per step whatever its length: the pull is 9, then 29, then 49.
    radiusAcceleration += 20.0f;
    // The clamp gives exactly 0, the value HooverGem::IsFinished compares with.
    if (radius < 0.0f) radius = 0.0f;
    UpdatePosition();
}

void HooverGem::DestroyMe() { engine::Destroy(&GetObject()); }

float HooverGemEffect::Init(const std::vector<engine::Vec3>& origins, engine::Vec3 targetPos, const std::vector<int>& totalValues,
                            const RandomGemSequence::ValueWeights& valueWeights, std::function<void(int)> onSpawn,
                            std::function<void(int)> onCatch)
{
    target = targetPos;
    onSpawnGem = std::move(onSpawn);
    onCatchGem = std::move(onCatch);
    spawnData.clear();
    int longest = 0;
    for (size_t i = 0; i < origins.size(); ++i) {
        const int total = i < totalValues.size() ? totalValues[i] : 0;
        spawnData.emplace_back(origins[i], RandomGemSequence(total, valueWeights));
        longest = std::max(longest, spawnData.back().gemSequence.GetLength());
    }
    return static_cast<float>(longest) * kSecondsPerGem;
}

void HooverGemEffect::OnFixedUpdate()
{
    // The count is tested before it goes up: call 1 sees 0 and spawns nothing, call 2 sees 1 and
    // spawns, and so on every second call.
    if (timerFrames++ % gemSpawnInterval == 1) {
        for (GemSpawnData& data : spawnData) {
            if (data.gemSequence.IsFinished()) continue;
            const int value = data.gemSequence.GetNextGem();
            engine::SceneObject* object = engine::Templates::Has(hooverGemPrefab)
                                              ? engine::Templates::TryInstantiate(hooverGemPrefab, data.origin)
                                              : nullptr;
            HooverGem* gem = object ? object->GetComponent<HooverGem>() : nullptr;
            if (gem) {
                gem->Init(data.origin, target, value);
                activeGems.emplace_back(gem);
            } else {
                // Without its picture the gem still counts: caught at once.
                m_InFlightValues.push_back(value);
            }
            if (onSpawnGem) onSpawnGem(value);
        }
    }
    // Runs backwards so that erasing entry i does not shift the entries still to visit. A gem that
    // reaches radius 0 is collected on the next call; an empty handle is dropped without
    // onCatchGem.
    for (int i = static_cast<int>(activeGems.size()) - 1; i >= 0; --i) {
        HooverGem* gem = activeGems[i].Get();
        if (gem && !gem->IsFinished()) {
            gem->Step();
            continue;
        }
        const int value = gem ? gem->Value : 0;
        activeGems.erase(activeGems.begin() + i);
        if (gem) {
            if (onCatchGem) onCatchGem(value);
            gem->DestroyMe();
        }
    }
    for (int value : m_InFlightValues) {
        if (onCatchGem) onCatchGem(value);
    }
    m_InFlightValues.clear();
}

bool HooverGemEffect::IsFinished() const
{
    if (!activeGems.empty() || !m_InFlightValues.empty()) return false;
    return std::all_of(spawnData.begin(), spawnData.end(), [](const GemSpawnData& d) { return d.gemSequence.IsFinished(); });
}

} // namespace Enemies::Mole_Thief
