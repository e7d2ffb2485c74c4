// Arbitrary bytes as each kind of resource the start-up check reads: a node template, the
// settings file, the localisation table and a sound. Nothing may crash, however deep the nesting;
// a refused file is named in the message; a template the check lets through builds in a runtime
// or says why, and never trips the tree's own shape check.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "app/GameComponents.h"
#include "app/GameResourceRules.h"
#include "engine/core/ResourceCheck.h"

namespace {

namespace fs = std::filesystem;
using Rule = engine::ResourceCheck::Rule;

// One folder per kind, each holding only the file under test, with the game's rule for it.
struct Slot {
    fs::path root;
    fs::path file;
    std::vector<Rule> rules;
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots = [] {
        std::vector<Slot> out;
        const std::vector<Rule> all = GameResourceRules::All();
        auto add = [&](const std::string& ruleName, const std::string& file) {
            Slot s;
            s.root = fuzz::Scratch() / ("check-" + std::to_string(out.size()));
            s.file = s.root / file;
            fs::create_directories(s.file.parent_path());
            for (const Rule& r : all)
                if (r.name == ruleName) s.rules.push_back(r);
            fuzz::Require(!s.rules.empty());
            out.push_back(std::move(s));
        };
        add("panels/", "panels/fuzzed.json");
        add("settings", "settings.json");
        add("binaryData/localization", "binaryData/localization.txt");
        add("music/", "music/btn.wav");
        return out;
    }();
    return slots;
}

engine::Runtime& Host() {
    static engine::Runtime* rt = new engine::Runtime(fuzz::Options());
    return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    RegisterGameComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (Slot& slot : Slots()) {
        std::ofstream(slot.file, std::ios::binary) << bytes;
        const engine::ResourceCheck::Result result = engine::ResourceCheck::Run(slot.root, slot.rules);
        // The sound folder's rule also asks for the game's other sounds, which are not there.
        if (!result.error.empty()) {
            fuzz::Require(result.error.find(slot.root.string()) != std::string::npos);
            continue;
        }
        if (slot.file.extension() != ".json" || slot.file.parent_path().filename() != "panels") continue;
        const auto it = result.templates.find("panels/fuzzed");
        fuzz::Require(it != result.templates.end());
        engine::Runtime& rt = Host();
        fuzz::FixTimeAndSeeds();
        engine::Node* top = rt.tree().InstantiateJson(it->second);
        fuzz::Require(top != nullptr || !rt.tree().lastBuildError().empty());
        fuzz::Require(rt.tree().lastBuildError().find("expected") == std::string::npos);
        if (top) top->Destroy();
        rt.RunFrame(0);
        rt.slots().Clear();
        rt.prefs().DeleteAll();
    }
    return 0;
}
