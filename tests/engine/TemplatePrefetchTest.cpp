#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplatePrefetch.h"

namespace {

namespace fs = std::filesystem;

class TemplatePrefetchTest : public ::testing::Test {
  protected:
    // The folder name can repeat between runs, so whatever an interrupted run left there is
    // removed before the test writes its own files.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("kolvina-prefetch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "panels");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / (name + ".json")) << text;
    }
    fs::path root_;
};

TEST_F(TemplatePrefetchTest, ReadsTheSceneAndEveryTemplateItNamesOnce) {
    Write("scenes/main", R"({"children": [{"template": "panels/a"}, {"template": "panels/b"},
                                          {"components": [{"template": "panels/a"}]}]})");
    // Nested: b names c, c names b again (a loop the build would refuse; here it just ends).
    Write("panels/a", R"({"name": "A"})");
    Write("panels/b", R"({"name": "B", "children": [{"template": "panels/c"}]})");
    Write("panels/c", R"({"name": "C", "children": [{"template": "panels/b"}]})");
    Write("panels/unused", R"({"name": "U"})");

    auto docs = engine::TemplatePrefetch(root_, "scenes/main").Take();
    std::vector<std::string> names;
    for (const auto& [name, doc] : docs) names.push_back(name);
    // The names come out sorted, not in reading order. panels/a is named twice, once inside a
    // component, yet appears once; panels/unused is named nowhere and stays out.
    EXPECT_EQ(names, (std::vector<std::string>{"panels/a", "panels/b", "panels/c", "scenes/main"}));
    EXPECT_EQ(docs.at("panels/c").at("name"), "C");
}

TEST_F(TemplatePrefetchTest, LeavesMissingBrokenAndUnsafeNamesToTheNormalLoad) {
    Write("scenes/main", R"({"children": [{"template": "panels/missing"}, {"template": "panels/broken"},
                                          {"template": "../outside"}, {"template": 7}, {"template": "panels/ok"}]})");
    Write("panels/broken", R"({"name": )");
    Write("panels/ok", R"({"name": "OK"})");
    // This file really exists, so its absence from the result shows that the name leading out of
    // the root was refused, not merely that nothing was found.
    std::ofstream(root_.parent_path() / "outside.json") << R"({"name": "outside"})";

    auto docs = engine::TemplatePrefetch(root_, "scenes/main").Take();
    EXPECT_EQ(docs.size(), 2u);
    EXPECT_TRUE(docs.count("scenes/main"));
    EXPECT_TRUE(docs.count("panels/ok"));
    fs::remove(root_.parent_path() / "outside.json");

    // The resources serve what was read and still report what was not, as without the prefetch.
    engine::Resources res(root_);
    // The file changes after it was read ahead, so getting "OK" below proves that the adopted
    // document is served and the disk is not read again.
    Write("panels/ok", R"({"name": "changed on disk"})");
    res.Adopt(std::move(docs));
    ASSERT_NE(res.LoadTemplate("panels/ok"), nullptr);
    EXPECT_EQ(res.LoadTemplate("panels/ok")->at("name"), "OK");
    EXPECT_EQ(res.LoadTemplate("panels/broken"), nullptr);
    EXPECT_EQ(res.LoadTemplate("panels/missing"), nullptr);
}

TEST_F(TemplatePrefetchTest, AdoptKeepsADocumentAlreadyLoaded) {
    Write("panels/ok", R"({"name": "first"})");
    engine::Resources res(root_);
    ASSERT_NE(res.LoadTemplate("panels/ok"), nullptr);
    // The address is kept as well as the content: adopting a second document under the same name
    // must neither move nor overwrite the first.
    const nlohmann::json* before = res.LoadTemplate("panels/ok");
    std::map<std::string, nlohmann::json> other;
    other.emplace("panels/ok", nlohmann::json{{"name", "second"}});
    res.Adopt(std::move(other));
    // Pointers handed out stay valid and unchanged.
    EXPECT_EQ(res.LoadTemplate("panels/ok"), before);
    EXPECT_EQ(before->at("name"), "first");
}

// Released documents are parsed again when next built from, and held to their shape again: a
// document read anew may sit where the released one was.
TEST_F(TemplatePrefetchTest, ReleasedDocumentsAreReadAndCheckedAgainWhenBuiltFrom) {
    engine::RuntimeOptions options;
    options.resourceRoot = root_;
    engine::Runtime rt(std::move(options));
    Write("panels/ad", R"({"name": "Ad"})");
    ASSERT_NE(rt.tree().Instantiate("panels/ad"), nullptr);
    const uint64_t generation = rt.resources().templateGeneration();
    rt.resources().ReleaseTemplates();
    EXPECT_EQ(rt.resources().templateCount(), 0u);
    EXPECT_NE(rt.resources().templateGeneration(), generation);

    Write("panels/ad", R"({"name": "Ad again"})");
    engine::Node* again = rt.tree().Instantiate("panels/ad");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "Ad again");
    rt.resources().ReleaseTemplates();
    Write("panels/ad", R"({"name": "Ad", "children": 3})");
    EXPECT_EQ(rt.tree().Instantiate("panels/ad"), nullptr) << "checked again, not taken as checked";
    EXPECT_NE(rt.tree().lastBuildError().find("panels/ad"), std::string::npos) << rt.tree().lastBuildError();
}

}  // namespace
