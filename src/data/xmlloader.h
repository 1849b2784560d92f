#pragma once

#include "data/xmlitem.h"

namespace pugi {
class xml_node;
}
class XmlDocument;

// Fills an xml_item tree from a parsed document without recursion and without parsing anything twice. The
// document is used up on the way: each element is freed as soon as its object is complete, so the parsed tree and
// the objects made from it are never both held whole, and the objects reuse the memory the elements gave back.
class XmlLoader {
public:
    // Raises XmlError, through the document, for an attribute given twice.
    static void Load(xml_item& target, XmlDocument& document, const xml_item::ChildNames* childNames);

private:
    class AttributeReader;
    // Sizes the lists up front; only lists that will get entries are made.
    static void ReserveLists(xml_item& object, const pugi::xml_node& element, const xml_item::ChildNames* names);
};
