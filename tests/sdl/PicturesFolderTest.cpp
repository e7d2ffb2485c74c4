// Where a desktop keeps the user's pictures: the environment first, then user-dirs.dirs, then
// ~/Pictures when it is there, else none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "SdlTestSupport.h"
#include "engine/sdl/PicturesFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) an environment variable for as long as it lives.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PicturesFolder, EnvironmentThenUserDirsThenTheHomeFolders) {
    sdltest::TempDir tmp;
    const fs::path home = tmp / "home";
    fs::create_directories(home / ".config");
    EnvVar h("HOME", home.string());
    EnvVar c("XDG_CONFIG_HOME", std::nullopt);
    {
        EnvVar p("XDG_PICTURES_DIR", "/srv/shots");
        EXPECT_EQ(engine::sdl::PicturesFolder::Find(), fs::path("/srv/shots"));
    }
    EnvVar p("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(engine::sdl::PicturesFolder::Find(), fs::path()) << "none of them there";
    fs::create_directories(home / "Pictures");
    EXPECT_EQ(engine::sdl::PicturesFolder::Find(), home / "Pictures");
    struct Case {
        const char* line;
        fs::path found;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "Bilder"},
        {"XDG_PICTURES_DIR=\"/data/photos\"", "/data/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", home / "Pictures"},    // the home folder itself names none
        {"XDG_PICTURES_DIR=\"relative\"", home / "Pictures"},  // nor does a relative path
    };
    for (const Case& k : cases) {
        std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                           << k.line << "\n";
        EXPECT_EQ(engine::sdl::PicturesFolder::Find().lexically_normal(), k.found.lexically_normal())
            << k.line;
    }
}

}  // namespace
