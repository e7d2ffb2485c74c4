#include "services/CSVReader.h"

#include "engine/core/Runtime.h"

std::vector<std::vector<std::string>> CSVReader::ReadCSVData(const std::string& path, int firstLine) {
    auto text = engine::rt().resources().LoadText(path);
    if (!text) return {};
    return ParseCSVText(*text, firstLine);
}

// With firstLine 0, "a|b\n\nc|" gives {a, b} and {c, ""}: the blank line gives no row but still
// raises index.
std::vector<std::vector<std::string>> CSVReader::ParseCSVText(const std::string& text, int firstLine) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    int index = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        if (last) end = text.size();
        if (index >= firstLine && end > start) {
            std::vector<std::string> cells;
            size_t cellStart = start;
            while (true) {
                size_t bar = text.find('|', cellStart);
                // A bar at or past end belongs to a later line, so the rest of this line is its
                // last cell.
                if (bar == std::string::npos || bar >= end) {
                    cells.push_back(text.substr(cellStart, end - cellStart));
                    break;
                }
                cells.push_back(text.substr(cellStart, bar - cellStart));
                cellStart = bar + 1;
            }
            rows.push_back(std::move(cells));
        }
        ++index;
        if (last) break;
        start = end + 1;
    }
    return rows;
}
