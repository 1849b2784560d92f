#include "outline/stepname.h"

#include <QRegularExpression>

#include <map>

namespace {

// Commands whose menu text, if any, does not name what they do in a few words.
const std::map<int, const char*>& ShortNames() {
    using namespace cmdid;
    static const std::map<int, const char*> names{
        {kNewSibling, "New Sibling"}, {kNewChild, "New Child"},
        {kDelete, "Delete"},          {kMoveUp, "Move Up"},
        {kMoveDown, "Move Down"},     {kIndent, "Indent"},
        {kOutdent, "Outdent"},        {kBold, "Bold"},
        {kApplyColour, "Colour"},     {kSelectColour, "Colour"},
        {kZoomIn, "Zoom In"},         {kZoomOut, "Zoom Out"},
        {kCopyWithNotes, "Copy"},     {kDisplayOptions, "Display Options"},
    };
    return names;
}

} // namespace

bool IsHistoryStep(int id) {
    using namespace cmdid;
    switch (id) {
    case kExpandAll:
    case kExpandOne:
    case kExpandTwo:
    case kExpandThree:
    case kExpandFour:
    case kExpandFive:
    case kCollapseAll:
    case kUndo:
    case kRedo:
    // Commands of the window, which may close the document or run a dialog's own loop, change no items.
    case kClose:
    case kFocusNote:
        return false;
    default:
        return true;
    }
}

QString StepName(const CommandText& row) {
    const auto& names = ShortNames();
    if (const auto it = names.find(row.id); it != names.end()) return QString::fromLatin1(it->second);
    QString text = row.menuText.isEmpty() ? row.prompt : row.menuText;
    if (text.isEmpty()) text = row.toolTip;
    // "Purge &Item\tCtrl + D" reads "Purge Item".
    text = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return text.simplified();
}
