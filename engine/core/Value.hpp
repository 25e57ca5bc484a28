#pragma once
// A JSON document value, so that engine and game headers need no third-party JSON type.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };
    using Array = std::vector<Value>;
    // Members keep the order they were written in.
    using Object = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_Type(Type::BOOL), m_Bool(b) {}
    Value(int n) : m_Type(Type::NUMBER), m_Number(n), m_IsInteger(true) {}
    Value(int64_t n) : m_Type(Type::NUMBER), m_Number(static_cast<double>(n)), m_IsInteger(true) {}
    Value(double n) : m_Type(Type::NUMBER), m_Number(n) {}
    Value(float n) : m_Type(Type::NUMBER), m_Number(n) {}
    Value(const char* s) : m_Type(Type::STRING), m_String(s) {}
    Value(std::string s) : m_Type(Type::STRING), m_String(std::move(s)) {}
    Value(std::string_view s) : m_Type(Type::STRING), m_String(s) {}
    static Value MakeArray() { Value v; v.m_Type = Type::ARRAY; return v; }
    static Value MakeObject() { Value v; v.m_Type = Type::OBJECT; return v; }

    // Parses JSON text; on failure answers nullopt and puts the reason in *error.
    static std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);
    std::string Dump(int indent = -1) const;

    Type GetType() const { return m_Type; }
    bool IsNull() const { return m_Type == Type::NUL; }
    bool IsBool() const { return m_Type == Type::BOOL; }
    bool IsNumber() const { return m_Type == Type::NUMBER; }
    bool IsString() const { return m_Type == Type::STRING; }
    bool IsArray() const { return m_Type == Type::ARRAY; }
    bool IsObject() const { return m_Type == Type::OBJECT; }

    // Typed reads with a default for a missing or mistyped value.
    bool AsBool(bool def = false) const { return m_Type == Type::BOOL ? m_Bool : def; }
    double AsDouble(double def = 0.0) const { return m_Type == Type::NUMBER ? m_Number : def; }
    float AsFloat(float def = 0.0f) const { return m_Type == Type::NUMBER ? static_cast<float>(m_Number) : def; }
    // A number past an int's range (or not a number) reads as the default: the cast would be undefined.
    int AsInt(int def = 0) const
    {
        if (m_Type != Type::NUMBER || !(m_Number >= -2147483648.0 && m_Number < 2147483648.0)) return def;
        return static_cast<int>(m_Number);
    }
    const std::string& AsString() const;   // empty when not a string
    std::string AsString(std::string_view def) const { return m_Type == Type::STRING ? m_String : std::string(def); }

    // Object access. operator[] on a missing key answers a shared null value.
    bool Has(std::string_view key) const;
    const Value& operator[](std::string_view key) const;
    const Value* Find(std::string_view key) const;
    Value& Set(std::string_view key, Value v);   // turns a null into an object
    const Object& Members() const;

    // Array access.
    size_t Size() const;
    const Value& operator[](size_t index) const;
    const Value& operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
    Value& Append(Value v);                       // turns a null into an array
    const Array& Items() const;
    Array& MutableItems();

    bool operator==(const Value& o) const;

private:
    Type m_Type = Type::NUL;
    bool m_Bool = false;
    double m_Number = 0.0;
    bool m_IsInteger = false;
    std::string m_String;
    Array m_Array;
    Object m_Object;
};

} // namespace engine
