#pragma once
// Every blast hurts and digs through one short-lived pooled object, the "explosion trigger": a
// circle trigger with a damage source and this component. The caller takes one from the pool,
// places it at the blast's centre and sets radius, damage, targets and, where needed, timings and
// ID. Receivers tell one kind of blast from another by its ID: the cell bomb's "bombcell" takes cell
// dirt away with its dirt; a bomb skeleton's blast makes what it kills drop its gems.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class CircleCollider;
}
class DoDamage;

class Explosion : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Explosion";
    static constexpr std::string_view kTemplateName = "explosion trigger";
    static constexpr std::string_view kDefaultId = "explosion trigger";
    static constexpr std::string_view kSkeletonBombId = "skeleton bomb";
    static constexpr int kDefaultExplodeTime = 3;
    static constexpr int kDefaultDigTime = 1;

    enum class TARGET_ELEMENT { PLAYER = 0, ENEMIES = 1, ALL = 2 };

    // The source's object carries a blast of that ID.
    static bool IsBlast(const engine::SceneObject& source, std::string_view id)
    {
        const Explosion* blast = source.GetComponent<Explosion>();
        return blast && blast->m_ID == id;
    }

    // Registers the pooled template: a circle trigger, its damage source and this component.
    static void RegisterTemplate();

    // One blast from the pool at that point, already reset, with the radius, damage and targets
    // set. nullptr (an error naming the caller) when the pool cannot give one; the caller's own
    // effects still play.
    static Explosion* Spawn(std::string_view caller, engine::Vec3 position, float radius, int damagePoints,
                            TARGET_ELEMENT targets = TARGET_ELEMENT::ENEMIES, bool destroyDirt = true);

    // The blast radius (the trigger circle's).
    void SetRadius(float radius);
    float Radius() const;
    void SetTargetElements(TARGET_ELEMENT targetElements, bool destroyDirt);
    DoDamage* Damage() const { return m_Damage; }
    int Timer() const { return timer; }

    // Links, set by the template.
    engine::CircleCollider* m_Collider = nullptr;
    DoDamage* m_Damage = nullptr;

    // Callers may overwrite these after taking the object from the pool.
    bool m_DestroyDirt = true;
    int m_ExplodeTime = kDefaultExplodeTime;
    int m_DigTime = kDefaultDigTime;
    std::string m_ID = std::string(kDefaultId);

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void ResetForUse();
    void DigCircle();

    int timer = 0;
};
