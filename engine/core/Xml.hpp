#pragma once
// Read-only XML document (elements, attributes, inner text) over pugixml.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return m_Node != nullptr; }
    std::string_view Name() const;
    // Attribute text, or nullopt when absent.
    std::optional<std::string_view> Attribute(std::string_view name) const;
    std::string_view AttributeOr(std::string_view name, std::string_view def) const;
    std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;
    // Concatenated text of the node's own text children.
    std::string_view Text() const;
    XmlNode Child(std::string_view name) const;
    XmlNode FirstChild() const;
    XmlNode NextSibling() const;
    XmlNode NextSibling(std::string_view name) const;
    XmlNode Parent() const;
    // Element children in document order (all, or those with the name).
    std::vector<XmlNode> Children() const;
    std::vector<XmlNode> Children(std::string_view name) const;

private:
    friend class XmlDocument;
    explicit XmlNode(void* node) : m_Node(node) {}
    void* m_Node = nullptr;   // pugi::xml_node_struct*
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses text; on failure answers false and puts the reason (with the offset) in *error.
    bool Parse(std::string_view text, std::string* error = nullptr);
    XmlNode Root() const;             // the document element
    XmlNode Child(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace engine
