// A small file the program keeps (a list, pictures kept for the next start) written whole.
#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// Writes bytes as the whole of file, through a file beside it (".part") renamed into place, its
// folders made as needed: a reader finds the old file or the new one, never half of one. False,
// with nothing left beside it, when it cannot.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
