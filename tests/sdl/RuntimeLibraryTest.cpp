// SDL_image and SDL_ttf are opened at run time: every function the game calls must resolve, a
// missing or wrong library must say so instead of crashing, and loads asked for from several
// threads at once give the one library.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/ImageLibrary.h"

namespace {

using engine::sdl::FontLibrary;
using engine::sdl::ImageLibrary;

TEST(RuntimeLibraryTest, TheInstalledLibrariesHaveEveryFunction) {
    std::string err;
    const ImageLibrary* img = ImageLibrary::Open(ImageLibrary::kSoname, &err);
    ASSERT_NE(img, nullptr) << err;
    for (const void* fn :
         {(const void*)img->Init, (const void*)img->Quit, (const void*)img->Load, (const void*)img->Load_RW,
          (const void*)img->LoadSizedSVG_RW, (const void*)img->SavePNG})
        EXPECT_NE(fn, nullptr);
    const FontLibrary* ttf = FontLibrary::Open(FontLibrary::kSoname, &err);
    ASSERT_NE(ttf, nullptr) << err;
    for (const void* fn :
         {(const void*)ttf->Init, (const void*)ttf->Quit, (const void*)ttf->OpenFont,
          (const void*)ttf->CloseFont, (const void*)ttf->FontAscent, (const void*)ttf->FontDescent,
          (const void*)ttf->GlyphIsProvided32, (const void*)ttf->SizeUTF8, (const void*)ttf->SetFontSize,
          (const void*)ttf->RenderUTF8_Blended})
        EXPECT_NE(fn, nullptr);
    // Once per name: the same functions again.
    EXPECT_EQ(ImageLibrary::Open(ImageLibrary::kSoname), img);
    EXPECT_EQ(FontLibrary::Open(FontLibrary::kSoname), ttf);
}

TEST(RuntimeLibraryTest, AMissingOrWrongLibrarySaysWhy) {
    struct Case {
        const char* soname;
        const char* imageError;  // empty: any reason, as long as there is one
        const char* fontError;
    } const cases[] = {
        {"libkolvina-no-such-library.so.0", "", ""},
        // SDL itself opens, but it is not the library asked for.
        {"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no IMG_Init", "libSDL2-2.0.so.0 has no TTF_Init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        std::string err;
        EXPECT_EQ(ImageLibrary::Open(c.soname, &err), nullptr);
        EXPECT_FALSE(err.empty());
        if (*c.imageError) {
            EXPECT_EQ(err, c.imageError);
        }
        err.clear();
        EXPECT_EQ(FontLibrary::Open(c.soname, &err), nullptr);
        EXPECT_FALSE(err.empty());
        if (*c.fontError) {
            EXPECT_EQ(err, c.fontError);
        }
    }
}

TEST(RuntimeLibraryTest, LoadsStartedAheadAreWaitedForFromAnyThread) {
    ImageLibrary::StartLoading();
    FontLibrary::StartLoading();
    ImageLibrary::StartLoading();  // a second start changes nothing
    std::vector<const ImageLibrary*> images(6);
    std::vector<const FontLibrary*> fonts(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < images.size(); ++i)
        threads.emplace_back([&, i] {
            images[i] = ImageLibrary::Get();
            fonts[i] = FontLibrary::Get();
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i], ImageLibrary::Open(ImageLibrary::kSoname));
        EXPECT_EQ(fonts[i], FontLibrary::Open(FontLibrary::kSoname));
    }
    EXPECT_NE(images[0], nullptr);
    EXPECT_NE(fonts[0], nullptr);
}

}  // namespace
