#include "engine/base/ReadWholeFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::string bytes;
    if (!ec) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (in.bad()) return std::nullopt;
        // Grown since its size was asked (or not a regular file): the rest as it comes.
        if (in.eof()) return bytes;
    }
    in.clear();
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace engine
