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
    : Form(parent, {"RetouchForm",
                    QString::fromUtf8("Finestra di ritocco"),
                    Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                    {kDesignClientWidth, kRetouchShortClient},
                    Opening::InPlaceOfMainWindow}) {
    using K = ControlKind;
    const char* g = "GroupBox1";
    const auto pictureArea = [this](QWidget* panel) -> QWidget* {
        ImageScrollArea = new QScrollArea(panel);
        ImageScrollArea->setFrameShape(QFrame::NoFrame);
        ImageScrollArea->setWidgetResizable(false);
        ImageScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Image = new TRetouchImage(this);
        ImageScrollArea->setWidget(Image);
        return ImageScrollArea;
    };
    const ColourPlaces places{{24, 8, 41, 41}, {0, 56}, {16, 56, 57, 13}, {80, 56}, 16, {13, 9, 76, 80}};
    // clang-format off
    Declare({
        {K::GroupBox, g, "", "Strumenti per il ritocco", "", {8, 8, 113, 233}, {}, Keep(GroupBox1)},
        {K::Image, "Image4", g, "", "Eyedropper", {8, 16, 33, 33}, {}, Keep(Image4)},
        {K::Label, "Label6", g, "Tasto destro del mouse", "", {40, 16, 62, 26}, {}, Keep(Label6)},
        {K::Image, "Image1", g, "", "Airbrush", {8, 48, 33, 33}, {}, Keep(Image1)},
        {K::RadioButton, "AirBrushRadioButton", g, "&Aerografo", "Airbrush tool", {40, 56, 65, 17},
         {}, Keep(AirBrushRadioButton)},
        {K::Image, "Image2", g, "", "Lighten", {8, 80, 33, 33}, {}, Keep(Image2)},
        {K::RadioButton, "LightenRadioButton", g, "&Illumina", "Lighten tool", {40, 88, 65, 17},
         {}, Keep(LightenRadioButton)},
        {K::Image, "Image3", g, "", "Darken", {8, 112, 33, 33}, {}, Keep(Image3)},
        {K::RadioButton, "DarkenRadioButton", g, "&Scurisci", "Darken tool", {40, 120, 65, 17},
         {}, Keep(DarkenRadioButton)},
        {K::Label, "Label4", g, "Dimensione", "", {32, 144, 0, 0}, {}, Keep(Label4)},
        {K::ScrollBar, "SizeScrollBar", g, "", "Size of tool", {24, 164, 65, 13},
         {}, Keep(SizeScrollBar), {kBrushMinSize, kBrushMaxSize, 10, kLargeStep}},
        {K::Label, "Label7", g, QString::fromUtf8("Opacità"), "", {40, 192, 0, 0}, {}, Keep(Label7)},
        {K::ScrollBar, "OpacityScrollBar", g, "", "Opacity of airbrush", {24, 212, 65, 13},
         {}, Keep(OpacityScrollBar), {1, kBrushMaxOpacity, 10, kLargeStep}},
        {K::PageControl, "PageControl", "", "", "", {8, 248, 113, 137}, {}, Keep(PageControl)},
    });
    // clang-format on
    // Both tabs show whole: never shortened, never hidden behind scroll arrows.
    PageControl->setUsesScrollButtons(false);
    PageControl->setElideMode(Qt::ElideNone);
    PageControl->tabBar()->setExpanding(false);
    Declare({{K::TabSheet, "RGB_page", "PageControl", "R&GB", "", {}, {}, Keep(RGB_page)}});
    Declare(ColourRows("RGB_page", places));
    Declare({{K::TabSheet, "Standard_page", "PageControl", "&Pallette", "", {}, {}, Keep(Standard_page)}});
    Declare(ColourGridRows("Standard_page", places));
    // clang-format off
    Declare({
        {K::Button, "OKButton", "", "&OK", "OK", {30, 392, 75, 25},
         [this] { OKButtonClick(); }, Keep(OKButton)},
        {K::Button, "CancelButton", "", "&Cancella", "Cancel", {30, 424, 75, 25},
         [this] { CancelButtonClick(); }, Keep(CancelButton)},
        {K::Panel, "ImagePanel", "", "", "", {128, 16, 329, 433}, {}, Keep(ImagePanel)},
        // Sized to the picture by Fit, not by the kit.
        {K::Placed, "ImageScrollArea", "ImagePanel", "", "", {}, {}, {}, {}, pictureArea},
        // Made after the picture's area, so it lies over the picture's top-left corner.
        {K::Button, "ReloadButton", "ImagePanel", "&Ricarica", "Reload the original image", {8, 8, 49, 17},
         [this] { ReloadButtonClick(); }, Keep(ReloadButton)},
    });
    // clang-format on
    Image4->setPixmap(RetouchToolPicture(RetouchGlyph::Eyedropper));
    Image1->setPixmap(RetouchToolPicture(RetouchGlyph::Airbrush));
    Image2->setPixmap(RetouchToolPicture(RetouchGlyph::Lighten));
    Image3->setPixmap(RetouchToolPicture(RetouchGlyph::Darken));
    Label6->setWordWrap(true);
    AirBrushRadioButton->setChecked(true);
    PageControl->setCurrentIndex(0);
    ShowColour();
    Kit()->RefuseMinimise();
    Finish();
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
    lengths.besidePicture = Kit()->Scaled(QRect(0, 0, kRetouchBesidePicture, 0)).width();
    lengths.besidePictureHeight = Kit()->Scaled(QRect(0, 0, 0, kRetouchBesidePictureHeight)).height();
    lengths.tallPicture = Kit()->Scaled(QRect(0, 0, 0, kRetouchTallPicture)).height();
    lengths.shortClient = Kit()->ClientSize().height();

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
    const QRect inset = Kit()->Scaled(QRect(8, 8, 8, 8));
    ImageScrollArea->setGeometry(inset.left(), inset.top(), fit.areaWidth, fit.areaHeight);
    const QPoint panelPlace = Kit()->Scaled(QRect(128, 16, 0, 0)).topLeft();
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
    // At the main window's place, but never reaching past the screen: OK and Cancel are the
    // window's only ways out.
    Present();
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
