/*
 * Finds the clip for a sound key: a live clip from the cache, then a .wav or .ogg file in the
 * folder, then a tone generated from the JSON descriptions or, without an entry there, from the
 * key itself. The cache does not keep clips alive, so one is shared while somebody holds it and
 * loaded again later. Descriptions are read once, at the first lookup that needs them, and again
 * after Clear.
 */
#include "engine/audio/SoundLibrary.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr std::string_view kDescriptionFile = "placeholders.json";
constexpr int kDescriptionVersion = 1;
// Ogg files longer than this (music, ambience loops) are streamed; shorter ones are decoded whole.
constexpr double kStreamOverSeconds = 10.0;

std::shared_ptr<AudioClip> ReadOgg(const std::string& name, std::vector<uint8_t> bytes)
{
    // Opened as a stream first because that yields the length: a clip of 10.0 s or less is then
    // decoded whole, one of 95 s stays streamed. The bytes are not moved, since DecodeOgg may
    // still need them.
    auto streamed = AudioClip::StreamOgg(name, bytes);
    if (!streamed || streamed->LengthSeconds() > kStreamOverSeconds) return streamed;
    return AudioClip::DecodeOgg(name, bytes);
}
} // namespace

SoundLibrary::SoundLibrary(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

SoundLibrary& SoundLibrary::Shared()
{
    static SoundLibrary library;
    return library;
}

// Worked out on each call, so a library without its own folder follows Paths::DataPath().
std::filesystem::path SoundLibrary::Folder() const { return m_Folder.empty() ? Paths::DataPath() / "sounds" : m_Folder; }

void SoundLibrary::Clear()
{
    // Clips already handed out live on with their holders; a later Get for the same key loads a
    // separate one.
    m_Clips.clear();
    m_Tones.clear();
    m_DescriptionsRead = false;
}

void SoundLibrary::LoadDescriptions()
{
    if (m_DescriptionsRead) return;
    // Set before reading, so a missing or broken file is tried and reported once rather than at
    // each lookup.
    m_DescriptionsRead = true;
    const auto path = Folder() / kDescriptionFile;
    auto text = Files::ReadText(path);
    if (!text) return;   // no descriptions: every key gets its own generated tone
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("sound descriptions '" + path.string() + "': not valid JSON; using generated tones");
        return;
    }
    if (doc.value("version", 0) != kDescriptionVersion) {
        Log::Warning("sound descriptions '" + path.string() + "': expected version 1; reading it anyway");
    }
    const auto tones = doc.find("tones");
    if (tones == doc.end() || !tones->is_object()) {
        Log::Error("sound descriptions '" + path.string() + "': no \"tones\" object; using generated tones");
        return;
    }
    for (const auto& [key, entry] : tones->items()) {
        if (!entry.is_object()) {
            Log::Warning("sound descriptions: '" + key + "' is not an object; generated tone used");
            continue;
        }
        ToneDescription t;
        const std::string wave = entry.value("waveform", std::string("sine"));
        if (auto w = ParseWaveform(wave)) {
            t.waveform = *w;
        } else {
            Log::Warning("sound descriptions: '" + key + "' has waveform \"" + wave + "\"; using sine");
        }
        // Takes a field if it is a number of at least 0 and otherwise the given default; a missing
        // field is silent, a bad one is logged. A volume of -1 keeps the default volume and the
        // rest of the entry still counts.
        auto number = [&, &entry = entry, &key = key](const char* field, float def) {
            auto it = entry.find(field);
            if (it == entry.end()) return def;
            if (!it->is_number() || it->get<double>() < 0.0) {
                Log::Warning("sound descriptions: '" + key + "' field \"" + field + "\" is not a number >= 0; using " +
                             std::to_string(def));
                return def;
            }
            return it->get<float>();
        };
        t.pitchHz = number("pitch", t.pitchHz);
        t.pitchEndHz = number("pitchEnd", 0.0f);
        t.lengthSeconds = number("length", t.lengthSeconds);
        t.volume = number("volume", t.volume);
        m_Tones[key] = t;
    }
}

const ToneDescription* SoundLibrary::FindTone(std::string_view key)
{
    LoadDescriptions();
    auto it = m_Tones.find(key);
    // Points into m_Tones, so it must not be used after Clear.
    return it == m_Tones.end() ? nullptr : &it->second;
}

// True if the key has a description or a file; Get would still return a clip for other keys, made
// from a placeholder tone.
bool SoundLibrary::HasData(std::string_view key)
{
    if (FindTone(key)) return true;
    for (const char* ext : {".wav", ".ogg"}) {
        auto path = Paths::SafeJoin(Folder(), std::string(key) + ext);
        std::error_code ec;
        if (path && std::filesystem::is_regular_file(*path, ec)) return true;
    }
    return false;
}

std::shared_ptr<const AudioClip> SoundLibrary::Get(std::string_view key)
{
    if (auto it = m_Clips.find(key); it != m_Clips.end()) {
        if (auto clip = it->second.lock()) return clip;
        // The last holder has let the clip go, so the dead entry is removed and the sound loaded
        // afresh.
        m_Clips.erase(it);
    }
    std::shared_ptr<const AudioClip> clip;
    const std::string name(key);
    for (const char* ext : {".wav", ".ogg"}) {
        auto path = Paths::SafeJoin(Folder(), name + ext);
        std::error_code ec;
        // The error_code overload reports a missing file as false instead of throwing, and the
        // loop goes on to the next extension.
        if (!path || !std::filesystem::is_regular_file(*path, ec)) continue;
        auto bytes = Files::ReadBytes(*path);
        if (!bytes) {
            Log::Error("sound '" + path->string() + "': could not be read; playing silence instead");
            clip = AudioClip::Silence(name);
            break;
        }
        auto decoded = std::string_view(ext) == ".wav" ? AudioClip::DecodeWav(path->string(), *bytes)
                                                       : ReadOgg(path->string(), std::move(*bytes));
        // A file that exists but cannot be decoded becomes silence. The search ends here, so a bad
        // .wav hides an .ogg of the same name and no tone replaces it.
        clip = decoded ? std::shared_ptr<const AudioClip>(decoded) : AudioClip::Silence(name);
        break;
    }
    if (!clip) {
        const ToneDescription* tone = FindTone(key);
        clip = AudioClip::Synthesize(name, tone ? *tone : PlaceholderToneFor(key));
    }
    // Silence and generated tones are cached like files, so a failed file is not read again while
    // its clip is held.
    m_Clips[name] = clip;
    return clip;
}

int SoundLibrary::LiveClipCount() const
{
    int n = 0;
    // Expired entries stay in the map until Get asks for their key again, so the map's size would
    // count too many.
    for (const auto& [key, clip] : m_Clips) n += clip.expired() ? 0 : 1;
    return n;
}

} // namespace engine
