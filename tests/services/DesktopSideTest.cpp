// The desktop's platform side on its own: the links it offers from the settings, the game it
// records once, sharing into a folder, and numbers and dates in each language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "engine/core/Settings.h"
#include "persistence/ScoreTable.h"
#include "services/DesktopBridgePlatform.h"
#include "services/DesktopShare.h"
#include "services/DesktopShell.h"
#include "services/LocalFormat.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelNative.h"

namespace {

namespace fs = std::filesystem;
using com::tarvel::DesktopBridgePlatform;
using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

class DesktopSideTest : public ServicesTest {
  protected:
    DesktopSideTest() : ServicesTest(engine::PlatformKind::Other) {}
    DesktopBridgePlatform side;
    TempFolder dir;
};

TEST_F(DesktopSideTest, LinksOpenTheSettingsAddressesAndOnlyThoseAreOffered) {
    engine::Settings::Override({{"links", {{"rate", "https://example.org/rate"}, {"like", ""}}}});
    struct Case {
        int32_t command;
        const char* opens;  // nullptr: not offered, opens nothing
    };
    const Case cases[] = {{TarvelNative::TN_SHOWRATE, "https://example.org/rate"},
                          {TarvelNative::TN_FBLIKE, nullptr},
                          {TarvelNative::TN_TWITTERFOLLOW, nullptr},
                          {TarvelNative::TN_MOREGAME, nullptr}};
    for (const Case& c : cases) {
        rt().platform().openedUrls.clear();
        EXPECT_EQ(side.Offers(c.command), c.opens != nullptr) << c.command;
        EXPECT_EQ(side.InvokeNative(c.command, ""), "");
        EXPECT_EQ(rt().platform().openedUrls,
                  c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{})
            << c.command;
    }
    EXPECT_TRUE(side.Offers(TarvelNative::TN_SHOWRANK));
    EXPECT_TRUE(side.Offers(TarvelNative::TN_SHOWSHARE));
}

TEST_F(DesktopSideTest, AFinishedGameIsRecordedOnceWhicheverReportComesFirst) {
    int shown = 0;
    DesktopShell::Current().showScores = [&] { ++shown; };
    side.InvokeAds(TarvelAds::PassEventCommand, "{\"event\":\"pass\",\"num\":5}");
    EXPECT_EQ(ScoreTable::Read(rt().prefs()).games, 0) << "no game was told of";
    side.NoteFinishedGame({500, 64, 12, 30, {2026, 3, 2}});
    side.InvokeNative(TarvelNative::TN_UPLOADSCORE, "{\"category\":\"x\",\"score\":500}");
    side.InvokeAds(TarvelAds::PassEventCommand, "{\"event\":\"pass\",\"num\":500}");
    side.InvokeNative(TarvelNative::TN_SHOWRANK, "{    \"category\": \"x\",\"timeScope\": 2}");
    const ScoreTable t = ScoreTable::Read(rt().prefs());
    EXPECT_EQ(t.games, 1);
    ASSERT_EQ(t.best.size(), 1u);
    EXPECT_EQ(t.best[0], (FinishedGame{500, 64, 12, 30, {2026, 3, 2}}));
    EXPECT_EQ(shown, 1);
    DesktopShell::Current().showScores = nullptr;
}

TEST_F(DesktopSideTest, ShareCopiesThePictureOrSaysWhyNot) {
    const fs::path picture = dir.path() / "share.png";
    std::ofstream(picture, std::ios::binary) << "\x89PNG data";
    std::vector<std::string> clipboard;
    rt().platform().clipboardWriter = [&](const std::string& text) {
        clipboard.push_back(text);
        return true;
    };
    const std::string message = TarvelNative::ShareMessage("Beat \"this\"", "", dir.path().string());
    const std::time_t when = 1767225600;  // 2026-01-01 00:00 UTC
    const fs::path pictures = dir.path() / "Pictures" / "deep";
    auto first = DesktopShare::Share(message, pictures.string(), rt().platform(), when);
    auto second = DesktopShare::Share(message, pictures.string(), rt().platform(), when);
    ASSERT_TRUE(first.saved) << first.notice;
    ASSERT_TRUE(second.saved) << second.notice;
    EXPECT_EQ(fs::path(first.file).filename(), DesktopShare::FileName(when));
    EXPECT_NE(first.file, second.file) << "a second share in the same second keeps both";
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator{}), 2);
    EXPECT_EQ(clipboard, (std::vector<std::string>{"Beat \"this\"", "Beat \"this\""}))
        << "without the empty link's blank";
    EXPECT_NE(first.notice.find(fs::path(first.file).filename().string()), std::string::npos) << first.notice;

    // No picture, or a folder that cannot be made: the notice, and nothing else.
    clipboard.clear();
    const std::string noPicture = TarvelNative::ShareMessage("x", "", (dir.path() / "none").string());
    std::ofstream(dir.path() / "file") << "x";
    for (const auto& [msg, folder] :
         {std::pair{noPicture, pictures.string()},
          std::pair{message, (dir.path() / "file" / "Pictures").string()}, std::pair{message, std::string()},
          std::pair{std::string("not json"), pictures.string()}}) {
        auto out = DesktopShare::Share(msg, folder, rt().platform(), when + 60);
        EXPECT_FALSE(out.saved) << folder;
        EXPECT_NE(out.notice.find("could not be saved"), std::string::npos) << out.notice;
    }
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator{}), 2);
}

TEST(LocalFormat, NumbersAndDatesAsEachLanguageWritesThem) {
    struct Case {
        const char* lang;
        const char* number;  // 1234567
        const char* date;    // 2027-01-03
    };
    const Case cases[] = {
        {"en", "1,234,567", "Jan 3, 2027"},   {"fr", "1 234 567", "3 janv. 2027"},
        {"de", "1.234.567", "3.1.2027"},      {"it", "1.234.567", "3/1/2027"},
        {"es", "1.234.567", "3/1/2027"},      {"pt", "1.234.567", "03/01/2027"},
        {"ja", "1,234,567", "2027/01/03"},    {"ko", "1,234,567", "2027. 1. 3."},
        {"zh-Hans", "1,234,567", "2027/1/3"}, {"zh-Hant", "1,234,567", "2027/1/3"},
        {"ru", "1 234 567", "03.01.2027"},    {"id", "1.234.567", "03/01/2027"},
        {"xx", "1,234,567", "Jan 3, 2027"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalFormat::Number(1234567, c.lang), c.number) << c.lang;
        EXPECT_EQ(LocalFormat::Date({2027, 1, 3}, c.lang), c.date) << c.lang;
    }
    EXPECT_EQ(LocalFormat::Number(0, "en"), "0");
    EXPECT_EQ(LocalFormat::Number(999, "fr"), "999");
    EXPECT_EQ(LocalFormat::Number(1000, "de"), "1.000");
    EXPECT_EQ(LocalFormat::Number(-1234, "en"), "-1,234");
    EXPECT_EQ(LocalFormat::Number(std::numeric_limits<int64_t>::min(), "en"), "-9,223,372,036,854,775,808");
    EXPECT_EQ(LocalFormat::Duration(0), "00:00");
    EXPECT_EQ(LocalFormat::Duration(3599.9), "59:59");
    EXPECT_EQ(LocalFormat::Duration(3600), "1:00:00");
    EXPECT_EQ(LocalFormat::Duration(90061), "25:01:01");
    EXPECT_EQ(LocalFormat::Duration(-5), "00:00");
    EXPECT_EQ(LocalFormat::Duration(std::numeric_limits<double>::infinity()), "00:00");
}

}  // namespace
