/*
 * Keeps one process-wide state behind a mutex: the log file, a threshold for each output and the
 * list of live captures. Write checks a line against each output's own threshold, then hands it to
 * every registered capture whatever its level. Captures enter the list in their constructor and
 * leave it in their destructor.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    LogLevel stderrLevel = LogLevel::INFO;
    LogLevel fileLevel = LogLevel::INFO;
    std::vector<LogCapture*> captures;
};
LogState& State()
{
    // Built on the first call, so static constructors elsewhere can already log.
    static LogState s;
    return s;
}
} // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::DEBUG: return "debug";
    case LogLevel::INFO: return "info";
    case LogLevel::WARNING: return "warning";
    case LogLevel::ERROR: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
        // The precision bounds the read, since a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file && level >= s.fileLevel) {
        std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        // Flushed line by line, so a crash does not lose what was already logged.
        std::fflush(s.file);
    }
    for (LogCapture* c : s.captures) c->m_Lines.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::string& path)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file goes first: if the new one cannot be opened, file logging stays off until a
    // later OpenFile succeeds.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetStderrLevel(LogLevel level)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = level;
}

void Log::SetFileLevel(LogLevel level)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.fileLevel = level;
}

void Log::SetVerbose(bool verbose)
{
    const LogLevel level = verbose ? LogLevel::DEBUG : LogLevel::INFO;
    // The setters lock one after the other. Holding the mutex here would deadlock, as it is not
    // recursive.
    SetStderrLevel(level);
    SetFileLevel(level);
}

LogCapture::LogCapture()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::Contains(std::string_view text) const
{
    for (const LogLine& l : m_Lines) {
        if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (const LogLine& l : m_Lines) {
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const LogLine& l : m_Lines) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

int LogCapture::CountAtLeast(LogLevel level) const
{
    int n = 0;
    // Relies on LogLevel being declared in rising severity.
    for (const LogLine& l : m_Lines) n += l.level >= level ? 1 : 0;
    return n;
}

} // namespace engine
