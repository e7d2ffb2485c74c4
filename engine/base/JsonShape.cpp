#include "engine/base/JsonShape.h"

#include <cmath>
#include <sstream>

namespace engine {

struct JsonShape::Data {
    Kind kind = Kind::Any;
    double min = 0, max = 0;
    int64_t imin = 0, imax = 0;
    size_t minCount = 0, maxCount = 0;
    std::vector<std::string> oneOf;
    bool nonEmpty = false;
    std::vector<JsonShape> shapes;  // Array: the item; Either: the two choices
    std::vector<Field> fields;
    std::string expected;
    Rule rule;
};

namespace {

std::string Shown(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// JSON pointer escaping of one key.
std::string Escaped(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::shared_ptr<JsonShape::Data> JsonShape::New(Kind kind) {
    auto d = std::make_shared<Data>();
    d->kind = kind;
    return d;
}

JsonShape JsonShape::Any() { return JsonShape(New(Kind::Any)); }

JsonShape JsonShape::Bool() { return JsonShape(New(Kind::Bool)); }

JsonShape JsonShape::Number(double min, double max) {
    auto d = New(Kind::Number);
    d->min = min;
    d->max = max;
    return JsonShape(std::move(d));
}

JsonShape JsonShape::Integer(int64_t min, int64_t max) {
    auto d = New(Kind::Integer);
    d->imin = min;
    d->imax = max;
    return JsonShape(std::move(d));
}

JsonShape JsonShape::String(std::vector<std::string> oneOf, bool nonEmpty) {
    auto d = New(Kind::String);
    d->oneOf = std::move(oneOf);
    d->nonEmpty = nonEmpty;
    return JsonShape(std::move(d));
}

JsonShape JsonShape::Numbers(size_t minCount, size_t maxCount) {
    auto d = New(Kind::Numbers);
    d->minCount = minCount;
    d->maxCount = maxCount;
    return JsonShape(std::move(d));
}

JsonShape JsonShape::ArrayOf(JsonShape item) {
    auto d = New(Kind::Array);
    d->shapes.push_back(std::move(item));
    return JsonShape(std::move(d));
}

JsonShape JsonShape::Object(std::vector<Field> fields) {
    auto d = New(Kind::Object);
    d->fields = std::move(fields);
    return JsonShape(std::move(d));
}

JsonShape JsonShape::Either(JsonShape first, JsonShape second) {
    auto d = New(Kind::Either);
    d->shapes = {std::move(first), std::move(second)};
    return JsonShape(std::move(d));
}

JsonShape JsonShape::Checked(std::string expected, Rule rule) {
    auto d = New(Kind::Checked);
    d->expected = std::move(expected);
    d->rule = std::move(rule);
    return JsonShape(std::move(d));
}

JsonShape JsonShape::With(std::vector<Field> more) const {
    auto d = std::make_shared<Data>(*data_);
    d->kind = Kind::Object;
    for (auto& f : more) d->fields.push_back(std::move(f));
    return JsonShape(std::move(d));
}

std::string JsonShape::Below(const std::string& path, const std::string& key) {
    return path + "/" + Escaped(key);
}

std::string JsonShape::Below(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

std::string JsonShape::Expected() const {
    const Data& d = *data_;
    switch (d.kind) {
        case Kind::Any:
            return "any value";
        case Kind::Bool:
            return "true or false";
        case Kind::Number:
            if (d.min <= -std::numeric_limits<double>::max() && d.max >= std::numeric_limits<double>::max())
                return "a number";
            if (d.max >= std::numeric_limits<double>::max()) return "a number of " + Shown(d.min) + " or more";
            return "a number from " + Shown(d.min) + " to " + Shown(d.max);
        case Kind::Integer:
            return "a whole number from " + std::to_string(d.imin) + " to " + std::to_string(d.imax);
        case Kind::String: {
            if (d.oneOf.empty()) return d.nonEmpty ? "a text that is not empty" : "a text";
            std::string out = "one of";
            for (size_t i = 0; i < d.oneOf.size(); ++i) out += (i ? ", \"" : " \"") + d.oneOf[i] + "\"";
            return out;
        }
        case Kind::Numbers:
            if (d.minCount == d.maxCount) return "a list of " + std::to_string(d.minCount) + " numbers";
            return "a list of " + std::to_string(d.minCount) + " to " + std::to_string(d.maxCount) + " numbers";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
        case Kind::Either:
            return d.shapes.at(0).Expected() + " or " + d.shapes.at(1).Expected();
        case Kind::Checked:
            return d.expected;
    }
    return "any value";
}

std::optional<JsonShape::Problem> JsonShape::Check(const nlohmann::json& v, const std::string& path) const {
    const Data& d = *data_;
    auto fail = [&] { return std::optional<Problem>(Problem{path, Expected()}); };
    switch (d.kind) {
        case Kind::Any:
            return std::nullopt;
        case Kind::Bool:
            return v.is_boolean() ? std::nullopt : fail();
        case Kind::Number: {
            if (!v.is_number()) return fail();
            const double x = v.get<double>();
            return std::isfinite(x) && x >= d.min && x <= d.max ? std::nullopt : fail();
        }
        case Kind::Integer: {
            if (!v.is_number_integer()) return fail();
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return fail();
            const int64_t x = v.get<int64_t>();
            return x >= d.imin && x <= d.imax ? std::nullopt : fail();
        }
        case Kind::String: {
            if (!v.is_string()) return fail();
            const auto& s = v.get_ref<const std::string&>();
            if (d.nonEmpty && s.empty()) return fail();
            if (d.oneOf.empty()) return std::nullopt;
            for (const auto& o : d.oneOf)
                if (s == o) return std::nullopt;
            return fail();
        }
        case Kind::Numbers: {
            if (!v.is_array() || v.size() < d.minCount || v.size() > d.maxCount) return fail();
            for (const auto& x : v)
                if (!x.is_number() || !std::isfinite(x.get<double>())) return fail();
            return std::nullopt;
        }
        case Kind::Array: {
            if (!v.is_array()) return fail();
            for (size_t i = 0; i < v.size(); ++i)
                if (auto p = d.shapes.at(0).Check(v.at(i), Below(path, i))) return p;
            return std::nullopt;
        }
        case Kind::Object: {
            if (!v.is_object()) return fail();
            for (const Field& f : d.fields) {
                auto it = v.find(f.key);
                if (it == v.end()) {
                    if (f.required) return Problem{Below(path, f.key), f.shape.Expected() + " (required)"};
                    continue;
                }
                if (auto p = f.shape.Check(*it, Below(path, f.key))) return p;
            }
            return std::nullopt;
        }
        case Kind::Either:
            if (!d.shapes.at(0).Check(v, path)) return std::nullopt;
            if (!d.shapes.at(1).Check(v, path)) return std::nullopt;
            return fail();
        case Kind::Checked:
            return d.rule(v, path);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> JsonShape::Parse(std::string_view text, std::string* err, int maxDepth) {
    // The parser itself keeps its own stack, but what walks the document afterwards recurses:
    // the depth is measured first, in one pass over the text that skips strings.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                if (err)
                    *err = "nested more than " + std::to_string(maxDepth) + " levels deep (at byte " +
                           std::to_string(i) + ")";
                return std::nullopt;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (err) *err = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
