#pragma once
// Data-driven idles: when an animation of the main Animated ends, repeat it a drawn number of times,
// then pick the next one by weight. Followers play the same name with their own suffix.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class Animated;

class SetAnimationTransitionDelegates : public engine::Component {
public:
    struct AdditionalAnimated {
        Animated* animated = nullptr;
        std::string suffix;   // a follower plays "<name> <suffix>"
    };
    struct Transition {
        std::string anim;
        int weight = 0;
        bool dontRepeat = false;   // never twice in a row from the same entry
    };
    struct TransitionInfo {
        std::string fromAnim;
        bool randomFlipX = false;
        std::string lastTransitionedInto;
        std::vector<Transition> transitions;
    };
    struct Loops {
        std::string anim;
        int loopCounter = 0;
        int minLoops = 1;
        int maxLoops = 1;
        int nextLoopCount = 0;
        bool dontRepeatAfterMaxLoops = false;
    };

    Animated* animated = nullptr;
    std::vector<AdditionalAnimated> additionalAnimateds;
    std::vector<TransitionInfo> transitionData;
    std::vector<Loops> loops;

    void SetDelegateFromData(const TransitionInfo& data);
    void AddTransitionData(TransitionInfo data);
    // Clears the animation's end callback and removes the last entry for it.
    std::optional<TransitionInfo> RemoveTransitionData(std::string_view animName);

    // Runs inside the main animator's end callback. transitionInfo null: only the flip.
    static void OnAnimEnd(Animated& animated, std::vector<TransitionInfo>* transitionInfo, std::vector<Loops>& loops,
                          const std::vector<AdditionalAnimated>& additionalAnimateds, bool randomFlipX);

protected:
    void OnStart() override;
};
