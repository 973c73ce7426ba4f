// A text of the program that carries names as the system spells them: a view shows
// their letters, and a label short of room elides the names in their middle, never
// the words around them.
#include "fitted_label.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "qt_app.h"
#include "qt_text.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::qt::FittedLabel;
using platform::qt::FromProgramText;

TEST(ProgramText, SpelledLettersShowAsTheSystemSpellsThemAndTheRestAsTheCodePage) {
    const struct {
        std::string text;
        const char* shown;  // UTF-8
    } cases[] = {
        {"M\xFCller \x80", "Müller €"},
        {"\x93" + platform::cp1252::Spelled("Ωmega.tmo") + "\x94 \xFC", "“Ωmega.tmo” ü"},
        {platform::cp1252::Spelled("ł") + platform::cp1252::Spelled("Probe ł"), "łProbe ł"},
        // A Shift Out without its Shift In carries nothing.
        {std::string("a\x0E") + "b",
         "a\x0E"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromProgramText(c.text).toStdString(), c.shown);
}

TEST(ProgramText, ALabelShortOfRoomElidesTheNamesAndKeepsTheWordsWhole) {
    const std::string longName = "Ωmega run of the new primers at three dilutions, block 1 and 2.tmo";
    const std::string text = platform::files::NameNotHeldText(longName);
    const QString words = "cannot be kept in a file name. Rename the file or choose another name.";
    FittedLabel label;
    label.setFrameShape(QFrame::Panel);
    label.SetProgramText(text);
    label.show();
    const QFontMetrics metrics = label.fontMetrics();
    const int whole = metrics.horizontalAdvance(FromProgramText(text));
    const int wordsAlone = metrics.horizontalAdvance(FromProgramText(platform::files::NameNotHeldText("Ω")));
    for (const int width : {whole + 40, wordsAlone + 200, wordsAlone + 60}) {
        SCOPED_TRACE(width);
        label.resize(width, 30);
        const QString drawn = label.text();
        EXPECT_LE(metrics.horizontalAdvance(drawn), label.TextRoom()) << drawn.toStdString();
        EXPECT_TRUE(drawn.startsWith("The letter \"Ω\" in \"Ω")) << drawn.toStdString();
        EXPECT_TRUE(drawn.endsWith("\" " + words)) << drawn.toStdString();
        EXPECT_EQ(drawn == FromProgramText(text), width > whole) << drawn.toStdString();
        EXPECT_EQ(drawn.contains(QChar(0x2026)), width < whole) << drawn.toStdString();
    }
    // Words alone are never cut by the label itself.
    label.SetProgramText("Protocol is empty.");
    EXPECT_EQ(label.text(), "Protocol is empty.");
}

}  // namespace
