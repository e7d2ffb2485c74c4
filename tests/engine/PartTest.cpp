#include <gtest/gtest.h>

#include <string>

#include "engine/core/Part.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"

using namespace engine;

namespace {

std::string NameOf(const Node* n) { return n ? n->name() : "-"; }

struct Probe : Component {
    Part<Node> box{this, "box"};  // the key is the path
    Part<Node> inner{this, "inner", "box/inner"};
    Part<Label> label{this, "label", "box/inner"};
    Part<Node> optional{this, "optional", kNoPath};
    std::string atCreate;

    // What each part reads now, "box|inner|label's node|optional".
    std::string Parts() const {
        return NameOf(box) + "|" + NameOf(inner) + "|" + NameOf(label ? &label->node() : nullptr) + "|" +
               NameOf(optional);
    }
    void OnCreate() override { atCreate = Parts(); }
};

// A node "top" holding the probe with these settings, and below it box/inner (with a Label)
// and box/plain (without).
nlohmann::json Scene(const nlohmann::json& settings) {
    nlohmann::json scene = nlohmann::json::parse(R"({
        "name": "top",
        "components": [{"type": "PartProbe"}],
        "children": [{"name": "box", "children": [
            {"name": "inner", "components": [{"type": "Label"}]},
            {"name": "plain"}]}]})");
    scene.at("components").at(0).update(settings);
    return scene;
}

class PartTest : public ::testing::Test {
  protected:
    void SetUp() override { Tree::RegisterComponent<Probe>("PartProbe"); }
    Probe* Build(const nlohmann::json& settings) {
        Node* top = rt.tree().InstantiateJson(Scene(settings));
        return top ? top->GetComponent<Probe>() : nullptr;
    }
    Runtime rt;
};

TEST_F(PartTest, ScenePathsOverrideTheDefaultsAndAreFoundBeforeOnCreate) {
    struct Case {
        const char* what;
        nlohmann::json settings;
        std::string parts;
    };
    const Case cases[] = {
        {"the default paths", nlohmann::json::object(), "box|inner|inner|-"},
        {"paths from the scene; a node without the component; \"\" is the owner's node",
         {{"inner", "box/plain"}, {"label", "box/plain"}, {"optional", ""}},
         "box|plain|-|top"},
        {"paths to nothing",
         {{"box", "nowhere"}, {"inner", "box/nowhere"}, {"optional", "box/inner/deeper"}},
         "-|-|inner|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* probe = Build(c.settings);
        ASSERT_NE(probe, nullptr) << rt.tree().lastBuildError();
        EXPECT_EQ(probe->Parts(), c.parts);
        EXPECT_EQ(probe->atCreate, c.parts);
        EXPECT_EQ(probe->inner.path(), c.settings.value("inner", std::string("box/inner")));
    }
}

TEST_F(PartTest, APartOfADestroyedNodeReadsEmpty) {
    Probe* probe = Build(nlohmann::json::object());
    ASSERT_NE(probe, nullptr);
    probe->inner->Destroy();
    EXPECT_EQ(probe->Parts(), "box|-|-|-");
    EXPECT_FALSE(probe->inner);
    EXPECT_FALSE(probe->label);
}

TEST_F(PartTest, AComponentAttachedByHandFindsItsDefaultPaths) {
    Node* top = rt.tree().CreateNode("top");
    Node* box = rt.tree().CreateNode("box", top);
    rt.tree().CreateNode("inner", box)->AddComponent<Label>();
    auto* probe = top->AddComponent<Probe>();
    EXPECT_EQ(probe->atCreate, "box|inner|inner|-");
}

TEST_F(PartTest, AScenePathThatIsNotTextBreaksTheTemplate) { EXPECT_EQ(Build({{"inner", 3}}), nullptr); }

}  // namespace
