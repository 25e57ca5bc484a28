#pragma once
// The ravada vuzazi clinging to the rocket drill: her side of it (with a flip across), the pull that
// frees the stuck drill, the brace against the slam and the shield throw of the wall dig. Two of her
// frames raise the events that count a pull and spawn the thrown shield.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class RavadaVuzaziAnimation {
public:
    enum class ANIMATION { ENTRANCE = 0, IDLE, PULL_TEL, PULL, PULL_END, RIDUR_SLAM_TEL, RIDUR_SLAM_BRACE, VERAVA_THROW, VERAVA_CATCH };
    static constexpr std::string_view kPrefix = "ravada_vuzazi_cling_";
    static constexpr std::string_view kNoVerava = "_no_verava";
    static constexpr std::string_view kFlip = "flip";
    static constexpr int kDefaultFlipDelay = 50;
    static constexpr int kPullFrame = 9;
    static constexpr int kThrowFrame = 20;

    // "ravada_vuzazi_cling_" + the member's name in lower case.
    static std::string Key(ANIMATION animation);

    // frame: the stage's step counter. animated may be none (nothing is drawn; the events still
    // need their clips, so none are raised). Her flip plays on a copy of her picture made beside
    // her with the flip clips, shown instead of her while it runs.
    RavadaVuzaziAnimation(Animated* animated, engine::SceneObject* flipPivot, bool onRight, std::function<int()> frame);
    ~RavadaVuzaziAnimation();
    RavadaVuzaziAnimation(const RavadaVuzaziAnimation&) = delete;
    RavadaVuzaziAnimation& operator=(const RavadaVuzaziAnimation&) = delete;

    void Play(ANIMATION animation);
    void SetSide(bool right, int delay);
    void OnFixedUpdate();
    bool IsOnRightSide() const { return isOnRightSide; }
    bool IsInFlipState() const { return inFlipState; }
    Animated* FlipAnimated() const { return flipAnimated; }
    const std::string& LastPlayed() const { return lastPlayed; }

    void OnSlamIntoRidurTel(bool fromRight);
    void OnSlamIntoRidurSwoop() { Play(ANIMATION::RIDUR_SLAM_BRACE); }
    void OnThrowVerava() { Play(ANIMATION::VERAVA_THROW); }
    void OnCatchVerava() { Play(ANIMATION::VERAVA_CATCH); }

    static engine::Event<bool> OnStartFlipEvent;
    static engine::EventList OnPullEvent;
    static engine::EventList OnShouldSpawnVeravaEvent;

    bool HasVerava = true;
    bool endPull = false;
    OverlappingRequest preventChangingSides;
    std::optional<bool> shouldBeOnRightSide;
    int frameLastUpdatedSide = -1000;
    int updateSideDelay = kDefaultFlipDelay;

private:
    void SetOnRightSide(bool right);
    void SetInFlipState(bool on);
    void MakeFlipCopy();
    void PlayKey(const std::string& key, bool restart);
    void Subscribe();
    void Unsubscribe();

    Animated* animated = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    engine::SpriteRenderer* flipRenderer = nullptr;
    Animated* flipAnimated = nullptr;
    engine::Handle<engine::SceneObject> flipPivot;
    std::function<int()> frame;
    bool isOnRightSide = false;
    bool inFlipState = false;
    bool subscribedToEvents = false;
    std::string lastPlayed;
    engine::EventToken telToken{};
    uint64_t swoopToken = 0;
    uint64_t throwToken = 0;
};
