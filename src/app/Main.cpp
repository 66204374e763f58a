// The main window: start-up, the redraw of the client area, the menus connected to the table's
// handlers and their state, and the feature windows the handlers open.
#include "app/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/About.h"
#include "app/Canvas.h"
#include "app/Glyphs.h"
#include "app/Print.h"
#include "app/Resize.h"
#include "capture/Webcam.h"
#include "commands/EditorCommands.h"
#include "commands/MenuTable.h"
#include "commands/Windows.h"
#include "customfilter/Custom.h"
#include "document/PictureFiles.h"
#include "filters/Palette.h"
#include "platform/CommandGuard.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Printer.h"
#include "retouch/Retouch.h"
#include "twain/Scan.h"
#include "widgets/FormKit.h"
#include "widgets/MenuBar.h"

namespace lf {

TMainForm* MainForm = nullptr;

namespace {

constexpr int kMinimumClientWidth = 260;

}  // namespace

TMainForm::TMainForm(const QStringList& parameters, QWidget* parent) : QMainWindow(parent) {
    MainForm = this;
    setObjectName("MainForm");
    setWindowTitle(kApplicationTitle);
    // Single border, system menu and minimise: the user cannot resize or maximise the window,
    // whose client area always takes the picture's size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    menuBar_ = new WrappingMenuBar(this);
    setMenuWidget(menuBar_);

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("ClientScrollArea");
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas_ = new Canvas(this);
    scrollArea_->setWidget(canvas_);
    setCentralWidget(scrollArea_);
    setAcceptDrops(true);
    // Only closing this window ends the program (closeEvent). While retouching hides it, the
    // toolkit would otherwise end the program as soon as any other window closed last: the About
    // box, or the scanner's window at the end of a scan.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    SetDocumentView(this);
    // The window redraws when a box that covered it closes.
    SetAfterBoxHook([this] {
        try {
            ReDraw();
        } catch (...) {
            // A redraw that fails leaves the window as it was; the box that just closed has
            // already said what went wrong.
        }
    });
    InstallMainWindowHooks({
        [this](bool enabled) { setEnabled(enabled); },
        [this](bool visible) { setVisible(visible); },
        [this](int left, int top) { move(left, top); },
        [this] {
            return TPoint{x(), y()};
        },
        [this] { close(); },
    });
    InstallWindowOpeners();
    FormCreate(parameters);
}

TMainForm::~TMainForm() {
    SetAfterBoxHook({});
    if (&CurrentView() == this) SetDocumentView(nullptr);
    // A window made while this one still lived (a test's next start) has installed its own.
    if (MainForm == this) {
        InstallMainWindowHooks({});
        lf::InstallWindowOpeners({});
        MainForm = nullptr;
    }
}

void TMainForm::FormCreate(const QStringList& parameters) {
    BuildMenus();

    // The buffers as a fresh start has them.
    MainBitmap.FreeImage();
    WorkBitmap.FreeImage();
    UndoBitmap.FreeImage();
    ZoomBitmap.SetSize(kZoomBitmapWidth, kZoomBitmapHeight);

    // Only the first parameter counts. Anything but a regular file (a folder, a device, a
    // pipe that would block the start) is "not an existing file".
    const std::string parameter =
        parameters.isEmpty() ? std::string() : QFile::encodeName(parameters.first()).toStdString();
    if (!parameter.empty()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(parameter, error)) {
            CurrentFile = parameter;
            RunGuarded([&] { OpenFile(CurrentFile); });
        } else {
            ShowInformation(parameter + " does not exist.");
        }
    }
    RunGuarded([this] { ReDraw(); });
}

void TMainForm::BuildMenus() {
    for (const MenuEntry& entry : MenuTable()) {
        const QString component = QString::fromUtf8(entry.component);
        const QString caption = QString::fromUtf8(entry.caption);
        QMenu* parentMenu = *entry.parent ? menus_.at(QString::fromUtf8(entry.parent)) : nullptr;
        parentOf_[component] = QString::fromUtf8(entry.parent);

        if (IsSubmenu(entry)) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar_->AddMenu(caption);
            menu->setObjectName(component);
            menu->menuAction()->setObjectName(component);
            // Disabling a submenu's own action makes everything under it unreachable.
            menu->menuAction()->setEnabled(entry.enabledAtStart);
            menus_[component] = menu;
            actions_[component] = menu->menuAction();
            continue;
        }

        QAction* action = nullptr;
        if (caption == "-") {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(Glyph(entry.glyph), caption);
            if (*entry.shortcut) {
                action->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
                // The shortcuts also work while one of the program's tool windows is active.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            action->setCheckable(entry.checkable);
            action->setEnabled(entry.enabledAtStart);
        }
        action->setObjectName(component);
        actions_[component] = action;
        if (caption == "-") continue;

        // The table's own test fails on a command without a handler; should one slip through, it
        // stays inert rather than throw into the event loop.
        if (!entry.handler) continue;
        const MenuHandler& run = entry.handler;
        connect(action, &QAction::triggered, this, [this, action, run](bool checked) {
            // The check mark is the handler's to set (it shows a window's visibility), so
            // undo the toggle that the trigger itself made.
            if (action->isCheckable()) action->setChecked(!checked);
            // A disabled item, or one inside a disabled submenu, cannot be chosen; nor can
            // anything while the main window itself is disabled.
            if (!action->isEnabled() || !isEnabled()) return;
            for (QString up = parentOf_.at(action->objectName()); !up.isEmpty(); up = parentOf_.at(up))
                if (!actions_.at(up)->isEnabled()) return;
            RunGuarded(run);
        });
    }
}

QImage TMainForm::ClientImage(const QRect& area) const { return canvas_->Image(area); }

QSize TMainForm::ClientSize() const { return canvas_->size(); }

QWidget* TMainForm::ClientArea() const { return canvas_; }

QAction* TMainForm::Action(const QString& componentName) const {
    const auto found = actions_.find(componentName);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* TMainForm::Menu(const QString& componentName) const {
    const auto found = menus_.find(componentName);
    return found == menus_.end() ? nullptr : found->second;
}

void TMainForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

QFont TMainForm::TextFont() const { return Canvas::TextFont(); }

void TMainForm::ReDraw() {
    // The client area keeps its minimum width; its height is the picture's.
    const int width = std::max(kMinimumClientWidth, MainBitmap.Width());
    const int height = MainBitmap.Height();
    OrderSelection();
    // Only what lies over the picture is kept; the picture is painted from its own rows when
    // the client area is painted, and only where it is exposed.
    canvas_->ShowSelection(SelRect);
    FitWindowToClient(width, height);
    SetCaption(QFile::decodeName(QByteArray::fromStdString(WindowCaption())));
    canvas_->update();
}

void TMainForm::FitWindowToClient(int width, int height) {
    canvas_->setFixedSize(width, height);

    // A picture larger than the screen is shown one to one from its top-left corner inside
    // scroll bars, rather than in a window larger than the screen.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int maxWidth = std::max(kMinimumClientWidth, available.width() - 16);
    const int maxHeight = std::max(64, available.height() - menuBar_->sizeHint().height() - 48);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool scrollX = width > maxWidth;
    bool scrollY = height > maxHeight;
    if (scrollY && width + bar > maxWidth) scrollX = true;
    if (scrollX && height + bar > maxHeight) scrollY = true;
    const bool scrolled = scrollX || scrollY;
    // Setting a policy lays the scroll bars out again and repaints them, even when it is the same.
    const Qt::ScrollBarPolicy horizontal = scrollX ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy vertical = scrollY ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (scrollArea_->horizontalScrollBarPolicy() != horizontal)
        scrollArea_->setHorizontalScrollBarPolicy(horizontal);
    if (scrollArea_->verticalScrollBarPolicy() != vertical) scrollArea_->setVerticalScrollBarPolicy(vertical);
    scrollArea_->setFixedSize(scrolled ? std::min(width + (scrollY ? bar : 0), maxWidth) : width,
                              scrolled ? std::min(height + (scrollX ? bar : 0), maxHeight) : height);

    const int areaW = scrollArea_->width();
    // All six menus stay on the bar: at a narrow width it wraps onto more rows. Wrapping lays the
    // rows out anew, which repaints the whole window, so it is done only when the width or the
    // font has changed since.
    if (areaW != wrappedWidth_ || menuBar_->font() != wrappedFont_) {
        menuHeight_ = menuBar_->Wrap(areaW);
        wrappedWidth_ = areaW;
        wrappedFont_ = menuBar_->font();
    }
    const int menuHeight = menuHeight_;
    const QSize before = size();
    setFixedSize(areaW, scrollArea_->height() + menuHeight);

    // A window that grew keeps its lower part and scroll bars in reach; one the user moved
    // partly off the screen stays where it is through every other redraw.
    const QSize after = size();
    if (isVisible() && (after.width() > before.width() || after.height() > before.height()))
        KeepOnScreen(this);
}

void TMainForm::UndoEnabledChanged(bool enabled) { Action("UndoMenu")->setEnabled(enabled); }

void TMainForm::PictureArrived() {
    for (const char* name : PictureCommands()) Action(name)->setEnabled(true);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    const QAction* open = Action("OpenMenu");
    if (open != nullptr && open->isEnabled()) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TMainForm::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    // Several files: the first. A name that is not a local file (a web address, text) is no file.
    std::optional<std::string> name;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        name = QFile::encodeName(urls.first().toLocalFile()).toStdString();
    // Opened once the drop is over, so that a box shown meanwhile does not hold up the program
    // the file came from.
    QTimer::singleShot(0, this, [name] {
        RunGuarded([&] {
            if (!name) {
                ShowInformation(kOpenRefusal);
                return;
            }
            CurrentFile = *name;
            OpenFile(CurrentFile);
        });
    });
}

void TMainForm::InstallWindowOpeners() {
    lf::InstallWindowOpeners({
        {FeatureWindow::Zoom, [this] { ZoomMenuClick(); }},
        {FeatureWindow::Retouch,
         [] {
             if (RetouchForm) RetouchForm->Open();
         }},
        {FeatureWindow::CustomFilter,
         [] {
             if (!CustomFilterForm) return;
             // The formula window keeps the main window disabled until its OK or Cancel.
             EnableMainWindow(false);
             CustomFilterForm->Open();
         }},
        {FeatureWindow::Palette,
         [] {
             if (PaletteForm) PaletteForm->Open();
         }},
        {FeatureWindow::Resize,
         [] {
             if (ResizeForm) ResizeForm->Open();
         }},
        {FeatureWindow::Print,
         [] {
             if (PrintForm) PrintForm->Open();
         }},
        {FeatureWindow::Video,
         [this] {
             if (!VideoForm) return;
             // The check mark follows the window, also when "&Ok" or the close box hides it.
             connect(VideoForm, &TVideoForm::VisibilityChanged, Action("WebcameraMenu"), &QAction::setChecked,
                     Qt::UniqueConnection);
             VideoForm->Open();
             Action("WebcameraMenu")->setChecked(true);
         }},
        {FeatureWindow::Scanner, [] { ScanCommand(); }},
        {FeatureWindow::About,
         [] {
             if (AboutBox) AboutBox->Open();
         }},
    });
}

void TMainForm::Print(Orientation orientation) { PrintPicture(orientation); }

}  // namespace lf
