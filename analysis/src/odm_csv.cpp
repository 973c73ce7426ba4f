/*
 * Turns the optical readings of a run into CSV text laid out in stripes, blocks of at most
 * kCSVStripeWidth reading columns. WriteODDocRecCSV has LoadCSVFormatRec count the selected
 * readings, calls WriteStripeCSV for one stripe after another and then writes the collected text_
 * to disk in one go. Apart from the item numbers, the rows of a stripe make their own passes over
 * the same readings through Walk, which keeps the columns aligned. The cursor in fmt_ ties this
 * together: Walk records where a full stripe ended and WriteStripeCSV starts the next one behind
 * it, so stripes must be written in order.
 */
#include "analysis/odm_csv.h"

#include "analysis/data_analyst.h"
#include "analysis/exposure_codes.h"
#include "analysis/raw_data_filter.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/raisers.h"
#include "common/wells.h"
#include "opticaldata/reading_select.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace analysis::modODFBufferMngr {

namespace {

const std::string kCrLf = "\r\n";

using common::detail::At;

// A single as it is shown elsewhere (seven significant digits), then the pattern:
// 25.05 stored as a single prints as "25.1" with "0.0", not as its binary "25.0".
// from_chars reads the text whatever the locale.
std::string FormatSingle(float value, std::string_view pattern) {
    // Holds the widened value as a fallback: NaN and infinities skip the round trip through text,
    // and from_chars leaves its target alone when it cannot parse.
    double shown = value;
    if (std::isfinite(value)) {
        const std::string text = platform::vb::ToTextSingle(value);
        std::from_chars(text.data(), text.data() + text.size(), shown);
    }
    return platform::vb::Format(shown, pattern);
}

// An empty set counts as fraction 0 instead of dividing by zero; 3 of 96 gives 0.03125.
float Fraction(std::int32_t count, std::int32_t of) {
    return of == 0 ? 0.0f : static_cast<float>(static_cast<double>(count) / static_cast<double>(of));
}

}  // namespace

// Counts over all wells of the reading, whatever their dye layer, and a well exactly at the
// threshold is already saturated.
float ComputeSaturatedWellFraction(const opticaldata::OpticalDataListEntry& reading, std::int16_t threshold) {
    std::int32_t count = 0;
    for (const opticaldata::ODLWellValueRec& w : reading.Wells) {
        if (w.SatPixels >= threshold) ++count;
    }
    return Fraction(count, static_cast<std::int32_t>(reading.Wells.size()));
}

// Returns a status, not the index. Without a filter pair source it is 1002 and index stays
// untouched, so callers must test for 0 before using index.
std::int32_t CSVExport::FilterPairIndex(std::int16_t& index, const Reading& reading) const {
    if (filterPairs_ == nullptr) return 1002;
    return filterPairs_->QueryFilterPairIndex(index, reading.Header.ExcitationPosition,
                                              reading.Header.EmissionPosition);
}

std::string CSVExport::FilterPairFluorName(const Reading& reading) const {
    if (filterPairs_ == nullptr) return "Not Found";
    return filterPairs_->QueryFilterPairFluorName(reading.Header.ExcitationPosition,
                                                  reading.Header.EmissionPosition);
}

// Over the wells of the dye layer of the reading's filter pair; 0 when the pair is
// not one of the data's.
float CSVExport::SaturatedWellFractionForDyeLayer(const opticaldata::ODDocRec& rec,
                                                  const Reading& reading) const {
    std::int16_t f = 0;
    // This check also covers a null filterPairs_, which is why the pointer can be dereferenced
    // below.
    if (FilterPairIndex(f, reading) != 0) return 0.0f;
    const std::int32_t dyeLayer = At(filterPairs_->FilterPairRecList(), f).DyeLayer;
    std::int16_t wells = 0;
    std::vector<std::int16_t> positions;
    // A failed lookup is treated as a layer without wells and so ends as fraction 0, not as an
    // error.
    if (modDAUtils::DetermineDyeLayerWellInfoIndexList(rec.PSDoc, wells, positions, dyeLayer) != 0) wells = 0;
    std::int32_t count = 0;
    for (std::int16_t i = 0; i < wells; ++i) {
        if (At(reading.Wells, At(positions, i)).SatPixels >= rec.SaturationControl.SatPixelCountThreshold) {
            ++count;
        }
    }
    return Fraction(count, wells);
}

// LoadCSVFormatRec counts with this test and Walk selects with it. The two must agree, or the item
// numbers would no longer match the cells below them.
bool CSVExport::Exported(const Reading& reading) const {
    return opticaldata::modDAUtils2::IsDataAnalysisEnabledForReading(reading.Header, fmt_.lReadingSelectCode,
                                                                     plateSetupUse_);
}

std::int32_t CSVExport::LoadCSVFormatRec(const opticaldata::ODDocRec& rec,
                                         const PCRDataAnalysisRec& analysis) {
    // Resetting the record also puts the stripe cursor back to the start, so an exporter can be
    // used again.
    fmt_ = {};
    fmt_.lReadingSelectCode = analysis.ReadingSelect;
    return common::TrappedFileBuffer("LoadCSVFormatRec", [&]() -> std::int32_t {
        // Every walk below reads the first DataCount readings.
        if (rec.DataCount < 0 || static_cast<std::size_t>(rec.DataCount) > rec.OpticalDataList.size()) {
            throw std::out_of_range("Subscript out of range");
        }
        if (fmt_.lReadingSelectCode == opticaldata::reading_select::kSelectAll) {
            fmt_.lItemCount = rec.DataCount;
        } else {
            for (std::int32_t i = 0; i < rec.DataCount; ++i) {
                if (Exported(At(rec.OpticalDataList, i))) ++fmt_.lItemCount;
            }
        }
        // Rounds up so that a partly filled stripe still counts: if the width were 10, 25 readings
        // would give 2 + 1 = 3 stripes.
        fmt_.lStripeCount =
            fmt_.lItemCount / kCSVStripeWidth + (fmt_.lItemCount % kCSVStripeWidth != 0 ? 1 : 0);
        // The item range is zero-based and inclusive. With no readings it becomes -1, which does
        // no harm to the loop over stripes because the stripe count is then 0.
        fmt_.lLastItem = fmt_.lItemCount >= kCSVStripeWidth ? kCSVStripeWidth - 1 : fmt_.lItemCount - 1;
        return 0;
    });
}

std::int32_t CSVExport::WriteODDocRecCSV(const opticaldata::ODDocRec& rec,
                                         const PCRDataAnalysisRec& analysis) {
    return common::TrappedFileBuffer("WriteODDocRecCSV", [&]() -> std::int32_t {
        text_.clear();
        // Must be set before LoadCSVFormatRec, since Exported reads it while the readings are
        // being counted.
        plateSetupUse_ = rec.PSDoc.Header.PlateSetupUse;
        std::int32_t status = LoadCSVFormatRec(rec, analysis);
        // An export that could not count its readings writes nothing rather than an empty file.
        if (status != 0) return status;
        if (rec.PSDocOriginal.Header.WellInfoCount <= 0) {
            return common::modRaiseErr::Raise_ERROR_NO_POPULATED_WELLS("WriteODDocRecCSV", targetPath_,
                                                                       false);
        }
        // The loop ends because WriteStripeCSV advances lStripeIndex itself, even when the stripe
        // fails.
        while (fmt_.lStripeIndex < fmt_.lStripeCount) {
            status = WriteStripeCSV(rec);
            if (status != 0) break;
        }
        // The rows written before a failure are kept, as the user is told what stopped them.
        const int error = platform::files::WriteFileAtomic(targetPath_, text_);
        // The file is on disk, but a failure while building the rows is still returned to the
        // caller.
        if (error == 0) return status;
        // Missing permission and a read-only file system are reported alike, as a read-only file;
        // other errors go through the general handler below.
        if (error == EACCES || error == EPERM || error == EROFS) {
            return common::modRaiseErr::Raise_ERROR_FILE_READ_ONLY("WriteODDocRecCSV", targetPath_, false);
        }
        // No exception was thrown here that could carry the details, so the failure record is
        // filled by hand before the handler is called.
        common::CurrentFailure() = {57, "WriteODDocRecCSV", platform::cp1252::FromUtf8(std::strerror(error))};
        common::FileBufferErrorHandler("WriteODDocRecCSV", 0);
        return 57;
    });
}

std::int32_t CSVExport::WriteStripeCSV(const opticaldata::ODDocRec& rec) {
    const std::int32_t status = common::TrappedFileBuffer("WriteStripeCSV", [&]() -> std::int32_t {
        // The leading line break puts an empty line before each stripe, the first included. Stripe
        // numbers are shown from 1.
        text_ += kCrLf + "Stripe," + std::to_string(fmt_.lStripeIndex + 1) + kCrLf;
        std::int32_t s = WriteReadingRows(rec);
        const std::int32_t wells = rec.PSDocOriginal.Header.WellInfoCount;
        for (std::int32_t p = 0; s == 0 && p < wells; ++p) s = WriteWellRows(rec, p);
        return s;
    });
    // The cursor moves outside the trap, so it advances after a failed stripe too. lLastODBIndex
    // is the reading that filled the stripe; after a short last stripe it is stale, but no further
    // stripe follows.
    fmt_.lFirstODBIndex = fmt_.lLastODBIndex + 1;
    fmt_.lStripeIndex += 1;
    if (fmt_.lStripeIndex < fmt_.lStripeCount) {
        fmt_.lFirstItem = fmt_.lStripeIndex * kCSVStripeWidth;
        // The last stripe may be short: with a width of 10 and 25 items, stripe index 2 covers
        // items 20 to min(29, 24) = 24.
        fmt_.lLastItem = std::min(fmt_.lFirstItem + kCSVStripeWidth - 1, fmt_.lItemCount - 1);
    }
    return status;
}

// Calls cell for the selected readings from lFirstODBIndex on, until the stripe is full, the
// readings run out or cell returns false. The start index is not changed here, so the next row of
// the stripe sees the same readings.
void CSVExport::Walk(const opticaldata::ODDocRec& rec, const Cell& cell) {
    std::int32_t written = 0;
    for (std::int32_t i = fmt_.lFirstODBIndex; i < rec.DataCount; ++i) {
        const Reading& reading = At(rec.OpticalDataList, i);
        if (!Exported(reading)) continue;
        if (!cell(i, reading)) return;
        if (++written == kCSVStripeWidth) {
            // Set only when a stripe is full. A cell that stops the walk early leaves it alone, so
            // it keeps the value from the complete rows of the same stripe.
            fmt_.lLastODBIndex = i;
            return;
        }
    }
}

void CSVExport::ShowRowFailure(const char* words, const std::exception& e, std::int32_t& last) const {
    const common::FailureRecord f = common::FailureFrom(e, "WriteODDocRecCSV");
    platform::Ui().MsgBox("CSV " + std::string(words) + " row " + std::to_string(fmt_.lStripeIndex) +
                              " could not be saved to " + kCrLf + targetPath_ + kCrLf +
                              "Return code = " + std::to_string(f.number) + kCrLf + f.description,
                          platform::mb::OKOnly);
    last = f.number;
}

// A cell that throws brings up a message box and the walk goes on, so the row is written in full
// length. The number of the last failure is returned, which makes the callers stop after this row.
std::int32_t CSVExport::BoxRow(const opticaldata::ODDocRec& rec, const std::string& label, const char* words,
                               const std::function<std::string(std::int32_t, const Reading&)>& value) {
    std::int32_t last = 0;
    std::string line = label;
    Walk(rec, [&](std::int32_t index, const Reading& reading) {
        // The cell stays empty, so the columns of the stripe keep their places.
        line += ",";
        try {
            line += value(index, reading);
        } catch (const std::exception& e) {
            ShowRowFailure(words, e, last);
        }
        return true;
    });
    text_ += line + kCrLf;
    return last;
}

// Unlike BoxRow, an exception in a cell ends the whole row: text_ is touched only after the walk,
// so nothing of a failed row reaches the file.
std::int32_t CSVExport::HandlerRow(const opticaldata::ODDocRec& rec, const char* procedure, const char* label,
                                   const std::function<std::string(const Reading&)>& value) {
    return common::TrappedFileBuffer(procedure, [&]() -> std::int32_t {
        std::string line = label;
        Walk(rec, [&](std::int32_t, const Reading& reading) {
            line += "," + value(reading);
            return true;
        });
        text_ += line + kCrLf;
        return 0;
    });
}

std::int32_t CSVExport::WriteStripeItemNumberCSV() {
    std::string line = "Item";
    // Uses the item range alone, without visiting readings; items 20 to 24 are printed as 21 to
    // 25.
    for (std::int32_t k = fmt_.lFirstItem; k <= fmt_.lLastItem; ++k) line += "," + std::to_string(k + 1);
    text_ += line + kCrLf;
    return 0;
}

std::int32_t CSVExport::WriteReadingRows(const opticaldata::ODDocRec& rec) {
    using H = const Reading&;
    const std::int16_t threshold = rec.SaturationControl.SatPixelCountThreshold;
    // The order of this table is the order of the rows in the file. The lambdas capture by
    // reference, which holds because they are run before the function returns.
    const std::function<std::int32_t()> rows[] = {
        [&] { return WriteStripeItemNumberCSV(); },
        [&] {
            return BoxRow(rec, "ODBIndex", "ODB index", [](std::int32_t i, H) { return std::to_string(i); });
        },
        [&] {
            return BoxRow(rec, "Reading", "reading number",
                          [](std::int32_t, H r) { return std::to_string(r.Header.ReadingCounter); });
        },
        [&] {
            return HandlerRow(rec, "WriteStripeCycleNumberCSV", "Cycle",
                              [](H r) { return std::to_string(r.Header.HeadStatus.Repeat); });
        },
        [&] {
            return BoxRow(rec, "Temperature", "head temperature", [](std::int32_t, H r) {
                return FormatSingle(r.Header.HeadStatus.Temperature, "0.0");
            });
        },
        [&] {
            return BoxRow(rec, "ReadingGroup", "reading group number",
                          [](std::int32_t, H r) { return std::to_string(r.Header.ReadingGroup); });
        },
        [&] {
            return BoxRow(rec, "FilterPairDye", "filter pair fluor",
                          [&](std::int32_t, H r) { return FilterPairFluorName(r); });
        },
        [&] {
            return HandlerRow(rec, "WriteStripeCameraBiasCSV", "Bias",
                              [](H r) { return std::to_string(r.Header.CameraBias); });
        },
        [&] {
            return HandlerRow(rec, "WriteStripeCornerAverageCSV", "CornerAvg",
                              [](H r) { return FormatSingle(r.Header.CornerAverage, "0.00"); });
        },
        [&] {
            return BoxRow(rec, "Exposure", "camera exposure", [](std::int32_t, H r) {
                std::string text;
                modDAUtils::CameraExposureCodeToString(text, r.Header.ExposureCode,
                                                       modDAUtils::kAskCameraModel);
                return text;
            });
        },
        [&] {
            return BoxRow(rec, "SatWellFractionDyeLayer", "sat well fraction dye layer",
                          [&](std::int32_t, H r) {
                              return FormatSingle(SaturatedWellFractionForDyeLayer(rec, r), "0.000");
                          });
        },
        [&] {
            return BoxRow(rec, "SatWellFraction", "sat well fraction", [&](std::int32_t, H r) {
                return FormatSingle(ComputeSaturatedWellFraction(r, threshold), "0.000");
            });
        },
        [&] {
            return BoxRow(rec, "MultipletClosed", "multiplet closed", [](std::int32_t, H r) {
                return std::string(r.Header.MultipletClosed != 0 ? "T" : "F");
            });
        },
    };
    for (const auto& row : rows) {
        // The first failing row ends the stripe's header, and WriteStripeCSV then skips the well
        // rows.
        if (const std::int32_t status = row()) return status;
    }
    return 0;
}

std::int32_t CSVExport::NormalisedCell(std::string& line, const opticaldata::ODDocRec& rec,
                                       const Reading& reading, std::int32_t position) {
    double enf = 1.0;
    // A copy, because the normalization takes it as a variable of its own while rec is const.
    std::int16_t reference = rec.SaturationControl.MaxExposureCode;
    std::int32_t status =
        modDAUtils::ComputeExposureNormalization(enf, reference, reading.Header.ExposureCode);
    if (status != 0) return status;
    std::int16_t f = 0;
    status = FilterPairIndex(f, reading);
    if (status != 0) return status;
    const float wf = At(At(rec.WellFactorFPList, f).Factors, position);
    // The factor is about to be a divisor. The -1 is a private signal to WriteWellRows, which ends
    // the row there without reporting an error.
    if (wf == 0.0f) return -1;
    const opticaldata::ODLWellValueRec& w = At(reading.Wells, position);
    // Counts are widened before subtracting. Inners 1200, Outers 200, enf 2 and a factor of 0.8
    // give 1000 * 2 / 0.8 = 2500.00.
    const double value =
        (static_cast<double>(w.Inners) - static_cast<double>(w.Outers)) * enf / static_cast<double>(wf);
    line += "," + platform::vb::Format(value, "0.00");
    return 0;
}

std::int32_t CSVExport::WriteWellRows(const opticaldata::ODDocRec& rec, std::int32_t position) {
    using H = const Reading&;
    auto well = [position](H r) -> const opticaldata::ODLWellValueRec& { return At(r.Wells, position); };

    // The row is named after the well at this position in the stripe's first reading.
    std::int32_t labelFailure = 0;
    std::string name;
    try {
        common::modTCUtilities::RowColPair pair;
        name = common::modTCUtilities::WellNameFromIndex(
            pair, well(At(rec.OpticalDataList, fmt_.lFirstODBIndex)).WellIndex);
    } catch (const std::exception& e) {
        ShowRowFailure("well counts", e, labelFailure);
    }
    std::int32_t status = BoxRow(rec, name, "well counts",
                                 [&](std::int32_t, H r) { return FormatSingle(well(r).Inners, "0.00"); });
    if (status == 0) status = labelFailure;
    if (status != 0) return status;

    status = BoxRow(rec, "Outers", "well outers",
                    [&](std::int32_t, H r) { return FormatSingle(well(r).Outers, "0.00"); });
    if (status != 0) return status;

    status = HandlerRow(rec, "WriteStripeInnersMinusOutersCSV", "I - O", [&](H r) {
        const opticaldata::ODLWellValueRec& w = well(r);
        return platform::vb::Format(static_cast<double>(w.Inners) - static_cast<double>(w.Outers), "0.00");
    });
    if (status != 0) return status;

    status = common::TrappedFileBuffer("WriteStripeInnersMinusOutersNormCSV", [&]() -> std::int32_t {
        std::string line = "(I-O)*(ENF/WF)";
        std::int32_t result = 0;
        Walk(rec, [&](std::int32_t, H r) {
            result = NormalisedCell(line, rec, r, position);
            return result == 0;
        });
        // The line is added even after an early stop, with the cells gathered up to that point.
        text_ += line + kCrLf;
        // A zero well factor only shortens the row.
        return result == -1 ? 0 : result;
    });
    if (status != 0) return status;

    return BoxRow(rec, "Sat Pixels", "sat pixels",
                  [&](std::int32_t, H r) { return std::to_string(well(r).SatPixels); });
}

}  // namespace analysis::modODFBufferMngr
