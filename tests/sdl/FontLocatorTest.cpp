// Finding the fonts of the chain: Debian paths first, fontconfig only for the family asked for.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdl/FontLocator.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::FontLocator;

TEST(FontLocatorTest, TheChainIsLatinFirstThenCjk) {
    std::string err;
    auto chain = FontLocator::FindChain(&err);
    ASSERT_EQ(chain.size(), 2u) << err;
    EXPECT_NE(chain[0].regular.find("DejaVuSans"), std::string::npos);
    EXPECT_NE(chain[0].bold.find("Bold"), std::string::npos);
    EXPECT_NE(chain[1].regular.find("wqy-microhei"), std::string::npos);
    EXPECT_TRUE(chain[1].bold.empty());  // no bold face: synthesised
}

TEST(FontLocatorTest, FirstExistingCandidateWins) {
    sdltest::TempDir tmp;
    std::ofstream(tmp / "b.ttf") << "x";
    std::ofstream(tmp / "c.ttf") << "x";
    EXPECT_EQ(
        FontLocator::Find({(tmp / "a.ttf").string(), (tmp / "b.ttf").string(), (tmp / "c.ttf").string()}, ""),
        (tmp / "b.ttf").string());
    // A folder is not a font file.
    EXPECT_EQ(FontLocator::Find({tmp.path().string()}, ""), "");
}

TEST(FontLocatorTest, FontconfigStandInsForAnotherFamilyAreRefused) {
    // fontconfig answers every question with some font; one of another family is no answer.
    EXPECT_EQ(FontLocator::Find({"/no/such/font.ttf"}, "Nonexistent Family Kolvina"), "");
    std::string dejavu = FontLocator::Find({"/no/such/font.ttf"}, "DejaVu Sans");
    EXPECT_NE(dejavu.find("DejaVu"), std::string::npos) << dejavu;
}

}  // namespace
