#pragma once
// Plain-text logging to stderr and the log file; tests capture lines with LogCapture.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { DEBUG, INFO, WARNING, ERROR };

struct LogLine {
    LogLevel level = LogLevel::INFO;
    std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view text) { Write(LogLevel::DEBUG, text); }
inline void Info(std::string_view text) { Write(LogLevel::INFO, text); }
inline void Warning(std::string_view text) { Write(LogLevel::WARNING, text); }
inline void Error(std::string_view text) { Write(LogLevel::ERROR, text); }

// Opens (appends to) the log file; lines before this go to stderr only.
bool OpenFile(const std::string& path);
void CloseFile();
// Lines below this level are not printed to stderr (they still reach captures).
void SetStderrLevel(LogLevel level);
// Lines below this level are not written to the log file (they still reach captures).
void SetFileLevel(LogLevel level);
// Debug lines reach stderr and the log file only in a verbose run (developer or --verbose).
void SetVerbose(bool verbose);
const char* LevelName(LogLevel level);
} // namespace Log

// Collects every line logged while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_Lines; }
    // True when some line contains the text (at the level, when given).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    int CountAtLeast(LogLevel level) const;
    void Clear() { m_Lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> m_Lines;
};

} // namespace engine

#ifdef NDEBUG
#define BM_ASSERT(cond) ((void)0)
#else
#include <cassert>
#define BM_ASSERT(cond) assert(cond)
#endif
