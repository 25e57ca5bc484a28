// Every sound key the game's code hands to the sound service is in the shipped sound table: a key
// missing there only logs "PlaySound: key … is missing" in play and the sound stays silent.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "SourceKeyScan.hpp"

#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {

using namespace source_scan;

// The calls that play a sound by key: the service's own and the thin wrappers around it.
const std::vector<std::string_view> kPlayCalls = {"PlaySound",        "PlaySoundNoGap",  "PlaySoundPitched",
                                                  "playSound",        "playSoundPitched", "PlayEffectSound",
                                                  "Sound",            "SoundManager::Play", "SoundManager::PlayNoGap"};

std::vector<KeyArgument> PlayedKeys(std::string_view text) { return KeysPassedTo(text, kPlayCalls); }

} // namespace

TEST(SoundKeysTest, ReadsKeysFromLiteralsAndConstantsInPlayCalls)
{
    struct Case {
        const char* source;
        std::vector<std::string> keys;
    };
    const Case kCases[] = {
        {R"(sound->PlaySound("ui_pause", 0.7f, false, 8);)", {"ui_pause"}},
        {R"(PlaySound(Hero(), "explode", 0.7f);)", {"explode"}},
        {R"(GroundObjects::PlaySound(kOffSound, kSoundVolume, 8);)", {"=kOffSound"}},
        {R"(PlayEffectSound(*this, Owner::kVictorySound, 0.85f);)", {"=kVictorySound"}},
        {R"(m_Effects.playSound(std::string(kWhip), 1.0f);)", {"=kWhip"}},
        {R"(Sound("chest open", 1.5f); m_Anim->PlayAnimation("warning", true);)", {"chest open"}},
        {R"(SoundManager::Play("lance off", 0.8f); SoundManager::PlayNoGap(kSpawnSound);)", {"lance off", "=kSpawnSound"}},
        // Not a play call, or no key in it: the declaration, a name that only ends in "Sound", a key
        // in a variable.
        {R"(void PlaySound(std::string_view clipName, float v = 0.7f);)", {}},
        {R"(StopArmourRouletteSound("x"); PlaySound(clipName, 1.0f);)", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> found;
        for (const KeyArgument& key : PlayedKeys(c.source)) found.push_back(key.literal ? *key.literal : "=" + key.constant);
        EXPECT_EQ(found, c.keys);
    }
    EXPECT_EQ(KeyConstants(R"(static constexpr std::string_view kShootSound = "firedrake shoot";)"),
              (std::map<std::string, std::string>{{"kShootSound", "firedrake shoot"}}));
}

TEST(SoundKeysTest, EveryKeyTheGamePlaysIsInTheSoundTable)
{
    engine::test::HeadlessWorld env;
    SoundManager::RegisterTemplate();
    engine::LogCapture log;
    SoundManager* sm = SoundManager::GetInstance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);

    const std::vector<KeyUse> uses = KeyUses(GameSources(CheckoutRoot()), kPlayCalls);
    std::set<std::string> keys;
    for (const KeyUse& use : uses) keys.insert(use.key);
    // The scan reads the tree: keys played both ways are among the ones it finds.
    for (const char* known : {"ui_pause", "player_pickup_gem", "victory new", "lance off"}) {
        EXPECT_TRUE(keys.count(known)) << known;
    }
    for (const KeyUse& use : uses) {
        const std::vector<AudioClipPtr>* clips = sm->FindSoundClips(use.key);
        EXPECT_TRUE(clips && !clips->empty()) << "\"" << use.key << "\" played in " << use.where
                                              << " is not in data/sounds/sound_table.json";
    }
}
