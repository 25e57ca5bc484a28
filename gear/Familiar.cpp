#include "gear/Familiar.hpp"

bool Familiar::IsAmiiboType(FamiliarType type)
{
    const int t = static_cast<int>(type);
    return t >= static_cast<int>(FamiliarType::Amiibo_Delvar) && t <= static_cast<int>(FamiliarType::Amiibo_Ostrum);
}

void Familiar::Init(Player* hero, bool hasInfiniteHealthFromGenie, int powerLevel, int recolourIndex)
{
    m_Player = hero;
    m_HasInfiniteHealthFromGenie = hasInfiniteHealthFromGenie;
    m_PowerLevel = powerLevel;
    m_RecolourIndex = recolourIndex;
}

void Familiar::Appear(APPEAR_TYPE type, bool /*flashEffect*/, bool /*spawnedByGenie*/, int /*eggSiblingID*/)
{
    m_AppearType = type;
}

void Familiar::ReappearFromTunnel(float x, float y, float z, ReappearType /*type*/)
{
    GetObject().SetPosition(engine::Vec3{x, y, z});
}
