// Sharing on a desktop: the end-of-game picture is saved as a PNG in the user's pictures folder,
// named with the date and time, the share text goes to the clipboard, and a short notice says
// where the picture went (or that it could not be saved, and then nothing else happens).
#pragma once
#include <ctime>
#include <string>

#include "engine/core/Platform.h"

class DesktopShare {
  public:
    struct Outcome {
        bool saved = false;
        std::string file;    // the picture written, when saved
        std::string notice;  // what the window tells the player
    };

    // Acts on a share message {"text": "...", "imgPath": "..."}: copies the picture at imgPath into
    // folder, then puts the text on the platform's clipboard.
    static Outcome Share(const std::string& message, const std::string& folder, engine::Platform& platform,
                         std::time_t now);
    // Where the pictures go: the platform's pictures folder, else the data folder.
    static std::string Folder(const engine::Platform& platform);
    // "kolvina-YYYY-MM-DD-HHMMSS.png" in local time.
    static std::string FileName(std::time_t now);
    // A path as the player reads it: the home folder as "~".
    static std::string Shown(const std::string& path);
};
