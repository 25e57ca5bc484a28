/*
 * Plays the rider's clips and carries out her side changes on the drill. Play picks a clip and
 * remembers it; SetSide notes a wish, which OnFixedUpdate fulfils once the delay since the last
 * change is over, by turning the pivot and starting the flip. Events of the slam and the wall dig
 * call Play, and frame callbacks set in the constructor send the pull and shield events back out.
 * Those events are static and their listeners hold this, so the destructor must unsubscribe.
 */
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"

#include <array>

#include "bosses/black_zirove/BlackZiroveAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

engine::Event<bool> RavadaVuzaziAnimation::OnStartFlipEvent;
engine::EventList RavadaVuzaziAnimation::OnPullEvent;
engine::EventList RavadaVuzaziAnimation::OnShouldSpawnVeravaEvent;

std::string RavadaVuzaziAnimation::Key(ANIMATION animation)
{
    // The names stand in the order of the enum, whose value is the index: PULL_END is 4 and gives
    // "ravada_vuzazi_cling_pull_end". A member added to one must be added at the same place in the
    // other.
    static constexpr std::array<std::string_view, 9> kNames = {"entrance",       "idle",             "pull_tel",
                                                                "pull",           "pull_end",         "ridur_slam_tel",
                                                                "ridur_slam_brace", "verava_throw",   "verava_catch"};
    return std::string(kPrefix) + std::string(kNames[static_cast<size_t>(animation)]);
}

RavadaVuzaziAnimation::RavadaVuzaziAnimation(Animated* animated, engine::SceneObject* flipPivot, bool onRight, std::function<int()> frame)
    : animated(animated), flipPivot(flipPivot), frame(std::move(frame))
{
    SetOnRightSide(onRight);
    // SetOnRightSide has just stamped the current step. Putting the stamp far back lets the first
    // change through at once: at step 10 with a delay of 50, 10 is not below -950.
    frameLastUpdatedSide = -1000;
    // Made before the callbacks are set, because the flip's end callback has to go on the animator
    // that will play the flip.
    MakeFlipCopy();
    if (animated) {
        // Each callback is on the key and on its shieldless variant.
        auto both = [](const std::string& key, auto&& add) {
            add(key);
            add(key + std::string(kNoVerava));
        };
        both(std::string(kPrefix) + std::string(kFlip), [this](const std::string& k) {
            Animated* flipper = flipAnimated ? flipAnimated : this->animated;
            flipper->SetEndOfAnimDelegate(k, [this] { SetInFlipState(false); });
        });
        both(Key(ANIMATION::PULL), [this](const std::string& k) {
            this->animated->SetAnimFrameDelegate(k, kPullFrame, [] { OnPullEvent.Invoke(); });
            // endPull is set from outside, during the pull that frees the drill, and read when
            // that clip ends. While it is false no other clip is started here, so she stays with
            // the pull.
            this->animated->SetEndOfAnimDelegate(k, [this] {
                if (endPull) Play(ANIMATION::PULL_END);
                endPull = false;
            });
        });
        both(Key(ANIMATION::PULL_END), [this](const std::string& k) { this->animated->SetEndOfAnimDelegate(k, [this] { Play(ANIMATION::IDLE); }); });
        both(Key(ANIMATION::VERAVA_THROW), [this](const std::string& k) {
            this->animated->SetAnimFrameDelegate(k, kThrowFrame, [] { OnShouldSpawnVeravaEvent.Invoke(); });
        });
    }
    Subscribe();
}

RavadaVuzaziAnimation::~RavadaVuzaziAnimation() { Unsubscribe(); }

void RavadaVuzaziAnimation::MakeFlipCopy()
{
    if (!animated) return;
    engine::SceneObject& rider = animated->GetObject();
    renderer = rider.GetComponent<engine::SpriteRenderer>();
    engine::SceneObject* parent = rider.Parent();
    if (!parent || !renderer) return;   // no copy: the flip plays on her own picture
    // The copy shares her parent, place, scale and sorting, so a mirrored parent turns both alike
    // and the swap of pictures does not shift her.
    engine::SceneObject& copy = parent->CreateChild(rider.Name() + " flip");
    copy.SetLayer(rider.Layer());
    copy.SetLocalPosition(rider.LocalPosition());
    copy.SetLocalScale(rider.LocalScale());
    flipRenderer = &copy.AddComponent<engine::SpriteRenderer>();
    flipRenderer->SetSprite(renderer->GetSprite());
    flipRenderer->SetSortingLayerName(renderer->SortingLayerName());
    flipRenderer->SetSortingOrder(renderer->SortingOrder());
    flipAnimated = &copy.AddComponent<Animated>();
    for (const Animated::AnimationPtr& record : animated->Animations()) {
        if (record->name.find(kFlip) != std::string::npos) flipAnimated->AddAnimation(*record);
    }
    flipAnimated->Initialise();
    flipRenderer->SetEnabled(false);
    flipAnimated->SetEnabled(false);
}

void RavadaVuzaziAnimation::Subscribe()
{
    if (subscribedToEvents) return;
    subscribedToEvents = true;
    telToken = SlamIntoRidur::OnSlamIntoRidurTelEvent.Add([this](bool fromRight) { OnSlamIntoRidurTel(fromRight); });
    swoopToken = SlamIntoRidur::OnSlamIntoRidurSwoopEvent.AddListener([this] { OnSlamIntoRidurSwoop(); });
    throwToken = WallDig::OnShouldThrowVeravaEvent.AddListener([this] { OnThrowVerava(); });
}

void RavadaVuzaziAnimation::Unsubscribe()
{
    if (!subscribedToEvents) return;
    subscribedToEvents = false;
    SlamIntoRidur::OnSlamIntoRidurTelEvent.Remove(telToken);
    SlamIntoRidur::OnSlamIntoRidurSwoopEvent.RemoveListener(swoopToken);
    WallDig::OnShouldThrowVeravaEvent.RemoveListener(throwToken);
}

void RavadaVuzaziAnimation::PlayKey(const std::string& key, bool restart)
{
    lastPlayed = key;
    if (animated && animated->HasAnimation(key)) animated->PlayAnimation(key, restart);
}

void RavadaVuzaziAnimation::Play(ANIMATION animation)
{
    std::string key = Key(animation);
    // Without a shieldless clip the plain key is kept, so a missing variant shows her with the
    // shield instead of not changing the clip.
    if (!HasVerava && animated && animated->HasAnimation(key + std::string(kNoVerava))) key += kNoVerava;
    // With a flip copy her own picture keeps playing underneath; without one the flip holds it.
    if (!inFlipState || flipAnimated) PlayKey(key, false);
    else lastPlayed = key;
    // Changed after the key is chosen: the throw still plays with the shield, the catch still
    // without it, and the clips after them follow the new state.
    if (animation == ANIMATION::VERAVA_CATCH) HasVerava = true;
    if (animation == ANIMATION::VERAVA_THROW) HasVerava = false;
    if (animation == ANIMATION::PULL) endPull = false;
}

void RavadaVuzaziAnimation::SetSide(bool right, int delay)
{
    // A new wish does not restart the wait, which runs from the last change made. After a change
    // at step 100, a wish with delay 50 is fulfilled from step 150 on; one made at step 200 goes
    // through at the next update.
    if (preventChangingSides.IsRequested() || right == isOnRightSide) return;
    shouldBeOnRightSide = right;
    updateSideDelay = delay;
}

void RavadaVuzaziAnimation::OnFixedUpdate()
{
    if (!shouldBeOnRightSide || !frame) return;
    if (frame() < frameLastUpdatedSide + updateSideDelay) return;
    SetOnRightSide(*shouldBeOnRightSide);
    SetInFlipState(true);
    shouldBeOnRightSide.reset();
}

void RavadaVuzaziAnimation::SetOnRightSide(bool right)
{
    isOnRightSide = right;
    if (engine::SceneObject* p = flipPivot.Get()) p->SetLocalScale(engine::Vec2{right ? -1.0f : 1.0f, 1.0f});
    frameLastUpdatedSide = frame ? frame() : 0;
}

void RavadaVuzaziAnimation::SetInFlipState(bool on)
{
    inFlipState = on;
    if (flipAnimated) {
        renderer->SetEnabled(!on);
        animated->SetEnabled(!on);
        flipRenderer->SetEnabled(on);
        flipAnimated->SetEnabled(on);
        if (!on) return;
        std::string key = std::string(kPrefix) + std::string(kFlip);
        if (!HasVerava) key += kNoVerava;
        if (flipAnimated->HasAnimation(key)) flipAnimated->PlayAnimation(key, true);
        else SetInFlipState(false);   // no flip clip: she is across at once
        // Raised even when no flip clip was found and she is already across, so listeners can
        // count on it for the changes made by OnFixedUpdate. The first placement in the
        // constructor does not raise it.
        OnStartFlipEvent.Invoke(isOnRightSide);
        return;
    }
    if (!on) {
        // Back to what she was playing before the flip.
        if (!lastPlayed.empty() && lastPlayed.find(std::string(kFlip)) == std::string::npos) PlayKey(lastPlayed, false);
        return;
    }
    std::string key = std::string(kPrefix) + std::string(kFlip);
    if (!HasVerava) key += kNoVerava;
    const std::string before = lastPlayed;
    if (animated && animated->HasAnimation(key)) {
        animated->PlayAnimation(key, true);
    } else {
        inFlipState = false;   // no flip clip: she is across at once
    }
    lastPlayed = before;
    OnStartFlipEvent.Invoke(isOnRightSide);
}

void RavadaVuzaziAnimation::OnSlamIntoRidurTel(bool fromRight)
{
    // Must come before the request below, since SetSide does nothing while side changes are
    // prevented. The delay of 0 lets her cross at the next update.
    SetSide(fromRight, 0);
    // Held until the drill is freed from the wall (or a wall dig lets go of it).
    preventChangingSides.Request();
    Play(ANIMATION::RIDUR_SLAM_TEL);
}
