#include "services/DesktopShare.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base/Log.h"
#include "services/Localization.h"

namespace fs = std::filesystem;

namespace {
std::string Text(const char* key, const char* fallback) {
    return Localization::getInstance().getLocalString(key, fallback);
}

std::string WithPath(std::string text, const std::string& path) {
    const auto at = text.find("%1");
    if (at == std::string::npos) return text + " " + path;
    return text.replace(at, 2, path);
}

// The text without the blank an empty link leaves at its end.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}
}  // namespace

std::string DesktopShare::Folder(const engine::Platform& platform) {
    return platform.picturesPath.empty() ? platform.persistentDataPath : platform.picturesPath;
}

std::string DesktopShare::FileName(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "kolvina-%04d-%02d-%02d-%02d%02d%02d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::string DesktopShare::Shown(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    const std::string h = fs::path(home).lexically_normal().string();
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

DesktopShare::Outcome DesktopShare::Share(const std::string& message, const std::string& folder,
                                          engine::Platform& platform, std::time_t now) {
    Outcome out;
    const nlohmann::json doc = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
    const std::string text = doc.is_object() ? Trimmed(doc.value("text", std::string())) : std::string();
    const std::string picture = doc.is_object() ? doc.value("imgPath", std::string()) : std::string();

    std::error_code ec;
    const fs::path dir(folder);
    const std::string name = FileName(now);
    fs::path target = dir / name;
    // Two shares within one second keep both pictures.
    for (int n = 2; fs::exists(target, ec) && n < 100; ++n)
        target = dir / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png");
    bool copied = !folder.empty() && !picture.empty() && fs::is_regular_file(picture, ec);
    if (copied) {
        fs::create_directories(dir, ec);
        copied = fs::copy_file(picture, target, fs::copy_options::none, ec);
        if (!copied) fs::remove(target, ec);  // a part written before the disk said no
    }
    if (!copied) {
        engine::LogWarning("the shared picture could not be saved in " + folder +
                           (ec ? " (" + ec.message() + ")" : std::string()));
        out.notice = WithPath(Text("txtShareFailed", "The picture could not be saved in %1."), Shown(folder));
        return out;
    }
    out.saved = true;
    out.file = target.string();
    const bool clipboard = !text.empty() && platform.SetClipboardText(text);
    out.notice =
        WithPath(clipboard ? Text("txtShareSaved", "Picture saved as %1. The text is on the clipboard.")
                           : Text("txtShareSavedOnly", "Picture saved as %1."),
                 Shown(out.file));
    return out;
}
