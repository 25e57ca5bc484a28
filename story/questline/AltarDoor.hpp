#pragma once
// A door of a sacrifice room. The side doors open once the room's altar takes its sacrifice; the
// door in the ceiling or floor opens only at the third sacrifice and is a grate (never opening)
// except in the tier's last room; the top door closes again and sounds the alarm when the Ravada
// Vuzazi leaves with the key. Each door hears the altars' static events and reacts only to its room.
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
class SpriteMask;
class SpriteRenderer;
}
class Animated;
class Level;

class AltarDoor : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Altar_door";
    static constexpr std::string_view kHorizontalTemplateName = "Altar_door_horizontal";
    static constexpr int kRotatedGrate = 180;
    // A rotated door moves aside by this many units (right in a mirrored room) and this many up.
    static constexpr float kRotatedShiftX = 128.0f;
    static constexpr float kRotatedShiftY = 14.0f;
    static constexpr int kOpensAtCount = 3;   // a horizontal door opens from the third sacrifice

    // A door that never opens: rotated 180, or horizontal outside the tier's last room.
    static bool IsGrateFor(bool horizontal, int rotation, int numAltarsSpawned, int stage);

    // Links, set by the template.
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Sr = nullptr;
    engine::Collider* m_Collider = nullptr;
    engine::Handle<engine::SceneObject> m_GrateSwapIn;
    engine::SpriteMask* m_GrateMask = nullptr;
    bool m_PlaysSound = true;
    bool m_IsHorizontal = false;

    // State.
    Level* m_Level = nullptr;
    bool m_IsGrate = false;
    bool m_IsOpen = false;

    void Init(const ObjectImporter::INIT_DATA& data);
    void Init(Level* level, int rotation);
    void TryOpen(Level* level);
    void TryCloseTopDoor(Level* level);
    void TryIntruderAlert(Level* level);
    void Open();
    void Close();
    void IntruderAlter();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ReactsToTopDoorEvent(const Level* level) const;
    void Listen(bool on);
    engine::EventToken m_OpenToken = 0;
    engine::EventToken m_CloseToken = 0;
    engine::EventToken m_AlertToken = 0;
};
