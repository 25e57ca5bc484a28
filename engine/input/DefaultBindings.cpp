// The game's action table and default maps. Action ids are stored in saves and keep their values.
#include "engine/input/InputSystem.hpp"

namespace engine {
namespace {
// Builds the action table and the default keyboard and joystick bindings as fresh vectors on each
// call. Three small helpers fill one binding each: keyboard entries carry a key code, joystick
// entries an element id and name, and axis entries add a range and contribution to a button entry.
// Actions are linked to bindings by number alone.
InputBinding Key(int action, KeyCode key)
{
    InputBinding b;
    b.actionId = action;
    b.keyCode = key;
    return b;
}

// The element must be one that FindGamepadElement knows, since its result is dereferenced at once.
// The name is stored next to the id because joystick bindings are looked up by name.
InputBinding Button(int action, GamepadElement element)
{
    InputBinding b;
    b.actionId = action;
    b.elementId = static_cast<int>(element);
    b.elementName = std::string(FindGamepadElement(b.elementId)->name);
    return b;
}

InputBinding Axis(int action, GamepadElement element, AxisRange range, AxisContribution contribution)
{
    InputBinding b = Button(action, element);
    b.elementType = ElementType::AXIS;
    b.axisRange = range;
    b.contribution = contribution;
    return b;
}

// These numbers must agree with the ids in DefaultInputActions, for example kJump = 26 with {26,
// "jump"}; nothing checks this at compile time.
constexpr int kL = 0, kZL = 1, kMinus = 4, kStickLeftHoriz = 9, kStickLeftVert = 10, kR = 12, kZR = 13, kPlus = 16,
              kStickRightHoriz = 21, kStickRightVert = 22, kJump = 26, kAttack = 27, kFire = 28, kLeft = 30,
              kRight = 31, kUp = 32, kDown = 33;
} // namespace

// The ids have gaps, so an id is not a position in this list: id 9 sits at index 5.
std::vector<InputAction> DefaultInputActions()
{
    return {{0, "L"},     {1, "ZL"},         {2, "LSL"},      {3, "LSR"},     {4, "minus"},
            {9, "stickLeftHoriz"},           {10, "stickLeftVert"},           {12, "R"},
            {13, "ZR"},   {14, "RSL"},       {15, "RSR"},     {16, "plus"},   {21, "stickRightHoriz"},
            {22, "stickRightVert"},          {24, "capture"}, {26, "jump"},   {27, "attack"},
            {28, "fire"}, {30, "left"},      {31, "right"},   {32, "up"},     {33, "down"}};
}

// Jump has two keys, Z and SPACE, and no key appears twice. The four stick actions get no key
// here.
std::vector<InputBinding> DefaultKeyboardBindings()
{
    return {Key(kJump, KeyCode::Z),          Key(kJump, KeyCode::SPACE),       Key(kAttack, KeyCode::X),
            Key(kFire, KeyCode::C),          Key(kLeft, KeyCode::LEFT_ARROW),  Key(kRight, KeyCode::RIGHT_ARROW),
            Key(kUp, KeyCode::UP_ARROW),     Key(kDown, KeyCode::DOWN_ARROW),  Key(kL, KeyCode::Q),
            Key(kR, KeyCode::E),             Key(kZL, KeyCode::F),             Key(kZR, KeyCode::V),
            Key(kPlus, KeyCode::P),          Key(kMinus, KeyCode::M)};
}

// One element may drive several actions: LEFT_STICK_X feeds kLeft with its negative half, kRight
// with its positive half and kStickLeftHoriz with its full range. All three share an element name,
// so FirstWithElementName finds the kLeft entry, which comes first.
std::vector<InputBinding> DefaultJoystickBindings()
{
    using E = GamepadElement;
    const auto pos = AxisContribution::POSITIVE;
    return {Button(kJump, E::ACTION_BOTTOM),
            Button(kAttack, E::ACTION_LEFT),
            Button(kFire, E::ACTION_RIGHT),
            Button(kL, E::LEFT_SHOULDER),
            Button(kR, E::RIGHT_SHOULDER),
            Axis(kZL, E::LEFT_TRIGGER, AxisRange::POSITIVE, pos),
            Axis(kZR, E::RIGHT_TRIGGER, AxisRange::POSITIVE, pos),
            Button(kPlus, E::START),
            Button(kMinus, E::BACK),
            Button(kUp, E::DPAD_UP),
            Button(kRight, E::DPAD_RIGHT),
            Button(kDown, E::DPAD_DOWN),
            Button(kLeft, E::DPAD_LEFT),
            Axis(kLeft, E::LEFT_STICK_X, AxisRange::NEGATIVE, pos),
            Axis(kRight, E::LEFT_STICK_X, AxisRange::POSITIVE, pos),
            Axis(kUp, E::LEFT_STICK_Y, AxisRange::POSITIVE, pos),
            Axis(kDown, E::LEFT_STICK_Y, AxisRange::NEGATIVE, pos),
            Axis(kStickLeftHoriz, E::LEFT_STICK_X, AxisRange::FULL, pos),
            Axis(kStickLeftVert, E::LEFT_STICK_Y, AxisRange::FULL, pos),
            Axis(kStickRightHoriz, E::RIGHT_STICK_X, AxisRange::FULL, pos),
            Axis(kStickRightVert, E::RIGHT_STICK_Y, AxisRange::FULL, pos)};
}

} // namespace engine
