// The program that a test starts as this test program run again, and the lines it
// reports to the test on a pipe: each box it shows ("box:" and its text), answered
// with its default button, and "main" once its main window shows.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace reporting {

// `line` written whole on the test's pipe `fd`.
inline bool Say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// While the event loop runs, every 20 ms: a message box shown is reported and
// answered with its default button (else its first); once `mainShown` holds, what
// the user does then (`atMain`, when given) is done, "main" is reported and the
// event loop ends.
class BoxesAnsweredUntilMain {
public:
    BoxesAnsweredUntilMain(int fd, std::function<bool()> mainShown, std::function<void()> atMain = {}) {
        watch_.setInterval(20);
        QObject::connect(&watch_, &QTimer::timeout,
                         [this, fd, mainShown = std::move(mainShown), atMain = std::move(atMain)] {
                             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                                 if (!box->isVisible()) return;
                                 Say(fd, "box:" + box->text().toStdString());
                                 QAbstractButton* answer = box->defaultButton();
                                 if (answer == nullptr && !box->buttons().isEmpty())
                                     answer = box->buttons().front();
                                 if (answer != nullptr) answer->click();
                                 return;
                             }
                             if (!mainShown()) return;
                             watch_.stop();
                             if (atMain) atMain();
                             Say(fd, "main");
                             QCoreApplication::quit();
                         });
        watch_.start();
    }

private:
    QTimer watch_;
};

// Each line read from the program's end of the pipe `fd`, without its newline, until
// the program closes it; `fd` is closed. False when it cannot be read.
inline bool ReadLines(int fd, const std::function<void(const std::string&)>& each) {
    std::FILE* lines = ::fdopen(fd, "r");
    if (lines == nullptr) {
        ::close(fd);
        return false;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, lines) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        each(text);
    }
    std::fclose(lines);
    return true;
}

}  // namespace reporting
