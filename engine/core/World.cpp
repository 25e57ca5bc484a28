/*
 * Drives the world one frame at a time: RunFrame advances the clock, runs as many fixed steps as
 * the banked time pays for, then updates, routines, late updates and systems, and leaves
 * destruction and scene changes to the end. Activating a component enters it in the update lists
 * and the start queue that the frame walks; a step skips it until FlushStarts has marked it
 * started. Routine records sit in one list ordered by id and are resumed by phase, each according
 * to the wait it last gave. The Time functions and game code reach the running world through one
 * shared pointer, and most Time reads have a fallback for when there is none.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <map>

#include "engine/core/WorldImpl.hpp"

namespace engine {
namespace {
// Set by the constructor, MakeCurrent and RunFrame, and null before the first world, so readers in
// this file test it first.
World* s_Current = nullptr;

// A function-local static is built on first use, so a scene may be registered during static
// initialization whatever the order. The transparent std::less<> lets a string_view be looked up
// without making a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneBuilders()
{
    static std::map<std::string, SceneBuilder, std::less<>> s;
    return s;
}
} // namespace

// ---------------------------------------------------------------- Time

namespace Time {
double DeltaTime() { return s_Current ? s_Current->TimeNow().deltaTime : 0.0; }
double UnscaledDeltaTime() { return s_Current ? s_Current->TimeNow().unscaledDeltaTime : 0.0; }
double SmoothDeltaTime() { return s_Current ? s_Current->TimeNow().smoothDeltaTime : 0.0; }
double FixedDeltaTime() { return s_Current ? s_Current->Config().fixedDeltaSeconds : 0.02; }
void SetFixedDeltaTime(double seconds)
{
    // Zero and negative steps are refused: subtracting them would never drain the accumulator in
    // RunFrame.
    if (s_Current && seconds > 0.0) s_Current->Config().fixedDeltaSeconds = seconds;
}
double TimeScale() { return s_Current ? s_Current->TimeNow().timeScale : 1.0; }
void SetTimeScale(double scale)
{
    // A negative scale becomes 0, which pauses scaled time while unscaled time goes on. RunFrame
    // reads the scale once near its start, so a change made during a frame counts from the next
    // one.
    if (s_Current) s_Current->MutableTime().timeScale = scale < 0.0 ? 0.0 : scale;
}
double GameTime() { return s_Current ? s_Current->TimeNow().gameTime : 0.0; }
double UnscaledTime() { return s_Current ? s_Current->TimeNow().unscaledTime : 0.0; }
double FixedTime() { return s_Current ? s_Current->TimeNow().fixedTime : 0.0; }
double RealtimeSinceStartup() { return s_Current ? s_Current->TimeNow().realtime : 0.0; }
uint64_t FrameCount() { return s_Current ? s_Current->TimeNow().frameCount : 0; }
uint64_t FixedStepCount() { return s_Current ? s_Current->TimeNow().fixedStepCount : 0; }
bool InFixedStep() { return s_Current && s_Current->TimeNow().inFixedStep; }
int TargetFrameRate() { return s_Current ? s_Current->Config().targetFrameRate : 60; }
void SetTargetFrameRate(int fps)
{
    if (s_Current) s_Current->Config().targetFrameRate = fps;
}
int VSyncCount() { return s_Current ? s_Current->Config().vSyncCount : 1; }
void SetVSyncCount(int count)
{
    if (s_Current) s_Current->Config().vSyncCount = count;
}
} // namespace Time

// ---------------------------------------------------------------- Impl: life cycle

void World::Impl::ActivateComponent(Component& c)
{
    if (c.m_Destroying) return;
    // OnAwake runs once in a component's life, even for a disabled one. The flag is set before the
    // call so that a nested activation does not run it again.
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        SafeCall(c, "OnAwake", [&] { ComponentAccess::Awake(c); });
    }
    // Tested after OnAwake, which may have changed the enabled state. m_EnabledCalled keeps
    // OnEnable and OnDisable in pairs: a second activation without a deactivation between them
    // stops here.
    if (!c.m_Enabled || c.m_EnabledCalled || !c.m_Object || !c.m_Object->ActiveInHierarchy()) return;
    c.m_EnabledCalled = true;
    if (c.m_WantsUpdate) updates.Add(&c, c.m_Order, c.m_Seq);
    if (c.m_WantsFixedUpdate) fixedUpdates.Add(&c, c.m_Order, c.m_Seq);
    if (c.m_WantsLateUpdate) lateUpdates.Add(&c, c.m_Order, c.m_Seq);
    if (!c.m_Started && !c.m_InStartQueue) {
        // A component that only wants updates is queued too, since the step loops pass over it
        // until m_Started is set. The queue holds handles because the component may be gone before
        // the flush.
        if (c.m_WantsStart || c.m_WantsUpdate || c.m_WantsFixedUpdate || c.m_WantsLateUpdate) {
            c.m_InStartQueue = true;
            startQueue.push_back(Handle<Component>(&c));
        } else {
            c.m_Started = true;   // nothing to start and no step to hold back: most renderers and colliders
        }
    }
    // Called last, with the component already listed, so that an OnEnable that disables its own
    // component lets DeactivateComponent take it off the lists again.
    SafeCall(c, "OnEnable", [&] { ComponentAccess::Enable(c); });
}

void World::Impl::DeactivateComponent(Component& c)
{
    // Without a matching enable there is nothing to undo, so repeated calls do no harm. A queued
    // start is left in the queue, and FlushStarts drops it.
    if (!c.m_EnabledCalled) return;
    c.m_EnabledCalled = false;
    if (c.m_WantsUpdate) updates.Remove(&c, c.m_Order, c.m_Seq);
    if (c.m_WantsFixedUpdate) fixedUpdates.Remove(&c, c.m_Order, c.m_Seq);
    if (c.m_WantsLateUpdate) lateUpdates.Remove(&c, c.m_Order, c.m_Seq);
    SafeCall(c, "OnDisable", [&] { ComponentAccess::Disable(c); });
}

void World::Impl::FlushStarts()
{
    while (!startQueue.empty()) {
        // An OnStart may enable further components, which pushes onto startQueue. Moving the batch
        // out keeps this loop's iterators valid, and the outer loop starts the newcomers in the
        // same flush.
        auto queue = std::move(startQueue);
        startQueue.clear();
        for (Handle<Component>& h : queue) {
            Component* c = h.Get();
            if (!c) continue;
            c->m_InStartQueue = false;
            // A component disabled since it was queued is passed over, but its queue flag is
            // already cleared, so enabling it again queues it anew.
            if (c->m_Started || !c->m_EnabledCalled || c->m_Destroying) continue;
            c->m_Started = true;
            SafeCall(*c, "OnStart", [&] { ComponentAccess::Start(*c); });
        }
    }
}

// ---------------------------------------------------------------- Impl: routines

RoutineHandle World::Impl::Start(Component& owner, Routine routine, std::string invokeName)
{
    auto rec = std::make_unique<RoutineRecord>();
    // Ids only grow and records are appended, so the list stays sorted by id, which the binary
    // search in FindRoutine needs.
    rec->id = ++nextRoutineId;
    rec->owner = Handle<Component>(&owner);
    rec->ownerRaw = &owner;
    rec->routine = std::move(routine);
    rec->invokeName = std::move(invokeName);
    // The record is on the heap, so this reference holds even if the routine starts others and the
    // vector of pointers grows.
    RoutineRecord& r = *rec;
    routines.push_back(std::move(rec));
    // Remembering the slot lets RemoveFromOwner take the record out without a search.
    r.ownerSlot = owner.m_Routines.size();
    owner.m_Routines.push_back(&r);
    // The first stretch of the routine runs inside this call, up to its first wait. One that ends
    // there still gives a handle, but FindRoutine answers null for its id.
    RoutineHandle handle{r.id};
    Resume(r);
    return handle;
}

namespace {
void LogRoutineError(RoutineRecord& r, const char* where, const char* what)
{
    // The owner may already be gone, in which case its type and name are logged as "?". A null
    // what stands for an exception not derived from std::exception.
    Component* c = r.owner.Get();
    std::string message = std::string(what ? "exception in " : "unknown exception in ") + where + " of " +
                          (c ? c->TypeName() : std::string("?")) + " on '" + (c ? c->Name() : std::string("?")) + "'";
    if (what) message += std::string(": ") + what;
    Log::Error(message);
}
} // namespace

void World::Impl::Resume(RoutineRecord& r)
{
    if (r.dead || r.stopped) return;
    // While this is set, a routine that stops itself is only marked stopped; its frames are not
    // destroyed beneath the code that is running.
    r.running = true;
    // A depth above zero keeps CompactRoutines from freeing records that are still in use further
    // up the call stack.
    ++routineDepth;
    bool more = false;
    try {
        // If this throws, more stays false, so a routine that failed is ended below just like one
        // that finished.
        more = r.routine.MoveNext();
    } catch (const std::exception& e) {
        LogRoutineError(r, "routine", e.what());
    } catch (...) {
        LogRoutineError(r, "routine", nullptr);
    }
    --routineDepth;
    r.running = false;
    if (!more || r.stopped) StopRecord(r);
}

bool World::Impl::WaitIsOver(RoutineRecord& r)
{
    // Marked running so that a condition stopping its own routine leaves the wait (and the
    // condition being called) alive until it returns.
    r.running = true;
    bool over = false;
    try {
        const RoutineWait& w = r.routine.CurrentWait();
        if (w.kind == WaitKind::UNTIL) {
            // A wait with no condition counts as over, so the routine goes on instead of hanging;
            // the same holds for a missing custom wait below.
            over = !w.until_fn || w.until_fn();
        } else {
            over = !w.custom || !w.custom->KeepWaiting();
        }
    } catch (const std::exception& e) {
        LogRoutineError(r, "the wait condition of a routine", e.what());
        // A condition that throws ends its routine, so it is not called and logged again every
        // frame.
        r.stopped = true;
    } catch (...) {
        LogRoutineError(r, "the wait condition of a routine", nullptr);
        r.stopped = true;
    }
    r.running = false;
    if (r.stopped) {
        // StopRecord held back while the condition was running, so the stop is completed here.
        StopRecord(r);
        return false;
    }
    return over;
}

void World::Impl::StopRecord(RoutineRecord& r)
{
    // Stopping has two stages: stopped is the request, dead means the routine is being or has been
    // torn down. A dead record stays in the list until CompactRoutines, so the indexes RunRoutines
    // walks do not shift.
    if (r.dead) return;
    r.stopped = true;
    if (r.running) return;   // finished by Resume once the routine suspends
    // Set before the frames are destroyed, so a stop of this same routine from one of their
    // destructors returns at the top.
    r.dead = true;
    if (Component* c = r.owner.Get()) RemoveFromOwner(*c, r);
    Routine doomed = std::move(r.routine);   // destroying frames may start or stop other routines
}

void World::Impl::RemoveFromOwner(Component& c, RoutineRecord& r)
{
    std::vector<RoutineRecord*>& list = c.m_Routines;
    if (r.ownerSlot >= list.size() || list[r.ownerSlot] != &r) return;   // taken off by StopRoutinesOf
    // The last entry fills the gap: taking B from A, B, C, D leaves A, D, C. If r is itself the
    // last entry, it is assigned to itself and then popped.
    list[r.ownerSlot] = list.back();
    list[r.ownerSlot]->ownerSlot = r.ownerSlot;
    list.pop_back();
}

void World::Impl::StopRoutinesOf(Component& c)
{
    // Oldest first; stopping may start or stop other routines, so work on a copy of the list.
    std::vector<RoutineRecord*> doomed = std::move(c.m_Routines);
    c.m_Routines.clear();
    // The swaps in RemoveFromOwner disturb the order of the list, so age is read back from the
    // ids.
    std::sort(doomed.begin(), doomed.end(), [](const RoutineRecord* a, const RoutineRecord* b) { return a->id < b->id; });
    for (RoutineRecord* r : doomed) StopRecord(*r);
}

RoutineRecord* World::Impl::FindRoutine(uint64_t id)
{
    // A dead record may still be listed until the next compaction, so it is treated as not found.
    auto it = std::lower_bound(routines.begin(), routines.end(), id,
                               [](const std::unique_ptr<RoutineRecord>& r, uint64_t v) { return r->id < v; });
    if (it != routines.end() && (*it)->id == id && !(*it)->dead) return it->get();
    return nullptr;
}

void World::Impl::CompactRoutines()
{
    if (routineDepth > 0) return;
    // Erasing keeps the remaining records in order, so the list stays sorted by id.
    std::erase_if(routines, [](const std::unique_ptr<RoutineRecord>& r) { return r->dead; });
}

void World::Impl::RunRoutines(RoutinePhase phase)
{
    const TimeState& t = world->TimeNow();
    // Routines started during the pass lie beyond this count and wait for a later pass; Start has
    // already run them to their first wait. The second test in the loop guards against a list that
    // has become shorter.
    const size_t count = routines.size();
    for (size_t i = 0; i < count && i < routines.size(); ++i) {
        // A plain pointer to the record, because resuming may start routines and reallocate the
        // vector.
        RoutineRecord* r = routines[i].get();
        if (r->dead || r->stopped || r->running) continue;
        if (!r->owner) {
            StopRecord(*r);
            continue;
        }
        const RoutineWait& w = r->routine.CurrentWait();
        bool go = false;
        switch (phase) {
        case RoutinePhase::FIXED:
            // FixedStep raises the count before this phase, so a wait with resumeFixedStep 7 ends
            // in step 7, or in a later step if that one was missed.
            go = w.kind == WaitKind::FIXED_STEP && t.fixedStepCount >= w.resumeFixedStep;
            break;
        case RoutinePhase::FRAME:
            // A wait set in frame 10 is first looked at in frame 11, even if its time is already
            // up, so a routine started by an update does not go on in that same frame.
            if (w.setFrame >= t.frameCount) break;
            switch (w.kind) {
            case WaitKind::NEXT_FRAME: go = true; break;
            // The margin absorbs rounding in summed frame times: ten additions of 0.1 give
            // slightly less than 1.0, yet a wait until 1.0 should end there.
            case WaitKind::SCALED_SECONDS: go = t.gameTime + 1e-6 >= w.until; break;
            case WaitKind::REAL_SECONDS: go = t.realtime + 1e-6 >= w.until; break;
            case WaitKind::UNTIL:
            case WaitKind::CUSTOM: go = WaitIsOver(*r); break;
            case WaitKind::NONE: go = true; break;
            default: break;
            }
            break;
        case RoutinePhase::END_OF_FRAME:
            // A wait from an earlier frame ends now; one set in this very frame does so only if it
            // was marked for this frame's end.
            go = w.kind == WaitKind::END_OF_FRAME &&
                 (w.setFrame < t.frameCount || (w.setFrame == t.frameCount && w.endOfThisFrame));
            break;
        }
        if (go) Resume(*r);
    }
    CompactRoutines();
}

// ---------------------------------------------------------------- Scene

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const
{
    std::vector<SceneObject*> out;
    out.reserve(m_Roots.size());
    for (const auto& r : m_Roots) {
        // The root list has empty slots, and a destroyed root may still occupy one. The answer is
        // a separate list, so callers can destroy roots while walking it.
        if (r && !r->IsDestroyed()) out.push_back(r.get());
    }
    return out;
}

SceneObject& Scene::CreateObject(std::string name)
{
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    SceneObjectAccess::SetScene(ref, this);
    SceneObjectAccess::Append(SceneObjectAccess::RootsOf(*this), std::move(obj));
    // A root has no parent to take its active state from, so the scene's loaded flag is passed in
    // its place.
    ref.UpdateHierarchyActive(m_Loaded);
    return ref;
}

SceneObject* Scene::Find(std::string_view name) const
{
    for (const auto& r : m_Roots) {
        if (!r) continue;
        if (r->Name() == name && !r->IsDestroyed()) return r.get();
        if (SceneObject* f = r->FindInDescendants(name)) return f;
    }
    return nullptr;
}

// ---------------------------------------------------------------- World

namespace detail {
void ForgetReportedMissingTemplates();   // Templates.cpp: each world reports a missing name once
}

World::World(TimeConfig config) : m_Config(config), m_Impl(std::make_unique<Impl>())
{
    detail::ForgetReportedMissingTemplates();
    m_Impl->world = this;
    s_Current = this;
    // Held apart from m_Scenes, and UnloadScene and SetActiveScene turn it away, so it lasts as
    // long as the world.
    m_Persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    m_Persistent->m_Loaded = true;
    auto first = std::make_unique<Scene>("Untitled");
    first->m_Loaded = true;
    m_Active = first.get();
    m_Scenes.push_back(std::move(first));
}

World::~World()
{
    World* previous = s_Current;
    // OnDisable and OnDestroy callbacks run below and may use Time or World::Get, so they must
    // find this world and not another one.
    s_Current = this;
    for (auto& s : m_Scenes) {
        for (SceneObject* root : s->RootObjects()) DestroyObjectNow(*root);
    }
    for (SceneObject* root : m_Persistent->RootObjects()) DestroyObjectNow(*root);
    m_Impl->routineDepth = 0;
    m_Impl->routines.clear();
    m_Scenes.clear();
    m_Persistent.reset();
    // Systems go last because destroying objects notifies them.
    m_Systems.clear();
    // If another world was current before, it becomes so again; otherwise no world is left
    // running.
    s_Current = previous == this ? nullptr : previous;
}

World* World::Current() { return s_Current; }

World& World::Get()
{
    if (!s_Current) throw EngineError("no world is running");
    return *s_Current;
}

void World::MakeCurrent() { s_Current = this; }

void World::LogSystemError(IWorldSystem& s, const char* what, const char* message)
{
    // IWorldSystem has virtual functions, so typeid on the reference names the derived system.
    std::string text = std::string(message ? "exception in " : "unknown exception in ") + TypeNameOf(typeid(s)) + "." + what;
    if (message) text += std::string(": ") + message;
    Log::Error(text);
}

void World::RunPendingStarts() { m_Impl->FlushStarts(); }

void World::NotifyDeactivated(SceneObject& object)
{
    ForEachSystem("OnObjectDeactivated", [&](IWorldSystem& s) { s.OnObjectDeactivated(object); });
}

void World::RunFrame(double frameSeconds)
{
    s_Current = this;   // the world that runs a frame is the one game code talks to
    TimeState& t = m_Time;
    if (frameSeconds < 0.0) frameSeconds = 0.0;
    // With the default limit, a frame of 2 seconds moves game time by a third of a second at scale
    // 1, while real time still advances by the full 2 seconds when frame times are summed.
    double frame = frameSeconds > m_Config.maxFrameSeconds ? m_Config.maxFrameSeconds : frameSeconds;
    ++t.frameCount;
    if (m_RealTimeSource) {
        t.realtime = m_RealTimeSource() - m_RealStart;
    } else {
        t.realtime += frameSeconds;
    }
    t.unscaledDeltaTime = frame;
    t.unscaledTime += frame;
    const double scaled = frame * t.timeScale;
    // Game time stands at the frame's end from here on; FixedStep winds it back for the length of
    // each step.
    t.gameTime += scaled;
    // Each frame moves the average a fifth of the way to its own time.
    constexpr double kSmoothWeight = 0.2;
    // With an average of 0.020 and a frame of 0.040 the result is 0.024. The first frame has no
    // average to move from, and starting at zero would make it far too small.
    t.smoothDeltaTime = t.frameCount == 1 ? scaled : t.smoothDeltaTime + (scaled - t.smoothDeltaTime) * kSmoothWeight;

    ForEachSystem("OnBeginFrame", [&](IWorldSystem& s) { s.OnBeginFrame(); });
    m_Impl->FlushStarts();

    // Fixed steps.
    const double fixed = m_Config.fixedDeltaSeconds;
    t.accumulator += scaled;
    int steps = 0;
    // With a step of 0.02, a scaled frame of 0.05 runs two steps and banks 0.01; another such
    // frame then has 0.06 and runs three. The small margin keeps rounding from putting off a step
    // that is due.
    while (t.accumulator + 1e-9 >= fixed && steps < m_Config.maxFixedStepsPerFrame) {
        t.accumulator -= fixed;
        ++steps;
        FixedStep();
    }
    // At the default settings a frame of a third of a second has 16 steps due, runs 8 and drops
    // the remaining 0.173 seconds, so the next frame does not begin already behind.
    if (t.accumulator + 1e-9 >= fixed) t.accumulator = 0.0;   // drop the backlog after the cap
    // The margin in the loop can let a step take slightly more than was banked.
    if (t.accumulator < 0.0) t.accumulator = 0.0;

    // Fixed steps leave their own length in deltaTime, so the frame's value is put in place before
    // updates read it.
    t.deltaTime = scaled;
    m_Impl->FlushStarts();
    m_Impl->updates.ForEach([](Component* c) {
        // A component enabled during this pass has not had its OnStart yet and waits for the next
        // flush.
        if (c->m_Started) SafeCall(*c, "OnUpdate", [&] { ComponentAccess::Update(*c); });
    });
    m_Impl->RunRoutines(RoutinePhase::FRAME);
    m_Impl->lateUpdates.ForEach([](Component* c) {
        if (c->m_Started) SafeCall(*c, "OnLateUpdate", [&] { ComponentAccess::LateUpdate(*c); });
    });
    ForEachSystem("OnLateFrame", [&](IWorldSystem& s) { s.OnLateFrame(); });
    ForEachSystem("OnRender", [&](IWorldSystem& s) { s.OnRender(); });
    t.inEndOfFramePhase = true;
    m_Impl->RunRoutines(RoutinePhase::END_OF_FRAME);
    t.inEndOfFramePhase = false;
    ProcessDestroys();
    ProcessSceneUnloads();
    ProcessSceneLoads();
    // A second round takes what scene unloading, scene builders and load listeners asked to
    // destroy.
    ProcessDestroys();
}

void World::FixedStep()
{
    TimeState& t = m_Time;
    // Inside the step, game time is the end of the stretch the step stands for (the frame's end
    // less the time still banked), not the end of the frame that runs it.
    const double frameTime = t.gameTime;
    // If the frame ends at 10.05 with 0.05 banked, the first 0.02 step leaves 0.03 and runs at
    // 10.02, the second at 10.04. The minimum matters when the accumulator is a hair below zero: a
    // step must not run past the frame's end.
    t.gameTime = std::min(frameTime, frameTime - t.accumulator);
    t.inFixedStep = true;
    ++t.fixedStepCount;
    t.fixedTime += m_Config.fixedDeltaSeconds;
    t.deltaTime = m_Config.fixedDeltaSeconds;
    // Components enabled since the last flush, for example in the previous step, get OnStart
    // before their first fixed update.
    m_Impl->FlushStarts();
    m_Impl->fixedUpdates.ForEach([](Component* c) {
        if (c->m_Started) SafeCall(*c, "OnFixedUpdate", [&] { ComponentAccess::FixedUpdate(*c); });
    });
    ForEachSystem("OnPhysicsStep", [&](IWorldSystem& s) { s.OnPhysicsStep(m_Config.fixedDeltaSeconds); });
    ForEachSystem("OnAfterPhysics", [&](IWorldSystem& s) { s.OnAfterPhysics(); });
    t.inFixedRoutinePhase = true;
    m_Impl->RunRoutines(RoutinePhase::FIXED);
    t.inFixedRoutinePhase = false;
    t.inFixedStep = false;
    t.gameTime = frameTime;
}

void World::DestroyObjectNow(SceneObject& object)
{
    // Deactivate the subtree (OnDisable, routines stop), then destroy notices, then delete.
    std::vector<SceneObject*> subtree;
    // A parent is listed before its children, so destroy notices go from the top down. It is a
    // std::function because the lambda has to call itself.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (const auto& c : o.Children()) collect(*c);
    };
    collect(object);
    if (object.ActiveInHierarchy()) {
        object.m_Destroying = true;
        object.UpdateHierarchyActive(false);
    }
    for (SceneObject* o : subtree) o->m_Destroying = true;
    for (SceneObject* o : subtree) {
        // Walked by index because a callback may add a component and reallocate the vector.
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component& c = *o->m_Components[i];
            // Returns at once for components the hierarchy pass above has already disabled.
            m_Impl->DeactivateComponent(c);
            if (!c.m_Routines.empty()) m_Impl->StopRoutinesOf(c);
            // Set before OnDestroy so that ActivateComponent refuses to bring the component back.
            c.m_Destroying = true;
            if (c.m_Awoken) SafeCall(c, "OnDestroy", [&] { ComponentAccess::DestroyCb(c); });
            ForEachSystem("OnComponentDestroyed", [&](IWorldSystem& s) { s.OnComponentDestroyed(c); });
        }
        ForEachSystem("OnObjectDestroyed", [&](IWorldSystem& s) { s.OnObjectDestroyed(*o); });
    }
    // Detaching hands over ownership, so the subtree is deleted only once it is out of its
    // parent's list.
    std::unique_ptr<SceneObject> owned = object.DetachFromParent();
    owned.reset();
}

void World::ProcessDestroys()
{
    // OnDestroy may queue more destruction, which the next round handles. The limit of 16 rounds
    // keeps callbacks that queue more each time from holding up the frame forever; what is left
    // waits for the next call.
    for (int guard = 0; guard < 16; ++guard) {
        if (m_Impl->destroyObjects.empty() && m_Impl->destroyComponents.empty()) return;
        auto comps = std::move(m_Impl->destroyComponents);
        m_Impl->destroyComponents.clear();
        for (Handle<Component>& h : comps) {
            Component* c = h.Get();
            // A component queued twice is erased on its first entry, so the second finds an empty
            // handle.
            if (!c || c->m_Destroying) continue;
            SceneObject& o = c->GetObject();
            m_Impl->DeactivateComponent(*c);
            if (!c->m_Routines.empty()) m_Impl->StopRoutinesOf(*c);
            c->m_Destroying = true;
            if (c->m_Awoken) SafeCall(*c, "OnDestroy", [&] { ComponentAccess::DestroyCb(*c); });
            ForEachSystem("OnComponentDestroyed", [&](IWorldSystem& s) { s.OnComponentDestroyed(*c); });
            // This deletes the component, so it comes after the last use of c; the owning object
            // was fetched earlier for the same reason.
            std::erase_if(o.m_Components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objs = std::move(m_Impl->destroyObjects);
        m_Impl->destroyObjects.clear();
        for (Handle<SceneObject>& h : objs) {
            SceneObject* o = h.Get();
            if (o && !o->m_Destroying) DestroyObjectNow(*o);
        }
    }
}

// ---------------------------------------------------------------- Scenes

void World::RegisterScene(std::string name, SceneBuilder builder) { SceneBuilders()[std::move(name)] = std::move(builder); }

bool World::HasSceneBuilder(std::string_view name) { return SceneBuilders().find(name) != SceneBuilders().end(); }

Scene& World::ActiveScene()
{
    // Unloading the active scene leaves this null. The first loaded scene then takes over, or a
    // new empty one is made, so callers get a usable reference either way.
    if (!m_Active) {
        for (auto& s : m_Scenes) {
            if (s->m_Loaded) {
                m_Active = s.get();
                break;
            }
        }
        if (!m_Active) {
            auto s = std::make_unique<Scene>("Untitled");
            s->m_Loaded = true;
            m_Active = s.get();
            m_Scenes.push_back(std::move(s));
        }
    }
    return *m_Active;
}

void World::SetActiveScene(Scene& scene)
{
    // The persistent scene is refused, since new roots go into the active scene and would then
    // outlive every scene load.
    if (&scene != m_Persistent.get()) m_Active = &scene;
}

Scene* World::FindScene(std::string_view name) const
{
    for (const auto& s : m_Scenes) {
        if (s->m_Name == name) return s.get();
    }
    if (m_Persistent && m_Persistent->m_Name == name) return m_Persistent.get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const
{
    std::vector<Scene*> out;
    for (const auto& s : m_Scenes) {
        if (s->m_Loaded) out.push_back(s.get());
    }
    // Comes last, so look-ups by name or type try the ordinary scenes first.
    if (m_Persistent) out.push_back(m_Persistent.get());
    return out;
}

Scene& World::CreateScene(std::string name)
{
    auto s = std::make_unique<Scene>(std::move(name));
    s->m_Loaded = true;
    Scene& ref = *s;
    m_Scenes.push_back(std::move(s));
    return ref;
}

void World::LoadScene(std::string name)
{
    // Checked now and not at the frame's end, where the old scenes would be unloaded before the
    // builder turned out to be missing.
    if (!HasSceneBuilder(name)) {
        Log::Error("scene '" + name + "' is not registered; load ignored");
        return;
    }
    // There is one slot, so of several loads asked for in a frame the last one wins.
    m_PendingSingleLoad = std::move(name);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string name, LoadSceneMode mode)
{
    auto op = std::make_shared<SceneLoad>();
    op->m_Name = std::move(name);
    op->m_Mode = mode;
    if (!HasSceneBuilder(op->m_Name)) {
        Log::Error("scene '" + op->m_Name + "' is not registered; load ignored");
        // Reported as done with a null scene, so code waiting on IsDone does not wait forever; the
        // completed callback is not called.
        op->m_Done = true;
        op->m_Progress = 1.0f;
        return op;
    }
    m_AsyncLoads.push_back(op);
    return op;
}

void World::UnloadScene(Scene& scene)
{
    if (&scene == m_Persistent.get()) return;
    if (std::find(m_PendingUnloads.begin(), m_PendingUnloads.end(), &scene) == m_PendingUnloads.end()) {
        m_PendingUnloads.push_back(&scene);
    }
}

void World::UnloadSceneNow(Scene& scene)
{
    // Leaves no pointer to the scene about to be freed, and lets the loop in ProcessSceneUnloads
    // come to an end.
    std::erase(m_PendingUnloads, &scene);
    for (SceneObject* root : scene.RootObjects()) DestroyObjectNow(*root);
    scene.m_Loaded = false;
    if (m_Active == &scene) m_Active = nullptr;
    std::erase_if(m_Scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

void World::ProcessSceneUnloads()
{
    // UnloadSceneNow takes each scene off the list; one unloaded otherwise meanwhile is gone from it.
    while (!m_PendingUnloads.empty()) UnloadSceneNow(*m_PendingUnloads.front());
}

void World::MergeScenes(Scene& source, Scene& destination)
{
    if (&source == &destination) return;
    for (auto& root : source.m_Roots) {
        if (!root) continue;
        root->m_Scene = &destination;
        SceneObjectAccess::Append(SceneObjectAccess::RootsOf(destination), std::move(root));
    }
    // Moving the roots out left null slots, which are dropped together with their count.
    source.m_Roots.clear();
    source.m_RootHoles = 0;
    // Done before the unload, which would otherwise clear the active scene and let ActiveScene
    // choose any loaded one.
    if (m_Active == &source) m_Active = &destination;
    UnloadSceneNow(source);   // empty by now
}

void World::DontDestroyOnLoad(SceneObject& object)
{
    // Called on a child, this keeps the whole tree the child belongs to.
    SceneObject& root = object.Root();
    if (root.m_Scene == m_Persistent.get()) return;
    std::unique_ptr<SceneObject> owned = root.DetachFromParent();
    if (!owned) return;
    owned->m_Scene = m_Persistent.get();
    SceneObjectAccess::Append(SceneObjectAccess::RootsOf(*m_Persistent), std::move(owned));
}

SceneObject* World::Find(std::string_view name) const
{
    for (Scene* s : LoadedScenes()) {
        if (SceneObject* o = s->Find(name)) return o;
    }
    return nullptr;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent)
{
    if (parent) return parent->CreateChild(std::move(name));
    return ActiveScene().CreateObject(std::move(name));
}

void World::UnloadAllButPersistent()
{
    // A copy of the list, since each unload erases from m_Scenes.
    auto scenes = LoadedScenes();
    for (Scene* s : scenes) {
        if (s != m_Persistent.get()) UnloadSceneNow(*s);
    }
}

Scene& World::BuildScene(const std::string& name, bool makeActive)
{
    Scene& scene = CreateScene(name);
    Scene* previous = m_Active;
    // Active during the build, so objects the builder makes through World::CreateObject land in
    // the new scene.
    m_Active = &scene;
    auto it = SceneBuilders().find(name);
    if (it != SceneBuilders().end()) {
        try {
            it->second(scene);
        } catch (const std::exception& e) {
            // A builder that throws leaves its scene in place with whatever it had made so far.
            Log::Error("building scene '" + name + "' failed: " + e.what());
        }
    }
    // An additive load gives the active role back; if no scene held it, the new one keeps it.
    if (!makeActive && previous) m_Active = previous;
    return scene;
}

void World::ProcessSceneLoads()
{
    if (!m_PendingSingleLoad.empty()) {
        // Taken and cleared before building, so a LoadScene call from the builder or a listener
        // stays pending for the next frame.
        std::string name = std::move(m_PendingSingleLoad);
        m_PendingSingleLoad.clear();
        UnloadAllButPersistent();
        Scene& s = BuildScene(name, true);
        m_SceneLoaded.Invoke(s, LoadSceneMode::SINGLE);
    }
    // A copy, because builders and listeners may add loads while this loop runs; those are first
    // looked at in the next frame.
    auto loads = m_AsyncLoads;
    for (auto& op : loads) {
        if (op->m_Done) continue;
        ++op->m_FramesSinceStart;
        // The frame count has already gone up, so a load held for several frames is built in the
        // first pass after it is released.
        if (!op->m_AllowActivation) {
            op->m_Progress = 0.9f;
            continue;
        }
        // An unheld load shows 0.5 in its first pass and is built in its second, so it never
        // completes in the frame that asked for it.
        if (op->m_FramesSinceStart < 2) {
            op->m_Progress = 0.5f;
            continue;
        }
        if (op->m_Mode == LoadSceneMode::SINGLE) UnloadAllButPersistent();
        Scene& s = BuildScene(op->m_Name, op->m_Mode == LoadSceneMode::SINGLE);
        // The result is filled in before the notices, so listeners see a finished load with its
        // scene.
        op->m_Scene = &s;
        op->m_Progress = 1.0f;
        op->m_Done = true;
        m_SceneLoaded.Invoke(s, op->m_Mode);
        if (op->completed) op->completed(s);
    }
    std::erase_if(m_AsyncLoads, [](const std::shared_ptr<SceneLoad>& op) { return op->m_Done; });
}

} // namespace engine
