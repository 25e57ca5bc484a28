/*
 * Steps sprite animations and counted states once per fixed update, or from real time while the
 * stage is frozen. A step first counts state timers and runs their callbacks, then derives the
 * frame from m_FrameCountTime, runs frame callbacks, shows the sprite, runs the end callback, and
 * last adds time and runs timer callbacks. Callbacks may play, swap or change states on the same
 * object, so the step holds shared records, invokes copies of callbacks and reads the current
 * record again afterwards. A frame time of exactly 0 is treated as an animation that has not
 * started.
 */
#include "foundation/anim/Animated.hpp"

#include <algorithm>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace {
// One test is shared by all animators; it is built on first use, so it can be set during static
// initialisation elsewhere.
std::function<bool(const engine::SceneObject&)>& LevelObjectTest()
{
    static std::function<bool(const engine::SceneObject&)> test;
    return test;
}

// A record without sprites counts as unset, just like a null one, when SwapAnimation decides
// whether to save the original.
bool IsEmptyRecord(const Animated::AnimationPtr& a) { return !a || a->sprites.empty(); }
} // namespace

Animated::ANIMATION Animated::ANIMATION::FromClip(const engine::AnimationClip& clip)
{
    ANIMATION a;
    a.name = clip.name;
    a.fps = clip.framesPerSecond;
    a.loop = clip.loop;
    a.nextAnimation = clip.nextAnimation;
    a.sprites = clip.frames;
    return a;
}

Animated::Animated(std::vector<ANIMATION> animations)
{
    for (ANIMATION& a : animations) m_Animations.push_back(std::make_shared<ANIMATION>(std::move(a)));
}

Animated::ANIMATION& Animated::AddAnimation(ANIMATION animation)
{
    m_Animations.push_back(std::make_shared<ANIMATION>(std::move(animation)));
    // Initialise picks the first record only once, so a record added to an empty animator after
    // that has to become current here.
    if (!m_CurrentAnimation && m_Initialised) m_CurrentAnimation = m_Animations.front();
    // The record lives behind a shared pointer, so this reference stays valid when the list grows.
    return *m_Animations.back();
}

Animated::ANIMATION& Animated::AddAnimationFromLibrary(std::string_view clipName)
{
    engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
    ANIMATION a = clip ? ANIMATION::FromClip(*clip) : ANIMATION{};
    // The requested name replaces the clip's own, so lookups by that name work even when a
    // placeholder came back.
    a.name = std::string(clipName);
    return AddAnimation(std::move(a));
}

void Animated::SetLevelObjectTest(std::function<bool(const engine::SceneObject&)> isLevel) { LevelObjectTest() = std::move(isLevel); }

// ---------------------------------------------------------------- life cycle

void Animated::FindRenderers()
{
    if (!GetObjectPtr()) return;
    // Only missing renderers are looked up; ones already assigned are kept.
    if (!m_Sr) m_Sr = GetObject().GetComponent<engine::SpriteRenderer>();
    if (!m_Image) m_Image = GetObject().GetComponent<engine::UiImage>();
}

void Animated::Initialise()
{
    if (m_Initialised) return;
    FindRenderers();
    if (!m_Animations.empty()) m_CurrentAnimation = m_Animations.front();
    // Set even if no record or renderer was found: AddAnimation supplies a late record and OnStart
    // looks for renderers again.
    m_Initialised = true;
}

void Animated::OnAwake() { Initialise(); }

void Animated::OnStart()
{
    // A renderer added after this component is picked up before the first step.
    if (!m_Sr && !m_Image) FindRenderers();
}

void Animated::OnEnable()
{
    // A pooled object is deactivated instead of destroyed at its end, so enabling it again has to
    // rewind; any other object resumes where it was.
    if (!m_PoolObject) return;
    m_CurrentFrameUnwrapped = 0;
    m_FrameCountTime = 0.0f;
    m_CurrentFrame = 0;
    m_HasFinished = false;
}

void Animated::OnFixedUpdate()
{
    m_LastFixedStepFrame = engine::Time::FrameCount();
    // Real time left over from a freeze must not carry into the next one.
    m_FreezeSeconds = 0.0f;
    FixedUpdateStep(-1.0f);
}

void Animated::StepThroughFreezes(TimeScaleBypass& bypass)
{
    // The callback may outlive this animator, so it captures a handle and checks it on each call
    // instead of keeping a raw pointer.
    const engine::Handle<Animated> self(this);
    bypass.m_FreezeEventWithDeltaTime.Add([self](float realSeconds) {
        if (Animated* a = self.Get()) a->AdvanceThroughFreeze(realSeconds);
    });
}

void Animated::AdvanceThroughFreeze(float realSeconds)
{
    if (!IsEnabled() || !GetObject().ActiveInHierarchy()) return;
    // The frame that froze the world has stepped this animator already.
    if (m_LastFixedStepFrame == engine::Time::FrameCount()) return;
    const float step = static_cast<float>(engine::Time::FixedDeltaTime());
    if (step <= 0.0f) return;
    // Real time accumulates and is spent in whole fixed steps: with a step of 0.02, a frame of
    // 0.05 seconds runs two steps and keeps 0.01 for the next frame. The small tolerance in the
    // loop lets a remainder that rounding left just short of a step still count.
    m_FreezeSeconds += realSeconds;
    // A long hitch must not play a whole animation in one frame.
    constexpr int kMaxStepsPerFrame = 8;
    for (int i = 0; i < kMaxStepsPerFrame && m_FreezeSeconds + step * 1e-3f >= step; ++i) {
        m_FreezeSeconds -= step;
        FixedUpdateStep(step);
        // A callback of this step may have lifted the freeze: the fixed steps take over again.
        IStageLink* stage = StageLink::Current();
        if (!stage || stage->FreezeList().empty()) break;
    }
    // With a step of 0.02, a hitch of 0.3 seconds spends 0.16 in eight steps, and the remaining
    // 0.14 is discarded here; less than one step is kept.
    if (m_FreezeSeconds >= step) m_FreezeSeconds = 0.0f;   // the rest of a hitch is dropped
}

double Animated::RealSecondsPerFixedStep()
{
    // A fixed step covers a fixed length of game time, so it stands for that length divided by
    // the time scale in real time. The rendered frame's delta would count once per step instead.
    const double scale = engine::Time::TimeScale();
    // A step of 0.02 at half speed stands for 0.04 real seconds; a time scale of 0 gives 0 instead
    // of dividing by it.
    return scale > 0.0 ? engine::Time::FixedDeltaTime() / scale : 0.0;
}

// ---------------------------------------------------------------- animations

void Animated::ShowSprite(int index, bool onBoth)
{
    const ANIMATION* rec = m_CurrentAnimation.get();
    if (!rec || index < 0 || index >= rec->FrameCount()) return;
    const engine::SpritePtr& sprite = rec->sprites[static_cast<size_t>(index)];
    if (m_Sr) m_Sr->SetSprite(sprite);
    // With both renderers present, the image changes only when onBoth is set; without a sprite
    // renderer it always follows.
    if (m_Image && (onBoth || !m_Sr)) m_Image->SetSprite(sprite);
}

void Animated::PlayAnimation(std::string_view name, bool restart)
{
    EnsureInitialised();
    bool switched = false;
    if (m_CurrentAnimation && m_CurrentAnimation->name == name) {
        // Asking for the current animation without restart leaves everything alone, including one
        // held on its last frame.
        if (!restart) return;
        // Looks the record up again by name, so a restart picks up one exchanged by SwapAnimation.
        // m_AnimationTimer runs on here, unlike m_AnimationTimerWithResetOnStart.
        SetCurrentAnimation(name);
        m_FrameCountTime = 0.0f;
    } else {
        // An unknown name leaves the current record in place, which then starts over from frame 0
        // with its timers cleared.
        SetCurrentAnimation(name);
        m_FrameCountTime = 0.0f;
        m_AnimationTimer = 0;
        switched = true;
    }
    m_AnimationTimerWithResetOnStart = 0;
    ShowSprite(0, false);
    m_Stopped = false;
    m_HasFinished = false;
    m_CurrentFrame = 0;
    m_CurrentFrameUnwrapped = 0;
    if (switched && m_CurrentAnimation) {
        const int stateId = m_CurrentAnimation->stateID;
        // A negative stateID leaves the unique state alone, and a state already active keeps its
        // timer.
        if (stateId >= 0 && stateId != m_CurrentUniqueState.id) SetState(stateId, false);
    }
}

void Animated::SetCurrentAnimation(std::string_view name)
{
    EnsureInitialised();
    for (const AnimationPtr& a : m_Animations) {
        if (a->name == name) {
            m_CurrentAnimation = a;
            return;
        }
    }
}

bool Animated::HasAnimation(std::string_view name) const
{
    return std::any_of(m_Animations.begin(), m_Animations.end(), [&](const AnimationPtr& a) { return a->name == name; });
}

Animated::ANIMATION* Animated::GetAnimation(std::string_view name) const
{
    for (const AnimationPtr& a : m_Animations) {
        if (a->name == name) return a.get();
    }
    // An unknown name yields the first record, so a non-null result does not prove that the name
    // exists; HasAnimation does. Null means there are no records.
    return m_Animations.empty() ? nullptr : m_Animations.front().get();
}

std::string Animated::GetCurrentAnimation()
{
    EnsureInitialised();
    return m_CurrentAnimation ? m_CurrentAnimation->name : std::string();
}

Animated::ANIMATION& Animated::CurrentAnimation()
{
    EnsureInitialised();
    if (!m_CurrentAnimation) {
        // An animator without animations still answers with an empty record.
        m_Animations.push_back(std::make_shared<ANIMATION>());
        m_CurrentAnimation = m_Animations.back();
    }
    return *m_CurrentAnimation;
}

// Changes the record alone: frame time, timers, state and the sprite on show stay as they are
// until the next step.
void Animated::SetCurrentAnimationRecord(AnimationPtr record) { m_CurrentAnimation = std::move(record); }

void Animated::SetCurrentFrame(int frame, float forceFrameCouneTime)
{
    EnsureInitialised();
    if (!m_CurrentAnimation || m_CurrentAnimation->FrameCount() == 0) return;
    const int n = m_CurrentAnimation->FrameCount();
    // Negative frames become 0 and large ones wrap: frame 7 of 5 becomes 2, which at 10 fps sets
    // the time to 0.2 seconds unless the caller forces one.
    m_CurrentFrame = std::max(frame, 0) % n;
    m_FrameCountTime = forceFrameCouneTime >= 0.0f ? forceFrameCouneTime
                                                   : static_cast<float>(m_CurrentFrame) / m_CurrentAnimation->fps;
    ShowSprite(m_CurrentFrame, false);
}

void Animated::UpdateFrameInstantly()
{
    EnsureInitialised();
    if (!m_Sr || !m_CurrentAnimation) return;
    if (m_CurrentFrame >= 0 && m_CurrentFrame < m_CurrentAnimation->FrameCount())
        m_Sr->SetSprite(m_CurrentAnimation->sprites[static_cast<size_t>(m_CurrentFrame)]);
}

// ---------------------------------------------------------------- states

const Animated::STATE* Animated::FindAdditive(int id) const
{
    for (const AdditiveSlot& s : m_AdditiveSlots) {
        if (s.used && s.state.id == id) return &s.state;
    }
    return nullptr;
}

Animated::STATE* Animated::FindAdditive(int id)
{
    return const_cast<STATE*>(static_cast<const Animated*>(this)->FindAdditive(id));
}

void Animated::SetState(int id, bool additive)
{
    // Setting the unique state always restarts its timer, even for the same id, while an additive
    // state already running is left with its timer untouched.
    if (!additive) {
        m_CurrentUniqueState.id = id;
        m_CurrentUniqueState.timer = 0;
        return;
    }
    if (FindAdditive(id)) return;
    // Stopped slots are reused before the list grows, so slot order need not be the order in which
    // states were added.
    if (!m_FreeSlots.empty()) {
        const int slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        m_AdditiveSlots[static_cast<size_t>(slot)] = {{id, 0}, true};
    } else {
        m_AdditiveSlots.push_back({{id, 0}, true});
    }
    ++m_AdditiveCount;
}

std::string Animated::ObjectNameForLog() const
{
    if (!GetObjectPtr()) return {};
    const engine::SceneObject& obj = GetObject();
    const engine::SceneObject* parent = obj.Parent();
    const auto& isLevel = LevelObjectTest();
    // The parent's name is used unless the test says the parent is a level; with no test set, any
    // parent's name is used.
    if (parent && !(isLevel && isLevel(*parent))) return parent->Name();
    return obj.Name();
}

void Animated::StopState(int id)
{
    for (size_t i = 0; i < m_AdditiveSlots.size(); ++i) {
        AdditiveSlot& s = m_AdditiveSlots[i];
        if (s.used && s.state.id == id) {
            s.used = false;
            m_FreeSlots.push_back(static_cast<int>(i));
            --m_AdditiveCount;
            return;
        }
    }
    // The unique state can only be replaced through SetState, so stopping it just logs; an id that
    // is not running at all is ignored silently.
    if (id == m_CurrentUniqueState.id) {
        engine::Log::Warning("Trying to stop unique state with ID '" + std::to_string(id) + "' on object '" + ObjectNameForLog() +
                             "'. This will be ignored.");
    }
}

void Animated::StopAllAdditiveStates(const std::vector<int>* exceptions)
{
    // A null list stops nothing, while an empty list stops every additive state.
    if (!exceptions) return;
    std::vector<int> toStop;
    for (const AdditiveSlot& s : m_AdditiveSlots) {
        if (s.used && std::find(exceptions->begin(), exceptions->end(), s.state.id) == exceptions->end()) toStop.push_back(s.state.id);
    }
    for (int id : toStop) StopState(id);
}

bool Animated::IsState(int id) const { return id == m_CurrentUniqueState.id || FindAdditive(id) != nullptr; }

int Animated::GetStateTimer(int id) const
{
    // A negative id asks for the unique state. If an id is both unique and additive, the unique
    // timer wins; -1 means the state is not running.
    if (id < 0 || id == m_CurrentUniqueState.id) return m_CurrentUniqueState.timer;
    const STATE* s = FindAdditive(id);
    return s ? s->timer : -1;
}

void Animated::SetUniqueStateTimer(int /*id*/, int timer) { m_CurrentUniqueState.timer = timer; }

std::vector<Animated::STATE> Animated::CurrentAdditiveStates() const
{
    std::vector<STATE> out;
    for (const AdditiveSlot& s : m_AdditiveSlots) {
        if (s.used) out.push_back(s.state);
    }
    return out;
}

// ---------------------------------------------------------------- delegates

void Animated::SetEndOfAnimDelegate(std::string_view animation, AnimCallback::Fn callback)
{
    for (const AnimationPtr& a : m_Animations) {
        if (a->name != animation) continue;
        // The end callback is replaced, whereas frame and timer callbacks accumulate. All records
        // with this name are affected.
        a->m_EndOfAnimationDelegate.Clear();
        a->m_EndOfAnimationDelegate.Add(callback);
    }
}

void Animated::SetAnimFrameDelegate(std::string_view animation, int frame, AnimCallback::Fn callback)
{
    for (const AnimationPtr& a : m_Animations) {
        if (a->name == animation) a->m_FrameDelegates[frame].Add(callback);
    }
}

void Animated::SetAnimTimerDelegate(std::string_view animation, int timer, AnimCallback::Fn callback)
{
    for (const AnimationPtr& a : m_Animations) {
        if (a->name == animation) a->m_TimerDelegates[timer].Add(callback);
    }
}

void Animated::SetStateTimerDelegate(int state, int timer, AnimCallback::Fn callback)
{
    m_StatesWithDelegates[state][timer].Add(std::move(callback));
}

void Animated::RunStateCallback(int id, int timer)
{
    auto table = m_StatesWithDelegates.find(id);
    if (table == m_StatesWithDelegates.end()) return;
    auto cb = table->second.find(timer);
    if (cb == table->second.end()) return;
    AnimCallback callback = cb->second;   // the table may grow while it runs
    callback.Invoke();
}

// ---------------------------------------------------------------- the step

void Animated::FixedUpdateStep(float deltaTime)
{
    // A positive deltaTime comes from a freeze step, where an earlier callback in the same frame
    // may have disabled this component.
    if (deltaTime > 0.0f && !IsEnabled()) return;

    // State timers
    ++m_CurrentUniqueState.timer;
    if (m_AdditiveCount > 0) {
        int due = 0;
        for (AdditiveSlot& s : m_AdditiveSlots) {
            if (!s.used) continue;
            ++s.state.timer;
            auto table = m_StatesWithDelegates.find(s.state.id);
            // Timers go up before the lookup, so a state added between steps is first looked up at
            // 1, not 0. States beyond the cap still count, but their callback for this timer value
            // is not run.
            if (table != m_StatesWithDelegates.end() && table->second.count(s.state.timer) && due < kMaxAdditiveCallbacksPerStep)
                m_CurrentAdditiveStatesToInvoke[static_cast<size_t>(due++)] = s.state.id;
        }
        // Collected first so that these callbacks may add or stop states.
        for (int k = 0; k < due; ++k) {
            const int id = m_CurrentAdditiveStatesToInvoke[static_cast<size_t>(k)];
            // Looked up again because an earlier callback in this loop may have stopped the state.
            const STATE* s = FindAdditive(id);
            if (s) RunStateCallback(id, s->timer);
        }
    }
    // Read after the additive callbacks, so a unique state they set is the one looked up, with its
    // timer still at 0.
    RunStateCallback(m_CurrentUniqueState.id, m_CurrentUniqueState.timer);

    EnsureInitialised();

    // Frames
    if (m_CurrentAnimation && !m_CurrentAnimation->sprites.empty() && !m_Stopped) {
        const int n = m_CurrentAnimation->FrameCount();
        // Starting from -1 makes frame 0 count as newly reached, so its callbacks run on the first
        // step.
        const int previous = m_FrameCountTime == 0.0f ? -1 : m_CurrentFrameUnwrapped;
        const float frameDuration = 1.0f / m_CurrentAnimation->fps;
        m_CurrentFrameUnwrapped = static_cast<int>(m_FrameCountTime / frameDuration);
        if (m_CurrentFrameUnwrapped > previous) {
            // Every frame passed since the last step gets its callbacks, not just the one shown:
            // at 10 fps, going from frame 1 to a time of 0.35 runs frames 2 and 3. The bound is
            // read again each round, so a callback that calls PlayAnimation resets it to 0 and
            // ends the loop.
            for (int i = previous + 1; i <= m_CurrentFrameUnwrapped; ++i) {
                const AnimationPtr rec = m_CurrentAnimation;   // a callback may switch the record
                // Past the end, only looping records wrap round to their early frames' callbacks.
                if (i >= n && !rec->loop) continue;
                auto cb = rec->m_FrameDelegates.find(i % n);
                if (cb == rec->m_FrameDelegates.end()) continue;
                AnimCallback callback = cb->second;
                callback.Invoke();
            }
        }
        const int now = m_CurrentFrameUnwrapped;
        // The end is the step that crosses a multiple of the frame count: with 4 frames, going
        // from 3 to 4 raises the quotient from 0 to 1. A looping animation therefore ends once per
        // pass, even if a long step crosses several.
        const bool ended = now > previous && previous != -1 && now / n > previous / n;

        // Counted afresh, since a frame callback may have switched to a record with fewer sprites
        // or none.
        const int shownCount = m_CurrentAnimation->FrameCount();
        if (shownCount > 0) {
            m_CurrentFrame = now % shownCount;
            ShowSprite(m_CurrentFrame, true);
        }

        if (ended) {
            m_HasFinished = true;
            {
                // The copy keeps the callback's parts alive if it replaces its own delegate or
                // switches the record.
                AnimCallback endCallback = m_CurrentAnimation->m_EndOfAnimationDelegate;
                endCallback.Invoke();
            }
            // An end callback that calls PlayAnimation sets the time to 0; the new animation must
            // not then be destroyed, chained or held as if it had ended.
            if (m_FrameCountTime != 0.0f) {
                const AnimationPtr rec = m_CurrentAnimation;
                if (rec->destroyOnEnd) {
                    if (m_PoolObject) GetObject().SetActive(false);
                    else engine::Destroy(&GetObject());
                    return;
                }
                if (!rec->nextAnimation.empty()) {
                    PlayAnimation(rec->nextAnimation, true);   // rec keeps the name alive
                } else if (!rec->loop && rec->FrameCount() > 0) {
                    // The wrapped index has just shown frame 0 (4 % 4), so the last frame is put
                    // back within the same step and held.
                    m_CurrentFrame = rec->FrameCount() - 1;
                    ShowSprite(m_CurrentFrame, false);
                    m_Stopped = true;
                }
            }
        }
    }

    // Frame time
    if (!m_Stopped) {
        // A negative deltaTime marks an ordinary fixed step and selects the clock below; a freeze
        // step passes its own length.
        if (deltaTime >= 0.0f) m_FrameCountTime += deltaTime;
        else if (m_IgnoreGameSpeed) m_FrameCountTime += static_cast<float>(RealSecondsPerFixedStep());
        else m_FrameCountTime += static_cast<float>(engine::Time::DeltaTime());
    }

    // Animation timers
    ++m_AnimationTimer;
    ++m_AnimationTimerWithResetOnStart;
    if (m_CurrentAnimation) {
        const AnimationPtr rec = m_CurrentAnimation;
        // Timer callbacks are keyed by steps since the last switch of animation, not by frames or
        // seconds, and keep counting while the last frame is held.
        auto cb = rec->m_TimerDelegates.find(m_AnimationTimer);
        if (cb != rec->m_TimerDelegates.end()) {
            AnimCallback callback = cb->second;
            callback.Invoke();
        }
    }

    // Lifetime
    if (m_CurrentAnimation && m_CurrentAnimation->lifetime >= 1 &&
        m_FrameCountTime > static_cast<float>(m_CurrentAnimation->lifetime))
        engine::Destroy(&GetObject());
}

void Animated::SwapAnimation(std::string_view animName, bool on, int indexSwap)
{
    AnimationPtr original;
    for (const AnimationPtr& a : m_Animations) {
        if (a->name == animName) {
            original = a;
            break;
        }
    }
    if (!original && !m_Animations.empty()) original = m_Animations.front();
    AnimationPtr result = original;
    for (ANIMATION_SWAP& set : m_AnimationSwaps) {
        if (set.name != animName) continue;
        // Saved only the first time: later calls may find a swapped record in the list, and saving
        // that would lose the one to restore.
        if (IsEmptyRecord(set.original_save)) set.original_save = original;
        if (indexSwap >= 0 && static_cast<size_t>(indexSwap) < set.swaps.size())
            result = on ? set.swaps[static_cast<size_t>(indexSwap)] : set.original_save;
    }
    for (AnimationPtr& a : m_Animations) {
        if (a->name == animName) {
            // Only the list entry changes; m_CurrentAnimation keeps the old record until the name
            // is played again. The replacement needs the same name, or later lookups will not find
            // this entry.
            a = result;
            return;
        }
    }
}
