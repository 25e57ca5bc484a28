/*
 * Reads tower chunks from the local levels folder into m_StoredLevels, and separately lengthens
 * the running stage by adding levels beneath its last one. AddLevelToEnd draws on m_List, not on
 * the stored chunks, and uses its front entry each time, so repeated calls stack the same chunk.
 * DeveloperAppendTowerLevel prepares the generator and that list before calling it. Failures are
 * answered with false or nullptr, and a chunk that fails to import is never stored.
 */
#include "stage/maze/EndlessLevelGenerator.hpp"

#include <algorithm>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Xml.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

void EndlessLevelGenerator::STORED_LEVEL::AddStoredObject(std::string_view layer, const std::string& name, int xT,
                                                          int yT, int rotation, bool flippedX)
{
    storeTiles.push_back(STORED_OBJECT{std::string(layer), name, xT, yT, rotation, flippedX});
}

std::filesystem::path EndlessLevelGenerator::GetFolderPath(std::string_view pathInLevelFolder)
{
    const std::filesystem::path root = Level::Context().LocalLevelsFolder();
    std::filesystem::path inside = std::filesystem::path(pathInLevelFolder).lexically_normal();
    // A name that climbs out of the levels folder (or is absolute) stays at its root.
    if (inside.is_absolute() || (!inside.empty() && *inside.begin() == "..")) {
        engine::Log::Error("tower folder \"" + std::string(pathInLevelFolder) + "\" leaves the levels folder; using it");
        return root;
    }
    return (root / inside).lexically_normal();
}

void EndlessLevelGenerator::ReadLevels()
{
    const std::filesystem::path folder = GetFolderPath(kTowerFolder);
    std::error_code error;
    // A missing folder is not an error: there are simply no chunks to store.
    if (!std::filesystem::is_directory(folder, error)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".xml") files.push_back(entry.path());
    }
    // Directory iteration has no guaranteed order; sorting by path keeps the order of
    // m_StoredLevels the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        if (!text) {
            engine::Log::Error("tower chunk " + file.filename().string() + " cannot be read; skipped");
            continue;
        }
        StoreLevel(*text, file.filename().string());
    }
}

bool EndlessLevelGenerator::StoreLevel(const std::string& levelXml, std::string_view fileName)
{
    engine::XmlDocument document;
    std::string error;
    if (!document.Parse(levelXml, &error)) {
        engine::Log::Error("tower chunk " + std::string(fileName) + " is not well-formed XML (" + error + "); skipped");
        return false;
    }
    LevelImporter* importer = GetObject().GetComponent<LevelImporter>();
    if (!importer) importer = &GetObject().AddComponent<LevelImporter>();
    STORED_LEVEL stored;
    // The importer fills the local record, which joins the list only on success, so a chunk that
    // fails halfway leaves nothing behind.
    if (!importer->ProcessXmlDocument(document, levelXml, nullptr, false, &stored, fileName)) return false;
    m_StoredLevels.push_back(std::move(stored));
    return true;
}

Level* EndlessLevelGenerator::AddLevelToEnd()
{
    StageController* stage = StageController::Instance();
    if (!stage || stage->levels.empty() || !stage->levels.back() || m_List.empty() || !m_List.front()) {
        engine::Log::Error("the endless tower needs a stage with levels and a chunk; nothing added");
        return nullptr;
    }
    // Taken before the new level joins the list; afterwards back() would be the new level itself.
    Level& last = *stage->levels.back();
    StageController::CREATE_LEVEL_INIT init;
    init.textAsset = m_List.front();
    init.levelName = m_List.front()->name;
    init.levelProgressionValue = kLevelProgressionValue;
    Level* level = stage->CreateLevel(init);
    if (!level) return nullptr;
    stage->ActivateLevel(*level, true);
    m_RepeatingChunks.emplace_back(&level->GetObject());
    const engine::Vec3 p = last.GetObject().Position();
    // Heights are in tiles of 16 units: below a last level at y -320 that is 22 tiles high, the
    // new one goes to -320 - 352 = -672.
    level->GetObject().SetPosition(engine::Vec3{p.x, p.y - static_cast<float>(last.m_Height * 16), p.z});
    // Joining the list makes this the last level, so the next call stacks beneath it.
    stage->levels.push_back(level);
    return level;
}

Level* EndlessLevelGenerator::DeveloperAppendTowerLevel(StageController& stage)
{
    if (StageController::Theme != StageController::THEME_ID::CHRYSTAL_CORE) {
        engine::Log::Info("the endless tower switch works in crystal-core stages only");
        return nullptr;
    }
    EndlessLevelGenerator* generator = stage.GetObject().GetComponent<EndlessLevelGenerator>();
    if (!generator) generator = &stage.GetObject().AddComponent<EndlessLevelGenerator>();
    // The list is filled once, with the first "vertical" chunk. If there is none it stays empty,
    // and AddLevelToEnd logs that and returns nullptr.
    if (generator->m_List.empty() && LevelContentData::Instance) {
        const auto* chunks = LevelContentData::Instance->GetLevelList(kTowerFolder, "vertical");
        if (chunks && !chunks->empty()) generator->m_List.push_back(chunks->front().level);
    }
    return generator->AddLevelToEnd();
}
