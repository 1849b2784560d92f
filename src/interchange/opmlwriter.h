#pragma once

#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "data/textsink.h"

#include <string>

struct OpmlExportOptions {
    // The head's title when the outline carries none of its own (a document's file name, say).
    std::string title;
    // Names the tags beside their identifiers; none writes identifiers only.
    const CTagVocabulary* tags = nullptr;
};

// Appends the whole outline below root as an OPML 2.0 document: one outline element per item with its title as
// "text" and its note as "_note", and everything else the item holds in Tarvo's namespace, so that ReadOpml gives
// the same outline back.
void WriteOpml(const COutlineItem& root, const OpmlExportOptions& options, TextSink& out);
void WriteOpml(const COutlineItem& root, const OpmlExportOptions& options, std::string& out);
