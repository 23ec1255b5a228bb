// SPDX-License-Identifier: MIT
#include "vcl/TStyleManager.h"

#include "vcl/Exception.h"
#include "vcl/MessageDialog.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The folder of the resources that hold styles, searched by style name.
constexpr auto styleResources = QLatin1String(":/VCLSTYLE");

QString &activeStyleName()
{
    static QString name;
    return name;
}

struct StyleFile
{
    QString name;
    QString baseStyle;
    QPalette palette;
};

StyleFile readStyle(const QString &path)
{
    QFile file(path);
    StyleFile style;
    if (!file.open(QIODevice::ReadOnly))
        return style;

    const QString text = QString::fromUtf8(file.readAll());
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (line.startsWith(QLatin1Char('#')) || colon < 0)
            continue;
        const QString key = line.left(colon).trimmed().toString();
        const QString value = line.sliced(colon + 1).trimmed().toString();
        if (key == QLatin1String("Name")) {
            style.name = value;
        } else if (key == QLatin1String("Qt-Style")) {
            style.baseStyle = value;
        } else {
            bool known = false;
            const int role = roles.keyToValue(key.toLatin1().constData(), &known);
            if (known)
                style.palette.setColor(QPalette::ColorRole(role), QColor::fromString(value));
        }
    }
    return style;
}

} // namespace

bool TStyleManager::TrySetStyle(const QString &name, bool ShowErrorDialog)
{
    QDirIterator resources(styleResources, QDir::Files);
    while (resources.hasNext()) {
        const StyleFile style = readStyle(resources.next());
        if (style.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (QStyle *base = QStyleFactory::create(style.baseStyle))
            QApplication::setStyle(base);
        QApplication::setPalette(style.palette);
        activeStyleName() = style.name;
        return true;
    }
    if (ShowErrorDialog) {
        MessageDialog::show(
            {QStringLiteral("Error"), FormatMessage(QStringLiteral("Style '%s' not found"), name),
                QMessageBox::Critical, QMessageBox::Close});
    }
    return false;
}

QString TStyleManager::ActiveStyleName()
{
    return activeStyleName();
}
