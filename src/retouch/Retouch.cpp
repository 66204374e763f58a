// The retouch window: its controls at their places, the brushes and the eyedropper on the mouse,
// and the round trip of the picture through the exchange file.
#include "retouch/Retouch.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <filesystem>

#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "document/PictureFiles.h"
#include "platform/BmpCodec.h"
#include "platform/CommandGuard.h"
#include "retouch/Brushes.h"
#include "retouch/RetouchGlyphs.h"
#include "retouch/WindowFit.h"
#include "widgets/ColorGrid.h"
#include "widgets/ColourPicker.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {

TRetouchForm* RetouchForm = nullptr;

namespace {

constexpr int kDesignClientWidth = 482;
constexpr int kLargeStep = 10;

// The pixel under the pointer; a drag may carry it outside the picture, to negative coordinates.
int PixelCoordinate(double position) { return static_cast<int>(std::floor(position)); }

void RemoveExchangeFile() {
    // The file is ours, in the private folder; one already gone is no error.
    std::error_code ignored;
    std::filesystem::remove(RetouchExchangeFile(), ignored);
}

}  // namespace

TRetouchImage::TRetouchImage(TRetouchForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Image");
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRetouchImage::SetPicture(Bitmap&& picture) {
    picture_ = std::move(picture);
    resize(picture_.Width(), picture_.Height());
    update();
}

void TRetouchImage::Changed(const TRect& rect) {
    if (rect.Right > rect.Left && rect.Bottom > rect.Top)
        update(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
}

void TRetouchImage::paintEvent(QPaintEvent* event) {
    if (picture_.Empty()) return;
    // A view of the rows, no copy: only the rectangle to repaint is converted and drawn.
    const QImage view(picture_.Bits(), picture_.Width(), picture_.Height(),
                      static_cast<qsizetype>(picture_.Stride()), QImage::Format_BGR888);
    QPainter painter(this);
    const QRect area = event->rect() & view.rect();
    painter.drawImage(area.topLeft(), view, area);
}

void TRetouchImage::mousePressEvent(QMouseEvent* event) {
    const int x = PixelCoordinate(event->position().x());
    const int y = PixelCoordinate(event->position().y());
    RunGuarded([&] { form_->ImageMouseDown(event->button(), x, y); });
}

void TRetouchImage::mouseMoveEvent(QMouseEvent* event) {
    const int x = PixelCoordinate(event->position().x());
    const int y = PixelCoordinate(event->position().y());
    RunGuarded([&] { form_->ImageMouseMove(x, y); });
}

void TRetouchImage::mouseReleaseEvent(QMouseEvent* event) {
    RunGuarded([&] { form_->ImageMouseUp(event->button()); });
}

TRetouchForm::TRetouchForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("RetouchForm");
    setWindowTitle(QString::fromUtf8("Finestra di ritocco"));
    kit_ = new FormKit(this, kDesignClientWidth, kRetouchShortClient);
    kit_->RefuseMinimise();
    FormKit& k = *kit_;

    GroupBox1 = k.GroupBox(this, "GroupBox1", "Strumenti per il ritocco", QRect(8, 8, 113, 233));
    QWidget* g = GroupBox1;
    const auto toolPicture = [&](const char* name, RetouchGlyph glyph, const char* hint, QRect place) {
        QLabel* picture = k.Image(g, name, place);
        picture->setPixmap(RetouchToolPicture(glyph));
        picture->setToolTip(hint);
        return picture;
    };
    Image4 = toolPicture("Image4", RetouchGlyph::Eyedropper, "Eyedropper", QRect(8, 16, 33, 33));
    Label6 = k.Label(g, "Label6", "Tasto destro del mouse", QRect(40, 16, 62, 26));
    Label6->setWordWrap(true);
    Image1 = toolPicture("Image1", RetouchGlyph::Airbrush, "Airbrush", QRect(8, 48, 33, 33));
    AirBrushRadioButton = k.RadioButton(g, "AirBrushRadioButton", "&Aerografo", QRect(40, 56, 65, 17));
    AirBrushRadioButton->setToolTip("Airbrush tool");
    AirBrushRadioButton->setChecked(true);
    Image2 = toolPicture("Image2", RetouchGlyph::Lighten, "Lighten", QRect(8, 80, 33, 33));
    LightenRadioButton = k.RadioButton(g, "LightenRadioButton", "&Illumina", QRect(40, 88, 65, 17));
    LightenRadioButton->setToolTip("Lighten tool");
    Image3 = toolPicture("Image3", RetouchGlyph::Darken, "Darken", QRect(8, 112, 33, 33));
    DarkenRadioButton = k.RadioButton(g, "DarkenRadioButton", "&Scurisci", QRect(40, 120, 65, 17));
    DarkenRadioButton->setToolTip("Darken tool");
    Label4 = k.Label(g, "Label4", "Dimensione", QPoint(32, 144));
    SizeScrollBar =
        k.HorizontalScrollBar(g, "SizeScrollBar", QRect(24, 164, 65, 13), kBrushMinSize, kBrushMaxSize, 10);
    SizeScrollBar->setToolTip("Size of tool");
    Label7 = k.Label(g, "Label7", QString::fromUtf8("Opacità"), QPoint(40, 192));
    OpacityScrollBar =
        k.HorizontalScrollBar(g, "OpacityScrollBar", QRect(24, 212, 65, 13), 1, kBrushMaxOpacity, 10);
    OpacityScrollBar->setToolTip("Opacity of airbrush");

    PageControl = k.PageControl(this, "PageControl", QRect(8, 248, 113, 137));
    // Both tabs show whole: never shortened, never hidden behind scroll arrows.
    PageControl->setUsesScrollButtons(false);
    PageControl->setElideMode(Qt::ElideNone);
    PageControl->tabBar()->setExpanding(false);
    RGB_page = k.TabSheet(PageControl, "RGB_page", "R&GB");
    ColorShape = k.ShapeControl(RGB_page, "ColorShape", QRect(24, 8, 41, 41));
    ColorShape->setToolTip("Current color");
    ColorShape->SetBrushColor(Qt::black);
    Label1 = k.Label(RGB_page, "Label1", "R:", QPoint(0, 56));
    Label2 = k.Label(RGB_page, "Label2", "G:", QPoint(0, 72));
    Label3 = k.Label(RGB_page, "Label3", "B:", QPoint(0, 88));
    RScrollBar = k.HorizontalScrollBar(RGB_page, "RScrollBar", QRect(16, 56, 57, 13), 0, 255, 0,
                                       [this] { RScrollBarChange(); });
    RScrollBar->setToolTip("Red channel");
    GScrollBar = k.HorizontalScrollBar(RGB_page, "GScrollBar", QRect(16, 72, 57, 13), 0, 255, 0,
                                       [this] { GScrollBarChange(); });
    GScrollBar->setToolTip("Green channel");
    BScrollBar = k.HorizontalScrollBar(RGB_page, "BScrollBar", QRect(16, 88, 57, 13), 0, 255, 0,
                                       [this] { BScrollBarChange(); });
    BScrollBar->setToolTip("Blue channel");
    for (ScrollBar* bar : {SizeScrollBar, OpacityScrollBar, RScrollBar, GScrollBar, BScrollBar})
        bar->setPageStep(kLargeStep);
    RLabel = k.Label(RGB_page, "RLabel", "0", QPoint(80, 56));
    GLabel = k.Label(RGB_page, "GLabel", "0", QPoint(80, 72));
    BLabel = k.Label(RGB_page, "BLabel", "0", QPoint(80, 88));
    Standard_page = k.TabSheet(PageControl, "Standard_page", "&Pallette");
    ColorGrid = new lf::ColorGrid(Standard_page);
    ColorGrid->setObjectName("ColorGrid");
    ColorGrid->OnChange = [this] { ColorGridChange(); };
    k.Place(ColorGrid, QRect(13, 9, 76, 80));
    PageControl->setCurrentIndex(0);

    OKButton = k.Button(this, "OKButton", "&OK", "OK", QRect(30, 392, 75, 25), [this] { OKButtonClick(); });
    CancelButton = k.Button(this, "CancelButton", "&Cancella", "Cancel", QRect(30, 424, 75, 25),
                            [this] { CancelButtonClick(); });

    ImagePanel = k.Panel(this, "ImagePanel", QRect(128, 16, 329, 433));
    ImageScrollArea = new QScrollArea(ImagePanel);
    ImageScrollArea->setObjectName("ImageScrollArea");
    ImageScrollArea->setFrameShape(QFrame::NoFrame);
    ImageScrollArea->setWidgetResizable(false);
    ImageScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image = new TRetouchImage(this);
    ImageScrollArea->setWidget(Image);
    // Made after the picture's area, so it lies over the picture's top-left corner.
    ReloadButton = k.Button(ImagePanel, "ReloadButton", "&Ricarica", "Reload the original image",
                            QRect(8, 8, 49, 17), [this] { ReloadButtonClick(); });

    k.Arrange();
    Fit();
    FormCreate();
}

void TRetouchForm::FormCreate() {
    painting_ = false;
    picking_ = false;
}

void TRetouchForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The kit has placed every control again for the new font; the picture's area follows.
    if (event->type() == QEvent::FontChange) Fit();
}

void TRetouchForm::closeEvent(QCloseEvent* event) {
    // OK and Cancel are the only ways out: the main window stays hidden until one of them runs.
    if (event->spontaneous()) event->ignore();
}

void TRetouchForm::Fit() {
    // Until a picture arrives the window keeps its design size.
    if (Image->Picture().Empty()) return;
    RetouchFrameLengths lengths;
    lengths.besidePicture = kit_->Scaled(QRect(0, 0, kRetouchBesidePicture, 0)).width();
    lengths.besidePictureHeight = kit_->Scaled(QRect(0, 0, 0, kRetouchBesidePictureHeight)).height();
    lengths.tallPicture = kit_->Scaled(QRect(0, 0, 0, kRetouchTallPicture)).height();
    lengths.shortClient = kit_->ClientSize().height();

    const TPoint mainPlace = MainWindowPosition();
    QScreen* screen = QGuiApplication::screenAt(QPoint(mainPlace.X, mainPlace.Y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    QSize room(1 << 20, 1 << 20);
    if (screen) {
        // Before the first showing the frame is a usual one, so a large picture's window still fits.
        room = screen->availableGeometry().marginsRemoved(WindowFrame(this)).size();
    }
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ImageScrollArea);
    const RetouchWindowFit fit =
        FitRetouchWindow(Image->width(), Image->height(), lengths, room.width(), room.height(), barExtent);

    ImageScrollArea->setHorizontalScrollBarPolicy(fit.horizontalBar ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
    ImageScrollArea->setVerticalScrollBarPolicy(fit.verticalBar ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    // The picture sits at the same inset inside the panel as the reload button over it.
    const QRect inset = kit_->Scaled(QRect(8, 8, 8, 8));
    ImageScrollArea->setGeometry(inset.left(), inset.top(), fit.areaWidth, fit.areaHeight);
    const QPoint panelPlace = kit_->Scaled(QRect(128, 16, 0, 0)).topLeft();
    ImagePanel->setGeometry(panelPlace.x(), panelPlace.y(), fit.areaWidth + inset.left() + inset.width(),
                            fit.areaHeight + inset.top() + inset.height());
    setFixedSize(fit.clientWidth, fit.clientHeight);
}

void TRetouchForm::Load(const std::string& fileName) {
    // Decoded in full first: a file that cannot be read leaves the window as it was.
    Bitmap picture = LoadBmpFile(fileName);
    Image->SetPicture(std::move(picture));
    ImageScrollArea->horizontalScrollBar()->setValue(0);
    ImageScrollArea->verticalScrollBar()->setValue(0);
    Fit();
}

void TRetouchForm::Open() {
    const std::string file = RetouchExchangeFile();
    SaveFile(file);
    Load(file);
    const TPoint place = MainWindowPosition();
    ShowMainWindow(false);
    move(place.X, place.Y);
    show();
    move(place.X, place.Y);
    // At the main window's place, but never reaching past the screen: OK and Cancel are the
    // window's only ways out.
    KeepOnScreen(this);
    raise();
    activateWindow();
}

void TRetouchForm::RScrollBarChange() { Picker().BarChanged(RScrollBar, RLabel); }
void TRetouchForm::GScrollBarChange() { Picker().BarChanged(GScrollBar, GLabel); }
void TRetouchForm::BScrollBarChange() { Picker().BarChanged(BScrollBar, BLabel); }
void TRetouchForm::ColorGridChange() { Picker().GridChanged(); }

ColourPicker TRetouchForm::Picker() const {
    return {RScrollBar, GScrollBar, BScrollBar, RLabel, GLabel, BLabel, ColorShape, ColorGrid};
}

void TRetouchForm::RunSelectedTool(int x, int y) {
    if (AirBrushRadioButton->isChecked())
        AirBrush(x, y);
    else if (LightenRadioButton->isChecked())
        LightenDarken(x, y, OpacityScrollBar->Position());
    else if (DarkenRadioButton->isChecked())
        LightenDarken(x, y, -OpacityScrollBar->Position());
}

void TRetouchForm::AirBrush(int x, int y) {
    Image->Changed(lf::AirBrush(Image->Picture(), x, y, SizeScrollBar->Position(),
                                OpacityScrollBar->Position(), static_cast<uint8_t>(RScrollBar->Position()),
                                static_cast<uint8_t>(GScrollBar->Position()),
                                static_cast<uint8_t>(BScrollBar->Position())));
}

void TRetouchForm::LightenDarken(int x, int y, int amount) {
    Image->Changed(lf::LightenDarken(Image->Picture(), x, y, SizeScrollBar->Position(), amount));
}

void TRetouchForm::PickColor(int x, int y) {
    const uint32_t colour = lf::PickColor(Image->Picture(), x, y);
    RScrollBar->SetPosition(GetR(colour));
    GScrollBar->SetPosition(GetG(colour));
    BScrollBar->SetPosition(GetB(colour));
}

void TRetouchForm::ImageMouseDown(Qt::MouseButton button, int x, int y) {
    if (button == Qt::LeftButton) {
        painting_ = true;
        RunSelectedTool(x, y);
    } else {
        picking_ = true;
        PickColor(x, y);
    }
}

void TRetouchForm::ImageMouseMove(int x, int y) {
    if (painting_) RunSelectedTool(x, y);
    if (picking_) PickColor(x, y);
}

void TRetouchForm::ImageMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        painting_ = false;
    else
        picking_ = false;
}

void TRetouchForm::ReloadButtonClick() { Load(RetouchExchangeFile()); }

void TRetouchForm::OKButtonClick() {
    const std::string file = RetouchExchangeFile();
    // The snapshot was taken when the retouch command opened this window; the picture's return
    // redraws.
    RunEditingCommand({.snapshot = Snapshot::TakenEarlier,
                       .stages = {[&] {
                           SaveBmpFile(Image->Picture(), file);
                           OpenFile(file);
                       }},
                       .redraw = false});
    RemoveExchangeFile();
    MoveMainWindow(pos().x(), pos().y());
    // Hidden, not closed: with the main window hidden too, closing the last window would end
    // the program.
    hide();
    ShowMainWindow(true);
}

void TRetouchForm::CancelButtonClick() {
    MoveMainWindow(pos().x(), pos().y());
    RemoveExchangeFile();
    hide();
    ShowMainWindow(true);
}

}  // namespace lf
