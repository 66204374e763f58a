// The program entry: the application, the real dialogs, clipboard and cursor, the forms.
#include "app/Main.h"

#include <QApplication>
#include <QCursor>

#include "app/About.h"
#include "app/Forms.h"
#include "app/Platform.h"
#include "platform/Clipboard.h"
#include "platform/CpuPath.h"
#include "platform/Cursor.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "system/CupsPrinter.h"
#include "system/QtClipboard.h"
#include "system/QtDialogs.h"

int main(int argc, char** argv) {
    // The kernels' path is chosen now, so a LUMAFORGE_CPU that cannot be had is said at once.
    lf::ActiveCpuPath();
    // Before the application: the display connection is chosen when it starts.
    if (const QByteArray platform = lf::PreferredPlatform(argc, argv); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication application(argc, argv);
    // Only the name: a display name would be appended to every window title.
    QApplication::setApplicationName(lf::kApplicationTitle);
    // Every window takes the application's icon; the desktop name ties the windows to the
    // installed desktop entry (its icon and name in docks and task switchers).
    QApplication::setWindowIcon(lf::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lumaforge.Lumaforge"));

    lf::QtDialogs dialogs;
    lf::InstallDialogs(&dialogs);
    lf::QtClipboard clipboard;
    lf::InstallClipboard(&clipboard);
    lf::CupsPrinter printer;
    lf::InstallPrinter(&printer);
    lf::SetCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                       [] { QApplication::restoreOverrideCursor(); });

    // The other forms stay hidden until a command shows them.
    lf::CreateForms(application.arguments().mid(1));
    lf::MainForm->show();
    const int status = application.exec();
    lf::DestroyForms();

    lf::InstallDialogs(nullptr);
    lf::InstallClipboard(nullptr);
    lf::InstallPrinter(nullptr);
    lf::SetCursorHooks({}, {});
    return status;
}
