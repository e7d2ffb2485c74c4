#include "engine/base/JsonShape.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateShape.h"
#include "engine/core/Tree.h"

namespace {

using engine::JsonShape;
using nlohmann::json;

std::string Nest(int depth, const std::string& inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonShapeTest, ParseRefusesDeepNestingBeforeAnythingWalksIt) {
    struct Case {
        std::string text;
        bool parses;
        const char* says;  // part of the error
    };
    const Case cases[] = {
        {Nest(64), true, ""},
        {Nest(65), false, "nested more than 64 levels"},
        {Nest(100000), false, "nested more than 64 levels"},
        {"{\"a\":" + Nest(63) + "}", true, ""},
        {"{\"a\":" + Nest(64) + "}", false, "nested more than 64 levels"},
        // Brackets inside texts are not nesting, escaped quotes included.
        {"[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]", true, ""},
        {"{\"a\": [1, 2", false, "parse error"},
        {"", false, "parse error"},
    };
    for (const Case& c : cases) {
        std::string err;
        const auto doc = JsonShape::Parse(c.text, &err);
        EXPECT_EQ(doc.has_value(), c.parses) << c.text.substr(0, 40);
        if (!c.parses) {
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
    }
}

TEST(JsonShapeTest, CheckNamesThePlaceAndWhatWasExpected) {
    using S = JsonShape;
    const S shape = S::Object({
        {"name", S::String({}, true), true},
        {"size", S::Numbers(2, 2)},
        {"height", S::Number(10, 100)},
        {"count", S::Integer(0, 5)},
        {"align", S::String({"left", "right"})},
        {"items", S::ArrayOf(S::Object({{"on", S::Bool(), true}}))},
        {"colour", S::Either(S::String(), S::Numbers(3, 4))},
    });
    struct Case {
        const char* doc;
        const char* path;  // nullptr: fits
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": "a"})", nullptr, ""},
        {R"({"name": "a", "unknown": [1, {"x": 2}]})", nullptr, ""},
        {R"({})", "/name", "required"},
        {R"({"name": ""})", "/name", "not empty"},
        {R"({"name": 7})", "/name", "a text"},
        {R"([])", "", "an object"},
        {R"({"name": "a", "size": [1]})", "/size", "a list of 2 numbers"},
        {R"({"name": "a", "size": [1, "2"]})", "/size", "a list of 2 numbers"},
        {R"({"name": "a", "height": 0})", "/height", "from 10 to 100"},
        {R"({"name": "a", "height": 1e308})", "/height", "from 10 to 100"},
        {R"({"name": "a", "count": 2.5})", "/count", "whole number"},
        {R"({"name": "a", "count": 18446744073709551615})", "/count", "whole number"},
        {R"({"name": "a", "count": -1})", "/count", "whole number from 0 to 5"},
        {R"({"name": "a", "align": "middle"})", "/align", "one of \"left\", \"right\""},
        {R"({"name": "a", "items": [{"on": true}, {"on": 1}]})", "/items/1/on", "true or false"},
        {R"({"name": "a", "items": [{"on": true}, {}]})", "/items/1/on", "required"},
        {R"({"name": "a", "colour": "red"})", nullptr, ""},
        {R"({"name": "a", "colour": [1, 2]})", "/colour", "a text or a list of 3 to 4 numbers"},
    };
    for (const Case& c : cases) {
        const auto problem = shape.Check(json::parse(c.doc));
        if (!c.path) {
            EXPECT_FALSE(problem) << c.doc << ": " << problem->Text();
            continue;
        }
        ASSERT_TRUE(problem) << c.doc;
        EXPECT_EQ(problem->path, c.path) << c.doc;
        EXPECT_NE(problem->expected.find(c.expected), std::string::npos) << c.doc << ": " << problem->expected;
    }
}

// A component type whose data the tree holds to its table before Load, with its part's key.
class Sized : public engine::Component {
  public:
    void Load(const json& data) override { width = data.value("width", width); }
    JsonShape DataShape() const override { return JsonShape::Object({{"width", JsonShape::Number(1, 10)}}); }
    float width = 5;
};

TEST(JsonShapeTest, TheTreeBuildsOnlyWhatItsShapeAllows) {
    engine::Tree::RegisterComponent<Sized>("Sized");
    engine::Runtime rt;
    struct Case {
        const char* doc;
        const char* error;  // nullptr: builds
    };
    const Case cases[] = {
        {R"({"name": "n", "components": [{"type": "Sized", "width": 3}]})", nullptr},
        {R"({"name": "n", "components": [{"type": "Sized", "width": 30}]})", "/components/0/width"},
        {R"({"name": "n", "components": [{"type": "NoSuchType"}]})", "a known component type"},
        {R"({"name": "n", "children": [{"rect": {"size": [1, 2, 3]}}]})", "/children/0/rect/size"},
        {R"({"name": "n", "children": [{"template": 5}]})", "/children/0/template"},
    };
    for (const Case& c : cases) {
        engine::Node* built = rt.tree().InstantiateJson(json::parse(c.doc));
        if (!c.error) {
            ASSERT_NE(built, nullptr) << c.doc << ": " << rt.tree().lastBuildError();
            EXPECT_EQ(built->GetComponent<Sized>()->width, 3);
            continue;
        }
        EXPECT_EQ(built, nullptr) << c.doc;
        EXPECT_NE(rt.tree().lastBuildError().find(c.error), std::string::npos)
            << c.doc << ": " << rt.tree().lastBuildError();
    }
}

}  // namespace
