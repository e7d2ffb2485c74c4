// Finding the faces of the chain through fontconfig: the shipped faces where installed, another
// face that has a language's characters where they are not, a real bold wherever one is
// installed, and one warning for each language no installed face covers.
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "app/LanguageChoice.h"
#include "engine/base/Log.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/KeptFontChoice.h"
#include "engine/sdl/SdlApp.h"
#include "sdl/SdlTestSupport.h"
#include "services/DesktopBridgePlatform.h"

namespace {

using engine::sdl::FontFiles;
using engine::sdl::FontLocator;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";
const char* const kNotoCjk = "/usr/share/fonts/opentype/noto";

// A fontconfig configuration that knows only the given font folders (what a machine without the
// others would have), for the scope of the object.
class PrivateFonts {
  public:
    explicit PrivateFonts(std::initializer_list<const char*> folders) {
        std::ofstream out(tmp_ / "fonts.conf");
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const char* f : folders) out << "  <dir>" << f << "</dir>\n";
        // The system's caches of these folders are read; nothing new is written beside them.
        out << "  <cachedir>" << (tmp_ / "cache").string() << "</cachedir>\n"
            << "  <cachedir>/var/cache/fontconfig</cachedir>\n</fontconfig>\n";
        out.close();
        env_.emplace("FONTCONFIG_FILE", (tmp_ / "fonts.conf").c_str());
    }

  private:
    sdltest::TempDir tmp_;
    std::optional<sdltest::ScopedEnv> env_;
};

std::vector<engine::sdl::FontNeed> GameNeeds() {
    auto needs = LanguageChoice::FontNeeds(sdltest::GameResources());
    EXPECT_EQ(needs.size(), 12u);
    return needs;
}

bool Has(const std::string& path, const char* part) { return path.find(part) != std::string::npos; }

TEST(FontLocatorTest, TheShippedFacesComeFirstAndCjkGetsARealBold) {
    std::string err;
    engine::LogCapture log;
    auto chain = FontLocator::FindChain(GameNeeds(), &err);
    ASSERT_EQ(chain.size(), 2u) << err;
    EXPECT_TRUE(Has(chain[0].regular, "DejaVuSans.ttf")) << chain[0].regular;
    EXPECT_TRUE(Has(chain[0].bold, "DejaVuSans-Bold.ttf")) << chain[0].bold;
    EXPECT_TRUE(Has(chain[1].regular, "wqy-microhei")) << chain[1].regular;
    // WenQuanYi has no bold weight; Noto Sans CJK (installed with the game's packages) has one.
    EXPECT_TRUE(Has(chain[1].bold, "NotoSansCJK-Bold")) << chain[1].bold;
    EXPECT_FALSE(log.Contains("warning")) << log.Text();
}

TEST(FontLocatorTest, WithoutWenQuanYiAnotherCjkFaceHasTheJapaneseTexts) {
    PrivateFonts fonts({kDejaVu, kNotoCjk});
    engine::LogCapture log;
    auto chain = FontLocator::FindChain(GameNeeds());
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_TRUE(Has(chain[0].regular, "DejaVuSans.ttf")) << chain[0].regular;
    EXPECT_TRUE(Has(chain[1].regular, "NotoSansCJK-Regular")) << chain[1].regular;
    EXPECT_TRUE(Has(chain[1].bold, "NotoSansCJK-Bold")) << chain[1].bold;
    EXPECT_FALSE(log.Contains("warning")) << log.Text();
}

// The game as a player without WenQuanYi sees it: the Japanese menu, every text of it drawn
// without a character left as a box.
TEST(FontLocatorTest, TheJapaneseMenuDrawsNoMissingGlyphWithoutWenQuanYi) {
    PrivateFonts fonts({kDejaVu, kNotoCjk});
    sdltest::TempDir tmp;
    engine::sdl::SdlAppConfig cfg;
    cfg.app = KolvinaInfo();
    cfg.options.headless = true;
    cfg.options.dataDir = (tmp / "data").string();
    cfg.registerComponents = RegisterGameComponents;
    cfg.fontNeeds = [] { return LanguageChoice::FontNeeds(sdltest::GameResources()); };
    cfg.onRuntimeReady = [](engine::Runtime&) { com::tarvel::DesktopBridgePlatform::SetDesktopLocale("ja"); };
    engine::sdl::SdlApp app(std::move(cfg));
    ASSERT_EQ(app.Start(), 0) << app.error();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.Step());
    auto& chain = app.drawer()->fonts();
    chain.Record(true);
    ASSERT_TRUE(app.Capture((tmp / "menu.png").string()));
    const auto drawn = chain.TakeRecorded();
    chain.Record(false);
    bool japanese = false;
    for (const auto& t : drawn) {
        EXPECT_TRUE(chain.MissingGlyphs(t.text).empty()) << t.text;
        japanese = japanese || t.text.find("プレイ") != std::string::npos;
    }
    EXPECT_TRUE(japanese) << "the menu's Play button, in Japanese";
    EXPECT_EQ(app.Finish(), 0);
}

TEST(FontLocatorTest, EachLanguageNoFaceCoversIsNamedOnce) {
    PrivateFonts fonts({kDejaVu});
    engine::LogCapture log;
    auto chain = FontLocator::FindChain(GameNeeds());
    ASSERT_EQ(chain.size(), 1u) << "DejaVu has Latin and Cyrillic";
    for (const char* named :
         {"Japanese (ja)", "Korean (ko)", "Simplified Chinese (zh-cn)", "Traditional Chinese (zh-tw)"}) {
        const size_t at = log.Text().find(named);
        EXPECT_NE(at, std::string::npos) << named << "\n" << log.Text();
        EXPECT_EQ(log.Text().find(named, at + 1), std::string::npos) << named << " said twice";
    }
    EXPECT_EQ(log.Lines(), 4) << log.Text();
    EXPECT_FALSE(log.Contains("Russian")) << log.Text();
}

TEST(FontLocatorTest, NoFontAtAllIsAnErrorThatSaysWhatToInstall) {
    sdltest::TempDir empty;
    PrivateFonts fonts({empty.path().c_str()});
    std::string err;
    EXPECT_TRUE(FontLocator::FindChain(GameNeeds(), &err).empty());
    EXPECT_TRUE(Has(err, "fonts-dejavu-core")) << err;
}

// The kept answer is taken while nothing it depends on changed, and the lookup runs again when
// something did: the texts, the fontconfig configuration, a chosen file, a damaged kept file.
TEST(FontLocatorTest, TheKeptChoiceIsTakenUntilWhatItDependsOnChanges) {
    sdltest::TempDir tmp;
    std::filesystem::create_directories(tmp / "fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        std::filesystem::copy_file(std::string(kDejaVu) + "/" + f, tmp / "fonts" / f);
    PrivateFonts fonts({(tmp / "fonts").c_str()});
    const auto file = tmp / "cache" / "fonts.txt";
    const auto needs = GameNeeds();
    auto find = [&](const std::vector<engine::sdl::FontNeed>& n) {
        engine::LogCapture log;
        auto found = engine::sdl::KeptFontChoice::Find(n, file);
        if (found.fresh) {
            EXPECT_TRUE(found.choice.Write(file, found.key));
        }
        return std::make_tuple(found.fresh, found.choice.chain, log.Lines());
    };
    auto [fresh, chain, said] = find(needs);
    EXPECT_TRUE(fresh);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].regular, (tmp / "fonts" / "DejaVuSans.ttf").string());
    EXPECT_EQ(said, 4) << "Chinese twice, Japanese, Korean";
    auto again = find(needs);
    EXPECT_FALSE(std::get<0>(again)) << "kept";
    EXPECT_EQ(std::get<1>(again), chain);
    EXPECT_EQ(std::get<2>(again), 4) << "the warnings are said again";

    auto fewer = needs;
    fewer.resize(6);  // the Latin languages alone
    EXPECT_TRUE(std::get<0>(find(fewer))) << "other texts";
    EXPECT_EQ(std::get<2>(find(fewer)), 0);
    EXPECT_TRUE(std::get<0>(find(needs)));
    EXPECT_FALSE(std::get<0>(find(needs)));
    std::filesystem::last_write_time(tmp / "fonts" / "DejaVuSans-Bold.ttf",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_TRUE(std::get<0>(find(needs))) << "a chosen file changed";
    {
        PrivateFonts other({kDejaVu});
        EXPECT_TRUE(std::get<0>(find(needs))) << "another configuration";
    }
    std::ofstream(file, std::ios::trunc) << "kolvina fonts 1\nkey x\nface 0\n";
    EXPECT_TRUE(std::get<0>(find(needs))) << "damaged";
}

TEST(FontLocatorTest, WithoutFontconfigTheShippedFacesAreFoundAtDebiansPaths) {
    auto chain = FontLocator::ShippedChain();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], (FontFiles{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}));
    EXPECT_EQ(chain[1], (FontFiles{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ""}));
}

}  // namespace
