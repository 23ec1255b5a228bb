// SPDX-License-Identifier: MIT
// The yardstick for the start-up benchmark: about the least a Qt Widgets
// program can do to show what Quorvane shows, one titled window with a
// two-column list of 28 rows, at Quorvane's window size so that both draw
// the same area. Closing the window ends it.

#include <QApplication>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QTreeWidget list;
    list.setWindowTitle(QStringLiteral("Minimal"));
    list.setColumnCount(2);
    list.setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Link")});
    list.setRootIsDecorated(false);
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < 28; ++i) {
        const QString number = QString::number(i);
        rows.append(new QTreeWidgetItem({QStringLiteral("Project ") + number,
            QStringLiteral("https://github.com/owner/project") + number}));
    }
    list.addTopLevelItems(rows);
    list.resize(1103, 648);
    list.show();
    return app.exec();
}
