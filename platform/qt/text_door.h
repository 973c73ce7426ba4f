// The one door by which typed text enters the program's text. A letter the program's
// single-byte text has no byte for is refused where it would come in: typed, pasted
// (keys, the middle button, the context menu), dropped or committed by an input
// method. The user is told on the error bar, and the field keeps its text and caret;
// a paste or drop holding such a letter is refused whole.
#pragma once

#include <QString>

#include <string>

class QComboBox;
class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace platform::qt {

// The letters of `text` that have no code page 1252 byte, each once, in order.
QString LettersNotKept(const QString& text);

// The text `event` would put into a text field (a typed key, a paste key, a middle
// click, a drag or drop, an input method's commit), or a null string when it brings none.
QString IncomingText(const QEvent* event);

// The error bar's words for a refused letter.
std::string TextNotKeptText();

// Tells the user that letters were refused (an Action Denied line, with a beep).
void TellTextNotKept();

// Whether `event` brings letters the program cannot keep. When it would put them
// into the field now, the user is told; the caller drops the event. An input method's
// commit is emptied instead and goes on, so that its preedit text goes too.
bool RefuseTextNotKept(QEvent* event);

// Puts `field` behind the door, by every road text has into it.
void KeepTypedText(QLineEdit& field);
void KeepTypedText(QPlainTextEdit& field);
void KeepTypedText(QTextEdit& field);
// An editable combo box's line; a box that is not editable takes no typing.
void KeepTypedText(QComboBox& box);

// Shows `text` in a box the user may be typing in: nothing changes when it already
// shows it, and a text put in its place keeps the caret where it was (or at the end
// of a shorter one), never at the start.
void ShowText(QLineEdit& field, const QString& text);
void ShowText(QPlainTextEdit& field, const QString& text);

}  // namespace platform::qt
