#include "minigames/widgets/MinigameCountdown.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr std::string_view kCountdownPipSound = "ui_food_pip_turn_invisible";
constexpr std::string_view kCountdownGoSound = "ui_startgame_mobile";
constexpr std::string_view kCountdownJingleSound = "player_land_jingle";
constexpr float kCountdownSoundVolume = 0.4f;
} // namespace

bool MinigameCountdown::Init()
{
    GetObject().SetSiblingIndex(0);
    Animated* numbers = numbersAnimated.Get();
    Animated* shovels = shovelsAnimated.Get();
    if (!numbers || !shovels) {
        engine::Log::Error(std::string("minigame countdown \"") + GetObject().Name() + "\": no " +
                           (!numbers ? "numbers" : "shovels") + " animator; the countdown cannot start");
        return false;
    }
    const engine::Handle<engine::UiImage> image = numbersImage;
    auto showNumbers = [image](bool shown) {
        if (engine::UiImage* i = image.Get()) i->GetObject().SetActive(shown);
    };
    showNumbers(false);
    const engine::Handle<MinigameCountdown> self(this);
    numbers->SetAnimFrameDelegate(kThree, kShowNumbersFrame, [showNumbers] { showNumbers(true); });
    numbers->SetEndOfAnimDelegate(kOne, [showNumbers] { showNumbers(false); });
    shovels->SetAnimFrameDelegate(kGo, kGoFrame, [self] {
        if (MinigameCountdown* c = self.Get()) c->MarkFinished();
    });
    numbers->SetAnimFrameDelegate(kThree, kShowNumbersFrame, [] { SoundManager::Play(kCountdownPipSound, kCountdownSoundVolume); });
    numbers->SetAnimFrameDelegate(kTwo, 1, [] { SoundManager::Play(kCountdownPipSound, kCountdownSoundVolume); });
    numbers->SetAnimFrameDelegate(kOne, 1, [] { SoundManager::Play(kCountdownPipSound, kCountdownSoundVolume); });
    shovels->SetAnimFrameDelegate(kGo, 6, [] { SoundManager::Play(kCountdownGoSound, kCountdownSoundVolume); });
    shovels->SetAnimFrameDelegate(kGo, 7, [] { SoundManager::Play(kCountdownJingleSound, kCountdownSoundVolume); });
    return true;
}

void MinigameCountdown::OnFixedUpdate()
{
    const Animated* shovels = shovelsAnimated.Get();
    if (m_HasFinishedCountingDown && (!shovels || shovels->HasFinished())) engine::Destroy(&GetObject());
}
