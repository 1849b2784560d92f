#pragma once

#include "data/xmlitem.h"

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
    // The finished objects of the elements still open, in document order; an element's own start where its frame
    // began. Only lists that get entries are made.
    struct Pending {
        xml_item::List children;
        xml_item::List properties;
        void MoveInto(xml_item& object, std::size_t firstChild, std::size_t firstProperty);
    };
};
