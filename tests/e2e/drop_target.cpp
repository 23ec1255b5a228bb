// SPDX-License-Identifier: MIT
// A window that takes drops, for the end-to-end tests to drag onto: it writes
// what each drop carries to the file named on its command line: a line with
// the formats offered, a line a format it knows, "FORMAT: data" with the
// data's bytes percent-encoded, a line "action: N" with the drop's action,
// then "end". A drag's arrival over it, before any drop, is a line "over".
// Its client area is filled with the colour given, which a test finds in a
// picture of the screen where the display tells no titles.
#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <QWidget>

namespace {

class DropTarget : public QWidget
{
public:
    explicit DropTarget(const QString &record)
        : record(record)
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("Drop target"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        append("over\n");
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent *event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        const QMimeData *data = event->mimeData();
        QByteArray lines = "formats: " + data->formats().join(QLatin1Char(' ')).toUtf8() + '\n';
        for (const QString &format : {QStringLiteral("text/uri-list"), QStringLiteral("text/plain"),
                 QStringLiteral("text/html")}) {
            if (data->hasFormat(format))
                lines += format.toUtf8() + ": " + data->data(format).toPercentEncoding() + '\n';
        }
        lines += "action: " + QByteArray::number(int(event->dropAction())) + "\nend\n";
        append(lines);
    }

private:
    void append(const QByteArray &lines)
    {
        QFile file(record);
        if (file.open(QIODevice::Append))
            file.write(lines);
    }

    QString record;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QColor colour(argc == 7 ? QString::fromLatin1(argv[6]) : QString());
    if (!colour.isValid()) {
        qCritical("usage: drop_target RECORD X Y WIDTH HEIGHT COLOUR");
        return 2;
    }
    DropTarget target(QString::fromLocal8Bit(argv[1]));
    QPalette palette = target.palette();
    palette.setColor(QPalette::Window, colour);
    target.setPalette(palette);
    target.setAutoFillBackground(true);
    target.setGeometry(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt(),
        QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt());
    target.show();
    return application.exec();
}
