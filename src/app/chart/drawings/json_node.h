#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

namespace vantorel {

// A decoded JSON value that remembers how each number was written: the drawing readers take an
// integer colour only when it had no fraction and no exponent, which QJsonValue cannot tell.
class JsonNode
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonNode() = default;
    JsonNode(const JsonNode &other);
    JsonNode &operator=(const JsonNode &other);
    JsonNode(JsonNode &&) noexcept = default;
    JsonNode &operator=(JsonNode &&) noexcept = default;
    ~JsonNode() = default;
    static JsonNode boolean(bool value);
    static JsonNode number(double value, std::optional<qint64> integer);
    static JsonNode string(QString value);
    static JsonNode array(std::vector<JsonNode> items);
    static JsonNode object(std::vector<std::pair<QString, JsonNode>> members);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }
    // Written without fraction or exponent, and within 64 bits.
    bool isInteger() const { return m_isInteger; }
    bool isFiniteNumber() const;
    bool isTrue() const { return m_kind == Kind::Bool && m_bool; }

    bool toBool() const { return m_bool; }
    double toDouble() const { return m_number; }
    qint64 toInteger() const { return m_isInteger ? m_integer : 0; }
    const QString &toString() const;
    const std::vector<JsonNode> &items() const { return m_items; }
    const std::vector<std::pair<QString, JsonNode>> &members() const;
    // The member of that name (the last one when a name repeats), or null.
    const JsonNode *member(QStringView name) const;

private:
    // Texts and object members live apart, so that the many number nodes of a drawing's points
    // stay small: a stored symbol holds some hundred thousand of them.
    struct Extra
    {
        QString text;
        std::vector<std::pair<QString, JsonNode>> members;
    };

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    bool m_isInteger = false;
    double m_number = 0;
    qint64 m_integer = 0;
    std::vector<JsonNode> m_items;
    std::unique_ptr<Extra> m_extra;
};

// The whole text as one JSON value (blanks around it allowed); none when it is not valid JSON
// or nests deeper than 256 levels.
std::optional<JsonNode> parseJsonNode(QStringView text);

// The value as the drawing writer writes it: compact, members in their order, integers as
// integers and other numbers in their shortest form, so a second read sees the same value.
void appendJsonNode(QString &out, const JsonNode &node);

} // namespace vantorel
