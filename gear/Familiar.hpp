#pragma once
// A companion creature of the hero: its kind, health, power level and the operations the familiar
// manager forwards. Only what the manager reads and calls lives here so far; movement, appearing
// and dying come with the familiars themselves.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Player;

class Familiar : public engine::Component {
public:
    enum class FamiliarType : int32_t {
        Grivane = 0, Fruddle = 1, Fairy = 2, Glubb = 3, Amiibo_Delvar = 4, Amiibo_Gold_Delvar = 5,
        Amiibo_Kelbrin = 6, Amiibo_Zaphet = 7, Amiibo_Ostrum = 8, None = 9, Zudozeda = 10,
    };
    enum class APPEAR_TYPE : int32_t { NONE = 0, FROM_EGG = 1, AMIIBO_SPAWN = 2, FROM_EGG_TWINS = 3 };
    enum class ReappearType : int32_t { TUNNEL_LOOP = 0, MAGIC_BAG = 1 };

    static bool IsAmiiboType(FamiliarType type);

    void Init(Player* hero, bool hasInfiniteHealthFromGenie, int powerLevel, int recolourIndex);
    void Appear(APPEAR_TYPE type, bool flashEffect, bool spawnedByGenie, int eggSiblingID);
    bool IsAmiibo() const { return IsAmiiboType(m_Type); }
    bool IsGrounded() const { return m_Type == FamiliarType::Glubb; }

    // Forwarded by the manager.
    virtual void SnapToPlayer() {}
    virtual void OnPlayerDamaged() {}
    virtual void OnPlayerHealed(bool /*isFullHeal*/) {}
    virtual void SetPhasing(bool /*phasing*/) {}
    virtual void SetInShop(bool /*inShop*/, engine::Vec3 /*shopPosition*/, bool /*reposition*/) {}
    virtual void SetBehindOpenShop() {}
    virtual void ResetFromBehindOpenShop() {}
    virtual void SetLayering(const char* /*sortingLayer*/, int /*sortingOrder*/, float /*z*/) {}
    virtual void ResetLayering() {}
    virtual void ToggleTimeScaleBypass(bool /*isActive*/) {}
    virtual void ReappearFromTunnel(float x, float y, float z, ReappearType /*type*/);
    // Figure companion reactions (their flying part's): AR_Cheer 0, AR_Cry 1, AR_Laugh 2, AR_VazoviSpin 3.
    enum class Reaction : int32_t { AR_Cheer = 0, AR_Cry = 1, AR_Laugh = 2, AR_VazoviSpin = 3 };
    virtual void TriggerReaction(Reaction /*reaction*/, float /*chance*/) {}
    virtual void BrandishReaction() {}
    virtual void StopBrandishReaction() {}

    FamiliarType m_Type = FamiliarType::None;
    int32_t Health = 3;
    bool m_HasInfiniteHealthFromGenie = false;
    int32_t m_PowerLevel = 1;
    int32_t m_RecolourIndex = -1;
    APPEAR_TYPE m_AppearType = APPEAR_TYPE::NONE;
    Player* m_Player = nullptr;
};
