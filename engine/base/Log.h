// One-line informative logging. Tests can capture the lines.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Writes one line to stderr (or to the installed sink). Any thread: lines never interleave.
void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

using LogSink = std::function<void(LogLevel, std::string_view)>;
// The program name that starts each line written to stderr (none until set).
void SetLogName(std::string name);

// Whether informative lines reach stderr (warnings and errors always do); off until set. An
// installed sink gets every line either way.
void SetLogVerbose(bool verbose);
bool LogVerbose();

// Replaces the sink; returns the previous one. An empty sink means stderr.
LogSink SetLogSink(LogSink sink);

// Collects log lines while alive (for tests).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    int Lines() const { return lines_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }

  private:
    LogSink previous_;
    std::string text_;
    int lines_ = 0;
};

}  // namespace engine
