// A resource file read whole, in one read of its size rather than a character at a time (the
// start reads about a megabyte of them: templates, the text table, the sounds it checks).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
