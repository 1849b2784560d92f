#pragma once

#include "data/pendingvalue.h"
#include "data/xmlitem.h"

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Writes an item's tree as XML text a piece at a time, so that a caller can stop between any two pieces and go on
// later: first a pass that finds the subtrees too large to be one piece, then the pieces in document order. A large
// subtree is written as its element's head, its children's pieces, then its end tag. Each step does a bounded
// amount of work; the tree must not change between steps.
//
// Pending values are written in place of the tree's values. Everything above their items is written as heads and
// tails, so that the element of a value's item is always built by a piece of its own and is patched there; an
// item that no longer stands in the tree is passed over.
class XmlPieceWriter {
public:
    explicit XmlPieceWriter(const xml_item& root, const PendingValues& pending = {});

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
    void PatchElement(pugi::xml_node element, const xml_item& item) const;

    std::vector<Sizing> m_sizing; // the sizing pass, children before their parent
    std::unordered_set<const xml_item*> m_large;
    PendingValues m_values;
    std::unordered_map<const xml_item*, std::vector<std::size_t>> m_patches; // positions in m_values
    std::vector<Pending> m_pending;
    pugi::xml_document m_piece;
};
