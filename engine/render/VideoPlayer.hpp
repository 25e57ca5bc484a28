#pragma once
// A video player component: plays one clip (an address under data/) into a render texture, with
// end-of-clip and error events and a direct audio volume per track. Decoding is behind a back end;
// the null back end (the only one so far) cannot show frames, so it ends a clip it finds at once
// and raises an error for a clip it cannot find.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class VideoPlayer;

// Plays clips for one player. Start answers false (with the reason) when the clip cannot be played.
class IVideoBackend {
public:
    virtual ~IVideoBackend() = default;
    virtual bool Start(const std::string& clip, std::string& error) = 0;
    // Seconds of the clip played so far; the player stops at Length.
    virtual double Time() const = 0;
    virtual double Length() const = 0;
    virtual void Advance(double /*seconds*/) {}
    virtual void Stop() {}
};

// Knows a clip by its file only: length 0, so every clip ends as soon as it starts.
class NullVideoBackend : public IVideoBackend {
public:
    bool Start(const std::string& clip, std::string& error) override;
    double Time() const override { return 0.0; }
    double Length() const override { return 0.0; }
};

class VideoPlayer : public Component {
public:
    static constexpr int kAudioTracks = 2;

    VideoPlayer();
    ~VideoPlayer() override;

    // Replaces the back end (tests); nullptr puts the null one back.
    void SetBackend(std::unique_ptr<IVideoBackend> backend);

    const std::string& Clip() const { return m_Clip; }
    void SetClip(std::string clip) { m_Clip = std::move(clip); }
    double Time() const;
    double Length() const;
    // Rewinds to 0 (the clip restarts on the next Play).
    void SetTime(double seconds);
    // Starts the clip; raises ErrorReceived and stops when it cannot be played, and
    // LoopPointReached once it has played to its end (at once for a clip of no length).
    void Play();
    void Stop();
    bool IsPlaying() const { return m_Playing; }

    float GetDirectAudioVolume(int track) const;
    void SetDirectAudioVolume(int track, float volume);

    const TexturePtr& TargetTexture() const { return m_Target; }
    void SetTargetTexture(TexturePtr target) { m_Target = std::move(target); }

    Event<VideoPlayer&> LoopPointReached;
    Event<VideoPlayer&, const std::string&> ErrorReceived;

protected:
    void OnUpdate() override;

private:
    void CheckEnd();

    std::unique_ptr<IVideoBackend> m_Backend;
    std::string m_Clip;
    TexturePtr m_Target;
    std::array<float, kAudioTracks> m_Volumes{1.0f, 1.0f};
    bool m_Playing = false;
};

} // namespace engine
