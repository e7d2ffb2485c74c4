// Resource files read whole: every byte as it is, of any size, and nothing for what cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/ReadWholeFile.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, EveryByteOfAnySizeAndNothingForWhatCannotBeRead) {
    const fs::path root = fs::temp_directory_path() / ("kolvina-read-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::string large(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 251);
    const std::string cases[] = {"", std::string("a\0b\r\n\x1a", 6), large};
    for (const std::string& bytes : cases) {
        std::ofstream(root / "file", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const auto read = engine::ReadWholeFile(root / "file");
        ASSERT_TRUE(read.has_value()) << bytes.size();
        EXPECT_TRUE(*read == bytes) << bytes.size() << " bytes written, " << read->size() << " read";
    }
    EXPECT_FALSE(engine::ReadWholeFile(root / "missing").has_value());
    fs::remove_all(root);
}

}  // namespace
