// Small kept files written whole: replaced in one step, or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/ReplaceFile.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReplaceFile, TheFileIsReplacedWholeOrLeftAsItWas) {
    const fs::path root = fs::temp_directory_path() / ("kolvina-replace-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path file = root / "made" / "list.txt";
    ASSERT_TRUE(engine::ReplaceFile(file, std::string("first\0two", 9))) << "its folders are made";
    EXPECT_EQ(Bytes(file), std::string("first\0two", 9));
    ASSERT_TRUE(engine::ReplaceFile(file, "second"));
    EXPECT_EQ(Bytes(file), "second");
    EXPECT_FALSE(fs::exists(file.string() + ".part"));

    // A folder in the way of the file, and a file in the way of its folder.
    fs::create_directories(root / "taken");
    EXPECT_FALSE(engine::ReplaceFile(root / "taken", "x"));
    EXPECT_TRUE(fs::is_directory(root / "taken"));
    EXPECT_FALSE(engine::ReplaceFile(file / "below", "x"));
    EXPECT_EQ(Bytes(file), "second");
    for (const auto& e : fs::recursive_directory_iterator(root))
        EXPECT_NE(e.path().extension(), ".part") << "left beside: " << e.path();
    fs::remove_all(root);
}

}  // namespace
