/*
 * Declares the board component, whose public calls set state that its fixed step then works
 * through. Scene links are handles that may be empty, and the code tests each before use. The
 * text, colour, tint and counters are kept in members too, so they can be read without the scene
 * objects.
 */
#pragma once
// The hub's memento board: how many of the compendium's mementos are unlocked ("07/40"), sparkling
// at night once all are, hidden with a puff while a minigame needs its place.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class InfoBubble;
class TextComponent;
namespace engine {
class SpriteRenderer;
}

class MementoTrackerBoard : public engine::Component {
public:
    static constexpr std::string_view kSignLock = "memento sign";
    // Length of a flash in fixed steps, used for both the hide and the tint countdown so that they
    // end together.
    static constexpr int kFlashFrames = 5;

    void SetInteractable(bool isInteractable);
    void SetHidden(bool hidden, bool hideInstantly);
    void AllowSparkling(bool allowed) { isSparklingAllowed = allowed; }
    void OnSetTimeOfDay(bool dayTime);
    void OnInteract();
    void OnCloseInteraction();
    void UpdateSignDisplay();
    void UpdateMementoCounterDisplay();
    void UpdateSparkles();
    void UpdateHide(bool usePuff);
    void UpdateTint();
    void SetTint(engine::Color colour, float intensity);
    void Puff();

    const std::string& Text() const { return m_Text; }
    engine::Color TextColour() const { return m_TextColour; }
    bool IsSparkling() const { return isSparkling; }
    float TintIntensity() const { return m_TintIntensity; }
    int Puffs() const { return m_Puffs; }
    int Sparkles() const { return m_Sparkles; }

    // The memento numbers the board counts: the compendium's list, read at the first activation
    // unless set before.
    std::vector<int> m_Models;
    bool m_ModelsSet = false;

    // Links.
    engine::Handle<engine::SceneObject> disableObject;
    // Switched by SetHidden and UpdateHide, apart from disableObject, which follows the count; the
    // two reasons for being out of sight don't overwrite each other.
    engine::Handle<engine::SceneObject> hiddenObject;
    engine::Handle<InfoBubble> infoBubble;
    engine::Handle<TextComponent> textMesh;
    // The first entry also gives the puff its sorting layer and order, so list order matters.
    std::vector<engine::Handle<engine::SpriteRenderer>> allSpriteRenderers;
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color textColorDay{0.2f, 0.2f, 0.2f, 1.0f};
    engine::Color textColorCompleted{0.98f, 0.78f, 0.2f, 1.0f};
    std::string gold_sparkle = "gold sparkle";

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    bool isSparkling = false;
    // A stage timer value, not a remaining time; 0 means due at once.
    int nextSparkleTime = 0;
    bool isDayTime = false;
    bool isSparklingAllowed = true;
    bool isHidden = false;
    // Fixed steps left, with 0 for idle; a value above 0 also tells SetHidden that a hide is
    // pending.
    int doHideCountdownFrames = 0;
    int resetTintCountdownFrames = 0;
    bool m_FirstEnable = true;
    std::string m_Text;
    engine::Color m_TextColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_TintIntensity = 0.0f;
    // Counts puffs asked for while the board is shown, even if no effect could be created.
    int m_Puffs = 0;
    int m_Sparkles = 0;
    engine::EventToken m_MementoToken = 0;
    engine::EventToken m_NewItemToken = 0;
};
