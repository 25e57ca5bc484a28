#pragma once
// Private to engine_core: the world's bookkeeping of components, routines and destruction.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"

namespace engine {

// Components with one kind of step, sorted by (execution order, creation order). Removal leaves a
// hole so that iteration can go on; additions during iteration wait in pending.
class StepList {
public:
    struct Entry {
        int order;
        uint64_t seq;
        Component* c;
    };

    void Add(Component* c, int order, uint64_t seq)
    {
        if (m_Iterating) {
            m_Pending.push_back({order, seq, c});
            return;
        }
        Insert({order, seq, c});
    }

    void Remove(Component* c, int order, uint64_t seq)
    {
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), Entry{order, seq, nullptr}, Less);
        if (it != m_Entries.end() && it->seq == seq && it->order == order) {
            it->c = nullptr;
            m_Holes = true;
        }
        for (Entry& e : m_Pending) {
            if (e.c == c) e.c = nullptr;
        }
    }

    template <class F>
    void ForEach(F&& fn)
    {
        m_Iterating = true;
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            if (Component* c = m_Entries[i].c) fn(c);
        }
        m_Iterating = false;
        Settle();
    }

    void Settle()
    {
        if (m_Holes) {
            std::erase_if(m_Entries, [](const Entry& e) { return e.c == nullptr; });
            m_Holes = false;
        }
        if (!m_Pending.empty()) {
            auto pending = std::move(m_Pending);
            m_Pending.clear();
            for (const Entry& e : pending) {
                if (e.c) Insert(e);
            }
        }
    }

    size_t Size() const { return m_Entries.size(); }

private:
    static bool Less(const Entry& a, const Entry& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; }
    void Insert(const Entry& e)
    {
        if (m_Entries.empty() || Less(m_Entries.back(), e)) {
            m_Entries.push_back(e);
            return;
        }
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), e, Less);
        if (it != m_Entries.end() && it->seq == e.seq && it->order == e.order) {
            it->c = e.c;
            return;
        }
        m_Entries.insert(it, e);
    }

    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Pending;
    bool m_Iterating = false;
    bool m_Holes = false;
};

struct RoutineRecord {
    uint64_t id = 0;
    Handle<Component> owner;
    Component* ownerRaw = nullptr;
    size_t ownerSlot = 0;   // place in the owner's list of routines
    Routine routine;
    std::string invokeName;
    bool stopped = false;
    bool running = false;
    bool dead = false;
};

enum class RoutinePhase { FIXED, FRAME, END_OF_FRAME };

struct World::Impl {
    StepList updates;
    StepList fixedUpdates;
    StepList lateUpdates;
    std::vector<Handle<Component>> startQueue;
    std::vector<std::unique_ptr<RoutineRecord>> routines;
    int routineDepth = 0;
    std::vector<Handle<SceneObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
    uint64_t nextSeq = 0;
    uint64_t nextRoutineId = 0;

    World* world = nullptr;

    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void FlushStarts();
    RoutineHandle Start(Component& owner, Routine routine, std::string invokeName = {});
    void Resume(RoutineRecord& r);
    // Asks an until or custom wait; a condition that throws is logged and stops its routine.
    bool WaitIsOver(RoutineRecord& r);
    void RunRoutines(RoutinePhase phase);
    void StopRecord(RoutineRecord& r);
    void StopRoutinesOf(Component& c);
    void RemoveFromOwner(Component& c, RoutineRecord& r);
    void CompactRoutines();
    RoutineRecord* FindRoutine(uint64_t id);
};

// Runs a component callback; an exception is logged with the object's name and swallowed.
template <class F>
void SafeCall(Component& c, const char* what, F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("exception in " + c.TypeName() + "." + what + " on '" + c.Name() + "': " + e.what());
    } catch (...) {
        Log::Error("unknown exception in " + c.TypeName() + "." + what + " on '" + c.Name() + "'");
    }
}

struct SceneObjectAccess {
    using List = std::vector<std::unique_ptr<SceneObject>>;
    // A parent's children or a scene's roots, with the count of their empty slots.
    struct Siblings {
        List* list = nullptr;
        int* holes = nullptr;
    };
    static Siblings ChildrenOf(SceneObject& o) { return {&o.m_Children, &o.m_ChildHoles}; }
    static Siblings RootsOf(Scene& s) { return {&s.m_Roots, &s.m_RootHoles}; }
    static void SetScene(SceneObject& o, Scene* s) { o.m_Scene = s; }
    static void Append(Siblings s, std::unique_ptr<SceneObject> o)
    {
        o->m_Slot = s.list->size();
        if (s.list->empty()) s.list->reserve(4);   // as for components: small families skip the first regrowths
        s.list->push_back(std::move(o));
    }
    static void Compact(Siblings s)
    {
        if (*s.holes == 0) return;
        std::erase_if(*s.list, [](const std::unique_ptr<SceneObject>& o) { return !o; });
        for (size_t i = 0; i < s.list->size(); ++i) (*s.list)[i]->m_Slot = i;
        *s.holes = 0;
    }
    // Takes o out of its slot, leaving it empty.
    static std::unique_ptr<SceneObject> Remove(Siblings s, SceneObject& o)
    {
        if (o.m_Slot >= s.list->size() || (*s.list)[o.m_Slot].get() != &o) return nullptr;
        std::unique_ptr<SceneObject> owned = std::move((*s.list)[o.m_Slot]);
        if (o.m_Slot + 1 == s.list->size()) {
            s.list->pop_back();
        } else {
            ++*s.holes;
        }
        if (static_cast<size_t>(*s.holes) * 2 > s.list->size()) Compact(s);
        return owned;
    }
};

// Access to component internals for the world.
struct ComponentAccess {
    static void Awake(Component& c) { c.OnAwake(); }
    static void Enable(Component& c) { c.OnEnable(); }
    static void Start(Component& c) { c.OnStart(); }
    static void Update(Component& c) { c.OnUpdate(); }
    static void FixedUpdate(Component& c) { c.OnFixedUpdate(); }
    static void LateUpdate(Component& c) { c.OnLateUpdate(); }
    static void Disable(Component& c) { c.OnDisable(); }
    static void DestroyCb(Component& c) { c.OnDestroy(); }
};

} // namespace engine
