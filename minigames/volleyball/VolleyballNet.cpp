/*
 * Shows the net as one full picture while it builds up or vanishes, and as a back and a front half
 * while it stands. The end of the spawn clip swaps the full picture for the halves. Each frame
 * FrameStep runs down two timers, which OnStart sets, and MakeSparkle drops a cosmetic sparkle
 * when one runs out.
 */
#include "minigames/volleyball/VolleyballNet.hpp"

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
void Show(const engine::Handle<Animated>& a, bool shown)
{
    if (Animated* anim = a.Get()) anim->GetObject().SetActive(shown);
}

void Play(const engine::Handle<Animated>& a, std::string_view clip)
{
    Animated* anim = a.Get();
    if (anim && anim->HasAnimation(clip)) anim->PlayAnimation(clip, true);
}
} // namespace

void VolleyballNet::OnStart()
{
    Spawn();
    sparkleTimer = sparkleFreq;
    smallSparkleTimer = smallSparkleFreq;
}

void VolleyballNet::OnUpdate() { FrameStep(static_cast<float>(engine::Time::DeltaTime())); }

void VolleyballNet::Spawn()
{
    Show(fullNet, true);
    Show(bg, false);
    Show(fg, false);
    if (Animated* full = fullNet.Get()) {
        const engine::Handle<VolleyballNet> self(this);
        // Set before the clip starts, and holding a handle rather than this, so a net destroyed in
        // mid-clip is skipped.
        full->SetEndOfAnimDelegate(ANIM_SPAWN, [self] {
            VolleyballNet* net = self.Get();
            if (!net) return;
            Show(net->bg, true);
            Show(net->fg, true);
            Show(net->fullNet, false);
        });
    }
    Play(fullNet, ANIM_SPAWN);
    Play(netVFX, ANIM_SPAWN_VFX);
}

void VolleyballNet::Despawn()
{
    Show(fullNet, true);
    Show(bg, false);
    Show(fg, false);
    Play(fullNet, ANIM_DESPAWN);
    Play(netVFX, ANIM_SPAWN_VFX);
}

void VolleyballNet::Bounce(bool bopped)
{
    if (!bopped) return;
    Play(bg, ANIM_BOUNCE);
    SoundManager::Play(kBounceSound, kBounceVolume);
}

void VolleyballNet::MakeSparkle(const std::string& name)
{
    // Counts attempts: it goes up even when the name is empty or has no template.
    ++m_Sparkles;
    if (name.empty() || !engine::Templates::Has(name)) return;
    const Animated* full = fullNet.Get();
    const engine::Vec3 centre = full ? full->GetObject().Position() : GetObject().Position();
    // A point inside the circle, cosmetic.
    const double angle = m_Cosmetic.NextDouble() * 6.283185307179586;
    // The square root spreads points evenly over the area instead of crowding the centre: a draw
    // of 0.25 gives radius 25, not 12.5.
    const double r = kSparkleRadius * std::sqrt(m_Cosmetic.NextDouble());
    const engine::Vec3 at{centre.x + static_cast<float>(r * std::cos(angle)), centre.y + static_cast<float>(r * std::sin(angle)), centre.z};
    if (engine::SceneObject* o = engine::Templates::TryInstantiate(name, at, &GetObject())) o->SetPosition(at);
}

void VolleyballNet::FrameStep(float dt)
{
    sparkleTimer -= dt;
    smallSparkleTimer -= dt;
    if (sparkleTimer <= 0.0f) {
        MakeSparkle(sparkle);
        // Restarting from the full interval drops any overshoot: at 1.0 with steps of 0.4 it fires
        // on the third step, at -0.2, then waits a whole 1.0 again.
        sparkleTimer = sparkleFreq;
    }
    if (smallSparkleTimer <= 0.0f) {
        MakeSparkle(smallSparkle);
        smallSparkleTimer = smallSparkleFreq;
    }
}
