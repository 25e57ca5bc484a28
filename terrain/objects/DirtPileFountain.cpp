/*
 * Hands the source over when the "appear" animation ends. The callback keeps a handle instead of a
 * bare pointer, so a fountain destroyed before then is simply skipped.
 */
#include "terrain/objects/DirtPileFountain.hpp"

#include "foundation/anim/Animated.hpp"

void DirtPileFountain::OnStart()
{
    Animated* anim = GetObject().GetComponent<Animated>();
    if (!anim) return;
    engine::Handle<DirtPileFountain> self(this);
    anim->SetEndOfAnimDelegate(kAppearAnimation, [self] {
        if (DirtPileFountain* fountain = self.Get()) fountain->ReleaseSource();
    });
}

void DirtPileFountain::ReleaseSource()
{
    engine::SceneObject* source = m_Source.Get();
    if (!source) return;
    source->SetActive(true);
    source->SetParent(GetObject().Parent(), true);
}
