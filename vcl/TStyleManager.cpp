// SPDX-License-Identifier: MIT
#include "vcl/TStyleManager.h"

#include "vcl/Exception.h"
#include "vcl/MessageDialog.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QMetaEnum>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>

namespace {

// The folder of the resources that hold styles, searched by style name.
constexpr auto styleResources = QLatin1String(":/VCLSTYLE");

// Empty until TrySetStyle succeeds for the first time; the reference lets it store the new name.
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

// A file that cannot be opened gives a style with an empty name and the default palette.
StyleFile readStyle(const QString &path)
{
    QFile file(path);
    StyleFile style;
    if (!file.open(QIODevice::ReadOnly))
        return style;

    const QString text = QString::fromUtf8(file.readAll());
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // The first colon divides the line, so a value may hold more of them. A # counts as a
        // comment only in the first column: "Window: #202020" gives the key Window and the value
        // #202020.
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
            // A key that names no colour role is ignored; a role's colour goes to all colour
            // groups.
            bool known = false;
            const int role = roles.keyToValue(key.toLatin1().constData(), &known);
            if (known)
                style.palette.setColor(QPalette::ColorRole(role), QColor::fromString(value));
        }
    }
    return style;
}

// The look a style has given the application, kept for the program's life.
struct HeldLook
{
    QString baseStyle;
    QPalette palette;
    QPointer<QStyle> style;
    // The system's colours are in force instead of the palette: the system
    // asks for high contrast.
    bool systemColours = false;
};

std::optional<HeldLook> &heldLook()
{
    static std::optional<HeldLook> look;
    return look;
}

void putStyleBack()
{
    HeldLook &look = *heldLook();
    if (QApplication::style() == look.style)
        return;
    QStyle *base = QStyleFactory::create(look.baseStyle);
    if (!base)
        return;
    // Known before Qt sends its style-change events, which would otherwise
    // be taken for another change.
    look.style = base;
    QApplication::setStyle(base);
}

void putStyleColoursOn(HeldLook &look)
{
    QApplication::setPalette(look.palette);
    // The roles the style leaves out Qt fills from the platform's palette,
    // which a desktop can change later: the whole palette is kept as it is
    // now, every role set.
    QPalette complete = QApplication::palette();
    complete.setResolveMask(~QPalette::ResolveMask(0));
    look.palette = complete;
    QApplication::setPalette(complete);
}

void putColoursBack()
{
    // Qt leaves a palette equal to the one in force alone, with no events,
    // so putting the colours back cannot start another round.
    const HeldLook &look = *heldLook();
    if (!look.systemColours)
        QApplication::setPalette(look.palette);
}

void followContrast()
{
    HeldLook &look = *heldLook();
    const bool high = TStyleManager::HighContrast();
    if (high == look.systemColours)
        return;
    look.systemColours = high;
    if (high) {
        // A palette with no role set takes every colour from the platform,
        // and goes on following it as the system's colours change.
        QApplication::setPalette(QPalette());
    } else {
        putStyleColoursOn(look);
    }
}

// Sees every event the application delivers, before its receiver does. Qt
// changes the application's style and palette synchronously, and sends its
// change events in the same call, so what is put back here is in force
// before anything is drawn.
class LookKeeper : public QObject
#ifdef _WIN32
    ,
                   public QAbstractNativeEventFilter
#endif
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!heldLook())
            return false;
        switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
            if (watched == QCoreApplication::instance())
                putColoursBack();
            break;
        case QEvent::StyleChange:
            // Sent to each widget that takes the application's style.
            if (watched->isWidgetType())
                putStyleBack();
            break;
        case QEvent::ThemeChange:
            followContrast();
            break;
        default:
            break;
        }
        return false;
    }

#ifdef _WIN32
    // Windows tells its top-level windows that high contrast was turned on
    // or off with WM_SETTINGCHANGE for SPI_SETHIGHCONTRAST, and that the
    // system's colours changed, as a contrast theme changes them, with
    // WM_SYSCOLORCHANGE.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        Q_UNUSED(result);
        if (!heldLook() || eventType != "windows_generic_MSG")
            return false;
        const MSG *windowsMessage = static_cast<const MSG *>(message);
        if ((windowsMessage->message == WM_SETTINGCHANGE
                && windowsMessage->wParam == SPI_SETHIGHCONTRAST)
            || windowsMessage->message == WM_SYSCOLORCHANGE) {
            followContrast();
        }
        return false;
    }
#endif
};

void keepLook()
{
    static QPointer<LookKeeper> keeper;
    if (keeper)
        return;
    keeper = new LookKeeper;
    // Owned by the application, whose events it watches.
    keeper->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
#ifdef _WIN32
    QCoreApplication::instance()->installNativeEventFilter(keeper);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    QObject::connect(QGuiApplication::styleHints()->accessibility(),
        &QAccessibilityHints::contrastPreferenceChanged, keeper, [] {
            if (heldLook())
                followContrast();
        });
#endif
}

void holdLook(const StyleFile &style)
{
    keepLook();
    HeldLook &look = heldLook().emplace();
    look.baseStyle = style.baseStyle;
    look.palette = style.palette;
    look.systemColours = TStyleManager::HighContrast();
    putStyleBack();
    if (look.systemColours)
        QApplication::setPalette(QPalette());
    else
        putStyleColoursOn(look);
}

// The system's own look lets go of the style held: the colours are the
// platform's again, and a style or palette set later stays.
void releaseLook()
{
    heldLook().reset();
    QApplication::setPalette(QPalette());
}

} // namespace

bool TStyleManager::TrySetStyle(const QString &name, bool ShowErrorDialog)
{
    if (name.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0) {
        releaseLook();
        activeStyleName().clear();
        return true;
    }
    QDirIterator resources(styleResources, QDir::Files);
    while (resources.hasNext()) {
        const StyleFile style = readStyle(resources.next());
        if (style.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        holdLook(style);
        activeStyleName() = style.name;
        return true;
    }
    if (ShowErrorDialog) {
        MessageDialog::show(
            {QStringLiteral("Error"), formatMessage(QStringLiteral("Style '%s' not found"), name),
                QMessageBox::Critical, QMessageBox::Close});
    }
    return false;
}

QString TStyleManager::ActiveStyleName()
{
    return activeStyleName();
}

bool TStyleManager::HighContrast()
{
    const QByteArray stated = qgetenv("QUORVANE_HIGH_CONTRAST");
    if (stated == "1")
        return true;
    if (stated == "0")
        return false;
#ifdef _WIN32
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)
        && (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
#elif QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    // Qt 6.10 brought the desktop's contrast preference to Qt's style hints.
    return QGuiApplication::styleHints()->accessibility()->contrastPreference()
        == Qt::ContrastPreference::HighContrast;
#else
    // Qt before 6.10 does not say whether the desktop asks for high contrast.
    return false;
#endif
}
