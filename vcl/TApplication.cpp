// SPDX-License-Identifier: MIT
#include "vcl/TApplication.h"

#include "vcl/Event.h"
#include "vcl/Exception.h"
#include "vcl/MessageDialog.h"
#include "vcl/PngIconEngine.h"
#include "vcl/TForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QScreen>

#include <cerrno>
#include <exception>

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
    qtApplication = std::make_unique<QApplication>(argc, argv);
    // The executable's version record, as the build states it.
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    QApplication::setWindowIcon(windowIcon());
}

void TApplication::adoptForm(TForm *form)
{
    forms.append(form);
    if (!mainForm)
        mainForm = form;
    // A window whose creation handler fails is created all the same: the
    // handler's error is shown on the way.
    form->DoCreate();
}

void TApplication::Run()
{
    if (mainForm) {
        mainForm->show();
        QApplication::exec();
    }
    for (const QPointer<TForm> &form : std::as_const(forms))
        delete form.data();
    forms.clear();
    qtApplication.reset();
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
    if (icon.isNull())
        icon = QIcon(new PngIconEngine(iconFiles()));
    return icon;
}

QIcon TApplication::windowIcon() const
{
    // A window manager reads every size a window's icon offers as it opens:
    // the icon offers the sizes it is drawn at on this screen, and no more.
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QList<int> sides;
    for (const int side : {16, 24, 32, 48})
        sides.append(qRound(side * ratio));
    return QIcon(new PngIconEngine(iconFiles(), sides));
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
