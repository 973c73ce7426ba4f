/*
 * Feeds the About box with facts about the program and the machine, and keeps at most one such box
 * open. ShowAboutBox builds and loads the form first, hands it to the view, then enters the host
 * in the forms collection. Unload undoes this, and the form reaches it through the callback set at
 * opening. The view is watched through a QPointer, because its owner widget may destroy it as a
 * child before the host does. Texts leave the services in code page 1252.
 */
#include "frmAboutHost.h"

#include "common/library_services.h"
#include "kessrin/api.h"
#include "platform/files.h"
#include "qt_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

namespace shell::ui {

using platform::qt::FromCp1252;

std::int32_t AboutBoxServicesQt::LoadString(std::string& text, std::int32_t length, std::int32_t stringId,
                                            std::int32_t option) {
    return common::modTOBufferMngr::LoadString(text, length, stringId, option);
}

std::optional<AboutBoxServices::RegistryValue> AboutBoxServicesQt::QueryRegistryValue(std::uint32_t,
                                                                                      const std::string&,
                                                                                      const std::string&) {
    // No key is looked up, so each query comes back as not found.
    return std::nullopt;
}

bool AboutBoxServicesQt::FileExists(const std::string& path) {
    return platform::files::Exists(path);
}

// True means that the process was started, not that it went on to run well; it is detached and
// outlives this program.
bool AboutBoxServicesQt::StartProgram(const std::string& path) {
    // The path is the program itself: no shell ever sees it.
    return QProcess::startDetached(FromCp1252(path), {});
}

std::string AboutBoxServicesQt::ProgramFileName() {
    return platform::qt::ToCp1252(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

std::string AboutBoxServicesQt::InstrumentLibraryFileName() {
    // The file that holds the entry the camera-driver text is asked from.
    Dl_info info{};
    // Any address inside the loaded library would do for dladdr. With no entry bound, or no file
    // found for it, the fixed name below is returned.
    const auto entry = kessrin::KessrinEntries().TcbLoadString;
    if (entry && ::dladdr(reinterpret_cast<void*>(entry), &info) != 0 && info.dli_fname)
        return platform::qt::ToCp1252(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName());
    return "libkessrin.so";
}

namespace {

// The processor's name as the kernel reports it; empty when it does not.
QString processorName() {
    QFile file("/proc/cpuinfo");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    for (const QString& line : lines) {
        // The kernel repeats the block for each logical processor, so the first matching line that
        // has a colon settles it.
        if (!line.startsWith("model name") && !line.startsWith("Hardware")) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0) return line.mid(colon + 1).trimmed();
    }
    return {};
}

}  // namespace

std::string AboutBoxServicesQt::SystemInformation() {
    QStringList lines;
    lines << QString("Operating system: %1 (%2 %3)")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    lines << QString("Computer: %1").arg(QSysInfo::machineHostName());
    lines << QString("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QT_VERSION_STR);
    QString processor = processorName();
    if (processor.isEmpty()) processor = QSysInfo::currentCpuArchitecture();
    lines << QString("Processor: %1, %2 logical processors (%3)")
                 .arg(processor)
                 .arg(QThread::idealThreadCount())
                 .arg(QSysInfo::currentCpuArchitecture());
    // sysconf gives -1 when it cannot tell; the memory line is then left out.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        // Widened before multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096
        // bytes give 16384 MB.
        const auto megabytes = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
        lines << QString("Memory: %1 MB").arg(megabytes);
    }
    return platform::qt::ToCp1252(lines.join('\n'));
}

frmAboutHost::frmAboutHost(FormsCollection& forms, AboutBoxServices& services, QWidget* owner)
    : forms_(forms), services_(services), owner_(owner) {}

frmAboutHost::~frmAboutHost() {
    forms_.Remove(this);
    // Deleting at once also frees the form the view owns, whose callback points to this host. If
    // the view is already gone, this deletes null.
    delete view_.data();
}

void frmAboutHost::ShowAboutBox() {
    if (view_) {
        view_->raise();
        view_->activateWindow();
        return;
    }
    auto form = std::make_unique<frmAbout>(ThisProgramVersion(), services_);
    form->SetOnUnload([this] { Unload(); });
    form->Form_Load();
    view_ = new frmAboutView(std::move(form), owner_);
    forms_.Add(this);
    view_->show();
}

std::int32_t frmAboutHost::Unload() {
    // Comes before the null check, so the host leaves the collection even if the view died with
    // its owner.
    forms_.Remove(this);
    if (!view_) return 0;
    frmAboutView* view = view_;
    // Cleared before the view is hidden, so a nested call stops at the check above and a new
    // opening builds a new box.
    view_ = nullptr;
    view->hide();
    // It may be inside one of its own handlers right now.
    view->deleteLater();
    return 0;
}

}  // namespace shell::ui
