#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "services/CSVReader.h"
#include "services/DesktopBridgePlatform.h"
#include "services/NumberText.h"

namespace fs = std::filesystem;

// The expected index counts the language columns of the table from 0, leaving out the key column:
// 0 is English, 1 French, 8 and 9 simplified and traditional Chinese, 11 Indonesian. Empty and
// unknown codes give 0.
TEST(LanguageDetection, DeviceCodesPickTheirColumn) {
    struct Case {
        const char* code;
        bool ios;
        int32_t index;
    };
    // Chinese is told apart by script or region: on Android zh_TW and zh_HK give 9 and the other
    // zh codes here give 8. Indonesian is expected as "in" on Android, so in_ID gives 11 while
    // id_ID falls back to 0.
    const Case cases[] = {
        {"zh-Hant-TW", true, 9},
        {"zh-Hans-CN", true, 8},
        {"pt-BR", true, 5},
        {"in_ID", false, 11},
        {"zh_CN", false, 8},
        {"id", true, 11},
        {"en", true, 0},
        {"en_IN", false, 0},
        {"", true, 0},
        {"", false, 0},
        {"zh-HK", true, 9},
        {"zh_TW", false, 9},
        {"zh_HK", false, 9},
        {"zh_CH", false, 8},
        {"fr_FR", false, 1},
        {"fr-FR", true, 1},
        {"de", false, 2},
        {"it_IT", false, 3},
        {"es-MX", true, 4},
        {"ja_JP", false, 6},
        {"ko-KR", true, 7},
        {"ru_RU", false, 10},
        {"xx_YY", false, 0},
        // The rules are exact and case-sensitive, and each platform has its own separator.
        {"FR_fr", false, 0},
        {"fr_FR", true, 0},
        {"fr-FR", false, 0},
        {"id_ID", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::DetectLanguage(c.code, c.ios), c.index) << c.code << (c.ios ? " (iOS)" : "");
}

// A code matches when it equals the language or carries it followed by the platform's separator.
// On Android "eng" fails for "en" because it is neither "en" nor contains "en_".
TEST(LanguageDetection, MatchingRules) {
    EXPECT_TRUE(Localization::IosJugeLanguage("en", "en"));
    EXPECT_TRUE(Localization::IosJugeLanguage("en-GB", "en"));
    EXPECT_FALSE(Localization::IosJugeLanguage("en_GB", "en"));
    EXPECT_TRUE(Localization::AndroidJugeLanguage("en_GB", "en"));
    EXPECT_FALSE(Localization::AndroidJugeLanguage("eng", "en"));
    // "contains" means anywhere in the code.
    EXPECT_TRUE(Localization::AndroidJugeLanguage("xx_en_", "en"));
}

TEST(CsvReader, SplitsLinesAndCellsWithoutTouchingThem) {
    // The text has five lines, one of them empty, and gives four rows. An empty cell between two
    // separators is kept, so later cells do not shift to another language.
    auto rows = CSVReader::ParseCSVText("key|a|b\n\nk1|x| y \nk2||z\r\nk3", 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"key", "a", "b"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"k1", "x", " y "}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"k2", "", "z\r"}));  // a carriage return stays
    EXPECT_EQ(rows[3], (std::vector<std::string>{"k3"}));
}

TEST(CsvReader, FirstLineCountsEmptyLines) {
    // The second argument is a line index from 0 that counts the raw lines: 0 is the header, 1 the
    // empty line, 2 the wanted row. If empty lines were dropped before counting, index 2 would lie
    // past the end.
    auto rows = CSVReader::ParseCSVText("h|x\n\nk|v\n", 2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"k", "v"}));
    EXPECT_TRUE(CSVReader::ParseCSVText("", 0).empty());
    EXPECT_TRUE(CSVReader::ParseCSVText("\n\n", 0).empty());
}

namespace {
// After the key cell the languages stand in the order that curIndex and DetectLanguage number
// them.
const char* const kLabels = "key|en|fr|de|it|es|pt|ja|ko|zh-Hans|zh-Hant|ru|id";

std::vector<std::vector<std::string>> Rows(const std::string& text) {
    return CSVReader::ParseCSVText(text, 0);
}
}  // namespace

TEST(LocalizationTable, ALineMapsItsKeyToTwelveTextsAndEmptyLinesAreSkipped) {
    Localization loc;
    loc.LoadRows(Rows(
        std::string(kLabels) +
        "\n\nhello|c0|c1|c2|c3|c4|c5|c6|c7|c8|c9|c10|c11\n\nbye|b0|b1|b2|b3|b4|b5|b6|b7|b8|b9|b10|b11\n"));
    // The header has 13 cells, but its first one labels the key column and is not a language.
    ASSERT_EQ(loc.langs.size(), 12u);
    EXPECT_EQ(loc.langs[8], "zh-Hans");
    ASSERT_EQ(loc.langData.size(), 2u);
    ASSERT_EQ(loc.langData.at("hello").size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // curIndex is set directly, so the lookup is tested without storing a choice. Each cell
        // names its own column: index 10 must give "c10" and "b10".
        loc.curIndex = i;
        EXPECT_EQ(loc.getLocalString("hello", "?"), std::string(1, 'c').append(std::to_string(i)));
        EXPECT_EQ(loc.getLocalString("bye", "?"), std::string(1, 'b').append(std::to_string(i)));
        EXPECT_EQ(loc.getLocalString("missing", "fallback"), "fallback");
    }
    loc.curIndex = 8;
    EXPECT_TRUE(loc.IsChina());
    EXPECT_EQ(loc.getCurFlag(), "zh-Hans");
}

TEST(LocalizationTable, BrokenTablesAreLoggedAndStayUsable) {
    engine::LogCapture log;
    Localization loc;
    // Here "short" has two texts instead of twelve, "keyonly" has none, and "dup" occurs twice
    // with different texts.
    loc.LoadRows(Rows(std::string(kLabels) +
                      "\nshort|Hello|Bonjour\nkeyonly\ndup|first|premier|1|1|1|1|1|1|1|1|1|1\n"
                      "dup|second|second|2|2|2|2|2|2|2|2|2|2\n"));
    loc.curIndex = 1;
    EXPECT_EQ(loc.getLocalString("short", "d"), "Bonjour");
    loc.curIndex = 6;
    EXPECT_EQ(loc.getLocalString("short", "d"), "Hello");  // missing cells take the English one
    // Without even an English cell there is nothing to fall back on, so the caller's default is
    // returned.
    EXPECT_EQ(loc.getLocalString("keyonly", "d"), "d");
    EXPECT_EQ(loc.getLocalString("dup", "d"), "1");  // the first of repeated keys wins
    EXPECT_TRUE(log.Contains("short"));
    EXPECT_TRUE(log.Contains("keyonly"));
    EXPECT_TRUE(log.Contains("repeated"));
}

TEST(LocalizationTable, ALanguageBeyondTheTableColumnsReadsEnglish) {
    Localization loc;
    loc.LoadRows(Rows("key|en|fr\nk|Hi|Salut\n"));
    // Index 6 is a valid language of the full table, but this one has only two. The text falls
    // back to English, while the flag is empty rather than "en".
    loc.curIndex = 6;
    EXPECT_EQ(loc.getLocalString("k", "d"), "Hi");
    EXPECT_EQ(loc.getCurFlag(), "");
}

class LocalizationTest : public ServicesTest {};

// With no language set up for the bridge, start-up settles on English after asking for the
// language exactly once.
TEST_F(LocalizationTest, NullBridgeGivesEnglish) {
    Localization::Init();
    EXPECT_EQ(Localization::instance->curIndex, 0);
    EXPECT_EQ(Localization::instance->getCurFlag(), "en");
    EXPECT_EQ(Localization::instance->getLocalString("txtStart", "x"), "Play");
    EXPECT_EQ(com::tarvel::BridgeLog::Count("native", com::tarvel::TarvelNative::TN_GETLANGUAGE), 1);
}

TEST_F(LocalizationTest, DesktopLocalePicksTheLanguage) {
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("fr_FR");
    Localization::Init();
    EXPECT_EQ(Localization::instance->curIndex, 1);
    EXPECT_EQ(Localization::instance->getLocalString("txtStart", "x"), "Jouer");
    // Calling Init again asks for the locale afresh, so the index moves from 1 to 9.
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("zh-Hant-TW");
    Localization::Init();
    EXPECT_EQ(Localization::instance->curIndex, 9);
}

TEST_F(LocalizationTest, SwitchLangChecksTheIndexAndStoresTheChoice) {
    Localization::Init();
    Localization& loc = Localization::instance;
    ASSERT_EQ(loc.langs.size(), 12u);
    // With twelve languages the valid indices are 0 to 11. A refused switch leaves curIndex alone
    // and writes nothing to the store, as the "none" default below shows.
    EXPECT_FALSE(loc.switchLang(12));
    EXPECT_FALSE(loc.switchLang(-1));
    EXPECT_EQ(loc.curIndex, 0);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, "none"), "none");
    EXPECT_TRUE(loc.switchLang(3));
    EXPECT_EQ(loc.curIndex, 3);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, "none"), "3");
    // A language can also be chosen by its header label. The comparison is case-sensitive, so "RU"
    // is refused and index 10 stays.
    EXPECT_TRUE(loc.switchLang(std::string("ru")));
    EXPECT_EQ(loc.curIndex, 10);
    EXPECT_FALSE(loc.switchLang(std::string("RU")));
    EXPECT_EQ(loc.curIndex, 10);
}

TEST(LocalizationMissingTable, EveryTextIsTheCallersDefault) {
    // The folder is declared before the runtime, so it is destroyed after the runtime that uses it
    // as its resource root.
    TempFolder empty;
    engine::RuntimeOptions o = TestOptions();
    o.resourceRoot = empty.path();
    engine::Runtime r(std::move(o));
    engine::LogCapture log;
    Localization::Init();
    EXPECT_TRUE(log.Contains("binaryData/localization"));
    EXPECT_EQ(Localization::instance->getLocalString("txtStart", "Start"), "Start");
    // Index 1 is valid in the shipped table, but with no table loaded the switch is refused.
    EXPECT_FALSE(Localization::instance->switchLang(1));
}

// The shipped table: complete rows, unique keys, and a row for every key the game uses.
namespace {
// Binary mode keeps carriage returns as they are, which the completeness test needs to find them.
// A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Screens translate a label by its node's name; static labels are named "txt…" after their key.
void CollectLabelKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_object()) {
        // The first form of label is an object that carries its key itself; an empty or non-string
        // key is ignored.
        if (j.value("type", std::string()) == "Label" && j.contains("key") && j.at("key").is_string() &&
            !j.at("key").get<std::string>().empty())
            keys.insert(j.at("key").get<std::string>());
        // The second form is a node with a Label component, where the node's own name is the key.
        // Calling rfind with position 0 can match only at the start, so it tests for the "txt"
        // prefix.
        if (j.contains("components") && j.at("components").is_array()) {
            const std::string name = j.value("name", std::string());
            for (const auto& c : j.at("components"))
                if (c.is_object() && c.value("type", std::string()) == "Label" && name.rfind("txt", 0) == 0)
                    keys.insert(name);
        }
        // The walk goes on into the values of the object, components included, so labels nested at
        // any depth are found.
        for (const auto& [k, v] : j.items()) CollectLabelKeys(v, keys);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectLabelKeys(v, keys);
    }
}

// The literal first arguments of getLocalString("key", ...) calls (also through std::string("key")).
std::vector<std::string> LiteralKeys(const std::string& text) {
    std::vector<std::string> out;
    const std::string name = "getLocalString";
    // The search resumes one character after the last hit, so a call that is skipped below does
    // not end the scan.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        size_t i = at + name.size();
        auto skipSpace = [&] {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        };
        // Skips white space and then consumes the word if it comes next. When it does not, the
        // cursor stays in front of the other text, so another word can be tried. The cursor never
        // passes the end of the text, beyond which compare would throw.
        auto take = [&](const std::string& word) {
            skipSpace();
            if (text.compare(i, word.size(), word) != 0) return false;
            i += word.size();
            return true;
        };
        if (!take("(")) continue;
        // For getLocalString(std::string("txtStart") the three calls consume "(", "std::string"
        // and the second "(", leaving the cursor on the quote. For a plain literal the first half
        // fails and nothing more is consumed.
        if (take("std::string") && !take("(")) continue;
        skipSpace();
        // A declaration or a call with a variable has no quote here and adds no key.
        if (i >= text.size() || text[i] != '"') continue;
        size_t close = text.find('"', i + 1);
        // Without another quote in the rest of the text, no later call can hold a literal either.
        if (close == std::string::npos) break;
        if (close > i + 1) out.push_back(text.substr(i + 1, close - i - 1));
    }
    return out;
}

// Keys the code asks for: getLocalString("key", ...) in the sources, Label "key" entries in the
// resources, and the keys the bridge messages use.
std::map<std::string, std::string> KeysTheGameUses() {
    std::map<std::string, std::string> keys;  // key -> where it was seen
    const fs::path repo = fs::path(KOLVINA_TEST_DIR).parent_path();
    for (const char* dir : {"board", "screens", "services", "persistence", "app"}) {
        // A source folder that does not exist is skipped, because the recursive iterator would
        // throw on it.
        if (!fs::is_directory(repo / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(repo / dir)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::string text = ReadFile(e.path());
            // emplace keeps the entry already there, so a key used in several files is reported
            // with the first one seen.
            for (const std::string& k : LiteralKeys(text)) keys.emplace(k, e.path().filename().string());
        }
    }
    for (const auto& e : fs::recursive_directory_iterator(KOLVINA_RESOURCE_DIR)) {
        if (e.path().extension() != ".json") continue;
        std::set<std::string> found;
        try {
            CollectLabelKeys(nlohmann::json::parse(ReadFile(e.path())), found);
        } catch (const std::exception& ex) {
            // A malformed file is recorded as a failure and the scan goes on, so one run names all
            // such files.
            ADD_FAILURE() << e.path() << " is not valid JSON: " << ex.what();
        }
        for (const auto& k : found) keys.emplace(k, e.path().filename().string());
    }
    for (const char* k : {"txtShareContent", "txtNotification0", "txtNotification1", "txtNotification2"})
        keys.emplace(k, "bridge messages");
    return keys;
}

fs::path ShippedTablePath() { return fs::path(KOLVINA_RESOURCE_DIR) / "binaryData" / "localization.txt"; }

// The shipped texts of one language, by key; empty when the table or the column is missing.
std::map<std::string, std::string> ShippedTexts(const std::string& lang) {
    std::map<std::string, std::string> texts;
    auto rows = CSVReader::ParseCSVText(ReadFile(ShippedTablePath()), 0);
    if (rows.empty()) return texts;
    // When the language is not in the header, find returns the end and the difference equals the
    // number of cells. Column 0 is refused too, because it holds the keys.
    auto column = std::find(rows[0].begin(), rows[0].end(), lang) - rows[0].begin();
    if (column == 0 || column == static_cast<std::ptrdiff_t>(rows[0].size())) return texts;
    // Row 0 is the header. Rows too short to reach the column are left out, and the first of
    // repeated keys is kept.
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() > static_cast<size_t>(column)) texts.emplace(rows[r][0], rows[r][column]);
    return texts;
}

// The words of a UTF-8 text, as code points. Spaces, ASCII punctuation, Latin-1 signs (¡ ¿ « » and
// the no-break space), general and CJK punctuation and full-width signs separate words; `fold`
// turns Latin and Cyrillic capitals into small letters.
std::vector<std::u32string> Words(const std::string& text, bool fold) {
    // The last element is the word being built, so the list starts with an empty one. Text written
    // without spaces, as in Japanese or Chinese, forms one word up to the next punctuation sign.
    std::vector<std::u32string> words(1);
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, and the shifted mask strips its length bits. For é,
        // bytes C3 A9: the length is 2, C3 & 1F is 3, and (3 << 6) | 29 is E9. The index check
        // below stops a sequence cut off at the end of the text from being read past it.
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
        i += len;
        if ((c < 0x80 && !std::isalnum(static_cast<int>(c))) || (c >= 0xA0 && c <= 0xBF) || c == 0xD7 ||
            c == 0xF7 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
            (c >= 0xFF00 && c <= 0xFF65)) {
            // A new word is opened only after a non-empty one, so a run of separators adds no
            // empty words.
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        // In these ranges a small letter lies 0x20 above its capital: É is C9 and é is E9. The
        // multiplication sign D7 falls inside the Latin range but was already taken as a
        // separator.
        if (fold && ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE) || (c >= 0x410 && c <= 0x42F)))
            c += 0x20;
        // The Cyrillic capitals from 400 to 40F lie 0x50 below their small letters: Ё is 401 and ё
        // is 451. The previous step cannot produce a value in this range, so no letter is shifted
        // twice.
        if (fold && c >= 0x400 && c <= 0x40F) c += 0x50;
        words.back() += c;
    }
    // Text that is empty or ends with a separator leaves an empty last element, which is not a
    // word.
    if (words.back().empty()) words.pop_back();
    return words;
}
}  // namespace

TEST(ShippedLocalizationTable, IsCompleteAndCoversEveryKeyInUse) {
    fs::path table = ShippedTablePath();
    ASSERT_TRUE(fs::is_regular_file(table)) << table;
    auto rows = CSVReader::ParseCSVText(ReadFile(table), 0);
    ASSERT_GT(rows.size(), 1u);
    // The order matters as much as the names, because a language index is its column minus one:
    // index 8 reads column 9, "zh-Hans".
    EXPECT_EQ(rows[0], (std::vector<std::string>{"key", "en", "fr", "de", "it", "es", "pt", "ja", "ko",
                                                 "zh-Hans", "zh-Hant", "ru", "id"}));
    std::set<std::string> seen;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // A row holds its key and twelve texts. The loop includes the header, so that is checked
        // in the same way.
        EXPECT_EQ(row.size(), 13u) << "row " << r << " (" << row[0] << ")";
        for (size_t c = 0; c < row.size(); ++c) {
            EXPECT_FALSE(row[c].empty()) << "empty cell " << c << " in row " << row[0];
            // The reader leaves carriage returns in place, so a table saved with Windows line
            // endings would carry one at the end of its last cell, the Indonesian text.
            EXPECT_EQ(row[c].find('\r'), std::string::npos) << "carriage return in row " << row[0];
        }
        if (r > 0) {
            EXPECT_TRUE(seen.insert(row[0]).second) << "repeated key " << row[0];
        }
    }
    // The check runs one way: a key in use needs a row, while a row whose key was not found in use
    // is accepted.
    for (const auto& [key, where] : KeysTheGameUses())
        EXPECT_TRUE(seen.count(key)) << "key " << key << " (used in " << where << ") has no row";
}

// French puts a no-break space (U+00A0, never a plain or a narrow one) before ! ? : and ;.
TEST(ShippedLocalizationTable, FrenchHighPunctuationHasANoBreakSpaceBeforeIt) {
    const auto texts = ShippedTexts("fr");
    ASSERT_FALSE(texts.empty());
    // U+00A0 takes two bytes in UTF-8, so the loop compares the two bytes before the sign. In
    // "Jouer", no-break space, "!" the sign is at byte 7 and the space at bytes 5 and 6. The signs
    // are ASCII and cannot appear inside a longer UTF-8 sequence, so a byte search finds only real
    // ones.
    const std::string nbsp = "\xC2\xA0";
    for (const auto& [key, text] : texts)
        for (size_t at = text.find_first_of("!?:;"); at != std::string::npos;
             at = text.find_first_of("!?:;", at + 1))
            EXPECT_TRUE(at >= 2 && text.compare(at - 2, 2, nbsp) == 0)
                << key << ": \"" << text << "\" needs U+00A0 before '" << text[at] << "'";
}

// Words a text must not use, matched on whole words: a word written in lower case matches in any
// case, one with a capital only as written (German "Sie" is formal, "sie" is "them"). `endings`
// catch verb forms (a word longer than the ending that ends with it).
TEST(ShippedLocalizationTable, TextsAvoidTheWrongWords) {
    struct Rule {
        const char* lang;
        const char* key;  // nullptr: every text of the language
        std::vector<std::string> words;
        std::vector<std::string> endings;
        const char* why;
    };
    const Rule rules[] = {
        // Undo takes back a move; it is not the word for going back to a screen.
        {"fr", "txtUndo", {"retour", "précédent"}, {}, "undo, not back"},
        {"de", "txtUndo", {"zurück"}, {}, "undo, not back"},
        {"it", "txtUndo", {"indietro"}, {}, "undo, not back"},
        {"es", "txtUndo", {"atrás", "volver"}, {}, "undo, not back"},
        {"pt", "txtUndo", {"voltar"}, {}, "undo, not back"},
        {"ru", "txtUndo", {"назад"}, {}, "undo, not back"},
        {"id", "txtUndo", {"kembali"}, {}, "undo, not back"},
        {"ja", "txtUndo", {"戻る"}, {}, "undo, not back"},
        {"ko", "txtUndo", {"뒤로"}, {}, "undo, not back"},
        {"zh-Hans", "txtUndo", {"返回"}, {}, "undo, not back"},
        {"zh-Hant", "txtUndo", {"返回"}, {}, "undo, not back"},
        {"it", "txtLight", {"aiuto"}, {}, "a hint is a suggerimento"},
        // One form of address per language: the informal one, as in the player's own share text.
        {"ru",
         nullptr,
         {"вы", "вас", "вам", "вами", "ваш", "ваша", "ваше", "ваши", "вашего", "вашей", "вашему", "вашим",
          "ваших", "вашу"},
         {"ите", "йте", "итесь", "йтесь", "ёте"},
         "ты, not вы"},
        {"fr", nullptr, {"vous", "votre", "vos"}, {"ez"}, "tu, not vous"},
        {"de",
         nullptr,
         {"Sie", "Ihnen", "Ihr", "Ihre", "Ihrem", "Ihren", "Ihrer", "Ihres"},
         {},
         "du, not Sie"},
        {"it", nullptr, {"Lei", "Suo", "Sua", "Suoi", "Sue"}, {}, "tu, not Lei"},
        {"es", nullptr, {"usted", "ustedes"}, {}, "tú, not usted"},
        {"pt", nullptr, {"tu", "teu", "tua", "teus", "tuas", "contigo"}, {}, "você, not tu"},
        {"id", nullptr, {"anda"}, {}, "kamu, not Anda"},
    };
    for (const auto& rule : rules) {
        const auto texts = ShippedTexts(rule.lang);
        // An unknown language or missing key would leave nothing to compare and let the rule pass,
        // so both stop the test.
        ASSERT_FALSE(texts.empty()) << rule.lang;
        if (rule.key) {
            ASSERT_TRUE(texts.count(rule.key)) << rule.lang << " " << rule.key;
        }
        for (const auto& [key, text] : texts) {
            if (rule.key && key != rule.key) continue;
            // Folding happens after the split and never changes where a word ends, so index i
            // means the same word in both lists.
            const auto exact = Words(text, false), folded = Words(text, true);
            for (size_t i = 0; i < exact.size(); ++i) {
                for (const std::string& bad : rule.words) {
                    const std::u32string word = Words(bad, false).at(0);
                    // A listed word that folding leaves unchanged is in lower case and is compared
                    // with the folded text. "Sie" folds to "sie", differs from itself, and is
                    // therefore compared with the text as written. Only the first word of an entry
                    // counts, so each entry has to be a single word.
                    const bool anyCase = Words(bad, true).at(0) == word;
                    EXPECT_NE(anyCase ? folded[i] : exact[i], word)
                        << rule.lang << " " << key << ": \"" << text << "\" uses \"" << bad << "\" ("
                        << rule.why << ")";
                }
                for (const std::string& end : rule.endings) {
                    const std::u32string tail = Words(end, true).at(0);
                    const std::u32string& w = folded[i];
                    // The length test comes first so that the subtraction cannot wrap below zero.
                    // It also lets a word pass that is nothing but the ending: "appuyez" is caught
                    // by "ez", while "ez" alone is not.
                    EXPECT_FALSE(w.size() > tail.size() &&
                                 w.compare(w.size() - tail.size(), tail.size(), tail) == 0)
                        << rule.lang << " " << key << ": \"" << text << "\" has a word ending in \"" << end
                        << "\" (" << rule.why << ")";
                }
            }
        }
    }
}

// Each language groups the thousands with its own mark, and puts its own colon after a caption.
TEST(NumberTextTest, GroupingAndColonPerLanguage) {
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        int32_t lang;
        int64_t n;
        std::string grouped;
        std::string best;  // "Best" followed by the number
    };
    const Case cases[] = {
        {Localization::EN, 9000, "9,000", "Best: 9,000"},
        {Localization::EN, 999, "999", "Best: 999"},
        {Localization::EN, -1234567, "-1,234,567", "Best: -1,234,567"},
        {Localization::FR, 9000, "9" + nbsp + "000", "Best" + nbsp + ": 9" + nbsp + "000"},
        {Localization::RU, 1234567, "1" + nbsp + "234" + nbsp + "567",
         "Best: 1" + nbsp + "234" + nbsp + "567"},
        {Localization::DE, 9000, "9.000", "Best: 9.000"},
        {Localization::ID, 65536, "65.536", "Best: 65.536"},
        {Localization::JA, 9000, "9,000",
         "Best\xEF\xBC\x9A"
         "9,000"},
        {Localization::ZH_HANT, 100, "100",
         "Best\xEF\xBC\x9A"
         "100"},
        {Localization::KO, 0, "0", "Best: 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::Grouped(c.n, c.lang), c.grouped) << c.lang;
        EXPECT_EQ(NumberText::Labelled("Best", c.n, c.lang), c.best) << c.lang;
    }
}
