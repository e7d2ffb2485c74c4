// Device facts and a few platform services. The backend fills it; tests can set anything.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class PlatformKind { Other, IOS, Android };

// A calendar day in the device's local time.
struct LocalDate {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    constexpr bool operator==(const LocalDate&) const = default;
};

struct Platform {
    PlatformKind kind = PlatformKind::Other;
    // A desktop build with a mouse: input comes from the mouse, not from touches.
    bool desktop = true;
    bool internetReachable = false;
    std::string persistentDataPath;  // where saves live
    std::string dataPath;            // the application's data folder
    std::string applicationId;       // reverse-DNS id of the program, given by the program
    std::string version;             // the program's version, given by the program

    // Today's local date: from dateSource when set (tests, a date given on the command line),
    // else the system clock.
    std::function<LocalDate()> dateSource;
    LocalDate Today() const {
        if (dateSource) return dateSource();
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }

    // Opens a link in the user's browser or store; the backend installs the opener.
    std::function<bool(const std::string&)> urlOpener;
    bool OpenURL(const std::string& url) {
        openedUrls.push_back(url);
        return urlOpener ? urlOpener(url) : false;
    }
    std::vector<std::string> openedUrls;  // every URL asked for, for tests and logs

    // Puts a text on the system clipboard; the backend installs the writer. False when there is
    // no clipboard to write to.
    std::function<bool(const std::string&)> clipboardWriter;
    bool SetClipboardText(const std::string& text) { return clipboardWriter ? clipboardWriter(text) : false; }

    // The user's pictures folder as the backend finds it; empty when it knows none.
    std::string picturesPath;

    // Ends the program as closing its window does (application pause, store flushed, exit 0); the
    // backend installs the quitter.
    std::function<void()> quitter;
    bool quitRequested = false;  // Quit was asked for, for tests and logs
    void Quit() {
        quitRequested = true;
        if (quitter) quitter();
    }

    // Captures the frame being presented to a PNG file; the backend installs the capturer.
    // Returns false when there is no picture to capture (the file is then not written).
    std::function<bool(const std::string&)> screenCapturer;
    bool CaptureScreenshot(const std::string& path) { return screenCapturer ? screenCapturer(path) : false; }
};

}  // namespace engine
