#pragma once
// Scene objects, their transforms and components, and handles that test as gone once destroyed.
//
// Life cycle of a component: created -> OnAwake (first time its object is active in the hierarchy)
// -> OnEnable (inside instantiation when active) -> OnStart (once, before its first step)
// -> OnFixedUpdate / OnUpdate / OnLateUpdate -> OnDisable -> OnDestroy (end of the frame).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class SceneObject;
class Component;
class Scene;
class World;
class Routine;
class Collider;
struct Collision;
struct RoutineRecord;

// Blocks from the objects' pool for the small lists each object keeps (its components): one for
// every object of a room, so the general heap is left out of building and dropping rooms.
void* TakePooledBlock(std::size_t bytes);
void GivePooledBlock(void* block, std::size_t bytes) noexcept;

template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(TakePooledBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GivePooledBlock(p, n * sizeof(T)); }
    friend bool operator==(const PooledAllocator&, const PooledAllocator&) { return true; }
};

// Base of everything a handle can point at.
class Object {
public:
    Object() : m_AliveSlot(AcquireAliveSlot()), m_AliveGeneration(s_AliveGenerations[m_AliveSlot]) {}
    virtual ~Object() { ReleaseAliveSlot(m_AliveSlot); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components come and go by the thousand (a room's tiles): they are carved from
    // pooled blocks per size rather than from the general heap (which sanitized builds keep using).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept
    {
        ::operator delete(p, size, align);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    uint64_t InstanceId() const { return m_InstanceId; }
    // Liveness for handles: a slot of a shared table and the generation it had when this object
    // took it. Deleting the object moves the slot's generation on, so every handle to it expires
    // without each object carrying a reference-counted token of its own.
    uint32_t AliveSlot() const { return m_AliveSlot; }
    uint32_t AliveGeneration() const { return m_AliveGeneration; }
    static bool IsAlive(uint32_t slot, uint32_t generation) { return s_AliveGenerations[slot] == generation; }

protected:
    uint64_t m_InstanceId = NextInstanceId();

private:
    static uint64_t NextInstanceId();
    static uint32_t AcquireAliveSlot();
    static void ReleaseAliveSlot(uint32_t slot);
    // Never freed: handles may still be tested while statics are torn down at exit.
    static inline uint32_t* s_AliveGenerations = nullptr;
    uint32_t m_AliveSlot;
    uint32_t m_AliveGeneration;
};

[[noreturn]] void ThrowDeadHandle(const std::type_info& type, uint64_t instanceId);
// Readable class name (without "engine::"), for logs.
std::string TypeNameOf(const std::type_info& type);

// A weak reference: tests false once the target has been destroyed (end of the frame of Destroy).
// Identity is the instance id, so a handle to a destroyed object never equals one to a new object
// that happens to live at the same address.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : m_Ptr(p)
    {
        if (p) {
            m_Slot = p->AliveSlot();
            m_Generation = p->AliveGeneration();
            m_Id = p->InstanceId();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : m_Ptr(o.m_Ptr), m_Id(o.m_Id), m_Slot(o.m_Slot), m_Generation(o.m_Generation)
    {
    }

    T* Get() const { return m_Ptr && Object::IsAlive(m_Slot, m_Generation) ? m_Ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Reaching through an empty or dead handle throws (the engine logs it where it catches it).
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void Reset()
    {
        m_Ptr = nullptr;
        m_Id = 0;
        m_Slot = 0;
        m_Generation = 0;
    }
    // Identity, not liveness: two handles to the same dead object stay equal.
    bool operator==(const Handle& o) const { return m_Id == o.m_Id; }
    bool operator==(const T* p) const { return Get() == p; }
    // Raw pointer even after death (for removal from lists; not for identity, see operator==).
    T* Raw() const { return m_Ptr; }
    uint64_t Id() const { return m_Id; }

private:
    template <class U>
    friend class Handle;
    T* Checked() const
    {
        T* p = Get();
        if (!p) ThrowDeadHandle(typeid(T), m_Id);
        return p;
    }
    T* m_Ptr = nullptr;
    uint64_t m_Id = 0;   // 0 for an empty handle
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

template <class T>
Handle<T> MakeHandle(T* p) { return Handle<T>(p); }

// Opaque identifier of a running routine, for StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetObject() const { return *m_Object; }
    SceneObject* GetObjectPtr() const { return m_Object; }
    const std::string& Name() const;
    // Demangled class name, for logs and named operations.
    std::string TypeName() const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_Destroying; }

    // Runs the routine at once up to its first wait; it then resumes as its waits say.
    // Refused (logged, empty handle) while the object is inactive. Stops when the object is
    // deactivated or destroyed, not when this component is only disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Delayed calls by name (scaled seconds), cancelled by name or with the object's routines.
    void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelAllInvokes();
    bool IsInvoking(std::string_view name) const;

    // Lower values step first; ties keep creation order.
    virtual int ExecutionOrder() const { return 0; }

protected:
    virtual void OnAwake() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Physics notices (sent by the physics module to every component of both objects).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*c*/) {}
    virtual void OnCollisionStay(const Collision& /*c*/) {}
    virtual void OnCollisionExit(const Collision& /*c*/) {}
    // Its object's world transform went stale (the object or an ancestor moved or was reparented);
    // only for components that asked with WatchTransform. Must not touch the hierarchy.
    virtual void OnTransformMarked() {}

protected:
    // Asked before the component is added to an object (from its constructor).
    void WatchTransform() { m_WatchesTransform = true; }

private:
    friend class SceneObject;
    friend class World;
    friend struct ComponentAccess;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);

    SceneObject* m_Object = nullptr;
    uint64_t m_Seq = 0;
    int m_Order = 0;
    std::vector<RoutineRecord*> m_Routines;   // not yet ended, owned by the world
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;   // OnEnable ran and OnDisable has not yet
    bool m_Destroying = false;
    bool m_WantsUpdate = false;
    bool m_WantsFixedUpdate = false;
    bool m_WantsLateUpdate = false;
    bool m_WantsStart = false;
    bool m_InStartQueue = false;
    bool m_WatchesTransform = false;
};

// dynamic_cast<T*>(component), remembered per class: a failed cast walks the class hierarchy
// (hundreds of instructions for deep ones) and GetComponent asks thousands of times per room
// build. A class's T part sits at one fixed offset from its Component part, so a class seen
// once answers by a pointer compare. A class with two type_info copies only misses the cache.
template <class T>
T* ComponentCast(Component* c)
{
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool castable = false;
        };
        constexpr size_t kEntries = 8;
        thread_local Entry t_Entries[kEntries];
        thread_local size_t t_Next = 0;
        const std::type_info* type = &typeid(*c);
        for (const Entry& e : t_Entries) {
            if (e.type != type) continue;
            return e.castable ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        }
        T* t = dynamic_cast<T*>(c);
        Entry& e = t_Entries[t_Next++ % kEntries];
        e.type = type;
        e.castable = t != nullptr;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
}

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    const std::string& Name() const
    {
        if (m_NameFromTemplate) SpellCloneName();
        return m_Name;
    }
    void SetName(std::string name)
    {
        m_Name = std::move(name);
        m_NameFromTemplate = false;
    }
    // Whether Name() would answer name (without spelling a clone's name out).
    bool NameIs(std::string_view name) const;
    // Named as its template's clone, "TEMPLATE(Clone)", spelt out when the name is first asked for:
    // a stage build makes thousands of instances and asks few their names.
    void NameAsCloneOfTemplate()
    {
        if (!m_TemplateName) return;
        m_Name.clear();
        m_NameFromTemplate = true;
    }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        ++s_TransformEpoch;
        ++s_LayerEpoch;
    }
    // The template this object was built from (empty for objects made in code).
    const std::string& TemplateName() const { return m_TemplateName ? *m_TemplateName : NoTemplateName(); }
    // The catalogue's own copy of the name, which lives as long as the program.
    void SetTemplateName(const std::string* registeredName)
    {
        if (m_NameFromTemplate) SpellCloneName();   // the name it had stays
        m_TemplateName = registeredName;
    }

    // Active flags.
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_Destroying; }

    // Hierarchy.
    SceneObject* Parent() const { return m_Parent; }
    Scene* GetScene() const;
    SceneObject& Root();
    int ChildCount() const { return static_cast<int>(Children().size()); }
    SceneObject* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Reparents; keeps the world position when worldPositionStays. nullptr moves it to its scene's roots.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    SceneObject* FindChild(std::string_view exactName) const;
    SceneObject* FindChildWithPrefix(std::string_view prefix) const;
    // Depth-first search of the whole subtree by exact name.
    SceneObject* FindInDescendants(std::string_view exactName) const;
    bool IsChildOf(const SceneObject* ancestor) const;
    // Makes a new, empty child object (active, at the parent's position).
    SceneObject& CreateChild(std::string name);

    // Transform. Positions keep a z for ordering; rotation is about z in degrees.
    // World values are cached until this object or an ancestor moves or is reparented.
    Vec3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 p) { m_LocalPosition = p; MarkTransformChanged(); }
    void SetLocalPosition(Vec2 p) { SetLocalPosition(Vec3{p.x, p.y, m_LocalPosition.z}); }
    Vec3 Position() const
    {
        if (m_WorldDirty) RefreshWorldTransform();
        return m_World.position;
    }
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p.x, p.y, Position().z}); }
    Vec2 Position2D() const { return Position().XY(); }
    float LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(float degrees) { m_LocalRotation = degrees; MarkTransformChanged(); }
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 s) { m_LocalScale = s; MarkTransformChanged(); }
    void SetLocalScale(Vec2 s) { SetLocalScale(Vec3{s.x, s.y, m_LocalScale.z}); }
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const
    {
        if (m_WorldDirty) RefreshWorldTransform();
        const WorldTransform& w = m_World;
        Vec2 s{local.x * w.scale.x, local.y * w.scale.y};
        Vec2 r = w.rotation == 0.0f ? s : Vec2{s.x * w.cos - s.y * w.sin, s.x * w.sin + s.y * w.cos};
        return {w.position.x + r.x, w.position.y + r.y, w.position.z + local.z * w.scale.z};
    }
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }
    // Bumped by every change of any object's local transform, layer or parent, so that systems
    // mirroring transforms can skip the reading when nothing changed.
    static uint64_t TransformEpoch() { return s_TransformEpoch; }
    // Bumped by every layer change (which marks no transform).
    static uint64_t LayerEpoch() { return s_LayerEpoch; }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_Components) {
            if (c->m_Destroying) continue;
            if (auto* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : m_Components) {
            if (c->m_Destroying) continue;
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o; o = o->m_Parent) {
            if (!includeInactive && !o->m_ActiveInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // This object first, then its subtree depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_Children) {
            if (!child) continue;
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    using ComponentList = std::vector<std::unique_ptr<Component>, PooledAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return m_Components; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const;

    // True until the builder of a template finishes; life-cycle calls wait until then.
    bool IsUnderConstruction() const { return m_UnderConstruction; }
    void BeginConstruction();
    void EndConstruction();

private:
    friend class World;
    friend class Scene;
    friend class Component;
    friend struct SceneObjectAccess;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        for (const auto& c : m_Components) {
            if (c->m_Destroying) continue;
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        for (const auto& child : m_Children) {
            if (child) child->template CollectInChildren<T>(out, includeInactive);
        }
    }

    void AttachComponent(std::unique_ptr<Component> c);
    void MarkTransformChanged();
    void RefreshWorldTransform() const;

    // Dirty implies the whole subtree is dirty, so marking stops at the first dirty descendant.
    struct WorldTransform {
        Vec3 position;
        float rotation = 0.0f;
        float cos = 1.0f;
        float sin = 0.0f;
        Vec3 scale{1.0f, 1.0f, 1.0f};
    };
    void UpdateHierarchyActive(bool parentActive);
    bool IsLive() const;   // attached to a loaded scene and not under construction
    std::unique_ptr<SceneObject> DetachFromParent();

    void SpellCloneName() const;
    mutable std::string m_Name;
    std::string m_Tag = "Untagged";
    const std::string* m_TemplateName = nullptr;
    static const std::string& NoTemplateName();
    int m_Layer = 0;
    mutable bool m_NameFromTemplate = false;   // m_Name is still to be spelt from the template's
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;   // true once attached to a loaded scene
    bool m_Destroying = false;
    bool m_UnderConstruction = false;
    bool m_TransformWatched = false;   // a component asked for OnTransformMarked (kept once set)
    Scene* m_Scene = nullptr;
    SceneObject* m_Parent = nullptr;
    // A removed child leaves an empty slot (removal stays O(1)); the slots are closed up before
    // anything reads children by index, and when they come to half the list.
    mutable std::vector<std::unique_ptr<SceneObject>> m_Children;
    mutable int m_ChildHoles = 0;
    size_t m_Slot = 0;   // place in the parent's children or the scene's roots
    ComponentList m_Components;

    static inline uint64_t s_TransformEpoch = 0;
    static inline uint64_t s_LayerEpoch = 0;
    Vec3 m_LocalPosition;
    float m_LocalRotation = 0.0f;
    Vec3 m_LocalScale{1.0f, 1.0f, 1.0f};

    mutable WorldTransform m_World;
    mutable bool m_WorldDirty = true;
};

// Deferred destruction (end of the frame) of an object with its subtree, or of one component.
void Destroy(SceneObject* object);
void Destroy(Component* component);
// Destroys at once; only for tools and tests, never inside a step of the object itself.
void DestroyImmediate(SceneObject* object);

// Thrown by engine calls that the game treats as errors (a missing template name, ...);
// the engine logs it with the object's name where it catches it and goes on.
class EngineError : public std::exception {
public:
    explicit EngineError(std::string message) : m_Message(std::move(message)) {}
    const char* what() const noexcept override { return m_Message.c_str(); }

private:
    std::string m_Message;
};

} // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    size_t operator()(const engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>()(h.Id()); }
};
