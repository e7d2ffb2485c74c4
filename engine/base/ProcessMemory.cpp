#include "engine/base/ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {

long ProcessStatusKilobytes(std::string_view field) {
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

}  // namespace engine
