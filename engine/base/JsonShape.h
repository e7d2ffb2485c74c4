// The expected shape of a JSON value, written once as a table beside the code that reads it:
//     JsonShape::Object({{"size", JsonShape::Numbers(2, 2)}, {"name", JsonShape::String(), true}})
// The start-up check, the loader and the fuzz targets all hold a document to that one table.
// Keys an object's table does not name are allowed (older and newer files keep loading).
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonShape {
  public:
    struct Field;
    // Where a value fails ("/children/3/rect/size", a JSON pointer) and what was expected there.
    struct Problem {
        std::string path;
        std::string expected;
        std::string Text() const { return (path.empty() ? std::string("/") : path) + ": expected " + expected; }
    };
    // A check of its own, for what a table cannot say (a component named by its "type").
    using Rule = std::function<std::optional<Problem>(const nlohmann::json& value, const std::string& path)>;

    // Documents nest at most this deep; deeper ones are refused by Parse before anything walks them.
    static constexpr int kMaxDepth = 64;

    static JsonShape Any();
    static JsonShape Bool();
    // A number within [min, max] (finite).
    static JsonShape Number(double min = -std::numeric_limits<double>::max(),
                            double max = std::numeric_limits<double>::max());
    // A whole number within [min, max].
    static JsonShape Integer(int64_t min = std::numeric_limits<int32_t>::min(),
                             int64_t max = std::numeric_limits<int32_t>::max());
    // A string; when oneOf is given, one of those; nonEmpty refuses "".
    static JsonShape String(std::vector<std::string> oneOf = {}, bool nonEmpty = false);
    // An array of minCount to maxCount finite numbers (a position, a size, a colour).
    static JsonShape Numbers(size_t minCount, size_t maxCount);
    // An array of any length whose items have the shape.
    static JsonShape ArrayOf(JsonShape item);
    // An object with these fields.
    static JsonShape Object(std::vector<Field> fields);
    // The first shape or the second ("#rrggbb" or a list of numbers).
    static JsonShape Either(JsonShape first, JsonShape second);
    // A value checked by a rule; expected says what it wants, for messages.
    static JsonShape Checked(std::string expected, Rule rule);

    // An object's table with more fields (a panel's own beside its base's).
    JsonShape With(std::vector<Field> more) const;

    // The first place where value differs from the shape; nullopt when it fits.
    std::optional<Problem> Check(const nlohmann::json& value, const std::string& path = "") const;
    // What the shape expects, for messages ("a number from 10 to 10000").
    std::string Expected() const;

    // Parses text refusing documents nested deeper than maxDepth, before any recursion. On
    // failure err gets what is wrong (the parser's message, or the nesting).
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string* err,
                                               int maxDepth = kMaxDepth);

    // A JSON pointer one step below path.
    static std::string Below(const std::string& path, const std::string& key);
    static std::string Below(const std::string& path, size_t index);

  private:
    enum class Kind { Any, Bool, Number, Integer, String, Numbers, Array, Object, Either, Checked };
    struct Data;
    static std::shared_ptr<Data> New(Kind kind);
    explicit JsonShape(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

struct JsonShape::Field {
    std::string key;
    JsonShape shape;
    bool required = false;
};

}  // namespace engine
