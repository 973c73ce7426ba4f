// The default optical catalog, written at every start-up.
#include "common/failure.h"
#include "common/table_hop.h"

namespace modTableHop {

namespace {

// Missing, end-of-list and already-present go on; anything else stops the seeding.
bool KeepGoing(std::int32_t s) {
    // 259 also comes back from ReplaceById when an old entry could not be deleted, so one such
    // entry does not hold up the remaining defaults.
    return s == 0 || s == 259 || s == kExists;
}

// Holds each filter that kFluors and kSetups refer to, apart from "Black", which occurs only in
// the setups. Nothing checks this when the tables are written, so a new filter name has to be
// added here by hand.
constexpr const char* kFilters[] = {
    "485DF22", "510DF23", "525RDF45", "535RDF45", "560DF15",  "580DF27", "580DF30",  "620DF35", "640DF20",
    "670DF10", "490/20X", "530/30M",  "530/30X",  "530/30X2", "575/20M", "575/20M2", "575/30X", "620/30M",
    "635/30X", "680/30M", "540/20X",  "530df30",  "590df20",  "630df30", "488",      "490df20", "520LP",
    "610LP",   "548/25X", "595/24M",  "610/30X",  "660/20M",  "660/30X", "710/20M",
};

struct DefaultFluor {
    std::int32_t id;
    const char* name;
    const char* ex;
    const char* em;
};

// Ids and names must both be unique. A repeated id would make ReplaceById delete the earlier
// default, and a repeated name would overwrite its key.
constexpr DefaultFluor kFluors[] = {
    {1, "FAM/SYBR", "485DF22", "535RDF45"},   {2, "Texas-Red", "580DF27", "620DF35"},
    {3, "TAMRA", "525RDF45", "580DF30"},      {4, "TET", "510DF23", "535RDF45"},
    {5, "CY5", "640DF20", "670DF10"},         {6, "VIC", "485DF22", "560DF15"},
    {7, "ROX", "580DF27", "620DF35"},         {8, "CY3", "525RDF45", "580DF30"},
    {9, "FAM-490", "490/20X", "530/30M"},     {10, "HEX-530", "530/30X", "575/20M"},
    {11, "TET-490", "490/20X", "530/30M"},    {12, "TET-530", "530/30X", "575/20M"},
    {13, "VIC-530", "530/30X", "575/20M"},    {14, "TAMRA-530", "530/30X", "575/20M"},
    {15, "TAMRA-540", "540/20X", "575/20M2"}, {16, "TAMRA-548", "548/25X", "595/24M"},
    {17, "JOE-530", "530/30X", "575/20M"},    {18, "CY3-530", "530/30X", "575/20M"},
    {19, "CY3-540", "540/20X", "575/20M2"},   {20, "TexasRed-575", "575/30X", "620/30M"},
    {21, "ROX-575", "575/30X", "620/30M"},    {22, "CY5-635", "635/30X", "680/30M"},
    {23, "LC640-635", "635/30X", "680/30M"},  {24, "SYBR-490", "490/20X", "530/30M"},
    {25, "EtBr-530", "530/30X2", "620/30M"},  {26, "LC640-610", "610/30X", "660/20M"},
    {27, "CY5.5-660", "660/30X", "710/20M"},  {28, "LC705-660", "660/30X", "710/20M"},
};

// The two arrays are paired by index: ex[i] and em[i] describe the same wheel position.
struct DefaultSetup {
    std::int32_t id;
    const char* name;
    const char* ex[kWheelPositions];
    const char* em[kWheelPositions];
};

// Id 1 has to come first, because on an empty registry WriteFilterWheelSetupRec accepts no other
// id until the counter exists. Each row must fill all kWheelPositions names, since a null pointer
// cannot be assigned to a filter name. In "FilterSet2", index 2 pairs "580DF27" with "620DF35",
// the filters of "Texas-Red".
constexpr DefaultSetup kSetups[] = {
    {1,
     "FilterSet1",
     {"Black", "485DF22", "510DF23", "525RDF45", "580DF27", "640DF20"},
     {"Black", "535RDF45", "560DF15", "580DF30", "620DF35", "670DF10"}},
    {2,
     "FilterSet2",
     {"Black", "485DF22", "580DF27", "525RDF45", "510DF23", "640DF20"},
     {"Black", "535RDF45", "620DF35", "580DF30", "560DF15", "670DF10"}},
    {3,
     "FilterSet3",
     {"Black", "490/20X", "530/30X", "540/20X", "575/30X", "635/30X"},
     {"Black", "530/30M", "575/20M", "575/20M2", "620/30M", "680/30M"}},
    {4,
     "FilterSet4",
     {"Black", "490/20X", "530/30X", "548/25X", "575/30X", "635/30X"},
     {"Black", "530/30M", "575/20M", "595/24M", "620/30M", "680/30M"}},
    {5,
     "FilterSet5",
     {"Black", "490/20X", "530/30X", "530/30X2", "610/30X", "660/30X"},
     {"Black", "530/30M", "575/20M", "620/30M", "660/20M", "710/20M"}},
};

}  // namespace

void GenerateBetaFilters() {
    common::TrappedVoid("GenerateBetaFilters", [] {
        for (const char* name : kFilters) {
            // Without overwrite an existing filter yields kExists, which KeepGoing accepts, so
            // later start-ups only add what is absent.
            if (!KeepGoing(WriteMasterFilterRec(name, false))) break;
        }
    });
}

void GenerateBetaFluors() {
    common::TrappedVoid("GenerateBetaFluors", [] {
        for (const auto& f : kFluors) {
            // The initializers follow the member order of the record, with the deleted flag last.
            // As the entry with this id is replaced, a default that had been marked deleted comes
            // back unmarked.
            MasterFluorophoreRec rec{f.id, f.name, f.ex, f.em, false};
            // Once all rows are written the fluorophore counter is at least 28, so generated ids
            // begin at 29 or higher.
            if (!KeepGoing(WriteInitialMasterFluorophoreRec(rec))) break;
        }
    });
}

void GenerateBetaFilterWheelSetups() {
    common::TrappedVoid("GenerateBetaFilterWheelSetups", [] {
        FilterWheelSetupRec rec;
        // Called once, because the loop below replaces only ids and names and leaves the position
        // numbers as they are.
        InitializeFilterPositions(rec);
        for (const auto& d : kSetups) {
            rec.id = d.id;
            rec.name = d.name;
            for (std::size_t i = 0; i < kWheelPositions; ++i) {
                rec.ex[i].filterName = d.ex[i];
                rec.em[i].filterName = d.em[i];
            }
            // A status that KeepGoing refuses ends the loop, and setups already written stay in
            // place.
            if (!KeepGoing(WriteInitialFilterWheelSetupRec(rec))) break;
        }
    });
}

}  // namespace modTableHop
