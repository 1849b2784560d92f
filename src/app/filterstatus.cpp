/*
 * Formats the active filter's match count; without an active, named filter the text is empty. Only
 * a total of exactly 1 takes "item".
 */
#include "app/filterstatus.h"

#include "outline/tarvoview.h"

#include <QCoreApplication>

QString FilterStatusText(const QString& filterName, const OutlineDisplayState& state) {
    if (!state.filterActive || filterName.isEmpty()) return {};
    const QString items = state.filterItems == 1 ? QCoreApplication::translate("CMainFrame", "item")
                                                 : QCoreApplication::translate("CMainFrame", "items");
    // One arg call fills all four places, so a "%2" in a filter name stays as typed.
    return QStringLiteral("%1: %2 of %3 %4")
        .arg(filterName, QString::number(state.filterMatched), QString::number(state.filterItems), items);
}
