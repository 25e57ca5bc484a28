#pragma once
// Plays named cutscene sounds from authored animation timelines on the sound service's cutscene sources.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class AudioClip;
}

class TimelineSound : public engine::Component {
public:
    struct SOUND {
        std::string name;
        std::shared_ptr<const engine::AudioClip> clip;
        float volume = 1.0f;
        float startTime = 0.0f;
        bool loop = false;
        float loopFadeIn = 1.0f;    // authored, not read
        float loopFadeOut = 1.0f;   // authored, not read
    };

    std::vector<SOUND> m_Sounds;

    void PlaySound(std::string_view name);
    void StopLoop(std::string_view name);
};
