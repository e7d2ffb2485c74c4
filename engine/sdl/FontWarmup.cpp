#include "engine/sdl/FontWarmup.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/ReplaceFile.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SvgRasteriser.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

// The text limit counts bytes, not characters: of three-byte UTF-8 characters, 170 fit in 512.
bool Acceptable(const FontChain::Sample& s) {
    return !s.text.empty() && s.text.size() <= FontWarmup::kMaxTextBytes && s.pixelSize >= 1 &&
           s.pixelSize <= FontWarmup::kMaxPixelSize;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Without doubling the backslash, a text holding a backslash and then an n would read back
        // as a line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// False for an escape that is not one of the two, or a raw line end.
bool Unescape(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') return false;
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        if (text[i] == '\\')
            *out += '\\';
        else if (text[i] == 'n')
            *out += '\n';
        else
            return false;
    }
    return true;
}

}  // namespace

FontWarmup::FontWarmup(std::vector<FontFiles> files, std::vector<FontChain::Sample> samples, bool thread)
    : files_(std::move(files)) {
    for (auto& s : samples)
        if (Acceptable(s) && samples_.size() < kMaxSamples) samples_.push_back(std::move(s));
    Start(thread);
}

FontWarmup::FontWarmup(Finder find, std::vector<FontChain::Sample> samples, bool thread)
    : find_(std::move(find)) {
    for (auto& s : samples)
        if (Acceptable(s) && samples_.size() < kMaxSamples) samples_.push_back(std::move(s));
    Start(thread);
}

void FontWarmup::Start(bool thread) {
    if (!thread || SvgRasteriser::UsableProcessors() < 2) return;
    try {
        thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // Take does the work.
    }
}

FontWarmup::~FontWarmup() {
    // The order matters: the join makes the flags final, and the chain must close its fonts before
    // Quit. Get cannot return null here, as started_ is set only after it succeeded.
    if (thread_.joinable()) thread_.join();
    chain_.reset();
    if (started_ && !taken_) FontLibrary::Get()->Quit();
}

void FontWarmup::Work() {
    done_ = true;
    if (find_) {
        files_ = find_(&error_);
        if (files_.empty()) {
            if (error_.empty()) error_ = "no font found";
            return;
        }
    }
    const FontLibrary* ttf = FontLibrary::Get(&error_);
    if (!ttf) {
        error_ = "cannot load the text renderer: " + error_;
        return;
    }
    if (ttf->Init() != 0) {
        error_ = std::string("cannot start the text renderer: ") + SDL_GetError();
        return;
    }
    started_ = true;
    chain_ = std::make_unique<FontChain>(std::move(files_));
    for (const auto& s : samples_) {
        int w = 0, h = 0;
        chain_->Measure(s.text, s.pixelSize, s.bold, &w, &h);
        SDL_FreeSurface(chain_->Render(s.text, s.pixelSize, s.bold, LineAlign::Left));
    }
}

std::unique_ptr<FontChain> FontWarmup::Take(std::string* err) {
    if (thread_.joinable()) thread_.join();
    if (!done_) Work();
    // A second Take returns nullptr and leaves err alone, since handing the chain over was no
    // failure.
    if (!chain_ && err && !taken_) *err = error_;
    if (chain_) taken_ = true;
    return std::move(chain_);
}

std::vector<FontChain::Sample> FontWarmup::Read(const fs::path& file) {
    std::vector<FontChain::Sample> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (out.size() < kMaxSamples && std::getline(in, line)) {
        // "size bold text": two numbers, then the text after one space.
        const size_t a = line.find(' ');
        // For "24 0 Play again", a is 2 and b is 4: size "24", bold "0", and the text keeps its
        // own space.
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        if (b == std::string::npos) continue;
        const std::string size = line.substr(0, a), bold = line.substr(a + 1, b - a - 1);
        // Four digits at most keep stoi within range; 9999 gets through here and is then refused
        // by Acceptable.
        if (size.empty() || size.size() > 4 || !std::all_of(size.begin(), size.end(), ::isdigit)) continue;
        if (bold != "0" && bold != "1") continue;
        FontChain::Sample s;
        s.pixelSize = std::stoi(size);
        s.bold = bold == "1";
        if (!Unescape(line.substr(b + 1), &s.text) || !Acceptable(s)) continue;
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
    }
    return out;
}

bool FontWarmup::Write(const fs::path& file, const std::vector<FontChain::Sample>& samples) {
    std::ostringstream out;
    size_t written = 0;
    for (const auto& s : samples) {
        if (!Acceptable(s) || written == kMaxSamples) continue;
        out << s.pixelSize << ' ' << (s.bold ? 1 : 0) << ' ' << Escape(s.text) << '\n';
        ++written;
    }
    return ReplaceFile(file, out.str());
}

}  // namespace engine::sdl
