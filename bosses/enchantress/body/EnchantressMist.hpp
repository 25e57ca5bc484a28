#pragma once
// The mist around the enchantress figure: it fades in when made, and after a long recoil leaves it
// behind it fades out and removes itself once invisible.
#include "engine/core/Object.hpp"

class FadeAlpha;
namespace engine {
class SortingGroup;
}

class EnchantressMist : public engine::Component {
public:
    engine::Handle<engine::SortingGroup> sortingGroup;
    engine::Handle<FadeAlpha> fadeAlpha;
    bool shouldDestroy = false;

    void FadeIn();
    void FadeOut();

protected:
    void OnFixedUpdate() override;
};
