#pragma once

#include "data/outlineitem.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// A well-formed file whose top element is not an outline's; saving it would lose that element's attributes.
class NotAnOutlineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens an outline file as a document does: a fresh root bound to cell, loaded, and counted as unmodified.
// Raises FileError, XmlError or NotAnOutlineError; nothing is left half-loaded for the caller.
std::unique_ptr<COutlineItem> LoadOutline(const std::string& path, int* cell);

// The same from the text of a whole outline document (already decoded to UTF-8), as strictly.
std::unique_ptr<COutlineItem> ParseOutline(std::string_view text, int* cell);

// What a save does to the root before writing it: only the two upload attributes stay.
void KeepOnlyUploadAttributes(COutlineItem& root);

// Saves a document's root: only the two upload attributes of the root are kept, then the tree is written
// atomically and the tree counts as saved. Raises FileError or XmlError and leaves the tree modified on failure.
void SaveOutline(COutlineItem& root, const std::string& path);

// Saves a new outline to a file that must not exist yet, in the same form; raises FileError when it exists.
void SaveNewOutline(COutlineItem& root, const std::string& path);

// Number of items below root.
std::size_t CountItems(const COutlineItem& root);
