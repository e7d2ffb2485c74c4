#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"

using namespace engine;

namespace {

// Points at the running fixture's list; while it is null, Recorder::Log drops its events.
std::vector<std::string>* gEvents = nullptr;

// Logs each callback as "tag:what", for example "a:show". The tag is empty until Load or the test
// sets it, so callbacks that run inside AddComponent are logged as ":create" and ":show".
struct Recorder : Component {
    std::string tag;
    int frames = 0;
    Node* hideOnFrame = nullptr;  // hides this node during its own frame call
    // For a template this has to run before OnCreate, or the expected "root:create" would come out
    // without its tag.
    void Load(const nlohmann::json& d) override { tag = d.value("tag", std::string()); }
    void Log(const std::string& what) {
        if (gEvents) gEvents->push_back(tag + ":" + what);
    }
    void OnCreate() override { Log("create"); }
    void OnShow() override { Log("show"); }
    void OnBeforeFirstFrame() override { Log("start"); }
    void OnFrame() override {
        // Counting and logging come before the hide, so a frame that hides another node still
        // counts for this one.
        ++frames;
        Log("frame");
        if (hideOnFrame) hideOnFrame->SetActive(false);
    }
    void OnHide() override { Log("hide"); }
    void OnDestroy() override { Log("destroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "pause" : "resume"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Lets templates name the type "Recorder" as a string. It runs again for every fixture
        // test, so registering the same name repeatedly has to be harmless.
        Tree::RegisterComponent<Recorder>("Recorder");
        gEvents = &events;
    }
    // Members are destroyed in reverse order, so the list goes before the Runtime. Clearing the
    // pointer here keeps a handler that runs during the Runtime's teardown from writing to a dead
    // vector.
    void TearDown() override { gEvents = nullptr; }
    Runtime rt;
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, HandlersRunInOrderAcrossAWholeLife) {
    Node* n = rt.tree().CreateNode("n");
    auto* r = n->AddComponent<Recorder>();
    r->tag = "a";
    events.clear();  // AddComponent ran create/show before the tag was set
    rt.RunFrame(0.016f);
    rt.RunFrame(0.016f);
    rt.tree().SetApplicationPaused(true);
    rt.tree().SetApplicationPaused(false);
    n->SetActive(false);
    n->SetActive(true);
    rt.RunFrame(0.016f);
    n->Destroy();
    EXPECT_TRUE(n->destroyed());
    rt.RunFrame(0.016f);
    // There is one "a:start" although the node is shown twice: start belongs to the first frame,
    // not to each show. The last RunFrame adds no "a:frame", because the node is already destroyed
    // by then.
    std::vector<std::string> want = {"a:start", "a:frame", "a:frame", "a:pause", "a:resume",
                                     "a:hide",  "a:show",  "a:frame", "a:hide",  "a:destroy"};
    EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, TemplateCreatesInactiveNodesButShowsOnlyActiveOnes) {
    nlohmann::json t = {
        {"name", "root"},
        {"components", {{{"type", "Recorder"}, {"tag", "root"}}}},
        {"children",
         {{{"name", "off"}, {"active", false}, {"components", {{{"type", "Recorder"}, {"tag", "off"}}}}},
          {{"name", "on"}, {"components", {{{"type", "Recorder"}, {"tag", "on"}}}}}}}};
    Node* root = rt.tree().InstantiateJson(t);
    ASSERT_NE(root, nullptr);
    // The whole tree is created before anything is shown, and both passes go parent first. "off"
    // gets its create call but no show.
    std::vector<std::string> want = {"root:create", "off:create", "on:create", "root:show", "on:show"};
    EXPECT_EQ(events, want);
    EXPECT_FALSE(root->Find("off")->activeInHierarchy());
    EXPECT_TRUE(root->Find("on")->activeInHierarchy());

    // Activating a node under an inactive parent keeps it inactive in the hierarchy.
    events.clear();
    root->SetActive(false);
    root->Find("off")->SetActive(true);
    EXPECT_FALSE(root->Find("off")->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(root->Find("off")->activeInHierarchy());
    // Hiding root skips "off", which was not showing. Activating "off" under the hidden root logs
    // nothing; its show arrives with root's, in child order.
    want = {"root:hide", "on:hide", "root:show", "off:show", "on:show"};
    EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, ComponentHiddenDuringFrameGetsNoFurtherCalls) {
    Node* a = rt.tree().CreateNode("a");
    Node* b = rt.tree().CreateNode("b");
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    rt.RunFrame(0.016f);
    // Whichever runs first hides the other; the hidden one must not get a frame call afterwards.
    ra->hideOnFrame = b;
    rb->hideOnFrame = a;
    // Both have normally had one frame here, so the sum goes from 2 to 3. Comparing the sum keeps
    // the test independent of which node runs first.
    int before = ra->frames + rb->frames;
    rt.RunFrame(0.016f);
    EXPECT_EQ(ra->frames + rb->frames, before + 1);
}

TEST_F(LifecycleTest, NodeShownDuringFrameStartsNextFrame) {
    Node* late = rt.tree().CreateNode("late");
    late->SetActive(false);
    auto* r = late->AddComponent<Recorder>();
    r->tag = "late";
    Node* trigger = rt.tree().CreateNode("trigger");
    struct Activator : Component {
        Node* target;
        void OnFrame() override { target->SetActive(true); }
    };
    trigger->AddComponent<Activator>()->target = late;
    events.clear();
    rt.RunFrame(0.016f);  // Activator shows `late` during its first frame call
    // The node becomes visible in the middle of the frame, yet gets neither start nor frame until
    // the next one.
    EXPECT_EQ(events, (std::vector<std::string>{"late:show"}));
    rt.RunFrame(0.016f);
    // Activator calls SetActive(true) again in this frame; on a node that is already active it
    // must not log a second show.
    EXPECT_EQ(events, (std::vector<std::string>{"late:show", "late:start", "late:frame"}));
}

TEST_F(LifecycleTest, ToggledBeforeItsFirstFrameItStartsOnceAndLeavesNothingBehindWhenFreed) {
    // Shown, hidden and shown again before its first frame, a component waits in the start list
    // once. Hidden across a frame it keeps waiting; destroyed in the middle of a frame and freed
    // at its end, it must leave no entry for the next frame to read.
    Node* a = rt.tree().CreateNode("a");
    a->AddComponent<Recorder>()->tag = "a";
    a->SetActive(false);
    a->SetActive(true);
    Node* b = rt.tree().CreateNode("b");
    b->AddComponent<Recorder>()->tag = "b";
    b->SetActive(false);
    b->SetActive(true);
    b->SetActive(false);
    events.clear();
    rt.RunFrame(0.016f);  // a starts, b waits hidden
    // A second entry in the start list, left by the hide and show above, would make this 2.
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:start"), 1);
    rt.RunFrame(0.016f, [&] { b->Destroy(); });
    events.clear();
    rt.RunFrame(0.016f);
    rt.RunFrame(0.016f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:frame"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:start"), 0);
}

TEST_F(LifecycleTest, ShowHandlerSeesTheWholeSubtreeActive) {
    // Panels translate their labels when shown: the children must already count as active.
    struct Panel : Component {
        bool childActive = false;
        void OnShow() override { childActive = node().child(0)->activeInHierarchy(); }
    };
    Node* panel = rt.tree().CreateNode("panel");
    rt.tree().CreateNode("label", panel);
    // Hidden before Panel is added, so OnShow first runs at the SetActive(true) below and not
    // inside AddComponent.
    panel->SetActive(false);
    auto* p = panel->AddComponent<Panel>();
    panel->SetActive(true);
    EXPECT_TRUE(p->childActive);
}

TEST_F(LifecycleTest, DestroyedNodeIdStopsResolving) {
    Node* n = rt.tree().CreateNode("n");
    Node* child = rt.tree().CreateNode("c", n);
    NodeRef ref(child);
    NodeId id = n->id();
    n->Destroy();
    // Destroying the parent must invalidate its own id and the reference to its child at once,
    // before a frame has run to free them.
    EXPECT_EQ(rt.tree().Get(id), nullptr);
    EXPECT_FALSE(ref);
    rt.RunFrame(0.016f);
    Node* reused = rt.tree().CreateNode("again");
    EXPECT_NE(reused->id(), id);  // same slot, new generation
    EXPECT_EQ(rt.tree().Get(id), nullptr);
}

TEST(HierarchyTest, FindSiblingOrderAndComponentLookup) {
    Runtime rt;
    Node* p = rt.tree().CreateNode("panel");
    Node* a = rt.tree().CreateNode("a", p);
    Node* b = rt.tree().CreateNode("b", p);
    Node* c = rt.tree().CreateNode("c", b);
    c->AddComponent<Label>()->text = "hi";
    EXPECT_EQ(rt.tree().Find("panel/b/c"), c);
    EXPECT_EQ(p->Find("b/missing"), nullptr);
    EXPECT_EQ(p->FindDeep("c"), c);
    EXPECT_EQ(p->GetComponentInChildren<Label>()->text, "hi");
    b->SetSiblingIndex(0);
    EXPECT_EQ(p->child(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    c->SetParent(a);
    EXPECT_EQ(a->child(0), c);
    EXPECT_EQ(b->childCount(), 0);
    // The label moved with c to a, so hiding b does not affect it and the search must still find
    // it.
    b->SetActive(false);
    EXPECT_EQ(rt.tree().FindObjectOfType<Label>(), c->GetComponent<Label>());
}

TEST(HierarchyTest, RectangleMathAndScreenConversion) {
    Runtime rt;  // canvas 1080 x 1920 on a 540 x 960 screen
    Node* board = rt.tree().CreateNode("board");
    board->SetSize({900, 1000});
    board->anchoredPosition = {0, -100};
    // The screen centre is the canvas centre; board origin is 100 units below it.
    Vec2 local = rt.ScreenToLocal(*board, {270, 480});
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 100, 1e-3);
    Node* full = rt.tree().CreateNode("full");
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {-80, 0};
    // The anchors span the whole canvas and sizeDelta is added to that: 1080 - 80 = 1000 wide,
    // 1920 + 0 high.
    EXPECT_EQ(full->Size(), Vec2(1000, 1920));
    Node* child = rt.tree().CreateNode("child", board);
    child->localScale = {2, 2, 1};
    child->localEuler.z = 90;
    // Scale applies first, then rotation, then the parent's position: (10, 0) becomes (20, 0),
    // then (0, 20), then (540, 880).
    Vec2 w = child->WorldTransform().Apply({10, 0});
    EXPECT_NEAR(w.x, 540, 1e-3);
    EXPECT_NEAR(w.y, 960 - 100 + 20, 1e-3);
}

TEST(ResourcesTest, MissingResourceLogsOneLineAndGivesNothing) {
    Runtime rt;
    LogCapture log;
    EXPECT_EQ(rt.tree().Instantiate("prefabs/does_not_exist"), nullptr);
    EXPECT_FALSE(rt.resources().LoadText("binaryData/nothing_here").has_value());
    // One line for each of the two failed lookups above.
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_TRUE(log.Contains("prefabs/does_not_exist"));
    EXPECT_FALSE(rt.resources().Locate("../CMakeLists").has_value());
}

TEST(ResourcesTest, AFoldersFilesAreTheOnesLocateWouldFindForEachName) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("kolvina-files-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "music" / "sub.wav");  // a folder, not a file
    for (const char* f : {"b.wav", "b.ogg", "a.json", "a.wav", "c.mp3", "d", "d.txt", "e.f.wav"})
        std::ofstream(root / "music" / f) << "x";
    Resources res(root);
    // One entry per name, sorted: b.wav and b.ogg share "b", and only the last extension is
    // dropped, so e.f.wav gives "e.f". The folder sub.wav must not appear.
    std::vector<std::pair<std::string, std::optional<fs::path>>> expected;
    for (const char* name : {"a", "b", "c", "d", "e.f"})
        expected.emplace_back(name, res.Locate(std::string("music/") + name));
    EXPECT_EQ(res.Files("music/"), expected);
    EXPECT_EQ(res.Files("music")[0].second, root / "music" / "a.json") << "the extensions' order, as Locate";
    EXPECT_FALSE(expected[2].second.has_value()) << "an unknown kind of file has no path";
    LogCapture log;
    EXPECT_TRUE(res.Files("nothing/").empty());
    EXPECT_TRUE(res.Files("../").empty());
    // Both calls return an empty list, but only one line is logged between them.
    EXPECT_EQ(log.Lines(), 1);
    fs::remove_all(root);
}

}  // namespace
