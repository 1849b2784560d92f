#pragma once

#include <string>
#include <string_view>

class COutlineItem;
class CPrintLayout;
class CPropColumns;
class QPrinter;

// Runs the layout's four steps on a printer for top's subtree: every page, or the printer's page range when one
// was chosen. Returns false with the reason when the printer cannot be drawn on.
bool PrintOutline(CPrintLayout& layout, const COutlineItem& top, const CPropColumns* columns,
                  std::string_view dateFormat, QPrinter& printer, std::string* error = nullptr);
