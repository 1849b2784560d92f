#pragma once

#include "data/outlineitem.h"
#include "data/textsink.h"

#include <string>

// Appends the outline below root as a Markdown task list: one "- [ ]" or "- [x]" item per outline item, nested two
// spaces a level, deleted titles struck through ("~~title~~"), each note as an indented paragraph below its item.
// ReadMarkdown gives back the titles, notes, marks and structure.
void WriteMarkdown(const COutlineItem& root, TextSink& out);
void WriteMarkdown(const COutlineItem& root, std::string& out);
