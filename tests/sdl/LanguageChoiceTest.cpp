// The language the program starts in when --lang is not given: what the environment asks for, in
// the order the C library reads it for messages, answered by a column of the game's table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/LanguageChoice.h"
#include "sdl/SdlTestSupport.h"
#include "services/DesktopBridgePlatform.h"
#include "services/Localization.h"

namespace {

TEST(LanguageChoice, TheEnvironmentIsReadInTheCLibrarysOrder) {
    const std::vector<std::string> codes = LanguageChoice::TableCodes(sdltest::GameResources());
    ASSERT_EQ(codes.size(), 12u);
    struct Case {
        std::map<std::string, std::string> env;
        const char* column;  // the table's column the game then shows; "" for the system's own
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "de"},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "ja"},
        {{{"LANGUAGE", "ru:fr"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ru"},
        {{{"LANGUAGE", "eo:pt_BR"}, {"LANG", "fr_FR.UTF-8"}}, "pt"},  // a language the game lacks is passed
        {{{"LANGUAGE", "eo"}, {"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, "ko"},  // empty is unset
        {{{"LANGUAGE", "zh_TW:zh_CN"}, {"LANG", "C.UTF-8"}}, "zh-Hant"},
        {{{"LANGUAGE", "::zh_CN"}}, "zh-Hans"},
        {{{"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, "en"},  // C names no language: the first column
        {{{"LANG", "sv_SE.UTF-8"}}, "en"},                   // nor the table's: the same
        {{{"LANGUAGE", "id"}, {"LANG", "en_US.UTF-8"}}, "id"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        const std::string asked = LanguageChoice::FromEnvironment(env, codes);
        std::string column;
        if (!asked.empty()) {
            const auto index = static_cast<size_t>(
                Localization::DetectLanguage(com::tarvel::DesktopBridgePlatform::Normalize(asked), false));
            ASSERT_LT(index, codes.size()) << shown;
            column = codes[index];
        }
        EXPECT_EQ(column, c.column) << shown << "-> \"" << asked << "\"";
    }
}

#ifdef KOLVINA_EXE
// The program itself reads the environment so, and says which language it took.
TEST(LanguageChoice, TheProgramStartsInTheLanguageTheEnvironmentAsksFor) {
    sdltest::TempDir tmp;
    const std::string out = (tmp / "out.txt").string();
    const std::string cmd =
        "env -u LC_ALL -u LC_MESSAGES LANGUAGE=eo:ru LANG=fr_FR.UTF-8 SDL_AUDIODRIVER=dummy '" KOLVINA_EXE
        "' --headless --verbose --frames 1 --data-dir '" +
        (tmp / "data").string() + "' >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_NE(said.str().find("(ru)"), std::string::npos) << said.str();
}
#endif

}  // namespace
