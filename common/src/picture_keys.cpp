/*
 * Holds the fixed table of command words with their display texts and derives the image keys from
 * it. PictureKey joins a word and a state into one key, and PictureImageKeys runs the whole table
 * through it, so the full list spells its keys exactly as a single lookup does. The table is the
 * only source of words for that list: a word added there gains its images' keys without further
 * changes.
 */
#include "common/picture_keys.h"

namespace common {

// Words must stay unique because the image keys are built from them, while display texts may
// repeat: "analyze" and "analyzeselectedwells" both show "Analyze". The table is a function-local
// static, built on the first call, so the returned reference stays valid until the program shuts
// down.
const std::vector<PictureCommand>& PictureCommands() {
    // Grouped by the windows that first use them; words shared by several windows
    // appear once.
    static const std::vector<PictureCommand> commands = {
        {"save", "Save"},
        {"cancel", "Cancel"},
        {"ok", "OK"},
        {"printsetup", "Print Setup"},
        {"print", "Print"},
        {"restoreautochart", "Auto Scale"},
        {"apply", "Apply"},
        {"preview", "Preview"},
        {"applympchanges", "Apply Changes"},
        {"undompchanges", "Undo Changes"},
        {"meltcurvereport", "Report"},
        {"selectwell", "Select Wells"},
        {"analyzeselectedwells", "Analyze"},
        {"analyze", "Analyze"},
        {"reports", "Reports"},
        {"editprotocol", "Edit Protocol"},
        {"createprotocol", "New Protocol"},
        {"runprotocol", "Run Protocol"},
        {"printprotocol", "Print Protocol"},
        {"editplate", "Edit Plate"},
        {"createplate", "New Plate"},
        {"runplate", "Run Plate"},
        {"endpointrun", "End Point Run"},
        {"analyzedata", "Analyze Data"},
        {"copytoclip", "Copy"},
        {"printspread", "Print Sheet"},
        {"recalcthresholdcycle", "Recalculate"},
        {"pcrreport", "Report"},
        {"set", "Set"},
        {"logview", "Log View"},
        {"normalview", "Linear View"},
        {"up", "Up"},
        {"down", "Down"},
        {"left", "Left"},
        {"right", "Right"},
        {"saveodmfile", "Save Data"},
        {"skipstep", "Skip Step"},
        {"skipcycle", "Skip Cycle"},
        {"addrepeats", "Add Repeats"},
        {"pausestop", "Pause"},
        {"endprotocol", "End Run"},
        {"continueprotocolrun", "Continue"},
        {"showprotocolgraph", "Protocol Graph"},
        {"showplategrid", "Plate Grid"},
        {"makeexposure", "Exposure"},
        {"optimizemaskpos", "Optimize Masks"},
        {"saveoptimizedmask", "Save Masks"},
        {"calibrate", "Calibrate"},
        {"optimizebias", "Optimize Bias"},
        {"savebias", "Save Bias"},
        {"expand", "Expand"},
        {"contract", "Contract"},
        {"saveplateimage", "Save Image"},
        {"loadplateimage", "Load Image"},
        {"calcwellfactor", "Calc Factors"},
        {"savewellfactor", "Save Factors"},
        {"collectwellfactors", "Collect Factors"},
        {"showmask", "Show Masks"},
        {"hidemask", "Hide Masks"},
        {"displayunifcorrectedimg", "Corrected"},
        {"removeunifcorrectedimg", "Uncorrected"},
        {"restoreorigdefinition", "Restore"},
        {"hideeditwell", "Hide Edit"},
        {"applywellchange", "Apply Change"},
        {"editunits", "Edit Units"},
        {"editingunits", "Editing Units"},
        {"tolerancerfus", "Tolerance: RFUs"},
        {"tolerancerper", "Tolerance: % of Range"},
        {"import", "Import"},
        {"applydilution", "Apply Dilution"},
        {"saveplate", "Save Plate"},
        {"runwithselprotocol", "Run"},
        {"saveprotocol", "Save Protocol"},
        {"runwithselplate", "Run"},
        {"beginrun", "Begin Run"},
        {"beginemurun", "Begin Run (Emulation)"},
        {"dataanalysissetting", "Analysis Settings"},
        {"modifiedwelldata", "Modified Wells"},
        {"modifiedmeltpeakdata", "Modified Melt Peaks"},
        {"nomeltpeak", "No Melt Peaks"},
    };
    return commands;
}

// Appends a lower-case suffix for the state, so "save" with MouseOver gives "save_mouseover". The
// word is used as it stands, with no check that the table contains it.
std::string PictureKey(const std::string& word, PictureState state) {
    switch (state) {
        case PictureState::Normal:
            return word + "_normal";
        case PictureState::MouseOver:
            return word + "_mouseover";
        case PictureState::MouseDown:
            return word + "_mousedown";
        case PictureState::Disabled:
            return word + "_disabled";
    }
    // Reached only for a value that the switch does not name, such as one cast from an integer;
    // the key is then the bare word.
    return word;
}

// Builds a new vector on each call, ordered by table entry and then by state: "save_normal",
// "save_mouseover", "save_mousedown", "save_disabled", then "cancel_normal" and so on.
std::vector<std::string> PictureImageKeys() {
    std::vector<std::string> keys;
    for (const auto& c : PictureCommands()) {
        // The states are written out because an enum cannot be iterated. A new state needs an
        // entry here as well as a case in PictureKey, or its keys will be missing from the list.
        for (PictureState s : {PictureState::Normal, PictureState::MouseOver, PictureState::MouseDown,
                               PictureState::Disabled}) {
            keys.push_back(PictureKey(c.word, s));
        }
    }
    return keys;
}

}  // namespace common
