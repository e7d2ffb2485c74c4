// The platform side behind both bridges: what a command answers and how a callback text is
// decoded. The shipped side is NullBridgePlatform; desktop builds install DesktopBridgePlatform.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Slots.h"
#include "persistence/ScoreTable.h"

namespace com::tarvel {

class BridgePlatform {
  public:
    virtual ~BridgePlatform() = default;
    // Answers one ad bridge command, synchronously.
    virtual std::string InvokeAds(int32_t type, const std::string& msg) = 0;
    // Answers one native bridge command, synchronously.
    virtual std::string InvokeNative(int32_t type, const std::string& msg) = 0;
    // Turns an asynchronous answer text into (type, message); false when it carries nothing.
    virtual bool DecodeCallback(const std::string& text, int32_t& type, std::string& msg) {
        (void)text, (void)type, (void)msg;
        return false;
    }

    // Whether this side acts on a native command; a screen leaves out a button whose command it
    // would not act on. Every command by default.
    virtual bool Offers(int32_t nativeCommand) const {
        (void)nativeCommand;
        return true;
    }
    // A game has just finished (told before its score is reported); a side that keeps the scores
    // itself records it when the score comes.
    virtual void NoteFinishedGame(const FinishedGame& game) { (void)game; }

    // The side in force in this runtime (the null side until another is installed).
    static BridgePlatform& Current();
    // Installs a side; nullptr goes back to the null side. Returns the installed side.
    static BridgePlatform& Install(std::unique_ptr<BridgePlatform> side);

  private:
    static inline engine::PerRuntime<std::unique_ptr<BridgePlatform>, struct BridgeSideKey> current_;
};

}  // namespace com::tarvel
