/*
 * Checks the texts shown to the user: the table of numbered errors, the boxes built from it, the
 * prompts for limits and entries, the outcome of a print job and the system's own error text. The
 * tests that expect boxes create a Capture first, call the functions, then read back boxes() and,
 * for printing, sink.lines. Boxes are kept in call order, so an expectation is tied to its call by
 * index, and a call that shows nothing takes up no index. Texts are compared exactly, down to line
 * breaks and double blanks, so a change of wording has to be made here too.
 */
#include "common/messages.h"
#include "capture.h"

#include <gtest/gtest.h>
#include <cerrno>

using namespace common;
using common::testing::Capture;
namespace mb = platform::mb;

// The last rows check the fallback text. 1251, 1253 and 1256 lie in gaps between known numbers, so
// a lookup that matched a range or the nearest entry would fail on them. 0, -1 and 70000 cover
// zero, a negative number and one far beyond the table.
TEST(MessageTable, EveryNumberAndItsText) {
    struct Case {
        // Must hold 70000 and -1 unchanged. Cut to 16 unsigned bits, 70000 would turn into 4464
        // and the row would test another number.
        std::int32_t number;
        const char* text;
    } cases[] = {
        {1047, "File write error."},
        {1050, "Invalid filter position value"},
        {1131, "Camera port address is not correct."},
        {1132,
         "CAMERA FAILURE: Camera port is not bi-directional or (NT only) camera driver ZoraCAMPP is not "
         "loaded. \r\nReboot system and check BIOS parallel port  setting. Set to Bi-Directional, "
         "Extended, EPP and/or ECP mode.\r\nIf NT system, Parvex must be installed with Admin privileges. "},
        {1210,
         "CAMERA FAILURE: A camera failure has been detected.  \r\n Check power to camera. If error "
         "persists check cabling and then power camera off and then on again."},
        {1211, "Camera failed to acquire a valid image."},
        {1232,
         "INTENSIFIER SHUTDOWN: The intensifier on the camera has shut down due to excessive light "
         "levels.  \r\nTo clear this error condition, power camera off and then on again."},
        {1233,
         "OPEN DOOR: Run will remain in Pause mode until the \r\ndoor  is closed, and the run is resumed."},
        {1234, "Well factor calculation failed due to invalid data."},
        {1235, "Well factor calculation failed due to saturated data."},
        {1236, "File Access Error on Mask96.ini file, file permissions are read only."},
        {1237, "Mask96.ini file is corrupt."},
        {1238, "Mask96.ini file cannot be found."},
        {1239, "File Access Error on RME.ini file, file permissions are read only."},
        {1240, "RME.ini file is corrupt."},
        {1241, "RME.ini file cannot be found."},
        {1242, "File Access Error on Pelo.ini file, file permissions are read only."},
        {1243, "Pelo.ini file is corrupt."},
        {1244, "Pelo.ini file cannot be found.  "},
        {1245, "File Access Error on Ruxo.ini file, file permissions are read only."},
        {1246, "Ruxo.ini file is corrupt."},
        {1247, "Ruxo.ini file cannot be found.  Defaults will be used."},
        {1248, "File Access Error on Factor96.ini file, file permissions are read only."},
        {1249, "Factor96.ini file is corrupt."},
        {1250, "Factor96.ini file cannot be found."},
        {1252, "Error setting camera exposure time."},
        {1257, "Error homing excitation filter wheel."},
        {1258, "Error homing emission filter wheel."},
        {1267, "Well factor collection failed to complete."},
        {1281, "Invalid head type."},
        {1282, "File Access Error on Gradient.ini file."},
        {1283, "Gradient.ini file is corrupt."},
        {1284, "Gradient.ini file cannot be found."},
        {1285, "Gradient.ini file is the wrong version."},
        {1298,
         "Before you can print, you need to install a printer.\rTo do this, point to Settings, click "
         "Printers, and then double-click Add Printer."},
        {1304, "INVALID CAMERA TYPE: Model of connected camera is not valid for this application."},
        {0, "Unknown Error"},
        {1251, "Unknown Error"},
        {1253, "Unknown Error"},
        {1256, "Unknown Error"},
        {-1, "Unknown Error"},
        {70000, "Unknown Error"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists all the wrong rows, and the
    // number streamed at the end names each of them.
    for (const auto& c : cases) EXPECT_EQ(modTCUtilities::GetErrorMessageText(c.number), c.text) << c.number;
}

// Zero is treated differently here than in the table: GetErrorMessageText(0) gives "Unknown
// Error", but ShowErrorMessage(0) shows a box with an empty text. 1999 has no entry and gets the
// fallback text. None of the three calls is silent, so three boxes are expected.
TEST(ShowErrorMessage, WarningBoxesWithTheTableText) {
    Capture capture;
    modTCUtilities::ShowErrorMessage(1238);
    modTCUtilities::ShowErrorMessage(0);
    modTCUtilities::ShowErrorMessage(1999);
    // ASSERT ends the test when the count is wrong, so the indexing below cannot run past the end
    // of the list.
    ASSERT_EQ(capture.boxes().size(), 3u);
    EXPECT_EQ(capture.boxes()[0].text, "Mask96.ini file cannot be found.");
    EXPECT_EQ(capture.boxes()[0].style, mb::Exclamation | mb::OKOnly);
    EXPECT_EQ(capture.boxes()[0].title, "Parvex");
    EXPECT_EQ(capture.boxes()[1].text, "");
    EXPECT_EQ(capture.boxes()[2].text, "Unknown Error");
}

// The first argument of the limit and entry functions chooses the message, and 4 stands for no
// message in both. The same code means different things in the two: 1 is a lone minimum for
// limits, but the text about digits and a decimal point for entries.
TEST(UserMessages, Boxes) {
    Capture capture;
    // The answers are used up one per box in order. The error box takes IdOK, so the overwrite
    // question gets IdNo, which must come back as the return value. A box added before that
    // question would shift the answers.
    capture.ui.ui.boxAnswers = {mb::IdOK, mb::IdNo};
    modUserMsg::AdviseUserErrorReturn("SetCameraPort: Unknown Error", 1009);
    EXPECT_EQ(modUserMsg::AdviseUserFileExists("a.odm"), mb::IdNo);
    // Code 3 shows both limits on two lines, the minimum first. With code 1 or 2 the one limit
    // shown is taken from the first number, whichever limit it is: code 1 with -5 and 0 gives a
    // minimum of -5, and code 2 with 0.1 and 0 gives a maximum of 0.1, not 0.
    modUserMsg::AdviseUserMinMaxLong(3, mb::Information, 2, 10);
    modUserMsg::AdviseUserMinMaxLong(1, mb::Information, -5, 0);
    modUserMsg::AdviseUserMinMaxDouble(2, mb::Information, 0.1, 0);
    // Pins the number format: one third appears with 15 significant digits, and 2.5 without
    // trailing zeros. Printing with 17 digits, or with a fixed number of decimals, would fail
    // here.
    modUserMsg::AdviseUserMinMaxDouble(3, mb::Information, 1.0 / 3.0, 2.5);
    modUserMsg::AdviseUserMinMaxLong(4, mb::Information, 1, 2);  // no box
    // A label goes on a second line below the message. With an empty label the text must end
    // without a line break, as the next two calls check.
    modUserMsg::AdviseUserInvalidEntry(2, mb::Information, "Baseline");
    modUserMsg::AdviseUserInvalidEntry(1, mb::Exclamation, "");
    modUserMsg::AdviseUserInvalidEntry(3, mb::Information, "");
    modUserMsg::AdviseUserInvalidEntry(4, mb::Information, "Baseline");  // no box

    const auto& b = capture.boxes();
    // Eleven calls less the two with code 4 leave nine boxes.
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0].text, "SetCameraPort: Unknown Error: Error return = 1009");
    EXPECT_EQ(b[0].style, mb::Exclamation | mb::OKOnly);
    EXPECT_EQ(b[1].text, "File a.odm already exists.  OK to overwrite?");
    // The question carries YesNo alone. For limits and entries the style comes from the caller and
    // must reach the box unchanged, as b[2] and b[7] show.
    EXPECT_EQ(b[1].style, mb::YesNo);
    EXPECT_EQ(b[1].title, "Parvex");
    EXPECT_EQ(b[2].text, "Minimum value for this field is 2\r\nMaximum value for this field is 10");
    EXPECT_EQ(b[2].style, mb::Information);
    EXPECT_EQ(b[3].text, "Minimum value for this field is -5");
    EXPECT_EQ(b[4].text, "Maximum value for this field is 0.1");
    EXPECT_EQ(b[5].text,
              "Minimum value for this field is 0.333333333333333\r\nMaximum value for this field is 2.5");
    EXPECT_EQ(b[6].text, "Only digits are valid in this field.\r\nBaseline");
    EXPECT_EQ(b[7].text, "Only digits and a decimal point are valid in this field.");
    EXPECT_EQ(b[7].style, mb::Exclamation);
    EXPECT_EQ(b[8].text, "You must enter a value in this field.");
}

// What became of each print job in one warning box that names the printer or the
// file and the job; a job printed or cancelled says nothing. A print that failed
// leaves one line in the diagnostics log; a job that may still print leaves none.
TEST(UserMessages, PrintOutcomes) {
    using Kind = platform::PrintOutcome::Kind;
    // The values of an outcome are, in order, the kind, the printer or file, the reason, the job
    // and the command. A row that stops short leaves the rest empty, and the text must then drop
    // the quotes, brackets or second line meant for them: PrinterRefused with just "Office" ends
    // in "did not take the job." An empty printer name gives "the printer" without a name.
    struct Case {
        platform::PrintOutcome outcome;
        const char* text;  // nullptr: no box
        // Kept apart from the text because a box does not imply a log line: PrinterStopped and
        // PrintServiceLost show a box and log nothing.
        bool logged;
    } cases[] = {
        {{Kind::Printed, "ParvexTakes", "", "Melt Curve: quant.odm"}, nullptr, false},
        {{Kind::Cancelled, "", ""}, nullptr, false},
        {{Kind::NoPrinter, "", ""},
         "Before you can print, you need to install a printer.\rTo do this, point to Settings, click "
         "Printers, and then double-click Add Printer.",
         true},
        {{Kind::PrinterRefused, "Office", "Destination \"Office\" is not accepting jobs.",
          "Protocol Graph: 2Step"},
         "The printer Office did not take the job \"Protocol Graph: 2Step\".\r\nDestination \"Office\" is "
         "not "
         "accepting jobs.",
         true},
        {{Kind::PrinterRefused, "Office", ""}, "The printer Office did not take the job.", true},
        {{Kind::JobFailed, "Office", "The printer stopped answering.", "quant PCR Quantification Report"},
         "The printer Office did not print the job \"quant PCR Quantification Report\".\r\nThe printer "
         "stopped "
         "answering.",
         true},
        {{Kind::PrinterStopped, "Office", "Paused", "Protocol Graph: 2Step"},
         "The printer Office is stopped. The job \"Protocol Graph: 2Step\" waits in its queue and prints "
         "once "
         "the printer is started again.\r\nPaused",
         false},
        {{Kind::PrinterStopped, "Office", ""},
         "The printer Office is stopped. The job waits in its queue and prints once the printer is started "
         "again.",
         false},
        {{Kind::NoPrintService, "Office", "", "Protocol Graph: 2Step"},
         "The print service of this computer does not answer, so the job \"Protocol Graph: 2Step\" was not "
         "sent to the printer Office.",
         true},
        {{Kind::PrintServiceLost, "Office", "", "Protocol Graph: 2Step"},
         "The print service of this computer no longer answers, so whether the printer Office printed the "
         "job \"Protocol Graph: 2Step\" is not known.",
         false},
        // Two commands of one chart print under its one title: the box says which it was.
        {{Kind::JobFailed, "Office", "", "PCR Standard Curve: Run 7.odm", "Print Data"},
         "The printer Office did not print the job \"PCR Standard Curve: Run 7.odm\" (Print Data).",
         true},
        {{Kind::PrinterRefused, "Office", "", "Run 7 Standard Curve Graph", "Print Graph"},
         "The printer Office did not take the job \"Run 7 Standard Curve Graph\" (Print Graph).",
         true},
        {{Kind::PrinterStopped, "Office", "", "Quantities/Identifiers: a.psm FAM-490", "Print Sheet"},
         "The printer Office is stopped. The job \"Quantities/Identifiers: a.psm FAM-490\" (Print Sheet) "
         "waits "
         "in its queue and prints once the printer is started again.",
         false},
        {{Kind::NoPrintService, "", "", "Melt Curve: quant.odm", "Print Data"},
         "The print service of this computer does not answer, so the job \"Melt Curve: quant.odm\" (Print "
         "Data) was not sent to the printer.",
         true},
        {{Kind::PrintServiceLost, "Office", "", "PCR Amplification vs Cycle: quant.odm",
          "Print Threshold Results"},
         "The print service of this computer no longer answers, so whether the printer Office printed the "
         "job \"PCR Amplification vs Cycle: quant.odm\" (Print Threshold Results) is not known.",
         false},
        {{Kind::FileNotWritten, "/home/lab/Report Files/run.pdf", "No space left on device"},
         "The file /home/lab/Report Files/run.pdf could not be written. Nothing was printed.\r\n"
         "No space left on device",
         true},
    };
    for (const Case& c : cases) {
        // Adds the printer or file and the reason to a failure. Several rows share "Office" and an
        // empty reason, so this narrows down the row without always singling it out.
        SCOPED_TRACE(c.outcome.where + " " + c.outcome.why);
        // Created anew for each row, so boxes and log lines do not pile up and the expected count
        // stays at one.
        Capture capture;
        modUserMsg::AdviseUserPrintOutcome(c.outcome);
        // A logged row must have a text, because building a string from a null pointer is
        // undefined. The two rows without one are not logged and take the other branch.
        if (c.logged) {
            // The box's text on one line: each line break a blank.
            std::string line = std::string("Print: ") + c.text;
            // The pair must be replaced before the lone character: the other way round, "\r\n"
            // would become a blank followed by a stray "\n". The second pass then handles
            // "printer.\rTo", which becomes "printer. To".
            for (const char* lineBreak : {"\r\n", "\r"})
                for (std::size_t at = 0; (at = line.find(lineBreak, at)) != std::string::npos;)
                    line.replace(at, std::string(lineBreak).size(), " ");
            // Comparing the whole list also catches a second line, not just a wrong text.
            EXPECT_EQ(capture.sink.lines, std::vector<std::string>{line});
        } else {
            EXPECT_TRUE(capture.sink.lines.empty());
        }
        // Comes after the log check, so that the silent outcomes are also shown to log nothing.
        // Without the continue, the count of one box below would fail for them.
        if (c.text == nullptr) {
            EXPECT_TRUE(capture.boxes().empty());
            continue;
        }
        // A failure here leaves the whole test, not just this row, so the rows after it are not
        // run.
        ASSERT_EQ(capture.boxes().size(), 1u);
        EXPECT_EQ(capture.boxes()[0].text, c.text);
        EXPECT_EQ(capture.boxes()[0].style, mb::Exclamation | mb::OKOnly);
        EXPECT_EQ(capture.boxes()[0].title, "Parvex");
    }
}

// The wording for ENOENT belongs to the platform, so the test asks just for some text. A code the
// system does not know must give an empty string, not a filler phrase such as strerror may return.
TEST(ApiErrorText, KnownAndUnknownCodes) {
    EXPECT_FALSE(MErrors::GetApiErrorText(ENOENT).empty());
    EXPECT_EQ(MErrors::GetApiErrorText(987654), "");
}
