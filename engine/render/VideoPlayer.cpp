/*
 * Runs a clip through a replaceable back end and reports its end or failure by events. Play starts
 * the back end, OnUpdate advances it, and both finish in CheckEnd. m_Playing guards these steps,
 * and m_Backend is never null because SetBackend puts a null back end in place of nullptr.
 */
#include "engine/render/VideoPlayer.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

bool NullVideoBackend::Start(const std::string& clip, std::string& error)
{
    std::error_code ec;
    std::filesystem::path path(clip);
    if (path.is_relative()) path = Paths::DataPath() / path;
    // With the error code, a path that cannot be examined counts as not found instead of throwing.
    if (clip.empty() || !std::filesystem::is_regular_file(path, ec)) {
        error = clip.empty() ? "no clip set" : "clip '" + clip + "' cannot be found";
        return false;
    }
    return true;
}

VideoPlayer::VideoPlayer() : m_Backend(std::make_unique<NullVideoBackend>()) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetBackend(std::unique_ptr<IVideoBackend> backend)
{
    m_Backend = backend ? std::move(backend) : std::make_unique<NullVideoBackend>();
    // The new back end has not been started, so Play must be called again; no end event is raised.
    m_Playing = false;
}

double VideoPlayer::Time() const { return m_Backend->Time(); }
double VideoPlayer::Length() const { return m_Backend->Length(); }

void VideoPlayer::SetTime(double seconds)
{
    if (seconds <= 0.0) Stop();
}

void VideoPlayer::Play()
{
    if (m_Playing) return;
    std::string error;
    if (!m_Backend->Start(m_Clip, error)) {
        Log::Error("video player '" + GetObject().Name() + "': " + error + "; treated as ended");
        ErrorReceived.Invoke(*this, error);
        return;
    }
    m_Playing = true;
    // A clip of length 0 ends here, so LoopPointReached is raised before Play returns.
    CheckEnd();
}

void VideoPlayer::Stop()
{
    if (!m_Playing) return;
    m_Playing = false;
    m_Backend->Stop();
}

float VideoPlayer::GetDirectAudioVolume(int track) const
{
    return track >= 0 && track < kAudioTracks ? m_Volumes[static_cast<size_t>(track)] : 0.0f;
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume)
{
    if (track >= 0 && track < kAudioTracks) m_Volumes[static_cast<size_t>(track)] = std::clamp(volume, 0.0f, 1.0f);
}

void VideoPlayer::OnUpdate()
{
    if (!m_Playing) return;
    // Unscaled time keeps the clip at its own speed whatever the time scale.
    m_Backend->Advance(Time::UnscaledDeltaTime());
    CheckEnd();
}

void VideoPlayer::CheckEnd()
{
    if (!m_Playing || m_Backend->Time() < m_Backend->Length()) return;
    // Cleared before the event, so a handler can call Play to repeat the clip; otherwise Play
    // would return at once.
    m_Playing = false;
    m_Backend->Stop();
    LoopPointReached.Invoke(*this);
}

} // namespace engine
