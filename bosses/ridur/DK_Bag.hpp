#pragma once
// The bag standing in the background of the vault: it wobbles when hit.
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class Shake;

namespace Enemies::ZoridOzavuv {

class DK_Bag : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "zorid ozavuv bag";
    Shake* _shake = nullptr;
    Shake* GetShake() const { return _shake; }
    void OnHit(const Destructible::HitData& hit);
};

} // namespace Enemies::ZoridOzavuv
