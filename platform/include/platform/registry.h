// The program's hierarchical key store, kept in one human-readable file in the
// program folder (paths::RegistryFile()).
//
// Keys hold subkeys and typed values. Key and value names match without regard to
// case (code page 1252 letters included) and keep the spelling they were created
// with. Subkeys enumerate by index in a stable order (by name, without regard to
// case). Every change rewrites the file atomically (a write batch, once for all its
// changes), so a crash or a failed write leaves the previous file whole. A file that cannot be parsed is
// never overwritten: every operation answers RegistryCorrupt until it is repaired.
//
// Each call takes a root and a backslash-separated key path below it and answers a
// status: 0 or one of the codes below.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace platform::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

namespace status {
inline constexpr int Success = 0;
inline constexpr int NotFound = 2;           // key or value missing
inline constexpr int AccessDenied = 5;       // key with subkeys deleted; read-only store
inline constexpr int InvalidParameter = 87;  // unusable key name
inline constexpr int MoreData = 234;         // the caller's buffer is too small
inline constexpr int NoMoreItems = 259;      // enumeration ended
inline constexpr int Corrupt = 1015;         // the store file cannot be parsed
inline constexpr int IoFailed = 1016;        // the store file cannot be read or written
}  // namespace status

namespace type {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t String = 1;
inline constexpr std::uint32_t ExpandString = 2;
inline constexpr std::uint32_t Binary = 3;
inline constexpr std::uint32_t Dword = 4;
inline constexpr std::uint32_t MultiString = 7;
}  // namespace type

// The access that opens a key with every right the caller has.
inline constexpr std::uint32_t kMaximumAllowed = 0x02000000;

// Whether two key or value names are one name to the store (case ignored).
bool SameName(const std::string& a, const std::string& b);

// The text shown for a status ("" for a code the store never answers).
std::string StatusText(int code);

class Store {
public:
    // An empty path stands for paths::RegistryFile(), looked up at each call.
    explicit Store(std::string path = {});

    // Creates the key and every missing key above it; an existing key is only opened.
    int CreateKey(Root root, const std::string& keyPath, std::uint32_t access = kMaximumAllowed);
    // 0 when the key exists, else NotFound; creates nothing.
    int OpenKey(Root root, const std::string& keyPath);
    // The name of subkey `index`. A name of `capacity` characters or more answers
    // MoreData with the name cut to capacity - 1 characters.
    int EnumKey(Root root, const std::string& keyPath, std::uint32_t index, std::string& name,
                std::size_t capacity);
    // The value's type and bytes. Data longer than `capacity` bytes answers MoreData
    // with the type set and the data empty.
    int QueryValue(Root root, const std::string& keyPath, const std::string& valueName,
                   std::uint32_t& valueType, std::string& data, std::size_t capacity);
    // The key must exist.
    int SetValue(Root root, const std::string& keyPath, const std::string& valueName, std::uint32_t valueType,
                 const std::string& data);
    // Deletes a key without subkeys (AccessDenied when it has some).
    int DeleteKey(Root root, const std::string& keyPath);

    std::string path() const;

    // While a read batch is open, the file is looked at once (its first access) and
    // the tree read then answers the rest: a procedure reading many values does not
    // stat the file for each. Writes go to the file as always.
    class ReadBatch {
    public:
        explicit ReadBatch(Store& store) : store_(store) { ++store_.batchDepth_; }
        ~ReadBatch() {
            if (--store_.batchDepth_ == 0) store_.batchChecked_ = false;
        }
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        Store& store_;
    };

    // While a write batch is open, changes go to the tree in memory and reads see
    // them; the file is written once, by Commit or when the last batch ends, and not
    // at all when nothing changed. Many writes in a row then cost one save; a crash
    // before the save leaves the previous file whole, as any failed save does.
    class WriteBatch {
    public:
        explicit WriteBatch(Store& store) : store_(store) { ++store_.writeDepth_; }
        ~WriteBatch() { Commit(); }
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        // Ends this batch; when no other is open, writes what changed. 0 or the
        // status of the save (the tree is then read again from the file).
        int Commit();

    private:
        Store& store_;
        bool ended_ = false;
    };

private:
    struct Value {
        std::string name;
        std::uint32_t type = type::None;
        std::string data;
    };
    struct Key {
        std::string path;                     // spelled as created, root name first
        std::map<std::string, Value> values;  // by upper-case name
    };
    using Tree = std::map<std::string, Key>;  // by upper-case full path

    int load();
    int save(Tree tree);
    int write(const Tree& tree);
    void remember(const std::string& file);

    std::string path_;
    Tree tree_;
    bool loaded_ = false;
    bool corrupt_ = false;
    // Identity of the file the tree was read from, to notice changes made outside.
    bool fileExisted_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    off_t size_ = 0;
    std::int64_t mtimeNs_ = 0;
    std::string loadedFrom_;
    int batchDepth_ = 0;
    bool batchChecked_ = false;  // the file was looked at in the open batch
    int writeDepth_ = 0;
    bool pending_ = false;  // the tree holds changes the file does not
};

// The store in use; the program-folder store until another is installed.
Store& Registry();
// Installs `store` (not owned); nullptr goes back to the program-folder store.
Store* SetRegistry(Store* store);

// Installs a store over `path` for the lifetime of a scope (tests).
class ScopedRegistry {
public:
    explicit ScopedRegistry(const std::string& path) : store(path), previous_(SetRegistry(&store)) {}
    ~ScopedRegistry() { SetRegistry(previous_); }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;
    Store store;

private:
    Store* previous_;
};

}  // namespace platform::registry
