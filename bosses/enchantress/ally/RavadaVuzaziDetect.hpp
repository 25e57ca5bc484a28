#pragma once
// Marks what the ally's detect trigger reacts to: an enchantress arm it can block, or a floating
// crystal it can parry. Sits on the arm's or the crystal's trigger object.
#include "engine/core/Object.hpp"

class EnchantressArm;
class FloatingCrystal;

class RavadaVuzaziDetect : public engine::Component {
public:
    enum class TYPE { ENCHANTRESS_ARM = 0, CRYSTAL = 1 };

    TYPE Type() const { return m_Type; }
    void SetType(TYPE type) { m_Type = type; }
    EnchantressArm* GetArm() const { return m_Arm.Get(); }
    FloatingCrystal* GetCrystal() const { return m_Crystal.Get(); }

    TYPE m_Type = TYPE::ENCHANTRESS_ARM;
    engine::Handle<EnchantressArm> m_Arm;
    engine::Handle<FloatingCrystal> m_Crystal;
};
