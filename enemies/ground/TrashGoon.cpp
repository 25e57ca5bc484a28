/*
 * Fixes a goon's surface directions from its rotation, enters it in the stage manager's list, and
 * rolls and throws the trash it sheds. Initialise has to run first, since Centre, and so each
 * thrown piece, uses the localDown it sets. HitTrash and DeathTrash just pick names and variants;
 * SpawnTrashParticle turns one pick into a pooled object. The rare list is static, so one goon's
 * drop takes that piece away from the others.
 */
#include "enemies/ground/TrashGoon.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "enemies/ground/TrashGoonManager.hpp"
#include "stage/StageController.hpp"

bool TrashGoon::isRareTrashInitialised = false;
std::vector<int> TrashGoon::rareTrash;

engine::Vec3 TrashGoon::GetLocalDownFromRot(int rotation)
{
    switch (rotation) {
    case 0: return {0.0f, -1.0f, 0.0f};
    case 90: return {1.0f, 0.0f, 0.0f};
    case 270: return {-1.0f, 0.0f, 0.0f};
    default: return {0.0f, 1.0f, 0.0f};
    }
}

int TrashGoon::RotationFromDegrees(float degrees)
{
    float turned = std::fmod(degrees, 360.0f);
    if (turned < 0.0f) turned += 360.0f;   // -90 is a wall on the left, as 270
    // 359.6 rounds to 360, which the remainder brings back to 0; 0.5 goes to 0 and 1.5 to 2.
    int rotation = static_cast<int>(std::nearbyint(turned)) % 360;   // ties to even
    if (rotation < 0) rotation += 360;
    return rotation;
}

TrashGoonManager* TrashGoon::StageManager()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->GetObject().GetComponent<TrashGoonManager>() : nullptr;
}

void TrashGoon::Initialise(bool continuous, bool withDebug)
{
    if (isInitialised) return;
    ZRot = RotationFromDegrees(GetObject().Rotation());
    // 0 and 180 give an even quotient and the x axis, 90 and 270 an odd one and the y axis, so the
    // axis runs along the surface.
    moveAxis = (ZRot / 90) % 2 == 0 ? engine::Vec2{1.0f, 0.0f} : engine::Vec2{0.0f, 1.0f};
    if (withDebug) debug = true;
    if (TrashGoonManager* manager = StageManager()) manager->AddGoon(*this);
    isContinuousEnemy = continuous;
    localDown = GetLocalDownFromRot(ZRot);
    initialPosition = GetObject().Position();
    isInitialised = true;
}

// Does not look at isInitialised, so RemoveGoon may be given a goon that was never added.
void TrashGoon::OnDestroy()
{
    if (TrashGoonManager* manager = StageManager()) manager->RemoveGoon(*this);
}

void TrashGoon::InitRareTrash()
{
    if (isRareTrashInitialised) return;
    rareTrash.clear();
    for (int i = 0; i < kRareTrashCount; ++i) rareTrash.push_back(i);
    isRareTrashInitialised = true;
}

// Leaves the list as it is: the remaining pieces can still be drawn until InitRareTrash refills
// it.
void TrashGoon::ResetRareTrash() { isRareTrashInitialised = false; }

std::optional<int> TrashGoon::GetRareTrashIndex()
{
    if (rareTrash.empty()) return std::nullopt;
    // The draw picks a position, not a piece: with {1, 4, 6} left it is 0 to 2, and position 1
    // returns piece 4.
    return rareTrash[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(rareTrash.size())))];
}

void TrashGoon::RemoveRareTrash(int index) { std::erase(rareTrash, index); }

std::vector<TrashGoon::TrashParticle> TrashGoon::HitTrash()
{
    std::vector<TrashParticle> pieces;
    const int count = engine::Random::Range(1, 4);
    for (int i = 0; i < count; ++i) pieces.push_back({std::string(kCommonTrash), engine::Random::Range(0, 4)});
    return pieces;
}

std::vector<TrashGoon::TrashParticle> TrashGoon::DeathTrash(bool fromSnowGlobe)
{
    std::vector<TrashParticle> pieces;
    const int common = engine::Random::Range(2, 4);
    for (int i = 0; i < common; ++i) pieces.push_back({std::string(kCommonTrash), engine::Random::Range(0, 4)});
    const int unusual = engine::Random::Range(2, 4);
    for (int i = 0; i < unusual; ++i) pieces.push_back({std::string(kUnusualTrash), engine::Random::Range(0, 7)});
    if (Utilities::GetRandomPercent(kUncommonPercent)) pieces.push_back({std::string(kUncommonTrash), engine::Random::Range(0, 5)});
    // The chance is rolled before fromSnowGlobe is looked at, so a snow globe goon makes this roll
    // too and just skips the draw of a piece.
    if (Utilities::GetRandomPercent(EnemyLinks::Drops().TrashGoonRareTrashChance()) && !fromSnowGlobe) {
        if (const std::optional<int> rare = GetRareTrashIndex()) {
            pieces.push_back({std::string(kRareTrash), *rare});
            RemoveRareTrash(*rare);
        }
    }
    return pieces;
}

// 16 units out of the surface: above the position on a floor, below it on a ceiling.
engine::Vec3 TrashGoon::Centre() const { return GetObject().Position() - localDown * 16.0f; }

engine::SceneObject* TrashGoon::SpawnTrashParticle(const TrashParticle& piece)
{
    // The throw is drawn before the pool is asked, so a piece it cannot give uses up the same
    // random numbers as one it can.
    const float up = engine::Random::Range(150.0f, 250.0f);
    const float side = engine::Random::Range(50.0f, 130.0f);
    const bool left = Utilities::GetRandomPercent(50);
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 8.0f;
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* object =
        pool ? pool->Create(piece.name, piece.index, Centre() + engine::Vec3{offset.x, offset.y, 0.0f}) : nullptr;
    if (!object) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Log::Error("trash goon: the pool gave no \"" + piece.name + "\" piece " + std::to_string(piece.index) +
                               "; pieces it cannot give are skipped");
        }
        return nullptr;
    }
    if (auto* body = object->GetComponent<engine::Rigidbody>()) {
        body->AddForce({left ? -side : side, up}, engine::ForceMode::IMPULSE);
    }
    return object;
}
