/*
 * Wraps pugixml so that callers hold only an opaque node pointer, which N turns back into a pugi
 * handle for each query. Parse fills the tree inside the document's Impl, Root or Child hands out
 * a first node, and the node methods walk on from there. Names and values are views into that
 * tree, so nodes and views last only until the document is parsed again or destroyed. An empty
 * node answers with an empty result or the caller's default, so lookups can be chained without
 * checks.
 */
#include "engine/core/Xml.hpp"

#include <pugixml.hpp>

namespace engine {
namespace {
pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
} // namespace

std::string_view XmlNode::Name() const { return m_Node ? N(m_Node).name() : ""; }

// Compares whole names by length, so the view needs no terminating zero. An attribute present with
// an empty value gives an empty view, not nullopt.
std::optional<std::string_view> XmlNode::Attribute(std::string_view name) const
{
    if (!m_Node) return std::nullopt;
    for (pugi::xml_attribute a : N(m_Node).attributes()) {
        if (name == a.name()) return std::string_view(a.value());
    }
    return std::nullopt;
}

std::string_view XmlNode::AttributeOr(std::string_view name, std::string_view def) const
{
    auto a = Attribute(name);
    return a ? *a : def;
}

std::vector<std::pair<std::string_view, std::string_view>> XmlNode::Attributes() const
{
    std::vector<std::pair<std::string_view, std::string_view>> out;
    if (!m_Node) return out;
    for (pugi::xml_attribute a : N(m_Node).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::string_view XmlNode::Text() const { return m_Node ? N(m_Node).text().get() : ""; }

XmlNode XmlNode::Child(std::string_view name) const
{
    if (!m_Node) return {};
    for (pugi::xml_node c = N(m_Node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(c.internal_object());
    }
    return {};
}

// Skips anything that is not an element: with the text "hi" followed by an element b as children,
// the answer is b.
XmlNode XmlNode::FirstChild() const
{
    if (!m_Node) return {};
    for (pugi::xml_node c = N(m_Node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return XmlNode(c.internal_object());
    }
    return {};
}

XmlNode XmlNode::NextSibling() const
{
    if (!m_Node) return {};
    for (pugi::xml_node c = N(m_Node).next_sibling(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return XmlNode(c.internal_object());
    }
    return {};
}

XmlNode XmlNode::NextSibling(std::string_view name) const
{
    if (!m_Node) return {};
    for (pugi::xml_node c = N(m_Node).next_sibling(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(c.internal_object());
    }
    return {};
}

XmlNode XmlNode::Parent() const
{
    if (!m_Node) return {};
    pugi::xml_node p = N(m_Node).parent();
    // The parent of the root element is pugi's document node, which is not an element, so climbing
    // ends there with an empty node.
    return p && p.type() == pugi::node_element ? XmlNode(p.internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlNode::Children() const
{
    std::vector<XmlNode> out;
    for (XmlNode c = FirstChild(); c; c = c.NextSibling()) out.push_back(c);
    return out;
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const
{
    std::vector<XmlNode> out;
    for (XmlNode c = FirstChild(); c; c = c.NextSibling()) {
        if (c.Name() == name) out.push_back(c);
    }
    return out;
}

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : m_Impl(std::make_unique<Impl>()) {}
// Defaulted here because deleting Impl through unique_ptr needs its complete type.
XmlDocument::~XmlDocument() = default;
// Only the Impl pointer moves and the tree stays in place, so nodes already handed out remain
// usable.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text, std::string* error)
{
    // pugixml parses a private copy, so text may be freed afterwards; the previous tree is
    // discarded even if parsing fails.
    pugi::xml_parse_result r = m_Impl->doc.load_buffer(text.data(), text.size());
    if (!r) {
        if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
        // Drops whatever was parsed before the error, so Root answers an empty node after a
        // failure.
        m_Impl->doc.reset();
        return false;
    }
    return true;
}

XmlNode XmlDocument::Root() const
{
    pugi::xml_node e = m_Impl->doc.document_element();
    return e ? XmlNode(e.internal_object()) : XmlNode();
}

XmlNode XmlDocument::Child(std::string_view name) const
{
    for (pugi::xml_node c = m_Impl->doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(c.internal_object());
    }
    return {};
}

} // namespace engine
