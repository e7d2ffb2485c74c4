/*
 * Keeps the latest bridge commands in a queue per runtime and copies them to a file when one is
 * set.
 */
#include "services/BridgeLog.h"

#include <fstream>

namespace com::tarvel {

void BridgeLog::Record(const char* bridge, int32_t type, const std::string& msg, const std::string& result) {
    std::deque<Entry>& entries = entries_;
    entries.push_back(Entry{bridge, type, msg, result});
    while (entries.size() > kMaxEntries) entries.pop_front();
    const std::string& file = file_;
    if (!file.empty()) {
        // Opened in append mode for each command; if that fails, the entry still stays in memory.
        std::ofstream out(file, std::ios::app);
        if (out) out << bridge << ' ' << type << " msg=" << msg << " result=" << result << '\n';
    }
}

// Entries already dropped beyond kMaxEntries are not counted.
int BridgeLog::Count(const std::string& bridge, int32_t type) {
    int n = 0;
    for (const auto& e : *entries_)
        if (e.bridge == bridge && e.type == type) ++n;
    return n;
}

}  // namespace com::tarvel
