#pragma once
// Every "game" scene holds one: it makes the single instances the game needs (from the asset
// catalogue by template name), runs the one-shot callbacks queued for the moment those exist, and
// removes itself. On a run stage it creates at once; on the overworld after a run reset, on its
// third frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class SceneObjectCreator : public engine::Component {
public:
    static constexpr int OverworldDelayFrames = 3;
    static constexpr std::string_view kTemplateName = "Scene Object Creator";
    static constexpr std::string_view kGameSceneName = "game";

    // One template the creator makes; `always` rows are made every time, the others only while
    // no instance exists.
    struct TemplateRow {
        std::string_view name;
        bool always = false;
    };
    static const std::vector<TemplateRow>& Templates();

    // Whether a single instance of the template exists. By default an instance made from the
    // template is alive; folders whose instance is made another way install their own query.
    static void SetExistsQuery(std::string_view templateName, std::function<bool()> query);
    // Runs on each object the creator makes from the template (e.g. the input service's in-game flag).
    static void SetCreatedHook(std::string_view templateName, std::function<void(engine::SceneObject&)> hook);
    static bool InstanceExists(std::string_view templateName);

    // The one-shot list run after the next creation (SessionLink's list, shared with foundation).
    static void AddCreateObjectsCallback(std::function<void()> callback);

    // Registers the creator and the inert single instances later folders fill in ("Canvas
    // console", "Achievements", "Compendium Data", "Inventory Player 1") and "Stats Timer".
    static void RegisterTemplates();
    // Forgets the installed queries and hooks (tests).
    static void ResetForTests();

    void CreateObjects();

    bool createOnAwake = false;
    int timer = 0;

protected:
    void OnAwake() override;
    void OnUpdate() override;
};

// A single instance with no behaviour yet: it only marks that the instance exists and survives
// scene loads.
class InertSingleton : public engine::Component {
public:
    explicit InertSingleton(std::string key) : m_Key(std::move(key)) {}
    const std::string& Key() const { return m_Key; }
    static bool Exists(std::string_view key);

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    std::string m_Key;
};
