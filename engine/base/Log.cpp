#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
// Lines may come from worker threads of the start (fonts made ahead); a sink that logs itself
// takes the lock again.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
std::string& LogName() {
    static std::string name;
    return name;
}
bool& Verbose() {
    static bool verbose = false;
    return verbose;
}
}  // namespace

void SetLogVerbose(bool verbose) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    Verbose() = verbose;
}

bool LogVerbose() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    return Verbose();
}

void SetLogName(std::string name) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    LogName() = std::move(name);
}

void Log(LogLevel level, std::string_view message) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    if (auto& s = Sink()) {
        s(level, message);
        return;
    }
    if (level == LogLevel::Info && !Verbose()) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    const std::string& name = LogName();
    std::fprintf(stderr, "%s%s%s: %.*s\n", name.c_str(), name.empty() ? "" : " ", tag,
                 static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](LogLevel, std::string_view m) {
        text_.append(m);
        text_.push_back('\n');
        ++lines_;
    });
}

LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

}  // namespace engine
