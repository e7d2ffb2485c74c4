// Debug log of every command sent on either bridge in this runtime, readable by tests and
// optionally appended to a file.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Slots.h"

namespace com::tarvel {

class BridgeLog {
  public:
    struct Entry {
        std::string bridge;  // "ads" or "native"
        int32_t type = 0;
        std::string msg;
        std::string result;
    };
    static void Record(const char* bridge, int32_t type, const std::string& msg, const std::string& result);
    // The most recent entries, oldest first (bounded).
    static const std::deque<Entry>& Entries() { return entries_; }
    static void Clear() { entries_->clear(); }
    // Also appends one line per command to this file; empty turns it off.
    static void SetFile(const std::string& path) { file_ = path; }
    // Entries of one bridge and command code, counted.
    static int Count(const std::string& bridge, int32_t type);

    static constexpr size_t kMaxEntries = 4096;

  private:
    static inline engine::PerRuntime<std::deque<Entry>, struct BridgeEntriesKey> entries_;
    static inline engine::PerRuntime<std::string, struct BridgeFileKey> file_;
};

}  // namespace com::tarvel
