#include "opticaldata/file_checks.h"

#include "common/failure.h"
#include "platform/ui_service.h"

namespace opticaldata::modDAUtils2 {

void AdviseUserDAU2(const std::string& source, const std::string& path, const std::string& version,
                    std::int32_t number, int style) {
    const std::string crlf = "\r\n";
    const std::string file = "The file " + path;
    const std::string notAnalyzed = "Sorry but this file cannot be analyzed.  ";
    std::string text;
    switch (number) {
        case 1128:
            text = file + crlf + "is an unsupported version (" + version + ")." + crlf +
                   "Sorry but this file cannot be read.  ";
            break;
        case 1288:
            text = file + crlf + "contains multiple melt curve stages." + crlf + notAnalyzed;
            break;
        case 1289:
            text = file + crlf + "contains a melt curve stage followed by a PCR quantification stage." +
                   crlf + notAnalyzed;
            break;
        case 1290:
            text = file + crlf + "contains multiple PCR quantification stages." + crlf + notAnalyzed;
            break;
        default:
            return;
    }
    if (!source.empty()) text = source + ": " + crlf + text;
    platform::Ui().MsgBox(text, style);
}

std::int32_t TestForIllegalOPDFile(const StagePartitionRec& partition, const std::string& path, bool show) {
    std::int32_t result = 0;
    if (partition.AnalysisEnabled != 0) {
        if (partition.MeltStageCount > 1) {
            result = 1288;
        } else if (partition.PCRStageCount > 1) {
            result = 1290;
        } else if (partition.MeltStageCount >= 1 && partition.PCRStageCount >= 1 &&
                   !partition.MeltStages.empty() && !partition.PCRStages.empty() &&
                   partition.MeltStages.front() < partition.PCRStages.front()) {
            result = 1289;
        }
    }
    if (show && result != 0)
        AdviseUserDAU2("TestForIllegalOPDFile", path, "", result, platform::mb::Exclamation);
    return result;
}

std::int32_t ConvertODFVersionToCurrent(bool& converted, ODDocRec& rec, bool show) {
    converted = false;
    std::int32_t result = 0;
    common::Trapped("ConvertODFVersionToCurrent", [&]() -> std::int32_t {
        if (rec.Version == "01.00") {
            result = 1128;
            if (show)
                AdviseUserDAU2("ConvertODFVersionToCurrent", rec.FilePath, rec.Version, result,
                               platform::mb::Exclamation);
        } else if (rec.Version == "01.10" || rec.Version == "01.11") {
            result = ConvertODF01_10Or01_11ToCurrent(converted, rec, show);
        }
        return 0;
    });
    return result;
}

std::int32_t ConvertODF01_10Or01_11ToCurrent(bool& converted, ODDocRec& rec, bool show) {
    converted = false;
    std::int32_t result = 0;
    common::Trapped("ConvertODF01_10Or01_11ToCurrent", [&]() -> std::int32_t {
        if ((rec.Version != "01.10" && rec.Version != "01.11") || rec.PSDoc.Header.SelFluorCount != 1) {
            result = 1128;
        } else {
            std::int32_t group = 0;
            for (auto& reading : rec.OpticalDataList) {
                reading.Header.ReadingGroup = ++group;
                reading.Header.MultipletClosed = -1;
            }
            converted = true;
        }
        if (result == 1128 && show) {
            AdviseUserDAU2("ConvertODF01_10Or01_11ToCurrent", rec.FilePath, rec.Version, result,
                           platform::mb::Exclamation);
        }
        return 0;
    });
    return result;
}

}  // namespace opticaldata::modDAUtils2
