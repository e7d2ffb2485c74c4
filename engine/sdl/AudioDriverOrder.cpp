#include "engine/sdl/AudioDriverOrder.h"

#include <SDL_hints.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::sdl {

std::string AudioDriverOrder::For(const Machine& machine) {
    if (machine.driverChosen || machine.soundCard || machine.alsaConfig) return {};
    return kServersOnly;
}

bool AudioDriverOrder::ListsACard(const std::string& cards) {
    // Each card is a line " N [id   ]: driver - name"; without any the file says so in words.
    std::istringstream in(cards);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9' &&
            line.find('[', first) != std::string::npos)
            return true;
    }
    return false;
}

AudioDriverOrder::Machine AudioDriverOrder::Probe() {
    namespace fs = std::filesystem;
    Machine m;
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    m.driverChosen = chosen && *chosen;
    std::ifstream cards("/proc/asound/cards");
    std::stringstream text;
    text << cards.rdbuf();
    m.soundCard = ListsACard(text.str());
    std::error_code ec;
    const char* configPath = std::getenv("ALSA_CONFIG_PATH");
    const char* home = std::getenv("HOME");
    m.alsaConfig = (configPath && *configPath) || fs::exists("/etc/asound.conf", ec) ||
                   (home && *home && fs::exists(fs::path(home) / ".asoundrc", ec));
    return m;
}

void AudioDriverOrder::Apply() {
    const std::string order = For(Probe());
    // Only where the variable is unset or empty: over an empty one, which SDL would read as
    // its own order.
    if (!order.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, order.c_str(), SDL_HINT_OVERRIDE);
}

}  // namespace engine::sdl
