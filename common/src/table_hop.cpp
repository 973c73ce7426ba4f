/*
 * Stores a catalog of optical filters, fluorophores and filter wheel setups in the registry, one
 * key per entry with the entry's name as the key name. Readers find an entry by exact name, by
 * stepping on from a previous name, or by walking the list for an id kept as a decimal text value.
 * Writers create the key first, then its values, and delete it again if a value cannot be stored.
 * Fluorophores and setups each have a "last id" counter beside their entries, which the writers
 * raise but do not lower. The WriteInitial functions replace whatever entry holds a given id.
 */
#include "common/table_hop.h"

#include "common/failure.h"
#include "common/registry_utils.h"
#include "platform/registry.h"

#include <limits>

namespace modTableHop {

using modRegistryUtils::Root;

namespace {

constexpr Root kRoot = Root::LocalMachine;
// Comes from GetNextKey with an empty name when the list is exhausted, and from QueryKey when the
// name is absent. Other nonzero statuses are treated as real failures where the two are told
// apart.
constexpr std::int32_t kWalkEnd = 259;

std::string EntryKey(const std::string& list, const std::string& name) {
    return list + "\\" + name;
}

std::int32_t Read(const std::string& key, const std::string& value, std::string& text) {
    return modRegistryUtils::QueryStringValue(kRoot, key, value, text);
}

std::int32_t Write(const std::string& key, const std::string& value, const std::string& text) {
    return modRegistryUtils::SetKeyStringValue(kRoot, key, value, text);
}

// Decimal text as stored by the writers; anything else is not a number.
bool ParseNumber(const std::string& text, std::int32_t& out) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // At most one sign is consumed, so "--5" fails at the digit loop.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        v = v * 10 + (text[i] - '0');
        // Testing after each digit keeps v far from overflowing 64 bits. The limit is one above
        // the largest positive value so that "-2147483648" can still pass.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (digits == 0 || i != text.size()) return false;
    if (negative) v = -v;
    // Without a minus, 2147483648 got through the loop and is refused here. On each failure out
    // keeps its old value.
    if (v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// A stored counter that is not a number is a type mismatch, as converting it would be.
std::int32_t CounterValue(const std::string& text) {
    std::int32_t n = 0;
    if (!ParseNumber(text, n)) common::RaiseRunTime(13, "");
    return n;
}

// Reads an id value: true only for a present, non-empty decimal id.
bool ReadId(const std::string& key, const char* value, std::int32_t& id) {
    std::string text;
    // The id is assigned only when both steps succeed; empty text has no digits and so fails in
    // ParseNumber.
    return Read(key, value, text) == 0 && ParseNumber(text, id);
}

// One step of a walk: 0 with `name` replaced by the next entry's name.
std::int32_t WalkStep(const std::string& list, std::string& name) {
    std::string next;
    std::int32_t s = modRegistryUtils::GetNextKey(kRoot, list, name, next);
    // The empty name, not the status, ends the walk. The caller's name then stays at the last
    // entry reached.
    if (next.empty()) return s == kWalkEnd ? kEndOfList : kNotFound;
    name = next;
    return 0;
}

// Finds the entry by a walk step or by its exact name.
std::int32_t FindEntry(const std::string& list, std::string& name, bool walk) {
    if (walk) return WalkStep(list, name);
    bool found = false;
    modRegistryUtils::QueryKey(kRoot, list, name, found);
    // The status of QueryKey is dropped here, so a failed lookup looks the same as an absent name.
    return found ? 0 : kNotFound;
}

// Leaves rec.name alone, so after an unreadable entry a caller can walk on from that name.
void ClearFluor(MasterFluorophoreRec& rec) {
    rec.exFilter.clear();
    rec.emFilter.clear();
    rec.id = 0;
    rec.deleted = false;
}

// Clears the filter names but neither the setup's name nor the position numbers.
void ClearSetup(FilterWheelSetupRec& rec) {
    rec.id = 0;
    for (auto& p : rec.ex) p.filterName.clear();
    for (auto& p : rec.em) p.filterName.clear();
}

// The filters and the deleted flag of a fluorophore entry, each read only while
// the previous one succeeded.
bool ReadFluorFilters(const std::string& key, MasterFluorophoreRec& rec) {
    if (Read(key, "Fluor EX Filter", rec.exFilter) != 0) return false;
    if (Read(key, "Fluor EM Filter", rec.emFilter) != 0) return false;
    std::string deleted;
    if (Read(key, "Fluor Deleted", deleted) != 0) return false;
    if (deleted.empty()) return true;
    // Written as "True" or "False"; read as a boolean text is, case ignored.
    if (platform::registry::SameName(deleted, "True") || platform::registry::SameName(deleted, "False")) {
        rec.deleted = platform::registry::SameName(deleted, "True");
        return true;
    }
    // Any other flag text makes the entry unreadable, and the calling readers then clear the
    // record.
    return false;
}

// Walks `list` for the entry whose id value equals `id` and replaces it by what
// `write` stores; with no such entry `write` adds it.
template <class WriteFn>
std::int32_t ReplaceById(const std::string& list, const char* idValue, std::int32_t id, WriteFn write) {
    std::string name;
    bool deleteFailed = false;
    for (;;) {
        std::string next;
        // GetNextKey is called directly instead of through WalkStep because a real error status
        // must reach the caller rather than turn into kNotFound.
        std::int32_t s = modRegistryUtils::GetNextKey(kRoot, list, name, next);
        if (next.empty()) {
            if (s != kWalkEnd) return s;
            break;
        }
        name = next;
        std::int32_t entryId = 0;
        if (ReadId(EntryKey(list, name), idValue, entryId) && entryId == id) {
            // The walk stops as soon as a key is deleted, since its name was the point to step on
            // from. The match is by id alone, so an entry stored under another name is replaced
            // too.
            if (modRegistryUtils::DeleteKey(kRoot, EntryKey(list, name)) == 0) return write();
            deleteFailed = true;  // a later entry with the same id is tried too
        }
    }
    // If a matching entry could not be deleted, nothing is written, which avoids a second entry
    // with the same id. With no match at all, write adds a new one.
    return deleteFailed ? kWalkEnd : write();
}

}  // namespace

std::string OpticalKey() {
    return std::string(modRegistryUtils::kProductRoot) + "\\Optical";
}
std::string FilterListKey() {
    return OpticalKey() + "\\Master Filter List";
}
std::string FluorophoreListKey() {
    return OpticalKey() + "\\Master Fluorophore List";
}
std::string SetupListKey() {
    return OpticalKey() + "\\Filter Wheel Setups";
}

std::int32_t ReadMasterFilterRec(std::string& name, bool walk) {
    return common::Trapped("ReadMasterFilterRec", [&]() -> std::int32_t {
        // A filter is nothing but its key name, so the step itself is the whole read and there are
        // no values to load.
        if (walk) return WalkStep(FilterListKey(), name);
        bool found = false;
        std::int32_t s = modRegistryUtils::QueryKey(kRoot, FilterListKey(), name, found);
        if (found) return 0;
        return s == kWalkEnd ? kNotFound : s;
    });
}

std::int32_t ReadMasterFluorophoreRec(MasterFluorophoreRec& rec, bool walk) {
    return common::Trapped("ReadMasterFluorophoreRec", [&]() -> std::int32_t {
        // On entry rec.name is the exact name to read, or in a walk the previous entry's name,
        // with an empty name used to begin. Any nonzero status is passed straight on.
        if (std::int32_t s = FindEntry(FluorophoreListKey(), rec.name, walk)) return s;
        const std::string key = EntryKey(FluorophoreListKey(), rec.name);
        // An entry without a usable id is unreadable, never a record with a stale id.
        if (!ReadId(key, "Fluor ID", rec.id) || !ReadFluorFilters(key, rec)) {
            ClearFluor(rec);
            return kNotFound;
        }
        return 0;
    });
}

std::int32_t ReadMasterFluorophoreRecById(MasterFluorophoreRec& rec) {
    return common::Trapped("ReadMasterFluorophoreRecById", [&]() -> std::int32_t {
        const std::int32_t wanted = rec.id;
        std::string name;
        while (WalkStep(FluorophoreListKey(), name) == 0) {
            // The name is stored before the id is checked. On success it belongs to the match,
            // which GetFluorNameFromId relies on; on failure it is that of the last entry visited.
            rec.name = name;
            std::int32_t id = 0;
            const std::string key = EntryKey(FluorophoreListKey(), name);
            // Entries with a missing or malformed id are passed over, so one bad entry does not
            // hide those behind it.
            if (!ReadId(key, "Fluor ID", id) || id != wanted) continue;
            if (ReadFluorFilters(key, rec)) return 0;
            // The first entry with the wanted id decides. If its filters cannot be read, the
            // search ends instead of trying a later duplicate.
            break;
        }
        ClearFluor(rec);
        return kNotFound;
    });
}

std::int32_t ReadFWSFilterPositions(const std::string& keyPath, FilterWheelSetupRec& rec) {
    return common::Trapped("ReadFWSFilterPositions", [&]() -> std::int32_t {
        std::int32_t result = 0;
        for (int n = 1; n <= kWheelPositions; ++n) {
            // Value names count from 1, while the array index and the stored position count from
            // 0: "EX1" goes to rec.ex[0] with position 0.
            const auto i = static_cast<std::size_t>(n - 1);
            const auto position = static_cast<std::int16_t>(n - 1);
            std::string text;
            std::int32_t s = Read(keyPath, "EX" + std::to_string(n), text);
            if (s == 0) {
                rec.ex[i] = {text, position};
                // The emission filter is read only after its excitation filter succeeded. A
                // failure does not end the loop, so later positions are still filled in.
                s = Read(keyPath, "EM" + std::to_string(n), text);
                if (s == 0) rec.em[i] = {text, position};
            }
            // Any missing position fails the whole read, not only the last one.
            if (s != 0 && result == 0) result = s;
        }
        return result;
    });
}

std::int32_t ReadFilterWheelSetupRec(FilterWheelSetupRec& rec, bool walk) {
    return common::Trapped("ReadFilterWheelSetupRec", [&]() -> std::int32_t {
        if (std::int32_t s = FindEntry(SetupListKey(), rec.name, walk)) return s;
        const std::string key = EntryKey(SetupListKey(), rec.name);
        // A partly filled record is cleared, so the caller gets either a complete setup or one
        // without id and filter names.
        if (!ReadId(key, "FWS ID", rec.id) || ReadFWSFilterPositions(key, rec) != 0) {
            ClearSetup(rec);
            return kNotFound;
        }
        return 0;
    });
}

std::int32_t ReadFilterWheelSetupRecById(FilterWheelSetupRec& rec) {
    return common::Trapped("ReadFilterWheelSetupRecById", [&]() -> std::int32_t {
        std::string name;
        while (WalkStep(SetupListKey(), name) == 0) {
            rec.name = name;
            std::int32_t id = 0;
            const std::string key = EntryKey(SetupListKey(), name);
            // The stored id goes into a local, so rec.id stays the search key for the whole walk.
            if (!ReadId(key, "FWS ID", id) || id != rec.id) continue;
            if (ReadFWSFilterPositions(key, rec) == 0) return 0;
            break;
        }
        ClearSetup(rec);
        return kNotFound;
    });
}

std::int32_t WriteMasterFilterRec(const std::string& name, bool overwrite) {
    return common::Trapped("WriteMasterFilterRec", [&]() -> std::int32_t {
        // With overwrite the lookup is skipped, as creating the key is all there is to write.
        if (!overwrite) {
            bool found = false;
            std::int32_t s = modRegistryUtils::QueryKey(kRoot, FilterListKey(), name, found);
            if (found) return kExists;
            // Absence is the expected answer here. Status 4 reports a failed lookup and 5 a failed
            // creation.
            if (s != 0 && s != kWalkEnd) return 4;
        }
        return modRegistryUtils::CreateRegKey(kRoot, EntryKey(FilterListKey(), name),
                                              platform::registry::kMaximumAllowed) == 0
                   ? 0
                   : 5;
    });
}

std::int32_t WriteMasterFluorophoreRec(MasterFluorophoreRec& rec, bool overwrite, bool keepId) {
    return common::Trapped("WriteMasterFluorophoreRec", [&]() -> std::int32_t {
        const std::string list = FluorophoreListKey();
        bool found = false;
        std::int32_t s = modRegistryUtils::QueryKey(kRoot, list, rec.name, found);
        if (found) {
            // An overwritten entry takes the id already in rec; only a new name can get a
            // generated one.
            if (!overwrite) return kExists;
        } else if (s != kWalkEnd) {
            return 4;
        } else if (!keepId) {
            // Only the value -1 signals failure, because the status of GenerateNextFluorId is not
            // looked at. The new id is also handed back to the caller in rec.id.
            std::int32_t id = -1;
            GenerateNextFluorId(id);
            if (id == -1) return 4;
            rec.id = id;
        }
        const std::string key = EntryKey(list, rec.name);
        if (modRegistryUtils::CreateRegKey(kRoot, key, platform::registry::kMaximumAllowed) != 0) return 5;
        // An entry is never left half-written: it would read as unreadable for good
        // and block its name.
        if (Write(key, "Fluor ID", std::to_string(rec.id)) != 0 ||
            Write(key, "Fluor EX Filter", rec.exFilter) != 0 ||
            Write(key, "Fluor EM Filter", rec.emFilter) != 0 ||
            Write(key, "Fluor Deleted", rec.deleted ? "True" : "False") != 0) {
            modRegistryUtils::DeleteKey(kRoot, key);
            return 5;
        }
        std::string last;
        // The counter is raised only after the entry is complete, so a failed write uses up no id.
        // A failure from here on is reported although the entry is stored.
        s = LoadLastFluorId(last);
        if (s != 0) return s;
        std::int32_t lastId = 0;
        // The counter never moves down: with 28 stored, writing id 5 leaves 28 and writing id 30
        // makes it 30. Text that is not a number is replaced by the current id.
        if (!ParseNumber(last, lastId) || lastId < rec.id)
            s = Write(list, "Last FluorId", std::to_string(rec.id));
        return s;
    });
}

std::int32_t GenerateNextFluorId(std::int32_t& newId) {
    // Set before the trapped part so that a failure inside it still leaves -1 for the caller to
    // test.
    newId = -1;
    return common::Trapped("GenerateNextFluorId", [&]() -> std::int32_t {
        std::string text;
        std::int32_t s = Read(FluorophoreListKey(), "Last FluorId", text);
        // Status 2 or empty text counts as no counter yet. The first id is then 1 and the counter
        // is stored as "1" at once.
        if (s == 2 || (s == 0 && text.empty())) {
            s = Write(FluorophoreListKey(), "Last FluorId", "1");
            newId = 1;
            return s;
        }
        if (s != 0) return s;
        std::int32_t last = CounterValue(text);
        // Adding 1 to the largest value would be signed overflow, so this raises an error instead.
        if (last == std::numeric_limits<std::int32_t>::max()) common::RaiseRunTime(6, "");
        // The raised value is not stored here; WriteMasterFluorophoreRec does that. Two calls with
        // no write between them return the same id.
        newId = last + 1;
        return 0;
    });
}

std::int32_t LoadLastFluorId(std::string& text) {
    return common::Trapped("LoadLastFluorId", [&]() -> std::int32_t {
        std::int32_t s = Read(FluorophoreListKey(), "Last FluorId", text);
        // A missing counter is created on reading, so the caller gets "1" and finds it stored.
        // LoadLastFWSId, by contrast, only reports the status.
        if (s == 2 || (s == 0 && text.empty())) {
            text = "1";
            return Write(FluorophoreListKey(), "Last FluorId", "1");
        }
        return s;
    });
}

std::int32_t LoadLastFWSId(std::string& text) {
    return common::Trapped("LoadLastFWSId",
                           [&]() -> std::int32_t { return Read(SetupListKey(), "Last FWSId", text); });
}

std::int32_t StoreLastFWSId(std::int32_t id) {
    return common::Trapped("StoreLastFWSId", [&]() -> std::int32_t {
        std::string text;
        std::int32_t s = LoadLastFWSId(text);
        if (s == 2 || (s == 0 && text.empty())) {
            // Only the setup with id 1 may start the counter; any other id needs one that exists.
            if (id != 1) return kNoLastFWSId;
        } else if (s == 0) {
            std::int32_t last = 0;
            // With 5 stored, id 3 leaves it alone, and id 6 goes on to the write below.
            if (ParseNumber(text, last) && last > id) return 0;
        }
        return Write(SetupListKey(), "Last FWSId", std::to_string(id));
    });
}

std::int32_t WriteFilterWheelSetupRec(const FilterWheelSetupRec& rec, bool overwrite) {
    return common::Trapped("WriteFilterWheelSetupRec", [&]() -> std::int32_t {
        const std::string list = SetupListKey();
        bool found = false;
        std::int32_t s = modRegistryUtils::QueryKey(kRoot, list, rec.name, found);
        if (found && !overwrite) return kExists;
        if (!found && s != 0 && s != kWalkEnd) return 4;
        // The id counter's precondition is tested before anything is created, so a
        // refused setup leaves no entry behind.
        std::string last;
        s = LoadLastFWSId(last);
        if ((s == 2 || (s == 0 && last.empty())) && rec.id != 1) return kNoLastFWSId;

        const std::string key = EntryKey(list, rec.name);
        if (modRegistryUtils::CreateRegKey(kRoot, key, platform::registry::kMaximumAllowed) != 0) return 5;
        // Each failure after the key is created must leave through this helper, otherwise a
        // partial setup would remain under its name. A counter that was already raised stays
        // raised.
        auto abandon = [&](std::int32_t status) {
            modRegistryUtils::DeleteKey(kRoot, key);
            return status;
        };
        if (std::int32_t w = Write(key, "FWS ID", std::to_string(rec.id))) return abandon(w);
        // Comes after the id value but before the filters, so a refused counter still removes the
        // key just created.
        if (std::int32_t w = StoreLastFWSId(rec.id)) return abandon(w);
        for (int n = 1; n <= kWheelPositions; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            if (Write(key, "EM" + std::to_string(n), rec.em[i].filterName) != 0 ||
                Write(key, "EX" + std::to_string(n), rec.ex[i].filterName) != 0) {
                return abandon(5);
            }
        }
        return 0;
    });
}

std::int32_t WriteInitialMasterFluorophoreRec(MasterFluorophoreRec& rec) {
    return common::Trapped("WriteInitialMasterFluorophoreRec", [&]() -> std::int32_t {
        return ReplaceById(FluorophoreListKey(), "Fluor ID", rec.id,
                           [&] { return WriteMasterFluorophoreRec(rec, true, true); });
    });
}

std::int32_t WriteInitialFilterWheelSetupRec(const FilterWheelSetupRec& rec) {
    return common::Trapped("WriteInitialFilterWheelSetupRec", [&]() -> std::int32_t {
        return ReplaceById(SetupListKey(), "FWS ID", rec.id,
                           [&] { return WriteFilterWheelSetupRec(rec, true); });
    });
}

}  // namespace modTableHop

namespace modTCUtilities {

std::string GetFluorNameFromId(std::int32_t id) {
    // Stays the answer when the id has no readable entry or the lookup fails.
    std::string name = "Unknown";
    common::TrappedVoid("GetFluorNameFromId", [&] {
        MasterFluorophoreRec rec;
        rec.id = id;
        if (modTableHop::ReadMasterFluorophoreRecById(rec) == 0) name = rec.name;
    });
    return name;
}

}  // namespace modTCUtilities
