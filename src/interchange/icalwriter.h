#pragma once

#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "data/textsink.h"

#include <ctime>
#include <string>

struct IcalExportOptions {
    // The calendar's name (X-WR-CALNAME), the document's title.
    std::string title;
    // Names the tags for CATEGORIES; none writes no categories.
    const CTagVocabulary* tags = nullptr;
    // DTSTAMP of every entry.
    std::time_t stamp = 0;
};

// Writes one VTODO per item below root that has a start or due date or a repeat rule (deleted items are left
// out), each made and written by libical, in pieces into out.
void WriteIcal(const COutlineItem& root, const IcalExportOptions& options, TextSink& out);
