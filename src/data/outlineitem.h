#pragma once

#include "data/xmlitem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CColourPalette;
class COutlineItem;
class TextSink;

// One row of a printout: column bit to text.
using PrintRow = std::map<std::uint16_t, std::string>;
using PrintRows = std::vector<PrintRow>;

// Column bits of a print row and of the print column mask.
namespace printcol {
inline constexpr std::uint16_t kPriority = 1;
inline constexpr std::uint16_t kDeleted = 2;
inline constexpr std::uint16_t kChecked = 4;
inline constexpr std::uint16_t kTitle = 8;
inline constexpr std::uint16_t kProgress = 16;
inline constexpr std::uint16_t kDue = 32;
inline constexpr std::uint16_t kStart = 64;
inline constexpr std::uint16_t kFinish = 128;
inline constexpr std::uint16_t kCreate = 256;
inline constexpr std::uint16_t kNoteLine = 512;
} // namespace printcol

// The numbers a filter compares, as the item's texts give them: the two attributes and the four date properties.
struct ItemNumbers {
    long priority = 0;
    long progress = 0;
    std::uint32_t start = 0;
    std::uint32_t due = 0;
    std::uint32_t finish = 0;
    std::uint32_t create = 0;
};

// An outline item or the document root of a ZedevaVeri file. Its data stays in the element's attributes and
// properties exactly as the file holds them; the flags word mirrors the ones that are tested often, and the
// numbers a filter compares are kept beside the object once read.
class COutlineItem : public xml_item {
public:
    // Flag bits (an int word: the bit values are read across the program).
    static constexpr std::uint32_t kFlagDeleted = 1;
    static constexpr std::uint32_t kFlagRoot = 32;
    static constexpr std::uint32_t kFlagMatched = 256;
    static constexpr std::uint32_t kFlagShown = 512;
    static constexpr std::uint32_t kFlagHasNote = 2048;
    static constexpr std::uint32_t kFlagLinkToDo = 4096;
    static constexpr std::uint32_t kFlagLinkDatebook = 8192;

    static constexpr const char* kRootName = "VedovoZovoVudo";
    static constexpr const char* kItemName = "item";
    static constexpr const char* kTagLinkType = "2";
    // The dispColour of a new item when no colour was picked; "0" stands for it too.
    static constexpr const char* kDefaultColourIndex = "255";

    COutlineItem() = default;
    ~COutlineItem() override = default;

    [[nodiscard]] Ptr CreateNew() const override;
    void LoadFile(const std::string& path) override;
    // Loads a whole outline document from text as LoadFile does from a file, as strictly.
    void LoadText(std::string_view text);
    // New items get the default colour here; the overloads give them a palette index (the colour last picked).
    xml_item* InsertSibling() override { return InsertSibling(kDefaultColourIndex); }
    xml_item* AddChild() override { return AddChild(kDefaultColourIndex); }
    COutlineItem* InsertSibling(std::string_view colourIndex);
    COutlineItem* AddChild(std::string_view colourIndex);
    void SetChecked(bool on) override;
    void SetBold(bool on) override;
    void SetExpanded(bool on) override;
    void SetPositionDirty() override;
    [[nodiscard]] bool IsRoot() const override { return TestFlag(kFlagRoot); }
    void SetContentDirty(bool on) override;
    [[nodiscard]] std::string GetTitle() const override;
    [[nodiscard]] const char* GetClassName() const override { return "COutlineItem"; }

    void InitNewItem(std::string_view colourIndex);
    void InitRoot(int* cell);
    void DemoteRoot(std::string_view colourIndex);
    void ResetUploadState();
    void ApplyAttributesToFlags();

    // Identifiers (uniqueID). A root that keeps them complete gives each item that joins its tree without one the
    // next free identifier at once, so that a save finds none to give, which took a walk of the whole tree. The
    // joins are followed where they cost no more than the join itself: in a tree that records its changes (a
    // document's); a tree without a recorder stops keeping them at the first join anywhere on this thread.
    void KeepIdsComplete(std::uint64_t nextFree);
    [[nodiscard]] bool KeepsIdsComplete() const;
    // The first identifier free after a load into an empty root that found one on every item, for as long as
    // no item has joined since; 0 otherwise.
    [[nodiscard]] std::uint64_t LoadedIdsComplete() const;
    // The identifier an item holds; 0 when it has none (missing, "0" or not a number).
    [[nodiscard]] std::uint64_t StoredId() const;

    [[nodiscard]] std::string GetNote() const;
    void SetNote(const std::string& text);
    [[nodiscard]] bool HasNote() const { return TestFlag(kFlagHasNote); }
    [[nodiscard]] bool HasLink() const { return TestFlag(kFlagLinkToDo | kFlagLinkDatebook); }
    void SetTitle(const std::string& text);
    [[nodiscard]] std::string GetStartTime() const { return PropertyText("hhStartTime"); }
    [[nodiscard]] std::string GetDueTime() const { return PropertyText("hhTargetTime"); }
    [[nodiscard]] std::string GetFinishTime() const { return PropertyText("hhFinishTime"); }
    [[nodiscard]] std::string GetCreateTime() const { return PropertyText("hhCreateTime"); }
    [[nodiscard]] std::string GetPriority() const { return GetAttribute("priority"); }
    [[nodiscard]] std::string GetProgress() const { return GetAttribute("progress"); }
    void SetColour(const std::string& text, const CColourPalette& palette);
    [[nodiscard]] std::uint32_t GetColour(const CColourPalette& palette) const;
    void SetDeleted(bool on);
    [[nodiscard]] bool IsDeleted() const { return TestFlag(kFlagDeleted); }
    [[nodiscard]] bool IsContentDirty() const;
    void DeleteChecked();
    void PurgeDeleted();
    [[nodiscard]] int GetRowIndex(const COutlineItem* target, bool showDeleted, bool showChecked) const;
    void GetTagIDs(std::vector<std::string>& list) const;
    void SetTagIDs(const std::vector<std::string>& list);
    // Parsed on first use after any change to the texts they come from, so a filter pass reads one object.
    [[nodiscard]] const ItemNumbers& Numbers() const {
        if (!m_numbersRead) ReadNumbers();
        return m_numbers;
    }

    // Outline text and print rows.
    std::string& BuildOutlineText(std::string& text, const std::string& indent, bool includeNotes) const;
    // The same text into a sink, which may hand it on in pieces.
    void WriteOutlineText(TextSink& out, const std::string& indent, bool includeNotes) const;
    void AddItemsFromText(const std::string& text, std::string_view colourIndex);
    // Dates are written in the date format setting ("mmddyyyy", "ddmmyyyy", "yyyymmdd").
    void CollectPrintRows(PrintRows* rows, unsigned columnMask, const std::string& indent,
                          std::string_view dateFormat) const;
    [[nodiscard]] static std::vector<std::string> SplitNoteLines(const std::string& text);

    // Typed access to the children, which are all outline items.
    [[nodiscard]] COutlineItem* ChildAt(int index) const { return static_cast<COutlineItem*>(GetAt(index, false)); }
    [[nodiscard]] COutlineItem* ParentItem() const { return static_cast<COutlineItem*>(GetParent()); }

protected:
    void ValuesChanged() override { m_numbersRead = false; }
    void StructureLoaded(xml_item& object, std::size_t depth) override;
    void SubtreeJoined(xml_item& object) override;

private:
    // What loading does after parsing, unless each item was finished as it was loaded: the stored expansion made
    // consistent, the flags read.
    void FinishLoading();
    void ReadNumbers() const;
    // Reads the numbers, and gives the flag bits the stored values set (never the ones they clear); storedCollapsed,
    // when given, tells whether the item's expanded attribute is "no".
    std::uint32_t ReadStoredValues(bool* storedCollapsed) const;
    [[nodiscard]] std::string PropertyText(std::string_view name) const;
    void SetPropertyText(std::string_view name, const std::string& text);

    // What a root knows of its items' identifiers.
    enum class IdState : std::uint8_t { kUnknown, kLoadedComplete, kKept };
    // Loading starts (or stops, when it does not start fresh) the count of the identifiers it meets.
    void BeginIdCount();
    [[nodiscard]] COutlineItem& RootItem();
    // A new item: its defaults, name and title, before it joins a tree.
    [[nodiscard]] Ptr MakeNewItem(std::string_view colourIndex, const char* title) const;

    mutable bool m_numbersRead = false;
    bool m_loadingFresh = false; // loading into an object without children: each item is finished as it comes
    // Whether no item joined a tree without a recorder since the root came to know its identifiers.
    [[nodiscard]] bool NoUnfollowedJoinSince() const;
    IdState m_idState = IdState::kUnknown;
    std::uint32_t m_joinStamp = 0; // of a root: the count of unfollowed joins when it came to know them
    std::uint64_t m_nextFreeId = 0; // of a root: above every identifier of its items, once known
    mutable ItemNumbers m_numbers;
};

// The element names that form an outline's structure; every other sub-element is a property.
const xml_item::ChildNames& OutlineChildNames();
