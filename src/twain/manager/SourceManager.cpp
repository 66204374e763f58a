// DSM_Entry: the manager's triplets over SANE, and its source-selection dialog.
#include "twain/manager/SourceManager.h"

#include <sane/sane.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "twain/Twain.h"
#include "twain/manager/Source.h"

namespace twaindsm {
namespace {

struct Device {
    std::string name;
    QString description;  // vendor and model
    QString vendor;
    QString model;
};

// Set by MSG_OPENDSM and cleared by MSG_CLOSEDSM; every DAT_IDENTITY message fails with
// TWCC_SEQERROR while it is false, and a second MSG_OPENDSM fails the same way.
bool managerOpen = false;
// Condition code of the last failure, shared by manager and source calls; DAT_STATUS MSG_GET
// reports it and then resets it to TWCC_SUCCESS.
TW_UINT16 condition = TWCC_SUCCESS;
// At most one open source: MSG_OPENDS refuses a second with TWCC_MAXCONNECTIONS, and MSG_CLOSEDSM
// is refused while this holds one.
std::unique_ptr<Source> source;
TW_IDENTITY sourceIdentity{};

// Records the condition and returns TWRC_FAILURE, so each failing path is a single return
// Fail(code).
TW_UINT16 Fail(TW_UINT16 code) {
    condition = code;
    return TWRC_FAILURE;
}

// Gives an empty list when sane_get_devices fails or yields no list; SANE_FALSE for local_only
// asks for network devices as well as local ones.
std::vector<Device> Devices() {
    std::vector<Device> devices;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return devices;
    for (const SANE_Device** d = list; *d != nullptr; ++d) {
        Device device;
        device.name = (*d)->name;
        device.vendor = QString::fromUtf8((*d)->vendor);
        device.model = QString::fromUtf8((*d)->model);
        // Trimming drops the joining space when vendor or model is empty, e.g. vendor "" and model
        // "X" give "X".
        device.description = (device.vendor + " " + device.model).trimmed();
        devices.push_back(std::move(device));
    }
    return devices;
}

// Reads only the first line, trimmed; when the file cannot be opened the result is empty and
// MSG_OPENDS falls back to the first device.
std::string DefaultSource() {
    QFile file(DefaultSourceFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readLine().trimmed().toStdString();
}

// The folder is made first because QSaveFile does not create it; QSaveFile writes a temporary file
// and replaces the old one only on commit, and a failure to open is silently ignored.
void SetDefaultSource(const std::string& name) {
    const QString path = DefaultSourceFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::fromStdString(name + "\n"));
    file.commit();
}

// Fills a 34-byte identity string with at most 33 bytes of UTF-8 and zeroes the rest, so the field
// is always terminated.
void Copy34(char (&to)[34], const QString& text) {
    const QByteArray bytes = text.toUtf8().left(33);
    std::memset(to, 0, sizeof to);
    std::memcpy(to, bytes.constData(), size_t(bytes.size()));
}

// Clears the whole identity before filling it; Version.Info carries the SANE device name, and
// ProductName uses that name when the model is empty. Callers pass Id 0 for MSG_USERSELECT and 2
// for the opened source.
void Describe(TW_IDENTITY& identity, const Device& device, TW_UINT32 id) {
    identity = TW_IDENTITY{};
    identity.Id = id;
    identity.Version.MajorNum = 1;
    identity.Version.Language = TWLG_ENGLISH;
    identity.Version.Country = TWCY_USA;
    Copy34(identity.Version.Info, QString::fromStdString(device.name));
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    Copy34(identity.Manufacturer, device.vendor);
    Copy34(identity.ProductFamily, "SANE");
    Copy34(identity.ProductName, device.model.isEmpty() ? QString::fromStdString(device.name) : device.model);
}

// The selection dialog: every device, the default one chosen. The chosen index, or -1.
int ChooseDevice(const std::vector<Device>& devices, const std::string& current) {
    QDialog dialog;
    dialog.setObjectName("SelectSourceDialog");
    dialog.setWindowTitle("Select Source");
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(devices.empty() ? "No scanners were found." : "Sources:", &dialog);
    caption->setObjectName("SourcesLabel");
    layout->addWidget(caption);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("SourceList");
    for (const Device& d : devices)
        list->addItem(d.description + " (" + QString::fromStdString(d.name) + ")");
    // Preselects the row whose SANE name matches the stored default; with duplicate names the last
    // match wins.
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == current) list->setCurrentRow(int(i));
    // Falls back to the first row when the stored default is not listed.
    if (list->currentRow() < 0 && !devices.empty()) list->setCurrentRow(0);
    // Wide enough for the longest device name and tall enough for eight of them at the font in
    // use, within the screen; a longer list scrolls.
    const QFontMetrics metrics(list->font());
    // The width starts from 30 average characters, so short names still give a usable list.
    int widest = metrics.averageCharWidth() * 30;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
    // Width is the widest entry plus two characters of margin plus a scrollbar; height is eight
    // lines, e.g. a line spacing of 17 gives 136 pixels before the frame is added.
    QSize wanted(
        widest + metrics.averageCharWidth() * 2 + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
        metrics.lineSpacing() * 8);
    wanted += QSize(2 * list->frameWidth(), 2 * list->frameWidth());
    // Caps the size at three quarters of the available screen, e.g. 1440 by 810 on a 1920 by 1080
    // desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 3 / 4);
    list->setMinimumSize(wanted);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("Select", &dialog);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    // With no devices, only Cancel can close the dialog, so it always returns -1.
    ok->setEnabled(!devices.empty());
    auto* cancel = new QPushButton("Cancel", &dialog);
    cancel->setObjectName("CancelButton");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return -1;
    return list->currentRow();
}

TW_UINT16 ManagerCall(TW_IDENTITY* origin, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    switch (dat) {
        case DAT_PARENT:
            if (msg == MSG_OPENDSM) {
                if (managerOpen) return Fail(TWCC_SEQERROR);
                SANE_Int version = 0;
                if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return Fail(TWCC_BUMMER);
                managerOpen = true;
                // Gives the application the Id 1 only when it arrives with Id 0.
                if (origin != nullptr && origin->Id == 0) origin->Id = 1;
                condition = TWCC_SUCCESS;
                return TWRC_SUCCESS;
            }
            if (msg == MSG_CLOSEDSM) {
                if (!managerOpen) return Fail(TWCC_SEQERROR);
                // Closing the manager with a source open would call sane_exit under an open
                // handle, so it is refused.
                if (source) return Fail(TWCC_SEQERROR);
                sane_exit();
                managerOpen = false;
                return TWRC_SUCCESS;
            }
            return Fail(TWCC_BADPROTOCOL);
        case DAT_IDENTITY: {
            if (!managerOpen) return Fail(TWCC_SEQERROR);
            auto* identity = static_cast<TW_IDENTITY*>(data);
            if (msg == MSG_USERSELECT) {
                const std::vector<Device> devices = Devices();
                const int chosen = ChooseDevice(devices, DefaultSource());
                // Cancel keeps the stored default and returns TWRC_CANCEL without setting a
                // condition.
                if (chosen < 0) return TWRC_CANCEL;
                // The choice goes to the file rather than to memory, because MSG_OPENDS reads it
                // back from there.
                SetDefaultSource(devices[size_t(chosen)].name);
                if (identity != nullptr) Describe(*identity, devices[size_t(chosen)], 0);
                return TWRC_SUCCESS;
            }
            if (msg == MSG_OPENDS) {
                if (source) return Fail(TWCC_MAXCONNECTIONS);
                const std::vector<Device> devices = Devices();
                if (devices.empty()) return Fail(TWCC_NODS);
                const std::string wanted = DefaultSource();
                // Starts from the first device; the loop replaces it with the stored default when
                // that device is still listed.
                const Device* device = &devices.front();
                for (const Device& d : devices)
                    if (d.name == wanted) device = &d;
                SANE_Handle handle = nullptr;
                // On failure nothing is stored, so a later MSG_OPENDS may try again.
                if (sane_open(device->name.c_str(), &handle) != SANE_STATUS_GOOD || handle == nullptr)
                    return Fail(TWCC_OPERATIONERROR);
                source = std::make_unique<Source>(handle, device->name, device->description);
                Describe(sourceIdentity, *device, 2);
                if (identity != nullptr) *identity = sourceIdentity;
                condition = TWCC_SUCCESS;
                return TWRC_SUCCESS;
            }
            if (msg == MSG_CLOSEDS) {
                if (!source) return Fail(TWCC_SEQERROR);
                // Destroys the Source object, which frees a later MSG_OPENDS and allows
                // MSG_CLOSEDSM.
                source.reset();
                return TWRC_SUCCESS;
            }
            return Fail(TWCC_BADPROTOCOL);
        }
        case DAT_STATUS:
            if (msg != MSG_GET || data == nullptr) return Fail(TWCC_BADPROTOCOL);
            static_cast<TW_STATUS*>(data)->ConditionCode = condition;
            condition = TWCC_SUCCESS;
            return TWRC_SUCCESS;
        default:
            return Fail(TWCC_BADPROTOCOL);
    }
}

// Serves every call that has a destination; the destination identity is not examined, so all of
// them reach the one open source, and TWCC_BADDEST is given when none is open.
TW_UINT16 SourceCall(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    if (!source) return Fail(TWCC_BADDEST);
    if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        auto* event = static_cast<TW_EVENT*>(data);
        // Cleared first, so every event the source does not claim reports MSG_NULL.
        event->TWMessage = MSG_NULL;
        if (event->pEvent == nullptr) return TWRC_NOTDSEVENT;
        return source->ProcessEvent(*static_cast<TW_PLATFORMEVENT*>(event->pEvent), event->TWMessage)
                   ? TWRC_DSEVENT
                   : TWRC_NOTDSEVENT;
    }
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE) {
        auto* ui = static_cast<TW_USERINTERFACE*>(data);
        if (msg == MSG_ENABLEDS) {
            source->Enable(ui->hParent, ui->ShowUI != 0);
            return TWRC_SUCCESS;
        }
        if (msg == MSG_DISABLEDS) {
            source->Disable();
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    if (dg == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) {
        // Ownership of the DIB block passes to the application.
        TW_HANDLE page = source->TakePage();
        // Asking when no page is pending is a sequence error.
        if (page == nullptr) return Fail(TWCC_SEQERROR);
        *static_cast<TW_HANDLE*>(data) = page;
        return TWRC_XFERDONE;
    }
    if (dg == DG_CONTROL && dat == DAT_PENDINGXFERS) {
        auto* pending = static_cast<TW_PENDINGXFERS*>(data);
        // MSG_RESET discards the pages before the count is written, so the count reflects the
        // discard; MSG_ENDXFER removes nothing here, because TakePage already removed the page.
        if (msg == MSG_RESET) source->DropPages();
        if (msg != MSG_ENDXFER && msg != MSG_RESET && msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        // Clamped to the 16-bit field, e.g. 70000 pending pages report 65535.
        pending->Count = static_cast<TW_UINT16>(std::min<size_t>(source->PendingPages(), 0xFFFF));
        pending->Reserved = 0;
        return TWRC_SUCCESS;
    }
    if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
        // A status request to the source returns the same shared condition as the manager's and
        // clears it.
        static_cast<TW_STATUS*>(data)->ConditionCode = condition;
        condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    return Fail(TWCC_BADPROTOCOL);
}

}  // namespace

QString DefaultSourceFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/lumaforge/twain-default-source";
}

}  // namespace twaindsm

// A null pDest routes the call to the manager, which ignores DG; any other value routes it to the
// open source.
extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(TW_IDENTITY* pOrigin,
                                                                      TW_IDENTITY* pDest, TW_UINT32 DG,
                                                                      TW_UINT16 DAT, TW_UINT16 MSG,
                                                                      TW_MEMREF pData) {
    // SANE's backends read their settings files and the devices' numbers with the C library.
    const lf::MachineNumbers numbers;
    if (pDest == nullptr) return twaindsm::ManagerCall(pOrigin, DAT, MSG, pData);
    return twaindsm::SourceCall(DG, DAT, MSG, pData);
}
