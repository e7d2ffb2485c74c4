#include "engine/base/ReplaceFile.h"

#include <fstream>
#include <system_error>

namespace engine {

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    bool ok;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        ok = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush();
    }
    if (ok) fs::rename(part, file, ec);
    ok = ok && !ec;
    if (!ok) fs::remove(part, ec);  // resets ec: what counts is the rename's
    return ok;
}

}  // namespace engine
