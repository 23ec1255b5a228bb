// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TListView.h"

#include <QTest>

// The four view styles with the chooser's item for each, in the chooser's order.
struct ViewStyleRow
{
    TViewStyle style;
    const char *item;
};

inline constexpr ViewStyleRow viewStyles[] = {
    {vsIcon, "Icon"},
    {vsSmallIcon, "SmallIcon"},
    {vsList, "List"},
    {vsReport, "Report"},
};

// A "style" column and a row named after each chooser item, for the styles
// that pass the filter.
template<typename Filter>
void addViewStyleColumn(Filter keep)
{
    QTest::addColumn<TViewStyle>("style");
    for (const ViewStyleRow &row : viewStyles) {
        if (keep(row.style))
            QTest::newRow(row.item) << row.style;
    }
}

inline void addViewStyleColumn()
{
    addViewStyleColumn([](TViewStyle) { return true; });
}
