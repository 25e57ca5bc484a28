#pragma once
// Clips by sound key, from data/sounds/: "<key>.wav" or "<key>.ogg" where the file exists, otherwise
// the key's placeholder tone from "placeholders.json", otherwise a tone made from the key itself.
// A file that cannot be read is logged with its name and plays as silence.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class SoundLibrary {
public:
    // folder: by default Paths::DataPath() / "sounds", read at the first look-up.
    explicit SoundLibrary(std::filesystem::path folder = {});

    // Never null. Long Ogg files come back streamed. A clip is shared while anyone (a sound table, a
    // source) holds it; once the last owner lets go it is freed, and a later Get reads it again.
    std::shared_ptr<const AudioClip> Get(std::string_view key);
    // Clips held by someone right now.
    int LiveClipCount() const;
    // A file or a placeholder description exists for the key (callers that log missing keys ask this).
    bool HasData(std::string_view key);
    // The description placeholders.json gives the key, if any.
    const ToneDescription* FindTone(std::string_view key);
    void Clear();

    static SoundLibrary& Shared();

private:
    void LoadDescriptions();
    std::filesystem::path Folder() const;

    std::filesystem::path m_Folder;
    bool m_DescriptionsRead = false;
    std::map<std::string, ToneDescription, std::less<>> m_Tones;
    std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> m_Clips;
};

} // namespace engine
