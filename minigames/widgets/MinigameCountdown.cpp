/*
 * Hooks callbacks onto two animators so that the countdown runs itself once Init has started the
 * number three. The last frame of one starts the shovels, and their go frame sets the finished
 * flag. OnFixedUpdate then waits for the shovels' animation to end and destroys the object. The
 * callbacks hold handles and check them when they fire, so a target that is gone by then is
 * skipped.
 */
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
    // Hidden until the three animation reaches kShowNumbersFrame, and hidden again when one ends.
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
    // The order: the numbers from three, and the shovels' go on the last frame of one.
    const engine::Handle<Animated> go(shovels);
    // Frames count from zero, so a one of 12 frames starts the go on frame 11; the count check
    // keeps an empty animation from giving frame -1.
    if (const Animated::ANIMATION* one = numbers->GetAnimation(kOne); one && one->FrameCount() > 0) {
        numbers->SetAnimFrameDelegate(kOne, one->FrameCount() - 1, [go] {
            if (Animated* s = go.Get()) s->PlayAnimation(kGo, true);
        });
    }
    // Checked before anything plays: without three the chain would not start, and without go the
    // finished flag would not be set.
    if (!numbers->HasAnimation(kThree) || !shovels->HasAnimation(kGo)) {
        engine::Log::Error(std::string("minigame countdown \"") + GetObject().Name() + "\": no \"" + kThree + "\" or \"" + kGo +
                           "\" animation; the countdown cannot start");
        return false;
    }
    numbers->PlayAnimation(kThree, true);
    return true;
}

void MinigameCountdown::OnFixedUpdate()
{
    // The flag is tested as well as the animator, so shovels that are idle before their go do not
    // end the piece early. Shovels already gone count as finished.
    const Animated* shovels = shovelsAnimated.Get();
    if (m_HasFinishedCountingDown && (!shovels || shovels->HasFinished())) engine::Destroy(&GetObject());
}
