// Which of SDL's audio drivers are tried, in what order. SDL's own order ends at ALSA where no
// sound server answers; on a machine with no sound card ALSA's library then prints a page of
// its own errors on the terminal before the open fails. So without a card, and without an ALSA
// configuration that could route the sound elsewhere, only the sound servers are tried, and the
// game says in one line of its own that it is silent. A driver the player chose is kept as it is.
#pragma once
#include <string>

namespace engine::sdl {

class AudioDriverOrder {
  public:
    struct Machine {
        bool driverChosen = false;  // SDL_AUDIODRIVER is set
        bool soundCard = false;     // the kernel lists a sound card
        bool alsaConfig = false;    // ALSA_CONFIG_PATH, /etc/asound.conf or ~/.asoundrc
    };
    static constexpr const char* kServersOnly = "pulseaudio,pipewire";
    // The drivers to try, as SDL's hint takes them; empty: SDL's own order.
    static std::string For(const Machine& machine);
    // This machine, as For needs it.
    static Machine Probe();
    // Sets SDL's hint for this machine, before the audio subsystem starts.
    static void Apply();
    // A kernel's list of sound cards (/proc/asound/cards) names at least one.
    static bool ListsACard(const std::string& cards);
};

}  // namespace engine::sdl
