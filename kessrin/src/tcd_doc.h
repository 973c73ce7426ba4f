// The document object: the ten buffer slots, their files and the application folder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platesetup_doc.h"
#include "protocol_doc.h"
#include "status.h"

namespace kessrin {

class KessrinApp;

inline constexpr std::int32_t kPlateSetupBuffer = 1;
inline constexpr std::int32_t kProtocolBuffer = 2;
inline constexpr int kBufferSlots = 10;

// One buffer slot; free while Handle is 0.
struct ProtocolDocRec {
    virtual ~ProtocolDocRec() = default;
    std::int32_t Handle = 0;
    std::string Path;
    std::int32_t Type = 0;
    std::int32_t Dirty = 0;
    std::int32_t StoredOnInstrument = 0;
    std::int32_t Head = 0;
    std::int32_t Slot = 0;
    std::unique_ptr<PlateSetupDoc> PlateSetup;
    std::unique_ptr<ProtocolDoc> Protocol;
};

// The calibration files under the INI folder, spelled as the library names them.
inline constexpr char kMask96Ini[] = "Mask96.ini";
inline constexpr char kRmeIni[] = "RME.ini";
inline constexpr char kPeloIni[] = "pelo.ini";
inline constexpr char kRuxoIni[] = "Ruxo.Ini";
inline constexpr char kFactor96Ini[] = "Factor96.ini";

class TCDDoc {
public:
    explicit TCDDoc(KessrinApp* app = nullptr) : app_(app) {}
    virtual ~TCDDoc() = default;
    TCDDoc(const TCDDoc&) = delete;
    TCDDoc& operator=(const TCDDoc&) = delete;

    // Buffers. Handles are compared as signed 16-bit values.
    Status OpenBuffer(std::int16_t& handle, std::int32_t type);
    Status OpenFile(std::int16_t& handle, std::int32_t type, const std::string& path);
    Status CloseBuffer(std::int16_t handle);
    Status SaveFile(std::int16_t handle);
    Status SaveFileAs(std::int16_t handle, const std::string& path);
    std::int32_t IsDirty(std::int16_t handle) const;
    std::int32_t IsOpen(const std::string& path) const;
    static std::int32_t DoesExist(const std::string& path);
    Status QueryOpenBufferCount(std::int16_t& count, std::int32_t type) const;

    // The slot index holding the handle, or -1.
    int FindBuffer(std::int16_t handle) const;
    ProtocolDocRec* Buffer(std::int16_t handle);
    Status GetBufferPath(std::int16_t handle, std::string& path) const;

    // The content of a buffer of the given kind. 1001 for an unknown handle, 1059
    // for a buffer of the other kind. `markDirty` marks a found buffer changed first.
    Status PlateSetupOf(std::int16_t handle, PlateSetupDoc*& doc, bool markDirty = false);
    Status ProtocolOf(std::int16_t handle, ProtocolDoc*& doc, bool markDirty = false);

    // Bookkeeping of run protocols stored on the instrument.
    Status SetStoredRunProtocol(std::int16_t handle, std::int32_t head, std::int32_t slot);
    Status QueryStoredRunProtocol(std::int16_t handle, std::int32_t& stored, std::int32_t& head,
                                  std::int32_t& slot) const;
    Status ForgetStoredRunProtocol(std::int32_t head, std::int32_t slot);

    // The application folder: the text given, else the host executable's folder.
    void SetApplicationPath(const std::string& folder) { applicationFolder_ = folder; }
    std::string GetApplicationPath() const;
    std::string GetIniFolder() const;
    // <INI folder>/<name>
    std::string IniFile(const std::string& name) const;

    KessrinApp* App() const { return app_; }

private:
    Status OpenSlot(std::int32_t type, const std::string& path, std::int16_t& handle);
    bool AllOpen() const;

    KessrinApp* app_;
    std::array<ProtocolDocRec, kBufferSlots> slots_{};
    std::string applicationFolder_;
};

// Appends the folder separator unless the text ends in one (then 1130, ignored by callers).
Status AppendSeparator(std::string& text);

// The folder of the running executable, ending in a separator.
std::string ExecutableFolder();

}  // namespace kessrin
