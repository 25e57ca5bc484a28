#pragma once
// A seed playlist for timing runs: each run takes the next seed of the list as the session's debug
// seed, and the times stored for a seed are listed by the reports panel.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class SimpleButton;
namespace engine {
class TextLabel;
}

class PixelTools : public engine::Component {
public:
    static inline PixelTools* instance = nullptr;
    std::vector<int> seeds;
    std::map<int, std::vector<std::string>> reports;
    int index = 0;

    // Gives every seed of the list an empty report list; a repeated seed is an error and stops
    // the set-up there, the earlier seeds keeping theirs.
    void SetUpReports();
    void GetData(int v, int& seed, std::vector<std::string>& outReports) const;
    void StoreValue(const std::string& time);
    void NextSeed() { ++index; }
    bool HasNextSeed() const { return index < static_cast<int>(seeds.size()) - 1; }
    // Five more seeds, uniform in 0..999,999,999 (drawn from the system generator: a tool's draw).
    void RandomSeed();
    // The debug seed the session should take now: the current seed while the session has none.
    static int SeedForSession(int sessionDebugSeed, const std::vector<int>& seeds, int index);

    ~PixelTools() override;

protected:
    void OnAwake() override;
    void OnUpdate() override;
};

// The reports panel: five run buttons show runs 0 to 4, and "new run" starts the next seed.
class ReportsPanel : public engine::Component {
public:
    engine::Handle<SimpleButton> m_Run1, m_Run2, m_Run3, m_Run4, m_Run5, m_NewRun;
    engine::Handle<engine::TextLabel> m_reports;

    // "Seed: S\n" then "Time i: report" lines; from 10 reports on, two columns (tab after even ones).
    static std::string ReportText(int seed, const std::vector<std::string>& reports);
    void Select(int v);
    const std::string& Text() const { return m_Text; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void StartNewRun();
    std::string m_Text;
};
