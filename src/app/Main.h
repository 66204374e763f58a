// The main window: the menu bar built from the menu table, the client area that ReDraw paints,
// and the opening of the feature windows that menu items ask for.
#pragma once

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>

#include "document/Document.h"
#include "platform/Printer.h"

class QAction;
class QMenu;
class QScrollArea;

namespace lf {

class Canvas;
class WrappingMenuBar;

class TMainForm : public QMainWindow, public DocumentView {
    Q_OBJECT

public:
    // parameters: the command-line parameters after the program's name.
    explicit TMainForm(const QStringList& parameters = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up: the buffers, the picture named by the first parameter, the first redraw.
    void FormCreate(const QStringList& parameters);
    void FormClick() {}

    // DocumentView: the painter of the client area and the keeper of the menu state.
    void ReDraw() override;
    void UndoEnabledChanged(bool enabled) override;
    void PictureArrived() override;

    // The mouse on the client area, in client coordinates (not clamped: during a drag the
    // pointer may be outside, at negative coordinates or beyond the picture).
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // "&Zoom" and the right mouse button: shows or hides the zoom window, the check mark following.
    void ZoomMenuClick();

    // Prints the whole picture on the default printer, three dots a pixel from the top-left
    // corner of the printable area, on one page of that orientation (PrintPicture).
    void Print(Orientation orientation);

    // What the client area shows in area (client coordinates), as its paint shows it: the
    // picture as it is now, the frame and texts of the last redraw, the start marker of a press
    // since. What lies outside the client area is black.
    QImage ClientImage(const QRect& area) const;
    // The client area's size (the picture area, not counting scroll bars).
    QSize ClientSize() const;
    // The widget that receives the mouse (tests press and drag on it).
    QWidget* ClientArea() const;

    // The menu command or submenu of that component name ("OpenMenu", "FiltersMenu"), or
    // nullptr. A submenu's action is the one whose enabling enables everything under it.
    QAction* Action(const QString& componentName) const;
    QMenu* Menu(const QString& componentName) const;
    // The menu bar, whose rows hold the six menus.
    WrappingMenuBar* MenuBar() const { return menuBar_; }

    void SetCaption(const QString& caption);

    // The font of the two size texts.
    QFont TextFont() const;

protected:
    // Closing the main window, from "&Esci" or the title bar, ends the program even while
    // a tool window (zoom, resize) is still shown.
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window opens as "&Apri" with that name would; anything else dropped
    // gets the open refusal. Every drop is taken while "&Apri" can be chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    // What opening each feature window does, for the menu table's handlers.
    void InstallWindowOpeners();
    void FitWindowToClient(int width, int height);

    WrappingMenuBar* menuBar_ = nullptr;
    Canvas* canvas_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    int wrappedWidth_ = -1;  // the menu bar's last wrap: for this width and font, this height
    QFont wrappedFont_;
    int menuHeight_ = 0;
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QString> parentOf_;  // each item's menu, by component name; "" on the bar
};

extern TMainForm* MainForm;

}  // namespace lf
