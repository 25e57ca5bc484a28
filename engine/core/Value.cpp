/*
 * Converts between JSON text and a tree of Values, and gives access to that tree. Parse refuses
 * deep nesting, parses in file order and copies the result through FromJson; Dump goes back
 * through ToJson. Lookups that find nothing, or meet the wrong type, answer null or empty instead
 * of throwing, while Set, Append and MutableItems turn a null value into the container they need.
 * Object members sit in a list searched from the front, so order is kept and lookup time grows
 * with their number.
 */
#include "engine/core/Value.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// One lasting null to refer to, so chained lookups such as v["a"]["b"] work without a check at
// each level.
const Value& NullValue()
{
    static const Value v;
    return v;
}
const std::string& EmptyString()
{
    static const std::string s;
    return s;
}

// Copies the parsed tree recursively, one call per nesting level. Kinds with no counterpart in
// Value become null.
template <class J>
Value FromJson(const J& j)
{
    switch (j.type()) {
    case nlohmann::json::value_t::null: return Value();
    case nlohmann::json::value_t::boolean: return Value(j.template get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return Value(j.template get<int64_t>());
    case nlohmann::json::value_t::number_float: return Value(j.template get<double>());
    case nlohmann::json::value_t::string: return Value(j.template get<std::string>());
    case nlohmann::json::value_t::array: {
        Value v = Value::MakeArray();
        for (const auto& e : j) v.Append(FromJson(e));
        return v;
    }
    case nlohmann::json::value_t::object: {
        Value v = Value::MakeObject();
        for (auto it = j.begin(); it != j.end(); ++it) v.Set(it.key(), FromJson(it.value()));
        return v;
    }
    default: return Value();
    }
}

nlohmann::ordered_json ToJson(const Value& v)
{
    switch (v.GetType()) {
    case Value::Type::NUL: return nullptr;
    case Value::Type::BOOL: return v.AsBool();
    case Value::Type::NUMBER: {
        // Whole numbers are written without a fraction: 3.0 becomes 3, while 2.5 stays as it is.
        // The limit lies just under 2^53, below which a double holds every integer exactly. NaN
        // fails the comparisons and stays a double.
        double d = v.AsDouble();
        // The range first: converting a double past int64's range is undefined.
        if (d > -9.0e15 && d < 9.0e15 && d == static_cast<double>(static_cast<int64_t>(d))) {
            return static_cast<int64_t>(d);
        }
        return d;
    }
    case Value::Type::STRING: return v.AsString();
    case Value::Type::ARRAY: {
        auto a = nlohmann::ordered_json::array();
        for (const Value& e : v.Items()) a.push_back(ToJson(e));
        return a;
    }
    case Value::Type::OBJECT: {
        auto o = nlohmann::ordered_json::object();
        for (const auto& [k, e] : v.Members()) o[k] = ToJson(e);
        return o;
    }
    }
    return nullptr;
}
// Data files nest a few levels deep; reading and freeing a value recurses once per level, so a file
// nested deeper than this is refused before it is read.
constexpr int kMaxNestingDepth = 128;

// The deepest bracket nesting outside strings, counted up to the first level past the limit.
int NestingDepth(std::string_view text)
{
    // Counts brackets only and does not check that they match, which is left to the parser.
    // {"a":[1,"[["]} gives 2, because those inside the string are skipped.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && deepest <= kMaxNestingDepth; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

std::optional<Value> Value::Parse(std::string_view text, std::string* error)
{
    if (NestingDepth(text) > kMaxNestingDepth) {
        if (error) *error = "it nests deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        return std::nullopt;
    }
    // Ordered parse keeps the members in file order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false, true);
    // The parse above runs with exceptions off, so malformed text shows up as a discarded value.
    if (j.is_discarded()) {
        if (error) {
            try {
                // Parsed a second time with exceptions on, only to obtain the message, so valid
                // input never pays for it.
                auto probe = nlohmann::json::parse(text, nullptr, true, true);
                (void)probe;
            } catch (const std::exception& e) {
                *error = e.what();
            }
        }
        return std::nullopt;
    }
    return FromJson(j);
}

// A negative indent gives one compact line. The library throws if a string is not valid UTF-8.
std::string Value::Dump(int indent) const { return ToJson(*this).dump(indent); }

const std::string& Value::AsString() const { return m_Type == Type::STRING ? m_String : EmptyString(); }

// A member whose value is null counts as present here, though operator[] gives null for it just as
// for a missing key.
bool Value::Has(std::string_view key) const { return Find(key) != nullptr; }

const Value* Value::Find(std::string_view key) const
{
    if (m_Type != Type::OBJECT) return nullptr;
    // The pointer refers into the member list, so do not keep it across a Set that adds a key.
    for (const auto& [k, v] : m_Object) {
        if (k == key) return &v;
    }
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const
{
    const Value* v = Find(key);
    return v ? *v : NullValue();
}

Value& Value::Set(std::string_view key, Value v)
{
    if (m_Type == Type::NUL) m_Type = Type::OBJECT;
    for (auto& [k, e] : m_Object) {
        if (k == key) {
            // Replacing keeps the member's place: setting a, b and then a again still lists a
            // before b.
            e = std::move(v);
            return e;
        }
    }
    m_Object.emplace_back(std::string(key), std::move(v));
    return m_Object.back().second;
}

const Value::Object& Value::Members() const
{
    static const Object empty;
    return m_Type == Type::OBJECT ? m_Object : empty;
}

size_t Value::Size() const
{
    // Only containers have a size; a string answers 0 whatever its length.
    if (m_Type == Type::ARRAY) return m_Array.size();
    if (m_Type == Type::OBJECT) return m_Object.size();
    return 0;
}

const Value& Value::operator[](size_t index) const
{
    if (m_Type != Type::ARRAY || index >= m_Array.size()) return NullValue();
    return m_Array[index];
}

Value& Value::Append(Value v)
{
    if (m_Type == Type::NUL) m_Type = Type::ARRAY;
    // The returned reference may be invalidated by the next Append.
    m_Array.push_back(std::move(v));
    return m_Array.back();
}

const Value::Array& Value::Items() const
{
    static const Array empty;
    return m_Type == Type::ARRAY ? m_Array : empty;
}

Value::Array& Value::MutableItems()
{
    // Made an array first, so that items added through the reference are seen by Items and Size.
    if (m_Type == Type::NUL) m_Type = Type::ARRAY;
    return m_Array;
}

bool Value::operator==(const Value& o) const
{
    // No conversion between types: null differs from an empty object. Objects compare in member
    // order, so {a:1, b:2} and {b:2, a:1} are unequal.
    if (m_Type != o.m_Type) return false;
    switch (m_Type) {
    case Type::NUL: return true;
    case Type::BOOL: return m_Bool == o.m_Bool;
    case Type::NUMBER: return m_Number == o.m_Number;
    case Type::STRING: return m_String == o.m_String;
    case Type::ARRAY: return m_Array == o.m_Array;
    case Type::OBJECT: return m_Object == o.m_Object;
    }
    return false;
}

} // namespace engine
