// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TImageList.h"
#include "vcl/TListView.h"

#include <QPixmap>
#include <QTest>

inline QIcon filledIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

inline void fill(TListView &list, int count)
{
    for (int i = 0; i < count; ++i) {
        TListItem *item = list.Items->Add();
        item->setCaption(QStringLiteral("Entry %1").arg(i));
        item->SubItems.Add(QStringLiteral("https://example.org/%1").arg(i));
        item->setImageIndex(i % 2);
    }
}

// A list as the main window has it: two columns, two image lists of two
// pictures each.
class ListFixture
{
public:
    ListFixture()
        : smallImages(16, 16)
        , largeImages(32, 32)
    {
        for (TImageList *images : {&smallImages, &largeImages}) {
            images->Add(filledIcon(Qt::red));
            images->Add(filledIcon(Qt::blue));
        }
        list.setColumns({QStringLiteral("Description"), QStringLiteral("Github link")});
        list.setColumnWidths({QStringLiteral("150"), QStringLiteral("auto")});
        list.setRowSelect(true);
        list.setSmallImages(&smallImages);
        list.setLargeImages(&largeImages);
        list.resize(600, 400);
    }

    // Fills the list with count items and shows it; false when it never shows.
    bool showFilled(int count)
    {
        fill(list, count);
        list.show();
        return QTest::qWaitForWindowExposed(&list);
    }

    TImageList smallImages;
    TImageList largeImages;
    TListView list;
};
