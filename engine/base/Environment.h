// The process's environment, read as the game needs it.
#pragma once
#include <cstdlib>
#include <string>

namespace engine {

// The variable's value; empty when it is not set.
inline std::string EnvironmentValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace engine
