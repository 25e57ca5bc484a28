/*
 * Hooks end callbacks to the animations listed in transitionData and decides there what plays
 * next: another repeat counted by loops, or a weighted pick among the entry's transitions. OnStart
 * draws the repeat counts and registers the entries already present; later ones get their callback
 * through AddTransitionData. The callback reads the component's vectors when it fires, so
 * OnAnimEnd sees their current contents and keeps its loop counters and last pick in them between
 * calls.
 */
#include "foundation/anim/SetAnimationTransitionDelegates.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kFlipPercent = 50.0f;
}

void SetAnimationTransitionDelegates::OnStart()
{
    // Drawn before any callback can run: with nextLoopCount still at 0, the first end would count
    // as the last repeat.
    for (Loops& l : loops) l.nextLoopCount = Utilities::RandomRangeInclusive(l.minLoops, l.maxLoops);
    for (const TransitionInfo& data : transitionData) SetDelegateFromData(data);
}

void SetAnimationTransitionDelegates::SetDelegateFromData(const TransitionInfo& data)
{
    if (!animated || !animated->HasAnimation(data.fromAnim)) return;
    // Copied out because data may refer to an element of transitionData, which moves when the
    // vector grows, while the callback lives on. A later change to randomFlipX needs a new
    // registration to take effect.
    const bool flip = data.randomFlipX;
    engine::Handle<SetAnimationTransitionDelegates> self(this);
    animated->SetEndOfAnimDelegate(data.fromAnim, [self, flip] {
        SetAnimationTransitionDelegates* s = self.Get();
        // The handle is resolved on each call, so a callback that outlives this component does
        // nothing.
        if (!s || !s->animated) return;
        OnAnimEnd(*s->animated, &s->transitionData, s->loops, s->additionalAnimateds, flip);
    });
}

void SetAnimationTransitionDelegates::AddTransitionData(TransitionInfo data)
{
    transitionData.push_back(std::move(data));
    // Reads the stored element, since data has been moved from by now.
    SetDelegateFromData(transitionData.back());
}

std::optional<SetAnimationTransitionDelegates::TransitionInfo> SetAnimationTransitionDelegates::RemoveTransitionData(std::string_view animName)
{
    if (animated) animated->SetEndOfAnimDelegate(animName, nullptr);
    // Searches from the back so that it removes the entry OnAnimEnd would have used. The decrement
    // inside the test keeps the unsigned index from wrapping, also for an empty vector.
    for (size_t i = transitionData.size(); i-- > 0;) {
        if (transitionData[i].fromAnim == animName) {
            TransitionInfo removed = std::move(transitionData[i]);
            transitionData.erase(transitionData.begin() + static_cast<std::ptrdiff_t>(i));
            return removed;
        }
    }
    return std::nullopt;
}

void SetAnimationTransitionDelegates::OnAnimEnd(Animated& animated, std::vector<TransitionInfo>* transitionInfo, std::vector<Loops>& loops,
                                                const std::vector<AdditionalAnimated>& additionalAnimateds, bool randomFlipX)
{
    if (randomFlipX) {
        const bool flip = Utilities::GetRandomPercent(kFlipPercent);
        if (engine::SpriteRenderer* sr = animated.GetSpriteRenderer()) sr->SetFlipX(flip);
    }
    if (!transitionInfo || transitionInfo->empty()) return;

    const std::string cur = animated.GetCurrentAnimation();

    // Repeats
    bool barred = false;
    for (Loops& l : loops) {
        if (l.anim != cur) continue;
        ++l.loopCounter;
        // nextLoopCount is the total number of plays: with 3, the first and second end replay the
        // animation and the third falls through to the pick.
        if (l.loopCounter < l.nextLoopCount) {
            animated.PlayAnimation(cur, true);
            for (const AdditionalAnimated& f : additionalAnimateds) {
                if (f.animated) f.animated->PlayAnimation(cur + " " + f.suffix, true);
            }
            return;
        }
        l.loopCounter = 0;
        l.nextLoopCount = Utilities::RandomRangeInclusive(l.minLoops, l.maxLoops);
        if (l.dontRepeatAfterMaxLoops) barred = true;
    }

    // Entry: the last one for this animation, else the first.
    TransitionInfo* entry = &transitionInfo->front();
    for (TransitionInfo& t : *transitionInfo) {
        if (t.fromAnim == cur) entry = &t;
    }

    auto eligible = [&](const Transition& t) {
        // Bars the animation from following itself once its repeats are used up, for this one pick
        // only.
        if (barred && t.anim == cur) return false;
        if (t.dontRepeat && t.anim == entry->lastTransitionedInto) return false;
        return true;
    };
    int total = 0;
    for (const Transition& t : entry->transitions) {
        if (eligible(t)) total += t.weight;
    }
    // The same filter must hold for the total and the walk below. With eligible weights 3 and 1
    // the total is 4: draws 0 to 2 pick the first and 3 picks the second.
    const int r = engine::Random::Range(0, total);
    std::string chosen;
    int sum = 0;
    for (const Transition& t : entry->transitions) {
        if (!eligible(t)) continue;
        sum += t.weight;
        if (r < sum) {
            chosen = t.anim;
            break;
        }
    }

    animated.PlayAnimation(chosen, false);
    for (const AdditionalAnimated& f : additionalAnimateds) {
        if (f.animated) f.animated->PlayAnimation(chosen + " " + f.suffix, true);
    }
    // A pick of the entry's own animation is not recorded, so dontRepeat still excludes the last
    // different animation after it.
    if (chosen != entry->fromAnim) entry->lastTransitionedInto = chosen;
}
