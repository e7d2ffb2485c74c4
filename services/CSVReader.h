// Reader of the bar-separated table resources: one row per line, cells split at every "|",
// no quoting, no trimming, empty lines skipped.
#pragma once
#include <string>
#include <vector>

class CSVReader {
  public:
    // Rows of the resource from line `firstLine` on (counted before empty lines are skipped).
    // A missing resource gives no rows (logged).
    static std::vector<std::vector<std::string>> ReadCSVData(const std::string& path, int firstLine);
    // The same over text already in memory.
    static std::vector<std::vector<std::string>> ParseCSVText(const std::string& text, int firstLine);
};
