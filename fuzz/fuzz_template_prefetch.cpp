// Arbitrary bytes as the scene that the start reads ahead on its own thread, in a folder with the
// shipped panels and prefabs. Nothing may crash or hang however deep the nesting; every document
// taken is the scene or a template named from what was taken, and parsed as the resources would.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/JsonShape.h"
#include "engine/core/TemplatePrefetch.h"
#include "engine/core/TemplateShape.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path r = fuzz::Scratch() / "prefetch";
        fs::create_directories(r / "scenes");
        for (const char* folder : {"panels", "prefabs"})
            fs::copy(fs::path(KOLVINA_RESOURCE_DIR) / folder, r / folder, fs::copy_options::recursive);
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(Root() / "scenes" / "fuzzed.json", std::ios::binary) << text;
    engine::TemplatePrefetch prefetch(Root(), "scenes/fuzzed");
    const auto taken = prefetch.Take();
    const bool parses = engine::JsonShape::Parse(text, nullptr).has_value();
    fuzz::Require(taken.count("scenes/fuzzed") == (parses ? 1u : 0u));
    std::set<std::string> named{"scenes/fuzzed"};
    for (const auto& [name, doc] : taken)
        for (const std::string& n : engine::TemplateShape::NamedTemplates(doc)) named.insert(n);
    for (const auto& [name, doc] : taken) fuzz::Require(named.count(name) == 1);
    return 0;
}
