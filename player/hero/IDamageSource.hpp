#pragma once
// What the hero's hit pipeline reads of the thing that hurt it. The enemy framework's damage source
// fills it in.
class IDamageSource {
public:
    virtual ~IDamageSource() = default;
    virtual int DamagePoints() const = 0;
    virtual bool UseDefaultElectrocutionDamage() const { return false; }
    virtual bool Electrocutes() const { return false; }
    virtual bool IsFire() const { return false; }
    virtual bool IsExplosion() const { return false; }
    virtual bool IsIce() const { return false; }
    virtual bool IsWind() const { return false; }
};
