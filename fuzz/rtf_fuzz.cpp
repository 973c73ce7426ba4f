// Report templates and saved reports (".rtf"): read; what was read writes and
// reads back to the same text.
#include "quiet.h"
#include "reports/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    Home();
    const std::string input(reinterpret_cast<const char*>(data), size);
    reports::RichDoc doc;
    const std::int32_t status = reports::ReadRtf(input, doc);
    Require(status == 0 || status == reports::kInvalidFileFormat, "a template reads or is refused as 321");
    if (status != 0) {
        Require(doc.Empty(), "a refused template leaves no document");
        return 0;
    }
    const std::string written = reports::WriteRtf(doc);
    if (written.size() > reports::kMaxRtfBytes) return 0;
    reports::RichDoc again;
    Require(reports::ReadRtf(written, again) == 0, "a written report reads back");
    Require(again.Text() == doc.Text(), "the text survives a write and a read");
    return 0;
}
