/*
 * Builds, copies and searches decoded JSON values, and converts whole texts to value trees and
 * back. The factory functions set the kind together with the one field that belongs to it, and the
 * accessors fall back to an empty or zero value for other kinds. Reading is left to JsonCursor,
 * while writing recurses over the tree with the append functions of the text writer.
 */
#include "chart/drawings/json_node.h"

#include <cmath>

#include "chart/drawings/json_cursor.h"
#include "chart/drawings/json_text_writer.h"

namespace vantorel {

// Written out because m_extra is a unique_ptr, which cannot be copied; its content is cloned, so
// copies share no nodes. A new field must be added here as well, or copies lose it.
JsonNode::JsonNode(const JsonNode &other)
    : m_kind(other.m_kind)
    , m_bool(other.m_bool)
    , m_isInteger(other.m_isInteger)
    , m_number(other.m_number)
    , m_integer(other.m_integer)
    , m_items(other.m_items)
    , m_extra(other.m_extra ? std::make_unique<Extra>(*other.m_extra) : nullptr)
{
}

JsonNode &JsonNode::operator=(const JsonNode &other)
{
    // The copy is complete before the old content is released, so a node can be assigned one of
    // its own descendants. The test only saves a needless deep copy.
    if (this != &other)
        *this = JsonNode(other);
    return *this;
}

const QString &JsonNode::toString() const
{
    // A reference is returned, so nodes without a text need an object that outlives the call.
    static const QString empty;
    return m_extra ? m_extra->text : empty;
}

const std::vector<std::pair<QString, JsonNode>> &JsonNode::members() const
{
    static const std::vector<std::pair<QString, JsonNode>> none;
    return m_extra ? m_extra->members : none;
}

JsonNode JsonNode::boolean(bool value)
{
    JsonNode node;
    node.m_kind = Kind::Bool;
    node.m_bool = value;
    return node;
}

JsonNode JsonNode::number(double value, std::optional<qint64> integer)
{
    JsonNode node;
    node.m_kind = Kind::Number;
    node.m_number = value;
    // Without an integer, value alone carries the number and toInteger() gives 0.
    node.m_isInteger = integer.has_value();
    node.m_integer = integer.value_or(0);
    return node;
}

JsonNode JsonNode::string(QString value)
{
    JsonNode node;
    node.m_kind = Kind::String;
    node.m_extra = std::make_unique<Extra>();
    node.m_extra->text = std::move(value);
    return node;
}

JsonNode JsonNode::array(std::vector<JsonNode> items)
{
    JsonNode node;
    node.m_kind = Kind::Array;
    node.m_items = std::move(items);
    return node;
}

JsonNode JsonNode::object(std::vector<std::pair<QString, JsonNode>> members)
{
    JsonNode node;
    node.m_kind = Kind::Object;
    node.m_extra = std::make_unique<Extra>();
    node.m_extra->members = std::move(members);
    return node;
}

bool JsonNode::isFiniteNumber() const
{
    return m_kind == Kind::Number && std::isfinite(m_number);
}

const JsonNode *JsonNode::member(QStringView name) const
{
    // Only strings and objects have an Extra; for a string its member list is empty and the search
    // finds nothing.
    if (!m_extra)
        return nullptr;
    const auto &all = m_extra->members;
    // Searching from the back makes the last duplicate win: {"a":1,"a":2} gives 2. The pointer
    // leads into this node and is good only while the node is unchanged.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->first == name)
            return &it->second;
    }
    return nullptr;
}

std::optional<JsonNode> parseJsonNode(QStringView text)
{
    JsonCursor cursor(text);
    JsonNode root;
    // node() stops after one value, so finished() is what refuses a text such as "1 2".
    if (!cursor.node(root, 0) || !cursor.finished())
        return std::nullopt;
    return root;
}

void appendJsonNode(QString &out, const JsonNode &node)
{
    switch (node.kind()) {
    case JsonNode::Kind::Null: out.append(u"null"); return;
    case JsonNode::Kind::Bool: appendJsonBool(out, node.toBool()); return;
    case JsonNode::Kind::Number:
        // Integers go out from their own field, as a double would lose digits above 2^53.
        if (node.isInteger())
            appendJsonInteger(out, node.toInteger());
        else
            appendJsonDouble(out, node.toDouble());
        return;
    case JsonNode::Kind::String: appendJsonString(out, node.toString()); return;
    case JsonNode::Kind::Array:
        out.append(u'[');
        for (std::size_t i = 0; i < node.items().size(); ++i) {
            if (i > 0)
                out.append(u',');
            appendJsonNode(out, node.items()[i]);
        }
        out.append(u']');
        return;
    case JsonNode::Kind::Object: {
        JsonObjectText object(out);
        // key() returns the output string itself, so the value lands right behind its colon.
        // Repeated names are written again, each in its place.
        for (const auto &[name, value] : node.members())
            appendJsonNode(object.key(name), value);
        object.close();
        return;
    }
    }
}

} // namespace vantorel
