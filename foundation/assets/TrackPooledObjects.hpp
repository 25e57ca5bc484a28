#pragma once
// The pooled entry names a sequence has used, so it can return all of its effects at once.
#include <string>
#include <string_view>
#include <vector>

class TrackPooledObjects {
public:
    // Appends the entry name unless it is listed already.
    void Add(std::string_view key);
    // Returns every instance of the listed entries to the shared pool; the list is kept.
    void RemoveAll() const;

    std::vector<std::string> ParticlesInUse;
};
