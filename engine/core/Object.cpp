/*
 * Implements the scene tree: object memory, components and their routines, parenting, activation,
 * transforms and destruction. A parent or a scene owns each placed object through a unique_ptr,
 * and the object owns its children and components in the same way. Activation is pushed down the
 * tree as soon as a flag or parent changes, with the world told about the components concerned.
 * Transforms work the other way: a change only marks the subtree dirty, and world values are
 * worked out from the parents when read. Destroy merely queues a handle in the current world,
 * while DestroyImmediate asks the world to act at once.
 */
#include "engine/core/Object.hpp"

#include <algorithm>
#include <cxxabi.h>
#include <cstring>
#include <iterator>
#include <typeinfo>

#include "engine/core/WorldImpl.hpp"

namespace engine {

// Ids start at 1, which leaves 0 for a handle that was never set; ThrowDeadHandle tells the two
// cases apart by it.
uint64_t Object::NextInstanceId()
{
    static uint64_t s_Next = 0;
    return ++s_Next;
}

namespace {
// Bookkeeping for the s_AliveGenerations array: how many slots are allocated, how many were ever
// handed out, and which of those are free again.
struct AliveSlotTable {
    uint32_t capacity = 0;
    uint32_t used = 0;
    std::vector<uint32_t> free;   // released slots, reused last-out first
};
AliveSlotTable& AliveSlots()
{
    static AliveSlotTable* s_Table = new AliveSlotTable();   // outlives every static object
    return *s_Table;
}
} // namespace

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolObjects = false;   // the sanitizer must see every object's own allocation
#else
constexpr bool kPoolObjects = true;
#endif
// Every block is a multiple of this, so blocks cut one after another from a slab stay 16-byte
// aligned.
constexpr std::size_t kPoolGrain = 16;
constexpr std::size_t kPoolLargest = 1024;      // bigger objects take the heap
constexpr std::size_t kPoolSlabBytes = 64 * 1024;

// Free blocks of each size class, per thread (objects belong to the thread running the world).
// Blocks are kept for reuse, never given back: a game builds and drops rooms all along.
struct ObjectPool {
    struct FreeBlock {
        // The link lies inside the freed block itself, so the lists need no memory of their own.
        FreeBlock* next;
    };
    // One list per class: class c holds blocks of (c + 1) * 16 bytes, which makes 64 classes from
    // 16 to 1024 bytes.
    FreeBlock* free[kPoolLargest / kPoolGrain] = {};
    char* slab = nullptr;
    std::size_t slabLeft = 0;

    // Prefers the block freed last in this class and cuts a new one from the slab only when the
    // list is empty.
    void* Take(std::size_t cls)
    {
        if (FreeBlock* b = free[cls]) {
            free[cls] = b->next;
            // A building room takes blocks one after another, each freed long before: fetch the
            // next one now so the next take does not wait on it.
            if (b->next) __builtin_prefetch(b->next, 1);
            return b;
        }
        const std::size_t bytes = (cls + 1) * kPoolGrain;
        // What is left of the old slab is smaller than the block asked for and is not used again.
        // Should the allocation throw, the pool is unchanged.
        if (slabLeft < bytes) {
            slab = static_cast<char*>(::operator new(kPoolSlabBytes));
            slabLeft = kPoolSlabBytes;
        }
        void* p = slab;
        slab += bytes;
        slabLeft -= bytes;
        return p;
    }
    // The class must be the one the block was taken with, or a later Take would hand out a block
    // of the wrong size.
    void Give(void* p, std::size_t cls)
    {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free[cls];
        free[cls] = b;
    }
};
thread_local ObjectPool t_ObjectPool;

// Rounds up to a class: 1 to 16 bytes give 0, 17 gives 1, 1024 gives 63, the last one. Size 0 is
// treated as 1, since subtracting from it would wrap around.
std::size_t PoolClass(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kPoolGrain; }

// The heap's block for an object the pool does not take. Kept out of line: inlined into a
// `new SceneObject(...)`, GCC pairs the ::operator new with Object::operator delete and warns
// (-Wmismatched-new-delete). The pair is sound: both pick their branch from the same size (a sized
// delete gets the size its new got, the virtual destructor giving the most derived type's), so a heap
// block goes back through ::operator delete and only a pooled block back to the pool.
[[gnu::noinline]] void* TakeFromHeap(std::size_t size) { return ::operator new(size); }
} // namespace

void* Object::operator new(std::size_t size)
{
    if (!kPoolObjects || size > kPoolLargest) return TakeFromHeap(size);
    return t_ObjectPool.Take(PoolClass(size));
}

void Object::operator delete(void* p, std::size_t size) noexcept
{
    if (!p) return;
    if (!kPoolObjects || size > kPoolLargest) {
        ::operator delete(p, size);
        return;
    }
    t_ObjectPool.Give(p, PoolClass(size));
}

// Opens the same pool to memory that is not an Object. Blocks carry no header, so the caller must
// remember the byte count and pass the same one to GivePooledBlock.
void* TakePooledBlock(std::size_t bytes)
{
    if (!kPoolObjects || bytes > kPoolLargest) return ::operator new(bytes);
    return t_ObjectPool.Take(PoolClass(bytes));
}

void GivePooledBlock(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    if (!kPoolObjects || bytes > kPoolLargest) {
        ::operator delete(block, bytes);
        return;
    }
    t_ObjectPool.Give(block, PoolClass(bytes));
}

// Hands out an index into s_AliveGenerations, reusing a released slot if there is one. A reused
// slot keeps the generation that ReleaseAliveSlot raised, so it differs from the one its previous
// holder had.
uint32_t Object::AcquireAliveSlot()
{
    AliveSlotTable& t = AliveSlots();
    if (!t.free.empty()) {
        const uint32_t slot = t.free.back();
        t.free.pop_back();
        return slot;
    }
    if (t.used == t.capacity) {
        const uint32_t grown = t.capacity == 0 ? 1024 : t.capacity * 2;
        // The parentheses zero the new array, so fresh slots start at generation 0. Capacity goes
        // 1024, 2048, 4096 and so on. Growing moves the array, so keep the slot index rather than
        // a pointer to an entry.
        auto* table = new uint32_t[grown]();
        if (s_AliveGenerations) std::copy(s_AliveGenerations, s_AliveGenerations + t.capacity, table);
        delete[] s_AliveGenerations;
        s_AliveGenerations = table;
        t.capacity = grown;
    }
    return t.used++;
}

void Object::ReleaseAliveSlot(uint32_t slot)
{
    // Raised before the slot is offered again: whoever remembered the old generation can see that
    // it no longer matches.
    ++s_AliveGenerations[slot];
    AliveSlots().free.push_back(slot);
}

// Gives the demangled name without a leading engine::, or the raw name when demangling fails.
// __cxa_demangle allocates its result with malloc, hence the free.
std::string TypeNameOf(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (out.rfind("engine::", 0) == 0) out = out.substr(8);
    return out;
}

void ThrowDeadHandle(const std::type_info& type, uint64_t instanceId)
{
    if (instanceId == 0) throw EngineError("empty handle to a " + TypeNameOf(type) + " used");
    throw EngineError("handle to a destroyed " + TypeNameOf(type) + " (instance " + std::to_string(instanceId) +
                      ") used");
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

const std::string& Component::Name() const
{
    // Lets the method return a valid reference even for a component that is not attached to an
    // object.
    static const std::string empty;
    return m_Object ? m_Object->Name() : empty;
}

std::string Component::TypeName() const
{
    return TypeNameOf(typeid(*this));
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // On an inactive object only the flag changes; UpdateHierarchyActive passes the components to
    // the world once the object becomes active.
    if (!m_Object || !m_Object->ActiveInHierarchy() || m_Destroying) return;
    World::Impl& w = World::Get().Internal();
    if (enabled) {
        w.ActivateComponent(*this);
    } else {
        w.DeactivateComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && m_Object && m_Object->ActiveInHierarchy() && !m_Destroying;
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!routine.IsValid()) return {};
    // Needs an active object, but does not look at m_Enabled: a disabled component gets past this
    // check.
    if (!m_Object || !m_Object->ActiveInHierarchy() || m_Destroying) {
        Log::Error("routine of " + TypeName() + " could not be started because the object '" + Name() +
                   "' is inactive");
        return {};
    }
    return World::Get().Internal().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle)
{
    if (!handle) return;
    World::Impl& w = World::Get().Internal();
    if (RoutineRecord* r = w.FindRoutine(handle.id)) {
        // A handle to another component's routine is ignored, so a component can stop only its
        // own.
        if (r->ownerRaw == this) w.StopRecord(*r);
    }
}

void Component::StopAllRoutines()
{
    if (m_Routines.empty()) return;
    World::Get().Internal().StopRoutinesOf(*this);
}

bool Component::IsRunning(RoutineHandle handle) const
{
    // Without a world nothing can be running, so this answers before World::Get is reached.
    if (!handle || !World::Current()) return false;
    RoutineRecord* r = World::Get().Internal().FindRoutine(handle.id);
    return r && !r->dead && !r->stopped;
}

namespace {
// The parameters are taken by value so that they live in the coroutine frame; references would
// dangle once Invoke has returned and the wait is still going on.
Routine InvokeAfter(float seconds, std::function<void()> fn)
{
    co_await WaitSeconds(seconds);
    fn();
}
} // namespace

// A delayed call is an ordinary routine with a name attached, started like those of StartRoutine.
// It therefore also ends when the object is deactivated, which stops the routines of its
// components.
void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn)
{
    if (!m_Object || !m_Object->ActiveInHierarchy() || m_Destroying) {
        Log::Error("delayed call '" + name + "' of " + TypeName() + " refused: object '" + Name() + "' is inactive");
        return;
    }
    World::Get().Internal().Start(*this, InvokeAfter(delaySeconds, std::move(fn)), std::move(name));
}

void Component::CancelInvoke(std::string_view name)
{
    if (m_Routines.empty()) return;
    World::Impl& w = World::Get().Internal();
    // Gathered first and stopped afterwards, so that nothing StopRecord does to m_Routines can
    // upset the walk over it.
    std::vector<RoutineRecord*> doomed;
    for (RoutineRecord* r : m_Routines) {
        // Records without an invoke name are plain routines and are passed over, so an empty name
        // cancels nothing.
        if (!r->invokeName.empty() && r->invokeName == name) doomed.push_back(r);
    }
    for (RoutineRecord* r : doomed) w.StopRecord(*r);
}

void Component::CancelAllInvokes()
{
    if (m_Routines.empty()) return;
    World::Impl& w = World::Get().Internal();
    std::vector<RoutineRecord*> doomed;
    for (RoutineRecord* r : m_Routines) {
        if (!r->invokeName.empty()) doomed.push_back(r);
    }
    for (RoutineRecord* r : doomed) w.StopRecord(*r);
}

bool Component::IsInvoking(std::string_view name) const
{
    for (const RoutineRecord* r : m_Routines) {
        if (!r->stopped && r->invokeName == name) return true;
    }
    return false;
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(std::string name) : m_Name(std::move(name)) {}

const std::string& SceneObject::NoTemplateName()
{
    static const std::string none;
    return none;
}

SceneObject::~SceneObject()
{
    // Children first, then components, so that no component outlives its object's children.
    m_Children.clear();
    m_Components.clear();
}

// Only a root carries m_Scene, as SetParent leaves it null under a parent, so the search climbs to
// the top. The result is null for a tree not placed in a scene.
Scene* SceneObject::GetScene() const
{
    const SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o->m_Scene;
}

SceneObject& SceneObject::Root()
{
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return *o;
}

SceneObject* SceneObject::Child(int index) const
{
    const auto& children = Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

// Removed children leave empty slots behind. They are squeezed out here, so callers see no null
// entries, though compacting can shift positions. Code in this file that walks m_Children directly
// has to skip the nulls itself.
const std::vector<std::unique_ptr<SceneObject>>& SceneObject::Children() const
{
    SceneObjectAccess::Compact(SceneObjectAccess::ChildrenOf(const_cast<SceneObject&>(*this)));
    return m_Children;
}

namespace {
// An object with neither parent nor scene has no sibling list; callers must test list before using
// it.
SceneObjectAccess::Siblings SiblingsOf(SceneObject* parent, Scene* scene)
{
    if (parent) return SceneObjectAccess::ChildrenOf(*parent);
    if (scene) return SceneObjectAccess::RootsOf(*scene);
    return {};
}
} // namespace

int SceneObject::SiblingIndex() const
{
    SceneObjectAccess::Siblings s = SiblingsOf(m_Parent, m_Scene);
    if (!s.list) return 0;
    SceneObjectAccess::Compact(s);
    // The stored slot counts only if the list really holds this object there; otherwise the index
    // falls back to 0.
    return m_Slot < s.list->size() && (*s.list)[m_Slot].get() == this ? static_cast<int>(m_Slot) : 0;
}

void SceneObject::SetSiblingIndex(int index)
{
    SceneObjectAccess::Siblings s = SiblingsOf(m_Parent, m_Scene);
    if (!s.list || s.list->empty()) return;
    auto& list = *s.list;
    // Called before the size is read, because it compacts the list; clamping against the earlier
    // size could count empty slots.
    int current = SiblingIndex();
    index = math::Clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == current) return;
    auto self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
    // Entries below the lower of the two positions have not moved: going from 4 to 1 renumbers
    // from 1 on.
    for (size_t i = static_cast<size_t>(std::min(index, current)); i < list.size(); ++i) list[i]->m_Slot = i;
}

// Passes ownership to the caller, so dropping the result destroys the object. Null means that no
// parent or scene owned it.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent()
{
    SceneObjectAccess::Siblings s = SiblingsOf(m_Parent, m_Scene);
    std::unique_ptr<SceneObject> self = s.list ? SceneObjectAccess::Remove(s, *this) : nullptr;
    m_Parent = nullptr;
    m_Scene = nullptr;
    MarkTransformChanged();
    return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays)
{
    // Already in place: the same parent, or null for an object that is a scene root. A null parent
    // without a scene goes on.
    if (parent == m_Parent && (parent || m_Scene)) return;
    // Such a move would make the object own itself through its descendants.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("cannot parent '" + Name() + "' under its own descendant '" + parent->Name() + "'");
        return;
    }
    // The world values and the scene are read before detaching, which clears the parent and scene
    // they come from.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Scene* scene = GetScene();
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (!self) return;   // not owned by a parent or a scene (under construction): nothing to move
    if (parent) {
        m_Parent = parent;
        SceneObjectAccess::Append(SceneObjectAccess::ChildrenOf(*parent), std::move(self));
    } else {
        // Without a parent the object becomes a root of the scene it was in, or of the active
        // scene if it had none.
        Scene* target = scene ? scene : &World::Get().ActiveScene();
        m_Scene = target;
        SceneObjectAccess::Append(SceneObjectAccess::RootsOf(*target), std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The local scale is the old world scale divided by the new parent's: 6 under a parent of
        // 3 gives 2. On an axis where the parent's scale is 0 the world value is kept as the local
        // one.
        Vec3 parentScale = m_Parent ? m_Parent->LossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale(Vec3{div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    }
    MarkTransformChanged();
    // A root has no parent to ask; its loaded scene stands in for an active one.
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : (m_Scene && m_Scene->IsLoaded());
    UpdateHierarchyActive(parentActive);
}

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";
}

// Writes out the name of an object made from a template, so "Crate" becomes "Crate(Clone)".
// Clearing the flag makes NameIs compare with m_Name from then on, and reserving both lengths
// avoids a second allocation.
void SceneObject::SpellCloneName() const
{
    m_NameFromTemplate = false;
    if (!m_TemplateName) return;
    m_Name.reserve(m_TemplateName->size() + kCloneSuffix.size());
    m_Name.assign(*m_TemplateName).append(kCloneSuffix);
}

bool SceneObject::NameIs(std::string_view name) const
{
    if (!m_NameFromTemplate || !m_TemplateName) return m_Name == name;
    const std::string_view t = *m_TemplateName;
    // Compares piece by piece without building the string. The length test keeps prefix and suffix
    // from overlapping: "Crate(Clone)" must have 5 + 7 = 12 characters.
    return name.size() == t.size() + kCloneSuffix.size() && name.starts_with(t) && name.ends_with(kCloneSuffix);
}

SceneObject* SceneObject::FindChild(std::string_view exactName) const
{
    for (const auto& c : m_Children) {
        if (!c) continue;
        if (c->NameIs(exactName)) return c.get();
    }
    return nullptr;
}

SceneObject* SceneObject::FindChildWithPrefix(std::string_view prefix) const
{
    for (const auto& c : m_Children) {
        if (!c) continue;
        if (c->Name().rfind(prefix, 0) == 0) return c.get();
    }
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child beats a direct second child.
SceneObject* SceneObject::FindInDescendants(std::string_view exactName) const
{
    for (const auto& c : m_Children) {
        if (!c) continue;
        if (c->NameIs(exactName)) return c.get();
        if (SceneObject* f = c->FindInDescendants(exactName)) return f;
    }
    return nullptr;
}

// Strict: an object is not its own child, which is why SetParent tests that case separately.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const
{
    for (const SceneObject* p = m_Parent; p; p = p->m_Parent) {
        if (p == ancestor) return true;
    }
    return false;
}

SceneObject& SceneObject::CreateChild(std::string name)
{
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *child;
    child->m_Parent = this;
    SceneObjectAccess::Append(SceneObjectAccess::ChildrenOf(*this), std::move(child));
    ref.UpdateHierarchyActive(m_ActiveInHierarchy);
    return ref;
}

// Keeps the object and its subtree inactive while it is being put together. EndConstruction lifts
// this, so components are activated with the rest already in place.
void SceneObject::BeginConstruction()
{
    m_UnderConstruction = true;
    UpdateHierarchyActive(false);
}

void SceneObject::EndConstruction()
{
    m_UnderConstruction = false;
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : (m_Scene && m_Scene->IsLoaded());
    UpdateHierarchyActive(parentActive);
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy
                                 : (m_Scene && m_Scene->IsLoaded() && !m_UnderConstruction);
    UpdateHierarchyActive(parentActive);
}

// Works out the active state from the parent's and the object's own flags, and passes a change on
// to components first and children second.
void SceneObject::UpdateHierarchyActive(bool parentActive)
{
    bool now = parentActive && m_ActiveSelf && !m_UnderConstruction && !m_Destroying;
    // Descendants depend on this object only through its state, so an unchanged state ends the
    // walk here.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    World* world = World::Current();
    if (now) {
        if (world) {
            World::Impl& w = world->Internal();
            // Indexed, with the size read again each time, because activation may run code that
            // adds components and reallocates the vector. m_ActiveInHierarchy is also read afresh:
            // if the object is switched off midway, the remaining components are skipped.
            for (size_t i = 0; i < m_Components.size(); ++i) {
                Component* c = m_Components[i].get();
                if (!c->m_Destroying && m_ActiveInHierarchy) w.ActivateComponent(*c);
            }
        }
        for (size_t i = 0; i < m_Children.size(); ++i) {
            // Passes the field, not now, since activating the components may have changed it.
            if (m_Children[i]) m_Children[i]->UpdateHierarchyActive(m_ActiveInHierarchy);
        }
    } else {
        if (world) {
            World::Impl& w = world->Internal();
            for (size_t i = 0; i < m_Components.size(); ++i) {
                Component* c = m_Components[i].get();
                w.DeactivateComponent(*c);
                // Routines are stopped, not paused, so reactivating the object does not resume
                // them.
                if (!c->m_Routines.empty()) w.StopRoutinesOf(*c);
            }
            world->NotifyDeactivated(*this);
        }
        for (size_t i = 0; i < m_Children.size(); ++i) {
            if (m_Children[i]) m_Children[i]->UpdateHierarchyActive(false);
        }
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// Only components that override a step go into that step's list (g++ resolves the bound
// member pointer to the final overrider).
#if defined(__clang__)
// clang (the fuzzing build) has no bound member pointer conversion: read the slot the virtual member
// pointer names from the object's vtable (Itanium layout: slot offset + 1, then this adjustment).
static const void* FinalOverrider(Component& c, void (Component::*hook)())
{
    struct MemberPointer {
        uintptr_t ptr;
        ptrdiff_t adj;
    } m;
    static_assert(sizeof(m) == sizeof(hook));
    std::memcpy(&m, &hook, sizeof(m));
    // A clear low bit means a non-virtual function, whose address is stored directly.
    if (!(m.ptr & 1)) return reinterpret_cast<const void*>(m.ptr);
    const char* self = reinterpret_cast<const char*>(&c) + m.adj;
    const char* vtable = *reinterpret_cast<const char* const*>(self);
    // The stored value is the slot's byte offset plus 1: with 8-byte pointers, slot 2 lies at
    // offset 16 and is stored as 17.
    return *reinterpret_cast<const void* const*>(vtable + m.ptr - 1);
}
static bool Overrides(Component& c, void (Component::*hook)())
{
    // A plain Component shows which functions the base class supplies; a different one in c means
    // that its type overrides the hook.
    static Component s_Plain;
    return FinalOverrider(c, hook) != FinalOverrider(s_Plain, hook);
}
#else
static bool Overrides(Component& c, void (Component::*hook)())
{
    using Fn = void (*)(Component*);
    // The base version to compare with: equal addresses mean the hook was not overridden.
    static Component s_Plain;
    return reinterpret_cast<Fn>(c.*hook) != reinterpret_cast<Fn>(s_Plain.*hook);
}
#endif
#pragma GCC diagnostic pop

namespace {
struct HookFlags {
    const std::type_info* type = nullptr;
    bool update = false;
    bool fixedUpdate = false;
    bool lateUpdate = false;
    bool start = false;
};
} // namespace

void SceneObject::AttachComponent(std::unique_ptr<Component> c)
{
    Component& ref = *c;
    ref.m_Object = this;
    // A type overrides the same hooks every time, and rooms add thousands of a handful of types.
    static HookFlags s_Recent[8];
    // Entries are replaced in turn, so a ninth type takes the place of the first. Losing an entry
    // costs only a new look at the hooks.
    static size_t s_Next = 0;
    const HookFlags* hooks = nullptr;
    for (const HookFlags& f : s_Recent) {
        // Compared by address: should one type have two type_info objects, it is merely worked out
        // again.
        if (f.type == &typeid(ref)) hooks = &f;
    }
    if (!hooks) {
        HookFlags& f = s_Recent[s_Next++ % std::size(s_Recent)];
        f.type = &typeid(ref);
        f.update = Overrides(ref, &Component::OnUpdate);
        f.fixedUpdate = Overrides(ref, &Component::OnFixedUpdate);
        f.lateUpdate = Overrides(ref, &Component::OnLateUpdate);
        f.start = Overrides(ref, &Component::OnStart);
        hooks = &f;
    }
    ref.m_WantsUpdate = hooks->update;
    ref.m_WantsFixedUpdate = hooks->fixedUpdate;
    ref.m_WantsLateUpdate = hooks->lateUpdate;
    ref.m_WantsStart = hooks->start;
    ref.m_Order = ref.ExecutionOrder();
    World* world = World::Current();
    // Rises with each component attached in this world, so it records the order of attachment;
    // without a world it is 0.
    ref.m_Seq = world ? ++world->Internal().nextSeq : 0;
    if (ref.m_WatchesTransform) m_TransformWatched = true;
    if (m_Components.empty()) m_Components.reserve(4);   // most objects carry a few: skip the 1, 2, 4 regrowth
    m_Components.push_back(std::move(c));
    // Comes last, because activation may run the component's code, which should find it in the
    // list with its flags and order filled in. From the push on, c is empty and only ref may be
    // used.
    if (m_ActiveInHierarchy && world) world->Internal().ActivateComponent(ref);
}

// ---------------------------------------------------------------- Transform

void SceneObject::MarkTransformChanged()
{
    ++s_TransformEpoch;   // counted even when the cache is already dirty: physics reads it as "something moved"
    if (m_WorldDirty) return;
    m_WorldDirty = true;
    // Dirty implies the subtree is dirty: a watcher hears once, until someone reads the transform again.
    if (m_TransformWatched)
        for (const auto& c : m_Components)
            if (c && c->m_WatchesTransform) c->OnTransformMarked();
    for (const auto& c : m_Children) {
        if (c) c->MarkTransformChanged();   // removed children leave empty slots until compacted
    }
}

// Brings the parents up to date first, so a refreshed object does not sit under a dirty one.
// MarkTransformChanged relies on this when it stops at an object that is already dirty.
void SceneObject::RefreshWorldTransform() const
{
    if (!m_WorldDirty) return;
    WorldTransform& w = m_World;
    if (m_Parent) {
        m_Parent->RefreshWorldTransform();
        const WorldTransform& p = m_Parent->m_World;
        w.position = m_Parent->TransformPoint(m_LocalPosition);
        // Rotations are in degrees and simply add up, without wrapping at 360. Scales multiply
        // axis by axis, so a rotated child under an unevenly scaled parent gets no skew.
        w.rotation = p.rotation + m_LocalRotation;
        w.scale = {p.scale.x * m_LocalScale.x, p.scale.y * m_LocalScale.y, p.scale.z * m_LocalScale.z};
    } else {
        w.position = m_LocalPosition;
        w.rotation = m_LocalRotation;
        w.scale = m_LocalScale;
    }
    // Skips the trigonometry for unrotated objects and keeps their sine and cosine exact.
    if (w.rotation == 0.0f) {
        w.cos = 1.0f;
        w.sin = 0.0f;
    } else {
        float r = w.rotation * math::kDeg2Rad;
        w.cos = std::cos(r);
        w.sin = std::sin(r);
    }
    m_WorldDirty = false;
}

// Undoes the transform in reverse order: position, rotation, then scale. For an object at (10, 0),
// turned 90 degrees and scaled by 2, world (10, 4) becomes (0, 4), then (4, 0), then local (2, 0).
// An axis with scale 0 cannot be undone and gives 0.
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const
{
    RefreshWorldTransform();
    const WorldTransform& w = m_World;
    Vec2 d{world.x - w.position.x, world.y - w.position.y};
    if (w.rotation != 0.0f) d = {d.x * w.cos + d.y * w.sin, -d.x * w.sin + d.y * w.cos};
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(d.x, w.scale.x), div(d.y, w.scale.y), div(world.z - w.position.z, w.scale.z)};
}

void SceneObject::SetPosition(Vec3 p)
{
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p);
}

float SceneObject::Rotation() const
{
    RefreshWorldTransform();
    return m_World.rotation;
}

void SceneObject::SetRotation(float degrees)
{
    // World 30 under a parent at 50 gives a local rotation of -20.
    SetLocalRotation(m_Parent ? degrees - m_Parent->Rotation() : degrees);
}

Vec3 SceneObject::LossyScale() const
{
    RefreshWorldTransform();
    return m_World.scale;
}

// ---------------------------------------------------------------- Destruction

void Destroy(SceneObject* object)
{
    if (!object || object->m_Destroying) return;
    World* world = World::Current();
    if (!world) return;
    // Queues a handle, not a pointer, because the object may be gone by the time the queue is
    // worked off. Until then it stays in the tree.
    world->Internal().destroyObjects.push_back(Handle<SceneObject>(object));
}

void Destroy(Component* component)
{
    if (!component || component->m_Destroying) return;
    World* world = World::Current();
    // Without a current world there is no queue, and the call does nothing.
    if (!world) return;
    world->Internal().destroyComponents.push_back(Handle<Component>(component));
}

void DestroyImmediate(SceneObject* object)
{
    if (!object) return;
    World::Get().DestroyObjectNow(*object);
}

} // namespace engine
