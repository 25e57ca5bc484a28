/*
 * Turns each frame's input into changes to a three-character name. OnUpdate gathers keys, stick
 * and buttons into a FrameInput, and StepFrame decides which of CharUp, CharDown, Next and Prev
 * runs. Those work on m_SelectorIndex and m_CharIndexes, which hold the state; the labels only
 * mirror it. OnStart has to fill m_NameChars first: until then the indexes still change, but no
 * label or highlighter follows.
 */
#include "ui/screens/NameEntry.hpp"

#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/screens/LeaderBoardController.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"

namespace {
constexpr std::string_view kVerticalAxis = "stickLeftVert";
constexpr std::string_view kHorizontalAxis = "stickLeftHoriz";
// Has to equal the length of m_CharIndexes: Next clamps the selector to kSlots - 1, and CharUp and
// CharDown index that array without a check.
constexpr int kSlots = 3;
constexpr float kHighlighterBelow = 14.0f;
} // namespace

void NameEntry::OnStart()
{
    // Gives the three separate handles an index, so they must be assigned before OnStart runs.
    m_NameChars = {m_NameChar1, m_NameChar2, m_NameChar3};
    for (int i = 0; i < kSlots; ++i) ShowChar(i);
    m_SelectorIndex = 0;
    MoveHighlighter();
}

std::string NameEntry::CurrentName() const
{
    const auto& chars = LeaderBoardController::Chars();
    std::string name;
    for (int i : m_CharIndexes) name += chars[static_cast<size_t>(i)];
    return name;
}

void NameEntry::ShowChar(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_NameChars.size())) return;
    if (engine::TextLabel* t = m_NameChars[static_cast<size_t>(slot)].Get()) {
        t->SetText(LeaderBoardController::Chars()[static_cast<size_t>(m_CharIndexes[static_cast<size_t>(slot)])]);
    }
}

void NameEntry::MoveHighlighter()
{
    engine::TextLabel* cursor = m_CharHighlighter.Get();
    if (!cursor || m_SelectorIndex >= static_cast<int>(m_NameChars.size())) return;
    engine::TextLabel* slot = m_NameChars[static_cast<size_t>(m_SelectorIndex)].Get();
    if (!slot) return;
    const engine::Vec2 p = slot->GetRect().AnchoredPosition();
    cursor->GetRect().SetAnchoredPosition({p.x, p.y - kHighlighterBelow});
}

void NameEntry::Pop(engine::SceneObject* object)
{
    if (!object) return;
    if (ScalePopupEffect* pop = object->GetComponent<ScalePopupEffect>()) pop->AppearScaling();
}

void NameEntry::CharUp()
{
    const int count = static_cast<int>(LeaderBoardController::Chars().size());
    int& index = m_CharIndexes[static_cast<size_t>(m_SelectorIndex)];
    // Wraps at the end of the alphabet: with 39 characters, index 38 goes to 39 % 39 = 0.
    index = (index + 1) % count;
    ShowChar(m_SelectorIndex);
    if (m_SelectorIndex < static_cast<int>(m_NameChars.size()) && m_NameChars[static_cast<size_t>(m_SelectorIndex)].Get()) {
        Pop(&m_NameChars[static_cast<size_t>(m_SelectorIndex)]->GetObject());
    }
}

void NameEntry::CharDown()
{
    const int count = static_cast<int>(LeaderBoardController::Chars().size());
    int& index = m_CharIndexes[static_cast<size_t>(m_SelectorIndex)];
    // Adding count first keeps the left side of % from going negative: with 39 characters, index 0
    // goes to 38 % 39 = 38, the last one.
    index = (index + count - 1) % count;
    ShowChar(m_SelectorIndex);
    if (m_SelectorIndex < static_cast<int>(m_NameChars.size()) && m_NameChars[static_cast<size_t>(m_SelectorIndex)].Get()) {
        Pop(&m_NameChars[static_cast<size_t>(m_SelectorIndex)]->GetObject());
    }
}

void NameEntry::Next()
{
    ++m_SelectorIndex;
    // Going right from the last slot asks the table to show itself. The selector is put back to 2,
    // so index 3 never reaches m_CharIndexes.
    if (m_SelectorIndex >= kSlots) {
        m_SelectorIndex = kSlots - 1;
        if (LeaderBoardController* table = LeaderBoardController::instance) table->ShowLeaderBoard();
    }
    MoveHighlighter();
    if (m_SelectorIndex < static_cast<int>(m_NameChars.size()) && m_NameChars[static_cast<size_t>(m_SelectorIndex)].Get()) {
        Pop(&m_NameChars[static_cast<size_t>(m_SelectorIndex)]->GetObject());
    }
    if (engine::TextLabel* cursor = m_CharHighlighter.Get()) Pop(&cursor->GetObject());
}

void NameEntry::Prev()
{
    if (m_SelectorIndex > 0) --m_SelectorIndex;
    MoveHighlighter();
    if (m_SelectorIndex < static_cast<int>(m_NameChars.size()) && m_NameChars[static_cast<size_t>(m_SelectorIndex)].Get()) {
        Pop(&m_NameChars[static_cast<size_t>(m_SelectorIndex)]->GetObject());
    }
    if (engine::TextLabel* cursor = m_CharHighlighter.Get()) Pop(&cursor->GetObject());
}

void NameEntry::StepFrame(const FrameInput& in)
{
    // The flag drops on the first frame of a push and rises only in a frame with neither
    // direction, so a held stick steps once. Swinging straight from up to down, with no neutral
    // frame between, does not step again.
    if (in.upKeyDown || in.vertical > kStickThreshold) {
        if (m_InputVertAvail) CharUp();
        m_InputVertAvail = false;
    } else if (in.downKeyDown || in.vertical < -kStickThreshold) {
        if (m_InputVertAvail) CharDown();
        m_InputVertAvail = false;
    } else {
        m_InputVertAvail = true;
    }

    // This axis has its own flag, so a diagonal push can do both: the character changes first, in
    // the old slot, and then the selector moves.
    if (in.rightKeyDown || in.horizontal > kStickThreshold || in.attackReleased) {
        if (m_InputHoriAvail) Next();
        m_InputHoriAvail = false;
    } else if (in.leftKeyDown || in.horizontal < -kStickThreshold || (in.controllerPluggedIn && in.jumpPressed)) {
        if (m_InputHoriAvail) Prev();
        m_InputHoriAvail = false;
    } else {
        m_InputHoriAvail = true;
    }
}

void NameEntry::OnUpdate()
{
    FrameInput in;
    if (const engine::InputSystem* keys = engine::InputSystem::Current()) {
        in.upKeyDown = keys->GetKeyDown(engine::KeyCode::UP_ARROW);
        in.downKeyDown = keys->GetKeyDown(engine::KeyCode::DOWN_ARROW);
        in.rightKeyDown = keys->GetKeyDown(engine::KeyCode::RIGHT_ARROW);
        in.leftKeyDown = keys->GetKeyDown(engine::KeyCode::LEFT_ARROW);
    }
    // Without a PlayerInput or a player the stick and button fields keep their defaults, and the
    // arrow keys still work alone.
    if (const PlayerInput* pi = PlayerInput::instance) {
        in.controllerPluggedIn = pi->m_ControllerIsPluggedIn;
        if (engine::InputPlayer* player = pi->InputPlayer()) {
            in.vertical = player->GetAxis(kVerticalAxis);
            in.horizontal = player->GetAxis(kHorizontalAxis);
            in.attackReleased = player->GetButtonUp("attack");
            in.jumpPressed = player->GetButtonDown("jump");
        }
    }
    StepFrame(in);
}
