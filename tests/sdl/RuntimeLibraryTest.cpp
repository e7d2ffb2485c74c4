// SDL_ttf is opened at run time: every function the game calls must resolve, a
// missing or wrong library must say so instead of crashing, and loads asked for from several
// threads at once give the one library.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/sdl/FontLibrary.h"

namespace {

using engine::sdl::FontLibrary;

TEST(RuntimeLibraryTest, TheInstalledLibraryHasEveryFunction) {
    std::string err;
    const FontLibrary* ttf = FontLibrary::Open(FontLibrary::kSoname, &err);
    ASSERT_NE(ttf, nullptr) << err;
    for (const void* fn :
         {(const void*)ttf->Init, (const void*)ttf->Quit, (const void*)ttf->OpenFont,
          (const void*)ttf->CloseFont, (const void*)ttf->FontAscent, (const void*)ttf->FontDescent,
          (const void*)ttf->GlyphIsProvided32, (const void*)ttf->SizeUTF8, (const void*)ttf->SetFontSize,
          (const void*)ttf->RenderUTF8_Blended})
        EXPECT_NE(fn, nullptr);
    // Once per name: the same functions again.
    EXPECT_EQ(FontLibrary::Open(FontLibrary::kSoname), ttf);
}

TEST(RuntimeLibraryTest, AMissingOrWrongLibrarySaysWhy) {
    struct Case {
        const char* soname;
        const char* fontError;  // empty: any reason, as long as there is one
    } const cases[] = {
        {"libkolvina-no-such-library.so.0", ""},
        // SDL itself opens, but it is not the library asked for.
        {"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no TTF_Init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        std::string err;
        EXPECT_EQ(FontLibrary::Open(c.soname, &err), nullptr);
        EXPECT_FALSE(err.empty());
        if (*c.fontError) {
            EXPECT_EQ(err, c.fontError);
        }
    }
}

TEST(RuntimeLibraryTest, LoadsStartedAheadAreWaitedForFromAnyThread) {
    FontLibrary::StartLoading();
    FontLibrary::StartLoading();  // a second start changes nothing
    std::vector<const FontLibrary*> fonts(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < fonts.size(); ++i) threads.emplace_back([&, i] { fonts[i] = FontLibrary::Get(); });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(fonts[i], FontLibrary::Open(FontLibrary::kSoname));
    EXPECT_NE(fonts[0], nullptr);
}

}  // namespace
