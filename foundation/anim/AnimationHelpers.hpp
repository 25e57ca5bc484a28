#pragma once
// Sets integer parameters of the engine's state-machine animator on the same object; bound to
// animation and interface events by name.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class UiAnimator;
}

class AnimationHelpers : public engine::Component {
public:
    void SetInt(std::string_view name, int value);
    void SetIntToZero(std::string_view name) { SetInt(name, 0); }
    void SetIntToOne(std::string_view name) { SetInt(name, 1); }
    void SetAnimator(engine::UiAnimator* animator) { m_Animator = animator; }
    // Binds "AnimationHelpers.SetIntToZero" and ".SetIntToOne" (the parameter name as the
    // argument) so animation and interface events in data can call them.
    static void RegisterOperations();

protected:
    void OnAwake() override;

private:
    engine::UiAnimator* m_Animator = nullptr;
};
