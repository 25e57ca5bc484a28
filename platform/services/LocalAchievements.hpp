#pragma once
// The achievements back end of a machine without a store client: every feat the story reports is
// kept in achievements.json in the user folder beside the save, with the progress of the ones that
// count up, and logged. A store's client would be another back end behind the same two calls.
#include <filesystem>
#include <map>
#include <set>
#include <string>

class LocalAchievements {
public:
    static constexpr std::string_view kFileName = "achievements.json";

    // The file of the current user folder.
    static std::filesystem::path DefaultFile();
    // The back end the feat links use (reads its file on first use).
    static LocalAchievements& Get();
    // Tests point it at a file of their own; it is read again.
    static void ResetFor(const std::filesystem::path& file);

    explicit LocalAchievements(std::filesystem::path file);

    // The store's unlock: recorded once and written at once.
    void Unlock(const std::string& storeName);
    // Progress in percent of a counting feat; true when recorded.
    bool ReportProgress(const std::string& platformId, double percent);

    bool IsUnlocked(const std::string& storeName) const { return m_Unlocked.count(storeName) > 0; }
    double Progress(const std::string& platformId) const;
    const std::set<std::string>& Unlocked() const { return m_Unlocked; }
    const std::filesystem::path& File() const { return m_File; }

private:
    void Load();
    bool Write() const;

    std::filesystem::path m_File;
    std::set<std::string> m_Unlocked;
    std::map<std::string, double> m_Progress;
};
