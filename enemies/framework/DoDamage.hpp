#pragma once
// A damage source: the record of points and kinds on an object whose colliders hurt by touch.
// Receivers read it when one of their colliders meets one of the source's.
#include <string_view>

#include "engine/core/Event.hpp"
#include "player/hero/IDamageSource.hpp"

class Player;

class DoDamage : public IDamageSource {
public:
    using PlayerEvent = engine::Event<Player&>;

    int m_DamagePoints = 1;
    bool m_IsSpike = false;
    bool m_UseSpikeDetection = false;
    PlayerEvent m_PlayerEvent;
    bool m_IsIce = false;
    bool m_Electrocutes = false;
    bool m_UseDefaultElectrocutionDamage = true;

    int DamagePoints() const override { return m_DamagePoints; }
    bool IsSpike() const override { return m_IsSpike; }
    bool UseSpikeDetection() const override { return m_UseSpikeDetection; }
    bool IsIce() const override { return m_IsIce; }
    bool Electrocutes() const override { return m_Electrocutes; }
    void RaisePlayerEvent(Player& player) override { m_PlayerEvent.Invoke(player); }

    // The plain spike block placed from a level cell: a solid 16 x 16 box on layer "Spike", tagged
    // "kill player", turned by its cell, hurting 2 half pips through the spike edge test.
    static constexpr std::string_view kSpikeTemplate = "Spike";
    static void RegisterSpikeTemplate();
};
