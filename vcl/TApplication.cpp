// SPDX-License-Identifier: MIT
#include "vcl/TApplication.h"

#include "vcl/Event.h"
#include "vcl/Exception.h"
#include "vcl/MessageDialog.h"
#include "vcl/PngIconEngine.h"
#include "vcl/StartupMessages.h"
#include "vcl/TForm.h"
#include "vcl/WaylandPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

TApplication *const Application = &TApplication::instance();

TApplication &TApplication::instance()
{
    static TApplication application;
    return application;
}

TApplication::TApplication()
{
    // Events are the layer's lowest piece: they learn of the application only
    // through the handler it installs.
    setEventExceptionHandler([](QObject *Sender) { instance().HandleException(Sender); });
}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    if (QCoreApplication::instance())
        return;
#ifdef __GLIBC__
    argv[0] = program_invocation_name;
#else
    static char name[] = "application";
    argv[0] = name;
#endif
    // Windows' user-interface font is rarely installed elsewhere; these have
    // close enough metrics that texts still fit the sizes laid out for it.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
            QStringLiteral("Nimbus Sans")});
    {
        const StartupMessages messages(argv[0]);
        qtApplication = std::make_unique<QApplication>(argc, argv);
    }
    // The executable's version record, as the build states it.
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    // A Wayland compositor knows a window by its app_id alone, which Qt takes
    // from here; without it, docks and switchers find no desktop entry, so
    // no name and no icon. X11's WM_CLASS stays the executable's name, which
    // the entry's StartupWMClass names.
    QApplication::setDesktopFileName(QStringLiteral(QUORVANE_DESKTOP_ID));
    QApplication::setWindowIcon(Icon());
}

void TApplication::adoptForm(TForm *form)
{
    forms.append(form);
    if (!mainForm) {
        mainForm = form;
        form->endsProgram = true;
    }
    // A window whose creation handler fails is created all the same: the
    // handler's error is shown on the way.
    form->DoCreate();
}

int TApplication::Run()
{
    int status = 0;
    if (std::exchange(formFailed, false)) {
        // The error was shown as the window was made; without the window the
        // program has nothing to do.
        status = 1;
    } else if (mainForm) {
        mainForm->show();
        status = QApplication::exec();
    }
    // Qt's Wayland platform can hang as it is taken down (seen with 6.4 and
    // 6.11): told to stop just after the main thread has prepared a read for
    // it, its event thread leaves without cancelling that read; its
    // frame-callback thread then waits for that read for ever, in
    // wl_display_read_events, and the main thread for that thread. The
    // program keeps nothing, and the compositor takes its window away as it
    // ends (TForm::closeEvent left it standing), so on Wayland the program
    // ends here, before anything is taken down.
    if (isWaylandPlatform(QGuiApplication::platformName())) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    for (const QPointer<TForm> &form : std::as_const(forms))
        delete form.data();
    forms.clear();
    // Pixmaps cannot outlive the application that made them.
    icon = QIcon();
    qtApplication.reset();
    return status;
}

QString TApplication::Title() const
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

namespace {

// The program's picture, a PNG file for each size it is drawn at, by side.
QMap<int, QString> iconFiles()
{
    QMap<int, QString> files;
    const QDir sizes(QStringLiteral(":/ICON/MAINICON"));
    for (const QFileInfo &file : sizes.entryInfoList(QDir::Files))
        files.insert(file.baseName().toInt(), file.filePath());
    return files;
}

} // namespace

QIcon TApplication::Icon() const
{
    // A platform draws every size a window's icon offers as the window opens,
    // so the icon offers the sizes a window's icon is drawn at, and no more;
    // each is drawn from the file of the screen's pixel size.
    if (icon.isNull())
        icon = QIcon(new PngIconEngine(iconFiles(), {16, 24, 32, 48}));
    return icon;
}

void TApplication::HandleException(QObject *Sender)
{
    Q_UNUSED(Sender);
    try {
        if (const std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const Exception &error) {
        ShowException(error.Message());
    } catch (const std::exception &error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
}

void TApplication::ShowException(const QString &message)
{
    QString text = message;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    MessageDialog::show({Title(), text, QMessageBox::Critical, QMessageBox::Ok});
}
