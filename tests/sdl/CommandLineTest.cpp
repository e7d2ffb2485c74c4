// The command line: parsing in-process, and the kolvina program's exit status and files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameInfo.h"
#include "engine/sdl/AudioDriverOrder.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::CommandLine;
using Action = engine::sdl::ParsedCommandLine::Action;

TEST(CommandLineParse, FlagsAndValues) {
    auto p = CommandLine::Parse({"--headless", "--frames", "10", "--data-dir", "/tmp/x", "--lang=zh-Hant",
                                 "--screenshot", "out.png", "--date", "2024-02-29", "--window=1600x900",
                                 "--resources", "/opt/res"});
    ASSERT_EQ(p.action, Action::Run) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 10);
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.lang, "zh-Hant");
    EXPECT_EQ(p.options.screenshot, "out.png");
    ASSERT_TRUE(p.options.date.has_value());
    EXPECT_EQ(*p.options.date, (engine::LocalDate{2024, 2, 29}));
    EXPECT_EQ(p.options.windowW, 1600);
    EXPECT_EQ(p.options.windowH, 900);
    EXPECT_EQ(p.options.resources, "/opt/res");

    for (const char* ads : {"desktop", "stand-in", "none"}) {
        auto a = CommandLine::Parse({"--ads", ads, "--verbose"});
        ASSERT_EQ(a.action, Action::Run) << a.error;
        EXPECT_EQ(a.options.ads, ads);
        EXPECT_TRUE(a.options.verbose);
    }
    auto scores = CommandLine::Parse({"--scores", "--data-dir=/tmp/x"});
    EXPECT_EQ(scores.action, Action::Scores) << scores.error;
    EXPECT_EQ(scores.options.dataDir, "/tmp/x");
    EXPECT_EQ(CommandLine::Parse({"--scores", "--help"}).action, Action::Help);

    auto none = CommandLine::Parse(std::vector<std::string>{});
    EXPECT_EQ(none.action, Action::Run);
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.frames, 0);
    EXPECT_TRUE(none.options.dataDir.empty());
    EXPECT_FALSE(none.options.date.has_value());
    EXPECT_EQ(none.options.windowW, 0);
    EXPECT_TRUE(none.options.resources.empty());
    EXPECT_TRUE(none.options.ads.empty()) << "the settings file's network";
    EXPECT_FALSE(none.options.verbose);
}

TEST(CommandLineParse, HelpAndVersionWinOverRunning) {
    EXPECT_EQ(CommandLine::Parse({"--headless", "--help"}).action, Action::Help);
    EXPECT_EQ(CommandLine::Parse({"-h"}).action, Action::Help);
    EXPECT_EQ(CommandLine::Parse({"--version", "--frames", "3"}).action, Action::Version);
    EXPECT_NE(CommandLine::Usage("kolvina").find("--data-dir DIR"), std::string::npos);
    EXPECT_EQ(CommandLine::VersionText(KolvinaInfo()), std::string("kolvina ") + KOLVINA_VERSION + "\n");
}

TEST(CommandLineParse, BadInputIsAUsageError) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--frames", "12345678901"},
        {"--data-dir"},
        {"--data-dir="},
        {"--lang", "en; rm -rf /"},
        {"--lang", ""},
        {"--screenshot"},
        {"--headless=yes"},
        {"--help=me"},
        {"--date"},
        {"--date", "2026-13-01"},
        {"--date", "2025-02-29"},
        {"--date", "2026-12-32"},
        {"--date", "24-12-2026"},
        {"--date", "2026/12/24"},
        {"--date", "1969-12-31"},
        {"--window", "1600"},
        {"--window", "100x900"},
        {"--window", "1600x9000"},
        {"--window", "wide"},
        {"--resources"},
        {"--resources="},
        {"--ads"},
        {"--ads", "standin"},
        {"--ads", "admob"},
        {"--verbose=yes"},
        {"--scores=all"},
    };
    for (const auto& args : cases) {
        auto p = CommandLine::Parse(args);
        std::string joined;
        for (auto& a : args) joined += a + " ";
        EXPECT_EQ(p.action, Action::Error) << joined;
        EXPECT_FALSE(p.error.empty()) << joined;
        EXPECT_EQ(CommandLine::HandleNonRun(p, KolvinaInfo()), 2) << joined;
    }
}

#ifdef KOLVINA_EXE

struct Result {
    // -1 when the program did not exit by itself, for example when a signal ended it.
    int status;
    std::string out, err;
};

// Runs the kolvina program with arguments (no shell metacharacters in them).
Result RunKolvina(const std::string& args, const sdltest::TempDir& tmp, const std::string& env = "") {
    // Both captures go into the test's own folder, so they have to be gone again before a test
    // counts what the program left there.
    std::string outFile = (tmp / "stdout.txt").string(), errFile = (tmp / "stderr.txt").string();
    std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" KOLVINA_EXE "' " +
                      args + " >'" + outFile + "' 2>'" + errFile + "'";
    int raw = std::system(cmd.c_str());
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(outFile), slurp(errFile)};
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return r;
}

// Counts every entry below p, folders too. A p that is missing or cannot be opened gives 0, since
// the iterator made with an error code is then the end iterator.
size_t FilesUnder(const std::filesystem::path& p) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(p, ec); it != std::filesystem::end(it); ++it)
        ++n;
    return n;
}

TEST(KolvinaProgram, HelpVersionAndUnknownFlags) {
    sdltest::TempDir tmp;
    Result help = RunKolvina("--help", tmp);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: kolvina"), std::string::npos);
    Result version = RunKolvina("--version", tmp);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kolvina " KOLVINA_VERSION "\n");
    Result bad = RunKolvina("--no-such-flag", tmp);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option '--no-such-flag'"), std::string::npos);
    EXPECT_NE(bad.err.find("Usage: kolvina"), std::string::npos);
    // RunKolvina has removed its captures, so whatever is counted here was written by one of the
    // three runs.
    EXPECT_EQ(FilesUnder(tmp.path()), 0u);
}

TEST(KolvinaProgram, HeadlessRunLeavesAPreferenceDatabase) {
    sdltest::TempDir tmp;
    auto data = tmp / "data";
    Result r = RunKolvina("--headless --frames 10 --data-dir '" + data.string() + "'", tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    auto db = data / "preferences.sqlite";
    ASSERT_TRUE(std::filesystem::is_regular_file(db));
    sqlite3* h = nullptr;
    // Read-only, so that opening cannot create the very database the test is looking for.
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr),
        SQLITE_OK);
    // count(*) gives one row even when there are no tables, so it is the number in it that tells.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GE(sqlite3_column_int(st, 0), 1);  // the store's table is there
    // The statement goes first: sqlite3_close refuses, with SQLITE_BUSY, a connection that still
    // has one.
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// Warnings and errors only: the ad network, the language and the reminder a phone would
// schedule are said with --verbose.
TEST(KolvinaProgram, ANormalRunIsQuietAndVerboseSaysWhatItChose) {
    sdltest::TempDir tmp;
    Result quiet = RunKolvina("--headless --frames 60 --data-dir '" + (tmp / "quiet").string() + "'", tmp);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
    Result verbose =
        RunKolvina("--headless --frames 60 --verbose --data-dir '" + (tmp / "verbose").string() + "'", tmp);
    EXPECT_EQ(verbose.status, 0);
    for (const char* said : {"info: ads: no ad network, rewards are given at once", "info: language 0 (en)",
                             "info: daily reminder a phone would schedule"})
        EXPECT_NE(verbose.err.find(said), std::string::npos) << said << " in\n" << verbose.err;
    Result standIn = RunKolvina(
        "--headless --frames 1 --verbose --ads stand-in --data-dir '" + (tmp / "standin").string() + "'",
        tmp);
    EXPECT_NE(standIn.err.find("info: ads: local stand-in network"), std::string::npos) << standIn.err;
}

TEST(KolvinaProgram, ScoresOfAFolderWithoutGamesPrintAnEmptyTableAndWriteNothing) {
    sdltest::TempDir tmp;
    Result r = RunKolvina("--scores --data-dir '" + (tmp / "none").string() + "'", tmp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(no finished games yet)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Games played: 0\n"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(tmp / "none")) << "reading the scores makes no store";
}

TEST(KolvinaProgram, UnwritableDataFolderStopsAtStartWritingNothing) {
    sdltest::TempDir tmp;
    // A path through a plain file can never be made a folder, even for root.
    { std::ofstream(tmp / "plain") << "x"; }
    // In a folder that does not exist yet, so its absence afterwards shows that the run stopped
    // without even making a folder for the screenshot.
    auto shot = tmp / "shots" / "never.png";
    Result r = RunKolvina("--headless --frames 5 --data-dir '" + (tmp / "plain" / "data").string() +
                              "' --screenshot '" + shot.string() + "'",
                          tmp);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("data folder"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(tmp / "shots"));
    EXPECT_EQ(FilesUnder(tmp.path()), 1u);  // only the plain file
}

TEST(KolvinaProgram, OneWindowedFrameWithAScreenshot) {
    sdltest::TempDir tmp;
    auto shot = tmp / "first.png";
    // No --headless here: the offscreen video driver set by RunKolvina lets a windowed run work
    // without a display.
    Result r = RunKolvina(
        "--frames 1 --data-dir '" + (tmp / "data").string() + "' --screenshot '" + shot.string() + "'", tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
    // A floor that catches an empty or stub file; what the picture shows is not checked.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

// With no sound device the program says so in one line of its own, whatever the audio library
// underneath would print: ALSA's own errors ("ALSA lib ...", a page of them where it has no card)
// never reach the terminal. No sound server answers here (none at the addresses given).
TEST(KolvinaProgram, WithoutASoundDeviceOneLineSaysSo) {
    const auto machine = engine::sdl::AudioDriverOrder::Probe();
    if (machine.soundCard || machine.alsaConfig) GTEST_SKIP() << "this machine has a sound card for ALSA";
    sdltest::TempDir tmp;
    std::filesystem::create_directories(tmp / "run");
    Result r =
        RunKolvina("--frames 30 --data-dir '" + (tmp / "data").string() + "'", tmp,
                   "SDL_AUDIODRIVER= PULSE_SERVER=unix:/nonexistent/kolvina PIPEWIRE_REMOTE=kolvina-none "
                   "XDG_RUNTIME_DIR='" +
                       (tmp / "run").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.err);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" info: ") == std::string::npos) said.push_back(line);
    ASSERT_EQ(said.size(), 1u) << r.err;
    EXPECT_NE(said[0].find("sound is off"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}

TEST(KolvinaProgram, LangMustNameALanguageOfTheTable) {
    struct Case {
        const char* code;
        const char* column;  // the table's header label the game reports, or nullptr: refused
    };
    const Case cases[] = {
        {"fr", "fr"},   {"zh_TW", "zh-Hant"}, {"zh-Hant", "zh-Hant"}, {"zh", "zh-Hans"}, {"pt-BR", "pt"},
        {"id", "id"},   {"en_GB", "en"},      {"EN", "en"},           {"xx", nullptr},   {"klingon", nullptr},
        {"C", nullptr}, {"zh_XX", nullptr},   {"english", nullptr},
    };
    for (const auto& c : cases) {
        sdltest::TempDir tmp;
        auto data = tmp / "data";
        Result r = RunKolvina(
            "--headless --frames 1 --verbose --data-dir '" + data.string() + "' --lang '" + c.code + "'",
            tmp);
        if (c.column) {
            EXPECT_EQ(r.status, 0) << c.code << ": " << r.err;
            EXPECT_NE(r.err.find(std::string("(") + c.column + ") from device code"), std::string::npos)
                << c.code << ": " << r.err;
        } else {
            EXPECT_EQ(r.status, 2) << c.code << ": " << r.err;
            EXPECT_NE(r.err.find("--lang '" + std::string(c.code) + "' is none of the game's languages"),
                      std::string::npos)
                << r.err;
            EXPECT_NE(
                r.err.find("the known codes are en, fr, de, it, es, pt, ja, ko, zh-Hans, zh-Hant, ru, id"),
                std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("Usage: kolvina"), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(data)) << c.code << ": a refused run wrote its data folder";
        }
    }
}

TEST(KolvinaProgram, AScreenshotThatCannotBeWrittenIsAFailure) {
    sdltest::TempDir tmp;
    { std::ofstream(tmp / "plain") << "x"; }
    // The data folder is an ordinary one this time, so the screenshot path, which runs through a
    // plain file, is the only part set up to fail.
    Result r = RunKolvina("--headless --frames 2 --data-dir '" + (tmp / "data").string() +
                              "' --screenshot '" + (tmp / "plain" / "shot.png").string() + "'",
                          tmp);
    // 1, not the 2 of a usage error: the arguments were well formed and the failure came from the
    // run itself.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("screenshot"), std::string::npos) << r.err;
}

#endif

}  // namespace
