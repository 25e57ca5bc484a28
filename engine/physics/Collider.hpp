#pragma once
// Base of the box, circle, capsule, polygon and edge colliders.
//
// A collider joins the body of the nearest Rigidbody on its object or a parent; without one it is
// static and follows its own object. Enabling, disabling and destroying take effect at once; a
// collider that leaves the world sends exit notices for everything it was touching.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Query.hpp"

namespace engine {

class Rigidbody;
class ShapeBuilder;
struct ColliderState;

enum class ColliderShape { BOX, CIRCLE, CAPSULE, POLYGON, EDGE };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    // Local offset of the shape from the object's origin (scaled with the object).
    Vec2 Offset() const { return m_Offset; }
    void SetOffset(Vec2 offset);

    // The collider's own material, else its body's, else the default one.
    const std::shared_ptr<PhysicsMaterial>& SharedMaterial() const { return m_Material; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material);
    PhysicsMaterial EffectiveMaterial() const;
    // Re-reads the material values after they were changed in place.
    void RefreshMaterial();

    // One-way behaviour comes from a PlatformEffector on the same object.
    bool IsUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used);
    bool HasOneWayEffector() const;

    int Layer() const;
    Rigidbody* AttachedRigidbody() const;
    // In the physics world: enabled, active, with valid geometry.
    bool IsInWorld() const;
    // World-space box around the shapes; empty when not in the world.
    Rect Bounds() const;
    bool OverlapPoint(Vec2 point) const;
    // Whether the two shapes overlap or touch now.
    bool IsTouching(const Collider& other) const;
    bool IsTouchingLayers(LayerMask layers = LayerMask::Everything()) const;
    // Colliders overlapping this one (not those on the same body), in a stable order.
    std::vector<Collider*> Overlap(const QueryFilter& filter) const;
    int Overlap(const QueryFilter& filter, std::span<Collider*> results) const;

    // Internal: the physics world's record of this collider.
    ColliderState* State() const { return m_State; }
    // Emits the shapes in the collider's own object space; false (after logging) refuses bad geometry.
    virtual bool BuildShapes(ShapeBuilder& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformMarked() override;
    // Subclasses call this after changing their geometry.
    void Rebuild();

private:
    friend class Physics;
    // Builds colliders added since the last step or query.
    void FlushPending() const;
    // The physics world's record of the collider, kept inside it: rooms make colliders by the
    // hundred per build, and a record of its own was one more heap block each. Collider.cpp checks
    // that the record fits.
    static constexpr std::size_t kStateBytes = 208;
    alignas(std::max_align_t) unsigned char m_StateStorage[kStateBytes];
    ColliderState* m_State;   // in m_StateStorage
    std::shared_ptr<PhysicsMaterial> m_Material;
    Vec2 m_Offset;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
};

} // namespace engine
