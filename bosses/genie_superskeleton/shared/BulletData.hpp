#pragma once
// The authored bullets: trajectories, patterns and meta patterns read from data/bullets/ and
// registered as templates under their names. A file holds
//   {"version": 1, "trajectories": [...], "patterns": [...], "metaPatterns": [...]}
// and an entry with an unknown field, a negative delay or a missing trajectory is logged naming the
// file and the entry, and skipped.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/shared/BulletMetaPattern.hpp"
#include "bosses/genie_superskeleton/shared/BulletPattern.hpp"
#include "bosses/genie_superskeleton/shared/BulletTrajectory.hpp"
#include "engine/core/Value.hpp"

namespace BulletData {

constexpr std::string_view kFolder = "bullets/";
constexpr int kVersion = 1;

struct PatternEntry {
    std::string trajectory;
    BulletWave wave;
    float waveDelaySeconds = 1.0f;
    int numWaves = 0;
};

struct Library {
    std::map<std::string, std::vector<BulletMovementSection>, std::less<>> trajectories;
    std::map<std::string, PatternEntry, std::less<>> patterns;
    std::map<std::string, std::vector<BulletMetaPattern::Step>, std::less<>> metaPatterns;
};

// Adds the entries of one parsed file to the library; file names the file in log lines.
void Read(const engine::Value& doc, std::string_view file, Library& into);
// Every file of data/bullets/.
Library LoadAll();
// Registers each pattern and meta pattern of the library as a template of its name.
void RegisterTemplates(const Library& library);

} // namespace BulletData
