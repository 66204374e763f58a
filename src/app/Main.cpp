// The main window: start-up, the redraw of the client area, the menus and their state, and the
// File and Edit commands.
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
#include <set>
#include <string>

#include "app/About.h"
#include "app/Canvas.h"
#include "app/Glyphs.h"
#include "app/Print.h"
#include "app/Resize.h"
#include "capture/Webcam.h"
#include "commands/MenuTable.h"
#include "customfilter/Custom.h"
#include "document/PictureFiles.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "filters/Palette.h"
#include "platform/Clipboard.h"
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
constexpr const char* kOpenFilter = "Images|*.bmp;*.jpg;*.jpeg";
constexpr const char* kSaveFilter = "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg";
constexpr const char* kSaveDefaultExtension = "bmp|jpg";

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
    });
    FormCreate(parameters);
}

TMainForm::~TMainForm() {
    SetAfterBoxHook({});
    InstallMainWindowHooks({});
    if (&CurrentView() == this) SetDocumentView(nullptr);
    if (MainForm == this) MainForm = nullptr;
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

namespace {

// The window's own handlers; the filter and geometry items take theirs from those tables by
// component name, and any other item does nothing.
MenuHandler WindowHandler(std::string_view component) {
    using M = TMainForm;
    static const std::pair<const char*, MenuHandler> handlers[] = {
        {"OpenMenu", &M::OpenMenuClick},
        {"SaveasMenu", &M::SaveasMenuClick},
        {"PrintMenu", &M::PrintMenuClick},
        {"ExitMenu", &M::ExitMenuClick},
        {"UndoMenu", &M::UndoMenuClick},
        {"CopyMenu", &M::CopyMenuClick},
        {"PasteMenu", &M::PasteMenuClick},
        {"SelectallMenu", &M::SelectallMenuClick},
        {"StatisticsMenu", &M::StatisticsMenuClick},
        {"ZoomMenu", &M::ZoomMenuClick},
        {"RetouchMenu", &M::RetouchMenuClick},
        {"CustomfilterMenu", &M::CustomfilterMenuClick},
        {"FeatherMenu", &M::FeatherMenuClick},
        {"ResizeMenu", &M::ResizeMenuClick},
        {"WebcameraMenu", &M::WebcameraMenuClick},
        {"ScanMenu", &M::ScanMenuClick},
        {"AboutMenu", &M::AboutMenuClick},
    };
    for (const auto& [name, handler] : handlers)
        if (component == name) return handler;
    return nullptr;
}

}  // namespace

void TMainForm::BuildMenus() {
    std::set<std::string> submenus;
    for (const MenuEntry& entry : MenuTable())
        if (*entry.parent) submenus.insert(entry.parent);

    std::map<QString, QString> parentOf;
    for (const MenuEntry& entry : MenuTable()) {
        const QString component = QString::fromUtf8(entry.component);
        const QString caption = QString::fromUtf8(entry.caption);
        QMenu* parentMenu = *entry.parent ? menus_.at(QString::fromUtf8(entry.parent)) : nullptr;
        parentOf[component] = QString::fromUtf8(entry.parent);

        if (submenus.count(entry.component)) {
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

        std::function<void()> run;
        if (const MenuHandler handler = WindowHandler(entry.component)) {
            run = [this, handler] { (this->*handler)(); };
        } else if (const FilterCommand* filter = FindFilterCommand(entry.component)) {
            run = [stages = filter->stages] { RunEditingCommand(stages); };
        } else if (const GeometryCommand* geometry = FindGeometryCommand(entry.component)) {
            run = geometry->run;
        }
        if (!run) continue;  // an item whose command comes later

        connect(action, &QAction::triggered, this, [this, action, run, parentOf](bool checked) {
            // The check mark is the handler's to set (it shows a window's visibility), so
            // undo the toggle that the trigger itself made.
            if (action->isCheckable()) action->setChecked(!checked);
            // A disabled item, or one inside a disabled submenu, cannot be chosen; nor can
            // anything while the main window itself is disabled.
            if (!action->isEnabled() || !isEnabled()) return;
            for (QString up = parentOf.at(action->objectName()); !up.isEmpty(); up = parentOf.at(up))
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

void TMainForm::OpenMenuClick() {
    const std::optional<std::string> name = CurrentDialogs().OpenFileName(kOpenFilter, "");
    if (!name) return;
    CurrentFile = *name;
    OpenFile(CurrentFile);
}

void TMainForm::SaveasMenuClick() {
    const std::optional<std::string> chosen =
        CurrentDialogs().SaveFileName(kSaveFilter, kSaveDefaultExtension);
    if (!chosen) return;
    const std::string name = WithDefaultExtension(*chosen, kSaveDefaultExtension);
    std::error_code error;
    if (std::filesystem::exists(name, error) && !AskConfirmation("File exists. Overwrite?")) return;
    CurrentFile = name;
    SaveFile(CurrentFile);
}

void TMainForm::ExitMenuClick() {
    if (AskConfirmation("Uscire ora?")) close();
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

void TMainForm::UndoMenuClick() { RestoreUndo(); }

void TMainForm::CopyMenuClick() {
    struct Release {
        ~Release() { WorkBitmap.FreeImage(); }
    } release;
    CopySelection(MainBitmap, SelRect, WorkBitmap);
    CurrentClipboard().SetPicture(WorkBitmap);
}

void TMainForm::PasteMenuClick() {
    std::optional<Bitmap> picture = CurrentClipboard().GetPicture();
    if (!picture) {
        ShowInformation("No clipboard data available.");
        return;
    }
    CurrentFile.clear();
    PictureArrives(std::move(*picture));
}

// Commands whose windows come later: present in the menus, doing nothing yet.
void TMainForm::ScanMenuClick() { ScanCommand(); }

void TMainForm::CustomfilterMenuClick() {
    if (!CustomFilterForm) return;
    EnableMainWindow(false);
    CustomFilterForm->Open();
}

void TMainForm::FeatherMenuClick() {
    if (!PaletteForm) return;
    UpdateUndo();
    PaletteForm->Open();
}

void TMainForm::AboutMenuClick() {
    if (AboutBox) AboutBox->Open();
}

void TMainForm::PrintMenuClick() {
    if (PrintForm) PrintForm->Open();
}

void TMainForm::Print(Orientation orientation) {
    Printer& printer = CurrentPrinter();
    printer.SetOrientation(orientation);
    const std::string title = CurrentFile.empty() ? std::string(kApplicationTitle)
                                                  : std::filesystem::path(CurrentFile).filename().string();
    printer.BeginDoc(title);
    // A drawing that fails leaves no half-made job behind.
    struct AbortUnlessEnded {
        Printer& printer;
        bool ended = false;
        ~AbortUnlessEnded() {
            if (!ended) printer.Abort();
        }
    } job{printer};
    printer.StretchDraw(Rect(0, 0, 3 * MainBitmap.Width(), 3 * MainBitmap.Height()), MainBitmap);
    printer.EndDoc();
    job.ended = true;
}

void TMainForm::RetouchMenuClick() {
    if (RetouchForm) RetouchForm->Open();
}

void TMainForm::WebcameraMenuClick() {
    if (!VideoForm) return;
    // The check mark follows the window, also when "&Ok" or the close box hides it.
    connect(VideoForm, &TVideoForm::VisibilityChanged, Action("WebcameraMenu"), &QAction::setChecked,
            Qt::UniqueConnection);
    VideoForm->Open();
    Action("WebcameraMenu")->setChecked(true);
}

void TMainForm::ResizeMenuClick() {
    if (ResizeForm) ResizeForm->Open();
}

}  // namespace lf
