/*
 * Plays one short reaction of a figure companion at a time: start, optional delay, animation, end.
 * Start either enters Play at once or leaves StepDelay to get there, and from then on StepAnim
 * watches the loop count until Stop hands the companion back to following the hero. The
 * companion's m_CurrentAmiiboReaction and m_FollowingPlayer are the state shared with it. The
 * subclasses only supply the animation, its limits and the effects at the hooks.
 */
#include "gear/AmiiboReaction.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

using ReactionType = Familiar::FamiliarType;

// OnStart runs before the delay is read, so a reaction can prepare its look for the waiting time.
// With a delay the companion keeps following the hero until StepDelay plays the animation; a delay
// of zero plays it within this call.
void AmiiboReaction::Start()
{
    familiar->m_CurrentAmiiboReaction = this;
    m_Running = true;
    m_Playing = false;
    loopCount = 0;
    OnStart();
    delayLeft = GetAnimDelay();
    if (delayLeft > 0.0f) {
        familiar->m_FollowingPlayer = true;
        return;
    }
    Play();
}

// Following is switched off here, so the companion stays put while it plays. OnPlayAnim comes
// last, once the animation has been asked for.
void AmiiboReaction::Play()
{
    m_Playing = true;
    familiar->m_FollowingPlayer = false;
    loopCount = 0;
    const char* anim = GetAnimName();
    if (Animated* body = familiar->m_Anim) {
        AmiiboReaction* self = this;
        FlyingFamiliar* owner = familiar;
        body->SetEndOfAnimDelegate(anim, [self, owner] {
            // An animation end counts only while this reaction is the current one and playing, so
            // a late end after Stop adds nothing.
            if (owner->m_CurrentAmiiboReaction == self && self->m_Playing) ++self->loopCount;
        });
    }
    familiar->AmiiboPlayAnim(anim);
    OnPlayAnim();
}

void AmiiboReaction::StepDelay()
{
    if (!m_Running || m_Playing) return;
    delayLeft -= static_cast<float>(engine::Time::FixedDeltaTime());
    // The small tolerance absorbs float rounding: a remainder just above zero after the last
    // subtraction would otherwise cost one more step.
    if (delayLeft <= 1e-6f) Play();
}

// The extra condition can only prolong a reaction past its loop limit, not shorten it; leaving the
// screen ends it in either case. A cheer with a limit of 2 fails 2 < 2 after its second loop and
// then goes on only while confetti falls.
void AmiiboReaction::StepAnim()
{
    if (!m_Running || !m_Playing) return;
    const bool keep = (loopCount < GetMaxAnimLoops() || AdditionalContinueCondition()) &&
                      !FlyingFamiliar::IsOffscreen(familiar->GetObject().Position(), FlyingFamiliar::kReactionOffscreenY, 0.0f);
    if (!keep) Stop();
}

// Works during the delay as well as during the animation, and a second call does nothing.
void AmiiboReaction::Stop()
{
    if (!m_Running) return;
    m_Running = false;
    m_Playing = false;
    // Cleared only if it still points here, so another reaction that has taken the slot keeps it.
    if (familiar->m_CurrentAmiiboReaction == this) familiar->m_CurrentAmiiboReaction = nullptr;
    familiar->m_FollowingPlayer = true;
    familiar->AmiiboPlayAnim(FlyingFamiliar::ANIM_IDLE);
}

namespace {

// Without a hero the input counts as live, so the reactions that ask this end at their loop limit.
bool HeroInputDisabled(const FlyingFamiliar& f) { return f.m_Player && !f.m_Player->InputLive(); }

void ReactionSound(const char* name)
{
    SoundManager::Play(name, 0.7f);
}

class AR_Cheer : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_Cheer; }
    const char* GetAnimName() const override { return "cheer"; }
    int GetMaxAnimLoops() const override { return 2; }
    // An Ostrum's confetti still falling: an effect turned off at its end no longer counts.
    bool AdditionalContinueCondition() const override
    {
        // Other figures have no confetti to wait for and finish after the two loops.
        if (familiar->m_Type != ReactionType::Amiibo_Ostrum) return false;
        for (Animated* confetti : {familiar->m_ConfettiEffect1, familiar->m_ConfettiEffect2}) {
            if (confetti && confetti->GetObject().ActiveInHierarchy() && confetti->GetCurrentAnimation() != FlyingFamiliar::ANIM_IDLE)
                return true;
        }
        return false;
    }
    void OnPlayAnim() override { familiar->DoHappyBump(15, 4.0f); }
};

class AR_Cry : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_Cry; }
    const char* GetAnimName() const override { return "cry"; }
    int GetMaxAnimLoops() const override { return 40; }
    float GetAnimDelay() const override { return 1.5f; }
    void OnPlayAnim() override { ReactionSound("player_familiar_amiibo_cry"); }
};

class AR_Laugh : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_Laugh; }
    const char* GetAnimName() const override { return "laugh"; }
    int GetMaxAnimLoops() const override { return 15; }
    // Start does not ask this itself, so whoever triggers a reaction has to check it first.
    bool IsAllowed() const override
    {
        return familiar->m_Type == ReactionType::Amiibo_Delvar || familiar->m_Type == ReactionType::Amiibo_Gold_Delvar;
    }
    void OnPlayAnim() override
    {
        // Turns towards the hero before the bump; at equal x it faces left.
        if (familiar->m_Player) familiar->SetFacing(familiar->m_Player->GetObject().Position().x > familiar->GetObject().Position().x);
        familiar->DoHappyBump(15, 4.0f);
    }
};

// Twirls five times, then carries on for as long as the hero's input stays disabled.
class AR_VazoviSpin : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_VazoviSpin; }
    const char* GetAnimName() const override { return "twirl"; }
    int GetMaxAnimLoops() const override { return 5; }
    bool AdditionalContinueCondition() const override { return HeroInputDisabled(*familiar); }
    void OnPlayAnim() override { familiar->DoHappyBump(15, 4.0f); }
};

class AR_Brandish : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_Brandish; }
    const char* GetAnimName() const override { return "yay"; }
    int GetMaxAnimLoops() const override { return 1; }
    bool AdditionalContinueCondition() const override { return HeroInputDisabled(*familiar); }
};

// The body is hidden by OnStart, stays hidden for the 0.35 second delay, and is shown again
// together with a flash, a twinkle and sparkles.
class AR_Spawn : public AmiiboReaction {
public:
    using AmiiboReaction::AmiiboReaction;
    Kind GetKind() const override { return Kind::AR_Spawn; }
    const char* GetAnimName() const override { return "spawn"; }
    int GetMaxAnimLoops() const override { return 1; }
    float GetAnimDelay() const override { return 0.35f; }
    void OnStart() override { Show(false); }
    void OnPlayAnim() override
    {
        familiar->DoAppearFlash(0);
        Show(true);
        const engine::Vec3 at = familiar->GetObject().Position();
        // The pool lists entries by name plus variant number, so variant 0 is looked up before a
        // random one is created.
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count("big twinkle0")) pool->CreateRandom("big twinkle", at);
        if (StageController* stage = StageController::Instance()) stage->SpawnParticles("gold sparkle", at, 3, 18.0f, 0.1f);
        ReactionSound("player_grime_reveal");
    }

private:
    void Show(bool on)
    {
        if (familiar->m_SpriteRenderer) familiar->m_SpriteRenderer->SetEnabled(on);
        if (familiar->m_Wings) familiar->m_Wings->GetObject().SetActive(on);
    }
};

} // namespace

// Each reaction keeps a plain pointer to the owner, which therefore has to outlive the list.
std::vector<std::unique_ptr<AmiiboReaction>> MakeAmiiboReactions(FlyingFamiliar& owner)
{
    std::vector<std::unique_ptr<AmiiboReaction>> out;
    out.push_back(std::make_unique<AR_Cheer>(owner));
    out.push_back(std::make_unique<AR_Cry>(owner));
    out.push_back(std::make_unique<AR_Laugh>(owner));
    out.push_back(std::make_unique<AR_VazoviSpin>(owner));
    out.push_back(std::make_unique<AR_Brandish>(owner));
    out.push_back(std::make_unique<AR_Spawn>(owner));
    return out;
}
