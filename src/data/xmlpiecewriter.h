#pragma once

#include "data/xmlitem.h"

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// Writes an item's tree as XML text a piece at a time, so that a caller can stop between any two pieces and go on
// later: first a pass that finds the subtrees too large to be one piece, then the pieces in document order. A large
// subtree is written as its element's head, its children's pieces, then its end tag. Each step does a bounded
// amount of work; the tree must not change between steps.
class XmlPieceWriter {
public:
    explicit XmlPieceWriter(const xml_item& root);

    // Does the next step, writing to out when it is a piece; false once the whole tree has been written.
    bool WriteNext(pugi::xml_writer& out);
    [[nodiscard]] bool Done() const { return m_sizing.empty() && m_pending.empty(); }

private:
    struct Sizing {
        const xml_item* item;
        std::size_t next;
        std::size_t size;
    };
    struct Pending {
        const xml_item* item;
        std::string tail; // an end tag still to be written, when item is null
    };

    void SizeSome();
    void WritePiece(pugi::xml_writer& out);

    std::vector<Sizing> m_sizing; // the sizing pass, children before their parent
    std::unordered_set<const xml_item*> m_large;
    std::vector<Pending> m_pending;
    pugi::xml_document m_piece;
};
