#pragma once
// Ogg Vorbis files for tests, encoded from a generated WAV by the Debian encoder (oggenc from
// vorbis-tools). Tests skip when it is not installed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace engine::test {

// Writes folder/name.ogg: seconds of a mono 44.1 kHz tone that changes pitch every quarter second.
// False when no encoder ran.
inline bool WriteOgg(const std::filesystem::path& folder, const std::string& name, double seconds)
{
    constexpr int kRate = 44100;
    std::filesystem::create_directories(folder);
    const auto wav = folder / (name + ".wav");
    const auto ogg = folder / (name + ".ogg");
    {
        std::ofstream f(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const auto frames = static_cast<uint32_t>(seconds * kRate);
        f.write("RIFF", 4);
        u32(36 + frames * 2);
        f.write("WAVEfmt ", 8);
        u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
        f.write("data", 4);
        u32(frames * 2);
        std::vector<int16_t> samples(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double hz = 220.0 * std::pow(2.0, static_cast<int>(t * 4.0) % 12 / 12.0);
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * hz * t));
        }
        f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    }
    const std::string cmd = "oggenc -Q -o '" + ogg.string() + "' '" + wav.string() + "' 2>/dev/null";
    const bool ok = std::system(cmd.c_str()) == 0 && std::filesystem::exists(ogg);
    std::filesystem::remove(wav);
    return ok;
}

} // namespace engine::test
