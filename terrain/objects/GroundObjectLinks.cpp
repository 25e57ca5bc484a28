/*
 * Keeps the one set of service hooks that objects in the ground call, and pays out gems itself
 * while no gem service is installed. Services hands out the same object that SpawnGems reads, so a
 * hook installed through it takes effect at once. Reset puts fresh defaults into that object.
 */
#include "terrain/objects/GroundObjectLinks.hpp"

#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

// A local static is built on the first call, so initialisers in other files may use it before this
// file's own have run.
GroundObjectServices& Storage()
{
    static GroundObjectServices services;
    return services;
}

// The plain gem templates by value, largest first: the catalogue's first three gems.
constexpr int kPlainGemValues[3] = {10, 5, 1};
constexpr int kPlainGemIndex[3] = {2, 1, 0};
constexpr int kMaxPlainGems = 64;

} // namespace

void GroundObjectServices::ZapWithGameCamera(int frames)
{
    if (CameraController* camera = CameraController::Instance()) camera->DoZapEffect(frames);
}

namespace GroundObjectLinks {

GroundObjectServices& Services() { return Storage(); }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Services(), true);

void Reset() { Storage() = GroundObjectServices{}; }

void SpawnGems(const GroundGemSpawn& spawn)
{
    if (Storage().spawnGems) {
        Storage().spawnGems(spawn);
        return;
    }
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    if (!catalogue || spawn.value <= 0) return;
    int left = spawn.value;
    int made = 0;
    for (int i = 0; i < 3 && made < kMaxPlainGems; ++i) {
        const std::string& name = catalogue->m_Gems_prefabs[kPlainGemIndex[i]];
        // Takes the largest gem that still fits: a value of 27 becomes 10, 10, 5, 1 and 1. At 64
        // gems the rest of the value is dropped.
        while (left >= kPlainGemValues[i] && made < kMaxPlainGems) {
            left -= kPlainGemValues[i];
            ++made;
            if (!name.empty()) engine::Templates::TryInstantiate(name, spawn.position, spawn.parent);
        }
    }
}

} // namespace GroundObjectLinks

#include "terrain/TerrainStageLink.hpp"
#include "terrain/objects/IGroundStage.hpp"

IGroundStage* GroundStage::Current() { return dynamic_cast<IGroundStage*>(TerrainStageLink::Current()); }
