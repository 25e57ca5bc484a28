#include "enemies/ground/TrashGoon.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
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
    moveAxis = (ZRot / 90) % 2 == 0 ? engine::Vec2{1.0f, 0.0f} : engine::Vec2{0.0f, 1.0f};
    if (withDebug) debug = true;
    if (TrashGoonManager* manager = StageManager()) manager->AddGoon(*this);
    isContinuousEnemy = continuous;
    localDown = GetLocalDownFromRot(ZRot);
    initialPosition = GetObject().Position();
    isInitialised = true;
}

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

void TrashGoon::ResetRareTrash() { isRareTrashInitialised = false; }

std::optional<int> TrashGoon::GetRareTrashIndex()
{
    if (rareTrash.empty()) return std::nullopt;
    return rareTrash[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(rareTrash.size())))];
}

void TrashGoon::RemoveRareTrash(int index) { std::erase(rareTrash, index); }
