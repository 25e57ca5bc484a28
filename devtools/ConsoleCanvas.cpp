/*
 * Puts the developer console on screen and keeps it fitted to the camera. The template's builder
 * checks the developer flag when it is instantiated and makes either the live canvas, through
 * Build, or an inert object. Build lays out the prompt and the log and hands the console its bound
 * keyword rows; OnAwake then publishes that console as the shared instance or destroys a second
 * canvas. From there OnUpdate redoes the layout when the camera changes, reads the keys, and makes
 * the console's active state follow the session's open flag.
 */
#include "devtools/ConsoleCanvas.hpp"
#include "devtools/LocalisationToolCanvas.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"

namespace DebugConsole {

namespace {
constexpr float kViewPromptHeight = 18.0f;
constexpr float kViewLogGap = 2.0f;
constexpr float kViewLogHeight = 101.0f;
constexpr float kViewDefaultWidth = 432.0f;   // twice the camera's half width at 16:9
constexpr float kViewTextSize = 12.0f;
constexpr engine::Color kViewBacking{0.0f, 0.0f, 0.0f, 0.72f};
constexpr engine::Color kPromptBacking{0.12f, 0.12f, 0.16f, 0.9f};

// Both anchors are the same point, so the size given is the box's real size and does not stretch
// with the parent. Anchor and pivot {0, 1} with no offset put the box's upper left corner on its
// parent's.
engine::RectTransform& ViewBox(engine::SceneObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 pivot,
                           engine::Vec2 position, engine::Vec2 size)
{
    engine::RectTransform& rect = engine::RectOf(parent.CreateChild(name));
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// Handed to the console as its way of making a line. A new line sits at the content's upper left
// corner; moving it to its row is left to the caller.
engine::TextLabel* MakeViewLine(engine::SceneObject& content)
{
    engine::RectTransform& rect = ViewBox(content, "Line", {0.0f, 1.0f}, {0.0f, 1.0f}, {}, {Console::kContentWidth, Console::kLineHeight});
    engine::TextLabel& label = rect.GetObject().AddComponent<engine::TextLabel>();
    label.SetFontSize(kViewTextSize);
    label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::MIDDLE);
    return &label;
}
} // namespace

void ConsoleCanvas::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        // Registered for a developer run; a release run made later in the same program gets the inert one.
        if (!GameSessionController::DeveloperMode) {
            root.AddComponent<InertSingleton>(std::string(kTemplateName));
            // Kept across scene loads, as the live canvas is.
            if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(root);
            return;
        }
        Build(root);
    });
}

void ConsoleCanvas::Build(engine::SceneObject& root)
{
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.SetMode(engine::CanvasScaler::Mode::SCALE_WITH_SCREEN_SIZE);
    // 432 by 243 is a 16:9 view; it serves until SetSize finds a camera and replaces both the mode
    // and the resolution.
    scaler.SetReferenceResolution({kViewDefaultWidth, 243.0f});
    // Called for its effect, not its result: the root needs a rect of its own for the boxes below
    // to anchor to.
    engine::RectOf(root);
    ConsoleCanvas& canvas = root.AddComponent<ConsoleCanvas>();

    // The console: the prompt at its bottom, the log above it.
    engine::RectTransform& consoleRect = ViewBox(root, "Console", {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, -121.5f + 40.0f},
                                             {kViewDefaultWidth, kViewPromptHeight + kViewLogGap + kViewLogHeight});
    // The console box is anchored at the middle of the left edge. In a view 243 high the bottom
    // lies 121.5 below that, so -121.5 + 40 leaves the box 40 above it.
    engine::SceneObject& consoleObject = consoleRect.GetObject();
    Console& console = consoleObject.AddComponent<Console>();
    canvas.m_Console = &console;

    engine::RectTransform& prompt = ViewBox(consoleObject, "Prompt", {0.0f, 0.0f}, {0.0f, 0.0f}, {}, {kViewDefaultWidth, kViewPromptHeight});
    prompt.GetObject().AddComponent<engine::UiImage>().SetColor(kPromptBacking);
    // Inset by 4 on either side: the text starts at 4 and is 432 - 8 = 424 wide.
    engine::RectTransform& promptText = ViewBox(prompt.GetObject(), "Text", {0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f},
                                            {kViewDefaultWidth - 8.0f, kViewPromptHeight});
    engine::TextLabel& promptLabel = promptText.GetObject().AddComponent<engine::TextLabel>();
    promptLabel.SetFontSize(kViewTextSize);
    promptLabel.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::MIDDLE);
    engine::InputField& field = prompt.GetObject().AddComponent<engine::InputField>();
    field.SetTextComponent(&promptLabel);
    console.m_InputField = &field;

    // Hung from its top edge at 18 + 2 + 101 = 121, so it ends at 20, which is the gap of 2 above
    // the prompt.
    engine::RectTransform& view = ViewBox(consoleObject, "Log", {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, kViewPromptHeight + kViewLogGap + kViewLogHeight},
                                      {kViewDefaultWidth, kViewLogHeight});
    view.GetObject().AddComponent<engine::UiImage>().SetColor(kViewBacking);
    // Cuts off lines that run past the log's box, since the content may be larger than the view.
    view.GetObject().AddComponent<engine::RectMask>();
    console.m_ScrollView = &view;
    engine::RectTransform& content = ViewBox(view.GetObject(), "Content", {0.0f, 1.0f}, {0.0f, 1.0f}, {}, {Console::kContentWidth, Console::kFirstLinePos});
    console.m_Content = &content;
    console.m_Line_prefab = MakeViewLine;

    // The rows of the table; their handlers come with the command sets.
    std::vector<ConsoleDebugImplementation::KEYWORD_INFO> rows = ConsoleKeywordTable::LoadShipped();
    // Bound before SetDictionary, so the rows the console receives already carry their listeners.
    // Handlers registered after this point do not reach them.
    const int unbound = ConsoleKeywordTable::BindHandlers(rows);
    if (unbound > 0) {
        engine::Log::Info("console: " + std::to_string(unbound) + " of " + std::to_string(rows.size()) +
                          " keyword rows have no handler yet and run nothing");
    } else {
        engine::Log::Info("console: all " + std::to_string(rows.size()) + " keyword rows have a handler");
    }
    console.SetDictionary(rows);
    // Only the console's own object is hidden. The canvas root stays active, so its OnUpdate goes
    // on running and can see the key that opens the console.
    consoleObject.SetActive(false);   // shown by the backquote key
}

// Reads the instance again after the attempt instead of using what was made: a release run makes
// an object with no console, and the answer is then nullptr.
Console* ConsoleCanvas::EnsureConsole()
{
    if (!Console::Instance && engine::Templates::Has(kTemplateName)) engine::Templates::TryInstantiate(kTemplateName);
    return Console::Instance;
}

void ConsoleCanvas::OnAwake()
{
    // An older console wins, so its state survives when a second canvas is made; the newcomer
    // destroys itself before it can take over the instance.
    if (Console::Instance && Console::Instance != m_Console.Get()) {
        engine::Destroy(&GetObject());
        return;
    }
    Console::Instance = m_Console.Get();
    if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(GetObject());
}

void ConsoleCanvas::OnStart() { SetSize(); }

void ConsoleCanvas::SetSize()
{
    const CameraController* camera = CameraController::Instance();
    // Leaves the remembered size untouched, so OnUpdate still sees a difference and lays out again
    // once the camera has a size.
    if (!camera || camera->WIDTH <= 0.0f || camera->HEIGHT <= 0.0f) return;
    // Exact copies of the camera's values, which is why OnUpdate can compare them without a
    // tolerance.
    m_LaidOutFor = {camera->WIDTH, camera->HEIGHT};
    m_LaidOutRatio = camera->m_PixelRatio;
    if (engine::CanvasScaler* scaler = GetObject().GetComponent<engine::CanvasScaler>()) {
        scaler->SetMode(engine::CanvasScaler::Mode::CONSTANT_PIXEL_SIZE);
        // WIDTH and HEIGHT are half sizes, hence the doubling: a half width of 216 gives 432.
        scaler->SetReferenceResolution({2.0f * camera->WIDTH, 2.0f * camera->HEIGHT});
        scaler->SetScaleFactor(camera->m_PixelRatio);
    }
    if (Console* console = Console::Instance) console->SetSizeOfElements();
}

void ConsoleCanvas::OnUpdate()
{
    // The camera tells the game's canvases of a resize; this one looks for it.
    if (const CameraController* camera = CameraController::Instance();
        camera && (camera->WIDTH != m_LaidOutFor.x || camera->HEIGHT != m_LaidOutFor.y || camera->m_PixelRatio != m_LaidOutRatio)) {
        SetSize();
    }
    const engine::InputSystem* in = engine::InputSystem::Current();
    if (in && in->GetKeyDown(engine::KeyCode::BACK_QUOTE)) GameSessionController::OpenDebugConsole(true);
    Console* console = m_Console.Get();
    if (!console) return;
    // While it is hidden, a number key runs the line bound to it ("key N cmd").
    // (Not while the localisation panel is open: its 1 / 2 / 3 pick categories.)
    if (in && !Console::IsShown() && !GameSessionController::DebugConsoleOpen && !LocalisationToolCanvas::IsOpen()) {
        for (int digit = 0; digit <= 9; ++digit) {
            // Relies on the digit keys having consecutive codes: digit 3 is ALPHA0 + 3 and runs
            // the line of ConsoleKeys[3]. Several digits pressed in one frame run from 0 up to 9.
            const auto key = static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::ALPHA0) + digit);
            if (in->GetKeyDown(key)) console->DoKeyCommandLine(Console::ConsoleKeys[static_cast<size_t>(digit)]);
        }
    }
    // The session's open flag is the console's shown state: the Escape route and the backquote key flip
    // the flag, the close button the console.
    if (console->GetObject().ActiveSelf() != GameSessionController::DebugConsoleOpen) console->GetObject().SetActive(GameSessionController::DebugConsoleOpen);
}

} // namespace DebugConsole
