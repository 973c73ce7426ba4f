// The merge of report data into a template: fields, repeated lines and the "::"
// escape, on any template text (rich text when it starts as such, plain otherwise).
#include "common/failure.h"
#include "quiet.h"
#include "reports/report_merge.h"
#include "reports/rtf.h"

namespace {

// Built on the first call and then shared unchanged by all inputs, so a result depends on the
// template alone.
const common::ReportDataCollection& Data() {
    static const common::ReportDataCollection data = [] {
        using common::ReportValue;
        common::ReportDataCollection d;
        d.AddData("Name", ReportValue::Text("Run: 1"));
        d.AddData("Count", ReportValue::Integer(3));
        d.AddData("Ratio", ReportValue::Double(0.125));
        d.AddFormat("Ratio", "0.00");
        // The last element looks like a field itself, which tries how the merge treats inserted
        // data that resembles a tag.
        d.AddData("Wells", ReportValue::TextArray({"A01", "B02", ":Name:"}));
        // The bounds are the highest indexes, not counts: 0 to 2 by 0 to 3 makes 12 cells, and
        // each value shows its place, so (2, 3) holds 23.
        ReportValue table = ReportValue::Array({2, 3});
        for (std::int32_t c = 0; c <= 2; ++c)
            for (std::int32_t r = 0; r <= 3; ++r) table.At(c, r) = ReportValue::Long(c * 10 + r);
        d.AddData("Data", table);
        auto picture = std::make_shared<common::ReportPicture>();
        // The bytes are deliberately no image, though the picture has a size of 4 by 4 pixels.
        picture->png = "not a png";
        picture->widthPx = picture->heightPx = 4;
        d.AddData("Chart", ReportValue::Picture(picture));
        d.AddData("Thing", ReportValue::Object("Form"));
        return d;
    }();
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    Home();
    const std::string input(reinterpret_cast<const char*>(data), size);
    reports::RichDoc doc;
    // rfind from position 0 can match only at the start, so the mark further inside a text does
    // not make it rich text.
    if (input.rfind("{\\rtf", 0) == 0) {
        if (reports::ReadRtf(input, doc) != 0) return 0;
    } else {
        doc = reports::RichDoc::FromText(input);
    }
    // The engine is given pointers to both boxes, so they are declared before it and outlive it.
    reports::RichTextBox box, work;
    box.SetDocument(doc);
    reports::CReportTag engine;
    engine.Attach(&box, &work);
    try {
        reports::MergeReportData(engine, Data());
    } catch (const common::Failure& failure) {
        // Only an index above 32767 stops a merge.
        Require(failure.number() == 6, "a merge fails only by an index overflow");
    }
    // Checked after a stopped merge as well as a finished one, since the handler above falls
    // through to here.
    Require(box.SelStart() >= 0 && box.SelStart() <= static_cast<std::int32_t>(box.Text().size()),
            "the caret stays in the text");
    return 0;
}
