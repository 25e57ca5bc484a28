#pragma once
// Which music plays, how loud and through which filter, for the place the hero is in. The stage
// recomputes the whole decision on each call (stage start, level change, pause) and hands it to
// the sound service through IStageMusicOutput.
#include <string>
#include <vector>

#include "foundation/assets/ThemeId.hpp"

class Level;

class IStageMusicOutput {
public:
    virtual ~IStageMusicOutput() = default;
    virtual void PlayMusic(const std::vector<std::string>& names, float volume, bool loop) = 0;
    virtual void FadeOutMusic(float target, float changeValue) = 0;
    virtual void StopMusic() = 0;
    virtual void CrossFade(int layer) = 0;
    virtual void SetSideRoomFilter(bool on) = 0;
    virtual void SetStopMusicWhenSilent(bool stop) = 0;
    virtual float MusicCurrentVolume() const = 0;
};

namespace StageMusic {

enum class FORCE_FADE_OUT_STATE { NONE, OUT, IN };

// The overworld's four layers, played together.
inline const std::vector<std::string> kOverworldLayers = {"amb_overworld", "bgm_overworld_campfire",
                                                          "bgm_overworld_shop", "bgm_overworld_guild"};
std::string ThemeTrack(ThemeId theme, int mushroomTrackIndex);
std::string BossTrack(ThemeId theme, bool genieBossRoom);
// A saved track index other than 0 or 1 reads 0.
int ReadMushroomTrackIndex(int saved);

// The sound service's output (nothing when there is none); tests install their own.
IStageMusicOutput& Output();
void SetOutput(IStageMusicOutput* output);

} // namespace StageMusic
