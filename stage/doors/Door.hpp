#pragma once
// An ambush door: shuts the room when the hero walks in while ambush enemies are present, counts
// 45 steps to let the room's ambush loose, and opens again when they are gone (or the hero slips
// out through its escape trigger), leaving a relics chest. The leaf slides sideways or drops.
#include <string>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class Level;

class Door : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Door";
    static constexpr std::string_view kSmallTemplateName = "Door_small";
    static constexpr int kActivateStep = 45;
    static constexpr int kOpenWaitSteps = 60;
    static constexpr float kClosedX = 41.0f;   // a sideways leaf's closed local x
    static constexpr float kClosedY = -56.0f;  // a dropping leaf's closed local y
    static constexpr float kChestDelaySeconds = 1.3f;
    static constexpr std::string_view kLockDebrisTemplateName = "Door lock debris";
    // The lock's and the eyes' animations.
    static constexpr std::string_view kLockReleaseAnim = "deactivate";
    static constexpr std::string_view kEyesShineAnim = "shine";
    // The leaf's pictures: at rest, and its optional looks while shutting, while changing state and
    // while the ambush runs.
    static constexpr std::string_view kLeafSprite = "door leaf";
    static constexpr std::string_view kLeafAppearSprite = "door leaf appear";
    static constexpr std::string_view kLeafTransitionSprite = "door leaf transition";
    static constexpr std::string_view kLeafActiveSprite = "door leaf active";

    // "Door" (big, dropping) and "Door_small": the door with its leaf, open picture, lock, eyes
    // and escape trigger as children.
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void Close();
    void Open(bool completedAmbush);
    void SetClosed();
    void SetOpen();
    void AppearAsPermanentlyClosed();
    void SpawnExplosions();
    // The ends of the lock's "deactivate" and the eyes' "shine". The lock-released step runs once
    // per opening: a second end (or a call with no opening under way) does nothing.
    void OnLockReleased();
    void OnEyesShone();
    // Every ambush door of the level closes, or opens.
    static void CloseAll(Level& level);
    static void OpenAll(Level& level);
    // The hero's body in the escape trigger opens every door of the level.
    void EscapeContact(engine::Collider& other);
    void Escape();
    static bool LevelHasAmbushEnemy(Level& level);
    // An enemy of a running ambush left: with no ambush enemy left in the level, the doors open.
    static void OpenIfAmbushCleared(Level& level);

    bool IsClosed() const { return m_IsClosed; }
    bool IsOpen() const { return m_IsOpen; }
    bool IsClosing() const { return m_CloseTimer > 0; }
    bool IsOpening() const { return m_OpenTimer > 0 || m_WaitForOpenTimer > 0 || m_LockReleasing; }

    Level* m_Level = nullptr;
    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;   // the leaf's, taken at start
    engine::Handle<engine::SceneObject> m_MovingPart;
    engine::Handle<engine::SceneObject> m_Lock;
    engine::Handle<engine::SceneObject> m_EyesShine;
    engine::Handle<Animated> m_LockAnim;
    engine::Handle<Animated> m_EyesAnim;
    std::string m_LockDebris_prefab{kLockDebrisTemplateName};
    int m_CloseTimer = 0;
    int m_OpenTimer = 0;
    int m_WaitForActivateAnimsTimer = 0;
    int m_WaitForOpenTimer = 0;
    bool m_IsClosed = false;
    bool m_IsOpen = true;
    engine::SpritePtr m_Appear_Disappear_sprite;
    engine::SpritePtr m_Transition_sprite;
    engine::SpritePtr m_Active_sprite;
    engine::Handle<engine::SceneObject> m_StaticOpen;
    engine::Vec3 m_ExplosionPoints[8]{};
    engine::Handle<engine::SceneObject> m_PlayerEscapeTrigger;
    bool m_IsSmall = false;
    bool m_IsHorizontal = false;
    bool ShouldBePermanentlyClosed = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Shake(float x, float y) const;
    void Sound(std::string_view name, float volume = 0.7f) const;
    void Pooled(std::string_view name, engine::Vec3 position) const;
    void SpawnLockDebris();
    float MirrorSign() const;
    // The leaf shows the sprite when the door has one (an optional look left unset changes nothing).
    void SetLeafSprite(const engine::SpritePtr& sprite);
    bool m_LockReleasing = false;
    bool m_PermanentlyClosed = false;
};
